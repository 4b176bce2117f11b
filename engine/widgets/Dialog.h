#pragma once

#include <climits>
#include <string>

#include "engine/app/Listeners.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetFlags.h"

namespace Vorn {

class DialogButton;
class Font;
class Graphics;
class Image;

// Labels of the standard dialog buttons.
extern std::wstring DIALOG_YES_STRING;
extern std::wstring DIALOG_NO_STRING;
extern std::wstring DIALOG_OK_STRING;
extern std::wstring DIALOG_CANCEL_STRING;

// The standard movable dialog box: a centred header, a wrapped body, an optional footer and up to two
// buttons, whose events it forwards with its id to its dialog listener (the application by default).
class Dialog : public Widget, public ButtonListener {
public:
    static constexpr int ID_YES = 1000;  // YES, OK or the single footer button
    static constexpr int ID_NO = 1001;   // NO or CANCEL
    static constexpr int NO_RESULT = INT_MAX;

    static constexpr int BUTTONS_NONE = 0;
    static constexpr int BUTTONS_YES_NO = 1;
    static constexpr int BUTTONS_OK_CANCEL = 2;
    static constexpr int BUTTONS_FOOTER = 3;

    // Colour indices.
    static constexpr int COLOR_HEADER = 0;
    static constexpr int COLOR_LINES = 1;
    static constexpr int COLOR_FOOTER = 2;
    static constexpr int COLOR_BUTTON_TEXT = 3;
    static constexpr int COLOR_BUTTON_TEXT_HILITE = 4;
    static constexpr int COLOR_BKG = 5;
    static constexpr int COLOR_OUTLINE = 6;

    DialogListener* dialogListener;
    Image* componentImage;  // null: the drawn look
    DialogButton* yesButton = nullptr;  // owned
    DialogButton* noButton = nullptr;   // owned
    std::wstring header;
    std::wstring footer;
    std::wstring lines;
    int buttonMode;
    Font* headerFont = nullptr;  // owned copy; also the footer's
    Font* linesFont = nullptr;   // owned copy
    int textJustify = 0;
    int lineSpacingOffset = 0;
    int buttonHeight;
    Insets backgroundInsets;
    Insets contentInsets{24, 24, 24, 24};
    int spaceAfterHeader = 10;
    bool dragging = false;
    int dragGrabX = 0;
    int dragGrabY = 0;
    int dialogId;
    bool modal;
    int result = NO_RESULT;
    int buttonSpacing = 8;
    int buttonSideMargin = 0;

    Dialog(Image* component, Image* buttonImage, int id, bool isModal, const std::wstring& headerText,
           const std::wstring& linesText, const std::wstring& footerText, int mode);
    ~Dialog() override;

    virtual void SetButtonFont(Font* font);
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    virtual int GetPreferredHeight(int atWidth);
    virtual bool IsModal();
    virtual int WaitForResult(bool autoKill);

    void EnsureFonts();

    void OnAddedToManager(WidgetManager* widgetManager) override;
    void OnRemovedFromManager(WidgetManager* widgetManager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void OnOrderChanged() override;
    void SetColor(int index, const Color& color) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void MouseButtonDown(int mouseX, int mouseY, int button, int clickCount) override;
    void MouseButtonUp(int mouseX, int mouseY, int button, int clickCount) override;
    void MouseDrag(int mouseX, int mouseY) override;

    void OnButtonPress(int id) override;
    void OnButtonClick(int id) override;

private:
    void LayoutButtons();
    void DrawBackground(Graphics* g);
    void SetCursorKind(int kind);
    int BodyLineSpacing();
};

}  // namespace Vorn

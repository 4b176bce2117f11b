#pragma once
// The pop-up with which boards and mini games explain something the first time it happens: a title, an
// optional picture above a centred text and one button, "Got it!" or "Continue" (which leads to a second
// page). It waits 25 update ticks before it flies in. Its listener always receives the result 0.

#include <string>

#include "game/app/GameDialog.h"

namespace Vorn {

class ButtonWidget;
class Image;

class TutorialDialog : public GameDialog {
public:
    static constexpr int kButtonId = 0;
    static constexpr int kInset = 72;
    static constexpr int kStartDelayTicks = 25;
    static constexpr int kSecondPictureOffset = 16;

    // continueButton labels the button "Continue" (a second page follows, set with SetPicture) instead of
    // "Got it!". The picture offset moves the first page's picture and text down (up when negative); the
    // text margin widens the first page's text column by that many pixels on each side.
    TutorialDialog(int dialogId, Widget* focusWidget, StandardDialogListener* listener, const std::wstring& title,
                   const std::wstring& text, Image* picture, int pictureOffset, bool continueButton, int textMargin);
    ~TutorialDialog() override;

    // The second page: its picture (may be null) and text.
    void SetPicture(Image* secondPicture, const std::wstring& secondText);

    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void KeyChar(wchar_t character) override;
    void OnButtonPress(int id) override;
    void OnButtonClick(int id) override;

    bool IsSecondPageShown() const { return secondPageShown != 0; }
    ButtonWidget* GetButton() const { return button; }
    const std::wstring& GetText() const { return text; }
    const std::wstring& GetSecondText() const { return secondText; }
    // The text and picture of the page on show.
    const std::wstring& GetShownText() const { return IsSecondPageShown() ? secondText : text; }
    Image* GetShownPicture() const { return IsSecondPageShown() ? secondPicture : picture; }
    // The rectangle the page's text is written into (relative to the dialog; height -1).
    Rect GetTextRect(Graphics* g);

protected:
    void DrawContent(Graphics* g) override;
    void OnShown() override;

private:
    ButtonWidget* button = nullptr;  // owned through the dialog's controls
    std::wstring text;
    Image* picture;  // not owned
    int pictureOffset;
    std::wstring secondText;
    Image* secondPicture = nullptr;  // not owned
    int secondPictureOffset = 0;
    int textMargin;
    int secondPageShown = 0;
};

}  // namespace Vorn

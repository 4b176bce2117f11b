#pragma once
// The game's message box and one-line input box on the small dialog board: a centred text (or a prompt
// and a name field), one or two buttons and twelve lamps. Results: 1 for the first button and Enter,
// 0 for the second button and Escape; with one button Escape also answers 1.

#include <string>
#include <vector>

#include "engine/widgets/EditListener.h"
#include "game/app/GameDialog.h"

namespace Vorn {

class ButtonWidget;
class EditWidget;

class StandardDialog : public GameDialog {
public:
    // The ids are the answers the buttons give.
    enum ButtonId { kSecondButtonId = 0, kFirstButtonId = 1 };
    static constexpr int kInset = 51;

    // An empty second label gives one button. With renderNow false the caller renders the first snapshot.
    StandardDialog(int dialogId, Widget* focusWidget, StandardDialogListener* listener, bool dimFollowsProgress,
                   const std::wstring& title, const std::wstring& lines, const std::wstring& firstLabel,
                   const std::wstring& secondLabel, bool renderNow);
    ~StandardDialog() override;

    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void KeyChar(wchar_t character) override;
    void OnButtonPress(int id) override;
    void OnButtonClick(int id) override;

    // The flying drawing; false outside the flights.
    virtual bool DrawAnimated(Graphics* g);
    // Runs when the flight out has ended, before the dialog leaves.
    virtual void AnimationDone() {}

    const std::wstring& GetLines() const { return lines; }
    // Where the lines are drawn, relative to the dialog, with their wrapped height; g holds the font.
    Rect GetTextRect(Graphics* g);

    // Whether lines fit the dialog: wrapped to its text width, between the header plate and the buttons.
    static bool LinesFit(const std::wstring& text);
    // Messages gathered into as few texts as each fit one dialog, one message a line (a message that
    // cannot fit even alone has a text of its own), in their order.
    static std::vector<std::wstring> FitIntoPages(const std::vector<std::wstring>& messages);
    ButtonWidget* GetFirstButton() const { return firstButton; }
    ButtonWidget* GetSecondButton() const { return secondButton; }

protected:
    void DrawContent(Graphics* g) override;
    void PrepareSnapshot() override;
    void OnFlightOutEnded() override;
    // The answer from a button, Enter or Escape: stored, the flight out asked for, the buttons disabled.
    void Answer(int answer);
    int AnswerForKey(wchar_t key) const;

    std::wstring lines;
    ButtonWidget* firstButton = nullptr;   // owned through the dialog's controls
    ButtonWidget* secondButton = nullptr;  // owned through the dialog's controls; null with one button
};

class StandardInputDialog : public StandardDialog, public EditListener {
public:
    static constexpr int kFieldId = 0;
    // The name may not grow wider than this in the dialog font; there is no character limit.
    static constexpr int kFieldPixelLimit = 145;

    StandardInputDialog(int dialogId, Widget* focusWidget, StandardDialogListener* listener,
                        bool dimFollowsProgress, const std::wstring& title, const std::wstring& prompt,
                        const std::wstring& initialText, const std::wstring& firstLabel,
                        const std::wstring& secondLabel);
    ~StandardInputDialog() override;

    void OnAddedToManager(WidgetManager* widgetManager) override;
    void OnRemovedFromManager(WidgetManager* widgetManager) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void GotFocus() override;

    // A copy of the field's text.
    virtual std::wstring GetInputText();

    void OnEditEnter(int id, const std::wstring& text) override;
    bool AllowEditChar(int id, wchar_t character) override;
    void OnEditKeyChar(wchar_t character) override;

    const std::wstring& GetPrompt() const { return prompt; }
    EditWidget* GetField() const { return field; }

    // Characters a name may not contain.
    static bool IsRefusedNameChar(wchar_t character);

protected:
    void DrawContent(Graphics* g) override;

private:
    EditWidget* field = nullptr;  // owned
    std::wstring prompt;
};

}  // namespace Vorn

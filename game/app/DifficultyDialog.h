#pragma once

#include "engine/widgets/CheckboxListener.h"
#include "game/app/GameDialog.h"

namespace Vorn {

class ButtonWidget;
class Checkbox;
class Graphics;
class StandardDialogListener;

// Asks for the difficulty of a new game: three tick boxes acting as radio buttons beside the pictures of
// the three difficulty titles, and Continue. Stays invisible for a short delay, flies in, and after the
// choice waits a moment before it flies out; then tells its listener the difficulty as 0, 1 or 2.
class DifficultyDialog : public GameDialog, public CheckboxListener {
public:
    static constexpr int kDialogId = 19;
    static constexpr int kStartDelay = 25;
    static constexpr int kContinueButtonId = 0;

    DifficultyDialog(Widget* focusWidget, StandardDialogListener* listener);
    ~DifficultyDialog() override;

    void UpdateFraction(float fraction) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void OnButtonClick(int id) override;
    void OnCheckboxChanged(int id, bool checked) override;

    float GetHold() const { return hold; }
    ButtonWidget* GetContinueButton() const { return continueButton; }
    // The box beside the title of difficulty 0, 1 or 2.
    Checkbox* GetBox(int difficulty) const;

protected:
    void DrawContent(Graphics* g) override;
    void OnShown() override;
    void OnAnswerKey(wchar_t key) override;

private:
    Checkbox* MakeBox(int boxId);
    int TickedDifficulty() const;

    ButtonWidget* continueButton = nullptr;  // owned through the dialog's controls
    Checkbox* boxes[3] = {};                 // owned through the dialog's controls
    // Rises while the dialog is shown and holds it in place a moment after the choice.
    float hold = 0.0f;
};

}  // namespace Vorn

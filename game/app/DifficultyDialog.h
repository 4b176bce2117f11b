#pragma once

#include <memory>

#include "engine/widgets/CheckboxListener.h"
#include "engine/widgets/Dialog.h"

namespace Vorn {

class ButtonWidget;
class Checkbox;
class Graphics;
class MemoryImage;
class StandardDialogListener;
class WidgetManager;

// Asks for the difficulty of a new game: three tick boxes acting as radio buttons beside the pictures of
// the three difficulty titles, and Continue. Stays invisible for a short delay, flies in, and after the
// choice waits a moment before it flies out; then tells its listener the difficulty as 0, 1 or 2.
class DifficultyDialog : public Dialog, public CheckboxListener {
public:
    static constexpr int kDialogId = 19;
    static constexpr int kStartDelay = 25;

    DifficultyDialog(Widget* focusWidget, StandardDialogListener* listener);
    ~DifficultyDialog() override;

    void RenderSnapshot();

    void OnAddedToManager(WidgetManager* widgetManager) override;
    void OnRemovedFromManager(WidgetManager* widgetManager) override;
    void Update() override;
    void UpdateFraction(float fraction) override;
    void Draw(Graphics* g) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void KeyChar(wchar_t character) override;
    void OnButtonClick(int id) override;
    void OnCheckboxChanged(int id, bool checked) override;

    int GetState() const { return state; }
    int GetResult() const { return result; }
    int GetStartDelay() const { return startDelay; }
    float GetProgress() const { return progress; }
    float GetHold() const { return hold; }
    ButtonWidget* GetContinueButton() const { return continueButton; }
    // Box 0, 1 or 2, for the difficulties 0, 1 and 2.
    Checkbox* GetBox(int difficulty) const;

private:
    struct Motion;

    void RequestClose(int closeResult, bool disableBoxes);
    void Finish();
    void DrawContent(Graphics* g);

    Widget* focusWidget;
    StandardDialogListener* listener;
    ButtonWidget* continueButton = nullptr;  // owned
    MemoryImage* snapshot = nullptr;         // owned
    Checkbox* boxes[3] = {};                 // owned
    int startDelay = kStartDelay;
    bool dimOn = true;
    bool dimFollowsProgress = true;
    float hold = 0.0f;
    float progress = 0.0f;
    int state = 0;
    int result = 0;
    std::unique_ptr<Motion> motion;  // the lamp pulse, lamp positions, spin curve and flight path
};

}  // namespace Vorn

#pragma once

#include <memory>
#include <string>

#include "engine/widgets/CheckboxListener.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/StandardDialogListener.h"

namespace Vorn {

class ButtonWidget;
class Checkbox;
class Graphics;
class MemoryImage;
class PlayerProfile;
class WidgetManager;

// The main menu's player chooser: the seven profile slots as a column of tick boxes with the players'
// names, and Create, Delete, Select and Cancel. Creating and deleting change the profiles at once; the
// choice of the current player is applied when the dialog has flown out (Select or Enter makes the ticked
// player current, Cancel or Escape goes back to the player who was current at opening).
class PlayerDialog : public Dialog, public StandardDialogListener, public CheckboxListener {
public:
    static constexpr int kDialogId = 1;
    // Button ids.
    static constexpr int kCreate = 1;
    static constexpr int kDelete = 2;
    static constexpr int kSelect = 3;
    static constexpr int kCancel = 4;
    // Ids of the dialogs it opens on top of itself.
    static constexpr int kCreateDialogId = 5;
    static constexpr int kDeleteDialogId = 6;
    static constexpr int kNoFreeSlotDialogId = 7;
    static constexpr int kSlotCount = 7;

    PlayerDialog(Widget* focusWidget, StandardDialogListener* listener, const std::wstring& title);
    ~PlayerDialog() override;

    // Every box unticked and enabled only when its slot holds a player; then the selected one ticked.
    void RefreshSlots();
    // Pre-renders the dialog for its flights.
    void RenderSnapshot();

    void OnAddedToManager(WidgetManager* widgetManager) override;
    void OnRemovedFromManager(WidgetManager* widgetManager) override;
    void Update() override;
    void UpdateFraction(float fraction) override;
    void Draw(Graphics* g) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void KeyChar(wchar_t character) override;
    void OnButtonClick(int id) override;
    void OnStandardDialogClosed(Dialog* dialog, int result) override;
    void OnCheckboxChanged(int id, bool checked) override;

    int GetSelected() const { return selected; }
    int GetState() const { return state; }
    int GetResult() const { return result; }
    float GetProgress() const { return progress; }
    bool IsDimOn() const { return dimOn; }
    const std::wstring& GetTitle() const { return title; }
    ButtonWidget* GetButton(int id) const;
    Checkbox* GetSlotBox(int slot) const;
    PlayerProfile* GetOpeningProfile() const { return openingProfile; }

private:
    struct Motion;

    void RequestClose(int closeResult);
    void SetControlsDisabled(bool disable);
    void OpenCreateDialog();
    void OpenDeleteQuestion();
    void DeleteSelectedPlayer();
    void ApplySelection();
    void Finish();
    void DrawContent(Graphics* g);
    std::wstring SlotName(int slot) const;

    Widget* focusWidget;
    StandardDialogListener* listener;
    std::wstring title;
    ButtonWidget* createButton = nullptr;  // owned
    ButtonWidget* deleteButton = nullptr;  // owned
    ButtonWidget* selectButton = nullptr;  // owned
    ButtonWidget* cancelButton = nullptr;  // owned
    Checkbox* slotBoxes[kSlotCount] = {};  // owned
    MemoryImage* snapshot = nullptr;       // owned
    int selected = -1;
    PlayerProfile* openingProfile = nullptr;
    bool dimOn = true;
    bool dimFollowsProgress = true;
    float progress = 0.0f;
    int state = 0;
    int result = 0;
    std::unique_ptr<Motion> motion;  // the lamp pulse, lamp positions, spin curve and flight path
};

}  // namespace Vorn

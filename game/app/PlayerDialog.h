#pragma once

#include <string>

#include "engine/widgets/CheckboxListener.h"
#include "engine/widgets/StandardDialogListener.h"
#include "game/app/GameDialog.h"

namespace Vorn {

class ButtonWidget;
class Checkbox;
class GameApp;
class Graphics;
class PlayerProfile;

// Why a typed name cannot become a new player.
enum class NewPlayerNameCheck {
    Accepted,
    Empty,       // nothing that would show: the dialog closes and nothing changes
    Taken,       // another player already has the name
    NoFreeSlot,  // all seven slots hold players
};

// The typed name as a player may have it: without characters that the profile file cannot keep or the
// dialog font cannot draw, without leading and trailing spaces, and cut to what the name field shows.
std::wstring CleanPlayerName(const std::wstring& typed);
// Whether the cleaned name can become a new player in the application's profiles.
NewPlayerNameCheck CheckNewPlayerName(const GameApp& application, const std::wstring& cleanedName);

// The main menu's player chooser: the seven profile slots as a column of tick boxes with the players'
// names, and Create, Delete, Select and Cancel. Creating and deleting change the profiles at once; the
// choice of the current player is applied when the dialog has flown out (Select or Enter makes the ticked
// player current, Cancel or Escape goes back to the player who was current at opening).
class PlayerDialog : public GameDialog, public StandardDialogListener, public CheckboxListener {
public:
    static constexpr int kDialogId = 1;
    enum ButtonId { kCreate = 1, kDelete, kSelect, kCancel };
    // Ids of the dialogs it opens on top of itself.
    static constexpr int kCreateDialogId = 5;
    static constexpr int kDeleteDialogId = 6;
    static constexpr int kSorryDialogId = 7;
    static constexpr int kSlotCount = 7;

    PlayerDialog(Widget* focusWidget, StandardDialogListener* listener, const std::wstring& title);
    ~PlayerDialog() override;

    // Every box unticked and enabled only when its slot holds a player; then the selected one ticked.
    void RefreshSlots();

    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void OnButtonClick(int id) override;
    void OnStandardDialogClosed(Dialog* dialog, int result) override;
    void OnCheckboxChanged(int id, bool checked) override;

    int GetSelected() const { return selected; }
    ButtonWidget* GetButton(int id) const;
    Checkbox* GetSlotBox(int slot) const;
    PlayerProfile* GetOpeningProfile() const { return openingProfile; }

protected:
    void DrawContent(Graphics* g) override;
    void OnAnswerKey(wchar_t key) override;
    void OnFlightOutEnded() override;

private:
    ButtonWidget* MakeButton(int id, const std::wstring& label);
    Checkbox* MakeSlotBox(int slot);
    void OpenCreateDialog();
    void OpenDeleteQuestion();
    void OpenSorryNotice(const std::wstring& lines);
    void CreatePlayer(const std::wstring& typedName);
    void DeleteSelectedPlayer();
    void ApplySelection();
    bool SlotHasPlayer(int slot) const;

    ButtonWidget* createButton = nullptr;  // owned through the dialog's controls
    ButtonWidget* deleteButton = nullptr;
    ButtonWidget* selectButton = nullptr;
    ButtonWidget* cancelButton = nullptr;
    Checkbox* slotBoxes[kSlotCount] = {};
    int selected = -1;
    PlayerProfile* openingProfile = nullptr;  // cleared when that player is deleted
};

}  // namespace Vorn

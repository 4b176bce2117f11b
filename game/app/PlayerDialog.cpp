/*
 * Builds the main menu's player chooser over the application's profile slots, and the name
 * cleaning and checking used when a player is created. The constructor makes the buttons and one
 * tick box per slot, and RefreshSlots keeps the boxes in step with gGameApp's profiles. Ticking a
 * box moves `selected`. Create and Delete open a child dialog on top; its answer comes back
 * through OnStandardDialogClosed to CreatePlayer or DeleteSelectedPlayer, which change the
 * profiles at once. Select, Cancel, Enter and Escape only request the close; ApplySelection makes
 * the choice current after the flight out.
 */
#include "game/app/PlayerDialog.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Font.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Checkbox.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/StandardDialogs.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

namespace {

// Serves both as the dialog's content insets and as the margins Resize uses to place the Create
// and Delete buttons and the slot boxes.
constexpr Insets kInsets{53, 56, 53, 50};
// The name is written this far right of and below its box's corner; the box reaches over the name.
const Point kNameOffset(50, 27);
// Each row starts one box height less these pixels below the previous one. With a 40-pixel box,
// slot 3 sits 3 * (40 - 8) = 96 pixels below the first row.
constexpr int kSlotRowOverlap = 8;

// The ticked slot's name is written in this colour, the other names in kNameColour.
const Color kSelectedNameColour(255, 240, 32);
const Color kNameColour(168, 238, 255);

// The highest character a name keeps: the profile file holds one byte per character.
constexpr wchar_t kHighestStoredChar = 255;

// Rejects control characters below 32 and anything above kHighestStoredChar. With the dialog font
// loaded, a character is kept only if it is a space or measures wider than zero; without the font,
// every in-range character passes.
bool IsDrawableNameChar(wchar_t c)
{
    if (c < 32 || c > kHighestStoredChar)
        return false;
    return FONT_DIALOG == nullptr || c == L' ' || FONT_DIALOG->MeasureChar(c) != 0;
}

// Only the plain space is trimmed; tabs and other control characters are already dropped by
// IsDrawableNameChar. An empty or all-space text gives an empty string. For "  Ann ", first is 2
// and last is 4, so substr(2, 3) gives "Ann".
std::wstring TrimSpaces(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return std::wstring();
    const auto last = text.find_last_not_of(L' ');
    return text.substr(first, last - first + 1);
}

// The profile file takes every name the field can hold: no character is narrower than a pixel.
static_assert(kMaxPlayerNameLength >= StandardInputDialog::kFieldPixelLimit);

// The name field lets nobody type a wider name; a pasted or otherwise longer one is cut the same way.
std::wstring CutToFieldWidth(std::wstring name)
{
    // The character limit is applied first, so the pixel loop below measures at most
    // kMaxPlayerNameLength characters.
    if (name.size() > static_cast<size_t>(kMaxPlayerNameLength))
        name.resize(static_cast<size_t>(kMaxPlayerNameLength));
    // Without a font, only the character limit applies.
    if (FONT_DIALOG == nullptr)
        return name;
    // Drops one character at a time from the end until the measured width fits the field.
    while (!name.empty() && FONT_DIALOG->MeasureString(name) > StandardInputDialog::kFieldPixelLimit)
        name.pop_back();
    return name;
}

}  // namespace

// Drops the characters first, then trims, cuts to the field width and trims again. The second trim
// is needed because cutting can leave a space at the new end.
std::wstring CleanPlayerName(const std::wstring& typed)
{
    std::wstring kept;
    for (const wchar_t c : typed) {
        if (IsDrawableNameChar(c))
            kept.push_back(c);
    }
    return TrimSpaces(CutToFieldWidth(TrimSpaces(kept)));
}

// Checks run in a fixed order (Empty, Taken, NoFreeSlot), so a name that is already taken reports
// Taken even when no slot is free. The comparison is exact and case-sensitive. Free slots have
// empty names, so they can never match a non-empty name.
NewPlayerNameCheck CheckNewPlayerName(const GameApp& application, const std::wstring& cleanedName)
{
    if (cleanedName.empty())
        return NewPlayerNameCheck::Empty;
    for (int slot = 0; slot < kProfileCount; ++slot) {
        const PlayerProfile* profile = application.GetProfile(slot);
        if (profile != nullptr && profile->GetName() == cleanedName)
            return NewPlayerNameCheck::Taken;
    }
    if (!application.HasFreeProfileSlot())
        return NewPlayerNameCheck::NoFreeSlot;
    return NewPlayerNameCheck::Accepted;
}

PlayerDialog::PlayerDialog(Widget* focus, StandardDialogListener* dialogListener, const std::wstring& titleText)
    : GameDialog(kDialogId, focus, dialogListener, titleText, IMAGE_LARGE_DIALOG, true)
{
    contentInsets = kInsets;

    // Starts from the current player only when it exists and has a name. Otherwise `selected`
    // stays -1 and openingProfile stays null.
    const PlayerProfile* current = gGameApp->GetCurrentProfile();
    if (current != nullptr && !current->GetName().empty()) {
        selected = gGameApp->GetCurrentProfileIndex();
        openingProfile = gGameApp->GetCurrentProfile();
    }

    // All buttons and boxes must exist before RefreshSlots, because it indexes every slot box and
    // may call Resize, which moves the buttons.
    selectButton = MakeButton(kSelect, L"Select");
    cancelButton = MakeButton(kCancel, L"Cancel");
    createButton = MakeButton(kCreate, L"Create");
    deleteButton = MakeButton(kDelete, L"Delete");
    for (int slot = 0; slot < kSlotCount; ++slot)
        slotBoxes[slot] = MakeSlotBox(slot);
    RefreshSlots();

    SetLamps(LargeFrameLamps());
    SetFlightPaths(kUpperRight, kUpperLeft);
    PlaceCentred();
    // The snapshot is rendered after the boxes are ticked and the dialog is placed, so the flight
    // in shows the right state.
    RenderSnapshot();
    state = STATE_APPEARING;
}

PlayerDialog::~PlayerDialog() = default;

ButtonWidget* PlayerDialog::MakeButton(int id, const std::wstring& label)
{
    // The last two arguments are passed as they stand; only the cel rectangles are set here.
    ButtonWidget* button = AddButton(id, label, IMAGE_SMALL_BUTTON, 1, -6);
    // Unlike the other dialogs' buttons, the chooser's show their cels whole.
    if (IMAGE_SMALL_BUTTON != nullptr) {
        // Done only when the image is loaded; otherwise the button keeps what AddButton gave it.
        button->normalRect = IMAGE_SMALL_BUTTON->GetCelRect(0);
        button->overRect = IMAGE_SMALL_BUTTON->GetCelRect(1);
    }
    return button;
}

Checkbox* PlayerDialog::MakeSlotBox(int slot)
{
    // The box id is the slot index, which is how OnCheckboxChanged indexes slotBoxes.
    Checkbox* box = AddCheckbox(slot, this);
    box->SetDisabled(true);
    EnableWhenShown(box);
    return box;
}

bool PlayerDialog::SlotHasPlayer(int slot) const
{
    const PlayerProfile* profile = gGameApp->GetProfile(slot);
    // A missing profile and a profile with an empty name both count as a free slot.
    return profile != nullptr && !profile->GetName().empty();
}

void PlayerDialog::RefreshSlots()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        slotBoxes[slot]->checked = false;
        slotBoxes[slot]->SetDisabled(!SlotHasPlayer(slot));
    }
    // `selected` may be -1 when no player is chosen, so it is range-checked before it is used as
    // an index.
    if (selected >= 0 && selected < kSlotCount)
        slotBoxes[selected]->checked = true;
    // A new or moved name changes how wide a box must be to take clicks on the name.
    if (width > 0)
        Resize(x, y, width, height);
    MarkDirty();
}

void PlayerDialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    Dialog::Resize(newX, newY, newWidth, newHeight);
    // The base dialog is still resized, but the controls are placed only once they exist and both
    // images are loaded.
    if (selectButton == nullptr || IMAGE_SMALL_BUTTON == nullptr || IMAGE_DIALOG_CHECKBOX == nullptr)
        return;
    const int cw = IMAGE_SMALL_BUTTON->GetCelWidth();
    const int ch = IMAGE_SMALL_BUTTON->GetCelHeight();
    PlaceOnBottom(selectButton, IMAGE_SMALL_BUTTON, BottomPlace::AtLeft);
    PlaceOnBottom(cancelButton, IMAGE_SMALL_BUTTON, BottomPlace::AtRight);
    // Create sits in the top right corner inside the insets, and Delete sits exactly one button
    // height below it.
    createButton->Resize(newX + newWidth - kInsets.right - cw, newY + kInsets.top, cw, ch);
    deleteButton->Resize(newX + newWidth - kInsets.right - cw, newY + kInsets.top + ch, cw, ch);

    const int boxHeight = IMAGE_DIALOG_CHECKBOX->GetCelHeight();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::wstring name = gGameApp->GetProfile(slot) != nullptr ? gGameApp->GetProfile(slot)->GetName()
                                                                        : std::wstring();
        const int nameWidth = name.empty() || FONT_DIALOG == nullptr ? 0 : FONT_DIALOG->MeasureString(name);
        // The width covers the name as well as the box, so clicking the name ticks the slot. A
        // free slot's box is only kNameOffset.x (50) pixels wide.
        slotBoxes[slot]->Resize(newX + kInsets.left, newY + kInsets.top + slot * (boxHeight - kSlotRowOverlap),
                                nameWidth + kNameOffset.x, boxHeight);
    }
}

void PlayerDialog::DrawContent(Graphics* g)
{
    // Buttons are drawn first, then each box with its name on top.
    for (ButtonWidget* button : {selectButton, cancelButton, createButton, deleteButton})
        DrawControl(g, button);
    g->SetFont(FONT_DIALOG);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        Checkbox* box = slotBoxes[slot];
        DrawControl(g, box);
        const PlayerProfile* profile = gGameApp->GetProfile(slot);
        // A free slot shows only its (disabled) box.
        if (profile == nullptr || profile->GetName().empty())
            continue;
        g->SetColor(slot == selected ? kSelectedNameColour : kNameColour);
        // Controls hold absolute positions while drawing is relative to the dialog, so the
        // dialog's own x and y are subtracted.
        g->WriteString(profile->GetName(), box->x - x + kNameOffset.x, box->y - y + kNameOffset.y, -1, -1);
    }
}

// The new state from the box is ignored; the ticks are rebuilt from the slot. Clicking the already
// ticked player's box ticks it again, so the boxes act like radio buttons.
void PlayerDialog::OnCheckboxChanged(int id, bool)
{
    // The sound and the redraw happen for every change, including an id outside the slots.
    PlayDialogSound(SOUND_CHECKBOX);
    MarkDirty();
    if (id < 0 || id >= kSlotCount)
        return;
    // A click on a free slot is undone and leaves the selection unchanged.
    if (!SlotHasPlayer(id)) {
        slotBoxes[id]->checked = false;
        return;
    }
    for (Checkbox* box : slotBoxes)
        box->checked = false;
    slotBoxes[id]->checked = true;
    selected = id;
}

void PlayerDialog::OnButtonClick(int id)
{
    switch (id) {
    case kCreate:
        OpenCreateDialog();
        break;
    case kDelete:
        OpenDeleteQuestion();
        break;
    case kSelect:
        // The close only records the result; the player change waits for OnFlightOutEnded.
        RequestClose(1);
        break;
    case kCancel:
        RequestClose(0);
        break;
    default:
        break;
    }
}

// Any key other than Enter and Escape is ignored.
void PlayerDialog::OnAnswerKey(wchar_t key)
{
    if (key == kEnter)
        RequestClose(1);
    else if (key == kEscape)
        RequestClose(0);
}

void PlayerDialog::OpenCreateDialog()
{
    // A full set of slots is refused before a name is asked for. CreatePlayer checks again,
    // because the profiles may change meanwhile.
    if (!gGameApp->HasFreeProfileSlot()) {
        OpenSorryNotice(L"You need to delete an old player before you can create a new one!");
        return;
    }
    dimOn = false;  // the input dialog darkens the screen instead
    auto* input = new StandardInputDialog(kCreateDialogId, this, this, false, L"Create Player",
                                          L"Please enter your name", L"", L"Create", L"Cancel");
    gGameApp->AddDialog(input);
}

void PlayerDialog::OpenDeleteQuestion()
{
    // With no ticked player, Delete does nothing.
    if (selected < 0)
        return;
    dimOn = false;
    const std::wstring name = gGameApp->GetProfile(selected)->GetName();
    auto* question = new StandardDialog(kDeleteDialogId, this, this, false, L"Delete Player",
                                        L"Do you really want to delete\nplayer " + name + L"?", L"Yes", L"No", true);
    gGameApp->AddDialog(question);
    gGameApp->widgetManager->SetFocus(question);
}

void PlayerDialog::OpenSorryNotice(const std::wstring& lines)
{
    dimOn = false;
    auto* notice = new StandardDialog(kSorryDialogId, this, this, false, L"Sorry", lines, L"OK", L"", true);
    gGameApp->AddDialog(notice);
    gGameApp->widgetManager->SetFocus(notice);
}

void PlayerDialog::OnStandardDialogClosed(Dialog* dialog, int answer)
{
    // Runs for every answer, so the dimming comes back after a Sorry notice as well.
    dimOn = true;
    // Only an answer of 1 acts. A Sorry notice's OK matches neither id below, so it changes
    // nothing.
    if (answer != 1)
        return;
    // The cast relies on kCreateDialogId being used only for the StandardInputDialog made in
    // OpenCreateDialog.
    if (dialog->dialogId == kCreateDialogId)
        CreatePlayer(static_cast<StandardInputDialog*>(dialog)->GetInputText());
    else if (dialog->dialogId == kDeleteDialogId)
        DeleteSelectedPlayer();
}

void PlayerDialog::CreatePlayer(const std::wstring& typedName)
{
    const std::wstring name = CleanPlayerName(typedName);
    switch (CheckNewPlayerName(*gGameApp, name)) {
    // A name that cleans to nothing is dropped silently, as the header describes.
    case NewPlayerNameCheck::Empty:
        return;
    case NewPlayerNameCheck::Taken:
        OpenSorryNotice(L"There is already a player with this name!\nPlease choose another one.");
        return;
    case NewPlayerNameCheck::NoFreeSlot:
        OpenSorryNotice(L"You need to delete an old player before you can create a new one!");
        return;
    case NewPlayerNameCheck::Accepted:
        break;
    }
    const int slot = gGameApp->CreateProfile(name);
    // A negative slot from CreateProfile leaves the selection as it was.
    if (slot >= 0)
        selected = slot;
    RefreshSlots();
}

void PlayerDialog::DeleteSelectedPlayer()
{
    if (selected < 0 || selected >= kSlotCount)
        return;
    const int deleted = selected;
    // The current player and whether it is the one being deleted must be taken before
    // DeleteProfile, because deleting moves the later players up.
    PlayerProfile* currentPlayer = gGameApp->GetCurrentProfile();
    const bool currentDeleted = deleted == gGameApp->GetCurrentProfileIndex();
    // Clearing this keeps Cancel from going back to a player who no longer exists.
    if (gGameApp->GetProfile(deleted) == openingProfile)
        openingProfile = nullptr;

    gGameApp->DeleteProfile(deleted);

    // The selection moves to the slot above: deleting slot 2 selects slot 1. Deleting slot 0 keeps
    // 0 only when a player moved up into it; otherwise it becomes -1.
    if (deleted == 0)
        selected = SlotHasPlayer(0) ? 0 : -1;
    else
        selected = deleted - 1;

    // The current index must keep naming a player: the one above a deleted current player, otherwise the
    // current player in the slot it has moved up to. Only with no player left does it rest on slot 0.
    if (currentDeleted)
        gGameApp->SelectProfile(std::max(selected, 0));
    else
        gGameApp->SelectProfileByPointer(currentPlayer);
    // A final guard in case the index chosen above does not name a player.
    if (!SlotHasPlayer(gGameApp->GetCurrentProfileIndex()))
        gGameApp->SelectProfile(0);

    RefreshSlots();
}

void PlayerDialog::ApplySelection()
{
    // Select with nothing ticked changes nothing. Choosing a different player than at opening also
    // sets smashManiaDifficulty back to 1.
    if (result == 1) {
        if (selected < 0)
            return;
        gGameApp->SelectProfile(selected);
        if (gGameApp->GetProfile(selected) != openingProfile)
            gGameApp->smashManiaDifficulty = 1;
        return;
    }
    // Cancel, or any result other than 1, goes back to the opening player, which is null if it was
    // deleted or there was none.
    gGameApp->SelectProfileByPointer(openingProfile);
}

void PlayerDialog::OnFlightOutEnded()
{
    // The selection is applied before TellListener, so the listener already sees the new current
    // player.
    ApplySelection();
    TellListener();
    RemoveFromApplication();
    RestoreFocus();
}

ButtonWidget* PlayerDialog::GetButton(int id) const
{
    // Laid out in ButtonId order starting at kCreate (1). Id 3 gives index 2, which is
    // selectButton; ids outside 1..4 give null.
    ButtonWidget* const byId[] = {createButton, deleteButton, selectButton, cancelButton};
    return id >= kCreate && id <= kCancel ? byId[id - kCreate] : nullptr;
}

Checkbox* PlayerDialog::GetSlotBox(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? slotBoxes[slot] : nullptr;
}

}  // namespace Vorn

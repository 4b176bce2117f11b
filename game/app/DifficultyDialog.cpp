/*
 * Builds and runs the new-game difficulty dialog. The constructor adds Continue and three boxes
 * with ids 1 to 3, ticks the middle box and starts the dialog appearing. OnCheckboxChanged keeps
 * exactly one box ticked, so TickedDifficulty can read the choice as 0, 1 or 2. Continue closes
 * the dialog with that choice. UpdateFraction then withholds the base update until hold drains to
 * zero, and Resize and DrawContent lay the boxes and title pictures out on the same 60-pixel rows.
 */
#include "game/app/DifficultyDialog.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Checkbox.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

namespace {

constexpr Insets kInsets{72, 52, 72, 52};
// The dialog sits this much lower than the other dialogs.
constexpr int kPlacedLower = 16;
constexpr int kFirstBoxY = 166;
constexpr int kBoxSpacing = 60;
// A box reaches over the title picture beside it, so a click on the picture ticks it.
constexpr int kBoxReach = 280;
constexpr int kHeadingY = 55;
// Where the first difficulty title picture stands; the others follow one box spacing lower each.
const Point kFirstTitleAt(102, 162);

// While the dialog is shown, hold climbs 0.025 per unit of fraction, so it takes 40 units to reach
// 1. After a close request it falls twice as fast, so a full hold delays the close by 20 units.
constexpr float kHoldRise = 0.025f;
constexpr float kHoldFall = 0.05f;

}  // namespace

DifficultyDialog::DifficultyDialog(Widget* focus, StandardDialogListener* dialogListener)
    : GameDialog(kDialogId, focus, dialogListener, L"", IMAGE_LARGE_DIALOG, true)
{
    contentInsets = kInsets;
    startDelay = kStartDelay;
    playsWhooshWhenAdded = false;
    drawsHeaderPlate = false;

    continueButton = AddButton(kContinueButtonId, L"Continue", IMAGE_SMALL_BUTTON, 0, -7);
    // Box ids run 1 to 3 for difficulties 0 to 2; OnCheckboxChanged maps them back.
    for (int difficulty = 0; difficulty < 3; ++difficulty)
        boxes[difficulty] = MakeBox(difficulty + 1);
    // Difficulty 1 starts ticked, so TickedDifficulty has an answer even if the player never
    // touches a box.
    boxes[1]->checked = true;

    SetLamps(LargeFrameLamps());
    SetFlightPaths(kUpperRight, kUpperRight);
    PlaceCentred(kPlacedLower);
    RenderSnapshot();
    state = STATE_APPEARING;
}

DifficultyDialog::~DifficultyDialog() = default;

Checkbox* DifficultyDialog::MakeBox(int boxId)
{
    Checkbox* box = AddCheckbox(boxId, this);
    box->SetDisabled(false);
    return box;
}

void DifficultyDialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    Dialog::Resize(newX, newY, newWidth, newHeight);
    // While any of these is missing, the controls keep their places and only the dialog itself is
    // resized.
    if (continueButton == nullptr || IMAGE_SMALL_BUTTON == nullptr || IMAGE_DIALOG_CHECKBOX == nullptr)
        return;
    PlaceOnBottom(continueButton, IMAGE_SMALL_BUTTON, BottomPlace::Centred);
    for (int k = 0; k < 3; ++k) {
        if (boxes[k] == nullptr)
            continue;
        // Box k sits 16 pixels left of the content edge at row 166 + 60k, so difficulty 2 lands at
        // newY + 286.
        boxes[k]->Resize(newX + kInsets.left - 16, newY + kFirstBoxY + kBoxSpacing * k,
                         IMAGE_DIALOG_CHECKBOX->GetCelWidth() + kBoxReach, IMAGE_DIALOG_CHECKBOX->height);
    }
}

void DifficultyDialog::UpdateFraction(float fraction)
{
    // During the start delay the base update is skipped and hold does not move.
    if (startDelay > 0)
        return;
    if (state == STATE_SHOWN)
        hold = std::min(1.0f, hold + kHoldRise * fraction);
    if (state == STATE_CLOSE_REQUESTED) {
        hold = std::max(0.0f, hold - kHoldFall * fraction);
        // Until hold reaches zero the base update is withheld, which keeps the dialog still after
        // the choice.
        if (hold > 0.0f)
            return;
    }
    GameDialog::UpdateFraction(fraction);
}

void DifficultyDialog::OnShown()
{
    GameDialog::OnShown();
    PlayDialogSound(SOUND_TUTORIAL);
}

int DifficultyDialog::TickedDifficulty() const
{
    if (boxes[0]->checked)
        return 0;
    return boxes[1]->checked ? 1 : 2;
}

void DifficultyDialog::OnButtonClick(int) { RequestClose(TickedDifficulty()); }

void DifficultyDialog::OnAnswerKey(wchar_t key)
{
    if (key != kEnter && key != kEscape)
        return;
    // Either key takes the easiest difficulty whatever is ticked; the boxes stay as they are.
    result = 0;
    state = STATE_CLOSE_REQUESTED;
    continueButton->SetDisabled(true);
}

void DifficultyDialog::OnCheckboxChanged(int id, bool)
{
    PlayDialogSound(SOUND_CHECKBOX);
    // Clearing every box and then ticking one keeps the boxes exclusive. A click that unticks the
    // ticked box is undone here.
    for (Checkbox* box : boxes)
        box->checked = false;
    // Id 1 maps to box 0, id 2 to box 1, and any other id to box 2.
    const int ticked = id == 1 ? 0 : (id == 2 ? 1 : 2);
    boxes[ticked]->checked = true;
    MarkDirty();
}

void DifficultyDialog::DrawContent(Graphics* g)
{
    if (IMAGE_DIFFICULTY != nullptr)
        g->DrawImage(IMAGE_DIFFICULTY, (width - IMAGE_DIFFICULTY->width) / 2, kHeadingY);
    Image* const titles[3] = {IMAGE_HARMLESS_HITTER, IMAGE_CRAZY_CRUCHER, IMAGE_ZINGAROO};
    for (int k = 0; k < 3; ++k) {
        if (titles[k] != nullptr)
            g->DrawImage(titles[k], kFirstTitleAt.x, kFirstTitleAt.y + kBoxSpacing * k);
    }
    DrawControl(g, continueButton);
    for (Checkbox* box : boxes)
        DrawControl(g, box);
}

Checkbox* DifficultyDialog::GetBox(int difficulty) const
{
    // A difficulty outside 0 to 2 gives null instead of reading past the array.
    return difficulty >= 0 && difficulty < 3 ? boxes[difficulty] : nullptr;
}

}  // namespace Vorn

/*
 * Builds and runs the options dialog. It has music and sound sliders and tick boxes for hardware
 * acceleration, full screen and widescreen correction; a tutorials box is added only when a player
 * with a name is loaded. Sliders change the volumes live, while tick boxes may open warning
 * dialogs and always recompute whether widescreen correction can be chosen. Controls are placed
 * from fixed row tables in Resize and drawn with their captions in DrawContent. Once the dialog
 * has flown out, a confirm applies the screen mode and tutorials choice and saves the settings;
 * any other close puts back the volumes recorded at opening.
 */
#include "game/app/OptionsDialog.h"

#include "engine/app/DisplayCapabilities.h"
#include "engine/app/VornAppBase.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Font.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Checkbox.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/StandardDialogs.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

namespace {

// Used as the content insets without a player. Resize also uses it to place every control, with or
// without one.
constexpr Insets kInsets{64, 52, 64, 52};
// With a player, and so the tutorials row, the buttons stand two pixels lower.
constexpr Insets kInsetsWithPlayer{64, 52, 64, 50};
// A tick box's row: the box stands this far in from the left inset, its label this far right of the box
// with its baseline this far below the row's top.
struct BoxRowLayout {
    int indent;
    int labelGap;
    int labelBaseline;
};
constexpr BoxRowLayout kBoxRow{20, 4, 27};
// Each slider's caption is written this many pixels above the slider's top.
constexpr int kSliderCaptionRise = 16;
// Warnings are opened under the first free id from here, so that they replace no open dialog.
constexpr int kFirstWarningId = 1000;

const Color kCaptionColor(168, 238, 255);
const Color kLabelColor(255, 240, 32);
// The label and box of a greyed widescreen setting are drawn at half alpha.
const Color kGreyedLabelColor(255, 240, 32, 128);
const Color kWhite(255, 255, 255);
const Color kGreyedBox(255, 255, 255, 128);

const wchar_t kVideoCardWarning[] = L"Your video card may not fully support this feature!";
const wchar_t kWindowModeWarning[] = L"Window mode is not available with your desktop settings!";

// The rows' tops in the order of the control ids from the music slider to the tutorials box: with a
// player, then without one (no tutorials row).
constexpr int kRowCount = OptionsDialog::kTutorialsBox - OptionsDialog::kMusicSlider + 1;
// Row tops are relative to the dialog's top. Without a player, the last entry, -1, belongs to the
// tutorials box, which then does not exist.
constexpr int kRowsWithPlayer[kRowCount] = {90, 154, 186, 223, 260, 297};
constexpr int kRowsWithoutPlayer[kRowCount] = {98, 166, 202, 245, 288, -1};

// A missing image or font gives a width of 0, so layout still runs.
int CheckboxCelWidth() { return IMAGE_DIALOG_CHECKBOX != nullptr ? IMAGE_DIALOG_CHECKBOX->GetCelWidth() : 0; }

int LabelWidth(const std::wstring& label) { return FONT_DIALOG != nullptr ? FONT_DIALOG->MeasureString(label) : 0; }

int FreeDialogId()
{
    int id = kFirstWarningId;
    // Ids are tried upward from 1000 until one has no dialog. Without an application the search
    // stops at 1000.
    while (gVornApp != nullptr && gVornApp->GetDialog(id) != nullptr)
        ++id;
    return id;
}

// The fraction is dropped, so 0.999 is stored as 99.
int VolumePercent(double volume) { return static_cast<int>(volume * 100); }

}  // namespace

// A zero denominator in either ratio answers false.
bool OptionsDialog::DesktopWiderThanGame(const Ratio& game, const Ratio& desktop)
{
    if (game.denominator == 0 || desktop.denominator == 0)
        return false;
    const long long a = game.numerator;
    const long long b = game.denominator;
    const long long c = desktop.numerator;
    const long long d = desktop.denominator;
    // Ratios are compared by cross-multiplying in 64 bits with truncating division. For game 4/3
    // and desktop 16/9, 4 * 9 / 3 = 12 is less than 16, so the answer is true. For equal 4/3
    // ratios, both tests give 4 against 4, so the answer is false.
    return (a * d) / b < c || a < (c * b) / d;
}

std::wstring OptionsDialog::CheckboxLabel(int id)
{
    switch (id) {
    case kHardwareBox:
        return L"Hardware Acceleration";
    case kFullScreenBox:
        return L"Full Screen";
    case kWidescreenBox:
        return L"Widescreen Correction";
    case kTutorialsBox:
        return L"Show tutorials";
    default:
        // Unknown ids get an empty label, which measures 0 wide in Resize.
        return L"";
    }
}

OptionsDialog::OptionsDialog(int dialogId, Widget* focus, StandardDialogListener* dialogListener, bool dimFollows,
                             const std::wstring& dialogTitle)
    : GameDialog(dialogId, focus, dialogListener, dialogTitle, IMAGE_LARGE_DIALOG, dimFollows)
{
    PlayerProfile* const current = gGameApp != nullptr ? gGameApp->GetCurrentProfile() : nullptr;
    // Only a loaded profile with a non-empty name counts as a player. That choice sets the insets,
    // the row table and whether the tutorials box exists.
    player = current != nullptr && !current->name.empty() ? current : nullptr;
    contentInsets = player != nullptr ? kInsetsWithPlayer : kInsets;
    snapshotOnCloseRequest = true;

    confirmButton = AddButton(kConfirm, L"Confirm", IMAGE_SMALL_BUTTON, 0, -7);
    cancelButton = AddButton(kCancel, L"Cancel", IMAGE_SMALL_BUTTON, 0, -7);

    // Opening volumes are kept because the sliders change the live volumes. RestoreVolumes puts
    // them back on any close that is not a confirm.
    musicVolumeAtOpening = gVornApp->GetMusicVolume();
    soundVolumeAtOpening = gVornApp->GetSfxVolume();
    musicSlider = Adopt(new Slider(IMAGE_DIALOG_SLIDER, IMAGE_DIALOG_SLIDER_THUMB, kMusicSlider, this));
    soundSlider = Adopt(new Slider(IMAGE_DIALOG_SLIDER, IMAGE_DIALOG_SLIDER_THUMB, kSoundSlider, this));
    musicSlider->SetValue(musicVolumeAtOpening);
    soundSlider->SetValue(soundVolumeAtOpening);
    for (Slider* slider : {musicSlider, soundSlider}) {
        slider->SetHandCursor(false);
        // Sliders start disabled and are handed to EnableWhenShown.
        slider->SetDisabled(true);
        EnableWhenShown(slider);
    }

    const DisplayCapabilities display = GetDisplayCapabilities(gVornApp);
    threeDSupported = display.supported;
    threeDRecommended = display.recommended;
    desktopWiderThanGame = DesktopWiderThanGame(display.gameAspect, display.desktopAspect);
    AddSettingBox(kHardwareBox, display.accelerated);
    AddSettingBox(kFullScreenBox, !gVornApp->mWindowed);
    AddSettingBox(kWidescreenBox, gVornApp->mAspectCorrection);
    if (player != nullptr)
        AddSettingBox(kTutorialsBox, player->showTutorials);
    // Both calls rely on the hardware and full-screen boxes already existing, which the
    // AddSettingBox calls above ensure.
    GetCheckbox(kHardwareBox)->SetDisabled(!threeDSupported);
    UpdateWidescreenAvailability();

    SetLamps(LargeFrameLamps());
    SetFlightPaths(kUpperRight, kUpperLeft);
    PlaceCentred();
    RenderSnapshot();
    state = STATE_APPEARING;
    result = 0;
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::AddSettingBox(int id, bool checked)
{
    Checkbox* box = AddCheckbox(id, this);
    box->checked = checked;
    // A box's slot is its id minus kHardwareBox, so the box ids must run in order from
    // kHardwareBox to kTutorialsBox.
    boxes[id - kHardwareBox] = box;
}

ButtonWidget* OptionsDialog::GetButton(int id) const
{
    // Any other id gives nullptr.
    return id == kConfirm ? confirmButton : id == kCancel ? cancelButton : nullptr;
}

Slider* OptionsDialog::GetSlider(int id) const
{
    return id == kMusicSlider ? musicSlider : id == kSoundSlider ? soundSlider : nullptr;
}

Checkbox* OptionsDialog::GetCheckbox(int id) const
{
    // Ids outside the box range give nullptr.
    return id >= kHardwareBox && id <= kTutorialsBox ? boxes[id - kHardwareBox] : nullptr;
}

void OptionsDialog::UpdateWidescreenAvailability()
{
    Checkbox* const widescreen = GetCheckbox(kWidescreenBox);
    // Widescreen correction can be chosen only when full screen and hardware acceleration are both
    // ticked and the desktop is wider than the game.
    const bool available =
        GetCheckbox(kFullScreenBox)->checked && GetCheckbox(kHardwareBox)->checked && desktopWiderThanGame;
    widescreen->SetDisabled(!available);
    // Greyed, the box looks unchecked whatever it holds.
    if (IMAGE_DIALOG_CHECKBOX != nullptr)
        widescreen->checkedRect = IMAGE_DIALOG_CHECKBOX->GetCelRect(available ? 1 : 0);
    // The dialog is marked dirty so the greyed or restored look is redrawn.
    MarkDirty();
}

int OptionsDialog::RowY(int id) const
{
    // Ids outside the music-slider-to-tutorials range sit at 0.
    if (id < kMusicSlider || id > kTutorialsBox)
        return 0;
    const int* const rows = player != nullptr ? kRowsWithPlayer : kRowsWithoutPlayer;
    return rows[id - kMusicSlider];
}

void OptionsDialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    GameDialog::Resize(newX, newY, newWidth, newHeight);
    // Nothing is placed until the confirm button exists and the small button image has loaded.
    if (confirmButton == nullptr || IMAGE_SMALL_BUTTON == nullptr)
        return;
    PlaceOnBottom(confirmButton, IMAGE_SMALL_BUTTON, BottomPlace::AtLeft);
    PlaceOnBottom(cancelButton, IMAGE_SMALL_BUTTON, BottomPlace::AtRight);

    const int sliderHeight = IMAGE_DIALOG_SLIDER != nullptr ? IMAGE_DIALOG_SLIDER->GetHeight() : 0;
    for (Slider* slider : {musicSlider, soundSlider}) {
        if (slider != nullptr)
            slider->Resize(newX + kInsets.left, newY + RowY(slider->id), newWidth - kInsets.left - kInsets.right,
                           sliderHeight);
    }
    const int boxHeight = IMAGE_DIALOG_CHECKBOX != nullptr ? IMAGE_DIALOG_CHECKBOX->GetHeight() : 0;
    for (Checkbox* box : boxes) {
        if (box != nullptr)
            box->Resize(newX + kInsets.left + kBoxRow.indent, newY + RowY(box->id),
                        CheckboxCelWidth() + kBoxRow.labelGap + LabelWidth(CheckboxLabel(box->id)), boxHeight);
    }
}

void OptionsDialog::DrawContent(Graphics* g)
{
    g->SetFont(FONT_DIALOG);
    g->SetColor(kCaptionColor);
    // Widget positions are absolute, so the dialog's x and y are subtracted to draw in the
    // dialog's own coordinates.
    g->WriteString(L"Music Volume", width / 2, musicSlider->y - y - kSliderCaptionRise, -1, 0);
    g->WriteString(L"Sound Volume", width / 2, soundSlider->y - y - kSliderCaptionRise, -1, 0);

    Checkbox* const widescreen = GetCheckbox(kWidescreenBox);
    for (Checkbox* box : boxes) {
        if (box == nullptr)
            continue;
        // Labels are written before the controls are drawn.
        g->SetColor(box == widescreen && widescreen->disabled ? kGreyedLabelColor : kLabelColor);
        g->WriteString(CheckboxLabel(box->id), box->x - x + CheckboxCelWidth() + kBoxRow.labelGap,
                       box->y - y + kBoxRow.labelBaseline, -1, -1);
    }

    DrawControl(g, confirmButton);
    DrawControl(g, cancelButton);
    DrawControl(g, musicSlider);
    DrawControl(g, soundSlider);
    for (Checkbox* box : boxes) {
        if (box == nullptr)
            continue;
        const bool greyed = box == widescreen && widescreen->disabled;
        g->SetColorizeImages(greyed);
        g->SetColor(greyed ? kGreyedBox : kWhite);
        // Each box is drawn translated to its own corner, and the translation is undone straight
        // after.
        g->Translate(box->x - x, box->y - y);
        box->Draw(g);
        g->Translate(x - box->x, y - box->y);
        g->SetColorizeImages(false);
    }
}

void OptionsDialog::OnSliderChanged(int id, double value)
{
    // Volumes follow the sliders at once. Only a confirm makes them stick past the close.
    if (id == kMusicSlider)
        gVornApp->SetMusicVolume(value);
    else if (id == kSoundSlider)
        gVornApp->SetSfxVolume(value);
}

void OptionsDialog::OnCheckboxChanged(int id, bool checked)
{
    PlayDialogSound(SOUND_CHECKBOX);
    // Ticking hardware acceleration without the self test's recommendation only warns, and the
    // tick stays. Clearing dimOn stops this dialog's dimming while the warning is up;
    // OnStandardDialogClosed sets it again.
    if (id == kHardwareBox && checked && !threeDRecommended) {
        dimOn = false;
        OpenWarning(kVideoCardWarning);
    } else if (id == kFullScreenBox && !checked && gVornApp->mWindowedRefused) {
        dimOn = false;
        OpenWarning(kWindowModeWarning);
        GetCheckbox(kFullScreenBox)->SetChecked(true, true);
    }
    // This runs after every change, so a warning's reset of a box is also taken into account.
    UpdateWidescreenAvailability();
}

void OptionsDialog::OpenWarning(const std::wstring& message)
{
    const int id = FreeDialogId();
    // This dialog is the warning's parent and listener, so its close reaches
    // OnStandardDialogClosed.
    auto* warning = new StandardDialog(id, this, this, false, L"Warning", message, L"OK", L"", true);
    gVornApp->AddDialogWithId(id, warning);
    if (AddedManager() != nullptr)
        AddedManager()->SetFocus(warning);
    openWarning = warning;
}

void OptionsDialog::OnStandardDialogClosed(Dialog*, int)
{
    dimOn = true;
    openWarning = nullptr;
}

void OptionsDialog::KeyChar(wchar_t character) { GameDialog::KeyChar(character); }

void OptionsDialog::OnButtonClick(int id)
{
    // Other button ids are ignored.
    if (id == kConfirm || id == kCancel)
        RequestClose(id);
}

void OptionsDialog::OnFlightOutEnded()
{
    // The dialog has fully flown out before settings are applied or volumes restored. The listener
    // is told after that.
    if (result == kConfirm)
        ApplyConfirmedSettings();
    else
        RestoreVolumes();
    TellListener();
    RemoveFromApplication();
    RestoreFocus();
}

void OptionsDialog::ApplyConfirmedSettings()
{
    const bool widescreen = GetCheckbox(kWidescreenBox)->checked;
    // The aspect flag is set before SwitchScreenMode, and whether it changed is passed along with
    // the new mode.
    const bool changed = widescreen != gVornApp->mAspectCorrection;
    gVornApp->mAspectCorrection = widescreen;
    gVornApp->SwitchScreenMode(!GetCheckbox(kFullScreenBox)->checked, GetCheckbox(kHardwareBox)->checked, changed);
    if (player != nullptr)
        player->showTutorials = GetCheckbox(kTutorialsBox)->checked;
    SaveSettings();
}

bool OptionsDialog::SaveSettings()
{
    // Every value is written even when one before it failed, so that one bad write loses no other.
    bool saved = true;
    saved &= gVornApp->RegistryWriteInteger("MusicVolume", VolumePercent(gVornApp->GetMusicVolume()));
    saved &= gVornApp->RegistryWriteInteger("SfxVolume", VolumePercent(gVornApp->GetSfxVolume()));
    // Windowed mode is stored as 0 and full screen as 1.
    saved &= gVornApp->RegistryWriteInteger("ScreenMode", gVornApp->mWindowed ? 0 : 1);
    saved &= gVornApp->RegistryWriteBoolean("AspectCorrectA", gVornApp->mAspectCorrection);
    // "Is3D" is left to the application's exit: a 3D choice without a stored value is what lets it ask
    // whether to keep hardware acceleration that the self test did not recommend.
    if (player != nullptr && gGameApp != nullptr)
        saved &= gGameApp->SaveProfiles();
    return saved;
}

void OptionsDialog::RestoreVolumes()
{
    // Both volumes go back to their values at opening, undoing any slider moves.
    gVornApp->SetMusicVolume(musicVolumeAtOpening);
    gVornApp->SetSfxVolume(soundVolumeAtOpening);
}

}  // namespace Vorn

#pragma once
// The player's settings: music and sound volumes (heard at once while dragging), hardware acceleration,
// full screen, widescreen correction and, with a player, whether tutorials are shown. "Confirm" (or
// Enter) applies and saves the choices once the dialog has flown out; "Cancel" (or Escape) puts the
// volumes back as they were at opening and changes nothing else. Results: 1 confirmed, 0 cancelled.

#include <string>

#include "engine/util/Rect.h"
#include "engine/widgets/CheckboxListener.h"
#include "engine/widgets/SliderListener.h"
#include "engine/widgets/StandardDialogListener.h"
#include "game/app/GameDialog.h"

namespace Vorn {

class ButtonWidget;
class Checkbox;
class PlayerProfile;
class Slider;

class OptionsDialog : public GameDialog,
                      public StandardDialogListener,
                      public SliderListener,
                      public CheckboxListener {
public:
    enum ControlId {
        kCancel,
        kConfirm,
        kMusicSlider,
        kSoundSlider,
        kHardwareBox,
        kFullScreenBox,
        kWidescreenBox,
        kTutorialsBox,
    };
    // The main menu opens the dialog under this id, the in-game menu under MenuDialog::kOptionsDialogId.
    static constexpr int kMainMenuDialogId = 7;

    OptionsDialog(int dialogId, Widget* focusWidget, StandardDialogListener* listener, bool dimFollowsProgress,
                  const std::wstring& title);
    ~OptionsDialog() override;

    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void KeyChar(wchar_t character) override;
    void OnButtonClick(int id) override;
    void OnStandardDialogClosed(Dialog* dialog, int result) override;
    void OnSliderChanged(int id, double value) override;
    void OnCheckboxChanged(int id, bool checked) override;

    PlayerProfile* GetPlayer() const { return player; }
    ButtonWidget* GetButton(int id) const;
    Slider* GetSlider(int id) const;
    // Null for the tutorials box when there is no player.
    Checkbox* GetCheckbox(int id) const;
    double GetMusicVolumeAtOpening() const { return musicVolumeAtOpening; }
    double GetSoundVolumeAtOpening() const { return soundVolumeAtOpening; }
    // The label written beside a box.
    static std::wstring CheckboxLabel(int id);
    // The warning dialog open on top of this one, null when none is.
    Dialog* GetOpenWarning() const { return openWarning; }

    // Whether a game of aspect ratio `game` leaves bars on a desktop of aspect ratio `desktop`.
    static bool DesktopWiderThanGame(const Ratio& game, const Ratio& desktop);

protected:
    void DrawContent(Graphics* g) override;
    void OnFlightOutEnded() override;

private:
    void AddSettingBox(int id, bool checked);
    void UpdateWidescreenAvailability();
    void OpenWarning(const std::wstring& message);
    void ApplyConfirmedSettings();
    // Writes the applied settings to the settings store and the profiles to their file; false when
    // anything could not be written.
    bool SaveSettings();
    void RestoreVolumes();
    int RowY(int id) const;

    ButtonWidget* confirmButton = nullptr;  // owned through the dialog's controls
    ButtonWidget* cancelButton = nullptr;   // owned through the dialog's controls
    Slider* musicSlider = nullptr;          // owned through the dialog's controls
    Slider* soundSlider = nullptr;          // owned through the dialog's controls
    Checkbox* boxes[4] = {};                // ids 4..7; owned through the dialog's controls
    double musicVolumeAtOpening = 0.0;
    double soundVolumeAtOpening = 0.0;
    PlayerProfile* player = nullptr;  // not owned
    bool desktopWiderThanGame = false;
    bool threeDSupported = false;
    bool threeDRecommended = false;
    Dialog* openWarning = nullptr;  // owned by the application
};

}  // namespace Vorn

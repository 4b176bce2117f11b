/*
 * Checks the options dialog as the main menu opens it. Its volume sliders act at once and are put
 * back on cancel. Its full screen, widescreen, hardware and tutorials boxes enable one another
 * depending on the display, and their choices are applied and stored only on confirm. The
 * display's abilities come from a probe installed with SetDisplayCapabilitiesProbe. Stored
 * settings are read back through the application's registry, and the tutorials choice through the
 * profile file. SetUp makes sure profile 0 exists, shows tutorials and is selected; TearDown
 * deletes the profile file and selects profile 0 again, because the one game serves every test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DialogTestSupport.h"
#include "engine/app/DisplayCapabilities.h"
#include "engine/resources/Font.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Checkbox.h"
#include "engine/widgets/Slider.h"
#include "game/app/OptionsDialog.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn::Testing {
namespace {

// A display with a 3D renderer that passed its self test, on a 16:10 desktop.
DisplayCapabilities WideDisplayWith3D(VornAppBase*)
{
    // Accelerated, supported and recommended; the game is 4:3 and the desktop 16:10, so the
    // desktop is the wider of the two.
    DisplayCapabilities capabilities;
    capabilities.accelerated = true;
    capabilities.supported = true;
    capabilities.recommended = true;
    capabilities.gameAspect = Ratio(4, 3);
    capabilities.desktopAspect = Ratio(16, 10);
    return capabilities;
}

// The same card, but the self test found something to warn about.
DisplayCapabilities WideDisplayWith3DWarnings(VornAppBase* app)
{
    // Still supported, so the hardware box stays enabled, but not recommended, and ticking that
    // box then opens a warning.
    DisplayCapabilities capabilities = WideDisplayWith3D(app);
    capabilities.accelerated = false;
    capabilities.recommended = false;
    return capabilities;
}

class OptionsDialogTest : public GameDialogTest {
protected:
    void SetUp() override
    {
        GameDialogTest::SetUp();
        // A profile is created only when slot 0 is empty, because the shared game keeps its
        // profiles from test to test.
        if (app->GetProfile(0)->name.empty())
            app->CreateProfile(L"Ann");
        app->GetProfile(0)->showTutorials = true;
        app->SelectProfile(0);
    }

    void TearDown() override
    {
        // remove_all also deletes the directory that one test puts at the profile file's path.
        std::filesystem::remove_all(ProfileFile());
        app->SelectProfile(0);
        GameDialogTest::TearDown();
    }

    std::filesystem::path ProfileFile() const { return driver->AppDataFolder() / "profileskt.bin"; }

    // Selecting the last slot leaves the options dialog with no player and no tutorials row.
    void WithoutPlayer() { app->SelectProfile(kProfileCount - 1); }

    OptionsDialog* OpenOptions(bool flyIn = true)
    {
        OptionsDialog* dialog =
            Open(new OptionsDialog(OptionsDialog::kMainMenuDialogId, screen.get(), screen.get(), true, L"Options"));
        if (flyIn) {
            EXPECT_TRUE(FlyIn(dialog));
        }
        return dialog;
    }

    // Drags the slider's thumb to the far end of its track (left for 0, right for 1).
    void DragThumb(Slider* slider, bool toRight)
    {
        // Grabs the thumb 4 pixels inside its left edge at mid-height, then drags and releases 40
        // pixels past the end of the track, so the volume lands on exactly 0 or 1 whatever the
        // track's width.
        const Point thumb = slider->GetThumbPosition();
        const int grabX = slider->x + thumb.x + 4;
        const int grabY = slider->y + slider->height / 2;
        driver->MoveMouse(grabX, grabY);
        driver->MouseDown(grabX, grabY);
        driver->MoveMouse(toRight ? slider->x + slider->width + 40 : slider->x - 40, grabY);
        driver->MouseUp(toRight ? slider->x + slider->width + 40 : slider->x - 40, grabY);
    }

    // Clicks on the box's label rather than on the box itself.
    void ClickLabel(Checkbox* box)
    {
        // A point 10 pixels to the right of the checkbox image lies on the label, and it is still
        // inside the box because each box reaches over its label.
        const int atX = box->x + IMAGE_DIALOG_CHECKBOX->GetCelWidth() + 10;
        const int atY = box->y + box->height / 2;
        driver->MoveMouse(atX, atY);
        driver->Click(atX, atY);
    }

    int StoredInteger(const std::string& name)
    {
        // -12345 is what comes back for an erased name, which tells an unstored setting from a
        // stored 0.
        int value = -12345;
        app->RegistryReadInteger(name, value);
        return value;
    }

    void ForgetStoredSettings()
    {
        // Each char is widened to one wchar_t, which holds for these ASCII names.
        for (const char* name : {"MusicVolume", "SfxVolume", "ScreenMode", "AspectCorrectA", "Is3D"})
            app->RegistryEraseValue(std::wstring(name, name + std::char_traits<char>::length(name)));
    }
};

TEST_F(OptionsDialogTest, VolumesFollowTheSlidersAndCancelPutsThemBack)
{
    struct Case {
        const char* how;
        bool keep;
    };
    // Cancel and Escape must answer 0 and restore the 0.5 volumes; Confirm and Enter must answer 1
    // and keep 1.0.
    const Case cases[] = {{"cancel", false}, {"escape", false}, {"confirm", true}, {"enter", true}};
    for (const Case& c : cases) {
        screen->reports.clear();
        app->SetMusicVolume(0.5);
        app->SetSfxVolume(0.5);
        OptionsDialog* dialog = OpenOptions();
        // Dragging the music slider to the left first shows that the volume changes during the
        // drag, before any answer.
        DragThumb(dialog->GetSlider(OptionsDialog::kMusicSlider), false);
        EXPECT_DOUBLE_EQ(app->GetMusicVolume(), 0.0) << "the music is heard at once";
        DragThumb(dialog->GetSlider(OptionsDialog::kMusicSlider), true);
        DragThumb(dialog->GetSlider(OptionsDialog::kSoundSlider), true);
        EXPECT_DOUBLE_EQ(app->GetMusicVolume(), 1.0);
        EXPECT_DOUBLE_EQ(app->GetSfxVolume(), 1.0);

        // Copied into a std::string so that == compares the text rather than the pointers.
        const std::string how = c.how;
        if (how == "cancel")
            Click(dialog->GetButton(OptionsDialog::kCancel));
        else if (how == "confirm")
            Click(dialog->GetButton(OptionsDialog::kConfirm));
        else
            Type(how == "enter" ? kEnterKey : kEscapeKey);
        ASSERT_TRUE(FlyOut(dialog)) << c.how;
        EXPECT_EQ(screen->reports.front().result, c.keep ? 1 : 0) << c.how;
        EXPECT_DOUBLE_EQ(app->GetMusicVolume(), c.keep ? 1.0 : 0.5) << c.how;
        EXPECT_DOUBLE_EQ(app->GetSfxVolume(), c.keep ? 1.0 : 0.5) << c.how;
    }
}

TEST_F(OptionsDialogTest, ConfirmAppliesAndStoresEveryChoice)
{
    SetDisplayCapabilitiesProbe(&WideDisplayWith3D);
    // After the erase, -12345 marks every setting that the confirm did not store.
    ForgetStoredSettings();
    app->SetMusicVolume(0.25);
    OptionsDialog* dialog = OpenOptions();
    Checkbox* fullScreen = dialog->GetCheckbox(OptionsDialog::kFullScreenBox);
    Checkbox* widescreen = dialog->GetCheckbox(OptionsDialog::kWidescreenBox);
    // The game is windowed here, so Full Screen starts unticked and Widescreen stays disabled
    // until Full Screen is ticked.
    ASSERT_FALSE(fullScreen->checked);
    EXPECT_TRUE(dialog->GetCheckbox(OptionsDialog::kHardwareBox)->checked);
    EXPECT_TRUE(widescreen->disabled) << "no widescreen correction in a window";

    ClickLabel(fullScreen);
    EXPECT_TRUE(fullScreen->checked);
    EXPECT_FALSE(widescreen->disabled);
    ClickLabel(widescreen);
    ClickLabel(dialog->GetCheckbox(OptionsDialog::kTutorialsBox));
    // Ticking the boxes changes only the dialog; the window mode and aspect correction change once
    // the dialog has flown out.
    EXPECT_FALSE(app->mAspectCorrection) << "nothing changes before the dialog has gone";
    EXPECT_TRUE(app->mWindowed);

    Click(dialog->GetButton(OptionsDialog::kConfirm));
    ASSERT_TRUE(FlyOut(dialog));
    EXPECT_FALSE(app->mWindowed);
    EXPECT_TRUE(app->mAspectCorrection);
    EXPECT_FALSE(app->GetCurrentProfile()->showTutorials);

    // Volumes are stored as whole percentages: 0.25 gives 25. ScreenMode is 1 after full screen
    // was chosen.
    EXPECT_EQ(StoredInteger("MusicVolume"), 25);
    EXPECT_EQ(StoredInteger("ScreenMode"), 1);
    EXPECT_EQ(StoredInteger("AspectCorrectA"), 1);
    EXPECT_EQ(StoredInteger("Is3D"), -12345) << "the 3D choice is stored by the application at exit";
    // Reloading from disk shows that the tutorials choice was written to the profile file, not
    // only held in memory.
    app->LoadProfiles();
    EXPECT_EQ(app->GetProfile(0)->name, L"Ann");
    EXPECT_FALSE(app->GetProfile(0)->showTutorials) << "the tutorials choice reached the profile file";
}

TEST_F(OptionsDialogTest, CancelChangesNothingButTheVolumes)
{
    SetDisplayCapabilitiesProbe(&WideDisplayWith3D);
    ForgetStoredSettings();
    OptionsDialog* dialog = OpenOptions();
    ClickLabel(dialog->GetCheckbox(OptionsDialog::kFullScreenBox));
    ClickLabel(dialog->GetCheckbox(OptionsDialog::kWidescreenBox));
    ClickLabel(dialog->GetCheckbox(OptionsDialog::kTutorialsBox));
    Click(dialog->GetButton(OptionsDialog::kCancel));
    ASSERT_TRUE(FlyOut(dialog));
    EXPECT_TRUE(app->mWindowed);
    EXPECT_FALSE(app->mAspectCorrection);
    EXPECT_TRUE(app->GetCurrentProfile()->showTutorials);
    // Cancel stores nothing, so the erased names still read -12345.
    EXPECT_EQ(StoredInteger("ScreenMode"), -12345);
    EXPECT_EQ(StoredInteger("AspectCorrectA"), -12345);
}

TEST_F(OptionsDialogTest, SettingsAreStoredEvenWhenTheProfileFileCannotBeWritten)
{
    ForgetStoredSettings();
    std::filesystem::remove_all(ProfileFile());
    // A directory at the profile file's path stops the profile from being written, yet the
    // registry settings must still be stored.
    std::filesystem::create_directories(ProfileFile() / "in-the-way");
    app->SetSfxVolume(0.4);
    OptionsDialog* dialog = OpenOptions();
    ClickLabel(dialog->GetCheckbox(OptionsDialog::kTutorialsBox));
    Type(kEnterKey);
    ASSERT_TRUE(FlyOut(dialog));
    EXPECT_FALSE(app->GetCurrentProfile()->showTutorials) << "the choice stays for the next save";
    EXPECT_EQ(StoredInteger("SfxVolume"), 40);
    // The game stays windowed, so both the screen mode and the aspect correction store 0.
    EXPECT_EQ(StoredInteger("ScreenMode"), 0);
    EXPECT_EQ(StoredInteger("AspectCorrectA"), 0);
    EXPECT_EQ(StoredInteger("Is3D"), -12345);
}

TEST_F(OptionsDialogTest, HardwareAccelerationIsFixedWithout3D)
{
    // This runs on a display without 3D. The hardware box shows software and is greyed, and
    // clicking its label neither ticks it nor opens a warning.
    app->mAspectCorrection = true;
    OptionsDialog* dialog = OpenOptions();
    Checkbox* hardware = dialog->GetCheckbox(OptionsDialog::kHardwareBox);
    Checkbox* widescreen = dialog->GetCheckbox(OptionsDialog::kWidescreenBox);
    EXPECT_FALSE(hardware->checked) << "shows the display as it is: software";
    EXPECT_TRUE(hardware->disabled);
    ClickLabel(hardware);
    EXPECT_FALSE(hardware->checked);
    EXPECT_EQ(dialog->GetOpenWarning(), nullptr);

    // The correction the player chose earlier is kept, but greyed it looks unchecked.
    EXPECT_TRUE(widescreen->checked);
    EXPECT_TRUE(widescreen->disabled);
    // A disabled box takes its checked image from the same x as its unchecked one, so a kept
    // choice looks unticked.
    EXPECT_EQ(widescreen->checkedRect.x, widescreen->uncheckedRect.x);
    // Even in full screen, widescreen stays disabled without 3D.
    ClickLabel(dialog->GetCheckbox(OptionsDialog::kFullScreenBox));
    EXPECT_TRUE(widescreen->disabled);

    Type(kEnterKey);
    ASSERT_TRUE(FlyOut(dialog));
    EXPECT_TRUE(app->mAspectCorrection);
}

TEST_F(OptionsDialogTest, WidescreenNeedsFullScreen3DAndAWideDesktop)
{
    struct Case {
        Ratio desktop;
        bool wider;
    };
    const Case cases[] = {{Ratio(16, 10), true}, {Ratio(16, 9), true}, {Ratio(4, 3), false}, {Ratio(5, 4), false},
                          {Ratio(3, 4), false}};
    for (const Case& c : cases) {
        // Only desktops wider than 4:3 qualify: 16:10 and 16:9 do, 4:3 (equal), 5:4 and 3:4 do
        // not.
        EXPECT_EQ(OptionsDialog::DesktopWiderThanGame(Ratio(4, 3), c.desktop), c.wider)
            << c.desktop.numerator << ":" << c.desktop.denominator;
    }

    SetDisplayCapabilitiesProbe(&WideDisplayWith3D);
    // Full screen with the 3D probe meets every condition, so widescreen is enabled even before
    // the fly-in.
    app->SwitchScreenMode(false, false, false);
    OptionsDialog* dialog = OpenOptions(false);
    Checkbox* widescreen = dialog->GetCheckbox(OptionsDialog::kWidescreenBox);
    EXPECT_FALSE(widescreen->disabled) << "available at once, also during the flight in";
    // Unticking hardware disables widescreen and ticking it again enables it; unticking full
    // screen then disables it once more.
    ClickLabel(dialog->GetCheckbox(OptionsDialog::kHardwareBox));
    EXPECT_TRUE(widescreen->disabled);
    ClickLabel(dialog->GetCheckbox(OptionsDialog::kHardwareBox));
    EXPECT_FALSE(widescreen->disabled);
    ClickLabel(dialog->GetCheckbox(OptionsDialog::kFullScreenBox));
    EXPECT_TRUE(widescreen->disabled);
}

TEST_F(OptionsDialogTest, VideoCardWarningKeepsTheChoice)
{
    SetDisplayCapabilitiesProbe(&WideDisplayWith3DWarnings);
    ForgetStoredSettings();
    OptionsDialog* dialog = OpenOptions();
    Checkbox* hardware = dialog->GetCheckbox(OptionsDialog::kHardwareBox);
    ASSERT_FALSE(hardware->disabled);
    // On a card that is supported but not recommended, the tick stays and a one-button warning
    // opens while options stays registered and loses its dim.
    ClickLabel(hardware);
    EXPECT_TRUE(hardware->checked);
    auto* warning = dynamic_cast<StandardDialog*>(dialog->GetOpenWarning());
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetLines(), L"Your video card may not fully support this feature!");
    EXPECT_EQ(warning->GetSecondButton(), nullptr);
    EXPECT_EQ(app->GetDialog(OptionsDialog::kMainMenuDialogId), dialog) << "the warning closed no dialog";
    EXPECT_FALSE(dialog->IsDimOn()) << "the screen is not darkened twice";

    ASSERT_TRUE(FlyIn(warning));
    Type(kEnterKey);
    ASSERT_TRUE(StepUntil(warning, [dialog] { return dialog->GetOpenWarning() == nullptr; }));
    // Once the warning has gone, options is dimmed and focused again, and hardware is still
    // ticked.
    EXPECT_TRUE(dialog->IsDimOn());
    EXPECT_TRUE(hardware->checked);
    EXPECT_EQ(app->widgetManager->focusWidget, dialog);

    Type(kEnterKey);
    ASSERT_TRUE(FlyOut(dialog));
    EXPECT_EQ(StoredInteger("Is3D"), -12345)
        << "left unstored, so that the exit asks whether to keep what the self test did not recommend";
}

TEST_F(OptionsDialogTest, WindowModeRefusedOnASmallDesktop)
{
    // The game is switched to full screen while windowed mode is refused. Unticking Full Screen
    // ticks it straight back and opens the warning, and a confirm afterwards keeps full screen.
    app->mWindowedRefused = true;
    app->SwitchScreenMode(false, false, false);
    ASSERT_FALSE(app->mWindowed);
    OptionsDialog* dialog = OpenOptions();
    Checkbox* fullScreen = dialog->GetCheckbox(OptionsDialog::kFullScreenBox);
    ASSERT_TRUE(fullScreen->checked);
    ClickLabel(fullScreen);
    EXPECT_TRUE(fullScreen->checked) << "checked again at once";
    auto* warning = dynamic_cast<StandardDialog*>(dialog->GetOpenWarning());
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetLines(), L"Window mode is not available with your desktop settings!");
    EXPECT_EQ(warning->GetTitle(), L"Warning");

    ASSERT_TRUE(FlyIn(warning));
    Click(warning->GetFirstButton());
    ASSERT_TRUE(StepUntil(warning, [dialog] { return dialog->GetOpenWarning() == nullptr; }));
    Click(dialog->GetButton(OptionsDialog::kConfirm));
    ASSERT_TRUE(FlyOut(dialog));
    EXPECT_FALSE(app->mWindowed);
}

TEST_F(OptionsDialogTest, TutorialsRowOnlyWithAPlayer)
{
    struct Case {
        bool player;
        int musicRow;
        int bottomInset;
    };
    // With a player, the music slider sits 90 below the dialog's top and the buttons 50 above its
    // bottom edge; without one, 98 and 52.
    for (const Case c : {Case{true, 90, 50}, Case{false, 98, 52}}) {
        if (!c.player)
            WithoutPlayer();
        OptionsDialog* dialog = OpenOptions(false);
        EXPECT_EQ(dialog->GetPlayer() != nullptr, c.player);
        EXPECT_EQ(dialog->GetCheckbox(OptionsDialog::kTutorialsBox) != nullptr, c.player);
        EXPECT_EQ(dialog->GetSlider(OptionsDialog::kMusicSlider)->y - dialog->y, c.musicRow);
        const int ch = IMAGE_SMALL_BUTTON->GetCelHeight();
        EXPECT_EQ(dialog->GetButton(OptionsDialog::kConfirm)->y, dialog->y + dialog->height - c.bottomInset - ch);
        // Each box reaches over its label, so that the label ticks it.
        Checkbox* fullScreen = dialog->GetCheckbox(OptionsDialog::kFullScreenBox);
        // Cel width + 4 + the label's measured width: this is what lets a click on the label tick
        // the box.
        EXPECT_EQ(fullScreen->width, IMAGE_DIALOG_CHECKBOX->GetCelWidth() + 4 +
                                         FONT_DIALOG->MeasureString(L"Full Screen"));
        // The dialog is killed directly instead of flown out, so the next round opens a fresh one.
        // WithoutPlayer stays in effect until TearDown selects profile 0.
        app->KillDialogPtr(dialog);
    }
}

}  // namespace
}  // namespace Vorn::Testing

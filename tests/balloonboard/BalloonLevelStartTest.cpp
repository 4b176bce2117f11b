/*
 * Checks what the board shows before a level starts: the first level's two-page tutorial and the
 * reminders about an unused third stock or auto shooter. It sets the reminder state in the
 * profile, opens the level and finds the pop-up by dialog id and text. It also checks which idle
 * streak each shown reminder resets.
 */
#include "balloonboard/BalloonBoardTestSupport.h"

#include <string>

#include "game/app/TutorialDialog.h"
#include "game/kit/TutorialMarks.h"

namespace Vorn::Testing {
namespace {

// These are indices into the profile's once-flags, plus a level number used as one that shows no
// tutorial of its own.
constexpr int kPoppingMark = 1;
constexpr int kBatteryMark = 28;
constexpr int kLevelWithoutTutorial = 4;

// The cast gives null when the shown dialog is not a tutorial, so the null checks below also catch
// the wrong kind of dialog.
const TutorialDialog* ShownTutorial(GameDialog* shown) { return dynamic_cast<const TutorialDialog*>(shown); }

TEST_F(BalloonBoardTest, TheFirstLevelsTutorialGoesOnToASecondPageAboutTheProgressBar)
{
    Player().showTutorials = true;
    BalloonBoard* const board = OpenShortLevel(0);
    ASSERT_NE(board, nullptr);
    const TutorialDialog* const tutorial = ShownTutorial(WaitForShownDialog(BalloonBoard::kLevelStartDialogId, 600));
    ASSERT_NE(tutorial, nullptr);
    EXPECT_NE(tutorial->GetText().find(L"pop as many balloons"), std::wstring::npos);
    EXPECT_NE(tutorial->GetSecondText().find(L"progress bar"), std::wstring::npos);
    EXPECT_FALSE(tutorial->IsSecondPageShown());
    // Showing the popping tutorial sets its once-flag.
    EXPECT_TRUE(Player().onceFlags[kPoppingMark]);
    // Pressing the tutorial's button turns to the second page rather than closing it.
    ClickWidget(*tutorial->GetButton());
    EXPECT_TRUE(tutorial->IsSecondPageShown());
}

// The reminders come once the third stock or the shooters lay unused for three levels, at most twice
// each; the third stock's comes first, and only while the board holds some.
struct ReminderCase {
    // Streaks and reminder counts go into the profile before the board opens; the two "after"
    // fields are the streak values expected once the level has started.
    const char* name;
    int batteries;
    int thirdIdle;
    int thirdReminders;
    int autoIdle;
    const wchar_t* expected;  // nullptr: no pop-up
    int thirdIdleAfter;
    int autoIdleAfter;
};

class BalloonReminderTest : public BalloonBoardTest, public ::testing::WithParamInterface<ReminderCase> {};

TEST_P(BalloonReminderTest, TheDueReminderIsShownAndItsStreakStartsAgain)
{
    const ReminderCase& c = GetParam();
    Player().showTutorials = true;
    // Both once-flags are set before the board opens, so the start pop-up in these cases depends
    // only on the reminder state.
    Player().onceFlags[kBatteryMark] = true;
    Player().onceFlags[MARK_AUTO_SHOOT] = true;
    Player().balloonStocks[BalloonBoard::kBatteryStock] = c.batteries;
    Player().thirdStock.idleStreak = c.thirdIdle;
    Player().thirdStock.reminders = c.thirdReminders;
    Player().autoShoot.idleStreak = c.autoIdle;
    Player().completedLevels = kLevelWithoutTutorial;
    BalloonBoard* const board = OpenShortLevel(kLevelWithoutTutorial);
    ASSERT_NE(board, nullptr);
    if (c.expected == nullptr) {
        // With no reminder due, the ready banner must come up with no start dialog shown.
        ASSERT_TRUE(driver().RunUntil([&] { return board->readyBanner.active; }, 600));
        EXPECT_EQ(App().GetDialog(BalloonBoard::kLevelStartDialogId), nullptr);
    } else {
        const TutorialDialog* const tutorial =
            ShownTutorial(WaitForShownDialog(BalloonBoard::kLevelStartDialogId, 600));
        ASSERT_NE(tutorial, nullptr);
        EXPECT_NE(tutorial->GetText().find(c.expected), std::wstring::npos);
    }
    EXPECT_EQ(Player().thirdStock.idleStreak, c.thirdIdleAfter);
    EXPECT_EQ(Player().autoShoot.idleStreak, c.autoIdleAfter);
}

// BatteriesIdle shows the battery reminder and resets the third-stock streak from 3 to 0 while the
// auto streak stays 3. With no batteries the auto reminder shows and the auto streak goes to 0.
// After two battery reminders nothing shows. With a streak of 2 nothing shows either.
INSTANTIATE_TEST_SUITE_P(
    Reminders, BalloonReminderTest,
    ::testing::Values(ReminderCase{"BatteriesIdle", 5, 3, 0, 3, L"Blowpipe Battery", 0, 3},
                      ReminderCase{"NoBatteriesLeft", 0, 3, 0, 3, L"Auto Shooter", 3, 0},
                      ReminderCase{"BatteryRemindedTwice", 5, 3, 2, 0, nullptr, 3, 0},
                      ReminderCase{"NotIdleLongEnough", 5, 2, 0, 2, nullptr, 2, 2}),
    [](const ::testing::TestParamInfo<ReminderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Vorn::Testing

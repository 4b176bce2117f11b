/*
 * Drives the real headless balloon game through whole levels, blowpipe shots, battery volleys and
 * the in-game menu, then checks the board's counters, its score and the player profile. All tests
 * share one game, registered below as a global environment, and each opens a shortened level
 * through the support fixture and waits until it is playable. A test then either lets the
 * nearest-balloon aimer play or sends presses straight to the board. The blowpipe tests search for
 * a pixel that only one scope reaches, so the shot and the spent stock show which pipe fired.
 */
#include "balloonboard/BalloonBoardTestSupport.h"

#include <algorithm>
#include <vector>

#include "game/app/InGameMenu.h"
#include "game/kit/AlphaButton.h"
#include "platform/Messages.h"

namespace Vorn::Testing {
namespace {

// Registering at static initialisation lets gtest set up the one game before any test runs and
// tear it down after the last; gtest owns the environment, and the pointer is kept only so that
// the call runs.
const ::testing::Environment* const kGame = ::testing::AddGlobalTestEnvironment(new BalloonGame());

// ---- whole levels ----

TEST_F(BalloonBoardTest, AnAimerWinsALevelWithCombosAndTheProfileRecordsIt)
{
    BalloonBoard* const board = OpenShortLevel(0);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));

    int bestCombo = 0;
    BoardPlay<BalloonBoard> play;
    play.leaveByMapButton = false;
    // The combo is sampled on every watched update and only its peak is kept, so the check below
    // does not depend on the combo's value when the level ends.
    play.watch = [&](BalloonBoard& playing) { bestCombo = std::max(bestCombo, playing.combo); };
    // The aimer clicks on the shootable balloon nearest the pointer on each update it is asked to
    // move.
    play.move = FollowNearestTarget<BalloonBoard>(NearestShootableBalloon, Clicker());
    // 8000 updates is only a ceiling; OpenShortLevel has cut level 0 to 20 seconds.
    ASSERT_EQ(PlayToEnd(board, 8000, play), BalloonBoard::kExitWon);
    // Hits are shots that did not miss, for example 30 fired with 4 missed gives 26.
    const int hits = board->shotsFired - board->shotsMissed;
    const int score = board->score;
    EXPECT_GT(hits, 0);
    EXPECT_GE(bestCombo, 2);
    // Every pop is worth 10; combos multiply it and add their own bonus.
    EXPECT_GT(score, 10 * hits);
    // The profile must hold level 0 as won, with this exact score and the bonus the result screen
    // worked out.
    ExpectWonLevelRecorded(board, 0, score, board->result.GetBonusScore());
}

TEST_F(BalloonBoardTest, ALevelPlayedWithoutClicksIsLostAndCostsALife)
{
    BalloonBoard* const board = OpenShortLevel(0);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    // The test allows 9000 updates for the level to end in a loss, and the extra check it passes
    // in confirms that no shot was ever fired.
    ExpectUnplayedLevelLost(board, 9000, 0, [&] { EXPECT_EQ(board->shotsFired, 0); });
}

TEST_F(BalloonBoardTest, TheEndlessGameEndsAfterTheEscapesItCannotPayFor)
{
    // The hard endless game starts with three lives; the tokens pay for the first two escapes.
    BalloonBoard* const board = OpenBoard(false, -1, true, 2);
    ASSERT_NE(board, nullptr);
    // The profile flag is already set by the time Open returns, before any update has run.
    EXPECT_TRUE(Player().endlessPlayed);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ExpectEndlessEscapesPaidThenLost(board);
}

// ---- blowpipes ----

struct Blowpipe {
    const char* name;
    // These stocks go into the profile before the board opens; reach is the scope index the board
    // is expected to choose from them: 1 normal, 2 long, 3 brilliant.
    int longShots;
    int brilliantShots;
    int reach;
};

// Each row of the blowpipe table runs as its own board test.
class BalloonBlowpipeTest : public BalloonBoardTest, public ::testing::WithParamInterface<Blowpipe> {};

// A point of the balloon's picture area that the blowpipe's scope takes and the next smaller one does not.
std::optional<AimPoint> PointOnlyInReach(BalloonBoard& board, int reach)
{
    // Only intact balloons with no smash pending are tried, on a grid of 3-pixel steps over a
    // 241-pixel square around each centre; points off the 800-wide screen or below the frame top
    // are skipped.
    for (BalloonHolder* holder : board.holders) {
        for (Balloon* balloon : holder->balloons) {
            if (balloon == nullptr || !balloon->IsHeldIntact() || balloon->pendingSmash != nullptr)
                continue;
            const int cx = static_cast<int>(balloon->GetCentreX());
            const int cy = static_cast<int>(balloon->GetCentreY());
            for (int dy = -120; dy <= 120; dy += 3) {
                for (int dx = -120; dx <= 120; dx += 3) {
                    const int x = cx + dx;
                    const int y = cy + dy;
                    if (x < 0 || x >= 800 || y < 0 || y >= BalloonBoard::kFrameTopY)
                        continue;
                    // A point is kept only if it lies in the ring this scope adds: the balloon's
                    // mask misses it at reach - 1 and takes it at reach.
                    if (balloon->HitTest(x, y, reach - 1) != 0 || balloon->HitTest(x, y, reach) == 0)
                        continue;
                    bool touched = false;
                    // The board's own target search must agree: no target at exact aim or at the
                    // smaller scope, and this balloon at this scope. This rules out points where
                    // another balloon or a holder would take the shot.
                    Smash* const exact = board.FindShotTarget(x, y, 0, &touched);
                    Smash* const scoped = board.FindShotTarget(x, y, reach, &touched);
                    Smash* const smaller = board.FindShotTarget(x, y, reach - 1, &touched);
                    const bool alone = exact == nullptr && smaller == nullptr && scoped != nullptr &&
                                       scoped->IsBalloonSmash() &&
                                       static_cast<BalloonSmash*>(scoped)->GetBalloon() == balloon;
                    // Every FindShotTarget result is deleted here, whether or not the point is
                    // kept.
                    delete exact;
                    delete scoped;
                    delete smaller;
                    if (alone)
                        return AimPoint{x, y, balloon};
                }
            }
        }
    }
    // No balloon offers such a point yet, so the caller's RunUntil tries again on the next update.
    return std::nullopt;
}

TEST_P(BalloonBlowpipeTest, TheBestBlowpipeShootsWithItsScopeAndSpendsItsOwnShots)
{
    const Blowpipe& pipe = GetParam();
    Player().balloonStocks[BalloonBoard::kLongStock] = pipe.longShots;
    Player().balloonStocks[BalloonBoard::kBrilliantStock] = pipe.brilliantShots;
    // A 40-second level leaves time for balloons to come into reach.
    BalloonBoard* const board = OpenShortLevel(0, 40);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    // The board picks the best pipe it has stock for: both stocks gives 3, long stock only gives
    // 2, none gives 1.
    EXPECT_EQ(board->CurrentBlowpipe(), pipe.reach);

    std::optional<AimPoint> aim;
    // The assignment inside the predicate keeps the point found on the update where the search
    // succeeds.
    ASSERT_TRUE(driver().RunUntil([&] { return (aim = PointOnlyInReach(*board, pipe.reach)).has_value(); }, 3000));
    const int normalBefore = board->normalPeas;
    // The press alone fires; the shot is already the last smash when the press returns.
    board->MouseButtonDown(aim->x, aim->y, Widget::BUTTON_LEFT, 1);
    ASSERT_FALSE(board->smashes.empty());
    Smash* const shot = board->smashes.back();
    ASSERT_TRUE(shot->IsBalloonSmash());
    EXPECT_EQ(static_cast<BalloonSmash*>(shot)->GetBalloon(), aim->balloon);
    EXPECT_EQ(aim->balloon->pendingSmash, shot);
    EXPECT_EQ(board->shotsFired, 1);
    // Only the pipe that fired is charged; in the long case normalPeas is unchanged, longBlowpipes
    // goes from 5 to 4 and brilliantBlowpipes stays 0.
    EXPECT_EQ(board->normalPeas, normalBefore - (pipe.reach == 1 ? 1 : 0));
    EXPECT_EQ(board->longBlowpipes, pipe.longShots - (pipe.reach == 2 ? 1 : 0));
    EXPECT_EQ(board->brilliantBlowpipes, pipe.brilliantShots - (pipe.reach == 3 ? 1 : 0));
    // The release is sent only after the counters have been checked.
    board->MouseButtonUp(aim->x, aim->y, Widget::BUTTON_LEFT, 1);

    const int scoreBefore = board->score;
    // Within 100 updates the smash resolves and leaves the list; it must count as no miss and
    // raise the score.
    ASSERT_TRUE(driver().RunUntil([&] { return board->smashes.empty(); }, 100));
    EXPECT_EQ(board->shotsMissed, 0);
    EXPECT_GT(board->score, scoreBefore);
}

// Only the normal and long blowpipes have a larger scope beyond their own.
class BalloonShortBlowpipeTest : public BalloonBlowpipeTest {};

// The press is aimed where only the next larger scope would reach, so this pipe must fire a
// counted miss that carries its own scope index and leaves the balloon unmarked.
TEST_P(BalloonShortBlowpipeTest, APressBeyondTheScopeShootsAMissThatCounts)
{
    const Blowpipe& pipe = GetParam();
    Player().balloonStocks[BalloonBoard::kLongStock] = pipe.longShots;
    Player().balloonStocks[BalloonBoard::kBrilliantStock] = pipe.brilliantShots;
    BalloonBoard* const board = OpenShortLevel(0, 40);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));

    std::optional<AimPoint> aim;
    ASSERT_TRUE(
        driver().RunUntil([&] { return (aim = PointOnlyInReach(*board, pipe.reach + 1)).has_value(); }, 3000));
    board->MouseButtonDown(aim->x, aim->y, Widget::BUTTON_LEFT, 1);
    ASSERT_EQ(board->smashes.size(), 1u);
    auto* const miss = dynamic_cast<PeaMissSmash*>(board->smashes.back());
    ASSERT_NE(miss, nullptr);
    EXPECT_TRUE(miss->countsAsMiss);
    EXPECT_EQ(miss->maskIndex, pipe.reach);
    EXPECT_EQ(aim->balloon->pendingSmash, nullptr);
    EXPECT_EQ(board->shotsFired, 1);
}

// The stocks in each row make the board pick exactly that pipe.
INSTANTIATE_TEST_SUITE_P(Pipes, BalloonBlowpipeTest,
                         ::testing::Values(Blowpipe{"normal", 0, 0, 1}, Blowpipe{"long", 5, 0, 2},
                                           Blowpipe{"brilliant", 5, 5, 3}), CaseName());
INSTANTIATE_TEST_SUITE_P(Pipes, BalloonShortBlowpipeTest,
                         ::testing::Values(Blowpipe{"normal", 0, 0, 1}, Blowpipe{"long", 5, 0, 2}), CaseName());

// ---- the battery volley ----

TEST_F(BalloonBoardTest, AVolleyShootsEveryVisibleBalloonOnceAndCostsOneBattery)
{
    // Two batteries let the test spend one volley, check the cooldown, and then spend the other.
    Player().balloonStocks[BalloonBoard::kBatteryStock] = 2;
    BalloonBoard* const board = OpenShortLevel(0, 40);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_EQ(board->batteries, 2);

    // Nothing in reach yet (the first holder is still off the screen): the volley costs nothing.
    driver().Advance(2);
    // After two updates no balloon is in reach yet, so the right click below must charge nothing
    // and start no cooldown.
    ASSERT_EQ(VolleyShots(*board), 0);
    board->MouseButtonDown(10, 10, Widget::BUTTON_RIGHT, 1);
    EXPECT_TRUE(board->batterySmashes.empty());
    EXPECT_EQ(board->batteries, 2);
    EXPECT_EQ(board->batteryVolleys, 0);
    EXPECT_EQ(board->batteryCooldown, 0);

    // The test waits until at least two shots' worth of balloons are in reach.
    ASSERT_TRUE(driver().RunUntil([&] { return VolleyShots(*board) >= 2; }, 4000));
    const int shots = VolleyShots(*board);
    board->MouseButtonDown(10, 10, Widget::BUTTON_RIGHT, 1);
    // The volley fires one smash per hit counted by VolleyShots, so a balloon that needs two hits
    // to pop gets two.
    ASSERT_EQ(static_cast<int>(board->batterySmashes.size()), shots);
    for (Smash* shot : board->batterySmashes) {
        ASSERT_TRUE(shot->IsBalloonSmash());
        EXPECT_TRUE(static_cast<BalloonSmash*>(shot)->batteryShot);
    }
    EXPECT_EQ(board->batteries, 1);
    EXPECT_EQ(board->batteryVolleys, 1);
    EXPECT_EQ(board->batteryCooldown, BalloonBoard::kBatteryCooldown);
    // Volley shots are not counted as blowpipe shots.
    EXPECT_EQ(board->shotsFired, 0);

    // Space fires volleys too, but not while the last one cools down.
    board->KeyChar(L' ');
    // The space press during the cooldown leaves both the battery count and the smash list
    // unchanged.
    EXPECT_EQ(board->batteries, 1);
    EXPECT_EQ(static_cast<int>(board->batterySmashes.size()), shots);

    const int scoreBefore = board->score;
    // The time limit grows with the volley: 20 updates plus 10 per shot, for example 80 updates
    // for 6 shots.
    ASSERT_TRUE(driver().RunUntil([&] { return board->batterySmashes.empty(); }, 20 + 10 * shots));
    // Battery pops score plainly: ten each, no combo.
    EXPECT_EQ(board->combo, 0);
    // The score may settle a few updates after the smashes clear; the line after this wait does
    // the real check.
    driver().RunUntil([&] { return board->score >= scoreBefore + 10 * shots; }, 50);
    // Each volley shot adds exactly 10, so 6 shots add 60.
    EXPECT_EQ(board->score, scoreBefore + 10 * shots);

    // The second volley needs the cooldown to run out and at least one balloon in reach.
    ASSERT_TRUE(driver().RunUntil([&] { return board->batteryCooldown == 0 && VolleyShots(*board) > 0; }, 4000));
    board->KeyChar(L' ');
    EXPECT_EQ(board->batteries, 0);
    EXPECT_EQ(board->batteryVolleys, 2);
}

// ---- the menu ----

TEST_F(BalloonBoardTest, TheMenuButtonOpensTheMenuOnReleaseAndResumeGoesOnPlaying)
{
    BalloonBoard* const board = OpenShortLevel(0);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    driver().Advance(60);
    const AlphaButton& button = *board->menuButton;
    // The press goes to the centre of the button, and the hit test on the next line confirms that
    // point is on the button.
    const int x = button.x + button.width / 2;
    const int y = button.y + button.height / 2;
    ASSERT_TRUE(button.HitTest(x, y));

    // Pressed over the button and released elsewhere: no menu.
    driver().MoveMouse(x, y);
    driver().Advance(1);
    driver().MouseDown(x, y);
    driver().Advance(1);
    // The press captures the button; the release that follows is made away from it.
    EXPECT_EQ(board->pressedButton, board->menuButton);
    driver().MoveMouse(300, 300);
    driver().MouseUp(300, 300);
    driver().Advance(2);
    EXPECT_EQ(App().GetDialog(BalloonBoard::kButtonMenuId), nullptr);
    // A release off the button neither opens the menu nor pauses the board.
    EXPECT_EQ(board->pause.count, 0);

    driver().MoveMouse(x, y);
    driver().Advance(1);
    // A full click over the button opens the menu on release, and the menu pauses the board once.
    ClickAt(x, y);
    GameDialog* const menu = WaitForShownDialog(BalloonBoard::kButtonMenuId);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(board->pause.count, 1);
    ButtonWidget* const resume = static_cast<MenuDialog*>(menu)->GetButton(MenuDialog::kResume);
    ASSERT_NE(resume, nullptr);
    ClickWidget(*resume);
    // Resume must clear the pause within 400 updates, with no exit code set and this board still
    // the current one.
    ASSERT_TRUE(driver().RunUntil([&] { return board->pause.count == 0; }, 400));
    EXPECT_EQ(board->exitCode, 0);
    EXPECT_EQ(App().balloonBoard, board);
}

TEST_F(BalloonBoardTest, ExitToMapFromTheMenuLeavesTheLevelWithoutCost)
{
    BalloonBoard* const board = OpenShortLevel(0);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    driver().Advance(300);
    // The escape character opens the escape menu rather than the button menu.
    driver().TypeText(L"\x1b");
    GameDialog* const menu = WaitForShownDialog(BalloonBoard::kEscapeMenuId);
    ASSERT_NE(menu, nullptr);
    ButtonWidget* const exit = static_cast<MenuDialog*>(menu)->GetButton(MenuDialog::kExitToMap);
    ASSERT_NE(exit, nullptr);
    ClickWidget(*exit);
    // Leaving must hand control over to the map within 600 updates.
    ASSERT_TRUE(WaitForHandOver(board, 600));
    ASSERT_NE(App().map, nullptr);
    EXPECT_EQ(App().map->mode, Map::kReturn);
    // Leaving this way costs no life and completes no level.
    EXPECT_EQ(Player().lives, 3);
    EXPECT_EQ(Player().completedLevels, 0);
    // The board is gone, and nothing calls back into it.
    driver().Advance(200);
}

TEST_F(BalloonBoardTest, ClosingTheWindowMidLevelWithTheMenuOpenEndsCleanly)
{
    BalloonBoard* const board = OpenShortLevel(0);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    driver().Advance(400);
    driver().TypeText(L"\x1b");
    ASSERT_NE(WaitForShownDialog(BalloonBoard::kEscapeMenuId), nullptr);
    // The shared game is stopped while the escape menu is still up; the test makes no further
    // checks, so passing means the shutdown finished.
    BalloonGame::Stop();
}

TEST_F(BalloonBoardTest, ClosingTheWindowDuringTheClosingWipeEndsCleanly)
{
    BalloonBoard* const board = OpenShortLevel(0);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    // The test sets the exit code and starts the fade-out by hand, as leaving for the map would,
    // then stops the game 10 updates into the wipe.
    board->exitCode = BalloonBoard::kExitToMap;
    App().transition->FadeOut(BalloonBoard::kExitToMap, board, 0);
    driver().Advance(10);
    BalloonGame::Stop();
}

}  // namespace
}  // namespace Vorn::Testing

/*
 * Plays whole circus levels and the endless game headless through the board-test kit. Each test
 * opens a board, waits until it can be played, then drives it with the kit's player helpers until
 * it ends, and checks the board's counters and what the profile recorded.
 */
#include "circusboard/CircusBoardTestSupport.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "game/app/InGameMenu.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusPunch.h"
#include "game/kit/Pickup.h"
#include "platform/Messages.h"

namespace Vorn::Testing {
namespace {

// ---- whole levels ----

TEST_F(CircusBoardTest, APuncherWinsTheFirstCircusLevelAndTheProfileRecordsIt)
{
    CircusBoard* const board = OpenShortLevel(17);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->forbiddenHit);
    ASSERT_TRUE(WaitUntilPlayable(board));

    int bestCombo = 0;
    BoardPlay<CircusBoard> play;
    play.leaveByMapButton = false;
    play.watch = [&](CircusBoard& playing) { bestCombo = std::max(bestCombo, playing.combo); };
    play.move = FollowNearestTarget<CircusBoard>(NearestPunchableClown, Clicker());
    // PlayToEnd runs at most 9000 updates with the puncher that clicks the nearest punchable
    // clown, while the watch callback keeps the highest combo seen on any update.
    ASSERT_EQ(PlayToEnd(board, 9000, play), CircusBoard::kExitWon);
    EXPECT_GT(board->punches, 0);
    EXPECT_GT(board->goalHits, 0);
    // The goal share is checked without dividing: with 40 targets and a 60 percent goal, goalHits
    // must reach 24, since 24 * 100 >= 40 * 60.
    EXPECT_GE(board->goalHits * 100, board->targetCount * App().GetLevelGoalPercent(17));
    // Every knock-out of a one-punch clown is worth 10; combos multiply it.
    EXPECT_GE(board->score, 10 * board->goalHits);
    ExpectWonLevelRecorded(board, 17, board->score, board->result.GetBonusScore());
}

TEST_F(CircusBoardTest, ALevelPlayedWithoutPunchesIsLostAndCostsALife)
{
    // The second argument shortens the level to twelve seconds, so that idling lets its clock run
    // out.
    CircusBoard* const board = OpenShortLevel(17, 12);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    // The lambda holds the extra checks handed to the helper: no punch was made and no clown is on
    // screen.
    ExpectUnplayedLevelLost(board, 6000, 17, [&] {
        EXPECT_EQ(board->punches, 0);
        EXPECT_EQ(board->clownsOnScreen, 0);
    });
}

TEST_F(CircusBoardTest, TheEndlessGameEndsAfterTheEscapesItCannotPayFor)
{
    // The hard endless game starts with three lives; the tokens pay for the first two escapes.
    CircusBoard* const board = OpenBoard(false, -1, true, 2);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(Player().endlessPlayed);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ExpectEndlessEscapesPaidThenLost(board);
}

}  // namespace
}  // namespace Vorn::Testing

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
    int mx = 400;
    int my = 300;
    for (int update = 0; update < 9000 && board->exitCode == 0; update += 3) {
        bestCombo = std::max(bestCombo, board->combo);
        if (board->result.active) {
            ClickAt(400, 300);
        } else if (const auto aim = NearestPunchableClown(*board, mx, my)) {
            mx = aim->x;
            my = aim->y;
            ClickAt(mx, my);
        }
        driver().Advance(2);
    }
    ASSERT_EQ(board->exitCode, CircusBoard::kExitWon);
    EXPECT_GT(board->punches, 0);
    EXPECT_GT(board->goalHits, 0);
    EXPECT_GE(board->goalHits * 100, board->targetCount * App().GetLevelGoalPercent(17));
    // Every knock-out of a one-punch clown is worth 10; combos multiply it.
    EXPECT_GE(board->score, 10 * board->goalHits);
    const int score = board->score;
    const int bonus = board->result.GetBonusScore();

    ASSERT_TRUE(WaitForHandOver(board));
    ASSERT_NE(App().map, nullptr);
    EXPECT_EQ(App().map->mode, Map::kLevelWon);
    EXPECT_EQ(Player().completedLevels, 18);
    EXPECT_EQ(Player().score, score + bonus);
    EXPECT_EQ(Player().bestScore[17], score + bonus);
    EXPECT_EQ(Player().lives, 3);
    EXPECT_FALSE(Player().lastAttemptFailed);
}

TEST_F(CircusBoardTest, ALevelPlayedWithoutPunchesIsLostAndCostsALife)
{
    CircusBoard* const board = OpenShortLevel(17, 12);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_TRUE(driver().RunUntil([&] { return board->result.active && board->result.mapButton != nullptr; }, 6000));
    EXPECT_EQ(board->result.GetOutcome(), OUTCOME_LEVEL_FAILED);
    EXPECT_EQ(board->punches, 0);
    EXPECT_EQ(board->clownsOnScreen, 0);
    ASSERT_TRUE(driver().RunUntil(
        [&] {
            if (board->exitCode == 0 && board->result.mapButton != nullptr)
                ClickWidget(*board->result.mapButton);
            return board->exitCode != 0;
        },
        2000));
    EXPECT_EQ(board->exitCode, CircusBoard::kExitLost);

    ASSERT_TRUE(WaitForHandOver(board));
    ASSERT_NE(App().map, nullptr);
    EXPECT_EQ(App().map->mode, Map::kLevelLost);
    EXPECT_EQ(Player().lives, 2);
    EXPECT_EQ(Player().completedLevels, 17);
    EXPECT_TRUE(Player().lastAttemptFailed);
}

TEST_F(CircusBoardTest, TheEndlessGameEndsAfterTheEscapesItCannotPayFor)
{
    // The hard endless game starts with three lives; the tokens pay for the first two escapes.
    CircusBoard* const board = OpenBoard(false, -1, true, 2);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(Player().endlessPlayed);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_EQ(board->lives, 3);
    board->tokens = 250;

    std::vector<std::pair<int, int>> steps{{board->lives, board->tokens}};
    ASSERT_TRUE(driver().RunUntil(
        [&] {
            if (board->lives != steps.back().first || board->tokens != steps.back().second)
                steps.emplace_back(board->lives, board->tokens);
            return board->exitCode != 0;
        },
        20000));
    const std::vector<std::pair<int, int>> expected{{3, 250}, {3, 150}, {3, 50}, {2, 50}, {1, 50}, {0, 50}, {-1, 50}};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(board->exitCode, CircusBoard::kExitLost);

    ASSERT_TRUE(WaitForHandOver(board));
    EXPECT_NE(App().topBlatzer, nullptr);
    EXPECT_EQ(App().map, nullptr);
}

}  // namespace
}  // namespace Vorn::Testing

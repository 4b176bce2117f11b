// "Vezad Ezeroz": played from the park map until the grid is empty and the award is in the profile;
// a lost level crushed, retried for a ticket once the grid has risen back, and left for the map.

#include <cmath>

#include "MiniGameTestSupport.h"

namespace Vorn::Testing {
namespace {

class CircusMiniGameTest : public MiniGameTest {
protected:
    CircusMiniGame* Start() { return StartWithTickets<CircusMiniGame>(kCircusMiniGameIndex); }
};

TEST_F(CircusMiniGameTest, APlayerEmptiesTheGridAndWinsTheAward)
{
    CircusMiniGame* game = Start();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->levelIndex, 1);
    EXPECT_EQ(game->clownCount, 30) << "the second level deals 30 clowns of 4 kinds";
    EXPECT_EQ(game->kindsInLevel, 4);
    DismissBanner(game);
    ASSERT_TRUE(PlayUntilWon(game, 9000));

    EXPECT_EQ(game->gridTop, CircusMiniGame::kGrid.restingTop);
    EXPECT_EQ(Player().miniGameCounters[kCircusMiniGameIndex], 2);
    EXPECT_EQ(Player().miniGameLastScores[kCircusMiniGameIndex], game->score);
    EXPECT_GT(game->score, 0);
    EXPECT_EQ(game->completeEffect.awardKind, kAwardLargeGloves);
    EXPECT_EQ(Player().circusStocks[0], 25);

    ClickSignButton(game->completeEffect.continueButton);
    ASSERT_TRUE(driver().RunUntil([&] { return !game->levelOver; }, 600));
    EXPECT_EQ(Player().tickets[kCircusMiniGameIndex], 0);
    EXPECT_EQ(game->levelIndex, 2);
    EXPECT_EQ(game->kindsInLevel, 5) << "from the third level on five kinds";
    EXPECT_GE(game->levelZoom, 0.0f) << "the new level's number zooms";
}

TEST_F(CircusMiniGameTest, ALostLevelIsCrushedRetriedWhenTheGridHasRisenAndLeftForTheMap)
{
    CircusMiniGame* game = Start();
    ASSERT_NE(game, nullptr);
    DismissBanner(game);
    ASSERT_TRUE(driver().RunUntil([&] { return ReadyToFire(*game); }, 300));
    const int banked = Player().miniGameLastScores[kCircusMiniGameIndex];
    game->score = banked + 300;
    // A clown in the losing row: the next ceiling step that reaches half way loses the level.
    game->grid[0][7].kind = 1;
    game->grid[0][7].fade = 255;
    game->ceilingDrops = 1;
    ASSERT_TRUE(driver().RunUntil([&] { return game->levelLost; }, 100));
    EXPECT_EQ(game->gridTop, game->CeilingTarget() - 25);
    ASSERT_TRUE(driver().RunUntil([&] { return game->failedEffect.active; }, 400));
    EXPECT_GE(game->gridTop, CircusMiniGame::kCrushedTop);
    EXPECT_EQ(game->score, banked);
    for (int row = 0; row < CircusMiniGame::kGridSize; ++row) {
        for (int col = 0; col < CircusMiniGame::kGridSize; ++col)
            EXPECT_EQ(game->grid[col][row].kind, 0) << row << "," << col;
    }
    // Clicks do nothing while the level is lost.
    ClickAt(400, 200);
    EXPECT_LT(game->flyingKind, 0);

    ClickSignButton(game->failedEffect.leftButton);
    ASSERT_TRUE(driver().RunUntil([&] { return !game->levelLost; }, 600));
    EXPECT_EQ(Player().tickets[kCircusMiniGameIndex], 0);
    EXPECT_EQ(game->gridTop, CircusMiniGame::kGrid.restingTop);
    EXPECT_EQ(game->levelIndex, 1) << "the lost level is played again";
    EXPECT_EQ(game->clownCount, 30);
    EXPECT_FALSE(game->levelOver);

    game->grid[0][7].kind = 1;
    game->ceilingDrops = 1;
    ASSERT_TRUE(driver().RunUntil([&] { return game->failedEffect.active; }, 600));
    EXPECT_EQ(game->failedEffect.leftButton, nullptr);
    ClickSignButton(game->failedEffect.rightButton);
    ASSERT_TRUE(driver().RunUntil([&] { return App().circusMiniGame == nullptr; }, 600));
    ASSERT_NE(App().map, nullptr);
    EXPECT_EQ(App().map->mode, Map::kReturn);
}

}  // namespace
}  // namespace Vorn::Testing

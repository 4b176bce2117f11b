// "Vezad Ezeroz": played from the park map until the grid is empty and the award is in the profile;
// a lost level crushed, retried for a ticket once the grid has risen back, and left for the map.

#include <cmath>

#include "MiniGameTestSupport.h"

namespace Vorn::Testing {
namespace {

constexpr float kPi = 3.1415927f;

// Where a clown fired at the point comes to rest, following the flight as the launcher sends it:
// straight on, off the side walls and off side clowns of other kinds, until something holds it.
bool RestingCell(const CircusMiniGame& game, float aimX, float aimY, int kind, int& row, int& col)
{
    float dirX = aimX - 400.0f;
    float dirY = aimY - 500.0f;
    const float length = std::sqrt(dirX * dirX + dirY * dirY);
    dirX /= length;
    dirY /= length;
    float x = CircusMiniGame::kLauncherX;
    float y = CircusMiniGame::kLauncherY;
    for (int step = 0; step < 4000; ++step) {
        x += dirX;
        y += dirY;
        if ((dirX < 0.0f && x <= CircusMiniGame::kLeftWall) || (dirX > 0.0f && x >= CircusMiniGame::kRightWall))
            dirX = -dirX;
        int r = 0;
        int c = 0;
        game.CellUnder(x, y, r, c);
        const int xi = static_cast<int>(x);
        const int yi = static_cast<int>(y);
        const int diagonal = CircusMiniGame::IsOddRow(r) ? c + 1 : c - 1;
        for (const int upper : {c, diagonal}) {
            if (game.IsOccupied(r - 1, upper) && game.CellDistance(r - 1, upper, xi, yi) < CircusMiniGame::kLandingReach)
                return game.ChooseLandingCell(r, c, x, y, dirX, row, col);
        }
        const int side = dirX < 0.0f ? c - 1 : c + 1;
        if (dirX != 0.0f && game.IsOccupied(r, side) &&
            game.CellDistance(r, side, xi, yi) < CircusMiniGame::kLandingReach) {
            if (game.KindAt(r, side) == kind)
                return game.ChooseLandingCell(r, c, x, y, dirX, row, col);
            dirX = -dirX;
        }
    }
    return false;
}

struct Shot {
    float x = 400.0f;
    float y = 300.0f;
    int group = -1;
    int row = 99;
};

// The aim whose clown makes the largest group of its kind, higher rows first among equals.
Shot BestShot(CircusMiniGame& game)
{
    const int kind = game.loadedKind + 1;
    Shot best;
    for (float degrees = 15.0f; degrees <= 165.0f; degrees += 0.5f) {
        const float angle = degrees * kPi / 180.0f;
        const float aimX = 400.0f + 200.0f * std::cos(angle);
        const float aimY = 500.0f - 200.0f * std::sin(angle);
        int row = 0;
        int col = 0;
        if (!RestingCell(game, aimX, aimY, kind, row, col))
            continue;
        ClownCell& cell = game.grid[col][row];
        cell.kind = kind;
        const int group = game.CountGroup(col, row);
        cell.kind = 0;
        if (group > best.group || (group == best.group && row < best.row))
            best = {aimX, aimY, group, row};
    }
    return best;
}

class CircusMiniGameTest : public MiniGameTest {
protected:
    CircusMiniGame* Start()
    {
        Player().tickets[kCircusMiniGameIndex] = 2;
        auto* game = dynamic_cast<CircusMiniGame*>(StartFromPanel(kCircusMiniGameIndex));
        EXPECT_NE(game, nullptr);
        return game;
    }

    bool ReadyToFire(const CircusMiniGame& game)
    {
        return game.loadedKind >= 0 && game.flyingKind < 0 && game.gridReady && !game.levelLost &&
               game.gridTop == game.CeilingTarget();
    }

    bool PlayUntilWon(CircusMiniGame* game, int maxUpdates)
    {
        const int until = driver().Updates() + maxUpdates;
        while (driver().Updates() < until) {
            if (game->completeEffect.active)
                return true;
            if (game->levelLost)
                return false;
            if (!ReadyToFire(*game)) {
                driver().Advance(3);
                continue;
            }
            const Shot shot = BestShot(*game);
            ClickAt(static_cast<int>(shot.x), static_cast<int>(shot.y));
            driver().RunUntil([&] { return game->flyingKind < 0; }, 300);
        }
        return game->completeEffect.active;
    }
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

    EXPECT_EQ(game->gridTop, CircusMiniGame::kCeilingRest);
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
    EXPECT_EQ(game->gridTop, CircusMiniGame::kCeilingRest);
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

// "Zavoz Oziv": played from the park map to its completion sign and award; a lost level retried for a
// ticket and left for the map; groups, hourglasses and bombs on small fields.

#include <algorithm>
#include <vector>

#include "MiniGameTestSupport.h"
#include "game/kit/Particles.h"

namespace Vorn::Testing {
namespace {

class CakeMiniGameTest : public MiniGameTest {
protected:
    CakeMiniGame* Start() { return StartWithTickets<CakeMiniGame>(kCakeMiniGameIndex); }

    // A field holding only these cells, all settled and shown.
    static void SetField(CakeMiniGame& game, const std::vector<std::tuple<int, int, int>>& cells)
    {
        // Every cell is reset first, so only the listed cells hold a kind.
        for (CakeMiniGame::Cell& cell : game.grid)
            cell = CakeMiniGame::Cell();
        for (CakeMiniGame::Cell& cell : game.grid)
            cell.alpha = 255;
        for (const auto& [c, r, kind] : cells)
            game.CellAt(c, r).kind = kind;
    }

    static void HoverAt(CakeMiniGame& game, int c, int r)
    {
        game.mouse.x = CakeMiniGame::CellCentreX(c);
        game.mouse.y = CakeMiniGame::CellCentreY(r);
        game.hover.col = c;
        game.hover.row = r;
        // Both the mouse and the hover cell point at (c, r); UpdateHoverGroup then sets groupSize
        // for that cell.
        game.UpdateHoverGroup();
    }

    // Lets the particles fly until the trails have arrived.
    static void LandTrails(CakeMiniGame& game)
    {
        // Stops as soon as no particle is left, or after 400 updates.
        for (int tick = 0; tick < 400 && !game.particles->IsEmpty(); ++tick)
            game.particles->Update();
    }

    // Counts the cells of a row that hold any kind, over all columns.
    static int Filled(const CakeMiniGame& game, int row)
    {
        int count = 0;
        for (int c = 0; c < CakeMiniGame::kColumns; ++c)
            count += game.CellAt(c, row).kind != 0 ? 1 : 0;
        return count;
    }
};

TEST_F(CakeMiniGameTest, APlayerWinsTheFirstLevelAndTheAwardIsInTheProfile)
{
    CakeMiniGame* game = Start();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Player().tickets[kCakeMiniGameIndex], 1) << "the map took the ticket of the visit";
    EXPECT_EQ(game->goal, 1650) << "the second level of a player who has won one";
    DismissBanner(game);
    ASSERT_TRUE(PlayUntilWon(game, 6000));

    PlayerProfile& player = Player();
    EXPECT_EQ(player.miniGameCounters[kCakeMiniGameIndex], 2);
    EXPECT_EQ(player.miniGameLastScores[kCakeMiniGameIndex], game->score);
    EXPECT_GT(game->score, 0);
    // One level won before, no park levels: the Large Cakes, 25 of them in the first area.
    EXPECT_EQ(game->completeEffect.awardKind, kAwardLargeCakes);
    EXPECT_EQ(player.cakeStocks[0], 25);
    EXPECT_TRUE(game->levelOver);
    // While the level is over, the exit button is disabled.
    EXPECT_TRUE(game->exitButton->disabled);

    ClickSignButton(game->completeEffect.leaveButton);
    ASSERT_TRUE(driver().RunUntil([&] { return App().cakeMiniGame == nullptr; }, 600));
    ASSERT_NE(App().map, nullptr);
    EXPECT_EQ(App().map->mode, Map::kReturn);
    EXPECT_EQ(Player().tickets[kCakeMiniGameIndex], 1) << "leaving spends no ticket";
}

TEST_F(CakeMiniGameTest, ALostLevelIsRetriedForATicketAndWithoutOneOnlyTheWayBackIsLeft)
{
    CakeMiniGame* game = Start();
    ASSERT_NE(game, nullptr);
    DismissBanner(game);
    // The score banked in the profile is what a lost level falls back to.
    const int banked = Player().miniGameLastScores[kCakeMiniGameIndex];
    game->score = banked + 500;
    // Three units left, so the clock runs out within the 50 frames.
    game->timeLeft = 3;
    ASSERT_TRUE(driver().RunUntil([&] { return game->failedEffect.active; }, 50));
    EXPECT_EQ(game->score, banked) << "the lost level's points are gone";
    EXPECT_TRUE(game->levelOver);

    // The left button is Retry, shown only while a ticket remains.
    ClickSignButton(game->failedEffect.leftButton);
    ASSERT_TRUE(driver().RunUntil([&] { return !game->levelOver; }, 600));
    EXPECT_EQ(Player().tickets[kCakeMiniGameIndex], 0) << "Retry spends the last ticket";
    EXPECT_EQ(game->timeLeft, CakeMiniGame::kFullTime);
    EXPECT_FALSE(game->exitButton->disabled);
    // A lost level does not add to the counter, which stays at 1.
    EXPECT_EQ(Player().miniGameCounters[kCakeMiniGameIndex], 1);

    // A second loss with no ticket left: the sign keeps only its right button, which leads back to
    // the map.
    game->timeLeft = 3;
    ASSERT_TRUE(driver().RunUntil([&] { return game->failedEffect.active; }, 50));
    EXPECT_EQ(game->failedEffect.leftButton, nullptr) << "no ticket: no Retry";
    ClickSignButton(game->failedEffect.rightButton);
    ASSERT_TRUE(driver().RunUntil([&] { return App().cakeMiniGame == nullptr; }, 600));
    ASSERT_NE(App().map, nullptr);
    EXPECT_EQ(App().map->mode, Map::kReturn);
    EXPECT_EQ(Player().tickets[kCakeMiniGameIndex], 0);
}

TEST_F(CakeMiniGameTest, AGroupScoresDropsAndSendsProgressByItsSize)
{
    struct Case {
        int size;
        int points;
        int dropped;
        int progress;
    };
    // Each case: a group's size, the points it scores, the cells dropped into row 0, and the
    // progress once its trails land.
    for (const Case& expected : {Case{3, 10, 1, 5}, Case{5, 50, 3, 15}, Case{12, 10000, 10, 250}}) {
        SCOPED_TRACE(expected.size);
        auto game = MakeBare<CakeMiniGame>();
        std::vector<std::tuple<int, int, int>> cells;
        // A run of one kind along row 12 from the field's left edge makes one group of the given
        // size.
        for (int i = 0; i < expected.size; ++i)
            cells.emplace_back(CakeMiniGame::kField.left + i, 12, 1);
        SetField(*game, cells);
        // A long clock; the hourglass case below needs 3000 for a group of twelve to drop an
        // hourglass.
        game->timeLeft = 5000;
        HoverAt(*game, CakeMiniGame::kField.left, 12);
        ASSERT_EQ(game->groupSize, expected.size);
        const int scoreBefore = game->score;
        game->PopAt(game->hover.col, game->hover.row);
        EXPECT_EQ(game->score - scoreBefore, expected.points);
        // The popped row is empty, and fewer cells than were popped appear in row 0: 3 give 1 and
        // 12 give 10.
        EXPECT_EQ(Filled(*game, 12), 0);
        EXPECT_EQ(Filled(*game, 0), expected.dropped);
        LandTrails(*game);
        // Progress counts only once the trails carrying it have landed.
        EXPECT_EQ(game->progress, expected.progress);
    }
}

TEST_F(CakeMiniGameTest, ABigGroupLateInTheLevelDropsAnHourglassFirst)
{
    auto game = MakeBare<CakeMiniGame>();
    std::vector<std::tuple<int, int, int>> cells;
    for (int i = 0; i < 12; ++i)
        cells.emplace_back(CakeMiniGame::kField.left + i, 12, 2);
    SetField(*game, cells);
    // With 3000 left, a group of twelve drops one hourglass among the new cells in row 0.
    game->timeLeft = 3000;
    HoverAt(*game, CakeMiniGame::kField.left, 12);
    game->PopAt(game->hover.col, game->hover.row);
    int hourglasses = 0;
    for (int c = 0; c < CakeMiniGame::kColumns; ++c)
        hourglasses += game->CellAt(c, 0).kind == CakeMiniGame::kHourglass ? 1 : 0;
    EXPECT_EQ(hourglasses, 1);
    EXPECT_EQ(game->hourglassesDropped, 1);
}

TEST_F(CakeMiniGameTest, AnHourglassGivesTenSecondsUpToTheFullMinute)
{
    // Per the first pair, ten seconds add 1000; the second shows 6000, the full minute, as the
    // cap, so 5500 stops at 6000.
    for (const auto& [before, after] : {std::pair{4000, 5000}, std::pair{5500, 6000}}) {
        SCOPED_TRACE(before);
        auto game = MakeBare<CakeMiniGame>();
        SetField(*game, {{8, 12, CakeMiniGame::kHourglass}});
        game->timeLeft = before;
        HoverAt(*game, 8, 12);
        game->PopAt(8, 12);
        // The hourglass leaves its cell at once, while its time travels as a trail counted in
        // pendingTimeTrails.
        EXPECT_EQ(game->CellAt(8, 12).kind, 0);
        EXPECT_EQ(game->pendingTimeTrails, 1);
        LandTrails(*game);
        EXPECT_EQ(game->timeLeft, after);
        EXPECT_EQ(game->pendingTimeTrails, 0);
    }
}

TEST_F(CakeMiniGameTest, ABombClearsEveryCellWithinTwoAndScoresTenEach)
{
    auto game = MakeBare<CakeMiniGame>();
    std::vector<std::tuple<int, int, int>> cells;
    for (int c = CakeMiniGame::kField.left; c <= CakeMiniGame::kField.right; ++c) {
        for (int r = CakeMiniGame::kField.top; r <= CakeMiniGame::kField.bottom; ++r)
            cells.emplace_back(c, r, (c + r) % 4 + 1);
    }
    SetField(*game, cells);
    game->CellAt(8, 8).kind = CakeMiniGame::kBomb;
    const int before = game->score;
    game->PopAt(8, 8);
    int removed = 0;
    for (int c = CakeMiniGame::kField.left; c <= CakeMiniGame::kField.right; ++c) {
        for (int r = CakeMiniGame::kField.top; r <= CakeMiniGame::kField.bottom; ++r) {
            // Cells within distance 2 (13 of them: 1 + 4 + 8) must be cleared and cells at 8 or
            // more untouched; those in between are not checked.
            const int d = std::abs(c - 8) + std::abs(r - 8);
            if (d <= 2) {
                EXPECT_EQ(game->CellAt(c, r).kind, 0) << c << "," << r;
            }
            if (d >= 8) {
                EXPECT_NE(game->CellAt(c, r).kind, 0) << c << "," << r;
            }
            removed += game->CellAt(c, r).kind == 0 ? 1 : 0;
        }
    }
    EXPECT_GE(removed, 13);
    // Every emptied cell counts ten points, whichever way it was removed.
    EXPECT_EQ(game->score - before, 10 * removed);
    EXPECT_EQ(game->shake.t, 0.0f);
}

TEST_F(CakeMiniGameTest, AFieldWithoutMovesGetsABombWithinThreeSeconds)
{
    auto game = MakeBare<CakeMiniGame>();
    std::vector<std::tuple<int, int, int>> cells;
    for (int c = CakeMiniGame::kField.left; c <= CakeMiniGame::kField.right; ++c) {
        for (int r = 9; r <= 12; ++r)
            cells.emplace_back(c, r, (c + 2 * r) % 4 + 1);
    }
    SetField(*game, cells);
    ASSERT_TRUE(game->HasNoMoves());
    // The idle timer starts at 300, and the loop allows 300 updates for a bomb to appear in rows
    // 10 to 12.
    game->idleTimer = 300;
    bool bombed = false;
    for (int tick = 0; tick < 300 && !bombed; ++tick) {
        game->Update();
        for (int c = 0; c < CakeMiniGame::kColumns; ++c) {
            for (int r = 10; r <= 12; ++r)
                bombed = bombed || game->CellAt(c, r).kind == CakeMiniGame::kBomb;
        }
    }
    EXPECT_TRUE(bombed);
    EXPECT_FALSE(game->HasNoMoves()) << "a bomb is a move";
}

TEST_F(CakeMiniGameTest, TheClockWaitsAtZeroForAnHourglassStillOnItsWay)
{
    auto game = MakeBare<CakeMiniGame>();
    SetField(*game, {});
    game->readyBanner.done = true;
    game->timeLeft = 1;
    // One hourglass trail still counted as pending holds off the loss.
    game->pendingTimeTrails = 1;
    game->Update();
    // The clock reaches zero but the failure sign must not show while that trail is on its way.
    EXPECT_EQ(game->timeLeft, 0);
    EXPECT_FALSE(game->failedEffect.active);
    // The arriving trail is expected to bring the clock from 0 to 1000.
    game->TrailArrived(-10);
    EXPECT_EQ(game->timeLeft, 1000);
    game->Update();
    EXPECT_FALSE(game->failedEffect.active);
}

}  // namespace
}  // namespace Vorn::Testing

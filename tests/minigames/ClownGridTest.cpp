// The clown grid on small fixture grids: groups across the odd-row shift, full rows and edges, clowns
// that no longer hang, cells under a point, landings that stay inside the grid, and the collapse with
// the ceiling at its lowest.

#include <algorithm>
#include <string>
#include <vector>

#include "MiniGameTestSupport.h"
#include "game/kit/Particles.h"

namespace Vorn::Testing {
namespace {

using Picture = std::vector<std::string>;

// Rows from the top, ten characters each: '.' empty, '1' to '5' a clown of that kind. Rows not given
// are empty.
void SetGrid(CircusMiniGame& game, const Picture& rows)
{
    // Every cell is cleared to empty with full fade before the picture is applied.
    for (int col = 0; col < CircusMiniGame::kGridSize; ++col) {
        for (int row = 0; row < CircusMiniGame::kGridSize; ++row) {
            ClownCell& cell = game.grid[col][row];
            cell = ClownCell();
            cell.fade = 255;
        }
    }
    // Rows past the grid's size are ignored, and rows not given stay empty.
    const int given = std::min(static_cast<int>(rows.size()), CircusMiniGame::kGridSize);
    for (int row = 0; row < given; ++row) {
        const std::string& line = rows[row];
        // Each given line must have at least kGridSize characters; a digit becomes its kind.
        for (int col = 0; col < CircusMiniGame::kGridSize; ++col)
            game.grid[col][row].kind = line[col] == '.' ? 0 : line[col] - '0';
    }
    // Recounting makes clownCount and kindCount match the picture before any pop.
    game.RecountClowns();
}

// The reverse of SetGrid for the first rows; the grid is indexed [col][row].
Picture GridPicture(const CircusMiniGame& game, int rows)
{
    Picture picture;
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int col = 0; col < CircusMiniGame::kGridSize; ++col) {
            const int kind = game.grid[col][row].kind;
            line += kind == 0 ? '.' : static_cast<char>('0' + kind);
        }
        picture.push_back(line);
    }
    return picture;
}

class ClownGridTest : public MiniGameTest {
protected:
    void SetUp() override
    {
        MiniGameTest::SetUp();
        // A fresh bare game for each test, so no grid carries over.
        game = MakeBare<CircusMiniGame>();
    }

    void TearDown() override
    {
        // The game is freed before the base tear-down runs.
        game.reset();
        MiniGameTest::TearDown();
    }

    std::unique_ptr<CircusMiniGame> game;
};

TEST_F(ClownGridTest, APopTakesTheWholeGroupOfTheLandedClownAcrossTheOddRowShift)
{
    struct Case {
        const char* what;
        Picture before;
        int row;
        int col;
        int size;
        Picture after;
    };
    // Each case names the landed clown's row and column, the group size PopGroup returns, and the
    // grid after; groups under three are counted but stay.
    const Case cases[] = {
        {"three in a row", {"111.2....."}, 0, 2, 3, {"....2....."}},
        {"two stay", {"11..2....."}, 0, 1, 2, {"11..2....."}},
        {"a full row and one under it", {"3333333333", "3........."}, 1, 0, 11, {"..........", ".........."}},
        {"no wrap from the right edge to the left",
         {"11.......1"}, 0, 0, 2, {"11.......1"}},
        {"an odd row at the right edge",
         {".........4", ".........4", ".........4"}, 1, 9, 3, {"..........", "..........", ".........."}},
        // Even row 2 touches (1, 0) and (1, 1) above it; odd row 1 touches (0, 1) and (0, 2).
        {"even row up-left", {"..........", "2.........", ".2........"}, 2, 1, 2, {"..........", "2.........", ".2........"}},
        {"even row up-right is no neighbour", {"..........", "..2.......", ".2........"}, 2, 1, 1,
         {"..........", "..2.......", ".2........"}},
        {"odd row up-right", {"..2.......", ".2........"}, 1, 1, 2, {"..2.......", ".2........"}},
        {"odd row up-left is no neighbour", {"2.........", ".2........"}, 1, 1, 1, {"2.........", ".2........"}},
        {"a group linked only through diagonals", {"..5.......", ".5........", ".5........"}, 2, 1, 3,
         {"..........", "..........", ".........."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetGrid(*game, c.before);
        const int clowns = game->clownCount;
        // Both group sums start from zero before each pop.
        game->groupSumX = 0;
        game->groupSumY = 0;
        EXPECT_EQ(game->PopGroup(c.row, c.col), c.size);
        EXPECT_EQ(GridPicture(*game, static_cast<int>(c.after.size())), c.after);
        // The count drops only when the group is three or more.
        EXPECT_EQ(game->clownCount, c.size >= 3 ? clowns - c.size : clowns);
    }
}

TEST_F(ClownGridTest, OnlyClownsThatStillHangFromTheTopRowStay)
{
    struct Case {
        const char* what;
        Picture before;
        int dropped;
        Picture after;
    };
    // Each case gives the clowns that fall and the rows left; a clown holds only through the
    // clowns above it or of its own kind beside it.
    const Case cases[] = {
        {"the top row always hangs", {"1.2.3.4.5."}, 0, {"1.2.3.4.5."}},
        {"a clown under a hanging one hangs", {"1.........", "1........."}, 0, {"1.........", "1........."}},
        {"a side clown of another kind falls", {"1.........", "23........"}, 1, {"1.........", "2........."}},
        {"a side clown of its own kind holds", {"1.........", "22........"}, 0, {"1.........", "22........"}},
        {"a hook from below does not hold", {"1.........", "13........", "11........"}, 1,
         {"1.........", "1.........", "11........"}},
        {"a floating block falls whole", {"..........", "..........", "..11......", "..11......"}, 4,
         {"..........", "..........", "..........", ".........."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetGrid(*game, c.before);
        game->groupSumX = 0;
        game->groupSumY = 0;
        EXPECT_EQ(game->DropLooseClowns(), c.dropped);
        EXPECT_EQ(GridPicture(*game, static_cast<int>(c.after.size())), c.after);
    }
}

TEST_F(ClownGridTest, FallingClownsLeaveRowByRowFromTheBottom)
{
    // Clearing the particles leaves only those of the four falling clowns.
    game->particles->DeleteAll();
    SetGrid(*game, {"..........", "..........", "..11......", "..11......"});
    ASSERT_EQ(game->DropLooseClowns(), 4);
    std::vector<int> delays;
    for (SList<Particle*>::Iterator it(game->particles->Items()); it.Get() != nullptr; it.Next())
        delays.push_back(it.Get()->delay);
    std::sort(delays.begin(), delays.end());
    // The bottom row's two clowns leave at delays 0 and 2, the row above at 12 and 14.
    EXPECT_EQ(delays, (std::vector<int>{0, 2, 12, 14}));
}

TEST_F(ClownGridTest, CellsUnderAPointAndTheCeilingAboveTheTopRow)
{
    // At the resting top, the points below map to fixed cells.
    game->gridTop = CircusMiniGame::kGrid.restingTop;
    struct Case {
        float x;
        float y;
        int row;
        int col;
    };
    // In an even row x 665 is still column 9 and 666 already the wall's column 10; the odd row's
    // shift puts both 120 and 133 in column 0.
    const Case cases[] = {
        {134.0f, 66.0f, 0, 0}, {665.0f, 66.0f, 0, 9}, {666.0f, 66.0f, 0, 10},   // even row: 10 at the wall
        {120.0f, 118.0f, 1, 0}, {133.0f, 118.0f, 1, 0}, {640.0f, 118.0f, 1, 9},  // odd row: shifted
        {400.0f, 0.0f, 0, 5},                                                    // just above the top edge
    };
    for (const Case& c : cases) {
        int row = -1;
        int col = -1;
        game->CellUnder(c.x, c.y, row, col);
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(col, c.col) << c.x << "," << c.y;
    }
    SetGrid(*game, {});
    // Row -1, the ceiling, counts as occupied over columns 0 to 9, so clowns in row 0 hang from
    // it; outside those columns, and for an empty cell, the answer is false.
    for (int col = 0; col < CircusMiniGame::kGridSize; ++col)
        EXPECT_TRUE(game->IsOccupied(-1, col)) << col;
    EXPECT_FALSE(game->IsOccupied(-1, 10));
    EXPECT_FALSE(game->IsOccupied(-1, -1));
    EXPECT_FALSE(game->IsOccupied(10, 0));
    EXPECT_FALSE(game->IsOccupied(0, 0));
}

TEST_F(ClownGridTest, ALandingAlwaysTakesAFreeCellInsideTheGrid)
{
    struct Case {
        const char* what;
        Picture grid;
        int row;
        int col;
        float dirX;
        int landRow;
        int landCol;
    };
    // Each case: the cell under the clown, its horizontal direction, and the cell it must take.
    const Case cases[] = {
        {"its own cell when free", {"1........."}, 0, 3, 1.0f, 0, 3},
        {"backs off against the flight", {"1..2......"}, 0, 3, 1.0f, 0, 2},
        {"backs off to the right when flying left", {"1..2......"}, 0, 3, -1.0f, 0, 4},
        {"column 10 at the right wall", {"1........."}, 0, 10, 1.0f, 0, 9},
        {"column 10 after the bounce", {"1........."}, 0, 10, -1.0f, 0, 9},
        {"column -1 at the left wall", {".........1"}, 0, -1, -1.0f, 0, 0},
        {"both taken: the nearest free cell, under them", {"..121....."}, 0, 3, 1.0f, 1, 2},
        {"at the wall with the edge taken", {"........12"}, 0, 10, 1.0f, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetGrid(*game, c.grid);
        // Columns outside the grid have no centre, so x is placed past the wall: 100 on the left,
        // 670 on the right.
        const float x = c.col < 0 ? 100.0f : (c.col > 9 ? 670.0f : game->CellCentreX(c.row, c.col));
        int row = -1;
        int col = -1;
        ASSERT_TRUE(game->ChooseLandingCell(c.row, c.col, x, game->CellCentreY(c.row), c.dirX, row, col));
        EXPECT_EQ(row, c.landRow);
        EXPECT_EQ(col, c.landCol);
    }
    // Ten full rows leave no free cell, so the choice must fail.
    Picture full(10, "1212121212");
    SetGrid(*game, full);
    int row = -1;
    int col = -1;
    EXPECT_FALSE(game->ChooseLandingCell(0, 10, 670.0f, 66.0f, 1.0f, row, col)) << "no free cell anywhere";
}

TEST_F(ClownGridTest, AClownLandingAtTheRightWallSticksInTheLastColumn)
{
    // The clown flies up-right into column 10 of row 0 and must settle below the row's last clown,
    // in row 1, column 9.
    SetGrid(*game, {"1111111112"});
    game->flyingKind = 1;  // kind 2
    game->flightX = 670.0f;
    game->flightY = 118.0f;
    game->flightDirX = 0.6f;
    game->flightDirY = -0.8f;
    game->flightRow = 0;
    game->flightCol = 10;
    game->Land();
    EXPECT_EQ(GridPicture(*game, 2), (Picture{"1111111112", ".........2"}));
    // The ten clowns of the picture plus the one that landed.
    EXPECT_EQ(game->clownCount, 11);
    EXPECT_EQ(game->kindCount[2], 2);
    EXPECT_EQ(game->flyingKind, -1);
}

TEST_F(ClownGridTest, TheCeilingAtItsLowestCrushesTheTopRowAndNothingOutsideTheGrid)
{
    // With the ceiling at its lowest and the grid already there, the collapse loses the level and
    // crushes the top row at once.
    SetGrid(*game, {"1234123412"});
    game->readyBanner.done = true;
    game->ceilingDrops = CircusMiniGame::kMostCeilingDrops;
    game->gridTop = game->CeilingTarget();
    game->StartCollapse();
    EXPECT_TRUE(game->levelLost);
    EXPECT_EQ(game->collapseRow, -1);
    EXPECT_EQ(GridPicture(*game, 1), Picture{".........."});
    // Up to 200 updates for the grid to fall to the crushed top and the failure sign to show.
    for (int tick = 0; tick < 200 && !game->failedEffect.active; ++tick)
        game->Update();
    EXPECT_TRUE(game->failedEffect.active);
    EXPECT_EQ(game->gridTop, CircusMiniGame::kCrushedTop);
}

TEST_F(ClownGridTest, AFifthLandingWithoutAPopBringsTheCeilingDownButNeverBelowItsLowest)
{
    // From the first ceiling step and from the last, the count must rise by one but never pass the
    // most.
    for (const int drops : {0, CircusMiniGame::kMostCeilingDrops}) {
        SCOPED_TRACE(drops);
        SetGrid(*game, {"1212121212", "3434343434"});
        game->ceilingDrops = drops;
        game->gridTop = game->CeilingTarget();
        game->levelLost = false;
        // Four landings without a pop already counted, so this landing is the fifth.
        game->idleShots = 4;
        game->flyingKind = 0;  // kind 1 under kind 3: no pop
        game->flightRow = 2;
        game->flightCol = 4;
        game->flightX = game->CellCentreX(2, 4);
        game->flightY = game->CellCentreY(2);
        game->Land();
        EXPECT_EQ(game->idleShots, 0);
        EXPECT_EQ(game->ceilingDrops, std::min(drops + 1, CircusMiniGame::kMostCeilingDrops));
        EXPECT_FALSE(game->levelLost);
    }
}

TEST_F(ClownGridTest, ALandingScoresByTheGroupTheLooseClownsAndTheStreak)
{
    // Kind 1 lands beside two of its kind; the kind-2 clown below them falls with them.
    SetGrid(*game, {"11.3333333", "2........."});
    // A streak of 1 before the landing becomes 2, and both the pop and the drop are scored at
    // twice their points.
    game->streak = 1;
    game->score = 0;
    game->wallBounced = true;
    game->flyingKind = 0;
    game->flightRow = 0;
    game->flightCol = 2;
    game->flightX = game->CellCentreX(0, 2);
    // The clown arrives just below row 0's centre, flying left.
    game->flightY = game->CellCentreY(0) + 20.0f;
    game->flightDirX = -0.6f;
    game->Land();
    EXPECT_EQ(game->streak, 2);
    // A pop of 3 (10) and a drop of 1 (10), both times the streak.
    EXPECT_EQ(game->score, 10 * 2 + 10 * 2);
    EXPECT_EQ(GridPicture(*game, 2), (Picture{"...3333333", ".........."}));
    // Only kind 3 is left, with few clowns: both the loaded and the next clown are of it.
    EXPECT_EQ(game->nextKind, 2);
    EXPECT_EQ(game->loadedKind, 2);
    EXPECT_EQ(game->kindCount[3], 7);
}

}  // namespace
}  // namespace Vorn::Testing

// The clown grid of "Vezad Ezeroz": its geometry, dealing a level, the group search and pop, the
// clowns that no longer hang, and clearing a row. Every look-up stays inside the 10 x 10 cells.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Particles.h"
#include "game/kit/SList.h"
#include "game/minigames/CircusMiniGame.h"

namespace Vorn {

namespace {

const Color kStarColour(200, 200, 0);

}  // namespace

// ---- geometry ----

float CircusMiniGame::CellCentreX(int row, int col) const
{
    // Odd rows sit 28 pixels to the right of even rows. This staggers the rows so each cell
    // touches six neighbours, and FloodGroup and MarkHanging pick their diagonal neighbour by the
    // same row parity.
    return static_cast<float>(134 + kGrid.columnWidth * col + (IsOddRow(row) ? 28 : 0));
}

// Row 0 is the top row, so higher rows lie lower on the screen.
float CircusMiniGame::CellCentreY(int row) const
{
    return static_cast<float>(gridTop + 26 + kGrid.rowHeight * row);
}

void CircusMiniGame::CellUnder(float x, float y, int& row, int& col) const
{
    const int xi = static_cast<int>(x);
    const int yi = static_cast<int>(y);
    // This is the inverse of CellCentreX and CellCentreY. Even rows measure from x 106, which is
    // 28 left of their first centre, and odd rows from 134, which is 28 left of theirs after the
    // shift. The result is not clamped, so callers check it against the grid.
    row = (yi - gridTop) / kGrid.rowHeight;
    col = IsOddRow(row) ? (xi - 134) / kGrid.columnWidth : (xi - 106) / kGrid.columnWidth;
}

bool CircusMiniGame::IsOccupied(int row, int col) const
{
    // The side walls and anything below the bottom row count as empty.
    if (col < 0 || col >= kGridSize || row >= kGridSize)
        return false;
    // The ceiling holds every column above the top row.
    if (row < 0)
        return true;
    return grid[col][row].kind != 0;
}

// Any cell outside the grid reads as kind 0, the empty kind.
int CircusMiniGame::KindAt(int row, int col) const { return InGrid(row, col) ? grid[col][row].kind : 0; }

int CircusMiniGame::CellDistance(int row, int col, int x, int y) const
{
    // This is the Euclidean distance in pixels from the cell's centre to (x, y), truncated; for
    // example, offsets of 3 and 4 give 5.
    const double dx = static_cast<double>(CellCentreX(row, col)) - x;
    const double dy = static_cast<double>(CellCentreY(row)) - y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

bool CircusMiniGame::ChooseLandingCell(int row, int col, float x, float y, float dirX, int& landRow,
                                       int& landCol) const
{
    // Only the row is clamped; the column stays as given and InGrid checks it. There are three
    // tries in order: the cell itself, then the cell one column back against the horizontal travel
    // (moving left, dirX < 0, col 3 backs off to 4), then the empty cell whose centre is nearest
    // (x, y). It returns false only when no cell is empty.
    row = row < 0 ? 0 : (row >= kGridSize ? kGridSize - 1 : row);
    if (InGrid(row, col) && grid[col][row].kind == 0) {
        landRow = row;
        landCol = col;
        return true;
    }
    const int backedOff = dirX < 0.0f ? col + 1 : (dirX > 0.0f ? col - 1 : col);
    if (InGrid(row, backedOff) && grid[backedOff][row].kind == 0) {
        landRow = row;
        landCol = backedOff;
        return true;
    }
    // Squared distances are enough for comparing. The strict less-than keeps the first of equally
    // near cells, in row-then-column order.
    double best = std::numeric_limits<double>::max();
    bool found = false;
    for (int r = 0; r < kGridSize; ++r) {
        for (int c = 0; c < kGridSize; ++c) {
            if (grid[c][r].kind != 0)
                continue;
            const double dx = static_cast<double>(CellCentreX(r, c)) - x;
            const double dy = static_cast<double>(CellCentreY(r)) - y;
            const double distance = dx * dx + dy * dy;
            if (distance < best) {
                best = distance;
                landRow = r;
                landCol = c;
                found = true;
            }
        }
    }
    return found;
}

// ---- dealing ----

void CircusMiniGame::DealLevel()
{
    // Level 0 deals 25 clowns of 4 kinds within rows 0-2, level 1 deals 30 of 4 kinds within rows
    // 0-3, and level 2 or later deals 35 - 5 = 30 of 5 kinds within rows 0-5. A negative level is
    // dealt as level 0.
    const int level = levelIndex < 0 ? 0 : levelIndex;
    int count = std::min(25 + 5 * std::min(level, 2), 35);
    if (level >= 2)
        count -= 5;
    clownCount = count;
    kindsInLevel = level < 2 ? 4 : 5;
    const int deepestRow = level == 0 ? 2 : (level == 1 ? 3 : 5);
    for (auto& column : grid) {
        for (ClownCell& cell : column)
            cell = ClownCell();
    }
    for (int& kinds : kindCount)
        kinds = 0;
    // Each kind comes equally often; what does not divide evenly is left to chance.
    SList<int> bag;
    // At level 0, 25 / 4 = 6 copies of each kind fill the bag with 24, and the 25th clown gets a
    // random kind. At level 2, 30 / 5 = 6 copies cover all 30.
    for (int copy = 0; copy < count / kindsInLevel; ++copy) {
        for (int kind = 1; kind <= kindsInLevel; ++kind)
            bag.PushBack(kind);
    }
    for (int i = 0; i < count; ++i) {
        int col = 0;
        int row = 0;
        // Clowns stack down from the ceiling by taking the first empty row of a random column. A
        // column whose first gap lies below deepestRow, or that is full, is drawn again. The
        // allowed rows hold 30, 40 and 60 cells for counts of 25, 30 and 30, so the search always
        // ends.
        while (true) {
            col = CRand() % kGridSize;
            row = 0;
            while (row < kGridSize && grid[col][row].kind != 0)
                ++row;
            if (row <= deepestRow)
                break;
        }
        int kind = 0;
        if (!bag.IsEmpty()) {
            const int index = CRand() % bag.Count();
            kind = bag.GetAt(index);
            bag.RemoveAt(index);
        } else {
            kind = CRand() % kindsInLevel + 1;
        }
        grid[col][row].kind = kind;
        // Later clowns start with a lower fade; for example, the tenth dealt (i = 9) begins at
        // -36.
        grid[col][row].fade = -4 * i;
        ++kindCount[kind];
    }
}

// ---- groups ----

int CircusMiniGame::CountGroup(int col, int row)
{
    // Both flags are cleared before every search, so afterwards marked holds exactly this group.
    // An empty or outside start cell gives 0.
    for (auto& column : grid) {
        for (ClownCell& cell : column) {
            cell.visited = false;
            cell.marked = false;
        }
    }
    if (!InGrid(row, col) || grid[col][row].kind == 0)
        return 0;
    int count = 0;
    FloodGroup(col, row, grid[col][row].kind, count);
    return count;
}

void CircusMiniGame::FloodGroup(int col, int row, int kind, int& count)
{
    if (!InGrid(row, col))
        return;
    ClownCell& cell = grid[col][row];
    // Cells of other kinds are set visited too, so each cell is examined once per search and the
    // recursion goes at most one level per cell.
    if (cell.visited)
        return;
    cell.visited = true;
    if (cell.kind != kind)
        return;
    ++count;
    FloodGroup(col - 1, row, kind, count);
    FloodGroup(col + 1, row, kind, count);
    FloodGroup(col, row - 1, kind, count);
    FloodGroup(col, row + 1, kind, count);
    // The two diagonal neighbours lie to the right on odd rows and to the left on even rows,
    // matching the shift of odd rows.
    const int diagonal = IsOddRow(row) ? col + 1 : col - 1;
    FloodGroup(diagonal, row - 1, kind, count);
    FloodGroup(diagonal, row + 1, kind, count);
    cell.marked = true;
}

int CircusMiniGame::PopGroup(int row, int col)
{
    // CountGroup takes (col, row), while this method takes (row, col). A group under 3 is left in
    // place and its size returned, so a caller tells a pop from a miss by n >= 3.
    const int n = CountGroup(col, row);
    if (n < 3)
        return n;
    for (int r = 0; r < kGridSize; ++r) {
        for (int c = 0; c < kGridSize; ++c) {
            ClownCell& cell = grid[c][r];
            if (!cell.marked)
                continue;
            const float cx = CellCentreX(r, c);
            const float cy = CellCentreY(r);
            // groupSumX and groupSumY only accumulate, here and in DropLooseClowns; nothing in
            // this file resets them.
            groupSumX += static_cast<int>(cx);
            groupSumY += static_cast<int>(cy);
            particles->AddFallingBurst(cx, cy, IMAGE_CIM_STAR, 10, 1.5f, 0.0f, -1.0f, 0.0f, kStarColour);
            // The range check keeps kindCount indexed only by real kinds.
            if (cell.kind >= 1 && cell.kind <= kKindCount)
                --kindCount[cell.kind];
            --clownCount;
            cell.kind = 0;
        }
    }
    return n;
}

// ---- hanging and dropping ----

void CircusMiniGame::MarkHanging(int col, int row, int kindFilter)
{
    // The loop walks leftward along a row while the calls recurse downward and to the right.
    // Downward and diagonal-downward steps accept any kind, but sideways steps continue only
    // through cells of the kind they came from. A cell refused by that filter returns before it is
    // set visited, so another path can still mark it.
    while (InGrid(row, col)) {
        ClownCell& cell = grid[col][row];
        if (kindFilter > 0 && cell.kind != kindFilter)
            return;
        if (cell.visited)
            return;
        cell.visited = true;
        if (cell.kind == 0)
            return;
        cell.marked = true;
        MarkHanging(col, row + 1, -1);
        MarkHanging(IsOddRow(row) ? col + 1 : col - 1, row + 1, -1);
        MarkHanging(col + 1, row, cell.kind);
        kindFilter = cell.kind;
        --col;
    }
}

int CircusMiniGame::DropLooseClowns()
{
    for (auto& column : grid) {
        for (ClownCell& cell : column) {
            cell.visited = false;
            cell.marked = false;
        }
    }
    // Support starts only at the top row, which the ceiling holds.
    for (int col = 0; col < kGridSize; ++col)
        MarkHanging(col, 0, -1);
    int dropped = 0;
    int delay = 0;
    // Rows are scanned from the bottom up, so lower clowns start falling first. Each clown adds 2
    // to the delay, and each row that lost any clown adds 8 more. For example, two loose clowns in
    // row 9 get delays 0 and 2, and the first loose clown of row 8 gets 12.
    for (int row = kGridSize - 1; row >= 0; --row) {
        bool rowDropped = false;
        for (int col = 0; col < kGridSize; ++col) {
            ClownCell& cell = grid[col][row];
            if (cell.kind == 0 || cell.marked)
                continue;
            ++dropped;
            const float cx = CellCentreX(row, col);
            const float cy = CellCentreY(row);
            groupSumX += static_cast<int>(cx);
            groupSumY += static_cast<int>(cy);
            // The particle is placed 28 left of and 26 above the cell centre and shows the cel for
            // its kind. It starts still and blends toward a downward speed of 4.
            auto* falling = new MovingFadingParticle(IMAGE_CIM_CLOWNS, cx - 28.0f, cy - 26.0f);
            falling->cel = cell.kind - 1;
            falling->delay = delay;
            falling->drawWhileDelayed = true;
            falling->SetVelocity(0.0f, 0.0f);
            falling->SetEndVelocity(0.0f, 4.0f);
            falling->SetVelocityBlendRate(0.025f);
            falling->SetFadeSpeed(4);
            particles->AddBehind(falling);
            delay += 2;
            if (cell.kind >= 1 && cell.kind <= kKindCount)
                --kindCount[cell.kind];
            --clownCount;
            cell.kind = 0;
            rowDropped = true;
        }
        if (rowDropped)
            delay += 8;
    }
    return dropped;
}

void CircusMiniGame::ClearRow(int row)
{
    // Rows outside the grid are ignored. clownCount and kindCount are not changed here;
    // RecountClowns rebuilds them from the grid.
    if (row < 0 || row >= kGridSize)
        return;
    for (int col = 0; col < kGridSize; ++col) {
        ClownCell& cell = grid[col][row];
        if (cell.kind == 0)
            continue;
        particles->AddFallingBurst(CellCentreX(row, col), CellCentreY(row), IMAGE_CIM_STAR, 6, 1.0f, 0.0f, -1.0f,
                                   18.0f, kStarColour);
        cell.kind = 0;
    }
}

void CircusMiniGame::RecountClowns()
{
    // Kinds outside 1..kKindCount are skipped, as in PopGroup and DropLooseClowns.
    clownCount = 0;
    for (int& kinds : kindCount)
        kinds = 0;
    for (const auto& column : grid) {
        for (const ClownCell& cell : column) {
            if (cell.kind < 1 || cell.kind > kKindCount)
                continue;
            ++clownCount;
            ++kindCount[cell.kind];
        }
    }
}

}  // namespace Vorn

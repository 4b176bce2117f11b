/*
 * Works out what a test player would do next in each mini game, reading the live game state. For
 * the balloon game it tries a grid of apex points, traces the cannon's arc through each and counts
 * the balloons that arc crosses. For the cake game it flood-fills groups of settled candies of one
 * kind. For the circus game it sweeps launch angles and follows each flight step by step, bouncing
 * off walls and off side clowns, to where the clown lands. It then briefly writes the clown into
 * that cell to count the group it would join. BestShot is the only function that writes to the
 * game, and it resets that cell before moving on.
 */
#include "MiniGamePlayers.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/graphics/Image.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Curves.h"

namespace Vorn::Testing {

namespace {

constexpr float kPi = 3.1415927f;

}  // namespace

int BalloonsOnArc(const BalloonMiniGame& game, int apexX, int apexY)
{
    const float dx = static_cast<float>(apexX) - BalloonMiniGame::kPivot.x;
    const float dy = static_cast<float>(apexY) - BalloonMiniGame::kPivot.y;
    // dy >= 0 means the apex is level with or below the pivot (screen y grows downward), so no
    // upward shot reaches it.
    const float length = std::sqrt(dx * dx + dy * dy);
    if (dy >= 0.0f || length < BalloonMiniGame::kNearestAim)
        return 0;
    // 2π minus acos puts the angle in the upper half-plane of screen coordinates. For an apex
    // straight above the pivot, dx = 0, so acos gives π/2 and the angle is 3π/2, which sets the
    // start point 64 px above the pivot.
    const float angle = 6.2831855f - std::acos(dx / length);
    if (angle < BalloonMiniGame::kSteepestAim)
        return 0;
    QuadBezier2D arc;
    const float sx = BalloonMiniGame::kPivot.x + 64.0f * std::cos(angle);
    const float sy = BalloonMiniGame::kPivot.y + 64.0f * std::sin(angle);
    arc.SetStart(sx, sy);
    // With the control point at 2·apexY − sy, the curve's midpoint y is (sy + 2(2·apexY − sy) +
    // sy)/4 = apexY, so the arc peaks exactly at the chosen apex. The end mirrors the start about
    // apexX.
    arc.SetControl(static_cast<float>(apexX), 2.0f * static_cast<float>(apexY) - sy);
    arc.SetEnd(2.0f * static_cast<float>(apexX) - sx, sy);
    float arcLength = 0.0f;
    float px = sx;
    float py = sy;
    // Estimates the arc length by summing chords at t steps of 0.01. The estimate is then clamped
    // so the sampling step below stays between about 15/800 and 15/200 in t.
    for (int i = 1; i < 100; ++i) {
        float qx = 0.0f;
        float qy = 0.0f;
        arc.EvaluateLinearX(static_cast<float>(i) / 100.0f, &qx, &qy);
        arcLength += std::hypot(qx - px, qy - py);
        px = qx;
        py = qy;
    }
    arcLength = std::clamp(arcLength, 200.0f, 800.0f);
    const float w = static_cast<float>(IMAGE_MINI_GAME_BALLOONS->GetCelWidth());
    const float h = static_cast<float>(IMAGE_MINI_GAME_BALLOONS->GetCelHeight());
    // One flag per balloon, indexed in list order, so a balloon touched by several samples counts
    // once.
    std::vector<bool> hit(static_cast<std::size_t>(game.balloons.Count()), false);
    int count = 0;
    // Steps about 15 px along the arc with no upper bound on t, so sampling runs past the end
    // point until the ball drops below y 620 or passes x 820.
    for (float t = 15.0f / arcLength;; t += 15.0f / arcLength) {
        float bx = 0.0f;
        float by = 0.0f;
        arc.EvaluateLinearX(t, &bx, &by);
        if (by > 620.0f || bx > 820.0f)
            break;
        int index = 0;
        for (SList<MiniGameBalloon*>::Iterator it(game.balloons); it.Get() != nullptr; it.Next(), ++index) {
            const MiniGameBalloon& b = *it.Get();
            // A little inside the hit box, for the sway until the ball gets there.
            if (!hit[index] && b.x - 1.0f < bx && bx < b.x + w + 1.0f && b.y - 1.0f < by && by < b.y + h + 1.0f) {
                hit[index] = true;
                ++count;
            }
        }
    }
    return count;
}


Apex BestApex(const BalloonMiniGame& game)
{
    // Starting from hits 0 means an empty or unreachable field gives back {0, 0, 0}.
    Apex best;
    for (int y = 10; y <= 400; y += 8) {
        for (int x = 150; x <= 790; x += 8) {
            const int hits = BalloonsOnArc(game, x, y);
            // The strict comparison keeps the first apex found among equals: the topmost row, then
            // the leftmost x. The grid step is 8 px.
            if (hits > best.hits)
                best = {x, y, hits};
        }
    }
    return best;
}

bool AllRisen(const BalloonMiniGame& game)
{
    for (SList<MiniGameBalloon*>::Iterator it(game.balloons); it.Get() != nullptr; it.Next()) {
        // A rise below 1 means the balloon is still coming up. An empty list counts as all risen.
        if (it.Get()->rise < 1.0f)
            return false;
    }
    return true;
}

bool ReadyToShoot(const BalloonMiniGame& game)
{
    // A negative flightT marks no ball in flight, the same reading the replay test uses to count a
    // shot.
    return game.flightT < 0.0f && game.balls.inFlight == 0 && game.balls.left > 0 && !game.balloons.IsEmpty() &&
           AllRisen(game);
}


namespace {

int GroupSizeAt(const CakeMiniGame& game, int c, int r, std::vector<bool>& seen)
{
    // An iterative flood fill over the four side neighbours. The caller checks the start cell;
    // neighbours join only when they match its kind and are not falling.
    const int kind = game.CellAt(c, r).kind;
    std::vector<std::pair<int, int>> open{{c, r}};
    // seen is shared with the caller, so each group is walked once however many of its cells the
    // outer loop visits. Cells are indexed as c·kRows + r.
    seen[c * CakeMiniGame::kRows + r] = true;
    int size = 0;
    while (!open.empty()) {
        const auto [oc, orow] = open.back();
        open.pop_back();
        ++size;
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& step : steps) {
            const int nc = oc + step[0];
            const int nr = orow + step[1];
            if (!CakeMiniGame::InGrid(nc, nr) || seen[nc * CakeMiniGame::kRows + nr])
                continue;
            const CakeMiniGame::Cell& cell = game.CellAt(nc, nr);
            if (cell.kind != kind || cell.fallOffset != 0)
                continue;
            seen[nc * CakeMiniGame::kRows + nr] = true;
            open.push_back({nc, nr});
        }
    }
    return size;
}

}  // namespace

CakePick ChooseCakeClick(const CakeMiniGame& game)
{
    CakePick best;
    std::vector<bool> seen(CakeMiniGame::kColumns * CakeMiniGame::kRows, false);
    for (int c = 0; c < CakeMiniGame::kColumns; ++c) {
        // Row 0 is never picked.
        for (int r = 1; r < CakeMiniGame::kRows; ++r) {
            const CakeMiniGame::Cell& cell = game.CellAt(c, r);
            // Skips empty cells (kind 0), cells still falling and cells faded below half alpha.
            if (cell.kind == 0 || cell.fallOffset != 0 || cell.alpha < 128)
                continue;
            if (cell.kind == CakeMiniGame::kBomb || cell.kind == CakeMiniGame::kHourglass)
                return {c, r, 100};
            if (seen[c * CakeMiniGame::kRows + r])
                continue;
            const int size = GroupSizeAt(game, c, r, seen);
            // Groups smaller than 3 are ignored, and among equal sizes the first found stays.
            if (size >= 3 && size > best.size)
                best = {c, r, size};
        }
    }
    return best;
}

// Follows the flight as the launcher sends it: straight on, off the side walls and off side clowns of
// other kinds, until something holds it.
bool RestingCell(const CircusMiniGame& game, float aimX, float aimY, int kind, int& row, int& col)
{
    // The direction is taken from (400, 500) toward the aim point, but the flight itself starts at
    // kLauncher. Each step moves one unit, for at most 4000 steps.
    float dirX = aimX - 400.0f;
    float dirY = aimY - 500.0f;
    const float length = std::sqrt(dirX * dirX + dirY * dirY);
    dirX /= length;
    dirY /= length;
    float x = CircusMiniGame::kLauncher.x;
    float y = CircusMiniGame::kLauncher.y;
    for (int step = 0; step < 4000; ++step) {
        x += dirX;
        y += dirY;
        // Flips only when moving toward the wall, so a step already past the wall does not flip
        // the direction back.
        if ((dirX < 0.0f && x <= CircusMiniGame::kLeftWall) || (dirX > 0.0f && x >= CircusMiniGame::kRightWall))
            dirX = -dirX;
        int r = 0;
        int c = 0;
        game.CellUnder(x, y, r, c);
        const int xi = static_cast<int>(x);
        const int yi = static_cast<int>(y);
        // On odd rows the diagonal neighbour above sits to the right (c + 1), on even rows to the
        // left (c − 1).
        const int diagonal = CircusMiniGame::IsOddRow(r) ? c + 1 : c - 1;
        for (const int upper : {c, diagonal}) {
            if (game.IsOccupied(r - 1, upper) && game.CellDistance(r - 1, upper, xi, yi) < CircusMiniGame::kLandingReach)
                return game.ChooseLandingCell(r, c, x, y, dirX, row, col);
        }
        const int side = dirX < 0.0f ? c - 1 : c + 1;
        if (dirX != 0.0f && game.IsOccupied(r, side) &&
            game.CellDistance(r, side, xi, yi) < CircusMiniGame::kLandingReach) {
            // A side clown of the same kind holds the flight; any other kind bounces it back
            // horizontally.
            if (game.KindAt(r, side) == kind)
                return game.ChooseLandingCell(r, c, x, y, dirX, row, col);
            dirX = -dirX;
        }
    }
    return false;
}


Shot BestShot(CircusMiniGame& game)
{
    // The kind here is loadedKind + 1, which matches the kind value RestingCell and CountGroup
    // compare against.
    const int kind = game.loadedKind + 1;
    Shot best;
    // Sweeps 301 aims from 15° to 165° in half-degree steps. Each aim point is 200 px from (400,
    // 500), with y subtracted because screen y grows downward.
    for (float degrees = 15.0f; degrees <= 165.0f; degrees += 0.5f) {
        const float angle = degrees * kPi / 180.0f;
        const float aimX = 400.0f + 200.0f * std::cos(angle);
        const float aimY = 500.0f - 200.0f * std::sin(angle);
        int row = 0;
        int col = 0;
        if (!RestingCell(game, aimX, aimY, kind, row, col))
            continue;
        ClownCell& cell = game.grid[col][row];
        // Puts the clown in its resting cell only for CountGroup to see, then writes kind 0 back.
        cell.kind = kind;
        const int group = game.CountGroup(col, row);
        cell.kind = 0;
        // A best.group of −1 lets any landing beat the default. Among equal groups, the smaller
        // row index wins. With no landing at all, the default aim (400, 300) is returned.
        if (group > best.group || (group == best.group && row < best.row))
            best = {aimX, aimY, group, row};
    }
    return best;
}

bool ReadyToFire(const CircusMiniGame& game)
{
    // Also waits for gridTop to reach CeilingTarget, so no shot is chosen while the grid is still
    // moving.
    return game.loadedKind >= 0 && game.flyingKind < 0 && game.gridReady && !game.levelLost &&
           game.gridTop == game.CeilingTarget();
}

}  // namespace Vorn::Testing

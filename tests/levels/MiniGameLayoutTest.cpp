/*
 * Checks the eighteen generated mini-game layout files, bm0 to bm17. Each file must parse into 77
 * cells of balloon kinds, and each level's three layouts must be cleared by its planned cannon
 * shots with a ball to spare. CellsHitByShot traces one shot along a quadratic arc in screen
 * pixels and gathers the cells the ball surely passes through. CellsSurelyHit runs it for 25 aims
 * around a plan and keeps only the cells all of them hit. Layout yields an empty vector when
 * parsing fails and leaves the reason in why.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "levels/LevelFiles.h"

using namespace LevelFiles;

namespace {

// Each layout holds kRows * kColumns = 77 cells, and a cell's index is row * kColumns + column.
constexpr int kRows = 7;
constexpr int kColumns = 11;
constexpr int kBalloonKinds = 4; // cels of the mini-game balloon picture

struct Point {
    float x, y;
};

// The cannon's flight: pivot (64, 411), the arc's top at the aim point. Returns false when the aim
// cannot fire.
bool CellsHitByShot(Point aim, std::set<int>& cells)
{
    // Screen y grows downward, so dy >= 0 means an aim level with or below the pivot; such aims
    // cannot fire, and neither can aims nearer than 150 px.
    const float dx = aim.x - 64.0f;
    const float dy = aim.y - 411.0f;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < 150.0f || dy >= 0)
        return false;
    // acos lies in 0..pi, so angle lies in pi..2 pi, and the limit of 5 rejects steep aims:
    // straight up gives 1.5 pi ≈ 4.71, while (440, 390) gives dx 376, dy -21 and an angle of about
    // 6.23.
    const float angle = 2.0f * 3.14159265f - std::acos(dx / length);
    if (angle < 5.0f)
        return false;
    const Point start = {64.0f + 64.0f * std::cos(angle), 411.0f + 64.0f * std::sin(angle)};
    // Start and end share y, so the curve at t = 0.5 sits at 0.5 * start.y + 0.5 * control.y,
    // which this control puts on aim.y; for example start.y 350 and aim.y 90 give control.y -170
    // and a top at 90. An aim below the start gives a flat line.
    const Point control = {aim.x, start.y < aim.y ? start.y : 2.0f * aim.y - start.y};
    // Mirroring start about aim.x makes x grow linearly and reach aim.x at t = 0.5.
    const Point end = {2.0f * aim.x - start.x, start.y};
    auto ballAt = [&](float t) {
        const float u = 1.0f - t;
        return Point{start.x + (end.x - start.x) * t, start.y * u * u + 2.0f * t * u * control.y + end.y * t * t};
    };
    // The arc length is approximated by 99 chords over t = 0..0.99 and clamped to 200..800 px; it
    // sets the t step below.
    float arc = 0;
    for (int i = 1; i < 100; ++i) {
        const Point a = ballAt(static_cast<float>(i - 1) / 100.0f);
        const Point b = ballAt(static_cast<float>(i) / 100.0f);
        arc += std::hypot(b.x - a.x, b.y - a.y);
    }
    arc = std::min(std::max(arc, 200.0f), 800.0f);

    // A balloon sways up to 12 px around its cell and is hit within 5 px of its 48x56 cel, so a cell
    // counts only when the ball passes inside the box that every sway position still covers.
    for (float t = 15.0f / arc;; t += 15.0f / arc) {
        const Point ball = ballAt(t);
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                // Cell origins lie at (200 + 52 * column, 12 + 60 * row); an inset of 12 - 5 = 7
                // on each side leaves a 34 by 42 px box, so row 0, column 0 spans x 207..241 and y
                // 19..61.
                const float left = 200.0f + 52.0f * column + 7.0f;
                const float top = 12.0f + 60.0f * row + 7.0f;
                if (ball.x > left && ball.x < left + 34.0f && ball.y > top && ball.y < top + 42.0f)
                    cells.insert(row * kColumns + column);
            }
        }
        // The cells of the current sample are recorded before this check, so the last sample still
        // counts.
        if (ball.y > 620.0f || ball.x > 820.0f)
            return true;
    }
}

// Cells every aim within 8 px of the planned point hits.
std::set<int> CellsSurelyHit(Point plan)
{
    std::set<int> sure;
    bool first = true;
    // Offsets of -8, -4, 0, 4 and 8 on each axis give 25 aims; a single aim that cannot fire makes
    // the whole plan hit nothing.
    for (int ox = -8; ox <= 8; ox += 4) {
        for (int oy = -8; oy <= 8; oy += 4) {
            std::set<int> cells;
            if (!CellsHitByShot({plan.x + ox, plan.y + oy}, cells))
                return {};
            // The first aim's cells seed the intersection, and each later aim keeps only the cells
            // it also hits.
            if (first) {
                sure = cells;
                first = false;
                continue;
            }
            std::set<int> both;
            for (int cell : cells) {
                if (sure.count(cell))
                    both.insert(cell);
            }
            sure = both;
        }
    }
    return sure;
}

std::vector<int> Layout(int number, std::string& why)
{
    const auto cells = ReadMiniGameLayout(ReadFileText(GeneratedFolder() / ("data/bm" + std::to_string(number) + ".txt")), why);
    return cells ? *cells : std::vector<int>();
}

} // namespace

TEST(MiniGameLayouts, EveryFileHoldsSeventySevenBalloonKinds)
{
    for (int number = 0; number < 18; ++number) {
        std::string why;
        const std::vector<int> cells = Layout(number, why);
        ASSERT_EQ(cells.size(), 77u) << "bm" << number << ": " << why;
        int balloons = 0;
        for (int value : cells) {
            // A value of 0 is an empty cell and does not count as a balloon.
            EXPECT_TRUE(value >= 0 && value <= kBalloonKinds) << "bm" << number << " value " << value;
            balloons += value != 0 ? 1 : 0;
        }
        EXPECT_GT(balloons, 0) << "bm" << number;
    }
}

// Each level plays three layouts with one ball allowance; the planned shots must clear them with a
// ball to spare at the smallest allowance, without counting bonus balls.
TEST(MiniGameLayouts, EveryLevelIsClearedByItsPlannedShots)
{
    // plans[n] lists the aim points for file bm n, one Point per shot.
    static const std::vector<Point> plans[18] = {
        {{440, 390}}, {{520, 330}}, {{600, 270}, {600, 90}}, {{600, 210}}, {{600, 150}}, {{680, 30}, {360, 390}},
        {{440, 30}}, {{520, 150}, {440, 270}}, {{600, 30}, {520, 390}}, {{680, 90}, {360, 330}},
        {{440, 90}, {600, 210}, {280, 390}}, {{520, 30}, {680, 270}}, {{440, 150}, {600, 330}},
        {{360, 90}, {680, 150}}, {{520, 210}, {440, 330}}, {{280, 90}, {600, 270}}, {{360, 210}, {600, 90}},
        {{440, 30}, {520, 270}},
    };
    static const int lowestAllowance[6] = {5, 5, 6, 8, 7, 7};
    for (int level = 0; level < 6; ++level) {
        std::size_t shots = 0;
        // Level L plays files 3L, 3L + 1 and 3L + 2.
        for (int number = 3 * level; number < 3 * level + 3; ++number) {
            std::string why;
            const std::vector<int> cells = Layout(number, why);
            ASSERT_EQ(cells.size(), 77u) << "bm" << number << ": " << why;
            std::set<int> cleared;
            for (const Point& plan : plans[number]) {
                const std::set<int> hit = CellsSurelyHit(plan);
                EXPECT_FALSE(hit.empty()) << "bm" << number << " shot at (" << plan.x << ", " << plan.y << ")";
                cleared.insert(hit.begin(), hit.end());
            }
            for (int cell = 0; cell < 77; ++cell) {
                if (cells[cell] != 0) {
                    EXPECT_TRUE(cleared.count(cell)) << "bm" << number << " row " << cell / kColumns << " column "
                                                     << cell % kColumns << " is never hit";
                }
            }
            shots += plans[number].size();
        }
        // Allowance minus one keeps the spare ball; level 0 plans 1 + 1 + 2 = 4 shots against 5 -
        // 1 = 4.
        EXPECT_LE(static_cast<int>(shots), lowestAllowance[level] - 1) << "mini-game level " << level;
    }
}

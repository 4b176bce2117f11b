/*
 * Checks the generated cake wall files for game 1 plus the endless wall 100. The checks cover
 * parsing, level time against the table, wall tops, hatch placement and spacing, hatches per
 * visible window, doors against the goals, buckets and decorations. Hatch geometry comes from
 * ShapeOf, which maps a record to its hole and overlay reach from fixed picture sizes; HoleLeft,
 * HoleTop, CentreX and Extent build on it. A level that is not endless and has speed 0 or less
 * counts as screen by screen: its hatches and decorations must stay within one 800 px screen. The
 * level files and the level table are each read once into statics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "levels/LevelFiles.h"

using namespace LevelFiles;

namespace {

constexpr int kScreen = 800;
constexpr int kWallTopWidth = 400;
constexpr int kBucketWidth = 64;

// Where a hatch record's hole lies and how far its picture and hole overlay reach, from the proposed
// picture sizes: wall figures carry a 64x64 round hole at an offset inside their cel (mirrored figures
// move it), bare holes start at the record's position.
struct HatchShape {
    int holeX;
    int holeY;
    int holeWidth;
    int holeHeight;
    int overlayMargin; // hole overlay reaches this far left and right of the hole
    int figureWidth;   // 0 for bare holes
};

// The types with a figure; IsFigure reads this list, which must match the types in ShapeOf's
// table.
constexpr int kFigureTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17};

// For a figure, a non-zero d mirrors the hole inside the cel, giving width - 64 - holeX; type 3
// mirrored gives 120 - 64 + 9 = 65. Non-figures get a hole at the record's position, and any type
// not listed (16, for example) falls to the 120x88 default.
HatchShape ShapeOf(const Record& hatch)
{
    struct Figure {
        int type, holeX, holeY, width;
    };
    static const Figure figures[] = {{0, 6, -55, 76},   {1, 47, 32, 158},  {2, 105, 20, 274}, {3, -9, -47, 120},
                                     {4, 31, 10, 126},  {5, 32, 45, 128},  {6, 99, 86, 262},  {7, 76, 10, 216},
                                     {8, 38, 23, 140},  {9, 33, 2, 130},   {10, 38, 123, 140}, {11, 38, -11, 140},
                                     {17, -13, 75, 120}};
    for (const Figure& figure : figures) {
        if (figure.type == hatch.a) {
            const int holeX = hatch.d != 0 ? figure.width - 64 - figure.holeX : figure.holeX;
            return {holeX, figure.holeY, 64, 64, 22, figure.width};
        }
    }
    switch (hatch.a) {
    case 12:
    case 13: return {0, 0, 64, 64, 22, 0};
    case 14: return {0, 0, 80, 96, 20, 0};
    case 15: return {0, 0, 96, 88, 20, 0};
    default: return {0, 0, 120, 88, 20, 0};
    }
}

bool IsFigure(int type)
{
    return std::find(std::begin(kFigureTypes), std::end(kFigureTypes), type) != std::end(kFigureTypes);
}

int HoleLeft(const Record& hatch) { return hatch.b + ShapeOf(hatch).holeX; }
int HoleTop(const Record& hatch) { return hatch.c + ShapeOf(hatch).holeY; }
int CentreX(const Record& hatch) { return HoleLeft(hatch) + ShapeOf(hatch).holeWidth / 2; }

// The extent spans from the lesser of the record x and the hole minus its margin to the greater of
// the figure's right edge and the hole's right plus its margin. For example, type 3 at b 100 has
// hole left 91, so the extent is (min(100, 69), max(220, 177)) = (69, 220).
std::pair<int, int> Extent(const Record& hatch)
{
    const HatchShape shape = ShapeOf(hatch);
    const int left = std::min(hatch.b, HoleLeft(hatch) - shape.overlayMargin);
    const int right = std::max(hatch.b + shape.figureWidth, HoleLeft(hatch) + shape.holeWidth + shape.overlayMargin);
    return {left, right};
}

struct LoadedLevel {
    int level; // 100 for the endless wall
    CakeFile file;
    bool endless() const { return level == 100; }
    bool screenByScreen() const { return !endless() && file.speed <= 0; }
};

std::vector<LoadedLevel> LoadAll()
{
    std::vector<int> files = LevelsOfGame(1);
    files.push_back(100);
    std::vector<LoadedLevel> loaded;
    for (int level : files) {
        std::string why;
        const auto bytes = ReadFileBytes(GeneratedFolder() / ("data/cake" + std::to_string(level) + ".bin"));
        // The reader is told whether the file is the endless one; a failed parse raises a test
        // failure and the level is skipped.
        const auto file = ReadCakeFile(bytes, level == 100, why);
        EXPECT_TRUE(file.has_value()) << "cake" << level << ": " << why;
        if (file)
            loaded.push_back({level, *file});
    }
    return loaded;
}

const std::vector<LoadedLevel>& Levels()
{
    static const std::vector<LoadedLevel> levels = LoadAll();
    return levels;
}

const std::vector<TableRecord>& Table()
{
    static const std::vector<TableRecord> table = ReadLevelTable(ReadFileText(GeneratedFolder() / "data/levels.dat"));
    return table;
}

// The level time the board derives from the wall.
int WallSeconds(const CakeFile& file)
{
    // Screen by screen: the level time is the sum of the per-screen seconds.
    if (file.speed <= 0) {
        int sum = 0;
        for (int seconds : file.screenSeconds)
            sum += seconds;
        return sum;
    }
    const float wallSpeed = static_cast<float>(file.speed) * 0.1f;
    // For example, speed 20 and length 4800 give 4000 / 2 = 2000, then 2000 / 100 + 10 = 30
    // seconds.
    return static_cast<int>(static_cast<float>(file.length - kScreen) / wallSpeed) / 100 + 10;
}

int DoorCount(const CakeFile& file)
{
    int doors = 0;
    // For figures d is the mirror flag, so only bare holes add doors.
    for (const Record& hatch : file.hatches)
        doors += IsFigure(hatch.a) ? 0 : hatch.d;
    return doors;
}

int MaxDoorsPerHatch(int level)
{
    // No doors before level 12 or on the endless wall; 1 per hatch on levels 12 to 14, 2 on levels
    // 15 to 46 and 3 from level 47.
    if (level < 12 || level == 100)
        return 0;
    return level < 15 ? 1 : level < 47 ? 2 : 3;
}

int HatchesInWindow(const CakeFile& file, int low, int high)
{
    int count = 0;
    for (const Record& hatch : file.hatches) {
        // Both the record x and the hole's left edge must lie in (low, high]; a hatch exactly at
        // low is outside.
        const bool inside = hatch.b > low && hatch.b <= high && HoleLeft(hatch) > low && HoleLeft(hatch) <= high;
        count += inside ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(CakeLevels, EveryFileParsesAndItsTimeIsTheTableTime)
{
    ASSERT_EQ(Levels().size(), LevelsOfGame(1).size() + 1);
    ASSERT_EQ(Table().size(), static_cast<std::size_t>(kLevelCount));
    for (const LoadedLevel& level : Levels()) {
        const CakeFile& file = level.file;
        // Every file has the trailing value except the endless one.
        EXPECT_EQ(file.hasTrailingValue, !level.endless()) << "cake" << level.level;
        EXPECT_GT(file.length, kScreen) << "cake" << level.level;
        EXPECT_LE(file.length, 16 * kScreen) << "cake" << level.level;
        if (level.screenByScreen()) {
            // Screen-by-screen walls are whole screens, at most 100 of them.
            EXPECT_EQ(file.length % kScreen, 0) << "cake" << level.level;
            EXPECT_LE(file.length / kScreen, 100) << "cake" << level.level;
        }
        if (!level.endless()) {
            EXPECT_EQ(WallSeconds(file), Table()[level.level].seconds) << "cake" << level.level;
        }
    }
}

TEST(CakeLevels, WallTopsCoverTheWall)
{
    for (const LoadedLevel& level : Levels()) {
        const auto& tops = level.file.wallTops;
        // One wall top per 400 px slice, rounded up; a length of 1000 needs 3.
        EXPECT_EQ(static_cast<int>(tops.size()), (level.file.length + kWallTopWidth - 1) / kWallTopWidth)
            << "cake" << level.level;
        for (const Record& top : tops) {
            EXPECT_TRUE(top.a >= 0 && top.a <= 4) << "cake" << level.level << " wall top type " << top.a;
            EXPECT_TRUE(top.c >= 100 && top.c <= 200) << "cake" << level.level << " wall top y " << top.c;
        }
    }
}

TEST(CakeLevels, HatchesAscendWithoutOverlapAndShowTheirHoles)
{
    for (const LoadedLevel& level : Levels()) {
        const auto& hatches = level.file.hatches;
        for (std::size_t i = 0; i < hatches.size(); ++i) {
            const Record& hatch = hatches[i];
            ASSERT_TRUE(hatch.a >= 0 && hatch.a <= 17) << "cake" << level.level << " hatch type " << hatch.a;
            const int top = HoleTop(hatch);
            // The hole top must lie between 195 and 300 and the hole bottom at or above 405.
            EXPECT_TRUE(top >= 195 && top <= 300) << "cake" << level.level << " hatch at x " << hatch.b;
            EXPECT_LE(top + ShapeOf(hatch).holeHeight, 405) << "cake" << level.level << " hatch at x " << hatch.b;
            const auto extent = Extent(hatch);
            EXPECT_GE(extent.first, 0) << "cake" << level.level << " hatch at x " << hatch.b;
            EXPECT_LE(extent.second, level.file.length) << "cake" << level.level << " hatch at x " << hatch.b;
            if (level.screenByScreen()) {
                // The first and last pixels must fall on one screen; an extent of (700, 800)
                // passes because 799 / 800 = 0.
                EXPECT_EQ(extent.first / kScreen, (extent.second - 1) / kScreen)
                    << "cake" << level.level << " hatch at x " << hatch.b << " straddles two screens";
            }
            if (i == 0)
                continue;
            // Hatches must be strictly ascending in x; extents may touch but not overlap.
            EXPECT_LT(hatches[i - 1].b, hatch.b) << "cake" << level.level << " hatch at x " << hatch.b;
            for (std::size_t j = 0; j < i; ++j) {
                const auto other = Extent(hatches[j]);
                EXPECT_TRUE(other.second <= extent.first || extent.second <= other.first)
                    << "cake" << level.level << " hatches at x " << hatches[j].b << " and " << hatch.b << " overlap";
            }
        }
    }
}

// The spawners only place people in hatches inside the window; a window with fewer than three leaves
// the schedule waiting.
TEST(CakeLevels, EveryWindowOffersThreeHatches)
{
    for (const LoadedLevel& level : Levels()) {
        const CakeFile& file = level.file;
        if (level.screenByScreen()) {
            // On screen-by-screen walls each screen's window (scroll, scroll + 700] must hold at
            // least 3 hatches.
            for (int scroll = 0; scroll < file.length; scroll += kScreen)
                EXPECT_GE(HatchesInWindow(file, scroll, scroll + 700), 3) << "cake" << level.level << " screen at " << scroll;
            continue;
        }
        // A moving wall uses (scroll + 64, scroll + 700]; the endless wall also sweeps back to the left,
        // where the window is (scroll + 32, scroll + 640].
        std::vector<std::pair<int, int>> windows = {{64, 700}};
        if (level.endless())
            windows.push_back({32, 640});
        for (const auto& window : windows) {
            // Every scroll from 0 to length - 800 is tried; only the first short window of each
            // kind is reported.
            for (int scroll = 0; scroll <= file.length - kScreen; ++scroll) {
                const int count = HatchesInWindow(file, scroll + window.first, scroll + window.second);
                if (count < 3) {
                    ADD_FAILURE() << "cake" << level.level << " window at scroll " << scroll << " holds " << count;
                    break;
                }
            }
        }
    }
}

TEST(CakeLevels, DoorsFollowTheTutorialsAndLeaveTheGoalsReachable)
{
    for (const LoadedLevel& level : Levels()) {
        int largest = 0;
        for (const Record& hatch : level.file.hatches) {
            if (IsFigure(hatch.a)) {
                // A figure's d is only a mirror flag; the door count is taken from bare holes
                // alone.
                EXPECT_TRUE(hatch.d == 0 || hatch.d == 1) << "cake" << level.level << " mirror flag " << hatch.d;
            } else {
                EXPECT_GE(hatch.d, 0) << "cake" << level.level;
                largest = std::max(largest, hatch.d);
            }
        }
        EXPECT_LE(largest, MaxDoorsPerHatch(level.level)) << "cake" << level.level;
        // Each tutorial level must use its new maximum: 1 at level 12, 2 at level 15 and 3 at
        // level 47.
        if (level.level == 12 || level.level == 15 || level.level == 47) {
            EXPECT_EQ(largest, level.level == 12 ? 1 : level.level == 15 ? 2 : 3) << "cake" << level.level;
        }
        if (level.endless())
            continue;

        // Door people count twice but only the base count can be scheduled, so the goals must be met
        // without them.
        const TableRecord& row = Table()[level.level];
        const int doors = DoorCount(level.file);
        const float seconds = static_cast<float>(WallSeconds(level.file));
        for (float factor : kAdaptiveFactors) {
            for (float amount : kAmountFactors) {
                // Base is the lesser of the single and double target counts for each pair of
                // adaptive and amount factors.
                const int base = std::min(TargetsSingle(factor, amount, row.targetsPerSecond, seconds),
                                          TargetsDouble(factor, amount, row.targetsPerSecond, seconds));
                const int total = base + doors;
                // Goal and expert are percentages of the total. For example, base 40, doors 4 and
                // goal 50 give total 44, and 44 * 50 / 100 = 22, which is at most 36.
                EXPECT_LE(total * row.goal / 100, base - doors) << "cake" << level.level << " f " << factor << " a " << amount;
                EXPECT_LE(total * row.expert / 100, base) << "cake" << level.level << " f " << factor << " a " << amount;
            }
        }
    }
}

TEST(CakeLevels, EveryBucketHangsOverExactlyOneBareHole)
{
    for (const LoadedLevel& level : Levels()) {
        const auto& buckets = level.file.buckets;
        // Level 45 must have a bucket and no earlier level may have one.
        if (level.level == 45) {
            EXPECT_FALSE(buckets.empty()) << "the bucket tutorial level has no bucket";
        }
        if (level.level < 45) {
            EXPECT_TRUE(buckets.empty()) << "cake" << level.level << " has buckets before their tutorial";
        }
        for (const Record& bucket : buckets) {
            const int centre = bucket.b + kBucketWidth / 2;
            std::vector<Record> near;
            for (const Record& hatch : level.file.hatches) {
                // A hatch counts as near when its hole centre lies within 31 px of the bucket's
                // centre, which is the bucket x plus 32.
                if (std::abs(CentreX(hatch) - centre) < 32)
                    near.push_back(hatch);
            }
            ASSERT_EQ(near.size(), 1u) << "cake" << level.level << " bucket at x " << bucket.b;
            EXPECT_FALSE(IsFigure(near[0].a)) << "cake" << level.level << " bucket at x " << bucket.b;
            EXPECT_EQ(near[0].d, 0) << "cake" << level.level << " bucket over a door at x " << bucket.b;
            // The near hatch must be a bare hole without doors, and the bucket hangs 110 px above
            // its hole top.
            EXPECT_EQ(bucket.c, HoleTop(near[0]) - 110) << "cake" << level.level << " bucket at x " << bucket.b;
        }
    }
}

TEST(CakeLevels, DecorationsSitInTheGaps)
{
    struct Size {
        int width, height;
    };
    // Indexed by decoration type 0 to 7.
    static const Size sizes[] = {{64, 48}, {64, 48}, {64, 96}, {64, 96}, {96, 200}, {96, 180}, {112, 200}, {112, 180}};
    for (const LoadedLevel& level : Levels()) {
        for (const Record& decoration : level.file.decorations) {
            ASSERT_TRUE(decoration.a >= 0 && decoration.a <= 7) << "cake" << level.level;
            const Size size = sizes[decoration.a];
            const int bottom = decoration.c + size.height;
            // Types 0 and 1 sit at y 352 and types 2 and 3 at y 314, while types 4 to 7 end at y
            // 410.
            if (decoration.a <= 1) {
                EXPECT_EQ(decoration.c, 352) << "cake" << level.level;
            } else if (decoration.a <= 3) {
                EXPECT_EQ(decoration.c, 314) << "cake" << level.level;
            } else {
                EXPECT_EQ(bottom, 410) << "cake" << level.level;
            }
            if (level.screenByScreen()) {
                EXPECT_EQ(decoration.b / kScreen, (decoration.b + size.width - 1) / kScreen) << "cake" << level.level;
            }
            for (const Record& hatch : level.file.hatches) {
                const int left = HoleLeft(hatch);
                const int top = HoleTop(hatch);
                // Only the hole rectangle is checked, not the figure; touching edges count as
                // apart.
                const bool apart = decoration.b + size.width <= left || left + ShapeOf(hatch).holeWidth <= decoration.b ||
                                   bottom <= top || top + ShapeOf(hatch).holeHeight <= decoration.c;
                EXPECT_TRUE(apart) << "cake" << level.level << " decoration at x " << decoration.b << " covers the hole at "
                                   << hatch.b;
            }
        }
    }
}

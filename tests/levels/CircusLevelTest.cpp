/*
 * Loads every circus level the generator wrote, parses each one with the independent reader, and
 * checks its obstacle records (kind a, x b, y c, throw choice d) against layout rules. The rules
 * cover the header against the level table, depth order, the levels where side walls and jumpers
 * may appear, floor rows, stacking of overlapping props, cannon lanes and where pickups land. The
 * helpers in the anonymous namespace turn a record into a shape, a depth or a drawn rectangle.
 * Levels() parses the files on its first call, and every test reuses that cached list.
 */
#include <gtest/gtest.h>

#include "levels/LevelFiles.h"

using namespace LevelFiles;

namespace {

// Kinds above the prop range; kinds 0..kLastProp are props and index the PropOf table.
constexpr int kJumperLeft = 13;
constexpr int kJumperRight = 14;
constexpr int kSideLeft = 15;
constexpr int kSideRight = 16;
constexpr int kLastProp = 12;
constexpr int kLastClownProp = 9; // kinds 10..12 never carry clowns
constexpr int kDrawShift = 3;     // props are drawn 3 px up and left of their position

// The horizontal offset of a throw point from the prop's x, plus one speed for each throw choice;
// the record's d field (0..2) picks the speed.
struct Throw {
    int offsetX;
    float speeds[3];
};

// Body size, depth offset, top clown spot and the throw points of every side the prop may use.
struct Prop {
    int width;
    int height;
    // Added to y to give the prop's depth; in every row it is height minus 3, so a prop's depth
    // equals the bottom of its drawn rectangle.
    int depthOffset;
    // Offset from y to the top clown spot; PropsStandInRowsOnTheFloor requires y plus this to be
    // at least 200.
    int clownSpotY;
    std::vector<Throw> sides; // one entry: fixed throw point; three: left, top, right
};

// Indexes the table directly by kind, so callers pass only props (0..kLastProp), as IsProp checks.
const Prop& PropOf(int kind)
{
    static const Prop props[] = {
        {102, 100, 97, 36, {{46, {0, -1.0f, 1.0f}}}},
        {160, 108, 105, 32, {{78, {0, -1.25f, 1.0f}}}},
        {110, 98, 95, 39, {{49, {0, -1.0f, 1.0f}}}},
        {212, 126, 123, 25, {{192, {-1.0f, -2.8f, 0.5f}}}},
        {212, 126, 123, 25, {{11, {1.0f, -0.5f, 2.8f}}}},
        {110, 108, 105, 11, {{3, {0.5f, -0.25f, 1.5f}}, {51, {0, -1.0f, 1.0f}}, {99, {-0.5f, -1.5f, 0.25f}}}},
        {100, 96, 93, 8, {{3, {0.5f, -0.25f, 1.5f}}, {45, {0, -1.0f, 1.0f}}, {88, {-0.5f, -1.5f, 0.25f}}}},
        {128, 95, 92, 6, {{4, {0.75f, -0.4f, 1.9f}}, {58, {0, -0.9f, 0.9f}}, {118, {-0.75f, -1.9f, 0.4f}}}},
        {122, 151, 148, 6, {{0, {0.75f, -0.4f, 1.9f}}, {58, {0, -0.9f, 0.9f}}, {116, {-0.75f, -1.9f, 0.4f}}}},
        {254, 117, 114, 8, {{31, {1.0f, -0.5f, 2.8f}}, {116, {0, -1.6f, 1.6f}}, {188, {-1.0f, -2.8f, 0.6f}}}},
        {120, 44, 41, 0, {}},
        {40, 67, 64, 0, {}},
        {100, 41, 38, 0, {}},
    };
    return props[kind];
}

// Sort depth: jumpers sit 64 below their y, side walls 28 below, props at their depthOffset. A
// jumper at the required y 396 gets depth 460, the bound that every non-jumper must stay under.
int DepthY(const Record& obstacle)
{
    if (obstacle.a == kJumperLeft || obstacle.a == kJumperRight)
        return obstacle.c + 64;
    if (obstacle.a == kSideLeft || obstacle.a == kSideRight)
        return obstacle.c + 28;
    return obstacle.c + PropOf(obstacle.a).depthOffset;
}

bool IsProp(const Record& obstacle) { return obstacle.a >= 0 && obstacle.a <= kLastProp; }

// Overlap uses strict comparisons, so two rectangles that only share an edge (one's right equals
// the other's left) do not overlap.
struct Rect {
    int left, top, right, bottom;
    bool Overlaps(const Rect& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// Kind 0 at (100, 246) gives left 97, top 243, right 199, bottom 343.
Rect DrawnRect(const Record& prop)
{
    const Prop& shape = PropOf(prop.a);
    return {prop.b - kDrawShift, prop.c - kDrawShift, prop.b - kDrawShift + shape.width,
            prop.c - kDrawShift + shape.height};
}

struct LoadedLevel {
    int level;
    CircusFile file;
};

// The lambda runs only on the first call, so its EXPECT failures are reported in whichever test
// runs first. Files that fail to parse are left out, which the size assertion in the first test
// then catches.
const std::vector<LoadedLevel>& Levels()
{
    static const std::vector<LoadedLevel> levels = [] {
        std::vector<LoadedLevel> loaded;
        for (int level : LevelsOfGame(2)) {
            std::string why;
            const auto bytes = ReadFileBytes(GeneratedFolder() / ("data/circus" + std::to_string(level) + ".bin"));
            const auto file = ReadCircusFile(bytes, why);
            EXPECT_TRUE(file.has_value()) << "circus" << level << ": " << why;
            // Three header longs (seconds, count, record count) plus four longs per record, each 4
            // bytes; 10 obstacles give 172 bytes.
            EXPECT_EQ(bytes.size(), file ? 12 + 16 * file->obstacles.size() : 0u) << "circus" << level;
            if (file)
                loaded.push_back({level, *file});
        }
        return loaded;
    }();
    return levels;
}

} // namespace

TEST(CircusLevels, EveryFileParsesWithTheTableInItsHeader)
{
    ASSERT_EQ(Levels().size(), LevelsOfGame(2).size());
    const std::vector<TableRecord> table = ReadLevelTable(ReadFileText(GeneratedFolder() / "data/levels.dat"));
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kLevelCount));
    for (const LoadedLevel& level : Levels()) {
        // Indexes the table by level number, so row n must be level n.
        const TableRecord& row = table[level.level];
        EXPECT_EQ(level.file.seconds, row.seconds) << "circus" << level.level;
        // 1.0 and 1.075 are the middle entries of kAdaptiveFactors and kAmountFactors.
        EXPECT_EQ(level.file.count, TargetsSingle(1.0f, 1.075f, row.targetsPerSecond, static_cast<float>(row.seconds)))
            << "circus" << level.level;
        for (const Record& obstacle : level.file.obstacles) {
            // Valid kinds run from the first prop (0) to the last side wall (16).
            EXPECT_TRUE(obstacle.a >= 0 && obstacle.a <= kSideRight) << "circus" << level.level << " kind " << obstacle.a;
            EXPECT_TRUE(obstacle.d >= 0 && obstacle.d <= 2) << "circus" << level.level << " throw choice " << obstacle.d;
        }
    }
}

// The endless spawner treats the last obstacle as the swinger (depth 600) and shuts the game down
// otherwise; the jumpers run in front of every prop.
TEST(CircusLevels, DepthsStayInFrontOfTheSwingerAndBehindTheJumpers)
{
    for (const LoadedLevel& level : Levels()) {
        for (const Record& obstacle : level.file.obstacles) {
            // Out-of-range kinds are already reported by the first test.
            if (obstacle.a < 0 || obstacle.a > kSideRight)
                continue;
            EXPECT_LT(DepthY(obstacle), 600) << "circus" << level.level << " kind " << obstacle.a;
            if (obstacle.a == kJumperLeft || obstacle.a == kJumperRight) {
                EXPECT_EQ(obstacle.c, 396) << "circus" << level.level;
            } else {
                // Keeping every other obstacle's depth under the jumpers' 460 places each one
                // behind them.
                EXPECT_LT(DepthY(obstacle), 460) << "circus" << level.level << " kind " << obstacle.a << " at x " << obstacle.b;
            }
        }
    }
}

TEST(CircusLevels, SideWallsAndJumpersComeAtTheirLevels)
{
    for (const LoadedLevel& level : Levels()) {
        bool sides = false;
        bool jumpers = false;
        for (const Record& obstacle : level.file.obstacles) {
            sides = sides || obstacle.a == kSideLeft || obstacle.a == kSideRight;
            jumpers = jumpers || obstacle.a == kJumperLeft || obstacle.a == kJumperRight;
        }
        // Side walls may appear only from level 21 and jumpers only from 27, while level 63 must
        // contain both.
        EXPECT_TRUE(!sides || level.level >= 21) << "circus" << level.level;
        EXPECT_TRUE(!jumpers || level.level >= 27) << "circus" << level.level;
        if (level.level == 63) {
            EXPECT_TRUE(sides) << "the endless layout needs side walls";
            EXPECT_TRUE(jumpers) << "the endless layout needs jumpers";
        }
    }
}

TEST(CircusLevels, PropsStandInRowsOnTheFloor)
{
    for (const LoadedLevel& level : Levels()) {
        int clownProps = 0;
        for (const Record& prop : level.file.obstacles) {
            if (!IsProp(prop))
                continue;
            const Rect drawn = DrawnRect(prop);
            const bool cannon = prop.a == 3 || prop.a == 4;
            // A prop's drawn bottom is its depth, so this puts every prop on the 343 or the 458
            // row; cannons (kinds 3 and 4) may also use 400.
            EXPECT_TRUE(drawn.bottom == 343 || drawn.bottom == 458 || (cannon && drawn.bottom == 400))
                << "circus" << level.level << " kind " << prop.a << " at x " << prop.b << " ends at " << drawn.bottom;
            EXPECT_GE(drawn.left, 0) << "circus" << level.level << " kind " << prop.a;
            EXPECT_LE(drawn.right, 800) << "circus" << level.level << " kind " << prop.a;
            if (prop.a <= kLastClownProp) {
                ++clownProps;
                EXPECT_GE(prop.c + PropOf(prop.a).clownSpotY, 200) << "circus" << level.level << " kind " << prop.a;
            }
        }
        // Circus levels fall in areas 2 and 5; area 2 needs at least five clown props and area 5
        // at least six.
        EXPECT_GE(clownProps, AreaOfLevel(level.level) == 2 ? 5 : 6) << "circus" << level.level;
    }
}

TEST(CircusLevels, PropsOverlapOnlyFromBehindAndKeepCannonLanesClear)
{
    for (const LoadedLevel& level : Levels()) {
        std::vector<Record> props;
        for (const Record& obstacle : level.file.obstacles) {
            if (IsProp(obstacle))
                props.push_back(obstacle);
        }
        // Each unordered pair is checked once; only pairs whose drawn rectangles overlap are
        // tested.
        for (std::size_t i = 0; i < props.size(); ++i) {
            for (std::size_t j = i + 1; j < props.size(); ++j) {
                if (!DrawnRect(props[i]).Overlaps(DrawnRect(props[j])))
                    continue;
                // Equal depths keep file order, so the later record is drawn later.
                const bool jLater = DepthY(props[j]) >= DepthY(props[i]);
                const Record& front = jLater ? props[j] : props[i];
                const Record& back = jLater ? props[i] : props[j];
                // The prop drawn in front must stand at least 45 px lower than the one behind it.
                EXPECT_GE(front.c, back.c + 45) << "circus" << level.level << " props at x " << back.b << " and " << front.b;
            }
            if (props[i].a != 3 && props[i].a != 4)
                continue;
            // Kind 3 fires right from x + 192 and kind 4 left from x + 11, the same offsets as
            // their throw points in the table.
            const bool right = props[i].a == 3;
            const int muzzleX = props[i].b + (right ? 192 : 11);
            const int muzzleY = props[i].c + 23;
            // A 130 px by 1 px lane from the muzzle; kind 3 at (300, 274) gives a muzzle at (492,
            // 297) and a lane of 492..622 by 297..298.
            const Rect lane = {right ? muzzleX : muzzleX - 130, muzzleY, right ? muzzleX + 130 : muzzleX, muzzleY + 1};
            for (std::size_t j = 0; j < props.size(); ++j) {
                if (j != i) {
                    EXPECT_FALSE(lane.Overlaps(DrawnRect(props[j])))
                        << "circus" << level.level << " prop at x " << props[j].b << " blocks the cannon";
                }
            }
        }
    }
}

// Pickups land at x + throw offset + 64 * throw speed; they must land where they can be collected.
TEST(CircusLevels, PickupsLandOnTheFloor)
{
    for (const LoadedLevel& level : Levels()) {
        for (const Record& prop : level.file.obstacles) {
            // Only clown props with a valid throw choice are checked; bad choices are reported by
            // the first test.
            if (!IsProp(prop) || prop.a > kLastClownProp || prop.d < 0 || prop.d > 2)
                continue;
            const Prop& shape = PropOf(prop.a);
            std::vector<Throw> usable = shape.sides;
            // Three-sided props drop their left throw point when x < 128, otherwise their right
            // one when the body ends past 672, but never both.
            if (usable.size() == 3) {
                if (prop.b < 128)
                    usable.erase(usable.begin());
                else if (prop.b + shape.width > 672)
                    usable.pop_back();
            }
            for (const Throw& side : usable) {
                // Kind 0 at x 200 with choice 2 lands at 200 + 46 + 64 * 1.0 = 310.
                const float landing = static_cast<float>(prop.b + side.offsetX) + 64.0f * side.speeds[prop.d];
                EXPECT_TRUE(landing >= 40.0f && landing <= 760.0f)
                    << "circus" << level.level << " kind " << prop.a << " at x " << prop.b << " lands at " << landing;
            }
        }
    }
}

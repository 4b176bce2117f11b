/*
 * Checks the generated balloon level files for game 0 plus the endless file 100. Each file must
 * parse, have the size its records imply and agree with the level table. Its sky, scenery, hill
 * and bunch records must also sit where the proposed picture sizes put them against the ground.
 * The files are loaded once into a static list that every test loops over, reporting by balloon
 * number. A record holds its kind in a, its x in b and its stored y in c; each level's offset is
 * added to c to get the screen y.
 */
#include <gtest/gtest.h>

#include "levels/LevelFiles.h"

using namespace LevelFiles;

namespace {

struct Size {
    int width;
    int height;
};

// Proposed picture sizes the positions were worked out for.
const Size kSkySizes[] = {{200, 90},  {240, 100}, {160, 70},  {280, 110}, {180, 80}, {220, 90},
                          {260, 120}, {520, 170}, {440, 150}, {600, 190}, {96, 96}};
// Indexed by scenery kind 0 to 18, the range BackdropPiecesStandOnTheHorizon checks.
const int kSceneryHeights[] = {220, 180, 240, 190, 90, 120, 140, 160, 130, 120,
                               340, 140, 200, 240, 280, 220, 70, 120, 120};
// Indexed by hill kind 0 to 5.
const Size kHillSizes[] = {{320, 160}, {400, 180}, {260, 140}, {360, 200}, {300, 150}, {440, 190}};
constexpr int kSmallBalloonHeight = 64;
// The last sky kind, sized 96x96 in kSkySizes; the moon may appear only on night levels.
constexpr int kMoon = 10;
// Sky kinds 7 to 9 are treated as blurry hills whose bottom edge is pinned 16 px below the ground
// top.
constexpr int kFirstBlurryHill = 7;

// Index into file.sections, in this order.
enum Section { kSky, kScenery, kHills, kBunches };

struct LoadedLevel {
    int level; // 100 for the endless file
    BalloonFile file;
    int offset;    // added to every stored y
    int groundTop; // screen y of the ground's top edge
    bool night;
};

// A file that fails to parse raises a test failure and is skipped, so the size check in the first
// test also fails. Numbered levels get offset 32 and ground top 432, while the endless file gets 0
// and 400. A level counts as night if it is endless or lies in area 3.
std::vector<LoadedLevel> LoadAll()
{
    std::vector<int> files = LevelsOfGame(0);
    files.push_back(100);
    std::vector<LoadedLevel> loaded;
    for (int level : files) {
        std::string why;
        const auto bytes = ReadFileBytes(GeneratedFolder() / ("data/balloon" + std::to_string(level) + ".bin"));
        const auto file = ReadBalloonFile(bytes, why);
        EXPECT_TRUE(file.has_value()) << "balloon" << level << ": " << why;
        if (!file)
            continue;
        const bool endless = level == 100;
        loaded.push_back({level, *file, endless ? 0 : 32, endless ? 400 : 432, endless || AreaOfLevel(level) == 3});
    }
    return loaded;
}

const std::vector<LoadedLevel>& Levels()
{
    // Loaded once on first use and shared by every test.
    static const std::vector<LoadedLevel> levels = LoadAll();
    return levels;
}

} // namespace

TEST(BalloonLevels, EveryFileParsesWithTheTableInItsHeader)
{
    ASSERT_EQ(Levels().size(), LevelsOfGame(0).size() + 1);
    const std::vector<TableRecord> table = ReadLevelTable(ReadFileText(GeneratedFolder() / "data/levels.dat"));
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kLevelCount));
    for (const LoadedLevel& level : Levels()) {
        std::size_t records = 0;
        for (const auto& section : level.file.sections)
            records += section.size();
        const auto bytes = ReadFileBytes(GeneratedFolder() / ("data/balloon" + std::to_string(level.level) + ".bin"));
        // The file size is a 24-byte header plus 16 bytes per record across all sections; for
        // example, 10 records give 184 bytes.
        EXPECT_EQ(bytes.size(), 24 + 16 * records) << "balloon" << level.level;
        if (level.level == 100) {
            // The endless file has its own fixed values rather than a table row.
            EXPECT_EQ(level.file.seconds, 600);
            EXPECT_EQ(level.file.count, 200);
            continue;
        }
        const TableRecord& row = table[level.level];
        EXPECT_EQ(level.file.seconds, row.seconds) << "balloon" << level.level;
        // The count must equal TargetsSingle with factors 1.0 and 1.075 applied to the row's rate
        // and seconds.
        EXPECT_EQ(level.file.count, TargetsSingle(1.0f, 1.075f, row.targetsPerSecond, static_cast<float>(row.seconds)))
            << "balloon" << level.level;
    }
}

TEST(BalloonLevels, BackdropPiecesStandOnTheHorizon)
{
    for (const LoadedLevel& level : Levels()) {
        for (const Record& sky : level.file.sections[kSky]) {
            ASSERT_TRUE(sky.a >= 0 && sky.a <= kMoon) << "balloon" << level.level << " sky kind " << sky.a;
            EXPECT_TRUE(sky.a != kMoon || level.night) << "balloon" << level.level << ": moon by day";
            if (sky.a >= kFirstBlurryHill && sky.a < kMoon) {
                // The bottom must land at ground top + 16. For example, kind 7 (height 170) on a
                // numbered level needs c = 448 - 32 - 170 = 246.
                EXPECT_EQ(sky.c + level.offset + kSkySizes[sky.a].height, level.groundTop + 16)
                    << "balloon" << level.level << " blurry hill at x " << sky.b;
            }
        }
        for (const Record& scenery : level.file.sections[kScenery]) {
            ASSERT_TRUE(scenery.a >= 0 && scenery.a <= 18) << "balloon" << level.level << " scenery " << scenery.a;
            // How far the scenery's bottom lies below the ground top. For example, kind 0 (height
            // 220) at c = 200 on a numbered level gives 200 + 32 + 220 - 432 = 20, which is within
            // 12 to 36.
            const int below = scenery.c + level.offset + kSceneryHeights[scenery.a] - level.groundTop;
            EXPECT_TRUE(below >= 12 && below <= 36)
                << "balloon" << level.level << " scenery " << scenery.a << " at x " << scenery.b << " ends " << below
                << " px below the ground top";
        }
    }
}

// Hills stay in front of the holders and hide where the bunches are clipped (y 326); a bunch's strings
// grow from behind the middle of a hill and its balloons float clear above it.
TEST(BalloonLevels, HillsCoverEveryBunchTiePoint)
{
    for (const LoadedLevel& level : Levels()) {
        const auto& hills = level.file.sections[kHills];
        EXPECT_LE(hills.size(), 8u) << "balloon" << level.level;
        for (const Record& hill : hills) {
            ASSERT_TRUE(hill.a >= 0 && hill.a <= 5) << "balloon" << level.level << " hill kind " << hill.a;
            const int top = hill.c + level.offset;
            // The hill top may be at most 316 and its bottom, top plus height, at most 520.
            EXPECT_LE(top, 316) << "balloon" << level.level << " hill at x " << hill.b;
            EXPECT_LE(top + kHillSizes[hill.a].height, 520) << "balloon" << level.level << " hill at x " << hill.b;
        }
        for (const Record& bunch : level.file.sections[kBunches]) {
            EXPECT_TRUE(bunch.a == 0 || bunch.a == 1) << "balloon" << level.level << " bunch mode " << bunch.a;
            EXPECT_TRUE(bunch.b >= 120 && bunch.b <= 680) << "balloon" << level.level << " bunch x " << bunch.b;
            // The tie point is the stored y plus the offset plus the small balloon's 64 px height,
            // and it must be at least 330.
            const int tieY = bunch.c + level.offset + kSmallBalloonHeight;
            EXPECT_GE(tieY, 330) << "balloon" << level.level << " bunch at x " << bunch.b;
            bool hidden = false;
            for (const Record& hill : hills) {
                const int width = kHillSizes[hill.a].width;
                // The middle half of a hill: width 320 at x 100 spans 180 to 340, inclusive.
                const bool inMiddleHalf = bunch.b >= hill.b + width / 4 && bunch.b <= hill.b + 3 * width / 4;
                // The hill's top must also lie at least 24 px above the tie point; one such hill
                // is enough to hide the bunch.
                hidden = hidden || (inMiddleHalf && hill.c + level.offset <= tieY - 24);
            }
            EXPECT_TRUE(hidden) << "balloon" << level.level << " bunch at x " << bunch.b << " has no hill in front";
        }
    }
}

TEST(BalloonLevels, BunchesComeInTheirOrder)
{
    for (const LoadedLevel& level : Levels()) {
        // Level 0 has no bunches, and mode 0 bunches appear only from level 6 on.
        if (level.level == 0) {
            EXPECT_TRUE(level.file.sections[kBunches].empty());
        }
        for (const Record& bunch : level.file.sections[kBunches])
            EXPECT_TRUE(bunch.a != 0 || level.level >= 6) << "flying bunch on balloon" << level.level;
    }
}

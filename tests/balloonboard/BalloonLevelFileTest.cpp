/*
 * Tests the balloon level file parser on byte strings built in memory. A file is a header of level
 * seconds and balloon count, followed by four counted sections of 16-byte records (kind, x, y and
 * a fourth long). Fixture builds one valid file, and the offset constants mark where its counts
 * and fields lie so that damage rows can patch single longs. Every damaged copy must be refused
 * with a reason, while edge values that are allowed, and every level in the generated data set,
 * must parse.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "driver/LevelFileKit.h"
#include "game/balloon/BalloonLevel.h"

namespace Vorn::Testing {
namespace {

// These are the three record fields the tests vary; MakeLevel writes the fourth long itself.
struct Record {
    int kind, x, y;
};

// A level file of the given sections: header, then sky, scenery, hills, bunches.
Bytes MakeLevel(int seconds, int balloons, const std::vector<std::vector<Record>>& sections)
{
    Bytes bytes;
    PutLong(bytes, seconds);
    PutLong(bytes, balloons);
    for (const auto& section : sections) {
        PutLong(bytes, static_cast<int>(section.size()));
        for (const Record& record : section) {
            PutLong(bytes, record.kind);
            PutLong(bytes, record.x);
            PutLong(bytes, record.y);
            // The fourth long is always 77 here, and no test reads it back.
            PutLong(bytes, 77);
        }
    }
    return bytes;
}

// Offsets in the standard fixture below.
constexpr size_t kSkyCount = 8;
// 8 bytes of header plus the 4-byte sky count puts the first sky kind at byte 12.
constexpr size_t kFirstSkyKind = 12;
// The scenery count follows the two 16-byte sky records.
constexpr size_t kSceneryCount = 12 + 2 * 16;
// The hill count follows the scenery count and its one record.
constexpr size_t kHillCount = kSceneryCount + 4 + 16;
// The first hill kind follows the 4-byte hill count, and the bunch count follows the two hill
// records after that.
constexpr size_t kFirstHillKind = kHillCount + 4;
constexpr size_t kBunchCount = kHillCount + 4 + 2 * 16;

Bytes Fixture()
{
    // Two sky records, one scenery record, two hills and two bunches, which matches the offsets
    // above.
    return MakeLevel(60, 32, {{{0, 10, 20}, {10, 580, 32}},
                              {{18, 50, 292}},
                              {{4, 38, 284}, {5, 274, 278}},
                              {{0, 190, 266}, {1, 410, 266}}});
}

bool Parse(const Bytes& bytes, BalloonLevelFile& file, std::string& problem)
{
    return ParseBalloonLevelFile(bytes.data(), bytes.size(), file, problem);
}

TEST(BalloonLevelFile, ReadsEverySectionInOrder)
{
    BalloonLevelFile file;
    std::string problem;
    ASSERT_TRUE(Parse(Fixture(), file, problem)) << problem;
    EXPECT_EQ(file.seconds, 60);
    EXPECT_EQ(file.balloons, 32);
    ASSERT_EQ(file.sky.size(), 2u);
    EXPECT_EQ(file.sky[1].kind, 10);
    EXPECT_EQ(file.sky[1].x, 580);
    EXPECT_EQ(file.sky[1].y, 32);
    ASSERT_EQ(file.scenery.size(), 1u);
    EXPECT_EQ(file.scenery[0].kind, 18);
    ASSERT_EQ(file.hills.size(), 2u);
    EXPECT_EQ(file.hills[1].kind, 5);
    ASSERT_EQ(file.bunches.size(), 2u);
    EXPECT_EQ(file.bunches[0].kind, 0);
    EXPECT_EQ(file.bunches[1].kind, 1);
    EXPECT_EQ(file.bunches[1].x, 410);
}

TEST(BalloonLevelFile, EmptySectionsAndAnyBunchModeAreFine)
{
    BalloonLevelFile file;
    std::string problem;
    // A file with zero seconds, zero balloons and four empty sections is still valid.
    EXPECT_TRUE(Parse(MakeLevel(0, 0, {{}, {}, {}, {}}), file, problem)) << problem;
    // The bunch mode is a flag (0 flying, anything else normal), not an index.
    EXPECT_TRUE(Parse(MakeLevel(60, 10, {{}, {}, {}, {{-7, 100, 300}, {INT_MAX, 200, 300}}}), file, problem))
        << problem;
    // The bunch kind is kept exactly as read, even at INT_MAX.
    EXPECT_EQ(file.bunches[1].kind, INT_MAX);
    // Eight hills is the most a level holds.
    EXPECT_TRUE(Parse(MakeLevel(60, 10, {{}, {}, std::vector<Record>(8, {0, 1, 2}), {}}), file, problem)) << problem;
}

class DamagedBalloonLevelFile : public ::testing::TestWithParam<LevelDamage> {};

TEST_P(DamagedBalloonLevelFile, IsRefusedWithAReason)
{
    // Each row damages the fixture and passes it through Parse; the helper checks that the file is
    // refused.
    ExpectDamageRefused<BalloonLevelFile>(Fixture(), GetParam(), Parse);
}

// Cut at 8 + 4 + 20 = 32 bytes, the file ends inside the second sky record, which starts at byte
// 28. A sky count of 0x10000001 times 16 bytes is 0x100000010, which cut to 32 bits is 16, the
// size of one record. The kind rows sit one past the highest kind that is accepted (10, 18 and 5).
// Adding 8 to the first hill kind's offset reaches its y, and adding 4 to the first bunch record's
// offset reaches its x.
const LevelDamage kDamages[] = {
    {"empty", [](Bytes& b) { b.clear(); }},
    {"header cut", [](Bytes& b) { b.resize(6); }},
    {"no sky count", [](Bytes& b) { b.resize(8); }},
    {"cut inside a record", [](Bytes& b) { b.resize(kSkyCount + 4 + 20); }},
    {"last record cut", [](Bytes& b) { b.pop_back(); }},
    {"bunch section missing", [](Bytes& b) { b.resize(kBunchCount); }},
    {"bytes after the last section", [](Bytes& b) { b.push_back(0); }},
    {"a whole extra record", [](Bytes& b) { b.insert(b.end(), 16, 0); }},
    {"sky count one too many", [](Bytes& b) { SetLongAt(b, kSkyCount, 3); }},
    {"sky count negative", [](Bytes& b) { SetLongAt(b, kSkyCount, -1); }},
    {"sky count INT_MIN", [](Bytes& b) { SetLongAt(b, kSkyCount, INT_MIN); }},
    {"sky count INT_MAX", [](Bytes& b) { SetLongAt(b, kSkyCount, INT_MAX); }},
    {"sky count wrapping the record size", [](Bytes& b) { SetLongAt(b, kSkyCount, 0x10000001); }},
    {"scenery count huge", [](Bytes& b) { SetLongAt(b, kSceneryCount, 1 << 28); }},
    {"bunch count one too many", [](Bytes& b) { SetLongAt(b, kBunchCount, 3); }},
    {"nine hills", [](Bytes& b) { b = MakeLevel(60, 10, {{}, {}, std::vector<Record>(9, {0, 1, 2}), {}}); }},
    {"sky kind 11", [](Bytes& b) { SetLongAt(b, kFirstSkyKind, 11); }},
    {"sky kind negative", [](Bytes& b) { SetLongAt(b, kFirstSkyKind, -1); }},
    {"scenery kind 19", [](Bytes& b) { SetLongAt(b, kSceneryCount + 4, 19); }},
    {"hill kind 6", [](Bytes& b) { SetLongAt(b, kFirstHillKind, 6); }},
    {"hill kind INT_MIN", [](Bytes& b) { SetLongAt(b, kFirstHillKind, INT_MIN); }},
    {"hill y INT_MAX", [](Bytes& b) { SetLongAt(b, kFirstHillKind + 8, INT_MAX); }},
    {"bunch x INT_MIN", [](Bytes& b) { SetLongAt(b, kBunchCount + 4 + 4, INT_MIN); }},
    {"negative level time", [](Bytes& b) { SetLongAt(b, 0, -60); }},
    {"balloon count INT_MAX", [](Bytes& b) { SetLongAt(b, 4, INT_MAX); }},
};

// Each damage row becomes a test case of its own.
INSTANTIATE_TEST_SUITE_P(Table, DamagedBalloonLevelFile, ::testing::ValuesIn(kDamages), CaseName());

TEST(BalloonLevelFile, EveryGeneratedLevelOfTheDataSetReads)
{
    // The helper parses every balloon level in the data set and returns how many it read.
    const int levels = ExpectEveryDataSetLevelReads<BalloonLevelFile>(
        "balloon", [](const std::string&, const Bytes& bytes, BalloonLevelFile& file, std::string& problem) {
            return Parse(bytes, file, problem);
        });
    // The eight levels of the first balloon area, the fourteen of the second, and the endless game's.
    EXPECT_EQ(levels, 8 + 14 + 1);
}

TEST(BalloonLevelFile, PathOfALevel)
{
    // The index goes into the name unpadded, with backslash separators.
    EXPECT_EQ(BalloonLevelPath(0), "data\\balloon0.bin");
    EXPECT_EQ(BalloonLevelPath(100), "data\\balloon100.bin");
}

}  // namespace
}  // namespace Vorn::Testing

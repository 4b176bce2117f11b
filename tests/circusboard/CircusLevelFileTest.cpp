/*
 * Tests the circus level file parser on hand-built byte images: a header of seconds, clown count
 * and prop count, then four longs per prop record. A well-formed fixture is read back field by
 * field. Each damage in a table applied to that fixture must be refused with a reason, and every
 * circus level of the data set must read. Prop positions at the screen edges are checked against
 * the record values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "driver/LevelFileKit.h"
#include "game/circus/CircusLevel.h"

namespace Vorn::Testing {
namespace {

// Writes the three header longs, then each record's kind, x, y and throw choice through PutLong;
// at four bytes a long, a record takes 16 bytes.
Bytes MakeLevel(int seconds, int clowns, const std::vector<CircusObstacleRecord>& records)
{
    Bytes bytes;
    PutLong(bytes, seconds);
    PutLong(bytes, clowns);
    PutLong(bytes, static_cast<int>(records.size()));
    for (const CircusObstacleRecord& record : records) {
        PutLong(bytes, record.kind);
        PutLong(bytes, record.x);
        PutLong(bytes, record.y);
        PutLong(bytes, record.throwChoice);
    }
    return bytes;
}

// Offsets in the fixture below.
constexpr size_t kCount = 8;
// The header is three 4-byte longs, so the first record's kind starts at byte 12 and its y, the
// third field, at 12 + 8 = 20.
constexpr size_t kFirstKind = 12;
constexpr size_t kFirstY = 20;

// Three props make a file of 12 + 3 * 16 = 60 bytes.
Bytes Fixture() { return MakeLevel(55, 28, {{0, 193, 246, 0}, {3, 3, 277, 2}, {15, 0, 160, 1}}); }

bool Parse(const Bytes& bytes, CircusLevelFile& file, std::string& problem)
{
    return ParseCircusLevelFile(bytes.data(), bytes.size(), file, problem);
}

TEST(CircusLevelFile, ReadsTheHeaderAndEveryRecordInOrder)
{
    CircusLevelFile file;
    std::string problem;
    ASSERT_TRUE(Parse(Fixture(), file, problem)) << problem;
    EXPECT_EQ(file.seconds, 55);
    EXPECT_EQ(file.clownCount, 28);
    ASSERT_EQ(file.obstacles.size(), 3u);
    EXPECT_EQ(file.obstacles[1].kind, 3);
    EXPECT_EQ(file.obstacles[1].x, 3);
    EXPECT_EQ(file.obstacles[1].y, 277);
    EXPECT_EQ(file.obstacles[1].throwChoice, 2);
    EXPECT_EQ(file.obstacles[2].kind, 15);

    // A floor without props (the rope is added by the board) and any throw choice are fine.
    EXPECT_TRUE(Parse(MakeLevel(0, 0, {}), file, problem)) << problem;
    EXPECT_TRUE(file.obstacles.empty());
    // A throw choice of INT_MIN and a prop of kind 16 are both accepted; kind 17 is refused in the
    // damage table.
    EXPECT_TRUE(Parse(MakeLevel(60, 10, {{0, 1, 2, INT_MIN}, {16, 0, 0, 7}}), file, problem)) << problem;
    EXPECT_EQ(file.obstacles[0].throwChoice, INT_MIN);
}

class DamagedCircusLevelFile : public ::testing::TestWithParam<LevelDamage> {};

TEST_P(DamagedCircusLevelFile, IsRefusedWithAReason)
{
    ExpectDamageRefused<CircusLevelFile>(Fixture(), GetParam(), Parse);
}

// Each entry names a damage and the edit it makes to the fixture. For example, kFirstKind + 20 =
// 32 cuts 4 bytes into the second record, which spans bytes 28 to 44. A count of 0x10000001 times
// 16 bytes wraps in 32 bits to 16, the size of a single record.
const LevelDamage kDamages[] = {
    {"empty", [](Bytes& b) { b.clear(); }},
    {"header cut", [](Bytes& b) { b.resize(6); }},
    {"no prop count", [](Bytes& b) { b.resize(8); }},
    {"cut inside a record", [](Bytes& b) { b.resize(kFirstKind + 20); }},
    {"last record cut", [](Bytes& b) { b.pop_back(); }},
    {"bytes after the last record", [](Bytes& b) { b.push_back(0); }},
    {"a whole extra record", [](Bytes& b) { b.insert(b.end(), 16, 0); }},
    {"count one too many", [](Bytes& b) { SetLongAt(b, kCount, 4); }},
    {"count negative", [](Bytes& b) { SetLongAt(b, kCount, -1); }},
    {"count INT_MIN", [](Bytes& b) { SetLongAt(b, kCount, INT_MIN); }},
    {"count INT_MAX", [](Bytes& b) { SetLongAt(b, kCount, INT_MAX); }},
    {"count wrapping the record size", [](Bytes& b) { SetLongAt(b, kCount, 0x10000001); }},
    {"more props than a floor holds",
     [](Bytes& b) { b = MakeLevel(60, 10, std::vector<CircusObstacleRecord>(kCircusMaxObstacles + 1)); }},
    {"kind 17", [](Bytes& b) { SetLongAt(b, kFirstKind, 17); }},
    {"kind negative", [](Bytes& b) { SetLongAt(b, kFirstKind, -1); }},
    {"kind INT_MAX", [](Bytes& b) { SetLongAt(b, kFirstKind, INT_MAX); }},
    {"y INT_MAX", [](Bytes& b) { SetLongAt(b, kFirstY, INT_MAX); }},
    {"x INT_MIN", [](Bytes& b) { SetLongAt(b, kFirstKind + 4, INT_MIN); }},
    {"negative level time", [](Bytes& b) { SetLongAt(b, 0, -60); }},
    {"clown count INT_MAX", [](Bytes& b) { SetLongAt(b, 4, INT_MAX); }},
};

INSTANTIATE_TEST_SUITE_P(Table, DamagedCircusLevelFile, ::testing::ValuesIn(kDamages), CaseName());

TEST(CircusLevelFile, EveryGeneratedLevelOfTheDataSetReads)
{
    // Parses each circus level file of the data set and returns how many were read.
    const int levels = ExpectEveryDataSetLevelReads<CircusLevelFile>(
        "circus", [](const std::string&, const Bytes& bytes, CircusLevelFile& file, std::string& problem) {
            return Parse(bytes, file, problem);
        });
    // The fourteen levels of the first circus area and the sixteen of the second.
    EXPECT_EQ(levels, 14 + 16);
}

TEST(CircusLevelFile, EdgePropsStandOffTheScreenAtTheRecordsHeight)
{
    struct Case {
        int kind;
        int x;
        int y;
        int expectedX;
        int expectedY;
    };
    // Side props are placed 16 pixels beyond either screen edge and jumpers 64 pixels beyond,
    // whatever the record's x, and their y moves from 100 to 128 and from 396 to 460. Ordinary
    // kinds keep the record's x and y, even a negative x.
    const Case cases[] = {
        {kCircusLeftSide, 300, 100, -16, 128},  {kCircusRightSide, 300, 100, 816, 128},
        {kCircusLeftJumper, 5, 396, -64, 460},  {kCircusRightJumper, 5, 396, 864, 460},
        {0, 193, 246, 193, 246},                {12, -40, 420, -40, 420},
    };
    for (const Case& c : cases) {
        int x = 0;
        int y = 0;
        CircusObstaclePosition({c.kind, c.x, c.y, 0}, x, y);
        EXPECT_EQ(x, c.expectedX) << "kind " << c.kind;
        EXPECT_EQ(y, c.expectedY) << "kind " << c.kind;
    }
    // Level numbers map to a backslash-separated relative path under data.
    EXPECT_EQ(CircusLevelPath(17), "data\\circus17.bin");
}

}  // namespace
}  // namespace Vorn::Testing

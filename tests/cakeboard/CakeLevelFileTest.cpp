/*
 * Checks the cake level reader on bytes built by CakeFixture: a full fixture read back section by
 * section, the endless and continuous variants, a table of single-point damages that must each be
 * refused, every level file of the generated data set, and the path a level index maps to. The
 * damage table writes at byte offsets worked out for ScreenFixture's exact layout, so changing
 * that fixture means working those offsets out again.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "cakeboard/CakeBoardTestSupport.h"
#include "game/cake/CakeLevel.h"

namespace Vorn::Testing {
namespace {

// Reads the whole vector from its start; endless picks the layout without screen times or a
// closing value, as the tests below show.
bool Parse(const Bytes& bytes, bool endless, CakeLevelFile& file, std::string& problem)
{
    return ParseCakeLevelFile(bytes.data(), bytes.size(), endless, file, problem);
}

// Two screens of 20 and 15 seconds with a record in every section.
CakeFixture ScreenFixture()
{
    CakeFixture fixture;
    // A speed of 0 is what makes a numbered level carry screen times, one per screen of wall
    // length: 1600 here carries the two below, while AContinuousWallHasNoScreenTimes shows that a
    // positive speed carries none.
    fixture.speed = 0;
    fixture.length = 1600;
    fixture.screenSeconds = {20, 15};
    fixture.decorations = {{3, 500, 314, 77}};
    fixture.hatches = {{4, 100, 255, 1}, {13, 900, 230, 2}, {17, 1200, 195, 0}};
    fixture.wallTops = {{2, 99, 180, 77}, {4, 0, 160, 0}};
    fixture.buckets = {{-5, 868, 120, 9}};
    return fixture;
}

// Offsets in the fixture above.
constexpr size_t kSpeed = 0;
constexpr size_t kLength = 4;
// Speed and length take four bytes each; the two screen times fill bytes 8 to 15.
constexpr size_t kFirstScreen = 8;
constexpr size_t kDecorationCount = 16;
// Each section is a four-byte count followed by 16 bytes per record (kind, x, y, value): the
// decoration count at 16 plus one record puts the hatch count at 36.
constexpr size_t kHatchCount = kDecorationCount + 4 + 16;
// The second hatch's kind, so +4, +8 and +12 from here are its x, y and door value.
constexpr size_t kSecondHatch = kHatchCount + 4 + 16;
constexpr size_t kWallTopCount = kHatchCount + 4 + 3 * 16;
// Three hatch records put the wall top count at 88, and two wall tops put the bucket count at 124;
// one bucket record and the closing value end the encoding at 148 bytes.
constexpr size_t kBucketCount = kWallTopCount + 4 + 2 * 16;

TEST(CakeLevelFile, ReadsEverySectionInOrder)
{
    CakeLevelFile file;
    std::string problem;
    ASSERT_TRUE(Parse(ScreenFixture().Encode(), false, file, problem)) << problem;
    EXPECT_EQ(file.speed, 0);
    EXPECT_EQ(file.length, 1600);
    EXPECT_EQ(file.screenSeconds, (std::vector<int>{20, 15}));
    ASSERT_EQ(file.decorations.size(), 1u);
    EXPECT_EQ(file.decorations[0].kind, 3);
    ASSERT_EQ(file.hatches.size(), 3u);
    EXPECT_EQ(file.hatches[1].kind, 13);
    EXPECT_EQ(file.hatches[1].value, 2);
    ASSERT_EQ(file.wallTops.size(), 2u);
    EXPECT_EQ(file.wallTops[0].y, 180);
    ASSERT_EQ(file.buckets.size(), 1u);
    EXPECT_EQ(file.buckets[0].x, 868);
    // Only the doors hold people back; a figure's value is its mirror flag.
    EXPECT_EQ(file.DoorTargetCount(), 2);
}

TEST(CakeLevelFile, TheEndlessWallHasNeitherScreenTimesNorAClosingValue)
{
    CakeFixture fixture = ScreenFixture();
    fixture.screenSeconds.clear();
    fixture.endless = true;
    CakeLevelFile file;
    std::string problem;
    ASSERT_TRUE(Parse(fixture.Encode(), true, file, problem)) << problem;
    EXPECT_TRUE(file.screenSeconds.empty());
    EXPECT_EQ(file.hatches.size(), 3u);
    // Read as a numbered level the same bytes lack their screen times.
    EXPECT_FALSE(Parse(fixture.Encode(), false, file, problem));
}

TEST(CakeLevelFile, AContinuousWallHasNoScreenTimes)
{
    CakeFixture fixture = ScreenFixture();
    fixture.speed = 20;
    fixture.screenSeconds.clear();
    CakeLevelFile file;
    std::string problem;
    ASSERT_TRUE(Parse(fixture.Encode(), false, file, problem)) << problem;
    EXPECT_TRUE(file.screenSeconds.empty());
}

class DamagedCakeLevelFile : public ::testing::TestWithParam<LevelDamage> {};

TEST_P(DamagedCakeLevelFile, IsRefusedWithAReason)
{
    // Every damage is read as a numbered level, the layout ScreenFixture encodes.
    ExpectDamageRefused<CakeLevelFile>(ScreenFixture().Encode(), GetParam(),
                                       [](const Bytes& bytes, CakeLevelFile& file, std::string& problem) {
                                           return Parse(bytes, false, file, problem);
                                       });
}

// Each entry changes one thing in ScreenFixture's encoding. 0x10000001 records of 16 bytes come to
// 0x100000010, which wraps to 16 in 32 bits, exactly one record's worth, and the bytes do hold
// that much. Cutting 7 bytes removes the closing value and 3 bytes of the bucket record.
const LevelDamage kDamages[] = {
    {"empty", [](Bytes& b) { b.clear(); }},
    {"header cut", [](Bytes& b) { b.resize(6); }},
    {"screen times cut", [](Bytes& b) { b.resize(kFirstScreen + 4); }},
    {"screen time negative", [](Bytes& b) { SetLongAt(b, kFirstScreen, -20); }},
    {"screen time INT_MAX", [](Bytes& b) { SetLongAt(b, kFirstScreen + 4, INT_MAX); }},
    {"a hundred and one screens", [](Bytes& b) { SetLongAt(b, kLength, 800 * 101); }},
    {"wall shorter than a screen", [](Bytes& b) { SetLongAt(b, kLength, 799); }},
    {"wall length negative", [](Bytes& b) { SetLongAt(b, kLength, INT_MIN); }},
    {"wall speed far too fast", [](Bytes& b) { SetLongAt(b, kSpeed, INT_MAX); }},
    {"decoration count negative", [](Bytes& b) { SetLongAt(b, kDecorationCount, -1); }},
    {"decoration count INT_MAX", [](Bytes& b) { SetLongAt(b, kDecorationCount, INT_MAX); }},
    {"decoration count one too many", [](Bytes& b) { SetLongAt(b, kDecorationCount, 2); }},
    {"decoration kind 8", [](Bytes& b) { SetLongAt(b, kDecorationCount + 4, 8); }},
    {"hatch count past the end", [](Bytes& b) { SetLongAt(b, kHatchCount, 1000); }},
    {"hatch count wrapping the record size", [](Bytes& b) { SetLongAt(b, kHatchCount, 0x10000001); }},
    {"hatch type 18", [](Bytes& b) { SetLongAt(b, kSecondHatch, 18); }},
    {"hatch type negative", [](Bytes& b) { SetLongAt(b, kSecondHatch, -1); }},
    {"door count negative", [](Bytes& b) { SetLongAt(b, kSecondHatch + 12, -2); }},
    {"door count INT_MAX", [](Bytes& b) { SetLongAt(b, kSecondHatch + 12, INT_MAX); }},
    {"hatch x INT_MIN", [](Bytes& b) { SetLongAt(b, kSecondHatch + 4, INT_MIN); }},
    {"hatch y far below", [](Bytes& b) { SetLongAt(b, kSecondHatch + 8, 200000); }},
    {"wall top kind 5", [](Bytes& b) { SetLongAt(b, kWallTopCount + 4, 5); }},
    {"wall top y INT_MAX", [](Bytes& b) { SetLongAt(b, kWallTopCount + 12, INT_MAX); }},
    {"bucket count one too many", [](Bytes& b) { SetLongAt(b, kBucketCount, 2); }},
    {"bucket x INT_MAX", [](Bytes& b) { SetLongAt(b, kBucketCount + 8, INT_MAX); }},
    {"closing value missing", [](Bytes& b) { b.resize(b.size() - 4); }},
    {"last record cut", [](Bytes& b) { b.resize(b.size() - 7); }},
    {"bytes after the closing value", [](Bytes& b) { b.push_back(0); }},
    {"a whole extra record", [](Bytes& b) { b.insert(b.end(), 16, 0); }},
};

INSTANTIATE_TEST_SUITE_P(Table, DamagedCakeLevelFile, ::testing::ValuesIn(kDamages), CaseName());

TEST(CakeLevelFile, EveryGeneratedLevelOfTheDataSetReads)
{
    const int levels = ExpectEveryDataSetLevelReads<CakeLevelFile>(
        "cake", [](const std::string& name, const Bytes& bytes, CakeLevelFile& file, std::string& problem) {
            // Only the endless wall's file is read without screen times and a closing value; every
            // other data set file is read as a numbered level.
            const bool endless = name == "cake100.bin";
            return Parse(bytes, endless, file, problem);
        });
    // The nine levels of the first cake area, the thirteen of the second, and the endless wall.
    EXPECT_EQ(levels, 9 + 13 + 1);
}

TEST(CakeLevelFile, PathOfALevel)
{
    // The endless wall uses index 100 like a numbered level, which gives the cake100.bin name that
    // the data set test picks out.
    EXPECT_EQ(CakeLevelPath(8), "data\\cake8.bin");
    EXPECT_EQ(CakeLevelPath(100), "data\\cake100.bin");
}

}  // namespace
}  // namespace Vorn::Testing

/*
 * Checks the cake schedule generator apart from any board: how many people of each kind a level
 * gets, when they come, the cameramen and managers added to a schedule, and the number of speed
 * bonuses. Each check seeds CRand first, and the timing test seeds SeedRandom as well, so exact
 * counts and ranges repeat from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "driver/CaseName.h"
#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/cake/CakeLevel.h"
#include "game/kit/Curves.h"

namespace Vorn::Testing {
namespace {

// Tallies schedule entries by kind; a kind that never occurs is absent from the map, so the
// expected maps list only the kinds that come.
std::map<int, int> CountKinds(const std::vector<CakeScheduleEntry>& schedule)
{
    std::map<int, int> counts;
    for (const CakeScheduleEntry& entry : schedule)
        ++counts[entry.kind];
    return counts;
}

struct Mix {
    const char* name;
    int level;
    int count;
    std::map<int, int> expected;
};

class CakeMixTest : public ::testing::TestWithParam<Mix> {};

TEST_P(CakeMixTest, EveryKindComesAsOftenAsItsShare)
{
    const Mix& mix = GetParam();
    CRandSeed(7);
    const std::vector<CakeScheduleEntry> schedule = GenerateCakeSchedule(mix.level, mix.count, 10000.0f);
    EXPECT_EQ(static_cast<int>(schedule.size()), mix.count);
    // The maps must match exactly, so a kind that the level should not have also fails the check.
    EXPECT_EQ(CountKinds(schedule), mix.expected);
}

// Worked shares: 22 easy people split four ways give 5 each with 2 left over, both going to old
// men (7); 20 hard people in 4 : 1 : 4 parts give 8, 2 and 8, with 2 left over going to the girls
// (10).
const Mix kMixes[] = {
    // The easy mix: four kinds in equal numbers.
    {"easy_level_12", 12, 20, {{SCHEDULE_OLD_MAN, 5}, {SCHEDULE_BUSINESS_MAN, 5}, {SCHEDULE_HAT_BOY, 5}, {SCHEDULE_CLOWN, 5}}},
    {"easy_level_54_remainder_to_old_men",
     54,
     22,
     {{SCHEDULE_OLD_MAN, 7}, {SCHEDULE_BUSINESS_MAN, 5}, {SCHEDULE_HAT_BOY, 5}, {SCHEDULE_CLOWN, 5}}},
    // The hard mix: hair boys, hat men and lollipop girls 4 : 1 : 4, the rest to the girls.
    {"hard_level_51", 51, 20, {{SCHEDULE_HAIR_BOY, 8}, {SCHEDULE_HAT_MAN, 2}, {SCHEDULE_LOLLIPOP_GIRL, 10}}},
    // The first level: only the four plain kinds.
    {"first_cake_level", 8, 12, {{SCHEDULE_OLD_MAN, 3}, {SCHEDULE_BUSINESS_MAN, 3}, {SCHEDULE_HAT_BOY, 3}, {SCHEDULE_CLOWN, 3}}},
    // Lollipop girls from 9, hat men from 14, hair boys from 46.
    {"lollipop_girls_join",
     9,
     13,
     {{SCHEDULE_OLD_MAN, 3},
      {SCHEDULE_BUSINESS_MAN, 3},
      {SCHEDULE_HAT_BOY, 3},
      {SCHEDULE_CLOWN, 3},
      {SCHEDULE_LOLLIPOP_GIRL, 1}}},
    {"every_kind",
     46,
     34,
     {{SCHEDULE_OLD_MAN, 6},
      {SCHEDULE_HAIR_BOY, 2},
      {SCHEDULE_HAT_MAN, 4},
      {SCHEDULE_BUSINESS_MAN, 6},
      {SCHEDULE_HAT_BOY, 6},
      {SCHEDULE_CLOWN, 6},
      {SCHEDULE_LOLLIPOP_GIRL, 4}}},
};

INSTANTIATE_TEST_SUITE_P(Levels, CakeMixTest, ::testing::ValuesIn(kMixes), CaseName());

TEST(CakeSchedule, TimesSpreadOverTheWholeRunWithSmallJitter)
{
    CRandSeed(3);
    SeedRandom(3);
    constexpr int kCount = 40;
    constexpr float kRun = 6000.0f;
    const std::vector<CakeScheduleEntry> schedule = GenerateCakeSchedule(20, kCount, kRun);
    ASSERT_EQ(schedule.size(), static_cast<size_t>(kCount));
    // With 40 entries over 6000 the mean spacing is 150, so the allowed distance is 0.3 × 150 ×
    // 1.2 + 1 = 55.
    const float spacing = kRun / kCount;
    for (int k = 0; k < kCount; ++k) {
        const float u = static_cast<float>(k) / kCount;
        // The expected middle of entry k bends a straight spread (0.8 of it) with an early rise
        // (0.2 of it): for k = 20, u = 0.5 and the straight part alone comes to 2400.
        const float middle = (0.2f * EaseOutRise(u) + 0.8f * u) * kRun;
        // At most 0.3 of the mean spacing either way, a little more where the early rise stretches it.
        EXPECT_NEAR(static_cast<float>(schedule[static_cast<size_t>(k)].time), middle, 0.3f * spacing * 1.2f + 1.0f)
            << "entry " << k;
    }
    // The last entry must land in the final tenth of the run, after 5400.
    EXPECT_GT(schedule.back().time, static_cast<int>(0.9f * kRun));
}

TEST(CakeSchedule, NobodyComesWhenTheDoorsHoldEveryone)
{
    // A zero or negative count gives no entries instead of failing.
    EXPECT_TRUE(GenerateCakeSchedule(20, 0, 5000.0f).empty());
    EXPECT_TRUE(GenerateCakeSchedule(20, -4, 5000.0f).empty());
}

struct Extras {
    const char* name;
    int level;
    int minWalks, maxWalks;
    int minManagers, maxManagers;
};

class CakeExtrasTest : public ::testing::TestWithParam<Extras> {};

TEST_P(CakeExtrasTest, CameramenAndManagersByLevelInTheMiddlesOfEqualParts)
{
    const Extras& extras = GetParam();
    // Twelve seeds, since the counts may vary with the seed within a level's range.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        CRandSeed(seed);
        // The 9000 entry lies past the 6000 run, and the entries start out sorted; the added ones
        // must keep the whole list sorted by time.
        std::vector<CakeScheduleEntry> schedule = {{SCHEDULE_OLD_MAN, 100}, {SCHEDULE_CLOWN, 2500}, {SCHEDULE_HAT_BOY, 9000}};
        AddCakeCameramenAndManagers(schedule, extras.level, 6000);
        std::map<int, int> counts = CountKinds(schedule);
        EXPECT_GE(counts[SCHEDULE_CAMERAMAN], extras.minWalks);
        EXPECT_LE(counts[SCHEDULE_CAMERAMAN], extras.maxWalks);
        EXPECT_GE(counts[SCHEDULE_MANAGER], extras.minManagers);
        EXPECT_LE(counts[SCHEDULE_MANAGER], extras.maxManagers);
        EXPECT_TRUE(std::is_sorted(schedule.begin(), schedule.end(),
                                   [](const CakeScheduleEntry& a, const CakeScheduleEntry& b) { return a.time < b.time; }));
        const int managers = counts[SCHEDULE_MANAGER];
        int seen = 0;
        for (const CakeScheduleEntry& entry : schedule) {
            if (entry.kind != SCHEDULE_MANAGER)
                continue;
            // Managers stand in the middles of equal parts of the run: with 4 managers over 6000
            // they come at 750, 2250, 3750 and 5250, worked out in integer arithmetic.
            EXPECT_EQ(entry.time, 6000 * seen / managers + 6000 / (2 * managers));
            ++seen;
        }
    }
}

const Extras kExtras[] = {
    {"before_the_cameraman", 10, 0, 0, 0, 0},
    {"the_cameraman_level", 11, 1, 1, 0, 0},
    {"no_manager_before_13", 12, 0, 1, 0, 0},
    {"first_managers", 13, 0, 1, 4, 7},
    {"night_area_managers", 45, 0, 1, 10, 13},
    {"late_levels", 50, 0, 2, 10, 13},
};

INSTANTIATE_TEST_SUITE_P(Levels, CakeExtrasTest, ::testing::ValuesIn(kExtras), CaseName());

TEST(CakeSchedule, SpeedBonusCountsByLevel)
{
    struct Range {
        int level, low, high;
    };
    const Range ranges[] = {{12, 2, 3}, {48, 2, 3}, {54, 2, 3}, {45, 0, 2}, {50, 0, 3}, {9, 0, 1}};
    for (const Range& range : ranges) {
        int low = 99;
        int high = -1;
        // Forty seeds for each level; the lowest and highest counts seen must equal the range
        // exactly, so both ends have to turn up.
        for (unsigned seed = 1; seed <= 40; ++seed) {
            CRandSeed(seed);
            const int count = CakeSpeedBonusCount(range.level);
            low = std::min(low, count);
            high = std::max(high, count);
        }
        EXPECT_EQ(low, range.low) << "level " << range.level;
        EXPECT_EQ(high, range.high) << "level " << range.level;
    }
}

}  // namespace
}  // namespace Vorn::Testing

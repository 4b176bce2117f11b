/*
 * Tests the circus planning functions: how many clowns of each kind a level gets, the timeline
 * that spawns them, the counts of swinging clowns and managers, the kind tables, and the strip's
 * carousel, icon and help-region helpers. Tests that draw random numbers seed CRand first, so
 * every run draws the same values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/circus/CircusLevel.h"
#include "game/circus/CircusStrip.h"
#include "game/kit/FrameHelp.h"
#include "game/kit/MainBoard.h"

namespace Vorn::Testing {
namespace {

// Tallies the timeline entries by kind into ten counters; at() throws on a kind outside 0 to 9
// instead of writing past the vector.
std::vector<int> KindCounts(const std::vector<CircusSpawnEntry>& timeline)
{
    std::vector<int> counts(10, 0);
    for (const CircusSpawnEntry& entry : timeline)
        ++counts.at(static_cast<size_t>(entry.kind));
    return counts;
}

// A level and the clown kinds its timeline must contain.
struct Mix {
    int level;
    std::set<int> kinds;
};

class CircusClownMix : public ::testing::TestWithParam<Mix> {};

TEST_P(CircusClownMix, OnlyTheLevelsKindsComeAndEveryClownIsPlanned)
{
    const Mix& mix = GetParam();
    CRandSeed(7);
    // Plans 37 clowns over 6000 ticks with no managers and no swinging clowns, since the last two
    // counts are zero.
    const std::vector<CircusSpawnEntry> timeline = BuildCircusTimeline(mix.level, 37, 6000, 0, 0);
    ASSERT_EQ(timeline.size(), 37u);
    // Kind 2 is allowed on every level because it takes the remainder of the split.
    for (const CircusSpawnEntry& entry : timeline)
        EXPECT_TRUE(mix.kinds.count(entry.kind) != 0 || entry.kind == 2) << "kind " << entry.kind;
    const std::vector<int> counts = KindCounts(timeline);
    for (int kind : mix.kinds)
        EXPECT_GT(counts[static_cast<size_t>(kind)], 0) << "kind " << kind;
}

INSTANTIATE_TEST_SUITE_P(Levels, CircusClownMix,
                         ::testing::Values(Mix{17, {2, 3, 4, 7}}, Mix{19, {1, 2, 3, 4, 7}},
                                           Mix{22, {1, 2, 3, 4, 6, 7}}, Mix{28, {0, 1, 2, 3, 4, 6, 7}},
                                           Mix{60, {0, 1, 2, 3, 4, 5, 6, 7}}, Mix{63, {0, 1, 5}},
                                           Mix{67, {2, 3, 4, 6, 7}}, Mix{71, {0, 1, 5}}));

TEST(CircusClownCounts, TheRemainderGoesToKindTwoWhateverItsWeight)
{
    int counts[kCircusClownKinds];
    // Level 63 with 40 clowns: kinds 0, 1 and 5 get 13 each, which makes 39, and the one left over
    // goes to kind 2 even though level 63 does not list it.
    CircusClownCounts(63, 40, counts);
    EXPECT_EQ(std::vector<int>(counts, counts + kCircusClownKinds), (std::vector<int>{13, 13, 1, 0, 0, 13, 0, 0}));
    CircusClownCounts(17, 10, counts);
    EXPECT_EQ(std::accumulate(counts, counts + kCircusClownKinds, 0), 10);
    // Zero clowns split into all-zero counts.
    CircusClownCounts(17, 0, counts);
    EXPECT_EQ(std::accumulate(counts, counts + kCircusClownKinds, 0), 0);
}

TEST(CircusTimeline, ClownsComeInTickOrderAndCloserTogetherAsTheLevelGoesOn)
{
    CRandSeed(3);
    const int ticks = 5500;
    const std::vector<CircusSpawnEntry> timeline = BuildCircusTimeline(17, 40, ticks, 0, 0);
    ASSERT_EQ(timeline.size(), 40u);
    EXPECT_TRUE(std::is_sorted(timeline.begin(), timeline.end(),
                               [](const CircusSpawnEntry& a, const CircusSpawnEntry& b) { return a.tick < b.tick; }));
    // The first clown may be due a few ticks before the clock starts: it comes at once.
    EXPECT_GT(timeline.front().tick, -ticks / 40);
    // Every clown is due before the level's last tick.
    EXPECT_LT(timeline.back().tick, ticks);
    // Compares ten gaps at each end. The even gap is 5500 / 40 = 137.5 ticks, so the early ten
    // come to about 1719 ticks and the late ten to about 1031, and 1719 * 4 is well above 1031 *
    // 5.
    const int earlyGaps = timeline[10].tick - timeline[0].tick;
    const int lateGaps = timeline[39].tick - timeline[29].tick;
    // The plan spaces clowns 1.25 times the even gap at the start and 0.75 times at the end.
    EXPECT_GT(earlyGaps * 4, lateGaps * 5);
}

TEST(CircusTimeline, SwingingClownsAndManagersAlternateSwingingClownFirstAndSpreadEvenly)
{
    // The fourth argument is the manager count and the fifth the swinging clown count: three
    // managers and two swinging clowns. The five fill 6000 ticks in slots of 1200, each at its
    // slot's middle, 600 + 1200k.
    const std::vector<CircusSpawnEntry> specials = BuildCircusTimeline(30, 0, 6000, 3, 2);
    std::vector<int> kinds;
    std::vector<int> ticks;
    for (const CircusSpawnEntry& entry : specials) {
        kinds.push_back(entry.kind);
        ticks.push_back(entry.tick);
    }
    // Swinging clowns and managers alternate, swinging clown first, until the swinging clowns run
    // out; the managers left over come last.
    EXPECT_EQ(kinds, (std::vector<int>{kSpawnSwingingClown, kSpawnManager, kSpawnSwingingClown, kSpawnManager,
                                       kSpawnManager}));
    EXPECT_EQ(ticks, (std::vector<int>{600, 1800, 3000, 4200, 5400}));

    CRandSeed(11);
    const std::vector<CircusSpawnEntry> mixed = BuildCircusTimeline(30, 20, 6000, 2, 1);
    // 20 planned clowns plus two managers and one swinging clown.
    EXPECT_EQ(mixed.size(), 23u);
    EXPECT_TRUE(std::is_sorted(mixed.begin(), mixed.end(),
                               [](const CircusSpawnEntry& a, const CircusSpawnEntry& b) { return a.tick < b.tick; }));
    const std::vector<int> counts = KindCounts(mixed);
    EXPECT_EQ(counts[kSpawnSwingingClown], 1);
    EXPECT_EQ(counts[kSpawnManager], 2);
}

TEST(CircusSpecialCounts, ComeFromTheirLevelsGrowWithTheLengthAndAreNeverNegative)
{
    struct Case {
        int level;
        int ticks;
        int fewestManagers;
        int fewestSwingers;
    };
    const Case cases[] = {
        {23, 6000, 0, 0},  // no swinging clown before level 24, no manager before 26
        {25, 6000, 0, 1},  {30, 6000, 2, 1},  {73, 9000, 4, 2},
        {30, 2000, 0, 0},  // a level too short for them gets none rather than a negative count
    };
    for (const Case& c : cases) {
        std::set<int> managers;
        std::set<int> swingers;
        // Forty seeds reveal the smallest and largest count each function draws.
        for (unsigned seed = 1; seed <= 40; ++seed) {
            CRandSeed(seed);
            managers.insert(CircusManagerCount(c.level, c.ticks));
            swingers.insert(CircusSwingerCount(c.level, c.ticks));
        }
        // A level that gets any specials gets either the fewest or one more. Counts of zero, and
        // levels before 26 for managers or before 24 for swinging clowns, show no spread.
        const int managerSpread = c.level >= 26 && c.fewestManagers > 0 ? 1 : 0;
        const int swingerSpread = c.level >= 24 && c.fewestSwingers > 0 ? 1 : 0;
        EXPECT_EQ(*managers.begin(), c.fewestManagers) << "level " << c.level;
        EXPECT_EQ(*managers.rbegin(), c.fewestManagers + managerSpread) << "level " << c.level;
        EXPECT_EQ(*swingers.begin(), c.fewestSwingers) << "level " << c.level;
        EXPECT_EQ(*swingers.rbegin(), c.fewestSwingers + swingerSpread) << "level " << c.level;
    }
}

TEST(CircusClownKinds, OnlySmallClownsGoOnJumpersAndKindsUnlockOverTheEndlessGame)
{
    std::vector<int> small;
    for (int kind = 0; kind < kCircusClownKinds; ++kind) {
        // Size class 1 is the small class that fits a jumper.
        if (CircusClownSizeClass(kind) == 1)
            small.push_back(kind);
    }
    EXPECT_EQ(small, (std::vector<int>{2, 3, 4, 6, 7}));
    std::vector<float> unlock;
    for (int kind = 0; kind < kCircusClownKinds; ++kind)
        unlock.push_back(CircusClownEndlessUnlock(kind));
    // The endless game's second from which each kind may come.
    EXPECT_EQ(unlock, (std::vector<float>{120, 30, 0, 0, 0, 180, 60, 0}));
}

// ---- the strip ----

TEST(CircusCarousel, TurnsTheShorterWayRoundAndStopsOnTheTarget)
{
    struct Case {
        float from;
        float target;
        float next;
    };
    // Angles are fractions of a turn in [0, 1), stepped a hundredth at a time the shorter way.
    // From 0, the target 0.66 is 0.34 away backward through 0, so the next angle is 0.99.
    const Case cases[] = {
        {0.0f, 0.33f, 0.01f},   {0.0f, 0.66f, 0.99f},  // round through 0
        {0.66f, 0.33f, 0.65f},  {0.66f, 0.0f, 0.67f},  // on through 1
        {0.325f, 0.33f, 0.33f}, {0.995f, 0.0f, 0.0f},  // the last step lands on the target
        {0.33f, 0.33f, 0.33f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TurnCarouselToward(c.from, c.target), c.next, 1e-5f) << c.from << " -> " << c.target;

    float angle = 0.66f;
    int steps = 0;
    // An exact float comparison works because the last step lands on the target itself rather than
    // near it.
    while (angle != 0.33f && steps < 200) {
        angle = TurnCarouselToward(angle, 0.33f);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 1.0f);
        ++steps;
    }
    // A third of a turn at a hundredth per step.
    EXPECT_EQ(steps, 33);
}

// Turned a quarter toward the large gloves and nine hundredths back, the carousel is a hair over half a
// turn short of the golden gloves, and goes round the other way; the kit's selector, whose measure of the
// way rounds that to an exact half, goes straight on. The frames drawn differ from then on.
TEST(CircusCarousel, AHairOverHalfATurnFromTheTargetGoesRoundTheOtherWayUnlikeTheKitsSelector)
{
    // 25 steps toward 0.33 reach about 0.25, and nine steps back toward 0 leave about 0.16.
    float angle = 0.0f;
    for (int step = 0; step < 25; ++step)
        angle = TurnCarouselToward(angle, 0.33f);
    for (int step = 0; step < 9; ++step)
        angle = TurnCarouselToward(angle, 0.0f);
    ASSERT_GT(0.66f - angle, 0.5f);
    EXPECT_LT(TurnCarouselToward(angle, 0.66f), angle);
    // With the drift the balloon and cake boards give it, the carousel's own.
    EXPECT_GT(MainBoard::TurnSelectorToward(angle, 0.66f, 0.0001f), angle);
}

TEST(CircusCarousel, IconsGrowToFullSizeInAQuarterOfAHundredStepsAndEmptyStocksFadeMore)
{
    // Counts the steps from the small scale to full size; the cap of 100 makes a scale that never
    // reaches exactly 1 fail on the step count.
    float scale = kCarouselSmallScale;
    int steps = 0;
    while (scale != 1.0f && steps < 100) {
        scale = StepIconScale(scale, 1.0f);
        ++steps;
    }
    EXPECT_GE(steps, 25);
    EXPECT_LE(steps, 26);
    // Full scale with true gives full opacity; at the small scale, passing true fades the icon
    // more than passing false.
    EXPECT_EQ(CarouselIconAlpha(1.0f, true), 255);
    EXPECT_GT(CarouselIconAlpha(kCarouselSmallScale, false), CarouselIconAlpha(kCarouselSmallScale, true));
}

TEST(CircusStripHelp, RegionsAndTheTwiceShownMarks)
{
    // Strip regions by x and y: x 158 to 319 is the gloves, and x 320 lies outside them. The power
    // punch and auto shoot regions lie further right, with a gap at 560, 550.
    EXPECT_EQ(StripHelpAt(158, 500), STRIP_HELP_GLOVES);
    EXPECT_EQ(StripHelpAt(319, 576), STRIP_HELP_GLOVES);
    EXPECT_EQ(StripHelpAt(320, 576), STRIP_HELP_NONE);
    EXPECT_EQ(StripHelpAt(400, 520), STRIP_HELP_POWER_PUNCH);
    EXPECT_EQ(StripHelpAt(500, 550), STRIP_HELP_AUTO_SHOOT);
    EXPECT_EQ(StripHelpAt(620, 523), STRIP_HELP_AUTO_SHOOT);
    EXPECT_EQ(StripHelpAt(560, 550), STRIP_HELP_NONE);

    // The balloon board's marks (1 and 2) stay as they are.
    int flags = 3;
    // Each call sets the first mark 0x10, then the second 0x20, and returns true. Once both are
    // set it returns false and leaves the flags unchanged.
    EXPECT_TRUE(FrameHelp::TakeTwiceShown(flags, 0x10, 0x20));
    EXPECT_EQ(flags, 0x13);
    EXPECT_TRUE(FrameHelp::TakeTwiceShown(flags, 0x10, 0x20));
    EXPECT_EQ(flags, 0x33);
    EXPECT_FALSE(FrameHelp::TakeTwiceShown(flags, 0x10, 0x20));
    EXPECT_EQ(flags, 0x33);
}

}  // namespace
}  // namespace Vorn::Testing

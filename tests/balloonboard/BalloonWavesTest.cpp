/*
 * Checks the balloon timeline that GenerateBalloonWaves builds from a level, a holder count, a
 * balloon total and a length in ticks, and the selector's turning step. Entries with a positive
 * count are holders carrying that many balloons; passers-by are stored with the negative count
 * kBiker or kStiltWalker. Each test seeds CRand first so its timelines repeat, and calls that
 * follow without reseeding draw on from the same stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "engine/util/CRand.h"
#include "game/balloon/BalloonBoard.h"
#include "game/balloon/BalloonLevel.h"

namespace Vorn::Testing {
namespace {

using Timeline = std::vector<BalloonTimelineEntry>;

constexpr int kBiker = BalloonTimelineEntry::kBiker;
constexpr int kStilts = BalloonTimelineEntry::kStiltWalker;

// Keeps only the balloon holders, the entries with a positive count, dropping the passers-by and
// their negative counts.
Timeline Holders(const Timeline& timeline)
{
    Timeline holders;
    std::copy_if(timeline.begin(), timeline.end(), std::back_inserter(holders),
                 [](const BalloonTimelineEntry& entry) { return entry.count > 0; });
    return holders;
}

int Count(const Timeline& timeline, int count)
{
    return static_cast<int>(std::count_if(timeline.begin(), timeline.end(),
                                          [&](const BalloonTimelineEntry& entry) { return entry.count == count; }));
}

// Maps each holder kind to how many holders of it appear; a kind that is absent gets no key, so
// map equality also rules out an extra kind.
std::map<int, int> KindCounts(const Timeline& holders)
{
    std::map<int, int> kinds;
    for (const BalloonTimelineEntry& entry : holders)
        ++kinds[entry.kind];
    return kinds;
}

// targets is the level's balloon total, and half of it, rounded down, is passed as the holder
// count; ticks is the level's length.
struct WaveCase {
    int level;
    int targets;
    int ticks;
};

class BalloonWaves : public ::testing::TestWithParam<WaveCase> {};

// Every balloon of the level is in some holder's hand, no entry holds more than a holder can show, and
// the timeline is in time order over the level's length.
TEST_P(BalloonWaves, ShareTheLevelsBalloonsInTimeOrder)
{
    const WaveCase& c = GetParam();
    CRandSeed(1234u + static_cast<unsigned>(c.level));
    const Timeline timeline = GenerateBalloonWaves(c.level, c.targets / 2, c.targets, c.ticks);
    const Timeline holders = Holders(timeline);
    ASSERT_EQ(static_cast<int>(holders.size()), c.targets / 2);

    int balloons = 0;
    int salesmen = 0;
    for (const BalloonTimelineEntry& entry : holders) {
        EXPECT_GE(entry.count, 1);
        EXPECT_LE(entry.count, 5);
        EXPECT_GE(entry.kind, 0);
        EXPECT_LE(entry.kind, 7);
        if (entry.kind == 7) {
            EXPECT_EQ(entry.count, 5);
            ++salesmen;
        }
        balloons += entry.count;
    }
    // Least total the holders can carry: five for each kind-7 holder and one for every other
    // holder. A requested total below it gives way to this minimum. For example, the case with 3
    // balloons has one holder, and if that holder is kind 7 the total is 5.
    const int atLeast = salesmen * 5 + static_cast<int>(holders.size()) - salesmen;
    EXPECT_EQ(balloons, std::max(c.targets, atLeast));

    EXPECT_TRUE(std::is_sorted(timeline.begin(), timeline.end(),
                               [](const auto& a, const auto& b) { return a.time < b.time; }));
    for (const BalloonTimelineEntry& entry : timeline) {
        EXPECT_GE(entry.time, 0);
        EXPECT_LT(entry.time, c.ticks);
    }
    if (!holders.empty()) {
        EXPECT_EQ(holders.front().time, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BalloonWaves,
                         ::testing::Values(WaveCase{0, 30, 6000}, WaveCase{2, 33, 6200}, WaveCase{5, 40, 6600},
                                           WaveCase{7, 51, 7500}, WaveCase{31, 60, 7500}, WaveCase{35, 34, 8000},
                                           WaveCase{38, 34, 8000}, WaveCase{41, 88, 9000}, WaveCase{44, 90, 9000},
                                           WaveCase{6, 4, 6000}, WaveCase{6, 3, 6000}));

TEST(BalloonWaveKinds, FixedMixesPutTheirRemainderOnTheirOwnKind)
{
    struct Mix {
        int level;
        std::map<int, int> kinds;
    };
    // 17 entries: level 35 weighs 4, 2, 4 (shares 6, 3, 6, two left over for the old women); level 38 weighs
    // 2, 2, 2, 1 (shares 4, 4, 4, 2, three left over for the Englishmen).
    const Mix mixes[] = {{35, {{2, 8}, {4, 3}, {6, 6}}}, {38, {{0, 4}, {1, 7}, {5, 4}, {7, 2}}}};
    for (const Mix& mix : mixes) {
        // Reseeded for each mix, so neither level's counts depend on the other having run first.
        CRandSeed(99u);
        EXPECT_EQ(KindCounts(Holders(GenerateBalloonWaves(mix.level, 17, 34, 8000))), mix.kinds) << mix.level;
    }
}

TEST(BalloonWaveKinds, KindsComeAsTheLevelsUnlockThem)
{
    struct Unlock {
        int level;
        std::set<int> allowed;
    };
    const Unlock unlocks[] = {{0, {0, 1, 2, 3}},          {2, {0, 1, 2, 3, 6}},       {4, {0, 1, 2, 3, 4, 6}},
                              {5, {0, 1, 2, 3, 4, 6, 7}}, {32, {0, 1, 2, 3, 4, 5, 6, 7}}};
    // Only checks that no kind outside the allowed set appears; an allowed kind that never shows
    // up still passes.
    for (const Unlock& unlock : unlocks) {
        CRandSeed(7u);
        for (const auto& [kind, count] : KindCounts(Holders(GenerateBalloonWaves(unlock.level, 60, 120, 8000))))
            EXPECT_TRUE(unlock.allowed.count(kind) == 1) << "level " << unlock.level << " kind " << kind;
    }
}

TEST(BalloonWavePassersBy, ComeAlternatelyBikerFirstSpreadOverTheLevel)
{
    CRandSeed(5u);
    const Timeline level0 = GenerateBalloonWaves(0, 15, 30, 6000);
    EXPECT_EQ(Count(level0, kBiker) + Count(level0, kStilts), 0);

    const Timeline level1 = GenerateBalloonWaves(1, 15, 30, 6000);
    EXPECT_EQ(Count(level1, kBiker), 0);
    ASSERT_EQ(Count(level1, kStilts), 1);

    // With 8000 ticks the two passers-by land at a quarter and three quarters of the level, 2000
    // and 6000, the biker first.
    const Timeline level5 = GenerateBalloonWaves(5, 15, 30, 8000);
    std::vector<BalloonTimelineEntry> passers;
    std::copy_if(level5.begin(), level5.end(), std::back_inserter(passers),
                 [](const BalloonTimelineEntry& entry) { return entry.count < 0; });
    ASSERT_EQ(passers.size(), 2u);
    EXPECT_EQ(passers[0].count, kBiker);
    EXPECT_EQ(passers[0].time, 2000);
    EXPECT_EQ(passers[1].count, kStilts);
    EXPECT_EQ(passers[1].time, 6000);

    // Late levels have a random number of each passer-by, two or three, so twenty seeds are tried.
    for (int seed = 0; seed < 20; ++seed) {
        CRandSeed(static_cast<unsigned>(seed));
        const Timeline late = GenerateBalloonWaves(41, 40, 80, 9000);
        EXPECT_GE(Count(late, kStilts), 2);
        EXPECT_LE(Count(late, kStilts), 3);
        EXPECT_GE(Count(late, kBiker), 2);
        EXPECT_LE(Count(late, kBiker), 3);
    }
}

TEST(BalloonWavePassersBy, ALevelTooSmallForHoldersStillGetsItsPassersBy)
{
    CRandSeed(3u);
    // No holders and a single balloon: the timeline still holds the level's two passers-by and
    // nothing else.
    const Timeline timeline = GenerateBalloonWaves(5, 0, 1, 6000);
    EXPECT_TRUE(Holders(timeline).empty());
    EXPECT_EQ(timeline.size(), 2u);
}

TEST(BalloonSelector, TurnsTheShorterWayRoundAndStopsOnTheTarget)
{
    struct Turn {
        float from;
        float to;
        int steps;
        bool upward;
    };
    // Step counts follow from the distance the shorter way round. For example, 0.66 to 0.0 is 0.34
    // upward through 1.0 against 0.66 downward, which takes 34 steps of at most 0.0101.
    const Turn turns[] = {
        {0.66f, 0.33f, 33, false},  // the last brilliant shot fired with long shots left
        {0.66f, 0.0f, 34, true},    // through 1.0, not back down
        {0.0f, 0.66f, 34, false},   // through 0.0 backwards
        {0.33f, 0.66f, 33, true},
        {0.0f, 0.5f, 50, true},     // both ways as long: straight toward it
    };
    for (const Turn& turn : turns) {
        float angle = turn.from;
        int steps = 0;
        // The cap of 200 stops the loop if a step never lands exactly on the target; the
        // step-count check then fails.
        while (angle != turn.to && steps < 200) {
            const float next = BalloonBoard::TurnSelectorToward(angle, turn.to, BalloonBoard::kSelectorDrift);
            // Undoes the wrap at 0 and 1 to get the signed step. For example, from 0.995 to 0.005
            // the raw difference is -0.99, which becomes +0.01, a step upward through 1.0.
            float moved = next - angle;
            if (moved > 0.5f)
                moved -= 1.0f;
            else if (moved < -0.5f)
                moved += 1.0f;
            EXPECT_EQ(moved > 0.0f, turn.upward) << turn.from << " -> " << turn.to;
            EXPECT_LE(std::fabs(moved), 0.0101f);
            EXPECT_GE(next, 0.0f);
            EXPECT_LT(next, 1.0f);
            angle = next;
            ++steps;
        }
        // The comparison is exact, so the last step has to land on the target rather than
        // overshoot it.
        EXPECT_EQ(angle, turn.to);
        EXPECT_EQ(steps, turn.steps) << turn.from << " -> " << turn.to;
        EXPECT_EQ(BalloonBoard::TurnSelectorToward(turn.to, turn.to, BalloonBoard::kSelectorDrift), turn.to);
    }
}

}  // namespace
}  // namespace Vorn::Testing

/*
 * Builds what a balloon level holds: a clamped lookup into the table of balloon looks, per-kind
 * holder weights for each level, and the level's timeline of entries. GenerateBalloonWaves fills a
 * bag of holder kinds from the weights and draws from it at random for entries spaced over the
 * level's ticks. It then hands the balloons still owed to random entries, and inserts stilt-walker
 * and biker passers-by in time order. Draws come from CRand, so two calls with the same arguments
 * can give different timelines.
 */
#include "game/balloon/BalloonLevel.h"

#include <algorithm>

#include "engine/util/CRand.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Curves.h"

namespace Vorn {

// ---- balloon looks ----

const BalloonLookInfo& GetBalloonLook(int look)
{
    static const BalloonLookInfo kLooks[LOOK_COUNT] = {
        {&IMAGE_YELLOW_BALLOON, &IMAGE_YELLOW_BALLOON_GLOW, MASK_YELLOW, 32, 80, 34, 34, 0, 0},
        {&IMAGE_BLUE_BALLOON, &IMAGE_BLUE_BALLOON_GLOW, MASK_YELLOW, 32, 80, 34, 34, 3, 3},
        {&IMAGE_PINK_BALLOON, &IMAGE_PINK_BALLOON_GLOW, MASK_YELLOW, 32, 80, 34, 34, 2, 2},
        {&IMAGE_RED_BALLOON, &IMAGE_RED_BALLOON_GLOW, MASK_YELLOW, 32, 80, 34, 34, 1, 1},
        {&IMAGE_YELLOW_BALLOON_SMALL, &IMAGE_YELLOW_BALLOON_SMALL_GLOW, MASK_SMALL_PINK, 23, 60, 24, 31, 0, 0},
        {&IMAGE_BLUE_BALLOON_SMALL, &IMAGE_BLUE_BALLOON_SMALL_GLOW, MASK_SMALL_PINK, 23, 60, 24, 31, 3, 3},
        {&IMAGE_PINK_BALLOON_SMALL, &IMAGE_PINK_BALLOON_SMALL_GLOW, MASK_SMALL_PINK, 23, 60, 24, 31, 2, 2},
        {&IMAGE_RED_BALLOON_SMALL, &IMAGE_RED_BALLOON_SMALL_GLOW, MASK_SMALL_PINK, 23, 60, 24, 31, 1, 1},
        {&IMAGE_HEART_BALLOON, &IMAGE_HEART_BALLOON_GLOW, MASK_HEART, 43, 89, 45, 67, 1, 1},
        {&IMAGE_FLOWER_BALLOON, &IMAGE_FLOWER_BALLOON_GLOW, MASK_FLOWER, 36, 76, 37, 41, 7, 6},
        {&IMAGE_MOON_BALLOON, &IMAGE_MOON_BALLOON_GLOW, MASK_MOON, 30, 87, 22, 46, 5, 5},
        {&IMAGE_ELEPHANT_BALLOON, &IMAGE_ELEPHANT_BALLOON_GLOW, MASK_ELEPHANT, 50, 70, 46, 40, 5, 5},
        {&IMAGE_FISH_BALLOON, &IMAGE_FISH_BALLOON_GLOW, MASK_FISH, 46, 85, 52, 44, 8, 4},
        {&IMAGE_PIG_BALLOON, &IMAGE_PIG_BALLOON_GLOW, MASK_PIG, 40, 72, 48, 40, 6, 5},
        {&IMAGE_DRAGON_BALLOON, &IMAGE_DRAGON_BALLOON_GLOW, MASK_DRAGON, 101, 83, 102, 52, 4, 4},
        {&IMAGE_YELLOW_BIRD_BALLOON, &IMAGE_YELLOW_BIRD_BALLOON_GLOW, MASK_YELLOW_BIRD, 33, 65, 37, 34, 0, 0},
        {&IMAGE_BLUE_BIRD_BALLOON, &IMAGE_BLUE_BIRD_BALLOON_GLOW, MASK_BLUE_BIRD, 36, 58, 36, 32, 3, 3},
        {&IMAGE_PINK_BIRD_BALLOON, &IMAGE_PINK_BIRD_BALLOON_GLOW, MASK_PINK_BIRD, 33, 55, 31, 29, 2, 2},
        {&IMAGE_GREEN_BIRD_BALLOON, &IMAGE_GREEN_BIRD_BALLOON_GLOW, MASK_GREEN_BIRD, 37, 54, 38, 27, 4, 4},
    };
    // An out-of-range look is clamped to the nearest end of the table, so -3 gives the first look
    // and 40 gives the last.
    return kLooks[std::clamp(look, 0, static_cast<int>(LOOK_COUNT) - 1)];
}

// ---- waves ----

void BalloonWaveWeights(int level, int weights[8])
{
    // Levels 35 and 38 take fixed weights; every other level unlocks kinds by level number.
    if (level == 35) {
        const int fixed[8] = {0, 0, 4, 0, 2, 0, 4, 0};
        std::copy(fixed, fixed + 8, weights);
        return;
    }
    if (level == 38) {
        const int fixed[8] = {2, 2, 0, 0, 0, 2, 0, 1};
        std::copy(fixed, fixed + 8, weights);
        return;
    }
    // Each weight is indexed by holder kind. For example, level 3 gives {3,3,3,3,0,0,2,0}, a total
    // of 14.
    weights[0] = 3;
    weights[1] = 3;
    weights[2] = 3;
    weights[3] = 3;
    weights[4] = level >= 4 ? 1 : 0;
    weights[5] = level >= 32 ? 2 : 0;
    weights[6] = level >= 2 ? 2 : 0;
    weights[7] = level >= 5 ? 2 : 0;
}

namespace {

constexpr int kSalesmanKind = 7;
constexpr int kMaxEntryBalloons = 5;

// Every kind as often as its share of the entries; what the shares leave over goes to one kind.
std::vector<int> FillKindBag(int level, int entryCount)
{
    int weights[8];
    BalloonWaveWeights(level, weights);
    int total = 0;
    for (int weight : weights)
        total += weight;
    // Each share is truncated. For level 3 with 10 entries, perWeight is 10/14, about 0.71, so
    // kinds 0 to 3 get 2 each, kind 6 gets 1, and 9 are shared. The leftover 1 goes to kind 0,
    // making its share 3 and the bag 10 long.
    const float perWeight = static_cast<float>(entryCount) / static_cast<float>(total);
    int shares[8];
    int shared = 0;
    for (int kind = 0; kind < 8; ++kind) {
        shares[kind] = static_cast<int>(static_cast<float>(weights[kind]) * perWeight);
        shared += shares[kind];
    }
    const int remainderKind = level == 38 ? 1 : (level == 35 ? 2 : 0);
    shares[remainderKind] += entryCount - shared;
    std::vector<int> bag;
    bag.reserve(static_cast<std::size_t>(std::max(entryCount, 0)));
    for (int kind = 0; kind < 8; ++kind)
        bag.insert(bag.end(), static_cast<std::size_t>(std::max(shares[kind], 0)), kind);
    return bag;
}

int EntryTime(int j, int entryCount, int levelTicks)
{
    // t runs from 0 up to just below 1. The time is 85% linear in t and 15% EaseOutRise(t), scaled
    // by levelTicks. For 10 entries over 1000 ticks, entry 5 gets 425 ticks from the linear part
    // plus 150 times EaseOutRise(0.5).
    const float t = static_cast<float>(j) / static_cast<float>(entryCount);
    const double mix = static_cast<double>(EaseOutRise(t)) * 0.15 + static_cast<double>(t) * 0.85;
    return static_cast<int>(static_cast<float>(mix * levelTicks));
}

void SpreadRemainingBalloons(std::vector<BalloonTimelineEntry>& timeline, int targetCount)
{
    if (timeline.empty())
        return;
    // The balloons owed are the target minus those already in entries, such as the salesman's 5.
    // If that is zero or less, nothing changes.
    int remaining = targetCount;
    for (const BalloonTimelineEntry& entry : timeline)
        remaining -= entry.count;
    // Room is left whenever there are balloons left: every entry takes five and there are half as
    // many entries as balloons.
    const int entries = static_cast<int>(timeline.size());
    while (remaining > 0) {
        // One balloon goes at a time to a random entry; an entry already at five is skipped and
        // another is drawn.
        BalloonTimelineEntry& entry = timeline[static_cast<std::size_t>(CRand() % entries)];
        if (entry.count < kMaxEntryBalloons) {
            ++entry.count;
            --remaining;
        }
    }
}

// The levels from which a kind of passer-by crosses a level: one from its first level, one or two (a
// random draw) from level 7, and one more from its crowd level on.
struct PasserByLevels {
    int first;
    int crowd;
};
constexpr PasserByLevels kStiltWalkerLevels{1, 40};
constexpr PasserByLevels kBikerLevels{5, 34};

// With stilt-walker levels {1,40}, level 3 gives 1, level 7 gives 1 or 2, and level 40 gives 2 or
// 3.
int PasserByCount(int level, PasserByLevels levels)
{
    int count = 0;
    if (level >= 7)
        count = 1 + CRand() % 2;
    else if (level >= levels.first)
        count = 1;
    if (level >= levels.crowd)
        ++count;
    return count;
}

void InsertInTimeOrder(std::vector<BalloonTimelineEntry>& timeline, const BalloonTimelineEntry& entry)
{
    // The new entry goes before the first entry at the same or a later time, so it precedes
    // entries of equal time. The timeline stays ordered by time only if it already was.
    const auto at = std::find_if(timeline.begin(), timeline.end(),
                                 [&](const BalloonTimelineEntry& other) { return other.time >= entry.time; });
    timeline.insert(at, entry);
}

void AddPassersBy(std::vector<BalloonTimelineEntry>& timeline, int level, int levelTicks)
{
    int stilts = PasserByCount(level, kStiltWalkerLevels);
    int bikers = PasserByCount(level, kBikerLevels);
    // When n is 0 the loop never runs, so its division by n is never reached.
    const int n = stilts + bikers;
    bool bikerNext = true;
    for (int k = 0; k < n; ++k) {
        BalloonTimelineEntry entry;
        // Each passer-by sits in the middle of one of n equal slices of the level. With 1200 ticks
        // and n = 3, the times are 200, 600 and 1000.
        entry.time = levelTicks * k / n + levelTicks / (2 * n);
        // While both kinds remain, bikers and stilt walkers alternate, starting with a biker. Once
        // one kind runs out, the rest are the other.
        const bool biker = stilts > 0 && bikers > 0 ? bikerNext : bikers > 0;
        bikerNext = !bikerNext;
        if (biker) {
            // For a passer-by, count holds a marker rather than a balloon count.
            entry.count = BalloonTimelineEntry::kBiker;
            --bikers;
        } else {
            entry.count = BalloonTimelineEntry::kStiltWalker;
            --stilts;
        }
        InsertInTimeOrder(timeline, entry);
    }
}

}  // namespace

std::vector<BalloonTimelineEntry> GenerateBalloonWaves(int level, int entryCount, int targetCount, int levelTicks)
{
    std::vector<BalloonTimelineEntry> timeline;
    // With no entries, the timeline holds only passers-by.
    if (entryCount > 0) {
        std::vector<int> bag = FillKindBag(level, entryCount);
        timeline.reserve(static_cast<std::size_t>(entryCount));
        // The bag holds entryCount kinds, and each is drawn at random without replacement. The
        // bag.empty() check ends the loop early if the bag came up short.
        for (int j = 0; j < entryCount && !bag.empty(); ++j) {
            BalloonTimelineEntry entry;
            entry.time = EntryTime(j, entryCount, levelTicks);
            const std::size_t pick = static_cast<std::size_t>(CRand() % static_cast<int>(bag.size()));
            entry.kind = bag[pick];
            bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(pick));
            // A salesman entry starts with the five-balloon maximum; any other entry starts with
            // one.
            entry.count = entry.kind == kSalesmanKind ? kMaxEntryBalloons : 1;
            timeline.push_back(entry);
        }
        SpreadRemainingBalloons(timeline, targetCount);
    }
    AddPassersBy(timeline, level, levelTicks);
    return timeline;
}

int BalloonSpecialRarity(int level)
{
    // Levels up to 2 give 0, levels 3 to 6 give 8, levels 7 to 35 give 7, and any later level
    // gives 6.
    if (level <= 2)
        return 0;
    if (level <= 6)
        return 8;
    if (level <= 35)
        return 7;
    return 6;
}

}  // namespace Vorn

/*
 * Plans a numbered level's spawns and looks up each clown kind's size class and endless unlock
 * time. The level's weights become a count for each kind, and kind 2 takes whatever rounding
 * leaves over. The counts fill a bag that is drawn from at random without putting back, so the
 * level gets exactly those kinds. Each drawn clown gets a jittered, eased tick. Managers and
 * swinging clowns, whose numbers are drawn separately, are then spread evenly over the level and
 * inserted by tick.
 */
#include "game/circus/CircusLevel.h"

#include <algorithm>

#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/kit/Curves.h"

namespace Vorn {

namespace {

// Both tables are indexed by clown kind 0..7 and read only through ValidKind.
constexpr int kSizeClasses[kCircusClownKinds] = {3, 2, 1, 1, 1, 2, 1, 1};
constexpr float kEndlessUnlock[kCircusClownKinds] = {120.0f, 30.0f, 0.0f, 0.0f, 0.0f, 180.0f, 60.0f, 0.0f};
// The kind that takes what the weights leave over.
constexpr int kRemainderKind = 2;

// A kind outside 0..7 reads the nearest end of the tables instead of going out of range.
int ValidKind(int kind) { return std::clamp(kind, 0, kCircusClownKinds - 1); }

// Every kind as often as its count, kinds ascending.
std::vector<int> FillKindBag(int level, int targetCount)
{
    int counts[kCircusClownKinds];
    CircusClownCounts(level, targetCount, counts);
    std::vector<int> bag;
    for (int kind = 0; kind < kCircusClownKinds; ++kind)
        bag.insert(bag.end(), static_cast<std::size_t>(counts[kind]), kind);
    return bag;
}

int TakeFromBag(std::vector<int>& bag)
{
    // The bag must not be empty, since its size is the modulus. Erasing the drawn entry means each
    // kind comes up exactly as often as its count.
    const std::size_t index = static_cast<std::size_t>(CRand() % static_cast<int>(bag.size()));
    const int kind = bag[index];
    bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(index));
    return kind;
}

// The spring clowns: early in the level the gaps are wider than even, late they are narrower.
void AddSpringClowns(int level, int targetCount, int levelTicks, std::vector<CircusSpawnEntry>& timeline)
{
    std::vector<int> bag = FillKindBag(level, targetCount);
    const float count = static_cast<float>(targetCount);
    // The bag normally holds targetCount kinds, because CircusClownCounts makes the counts sum to
    // it. The emptiness check ends the loop early if it holds fewer.
    for (int i = 0; i < targetCount && !bag.empty(); ++i) {
        const int kind = TakeFromBag(bag);
        const float step = 1.0f / count;
        // jitter lies in [-step/2, step/2), and the 0.6 factor moves a clown at most 0.3 of an
        // even gap. With 10 clowns, clown 3 gets u in about 0.27..0.33. Its tick is that u, eased,
        // as a share of levelTicks, truncated.
        const float jitter = RandomFloat(step) - step / 2.0f;
        const float u = static_cast<float>(i) / count + 0.6f * jitter;
        const float share = 0.25f * EaseOutRise(u) + 0.75f * u;
        timeline.push_back({kind, static_cast<int>(share * static_cast<float>(levelTicks))});
    }
}

void InsertInTickOrder(const CircusSpawnEntry& entry, std::vector<CircusSpawnEntry>& timeline)
{
    // The entry goes before the first entry whose tick is equal or later, so a special comes ahead
    // of a spring clown on the same tick.
    const auto at = std::find_if(timeline.begin(), timeline.end(),
                                 [&](const CircusSpawnEntry& other) { return other.tick >= entry.tick; });
    timeline.insert(at, entry);
}

// Managers and swinging clowns evenly over the level, alternating while both are left, swinging
// clowns first.
void AddSpecials(int levelTicks, int managerCount, int swingerCount, std::vector<CircusSpawnEntry>& timeline)
{
    int managers = std::max(managerCount, 0);
    int swingers = std::max(swingerCount, 0);
    const int total = managers + swingers;
    bool swingerNext = true;
    for (int j = 0; j < total; ++j) {
        // Each special takes the middle of one of total equal slices. For levelTicks 6000 and
        // total 4, the ticks are 750, 2250, 3750 and 5250.
        const int tick = levelTicks * j / total + levelTicks / (2 * total);
        bool swinger = swingerNext;
        // Once one kind runs out, the rest are the other kind, while swingerNext keeps flipping.
        // One manager and three swingers come as swinger, manager, swinger, swinger.
        if (managers == 0)
            swinger = true;
        else if (swingers == 0)
            swinger = false;
        swingerNext = !swingerNext;
        if (swinger)
            --swingers;
        else
            --managers;
        InsertInTickOrder({swinger ? kSpawnSwingingClown : kSpawnManager, tick}, timeline);
    }
}

}  // namespace

int CircusClownSizeClass(int kind) { return kSizeClasses[ValidKind(kind)]; }

float CircusClownEndlessUnlock(int kind) { return kEndlessUnlock[ValidKind(kind)]; }

void CircusClownWeights(int level, int weights[kCircusClownKinds])
{
    std::fill(weights, weights + kCircusClownKinds, 0);
    // These three levels use fixed weight sets instead of the thresholds below.
    if (level == 63 || level == 71) {
        weights[0] = weights[1] = weights[5] = 2;
        return;
    }
    if (level == 67) {
        weights[2] = weights[3] = weights[4] = weights[6] = weights[7] = 2;
        return;
    }
    // Every other level has kinds 2, 3, 4 and 7 at weight 2. Kinds 0, 5, 6 and 1 join from their
    // level thresholds, 5, 6 and 1 first at weight 1 and then at 2. Level 22 gives {0, 2, 2, 2, 2,
    // 0, 1, 2}.
    weights[2] = weights[3] = weights[4] = weights[7] = 2;
    if (level >= 28)
        weights[0] = 1;
    if (level >= 62)
        weights[5] = 2;
    else if (level >= 60)
        weights[5] = 1;
    if (level >= 23)
        weights[6] = 2;
    else if (level == 22)
        weights[6] = 1;
    if (level >= 20)
        weights[1] = 2;
    else if (level == 19)
        weights[1] = 1;
}

void CircusClownCounts(int level, int targetCount, int counts[kCircusClownKinds])
{
    int weights[kCircusClownKinds];
    CircusClownWeights(level, weights);
    int weightSum = 0;
    for (int weight : weights)
        weightSum += weight;
    // Every weight set includes a nonzero weight, so weightSum is never zero. For level 22 with 20
    // clowns, the ratio is 20/11. Kinds 1, 2, 3, 4 and 7 get 3 each and kind 6 gets 1, a sum of
    // 16, so kind 2 ends with 3 + 4 = 7.
    const float ratio = static_cast<float>(targetCount) / static_cast<float>(weightSum);
    int sum = 0;
    for (int kind = 0; kind < kCircusClownKinds; ++kind) {
        counts[kind] = static_cast<int>(ratio * static_cast<float>(weights[kind]));
        sum += counts[kind];
    }
    // Truncation only rounds down, so the remainder is what is missing to reach targetCount. The
    // max keeps the count at zero or above.
    counts[kRemainderKind] = std::max(counts[kRemainderKind] + targetCount - sum, 0);
}

int CircusManagerCount(int level, int levelTicks)
{
    if (level < 26)
        return 0;
    // Ticks are counted at 100 a second. A 90-second level (9000 ticks) gets 0 or 1 plus 6 minus
    // 2, that is 4 or 5 managers.
    const int seconds = levelTicks / 100;
    return std::max(CRand() % 2 + seconds / 15 - 2, 0);
}

int CircusSwingerCount(int level, int levelTicks)
{
    if (level < 24)
        return 0;
    const int seconds = levelTicks / 100;
    // The same 90-second level gets 0 or 1 plus 4 minus 2, that is 2 or 3 swinging clowns.
    return std::max(CRand() % 2 + seconds / 20 - 2, 0);
}

std::vector<CircusSpawnEntry> BuildCircusTimeline(int level, int targetCount, int levelTicks, int managerCount,
                                                  int swingerCount)
{
    std::vector<CircusSpawnEntry> timeline;
    // Spring clowns are appended first and the specials inserted among them. With no target clowns
    // the timeline holds only specials.
    if (targetCount > 0)
        AddSpringClowns(level, targetCount, levelTicks, timeline);
    AddSpecials(levelTicks, managerCount, swingerCount, timeline);
    return timeline;
}

}  // namespace Vorn

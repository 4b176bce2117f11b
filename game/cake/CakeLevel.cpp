// The people schedule of a numbered cake level: who comes out how often, spread over the run of the
// wall's lead a little faster at first, with the cameraman's walks and the managers among them.

#include <algorithm>

#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/cake/CakeLevel.h"
#include "game/kit/Curves.h"

namespace Vorn {

namespace {

// Levels 12, 48 and 54 use a fixed mix of kinds in CakePeopleWeights and drop two or three speed
// bonuses in CakeSpeedBonusCount.
bool IsEasyMixLevel(int level) { return level == 12 || level == 48 || level == 54; }

// This level's fixed mix is mostly hair boys and lollipop girls, with a few hat men, and lollipop
// girls take the rounding remainder.
constexpr int kHardMixLevel = 51;

// Appearances of each kind: its share of the count by weight, the rest to one kind.
std::vector<int> FillKindBag(int level, int count)
{
    // Each kind gets count times its weight over the total, rounded down. For example, level 10
    // with count 20 has weights 3,0,0,3,3,3,1 (total 13), which gives shares 4,0,0,4,4,4,1.
    int weights[kCakeRegularKinds];
    int remainderKind = SCHEDULE_OLD_MAN;
    CakePeopleWeights(level, weights, &remainderKind);
    int total = 0;
    for (int weight : weights)
        total += weight;
    const float perWeight = static_cast<float>(count) / static_cast<float>(total);
    int shares[kCakeRegularKinds];
    int shared = 0;
    for (int kind = 0; kind < kCakeRegularKinds; ++kind) {
        shares[kind] = static_cast<int>(perWeight * static_cast<float>(weights[kind]));
        shared += shares[kind];
    }
    // In the example the shares add up to 17, so the old man gets the missing 3 and ends on 7. The
    // bag then holds exactly count entries.
    shares[remainderKind] += count - shared;
    std::vector<int> bag;
    // A negative count or share adds nothing to the bag, rather than turning into a huge size.
    bag.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int kind = 0; kind < kCakeRegularKinds; ++kind)
        bag.insert(bag.end(), static_cast<std::size_t>(std::max(shares[kind], 0)), kind);
    return bag;
}

void InsertByTime(std::vector<CakeScheduleEntry>& schedule, const CakeScheduleEntry& entry)
{
    // The entry goes in front of the first entry at the same time or later. A schedule that is
    // sorted by time stays sorted.
    const auto at = std::find_if(schedule.begin(), schedule.end(),
                                 [&](const CakeScheduleEntry& other) { return other.time >= entry.time; });
    schedule.insert(at, entry);
}

void AddEvenlySpread(std::vector<CakeScheduleEntry>& schedule, int kind, int n, int wallEnd)
{
    // Entry i sits in the middle of the i-th of n equal parts. For example, wallEnd 8000 with n 4
    // gives 1000, 3000, 5000 and 7000. When n is zero the loop never runs, so nothing is divided
    // by it.
    for (int i = 0; i < n; ++i)
        InsertByTime(schedule, {kind, wallEnd * i / n + wallEnd / (2 * n)});
}

// No walks below level 11 and exactly one at level 11. Levels up to 49 get 0 or 1, and later
// levels get 0 to 2.
int CameramanWalks(int level)
{
    if (level < 11)
        return 0;
    if (level == 11)
        return 1;
    if (level < 50)
        return CRand() % 2;
    return CRand() % 3;
}

// No managers below level 13. Levels up to 44 get 4 to 7, and later levels get 10 to 13.
int Managers(int level)
{
    if (level < 13)
        return 0;
    if (level < 45)
        return 4 + CRand() % 4;
    return 10 + CRand() % 4;
}

}  // namespace

void CakePeopleWeights(int level, int weights[kCakeRegularKinds], int* remainderKind)
{
    if (IsEasyMixLevel(level)) {
        const int fixed[kCakeRegularKinds] = {2, 0, 0, 2, 2, 2, 0};
        std::copy(fixed, fixed + kCakeRegularKinds, weights);
        *remainderKind = SCHEDULE_OLD_MAN;
        return;
    }
    if (level == kHardMixLevel) {
        const int fixed[kCakeRegularKinds] = {0, 4, 1, 0, 0, 0, 4};
        std::copy(fixed, fixed + kCakeRegularKinds, weights);
        *remainderKind = SCHEDULE_LOLLIPOP_GIRL;
        return;
    }
    // The mix grows with the level: lollipop girls from level 9 (weight 1) and level 11 (weight
    // 2), hat men from 14 and 16, hair boys from 46.
    weights[SCHEDULE_OLD_MAN] = 3;
    weights[SCHEDULE_HAIR_BOY] = level >= 46 ? 1 : 0;
    weights[SCHEDULE_HAT_MAN] = level >= 16 ? 2 : (level >= 14 ? 1 : 0);
    weights[SCHEDULE_BUSINESS_MAN] = 3;
    weights[SCHEDULE_HAT_BOY] = 3;
    weights[SCHEDULE_CLOWN] = 3;
    weights[SCHEDULE_LOLLIPOP_GIRL] = level >= 11 ? 2 : (level >= 9 ? 1 : 0);
    *remainderKind = SCHEDULE_OLD_MAN;
}

std::vector<CakeScheduleEntry> GenerateCakeSchedule(int level, int count, float run)
{
    std::vector<CakeScheduleEntry> schedule;
    // This return also keeps FillKindBag from dividing a zero count.
    if (count <= 0)
        return schedule;
    std::vector<int> bag = FillKindBag(level, count);
    schedule.reserve(static_cast<std::size_t>(count));
    const float step = 1.0f / static_cast<float>(count);
    // Kinds are drawn from the bag without putting them back, so each kind comes exactly its share
    // of times in random order. The check on the bag stops the loop early if the bag holds fewer
    // than count entries.
    for (int k = 0; k < count && !bag.empty(); ++k) {
        const std::size_t pick = static_cast<std::size_t>(CRand() % static_cast<int>(bag.size()));
        const int kind = bag[pick];
        bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(pick));
        const float jitter = RandomFloat(step);
        // Position k sits at k/count, moved by 0.6 times the jitter less half a step. For example,
        // with count 10 and a jitter of half a step, k 5 gives u 0.5.
        const float u = static_cast<float>(k) * step + 0.6f * (jitter - step / 2.0f);
        // The time is 20% of the eased curve plus 80% of the straight line, then scaled by run.
        // With u 0.5 and run 1000 the time is 200 times EaseOutRise(0.5), plus 400.
        const float e = 0.2f * EaseOutRise(u) + 0.8f * u;
        schedule.push_back({kind, static_cast<int>(e * run)});
    }
    return schedule;
}

void AddCakeCameramenAndManagers(std::vector<CakeScheduleEntry>& schedule, int level, int wallEnd)
{
    const int walks = CameramanWalks(level);
    const int managers = Managers(level);
    AddEvenlySpread(schedule, SCHEDULE_CAMERAMAN, walks, wallEnd);
    AddEvenlySpread(schedule, SCHEDULE_MANAGER, managers, wallEnd);
}

int CakeSpeedBonusCount(int level)
{
    if (IsEasyMixLevel(level))
        return 2 + CRand() % 2;
    if (level >= 50)
        return CRand() % 4;
    if (level >= 45)
        return CRand() % 3;
    // Below level 45 the result is 1 on half the draws and otherwise 0 or 1, so 1 comes three
    // times in four.
    if (CRand() % 2 == 0)
        return 1;
    return CRand() % 2;
}

}  // namespace Vorn

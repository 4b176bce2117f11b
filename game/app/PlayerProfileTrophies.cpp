// The profile's trophy counters, each climbing its ladder of the trophy table. They stand apart from the
// record and file code so that the profile's reader builds without the trophy table and its pictures
// (the fuzz targets take the reader alone).
#include <array>
#include <vector>

#include "game/app/PlayerProfile.h"
#include "game/app/Trophies.h"

namespace Vorn {

// ---- trophy counters ----

void PlayerProfile::ResetAccuracyRun() { accuracyRun = 0; }

namespace {

// The trophies earned through the counter, from the one without a prerequisite up to the top.
std::vector<int> TrophyLadder(TrophyCounter counter)
{
    std::vector<int> ladder;
    int below = -1;
    for (bool found = true; found;) {
        found = false;
        for (int trophy = 0; trophy < TROPHY_COUNT; ++trophy) {
            const TrophyCondition& condition = GetTrophyInfo(trophy).condition;
            if (condition.counter == counter && condition.prerequisite == below) {
                ladder.push_back(trophy);
                below = trophy;
                found = true;
                break;
            }
        }
    }
    return ladder;
}

// The table does not change, so each counter's ladder is worked out once, not on every hit.
const std::vector<int>& LadderOf(TrophyCounter counter)
{
    constexpr int kCounters = static_cast<int>(TrophyCounter::Score) + 1;
    static const std::array<std::vector<int>, kCounters> ladders = [] {
        std::array<std::vector<int>, kCounters> all;
        for (int c = 0; c < kCounters; ++c)
            all[c] = TrophyLadder(static_cast<TrophyCounter>(c));
        return all;
    }();
    return ladders[static_cast<int>(counter)];
}

}  // namespace

int PlayerProfile::ClimbTrophyLadder(TrophyCounter counter, int* run, int& count)
{
    const std::vector<int>& ladder = LadderOf(counter);
    if (ladder.empty() || HasTrophy(ladder.back()))
        return -1;
    // The highest step earned below the top decides the next; with none earned it is the first.
    size_t next = 0;
    for (size_t step = ladder.size() - 1; step-- > 0;) {
        if (HasTrophy(ladder[step])) {
            next = step + 1;
            break;
        }
    }
    const TrophyCondition& condition = GetTrophyInfo(ladder[next]).condition;
    if (run != nullptr) {
        *run += 1;
        if (*run < condition.runLength)
            return -1;
        *run = 0;
    }
    count += 1;
    if (count < condition.needed)
        return -1;
    if (condition.restartsOnAward)
        count = 0;
    return ladder[next];
}

int PlayerProfile::CountAccurateHit()
{
    return ClimbTrophyLadder(TrophyCounter::AccurateHits, &accuracyRun, accuracyRuns);
}

void PlayerProfile::ResetFastRun() { fastRun = 0; }

int PlayerProfile::CountFastHit() { return ClimbTrophyLadder(TrophyCounter::FastHits, &fastRun, fastRuns); }

int PlayerProfile::CountExpertGoal() { return ClimbTrophyLadder(TrophyCounter::ExpertLevels, nullptr, expertCount); }

int PlayerProfile::CountFirstTryLevel()
{
    return ClimbTrophyLadder(TrophyCounter::FirstTryLevels, nullptr, firstTryCount);
}

int PlayerProfile::CountTokenLevel() { return ClimbTrophyLadder(TrophyCounter::TokenLevels, nullptr, tokenLevelCount); }

int PlayerProfile::CountFriendlyFreeLevel()
{
    return ClimbTrophyLadder(TrophyCounter::FriendlyFreeLevels, nullptr, friendlyFreeCount);
}

}  // namespace Vorn

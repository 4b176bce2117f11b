// The player record: reset kinds, its form in the profile file and the trophy counters.

#include <gtest/gtest.h>

#include <clocale>
#include <functional>

#include "engine/util/Random.h"
#include "profiles/ProfileFixtures.h"

namespace Vorn {
namespace {

using Testing::DistinctProfile;
using Testing::ExpectSameProfile;
using Testing::LongAt;

// Serializes a single record without the file around it, trimmed to the written length as
// FileBytes does.
std::vector<unsigned char> RecordBytes(const PlayerProfile& profile)
{
    Buffer buffer;
    profile.Write(buffer);
    return {buffer.data.begin(), buffer.data.begin() + buffer.GetDataLen()};
}

TEST(PlayerProfileRecord, EveryFieldSurvivesWriteAndRead)
{
    const PlayerProfile original = DistinctProfile(L"Zo\u00eb");
    Buffer buffer;
    original.Write(buffer);
    // A record is 719 bytes plus one byte per name character. "Zoë" adds 3, because ë fits in one
    // Latin-1 byte.
    EXPECT_EQ(buffer.GetDataLen(), 719 + 3);

    // Reads into a blank record so that no id is drawn while the test runs.
    PlayerProfile read{PlayerProfile::Blank{}};
    ASSERT_TRUE(read.Read(buffer));
    ExpectSameProfile(original, read);
}

TEST(PlayerProfileRecord, FixedFieldsSitAtTheirFileOffsets)
{
    const PlayerProfile profile = DistinctProfile(L"Ann");
    const std::vector<unsigned char> bytes = RecordBytes(profile);
    ASSERT_EQ(bytes.size(), 719u + 3u);
    EXPECT_EQ(LongAt(bytes, 0), profile.id);
    // The name length is a 2-byte little-endian count, followed by the name bytes.
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 3);
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 9), "Ann");

    // 4 id bytes + 2 length bytes + 3 name bytes. The offsets below count from here.
    const size_t fields = 9;
    struct Long {
        size_t offset;
        int expected;
    };
    // Offsets are relative to the fields. 20 holds the 1.12 factor as 11200. The three-element
    // groups sit 12 bytes apart. Each level takes 6 bytes: a 4-byte best score at 151 + 6*level
    // and two flag bytes after it. 709 is the record's last four bytes, expected to read zero.
    const Long longs[] = {
        {0, profile.score}, {4, profile.lives}, {8, profile.completedLevels}, {12, profile.tokens},
        {16, profile.difficulty}, {20, 11200}, {24, profile.expertStreak}, {28, profile.goalStreak},
        {32, profile.songChoice}, {36, profile.balloonStocks[0]}, {48, profile.cakeStocks[0]},
        {60, profile.circusStocks[0]}, {72, profile.autoStocks[0]}, {80, profile.tickets[0]},
        {92, profile.miniGameCounters[0]}, {104, profile.miniGameLastScores[0]}, {116, profile.latestTrophy},
        {120, profile.contestsPlayed}, {124, profile.mapVisitsSinceContest}, {151, profile.bestScore[0]},
        {151 + 6 * 73, profile.bestScore[73]}, {596, profile.accuracyRun}, {624, profile.friendlyFreeCount},
        {677, profile.autoShoot.idleStreak}, {689, profile.autoShoot.reminders}, {693, profile.starSlot},
        {697, profile.helpCount}, {705, profile.helpSeenB}, {709, 0},
    };
    for (const Long& field : longs)
        EXPECT_EQ(LongAt(bytes, fields + field.offset), field.expected) << "offset " << field.offset;

    struct Flag {
        size_t offset;
        bool expected;
    };
    // Each flag is one byte, 0 or 1. The offsets imply dialogueFlags start at 130, ticketHintShown
    // at 133, trophies at 136 and onceFlags at 629.
    const Flag flags[] = {
        {128, profile.playedFlag}, {129, profile.endlessPlayed}, {131, profile.dialogueFlags[1]},
        {135, profile.ticketHintShown[2]}, {137, profile.trophies[1]}, {155, profile.expertReached[0]},
        {156, profile.tokenCounted[0]}, {595, profile.lastAttemptFailed}, {628, profile.showTutorials},
        {629 + 3, profile.onceFlags[3]}, {629 + 47, profile.onceFlags[47]},
    };
    for (const Flag& flag : flags)
        EXPECT_EQ(bytes[fields + flag.offset], flag.expected ? 1 : 0) << "offset " << flag.offset;
}

TEST(PlayerProfileRecord, FactorIsStoredInTenThousandthsCutTowardZero)
{
    struct Case {
        float factor;
        int stored;
        float readBack;
    };
    // 1.05f lies just under 1.05, so 1.05f × 10000 is cut down to 10499 and reads back as 1.0499f.
    // The other factors are exact and come back unchanged.
    const Case cases[] = {
        {1.0f, 10000, 1.0f},
        {1.05f, 10499, 1.0499f},
        {0.85f, 8500, 0.85f},
        {1.12f, 11200, 1.12f},
        {0.75f, 7500, 0.75f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDifficultyFactor(c.factor), c.stored) << c.factor;
        EXPECT_EQ(DecodeDifficultyFactor(c.stored), c.readBack) << c.stored;
    }
}

// Each write-and-read cycle may cut the value a little further, because a decoded factor can
// itself fall just under its ten-thousandth. The loop lets it drop but never to 1.0495 or below,
// and the final cycle must leave it unchanged.
TEST(PlayerProfileRecord, RepeatedSavingLowersAFactorOnlyUntilItIsExact)
{
    PlayerProfile profile = DistinctProfile(L"Ann");
    profile.difficultyFactor = 1.05f;
    float previous = profile.difficultyFactor;
    for (int round = 0; round < 6; ++round) {
        Buffer buffer;
        profile.Write(buffer);
        ASSERT_TRUE(profile.Read(buffer));
        EXPECT_LE(profile.difficultyFactor, previous);
        EXPECT_GT(profile.difficultyFactor, 1.0495f);
        previous = profile.difficultyFactor;
    }
    Buffer buffer;
    profile.Write(buffer);
    ASSERT_TRUE(profile.Read(buffer));
    EXPECT_EQ(profile.difficultyFactor, previous);
}

TEST(PlayerProfileRecord, NamesAreOneLatin1BytePerCharacterWhateverTheLocale)
{
    // The locale name is copied at once, because a later setlocale call may overwrite the string
    // it returned.
    const char* const previousLocale = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previousLocale ? previousLocale : "C";
    // Switches to a UTF-8 locale, so a name conversion that followed the locale would write
    // several bytes per character and break the one-byte-per-character form.
    std::setlocale(LC_ALL, "C.UTF-8");

    struct Case {
        std::wstring name;
        std::string stored;
    };
    // Names of 300 characters are cut to kMaxPlayerNameLength. An empty name stores no bytes.
    const Case cases[] = {
        {L"Zo\u00eb", "Zo\xeb"},
        {L"\u00ff\u00e9A", "\xff\xe9" "A"},
        // A character one byte cannot hold makes the whole name empty, as the file has no other form.
        {L"Ann\u0100", ""},
        {L"\u20ac", ""},
        {std::wstring(300, L'x'), std::string(kMaxPlayerNameLength, 'x')},
        {L"", ""},
    };
    for (const Case& c : cases) {
        PlayerProfile profile{PlayerProfile::Blank{}};
        profile.name = c.name;
        const std::vector<unsigned char> bytes = RecordBytes(profile);
        // The record grows by exactly the stored name bytes, so a name that cannot be stored adds
        // nothing.
        EXPECT_EQ(bytes.size(), 719 + c.stored.size());
        EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 6 + static_cast<long>(c.stored.size())), c.stored);

        Buffer buffer;
        profile.Write(buffer);
        PlayerProfile read{PlayerProfile::Blank{}};
        ASSERT_TRUE(read.Read(buffer));
        // The expected read-back name is derived from the stored bytes, not the original, because
        // cut or emptied names do not round-trip.
        EXPECT_EQ(read.name, NameFromFileBytes(c.stored));
    }
    std::setlocale(LC_ALL, saved.c_str());
}

// Reset(true) clears everything. Reset(false) keeps endlessPlayed, dialogueFlags and the set
// onceFlags. Both restore the starting values listed below and draw a new id in 0..32767.
TEST(PlayerProfileRecord, ARestartKeepsOnlyTheOneTimeMarks)
{
    PlayerProfile full = DistinctProfile(L"Ann");
    full.endlessPlayed = true;
    PlayerProfile restart = full;
    full.Reset(true);
    restart.Reset(false);

    for (const PlayerProfile* p : {&full, &restart}) {
        EXPECT_TRUE(p->name.empty());
        EXPECT_EQ(p->lives, 3);
        EXPECT_EQ(p->score, 0);
        EXPECT_EQ(p->completedLevels, 0);
        EXPECT_EQ(p->difficulty, 1);
        EXPECT_EQ(p->difficultyFactor, 1.0f);
        EXPECT_EQ(p->latestTrophy, -1);
        EXPECT_FALSE(p->trophies[1]);
        EXPECT_EQ(p->bestScore[5], 0);
        EXPECT_TRUE(p->showTutorials);
        EXPECT_EQ(p->fastRuns, 0);
        EXPECT_EQ(p->helpSeenA, 0);
        EXPECT_FALSE(p->ticketHintShown[2]);
        EXPECT_GE(p->id, 0);
        EXPECT_LE(p->id, 32767);
    }
    EXPECT_FALSE(full.endlessPlayed);
    EXPECT_FALSE(full.dialogueFlags[1]);
    EXPECT_FALSE(full.onceFlags[3]);
    EXPECT_TRUE(restart.endlessPlayed);
    EXPECT_TRUE(restart.dialogueFlags[1]);
    EXPECT_TRUE(restart.onceFlags[3]);
    EXPECT_FALSE(restart.onceFlags[4]);
}

// Reseeding with 77 lets the test predict the next two draws. Constructing a record takes the
// first draw, and Reset takes the second.
TEST(PlayerProfileRecord, EveryResetDrawsTheIdFromTheSharedGenerator)
{
    SeedRandom(77);
    const int first = RandomInt(32768);
    const int second = RandomInt(32768);
    SeedRandom(77);
    PlayerProfile profile;
    EXPECT_EQ(profile.id, first);
    profile.Reset(false);
    EXPECT_EQ(profile.id, second);

    // A blank record draws nothing.
    SeedRandom(77);
    // Reseeded, the blank record leaves the first draw for the RandomInt call below, which proves
    // it drew nothing.
    const PlayerProfile blank{PlayerProfile::Blank{}};
    EXPECT_EQ(blank.id, 0);
    EXPECT_EQ(RandomInt(32768), first);
}

TEST(PlayerProfileRecord, ANewGameClearsTheRunningGameOnly)
{
    // Lives are set to 0 first so that the reset back to 3 is visible.
    PlayerProfile profile = DistinctProfile(L"Ann");
    profile.lives = 0;
    const PlayerProfile before = profile;
    profile.ResetGame();
    EXPECT_EQ(profile.lives, 3);
    EXPECT_EQ(profile.score, 0);
    EXPECT_EQ(profile.tokens, 0);
    for (int i = 0; i < 3; ++i) {
        // The four stock and ticket groups must all be cleared, while the mini-game counters,
        // progress, best scores, trophies and factor are kept.
        EXPECT_EQ(profile.balloonStocks[i] + profile.cakeStocks[i] + profile.circusStocks[i] + profile.tickets[i], 0);
        EXPECT_EQ(profile.miniGameCounters[i], before.miniGameCounters[i]);
    }
    EXPECT_EQ(profile.autoStocks[0] + profile.autoStocks[1], 0);
    EXPECT_EQ(profile.completedLevels, before.completedLevels);
    EXPECT_EQ(profile.bestScore[9], before.bestScore[9]);
    EXPECT_EQ(profile.trophies[1], before.trophies[1]);
    EXPECT_EQ(profile.difficultyFactor, before.difficultyFactor);
}

TEST(PlayerProfileTrophies, AwardingMarksTheLatestUntilTaken)
{
    PlayerProfile profile{PlayerProfile::Blank{}};
    // With no trophy awarded, taking the latest gives -1.
    EXPECT_EQ(profile.TakeLatestTrophy(), -1);
    profile.AwardTrophy(3);
    profile.AwardTrophy(12);
    EXPECT_TRUE(profile.HasTrophy(3));
    EXPECT_TRUE(profile.HasTrophy(12));
    EXPECT_FALSE(profile.HasTrophy(4));
    // Only the last award is reported, and taking it clears it, so a second take gives -1.
    EXPECT_EQ(profile.TakeLatestTrophy(), 12);
    EXPECT_EQ(profile.TakeLatestTrophy(), -1);
    // Indices -1, 15 and 1000 are ignored and leave no latest trophy.
    for (const int outside : {-1, 15, 1000}) {
        profile.AwardTrophy(outside);
        EXPECT_FALSE(profile.HasTrophy(outside));
    }
    EXPECT_EQ(profile.latestTrophy, -1);
}

// A counter called again and again: on which call it first gives a trophy, and which.
struct CounterCase {
    // Used as the generated test's name suffix.
    const char* name;
    std::function<int(PlayerProfile&)> count;
    // Trophies set beforehand. The case needs them held to reach its later trophy.
    std::vector<int> held;
    // The call number, counted from 1, on which the trophy must come. Every earlier call must
    // return -1.
    int callsNeeded;
    int trophy;
};

class PlayerProfileCounters : public ::testing::TestWithParam<CounterCase> {};

TEST_P(PlayerProfileCounters, GiveTheirTrophyOnTheExactCall)
{
    const CounterCase& c = GetParam();
    PlayerProfile profile{PlayerProfile::Blank{}};
    for (const int trophy : c.held)
        profile.trophies[trophy] = true;
    for (int call = 1; call < c.callsNeeded; ++call)
        ASSERT_EQ(c.count(profile), -1) << "call " << call;
    EXPECT_EQ(c.count(profile), c.trophy);
}

// These wrappers adapt each counting member function to the std::function the cases hold.
int CountAccurate(PlayerProfile& p) { return p.CountAccurateHit(); }
int CountFast(PlayerProfile& p) { return p.CountFastHit(); }
int CountExpert(PlayerProfile& p) { return p.CountExpertGoal(); }
int CountFirstTry(PlayerProfile& p) { return p.CountFirstTryLevel(); }
int CountToken(PlayerProfile& p) { return p.CountTokenLevel(); }
int CountFriendlyFree(PlayerProfile& p) { return p.CountFriendlyFreeLevel(); }

// Fast hits come in runs of 5, as the restart test shows. The first fast trophy, 5, comes after
// 5*20 = 100 calls, and once it is held the next comes after 10*30 calls.
INSTANTIATE_TEST_SUITE_P(
    Trophies, PlayerProfileCounters,
    ::testing::Values(CounterCase{"accuracy", CountAccurate, {}, 20 * 30, 10},
                      CounterCase{"accuracySecond", CountAccurate, {10}, 30 * 60, 14},
                      CounterCase{"fast", CountFast, {}, 5 * 20, 5},
                      CounterCase{"fastSecond", CountFast, {5}, 10 * 30, 2},
                      CounterCase{"fastThird", CountFast, {5, 2}, 15 * 40, 0},
                      CounterCase{"expert", CountExpert, {}, 20, 9},
                      CounterCase{"expertSecond", CountExpert, {9}, 50, 11},
                      CounterCase{"firstTry", CountFirstTry, {}, 10, 13},
                      CounterCase{"firstTrySecond", CountFirstTry, {13}, 20, 8},
                      CounterCase{"firstTryThird", CountFirstTry, {13, 8}, 40, 7},
                      CounterCase{"token", CountToken, {}, 15, 1},
                      CounterCase{"tokenSecond", CountToken, {1}, 25, 4},
                      CounterCase{"friendlyFree", CountFriendlyFree, {}, 10, 6},
                      CounterCase{"friendlyFreeSecond", CountFriendlyFree, {6}, 25, 12}),
    [](const ::testing::TestParamInfo<CounterCase>& info) { return std::string(info.param.name); });

TEST(PlayerProfileTrophies, AnEarnedFinalTrophyStopsItsCounter)
{
    struct Case {
        int finalTrophy;
        std::function<int(PlayerProfile&)> count;
        // A pointer to the counter that must stay at 0 once the series' final trophy is held.
        int PlayerProfile::*counter;
    };
    const Case cases[] = {
        {14, CountAccurate, &PlayerProfile::accuracyRun}, {0, CountFast, &PlayerProfile::fastRun},
        {11, CountExpert, &PlayerProfile::expertCount},   {7, CountFirstTry, &PlayerProfile::firstTryCount},
        {4, CountToken, &PlayerProfile::tokenLevelCount}, {12, CountFriendlyFree, &PlayerProfile::friendlyFreeCount},
    };
    for (const Case& c : cases) {
        PlayerProfile profile{PlayerProfile::Blank{}};
        profile.trophies[c.finalTrophy] = true;
        // 2000 calls is more than any case in the table needs, so a counter that kept counting
        // would have given a trophy by now.
        for (int call = 0; call < 2000; ++call)
            ASSERT_EQ(c.count(profile), -1) << c.finalTrophy;
        EXPECT_EQ(profile.*c.counter, 0) << c.finalTrophy;
    }
}

TEST(PlayerProfileTrophies, RunsRestartOnAMissAndLevelCountsAfterATokenTrophy)
{
    PlayerProfile profile{PlayerProfile::Blank{}};
    // Four fast hits, a reset, then four more make no run. The fifth hit after the reset completes
    // the first run.
    for (int hit = 0; hit < 4; ++hit)
        profile.CountFastHit();
    profile.ResetFastRun();
    for (int hit = 0; hit < 4; ++hit)
        profile.CountFastHit();
    EXPECT_EQ(profile.fastRuns, 0);
    profile.CountFastHit();
    EXPECT_EQ(profile.fastRuns, 1);

    // A reset after 19 accurate hits discards them, so one more hit does not complete a run.
    for (int hit = 0; hit < 19; ++hit)
        profile.CountAccurateHit();
    profile.ResetAccuracyRun();
    profile.CountAccurateHit();
    EXPECT_EQ(profile.accuracyRuns, 0);

    // Fifteen token levels give trophy 1, as the table shows, and the level count starts again
    // from 0.
    for (int level = 0; level < 15; ++level)
        profile.CountTokenLevel();
    EXPECT_EQ(profile.tokenLevelCount, 0);
    // The expert and friendly counts keep counting after their first trophy.
    for (int level = 0; level < 20; ++level)
        profile.CountExpertGoal();
    // Twenty expert goals earn trophy 9, yet the count keeps its 20.
    EXPECT_EQ(profile.expertCount, 20);
}

} // namespace
} // namespace Vorn

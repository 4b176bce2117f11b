/*
 * Builds and compares player records and whole profile files for the profile tests, and reads the
 * written bytes. DistinctProfile fills each countable field from one running counter, so that two
 * fields swapped in the file come out unequal. ExpectSameProfile then checks a read-back record
 * field by field. DistinctFile and SevenPlayerFile build ProfileFileContents, which FileBytes
 * turns into raw bytes through WriteProfileFile. RecordStart, RecordFieldsStart, LongAt and
 * SetLongAt find and edit little-endian 32-bit values at byte offsets in those bytes.
 */
#pragma once

// Records and files with a different value in every field, so that a field written or read in the
// wrong place shows up.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/util/Buffer.h"
#include "game/app/PlayerProfile.h"

namespace Vorn::Testing {

// The seed moves the counter's start by 1000. Each profile draws 35 values, so seed 0 uses
// 100..134 and seed 1 uses 1100..1134, and the ranges of different seeds never meet. The id is
// 20000 + seed, so each profile in a file has its own id.
inline PlayerProfile DistinctProfile(const std::wstring& name, int seed = 0)
{
    // A blank record draws no id from the shared random generator, as the generator test shows, so
    // building fixtures leaves random sequences in the tests unchanged.
    PlayerProfile p{PlayerProfile::Blank{}};
    int next = 100 + seed * 1000;
    // Returns the current value and then increments it, so each call in the order below gets the
    // next number: score 100, tokens 101, the six three-element groups 102..119, and so on.
    auto value = [&next] { return next++; };
    p.id = 20000 + seed;
    p.name = name;
    p.score = value();
    p.lives = 2;
    p.completedLevels = 41;
    p.tokens = value();
    p.difficulty = 2;
    // 1.12 is a whole number of ten-thousandths (11200), so it survives the file's factor encoding
    // and the exact float comparison in ExpectSameProfile.
    p.difficultyFactor = 1.12f;
    p.expertStreak = 4;
    p.goalStreak = 2;
    p.songChoice = 1;
    // Each array decays to a pointer to its first element and gets three consecutive values. A
    // group written into another group's slots therefore reads back with different numbers.
    for (int* group : {p.balloonStocks, p.cakeStocks, p.circusStocks, p.tickets, p.miniGameCounters, p.miniGameLastScores})
        for (int i = 0; i < 3; ++i)
            group[i] = value();
    p.autoStocks[0] = value();
    p.autoStocks[1] = value();
    p.starSlot = 2;
    // Sets trophies 1, 4, 7 and so on, a pattern that is neither all set nor all clear.
    for (int i = 0; i < kTrophyCount; ++i)
        p.trophies[i] = i % 3 == 1;
    p.latestTrophy = 13;
    // The best score grows by 7 per level and by the seed, so each level and each player gets its
    // own score. The two flags follow different periods (every second level and every fifth
    // level).
    for (int level = 0; level < kLevelCount; ++level) {
        p.bestScore[level] = 5000 + level * 7 + seed;
        p.expertReached[level] = level % 2 == 0;
        p.tokenCounted[level] = level % 5 == 0;
    }
    p.lastAttemptFailed = true;
    p.contestsPlayed = value();
    p.playedFlag = true;
    p.endlessPlayed = false;
    p.dialogueFlags[1] = true;
    p.ticketHintShown[2] = true;
    p.showTutorials = false;
    p.mapVisitsSinceContest = value();
    // The two idle streaks get consecutive counter values, and the reminder counts below are 1 and
    // 2, so swapping autoShoot and thirdStock would be seen.
    p.autoShoot.idleStreak = value();
    p.thirdStock.idleStreak = value();
    p.thirdStock.reminders = 1;
    p.autoShoot.reminders = 2;
    for (int i = 0; i < kOnceFlagCount; ++i)
        p.onceFlags[i] = i % 4 == 3;
    // Fills the nine counters through pointers, in this order, each with the next counter value.
    for (int* counter : {&p.accuracyRun, &p.accuracyRuns, &p.expertCount, &p.firstTryCount, &p.fastRun, &p.fastRuns,
                         &p.tokenLevelCount, &p.friendlyFreeCount, &p.helpCount})
        *counter = value();
    p.helpSeenA = 42;
    p.helpSeenB = 21;
    return p;
}

// Uses EXPECT, not ASSERT, so one mismatch does not hide the others. The index or level is
// streamed into each array check so a failure names the element.
inline void ExpectSameProfile(const PlayerProfile& a, const PlayerProfile& b)
{
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.lives, b.lives);
    EXPECT_EQ(a.completedLevels, b.completedLevels);
    EXPECT_EQ(a.tokens, b.tokens);
    EXPECT_EQ(a.difficulty, b.difficulty);
    // Compares the floats exactly. This only holds for factors that the ten-thousandths encoding
    // keeps unchanged, such as 1.12.
    EXPECT_EQ(a.difficultyFactor, b.difficultyFactor);
    EXPECT_EQ(a.expertStreak, b.expertStreak);
    EXPECT_EQ(a.goalStreak, b.goalStreak);
    EXPECT_EQ(a.songChoice, b.songChoice);
    // Also checks the first three entries of dialogueFlags and ticketHintShown, which hold the
    // flags that DistinctProfile sets.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.balloonStocks[i], b.balloonStocks[i]) << i;
        EXPECT_EQ(a.cakeStocks[i], b.cakeStocks[i]) << i;
        EXPECT_EQ(a.circusStocks[i], b.circusStocks[i]) << i;
        EXPECT_EQ(a.tickets[i], b.tickets[i]) << i;
        EXPECT_EQ(a.miniGameCounters[i], b.miniGameCounters[i]) << i;
        EXPECT_EQ(a.miniGameLastScores[i], b.miniGameLastScores[i]) << i;
        EXPECT_EQ(a.dialogueFlags[i], b.dialogueFlags[i]) << i;
        EXPECT_EQ(a.ticketHintShown[i], b.ticketHintShown[i]) << i;
    }
    EXPECT_EQ(a.autoStocks[0], b.autoStocks[0]);
    EXPECT_EQ(a.autoStocks[1], b.autoStocks[1]);
    EXPECT_EQ(a.starSlot, b.starSlot);
    for (int i = 0; i < kTrophyCount; ++i)
        EXPECT_EQ(a.trophies[i], b.trophies[i]) << i;
    EXPECT_EQ(a.latestTrophy, b.latestTrophy);
    for (int level = 0; level < kLevelCount; ++level) {
        EXPECT_EQ(a.bestScore[level], b.bestScore[level]) << level;
        EXPECT_EQ(a.expertReached[level], b.expertReached[level]) << level;
        EXPECT_EQ(a.tokenCounted[level], b.tokenCounted[level]) << level;
    }
    EXPECT_EQ(a.lastAttemptFailed, b.lastAttemptFailed);
    EXPECT_EQ(a.contestsPlayed, b.contestsPlayed);
    EXPECT_EQ(a.playedFlag, b.playedFlag);
    EXPECT_EQ(a.endlessPlayed, b.endlessPlayed);
    EXPECT_EQ(a.showTutorials, b.showTutorials);
    EXPECT_EQ(a.mapVisitsSinceContest, b.mapVisitsSinceContest);
    EXPECT_EQ(a.autoShoot.idleStreak, b.autoShoot.idleStreak);
    EXPECT_EQ(a.thirdStock.idleStreak, b.thirdStock.idleStreak);
    EXPECT_EQ(a.thirdStock.reminders, b.thirdStock.reminders);
    EXPECT_EQ(a.autoShoot.reminders, b.autoShoot.reminders);
    for (int i = 0; i < kOnceFlagCount; ++i)
        EXPECT_EQ(a.onceFlags[i], b.onceFlags[i]) << i;
    EXPECT_EQ(a.accuracyRun, b.accuracyRun);
    EXPECT_EQ(a.accuracyRuns, b.accuracyRuns);
    EXPECT_EQ(a.expertCount, b.expertCount);
    EXPECT_EQ(a.firstTryCount, b.firstTryCount);
    EXPECT_EQ(a.fastRun, b.fastRun);
    EXPECT_EQ(a.fastRuns, b.fastRuns);
    EXPECT_EQ(a.tokenLevelCount, b.tokenLevelCount);
    EXPECT_EQ(a.friendlyFreeCount, b.friendlyFreeCount);
    EXPECT_EQ(a.helpCount, b.helpCount);
    EXPECT_EQ(a.helpSeenA, b.helpSeenA);
    EXPECT_EQ(a.helpSeenB, b.helpSeenB);
}

// A file with two named players, a hiscore in every rank and non-zero top scores.
inline ProfileFileContents DistinctFile()
{
    // The second player is current, so a reader that always takes the first record would fail.
    ProfileFileContents file;
    file.currentProfile = 1;
    file.profiles[0] = DistinctProfile(L"Ann", 0);
    // The name holds a character outside ASCII that still fits in one Latin-1 byte.
    file.profiles[1] = DistinctProfile(L"Bj\u00f6rn", 1);
    // Each slot gets the key k = table*10 + rank. Table 1, rank 2 gives name "H12", score 90000 -
    // 12000 = 78000 and third value (1+2)%3 = 0.
    for (int table = 0; table < kHiscoreTables; ++table)
        for (int rank = 0; rank < kHiscoreRanks; ++rank)
            file.hiscores[table][rank] = {L"H" + std::to_wstring(table * 10 + rank), 90000 - 1000 * (table * 10 + rank),
                                          (table + rank) % 3};
    for (int level = 0; level < kLevelCount; ++level)
        file.levelTopScores[level] = 7000 + level;
    file.cakeMiniTop = {24110, L"Cake"};
    file.balloonMiniTop = {12220, L"Balloon"};
    file.circusMiniTop = {3330, L"Circus"};
    return file;
}

// Seven players, the fourth of them current, as a file the game wrote.
inline ProfileFileContents SevenPlayerFile()
{
    // Starts from DistinctFile so the hiscores and top scores stay filled, then replaces every
    // profile, each with its own seed. Current profile 3 is Dan.
    ProfileFileContents file = DistinctFile();
    const wchar_t* names[kProfileCount] = {L"Ann", L"Bj\u00f6rn", L"Cleo", L"Dan", L"Eve", L"Finn", L"Gus"};
    for (int i = 0; i < kProfileCount; ++i)
        file.profiles[static_cast<size_t>(i)] = DistinctProfile(names[i], i);
    file.currentProfile = 3;
    return file;
}

// Copies only the first GetDataLen() bytes of the buffer's storage, which is the length
// WriteProfileFile reports as written.
inline std::vector<unsigned char> FileBytes(const ProfileFileContents& contents)
{
    Buffer buffer;
    WriteProfileFile(buffer, contents);
    return {buffer.data.begin(), buffer.data.begin() + buffer.GetDataLen()};
}

// The size is narrowed to int because SetData takes an int length.
inline Buffer BufferOf(const std::vector<unsigned char>& bytes)
{
    Buffer buffer;
    buffer.SetData(bytes.data(), static_cast<int>(bytes.size()));
    return buffer;
}

// Where record i starts in the file written from the contents.
inline size_t RecordStart(const ProfileFileContents& contents, int index)
{
    // The first record begins 4 bytes into the file.
    size_t offset = 4;
    for (int i = 0; i < index; ++i) {
        Buffer record;
        // Measures each earlier record by writing it on its own, because the name makes each
        // record's length different.
        contents.profiles[static_cast<size_t>(i)].Write(record);
        offset += static_cast<size_t>(record.GetDataLen());
    }
    return offset;
}

// The first byte after a record's name: the record's fixed fields count from here.
inline size_t RecordFieldsStart(const ProfileFileContents& contents, int index)
{
    // Skips the 4-byte id and the 2-byte name length, then the name's file bytes. For "Ann" that
    // is 4 + 2 + 3 = 9, the fields offset used in the record test.
    return RecordStart(contents, index) + 4 + 2 + NameToFileBytes(contents.profiles[static_cast<size_t>(index)].name).size();
}

// Reads low byte first. It walks from byte 3 down to byte 0, shifting each earlier byte up. Bytes
// 10 27 00 00 (hex) give 0x2710 = 10000. at() throws if the offset runs past the end.
inline int32_t LongAt(const std::vector<unsigned char>& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes.at(offset + static_cast<size_t>(i));
    return static_cast<int32_t>(value);
}

// The inverse of LongAt. Byte i receives bits 8i..8i+7, so the lowest byte is stored first.
inline void SetLongAt(std::vector<unsigned char>& bytes, size_t offset, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + static_cast<size_t>(i)) = static_cast<unsigned char>(bits >> (8 * i));
}

} // namespace Vorn::Testing

// The hiscore tables, the level and mini-game top scores, and the level table.

#include <cstdio>
#include <iterator>

#include "engine/util/Buffer.h"
#include "engine/util/CRand.h"
#include "engine/util/Common.h"
#include "game/app/GameApp.h"
#include "game/app/Hiscore.h"
#include "game/app/LevelTable.h"
#include "game/app/PlayerProfile.h"
#include "platform/Files.h"

namespace Vorn {

namespace {

constexpr const char* kDefaultHiscoreName = "Kestal";
constexpr const char* kLevelTablePath = "data\\levels.dat";
// The table is a few kilobytes; anything beyond this is not a level table.
constexpr size_t kMaxLevelTableBytes = 1 << 20;

// Each check is a half-open range: 0 up to but not including the count.
bool IsTable(int table) { return table >= 0 && table < kHiscoreTables; }
bool IsRank(int rank) { return rank >= 0 && rank < kHiscoreRanks; }
bool IsLevel(int level) { return level >= 0 && level < kLevelCount; }

// The base value of a rank in a default table; the ten bases step down to 0 at rank 10.
int DefaultHiscoreBase(int table, int rank)
{
    // Each rank lowers the base by a tenth of the rank-0 value. For example, table 0 gives 400010
    // at rank 0, 40001 at rank 9 and 0 at rank 10. Table 2 gives 5001 at rank 9, and any other
    // table gives 4001 at rank 9.
    switch (table) {
    case 0:
        return 400010 - 40001 * rank;
    case 2:
        return 50010 - 5001 * rank;
    default:
        return 40010 - 4001 * rank;
    }
}

HiscoreEntry MakeDefaultHiscore(int table, int rank, int base)
{
    // Both random values are drawn before any branch, so each entry takes exactly two CRand draws
    // whatever its table and rank.
    const int r1 = CRand();
    const int r2 = CRand();
    HiscoreEntry entry;
    entry.name = StringToWString(kDefaultHiscoreName);
    int below = 0;
    // Table 0 is lowered by r1 modulo 20000. The others are lowered by r1 modulo 2000 for ranks 0
    // to 5 and modulo 1000 below that.
    if (table == 0)
        below = r1 % 20000;
    else
        below = rank <= 5 ? r1 % 2000 : r1 % 1000;
    entry.score = base - below;
    // The top five ranks get difficulty 1 or 2; the rest get 0, 1 or 2.
    entry.difficulty = rank < 5 ? 1 + r2 % 2 : r2 % 3;
    return entry;
}

bool ReadWholeTextFile(const std::string& path, std::string& text)
{
    std::FILE* file = Platform::OpenRegularFileStream(Platform::NativePath(path), "rb");
    if (file == nullptr)
        return false;
    // The string is sized to the cap and then shrunk to the count fread returned. A longer file
    // keeps only its first kMaxLevelTableBytes bytes. The result is true whenever the file opened,
    // even if nothing was read.
    text.assign(static_cast<size_t>(kMaxLevelTableBytes), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return true;
}

} // namespace

void GameApp::ResetHiscores(int table)
{
    // A table of -1 means every table.
    if (table == -1) {
        for (int t = 0; t < kHiscoreTables; ++t)
            ResetHiscores(t);
        return;
    }
    if (!IsTable(table))
        return;
    for (int rank = 0; rank < kHiscoreRanks; ++rank) {
        const int base = DefaultHiscoreBase(table, rank);
        // Stops at the first rank whose base is not positive, leaving the entries from there on as
        // they were.
        if (base <= 0)
            break;
        // The table owns its entries, so the old one is freed before it is replaced.
        delete hiscores[table][rank];
        hiscores[table][rank] = new HiscoreEntry(MakeDefaultHiscore(table, rank, base));
    }
}

int GameApp::FindNextHiscore(int table, int score) const
{
    if (!IsTable(table))
        return -1;
    int rank = 0;
    // Counts the entries that beat the score, stopping at an empty slot. The result is the lowest
    // entry still above the score. With 500, 400, 300 and a score of 350 it returns 1; a score
    // above all of them gives -1.
    while (rank < kHiscoreRanks && hiscores[table][rank] && score < hiscores[table][rank]->score)
        ++rank;
    return rank - 1;
}

// The arguments are rank then table, the reverse of GetHiscoreName.
int GameApp::GetHiscoreScore(int rank, int table) const
{
    const HiscoreEntry* entry = GetHiscoreEntry(rank, table);
    return entry ? entry->score : -1;
}

std::wstring GameApp::GetHiscoreName(int table, int rank) const
{
    // Rank -1 stands for the current player, whose name comes from the profile.
    if (rank == -1) {
        const PlayerProfile* current = GetCurrentProfile();
        return current ? current->GetName() : std::wstring();
    }
    const HiscoreEntry* entry = GetHiscoreEntry(rank, table);
    return entry ? entry->name : std::wstring();
}

HiscoreEntry* GameApp::GetHiscoreEntry(int rank, int table) const
{
    if (!IsTable(table) || !IsRank(rank))
        return nullptr;
    return hiscores[table][rank];
}

int GameApp::InsertHiscore(int table, int score)
{
    if (!IsTable(table))
        return -1;
    HiscoreEntry** ranks = hiscores[table];
    int rank = 0;
    // A score equal to an entry goes above it.
    while (rank < kHiscoreRanks && ranks[rank] && score < ranks[rank]->score)
        ++rank;
    if (rank >= kHiscoreRanks)
        return -1;
    // The bottom entry falls off the table. The shift runs from the bottom up so that each entry
    // moves before its slot is overwritten. With 500, 400, 300 and a score of 400, the new entry
    // takes rank 1 and the old 400 moves to rank 2. An empty slot stops the scan, so the score
    // fills the first free rank.
    delete ranks[kHiscoreRanks - 1];
    for (int below = kHiscoreRanks - 1; below > rank; --below)
        ranks[below] = ranks[below - 1];
    const PlayerProfile* current = GetCurrentProfile();
    // The new entry gets the current player's name, or an empty one without a profile, and
    // difficulty 0.
    ranks[rank] = new HiscoreEntry{current ? current->GetName() : std::wstring(), score, 0};
    return rank;
}

bool GameApp::ReadHiscores(Buffer& buffer)
{
    ProfileFieldReader reader(buffer);
    bool allRead = true;
    for (int table = 0; table < kHiscoreTables; ++table) {
        for (int rank = 0; rank < kHiscoreRanks; ++rank) {
            HiscoreEntry entry;
            const int mendedBefore = reader.Mended();
            const bool whole = ReadHiscoreEntry(reader, entry);
            // The result turns false as soon as any entry was incomplete or the reader mended
            // anything while reading it.
            allRead = allRead && whole && reader.Mended() == mendedBefore;
            // A slot whose entry was not read whole keeps the entry it had.
            if (!whole)
                continue;
            if (!hiscores[table][rank])
                hiscores[table][rank] = new HiscoreEntry;
            *hiscores[table][rank] = entry;
        }
    }
    return allRead;
}

void GameApp::WriteHiscores(Buffer& buffer) const
{
    // Empty slots are written as a default entry, so the buffer always holds every table and rank
    // in the order ReadHiscores reads them.
    const HiscoreEntry empty;
    for (const auto& table : hiscores)
        for (const HiscoreEntry* entry : table)
            WriteHiscoreEntry(buffer, entry ? *entry : empty);
}

int GameApp::GetLevelTopScore(int level) const { return IsLevel(level) ? levelTopScores[level] : 0; }

int GameApp::GetLevelGoalPercent(int level) const { return IsLevel(level) ? goalPercent[level] : 0; }

int GameApp::GetLevelExpertGoalPercent(int level) const { return IsLevel(level) ? expertGoalPercent[level] : 0; }

bool GameApp::ReadLevelTable()
{
    LevelRow rows[kLevelCount];
    std::string text;
    // levelRowsRead is 0 when the file cannot be opened.
    levelRowsRead = ReadWholeTextFile(kLevelTablePath, text) ? ParseLevelTable(text, rows) : 0;
    // Rows the file did not supply stay zero, and HasLevelRow keeps their levels from starting.
    for (int level = 0; level < kLevelCount; ++level) {
        const LevelRow row = level < levelRowsRead ? rows[level] : LevelRow();
        targetsPerSecond[level] = row.targetsPerSecond;
        levelSeconds[level] = row.levelSeconds;
        goalPercent[level] = row.goalPercent;
        expertGoalPercent[level] = row.expertGoalPercent;
    }
    // True only when every level got a row from the file.
    return levelRowsRead == kLevelCount;
}

bool GameApp::HasLevelRow(int level) const
{
    // A level needs a row from the file, and IsUsableLevelRow must accept the values copied from
    // it.
    if (!IsLevel(level) || level >= levelRowsRead)
        return false;
    return IsUsableLevelRow(
        LevelRow{targetsPerSecond[level], levelSeconds[level], goalPercent[level], expertGoalPercent[level]});
}

} // namespace Vorn

// The whole profile file: round trip, and what is saved of a damaged one.

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "profiles/ProfileFixtures.h"

namespace Vorn {
namespace {

using namespace Testing;

TEST(ProfileFile, EverythingSurvivesWriteAndRead)
{
    const ProfileFileContents original = DistinctFile();
    Buffer buffer;
    WriteProfileFile(buffer, original);
    // Seven records (names of 3 and 5 bytes), 40 hiscores, 74 top scores, three mini-game tops.
    size_t hiscoreBytes = 0;
    for (const auto& table : original.hiscores)
        for (const HiscoreEntry& entry : table)
            hiscoreBytes += 10 + entry.name.size();
    EXPECT_EQ(static_cast<size_t>(buffer.GetDataLen()), 4 + 7 * 719 + 3 + 5 + hiscoreBytes + 296 + 3 * 6 + 4 + 7 + 6);

    ProfileFileContents read;
    ProfileFileSalvage salvage;
    ASSERT_TRUE(ReadProfileFile(buffer, read, &salvage));
    EXPECT_FALSE(salvage.damaged) << salvage.problem;
    EXPECT_EQ(read.currentProfile, 1);
    for (size_t i = 0; i < 7; ++i)
        ExpectSameProfile(read.profiles[i], original.profiles[i]);
    for (int table = 0; table < kHiscoreTables; ++table) {
        for (int rank = 0; rank < kHiscoreRanks; ++rank) {
            EXPECT_EQ(read.hiscores[table][rank].name, original.hiscores[table][rank].name);
            EXPECT_EQ(read.hiscores[table][rank].score, original.hiscores[table][rank].score);
            EXPECT_EQ(read.hiscores[table][rank].difficulty, original.hiscores[table][rank].difficulty);
        }
    }
    for (int level = 0; level < kLevelCount; ++level)
        EXPECT_EQ(read.levelTopScores[level], original.levelTopScores[level]);
    EXPECT_EQ(read.cakeMiniTop.score, 24110);
    EXPECT_EQ(read.cakeMiniTop.name, L"Cake");
    EXPECT_EQ(read.balloonMiniTop.score, 12220);
    EXPECT_EQ(read.balloonMiniTop.name, L"Balloon");
    EXPECT_EQ(read.circusMiniTop.score, 3330);
    EXPECT_EQ(read.circusMiniTop.name, L"Circus");
}

TEST(ProfileFile, TheSharedRecordsFollowTheSevenProfiles)
{
    const ProfileFileContents file = DistinctFile();
    const std::vector<unsigned char> bytes = FileBytes(file);
    EXPECT_EQ(LongAt(bytes, 0), 1);
    const size_t hiscores = RecordStart(file, 7);
    // Table 0, rank 0: name "H0", then its score and difficulty.
    EXPECT_EQ(bytes[hiscores] | bytes[hiscores + 1] << 8, 2);
    EXPECT_EQ(LongAt(bytes, hiscores + 4), 90000);
    const size_t topScores = bytes.size() - 296 - (6 + 4) - (6 + 7) - (6 + 6);
    EXPECT_EQ(LongAt(bytes, topScores), 7000);
    EXPECT_EQ(LongAt(bytes, topScores + 296), 24110);
}

ProfileFileContents ReadBytes(const std::vector<unsigned char>& bytes, ProfileFileSalvage& salvage, bool* usable = nullptr)
{
    Buffer buffer = BufferOf(bytes);
    ProfileFileContents read;
    const bool ok = ReadProfileFile(buffer, read, &salvage);
    if (usable)
        *usable = ok;
    return read;
}

void ExpectFreeSlots(const ProfileFileContents& read, size_t from)
{
    for (size_t i = from; i < kProfileCount; ++i) {
        EXPECT_TRUE(read.profiles[i].name.empty()) << i;
        // A free slot is a fresh record, not a player with nothing left.
        EXPECT_EQ(read.profiles[i].lives, 3) << i;
        EXPECT_EQ(read.profiles[i].difficultyFactor, 1.0f) << i;
    }
}

void Truncate(std::vector<unsigned char>& bytes, size_t size) { bytes.resize(std::min(bytes.size(), size)); }

// The stored length of a record's name, leaving the bytes as they are.
void SetNameLength(std::vector<unsigned char>& bytes, const ProfileFileContents& file, int record, int length)
{
    const size_t at = RecordStart(file, record) + 4;
    bytes.at(at) = static_cast<unsigned char>(length & 0xFF);
    bytes.at(at + 1) = static_cast<unsigned char>(length >> 8);
}

int NameLength(const std::vector<unsigned char>& bytes, const ProfileFileContents& file, int record)
{
    const size_t at = RecordStart(file, record) + 4;
    return bytes.at(at) | bytes.at(at + 1) << 8;
}

using DamageFunction = std::function<void(std::vector<unsigned char>&, const ProfileFileContents&)>;

// A damage, the players that must come back exactly as written (the first `intact`), the players
// kept with some values reset, and whether the shared tables survive.
struct Damage {
    const char* what;
    DamageFunction apply;
    int intact;
    int lost;
    int current;
    bool hiscoresKept;
};

const Damage kDamages[] = {
    // The four damages that once cost every player their progress.
    {"cut 20 bytes into the fourth record", [](auto& b, const auto& f) { Truncate(b, RecordStart(f, 3) + 20); }, 3, 4,
     0, false},
    {"current player 7", [](auto& b, auto&) { SetLongAt(b, 0, 7); }, 7, 0, 0, true},
    {"a boolean byte holding 2", [](auto& b, const auto& f) { b.at(RecordFieldsStart(f, 2) + 136 + 1) = 2; }, 7, 0, 3,
     true},
    {"five bytes appended", [](auto& b, auto&) { b.insert(b.end(), 5, 0xAB); }, 7, 0, 3, true},
    // Cut at the ends of the sections.
    {"cut at the end of the third record", [](auto& b, const auto& f) { Truncate(b, RecordStart(f, 3)); }, 3, 4, 0,
     false},
    {"cut at the end of the records", [](auto& b, const auto& f) { Truncate(b, RecordStart(f, 7)); }, 7, 0, 3, false},
    {"cut in the hiscores", [](auto& b, const auto& f) { Truncate(b, RecordStart(f, 7) + 300); }, 7, 0, 3, false},
    {"last byte missing", [](auto& b, auto&) { b.pop_back(); }, 7, 0, 3, true},
    {"current player -1", [](auto& b, auto&) { SetLongAt(b, 0, -1); }, 7, 0, 0, true},
    {"a name running past the end", [](auto& b, const auto& f) {
         b.at(RecordStart(f, 5) + 4) = 0xFF;
         b.at(RecordStart(f, 5) + 5) = 0x7F;
     }, 5, 2, 3, false},
    // A name length gone wrong inside the file: the bytes read as the name are not a name the game
    // writes, and everything after it would be shifted. That player, those after it and the shared
    // tables are lost; a current player before it stays current.
    {"a name length 40 too long", [](auto& b, const auto& f) { SetNameLength(b, f, 2, NameLength(b, f, 2) + 40); },
     2, 5, 0, false},
    {"a name length of 255", [](auto& b, const auto& f) { SetNameLength(b, f, 2, 255); }, 2, 5, 0, false},
    {"a name length 2 too long after the current player",
     [](auto& b, const auto& f) { SetNameLength(b, f, 4, NameLength(b, f, 4) + 2); }, 4, 3, 3, false},
    {"a name length of 0x8000", [](auto& b, const auto& f) { SetNameLength(b, f, 5, 0x8000); }, 5, 2, 3, false},
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.what; }

class DamagedProfileFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedProfileFile, KeepsTheIntactPlayersAndSaysWhatWasLost)
{
    const Damage& damage = GetParam();
    const ProfileFileContents file = SevenPlayerFile();
    std::vector<unsigned char> bytes = FileBytes(file);
    damage.apply(bytes, file);
    ProfileFileSalvage salvage;
    bool usable = false;
    const ProfileFileContents read = ReadBytes(bytes, salvage, &usable);

    ASSERT_TRUE(usable);
    EXPECT_TRUE(salvage.damaged);
    EXPECT_FALSE(salvage.problem.empty());
    EXPECT_TRUE(salvage.playersMended.empty());
    for (int i = 0; i < damage.intact; ++i)
        ExpectSameProfile(read.profiles[static_cast<size_t>(i)], file.profiles[static_cast<size_t>(i)]);
    ExpectFreeSlots(read, static_cast<size_t>(damage.intact));
    EXPECT_EQ(salvage.recordsLost, damage.lost);
    // Every record of the file held a player, so each one lost may have been one.
    EXPECT_EQ(salvage.playersLostAtMost, damage.lost);
    EXPECT_EQ(read.currentProfile, damage.current);
    EXPECT_EQ(salvage.hiscoresMended, !damage.hiscoresKept);
    if (damage.hiscoresKept) {
        EXPECT_EQ(read.hiscores[3][9].name, file.hiscores[3][9].name);
        EXPECT_EQ(read.levelTopScores[73], file.levelTopScores[73]);
        EXPECT_EQ(read.cakeMiniTop.name, file.cakeMiniTop.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedProfileFile, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

// Wherever a record is cut, at a field boundary or inside a field, the records before it stay and it
// and the later ones become free slots; its name is told when it was read whole.
TEST(ProfileFile, ARecordCutAnywhereLosesItselfAndTheLaterOnesOnly)
{
    const ProfileFileContents file = SevenPlayerFile();
    const std::vector<unsigned char> whole = FileBytes(file);
    const size_t start = RecordStart(file, 3);
    const size_t fields = RecordFieldsStart(file, 3);
    for (size_t cut = start; cut < RecordStart(file, 4); ++cut) {
        SCOPED_TRACE(cut - start);
        std::vector<unsigned char> bytes(whole.begin(), whole.begin() + static_cast<long>(cut));
        ProfileFileSalvage salvage;
        const ProfileFileContents read = ReadBytes(bytes, salvage);
        ExpectSameProfile(read.profiles[2], file.profiles[2]);
        ASSERT_TRUE(read.profiles[3].name.empty());
        EXPECT_EQ(salvage.recordsLost, 4);
        EXPECT_EQ(salvage.firstLostName, cut >= fields ? L"Dan" : L"");
        EXPECT_EQ(read.currentProfile, 0);
    }
}

// The game keeps its free slots after its players: records lost after a free slot held no player,
// whether the file ends in them or a name length in them went wrong.
TEST(ProfileFile, RecordsLostAfterAFreeSlotHeldNoPlayer)
{
    const ProfileFileContents file = DistinctFile();
    for (const int cutRecord : {2, 3, 5}) {
        SCOPED_TRACE(cutRecord);
        std::vector<unsigned char> bytes = FileBytes(file);
        bytes.resize(RecordStart(file, cutRecord) + 20);
        ProfileFileSalvage salvage;
        ReadBytes(bytes, salvage);
        EXPECT_EQ(salvage.recordsLost, kProfileCount - cutRecord);
        EXPECT_EQ(salvage.playersLostAtMost, cutRecord == 2 ? kProfileCount - 2 : 0);
    }
}

// A value out of range costs that value only: it goes back to what a fresh player has.
TEST(ProfileFile, AFieldOutOfRangeIsResetAndTheRestOfThePlayerKept)
{
    struct Case {
        const char* what;
        size_t offset;  // from the first byte after the name
        int32_t value;
        std::function<void(PlayerProfile&)> expectedReset;
    };
    const Case cases[] = {
        {"negative score", 0, -5, [](PlayerProfile& p) { p.score = 0; }},
        {"negative lives", 4, -1, [](PlayerProfile& p) { p.lives = 3; }},
        {"completed levels 75", 8, 75, [](PlayerProfile& p) { p.completedLevels = 0; }},
        {"tokens INT_MIN", 12, INT_MIN, [](PlayerProfile& p) { p.tokens = 0; }},
        {"difficulty 3", 16, 3, [](PlayerProfile& p) { p.difficulty = 1; }},
        {"difficulty factor 0", 20, 0, [](PlayerProfile& p) { p.difficultyFactor = 1.0f; }},
        {"difficulty factor huge", 20, INT_MAX, [](PlayerProfile& p) { p.difficultyFactor = 1.0f; }},
        {"song choice 3", 32, 3, [](PlayerProfile& p) { p.songChoice = 0; }},
        {"negative stock", 60, -1000, [](PlayerProfile& p) { p.circusStocks[0] = 0; }},
        {"latest trophy 15", 116, 15, [](PlayerProfile& p) { p.latestTrophy = -1; }},
        {"latest trophy -2", 116, -2, [](PlayerProfile& p) { p.latestTrophy = -1; }},
        {"negative best score", 151 + 6 * 40, -1, [](PlayerProfile& p) { p.bestScore[40] = 0; }},
        {"negative trophy counter", 596 + 8, -3, [](PlayerProfile& p) { p.expertCount = 0; }},
        {"star slot 3", 693, 3, [](PlayerProfile& p) { p.starSlot = 0; }},
        {"help bits beyond the six", 701, 64, [](PlayerProfile& p) { p.helpSeenA = 0; }},
    };
    const ProfileFileContents file = SevenPlayerFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = FileBytes(file);
        SetLongAt(bytes, RecordFieldsStart(file, 4) + c.offset, c.value);
        ProfileFileSalvage salvage;
        const ProfileFileContents read = ReadBytes(bytes, salvage);
        PlayerProfile expected = file.profiles[4];
        c.expectedReset(expected);
        ExpectSameProfile(read.profiles[4], expected);
        for (size_t other : {0u, 3u, 5u, 6u})
            ExpectSameProfile(read.profiles[other], file.profiles[other]);
        EXPECT_EQ(salvage.playersMended, std::vector<std::wstring>{L"Eve"});
        EXPECT_EQ(salvage.recordsLost, 0);
        EXPECT_FALSE(salvage.hiscoresMended);
        EXPECT_EQ(read.currentProfile, 3);
    }

    // An id out of range is reset without drawing a new one.
    std::vector<unsigned char> bytes = FileBytes(file);
    SetLongAt(bytes, RecordStart(file, 2), 40000);
    ProfileFileSalvage salvage;
    EXPECT_EQ(ReadBytes(bytes, salvage).profiles[2].id, 0);
    EXPECT_EQ(salvage.playersMended, std::vector<std::wstring>{L"Cleo"});

    // In a free slot it is damage all the same, but no player lost anything.
    const ProfileFileContents twoPlayers = DistinctFile();
    std::vector<unsigned char> freeSlot = FileBytes(twoPlayers);
    SetLongAt(freeSlot, RecordFieldsStart(twoPlayers, 4) + 4, -5);
    ProfileFileSalvage freeSlotSalvage;
    ReadBytes(freeSlot, freeSlotSalvage);
    EXPECT_TRUE(freeSlotSalvage.damaged);
    EXPECT_TRUE(freeSlotSalvage.playersMended.empty());
}

// A value out of range in a hiscore row costs that value only, as in a player's record: it goes back
// to its default and the rest of the row stands.
TEST(ProfileFile, AHiscoreValueOutOfRangeIsResetAndTheRestOfTheRowKept)
{
    const ProfileFileContents file = SevenPlayerFile();
    const size_t hiscores = RecordStart(file, 7);
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
        HiscoreEntry expected;
    };
    // Row 0 of table 0 is "H0" (2 length bytes and 2 name bytes), then score and difficulty; row 1,
    // "H1" with 89000 at difficulty 1, follows it.
    for (const Case& c : {Case{"difficulty 9", hiscores + 12 + 8, 9, {L"H1", 89000, 0}},
                          Case{"negative score", hiscores + 12 + 4, -1, {L"H1", 0, 1}}}) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = FileBytes(file);
        SetLongAt(bytes, c.offset, c.value);
        ProfileFileSalvage salvage;
        const ProfileFileContents read = ReadBytes(bytes, salvage);
        EXPECT_TRUE(salvage.damaged);
        EXPECT_TRUE(salvage.hiscoresMended);
        EXPECT_TRUE(salvage.hiscoreRowRead[0][1]);
        EXPECT_EQ(read.hiscores[0][1].name, c.expected.name);
        EXPECT_EQ(read.hiscores[0][1].score, c.expected.score);
        EXPECT_EQ(read.hiscores[0][1].difficulty, c.expected.difficulty);
        EXPECT_TRUE(salvage.hiscoreRowRead[0][0]);
        EXPECT_EQ(read.hiscores[0][0].name, L"H0");
        EXPECT_EQ(read.hiscores[0][2].name, L"H2");
        EXPECT_EQ(read.hiscores[3][9].name, L"H39");
        EXPECT_EQ(read.currentProfile, 3);
        EXPECT_TRUE(salvage.playersMended.empty());
    }

    // The same for a mini game's top score.
    {
        std::vector<unsigned char> bytes = FileBytes(file);
        SetLongAt(bytes, bytes.size() - 35, -5);  // the cake mini game's top score
        ProfileFileSalvage salvage;
        const ProfileFileContents read = ReadBytes(bytes, salvage);
        EXPECT_TRUE(salvage.miniTopsMended);
        EXPECT_TRUE(salvage.miniTopRead[0]);
        EXPECT_EQ(read.cakeMiniTop.score, 0);
        EXPECT_EQ(read.cakeMiniTop.name, L"Cake");
        EXPECT_EQ(read.balloonMiniTop.score, 12220);
        EXPECT_FALSE(salvage.hiscoresMended);
    }

    std::vector<unsigned char> bytes = FileBytes(file);
    SetLongAt(bytes, bytes.size() - 35 - 296 + 40, -7);  // level 10's top score
    ProfileFileSalvage salvage;
    const ProfileFileContents read = ReadBytes(bytes, salvage);
    EXPECT_TRUE(salvage.levelTopScoresMended);
    EXPECT_EQ(read.levelTopScores[10], 0);
    EXPECT_EQ(read.levelTopScores[11], 7011);
    EXPECT_TRUE(salvage.miniTopRead[0] && salvage.miniTopRead[1] && salvage.miniTopRead[2]);
}

// Too short for the index and one whole record: nothing usable, treated as a missing file.
TEST(ProfileFile, AFileWithNothingUsableIsSaid)
{
    const ProfileFileContents file = SevenPlayerFile();
    const DamageFunction damages[] = {
        [](auto& b, auto&) { b.clear(); },
        [](auto& b, auto&) { Truncate(b, 3); },
        [](auto& b, auto&) { Truncate(b, 4); },
        [](auto& b, const auto& f) { Truncate(b, RecordStart(f, 0) + 7); },
        [](auto& b, const auto& f) {  // a name length far beyond the file
            b.at(RecordStart(f, 0) + 4) = 0xFF;
            b.at(RecordStart(f, 0) + 5) = 0x7F;
        },
    };
    for (const DamageFunction& damage : damages) {
        std::vector<unsigned char> bytes = FileBytes(file);
        damage(bytes, file);
        SCOPED_TRACE(bytes.size());
        ProfileFileSalvage salvage;
        bool usable = true;
        const ProfileFileContents read = ReadBytes(bytes, salvage, &usable);
        EXPECT_FALSE(usable);
        EXPECT_TRUE(salvage.unusable && salvage.damaged);
        ExpectFreeSlots(read, 0);
        EXPECT_EQ(read.currentProfile, 0);
    }
}

// Damage that shifts everything after it (another layout, a name length gone wrong) gives whatever it
// gives, but never a read outside the data, always seven records, and a state that a save keeps.
TEST(ProfileFile, ShiftedDataReadsToAStableState)
{
    const ProfileFileContents file = SevenPlayerFile();
    const DamageFunction damages[] = {
        [](auto& b, const auto& f) { b.at(RecordStart(f, 1) + 5) = 0x80; },  // length 0x8000 and more
        [](auto& b, const auto& f) { b.at(RecordStart(f, 0) + 5) = 0x01; },  // 256 bytes longer
        [](auto& b, const auto& f) {
            for (int record = 6; record >= 0; --record)
                b.insert(b.begin() + static_cast<long>(RecordStart(f, record + 1)), 4, 0);
        },
        [](auto& b, const auto& f) {
            for (int record = 6; record >= 0; --record) {
                const auto end = b.begin() + static_cast<long>(RecordStart(f, record + 1));
                b.erase(end - 4, end);
            }
        },
    };
    for (const DamageFunction& damage : damages) {
        std::vector<unsigned char> bytes = FileBytes(file);
        damage(bytes, file);
        ProfileFileSalvage salvage;
        const ProfileFileContents read = ReadBytes(bytes, salvage);
        EXPECT_TRUE(salvage.damaged);
        ASSERT_EQ(read.profiles.size(), 7u);
        // Named players first, the free slots after them.
        bool freeSeen = false;
        for (const PlayerProfile& profile : read.profiles) {
            EXPECT_FALSE(freeSeen && !profile.name.empty());
            freeSeen = freeSeen || profile.name.empty();
        }
        ProfileFileSalvage again;
        const ProfileFileContents reread = ReadBytes(FileBytes(read), again);
        EXPECT_FALSE(again.damaged) << again.problem;
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(reread.profiles[i].name, read.profiles[i].name);
            EXPECT_EQ(reread.profiles[i].completedLevels, read.profiles[i].completedLevels);
        }
    }
}

// A player is made only of a record whose name the game can have written. Any other name (longer than
// the create dialog lets anyone type, or with a NUL or another control byte) means the reader is not
// where the record is: it and the records after it are lost, and the garbage is named nowhere.
TEST(ProfileFile, ARecordIsKeptOnlyWithANameTheGameCanHaveWritten)
{
    struct Case {
        const char* what;
        std::string name;
        bool kept;
    };
    const Case cases[] = {
        {"the longest name a player can have", std::string(kMaxPlayerNameLength, 'x'), true},
        {"Latin-1 letters, spaces and signs", "Zo\xeb M\xfcller-\xd8st !?", true},
        {"one byte longer", std::string(kMaxPlayerNameLength + 1, 'x'), false},
        {"255 bytes", std::string(255, 'x'), false},
        {"a NUL", std::string("Cl\0o", 4), false},
        {"a tab", "Cl\to", false},
        {"an escape", "\x1b[2J", false},
        {"DEL", "Cleo\x7f", false},
    };
    const ProfileFileContents file = SevenPlayerFile();
    const std::vector<unsigned char> whole = FileBytes(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Record 2's name replaced, its length with it: everything else of the file stays in place.
        std::vector<unsigned char> bytes(whole.begin(), whole.begin() + static_cast<long>(RecordStart(file, 2)));
        bytes.insert(bytes.end(), whole.begin() + static_cast<long>(bytes.size()),
                     whole.begin() + static_cast<long>(bytes.size() + 4));
        bytes.push_back(static_cast<unsigned char>(c.name.size() & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c.name.size() >> 8));
        bytes.insert(bytes.end(), c.name.begin(), c.name.end());
        bytes.insert(bytes.end(), whole.begin() + static_cast<long>(RecordFieldsStart(file, 2)), whole.end());

        ProfileFileSalvage salvage;
        const ProfileFileContents read = ReadBytes(bytes, salvage);
        ExpectSameProfile(read.profiles[0], file.profiles[0]);
        ExpectSameProfile(read.profiles[1], file.profiles[1]);
        EXPECT_TRUE(salvage.playersMended.empty());
        if (c.kept) {
            EXPECT_FALSE(salvage.damaged) << salvage.problem;
            PlayerProfile expected = file.profiles[2];
            expected.name = NameFromFileBytes(c.name);
            ExpectSameProfile(read.profiles[2], expected);
            ExpectSameProfile(read.profiles[6], file.profiles[6]);
            EXPECT_EQ(read.currentProfile, 3);
        } else {
            EXPECT_TRUE(salvage.damaged);
            EXPECT_NE(salvage.problem.find("profile name"), std::string::npos) << salvage.problem;
            ExpectFreeSlots(read, 2);
            EXPECT_EQ(salvage.recordsLost, 5);
            EXPECT_EQ(salvage.firstLostName, L"");
            EXPECT_EQ(read.currentProfile, 0);
        }
    }
}

TEST(ProfileFile, ValuesAtTheEdgesOfTheirRangesAreAccepted)
{
    ProfileFileContents file = DistinctFile();
    file.currentProfile = 1;
    PlayerProfile& edge = file.profiles[0];
    edge.name = std::wstring(kMaxPlayerNameLength, L'\u00e9');
    edge.id = 32767;
    edge.completedLevels = 74;
    edge.difficulty = 0;
    edge.songChoice = 2;
    edge.starSlot = 0;
    edge.latestTrophy = -1;
    edge.difficultyFactor = 0.85f;
    edge.helpSeenA = 63;
    file.profiles[1].latestTrophy = 14;
    file.profiles[1].completedLevels = 0;
    file.hiscores[3][9] = {L"", 0, 2};
    Buffer buffer;
    WriteProfileFile(buffer, file);
    ProfileFileContents read;
    ProfileFileSalvage salvage;
    ASSERT_TRUE(ReadProfileFile(buffer, read, &salvage));
    EXPECT_FALSE(salvage.damaged) << salvage.problem;
    ExpectSameProfile(read.profiles[0], edge);
    EXPECT_EQ(read.currentProfile, 1);
}

// A current index that names a free slot (the current player was deleted) is no damage.
TEST(ProfileFile, ACurrentIndexOnAFreeSlotSelectsTheFirstPlayer)
{
    ProfileFileContents file = DistinctFile();
    file.currentProfile = 5;
    ProfileFileSalvage salvage;
    const ProfileFileContents read = ReadBytes(FileBytes(file), salvage);
    EXPECT_EQ(read.currentProfile, 0);
    EXPECT_FALSE(salvage.damaged);
}

} // namespace
} // namespace Vorn

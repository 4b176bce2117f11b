// The whole profile file: round trip and the damaged files that must be refused whole.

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
    std::string problem;
    ASSERT_TRUE(ReadProfileFile(buffer, read, &problem)) << problem;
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

// A way to damage a good file, and where.
struct Damage {
    const char* what;
    std::function<void(std::vector<unsigned char>&, const ProfileFileContents&)> apply;
};

void Truncate(std::vector<unsigned char>& bytes, size_t size) { bytes.resize(std::min(bytes.size(), size)); }

const Damage kDamages[] = {
    {"empty", [](auto& b, auto&) { b.clear(); }},
    {"three bytes", [](auto& b, auto&) { Truncate(b, 3); }},
    {"only the current index", [](auto& b, auto&) { Truncate(b, 4); }},
    {"inside the first name", [](auto& b, const auto& f) { Truncate(b, RecordStart(f, 0) + 7); }},
    {"middle of the fourth record", [](auto& b, const auto& f) { Truncate(b, RecordStart(f, 3) + 300); }},
    {"inside the hiscores", [](auto& b, const auto& f) { Truncate(b, RecordStart(f, 7) + 5); }},
    {"last byte missing", [](auto& b, auto&) { b.pop_back(); }},
    {"current player 7", [](auto& b, auto&) { SetLongAt(b, 0, 7); }},
    {"current player -1", [](auto& b, auto&) { SetLongAt(b, 0, -1); }},
    {"profile id above 32767", [](auto& b, const auto& f) { SetLongAt(b, RecordStart(f, 2), 40000); }},
    {"negative score", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 0), -5); }},
    {"negative lives", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 1) + 4, -1); }},
    {"completed levels 75", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 0) + 8, 75); }},
    {"completed levels far out", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 6) + 8, 1 << 30); }},
    {"tokens INT_MIN", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 0) + 12, INT_MIN); }},
    {"difficulty 3", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 0) + 16, 3); }},
    {"difficulty factor 0", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 0) + 20, 0); }},
    {"difficulty factor huge", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 0) + 20, INT_MAX); }},
    {"song choice 3", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 0) + 32, 3); }},
    {"negative stock", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 0) + 60, -1000); }},
    {"latest trophy 15", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 0) + 116, 15); }},
    {"latest trophy -2", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 1) + 116, -2); }},
    {"boolean byte 2", [](auto& b, const auto& f) { b.at(RecordFieldsStart(f, 0) + 136) = 2; }},
    {"negative best score", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 0) + 151 + 6 * 40, -1); }},
    {"star slot 3", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 0) + 693, 3); }},
    {"help bits beyond the six", [](auto& b, const auto& f) { SetLongAt(b, RecordFieldsStart(f, 0) + 701, 64); }},
    {"name length 32767",
     [](auto& b, const auto& f) {
         b.at(RecordStart(f, 0) + 4) = 0xFF;
         b.at(RecordStart(f, 0) + 5) = 0x7F;
     }},
    {"last name running past the end", [](auto& b, auto&) { b.at(b.size() - 8) = 200; }},
    {"name length negative", [](auto& b, const auto& f) { b.at(RecordStart(f, 1) + 5) = 0x80; }},
    {"name longer than a name", [](auto& b, const auto& f) { b.at(RecordStart(f, 0) + 5) = 0x01; }},
    {"hiscore difficulty 3", [](auto& b, const auto& f) { SetLongAt(b, RecordStart(f, 7) + 2 + 2 + 4, 3); }},
    {"negative hiscore", [](auto& b, const auto& f) { SetLongAt(b, RecordStart(f, 7) + 2 + 2, -1); }},
    {"negative level top score", [](auto& b, auto&) { SetLongAt(b, b.size() - 35 - 296 + 40, -7); }},
    {"bytes after the last field", [](auto& b, auto&) { b.insert(b.end(), 4, 0); }},
    {"records of another layout, four bytes longer",
     [](auto& b, const auto& f) {
         for (int record = 6; record >= 0; --record)
             b.insert(b.begin() + static_cast<long>(RecordStart(f, record + 1)), 4, 0);
     }},
    {"records of another layout, the reserved field missing",
     [](auto& b, const auto& f) {
         for (int record = 6; record >= 0; --record) {
             const auto end = b.begin() + static_cast<long>(RecordStart(f, record + 1));
             b.erase(end - 4, end);
         }
     }},
};

class DamagedProfileFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedProfileFile, IsRefusedWholeWithAReason)
{
    const ProfileFileContents file = DistinctFile();
    std::vector<unsigned char> bytes = FileBytes(file);
    GetParam().apply(bytes, file);
    Buffer buffer = BufferOf(bytes);
    ProfileFileContents read;
    std::string problem;
    EXPECT_FALSE(ReadProfileFile(buffer, read, &problem));
    EXPECT_FALSE(problem.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedProfileFile, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

TEST(ProfileFile, ValuesAtTheEdgesOfTheirRangesAreAccepted)
{
    ProfileFileContents file = DistinctFile();
    file.currentProfile = 6;
    PlayerProfile& edge = file.profiles[0];
    edge.name = std::wstring(kMaxStoredNameLength, L'\u00e9');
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
    std::string problem;
    ASSERT_TRUE(ReadProfileFile(buffer, read, &problem)) << problem;
    ExpectSameProfile(read.profiles[0], edge);
    EXPECT_EQ(read.currentProfile, 6);
}

} // namespace
} // namespace Vorn

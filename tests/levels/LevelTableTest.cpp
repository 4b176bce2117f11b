#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "levels/LevelFiles.h"

using namespace LevelFiles;

namespace {

std::vector<TableRecord> GeneratedTable()
{
    return ReadLevelTable(ReadFileText(GeneratedFolder() / "data/levels.dat"));
}

} // namespace

TEST(LevelSet, WritesExactlyTheFilesTheGamesOpen)
{
    std::set<std::string> expected = {"levels.dat", "balloon100.bin", "cake100.bin"};
    for (int level = 0; level < kLevelCount; ++level) {
        static const char* const games[] = {"balloon", "cake", "circus"};
        expected.insert(std::string(games[GameOfLevel(level)]) + std::to_string(level) + ".bin");
    }
    for (int layout = 0; layout < 18; ++layout)
        expected.insert("bm" + std::to_string(layout) + ".txt");

    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(GeneratedFolder() / "data"))
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written, expected);
}

TEST(LevelTable, HasOneLinePerLevelInIndexOrder)
{
    const std::string text = ReadFileText(GeneratedFolder() / "data/levels.dat");
    std::istringstream lines(text);
    std::string line;
    int index = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int number = -1;
        fields >> number;
        EXPECT_EQ(number, index) << line;
        ++index;
    }
    EXPECT_EQ(index, kLevelCount);
    EXPECT_EQ(text.substr(0, 16), "0 0.50 60 50 80\n");

    const std::vector<TableRecord> records = GeneratedTable();
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kLevelCount));
    for (int level = 0; level < kLevelCount; ++level)
        EXPECT_EQ(records[level].number, level);
}

TEST(LevelTable, GoalsAreOrderedPercentages)
{
    for (const TableRecord& record : GeneratedTable()) {
        EXPECT_GT(record.goal, 0) << "level " << record.number;
        EXPECT_LT(record.goal, record.expert) << "level " << record.number;
        EXPECT_LE(record.expert, 100) << "level " << record.number;
    }
}

// The boards divide by the target count (combo window) and by a seventh of it (ticket chance), so even
// the lowest factor on the easiest difficulty must leave at least 14 targets. The cake count rests on
// the wall time, which the table repeats as the level's seconds.
TEST(LevelTable, LowestTargetCountIsAtLeastFourteen)
{
    for (const TableRecord& record : GeneratedTable()) {
        const int single = TargetsSingle(0.85f, 0.75f, record.targetsPerSecond, static_cast<float>(record.seconds));
        const int twice = TargetsDouble(0.85, 0.75, record.targetsPerSecond, record.seconds);
        EXPECT_GE(std::min(single, twice), 14) << "level " << record.number;
    }
}

// Swinging clowns number rand(2) + s/20 - 2 from level 24, managers rand(2) + s/15 - 2 from 26.
TEST(LevelTable, CircusLevelsLastLongEnoughForTheirSpecialEntries)
{
    const std::vector<TableRecord> records = GeneratedTable();
    for (int level : LevelsOfGame(2)) {
        if (level >= 24) {
            EXPECT_GE(records[level].seconds, 40) << "level " << level;
        }
    }
}

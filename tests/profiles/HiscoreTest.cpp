// The hiscore tables: defaults, the next score to beat, entering a player and their file form; and
// the level table as the running game reads it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "driver/GameDriver.h"
#include "engine/util/Buffer.h"
#include "engine/util/CRand.h"
#include "game/app/PlayerProfile.h"

namespace Vorn {
namespace {

namespace fs = std::filesystem;
using Testing::GameDriver;

// Fixture for the hiscore tests. Each test starts the game through the driver and creates the
// player "Ann" in slot 0, who becomes current, so every score entered here carries the name "Ann".
class Hiscores : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = &driver.Start();
        app->CreateProfile(L"Ann");
    }

    // Table 1 as 1000, 900, ..., 100.
    void UseStepTable()
    {
        // Rank r gets the name "R<r>", the score 1000 - 100*r and the difficulty r % 3. For
        // example, rank 5 holds "R5", 500 and difficulty 2, and the file test reads those values
        // back. Only table 1 is filled.
        for (int rank = 0; rank < kHiscoreRanks; ++rank)
            *app->GetHiscoreEntry(rank, 1) = {L"R" + std::to_wstring(rank), 1000 - 100 * rank, rank % 3};
    }

    // Returns one table's scores from rank 0 down, so a whole column can be compared at once. Note
    // the argument order: GetHiscoreScore and GetHiscoreEntry take (rank, table), while
    // GetHiscoreName takes (table, rank).
    std::vector<int> Scores(int table) const
    {
        std::vector<int> scores;
        for (int rank = 0; rank < kHiscoreRanks; ++rank)
            scores.push_back(app->GetHiscoreScore(rank, table));
        return scores;
    }

    GameDriver driver;
    GameApp* app = nullptr;
};

TEST_F(Hiscores, DefaultTablesDescendWithinTheirRanges)
{
    struct Table {
        int first;
        int step;
        int topRange;
        int lowRange;
    };
    // At rank r the default score lies in (base - range, base], where base = first - step*r. The
    // range is topRange for ranks 0 to 5 and lowRange below them. For example, table 1 at rank 2
    // has base 40010 - 2*4001 = 32008 and range 2000, so its score lies in (30008, 32008].
    const Table tables[] = {{400010, 40001, 20000, 20000}, {40010, 4001, 2000, 1000}, {50010, 5001, 2000, 1000},
                            {40010, 4001, 2000, 1000}};
    // The defaults are drawn from CRand, so each bound must hold for every seed tried, not just
    // one.
    for (const int seed : {1, 2, 99}) {
        CRandSeed(static_cast<unsigned>(seed));
        app->ResetHiscores(-1);
        for (int t = 0; t < kHiscoreTables; ++t) {
            for (int rank = 0; rank < kHiscoreRanks; ++rank) {
                const HiscoreEntry& entry = *app->GetHiscoreEntry(rank, t);
                const int base = tables[t].first - tables[t].step * rank;
                const int range = rank <= 5 ? tables[t].topRange : tables[t].lowRange;
                EXPECT_LE(entry.score, base) << t << "/" << rank;
                EXPECT_GT(entry.score, base - range) << t << "/" << rank;
                EXPECT_EQ(entry.name, L"Kestal");
                // Ranks 0 to 4 are drawn at difficulty 1 or 2; the lower ranks may also be at 0.
                EXPECT_GE(entry.difficulty, rank < 5 ? 1 : 0) << t << "/" << rank;
                EXPECT_LE(entry.difficulty, 2);
                if (rank > 0) {
                    // Each score must be strictly below the one above it, so a default table never
                    // holds ties.
                    EXPECT_LT(entry.score, app->GetHiscoreScore(rank - 1, t)) << t << "/" << rank;
                }
            }
        }
    }
}

TEST_F(Hiscores, ClearingOneTableLeavesTheOthers)
{
    UseStepTable();
    // Resetting table 0 leaves table 1's step values in place; resetting table 1 brings back its
    // default name.
    app->ResetHiscores(0);
    EXPECT_EQ(app->GetHiscoreScore(0, 1), 1000);
    app->ResetHiscores(1);
    EXPECT_EQ(app->GetHiscoreName(1, 0), L"Kestal");
    // Table indices outside 0 to 3, other than -1, are only called here; nothing is checked
    // afterwards.
    app->ResetHiscores(4);
    app->ResetHiscores(-2);
}

TEST_F(Hiscores, TheNextScoreToBeatIsTheLowestEntryAboveIt)
{
    UseStepTable();
    struct Case {
        int score;
        int rank;
    };
    // The result is the lowest rank whose score is strictly greater than the given one, or -1 if
    // there is none. An equal score counts as beaten: 600 ties rank 4, so the next score to beat
    // is rank 3 (700). A score of 1000 ties the top and gives -1.
    const Case cases[] = {{5000, -1}, {1000, -1}, {999, 0}, {650, 3}, {600, 3}, {101, 8}, {100, 8}, {99, 9}, {-5, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(app->FindNextHiscore(1, c.score), c.rank) << c.score;
    // The pair a leading player is shown: their own name and no score.
    EXPECT_EQ(app->GetHiscoreName(1, -1), L"Ann");
    EXPECT_EQ(app->GetHiscoreScore(-1, 1), -1);
}

// When the score equals an existing one, the player goes above it. Every row below moves down one
// rank and rank 9 falls off. A score below the whole table returns -1 and changes nothing.
TEST_F(Hiscores, APlayerIsEnteredAboveEqualScoresAndTheLastRankDrops)
{
    struct Case {
        int score;
        int rank;
        std::vector<int> table;
    };
    const Case cases[] = {
        {1500, 0, {1500, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
        {1000, 0, {1000, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
        {650, 4, {1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}},
        {100, 9, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
        {99, -1, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
    };
    for (const Case& c : cases) {
        UseStepTable();
        EXPECT_EQ(app->InsertHiscore(1, c.score), c.rank) << c.score;
        EXPECT_EQ(Scores(1), c.table) << c.score;
        if (c.rank < 0) {
            EXPECT_EQ(app->GetHiscoreName(1, 9), L"R9");
            continue;
        }
        const HiscoreEntry& entered = *app->GetHiscoreEntry(c.rank, 1);
        EXPECT_EQ(entered.name, L"Ann") << c.score;
        // Ann, as created by the fixture, is entered with difficulty 0.
        EXPECT_EQ(entered.difficulty, 0) << c.score;
        if (c.rank < 9) {
            // The row that held this rank before the insert now sits one rank lower.
            EXPECT_EQ(app->GetHiscoreName(1, c.rank + 1), L"R" + std::to_wstring(c.rank)) << c.score;
        }
    }
    // Table indices 4 and -1 are refused in the same way as a score too low to enter.
    EXPECT_EQ(app->InsertHiscore(4, 5000), -1);
    EXPECT_EQ(app->InsertHiscore(-1, 5000), -1);
}

TEST_F(Hiscores, EnteredNamesAreKeptAsTheFileCanHoldThem)
{
    struct Case {
        std::wstring name;
        std::wstring afterRestart;
    };
    const Case cases[] = {
        {L"Zo\u00eb", L"Zo\u00eb"},
        {std::wstring(kMaxStoredNameLength, L'n'), std::wstring(kMaxStoredNameLength, L'n')},
        {std::wstring(400, L'n'), std::wstring(kMaxStoredNameLength, L'n')},
        {L"\u0141ukasz", L""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        app->GetCurrentProfile()->name = cases[i].name;
        // Each case goes into its own table i at rank 0; the score 10000000 is above every default
        // row.
        ASSERT_EQ(app->InsertHiscore(static_cast<int>(i), 10000000), 0);
        EXPECT_EQ(app->GetHiscoreName(static_cast<int>(i), 0), cases[i].name);
    }
    // The current player's name is set back, so only the hiscore names carry the cases through the
    // save.
    app->GetCurrentProfile()->name = L"Ann";
    ASSERT_TRUE(app->SaveProfiles());
    app = &driver.Restart();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(app->GetHiscoreName(static_cast<int>(i), 0), cases[i].afterRestart) << i;
}

TEST_F(Hiscores, LookupsOutsideTheTablesGiveNothing)
{
    // A rank outside 0 to 9 or a table outside 0 to 3 gives nullptr. The score and name getters
    // answer -1 and an empty string instead.
    EXPECT_EQ(app->GetHiscoreEntry(-1, 0), nullptr);
    EXPECT_EQ(app->GetHiscoreEntry(10, 0), nullptr);
    EXPECT_EQ(app->GetHiscoreEntry(0, 4), nullptr);
    EXPECT_EQ(app->GetHiscoreScore(10, 0), -1);
    EXPECT_EQ(app->GetHiscoreName(-3, 0), L"");
    EXPECT_EQ(app->FindNextHiscore(9, 100), -1);
    // Level 74 lies beyond the last level, and neither it nor -1 has a top score.
    EXPECT_EQ(app->GetLevelTopScore(74), 0);
    EXPECT_EQ(app->GetLevelTopScore(-1), 0);
}

TEST_F(Hiscores, TheTablesReadBackFromTheirFileFormAndAShortOneKeepsTheWholeRows)
{
    UseStepTable();
    Buffer buffer;
    app->WriteHiscores(buffer);
    app->ResetHiscores(-1);
    ASSERT_TRUE(app->ReadHiscores(buffer));
    EXPECT_EQ(app->GetHiscoreScore(3, 1), 700);
    EXPECT_EQ(app->GetHiscoreName(1, 3), L"R3");
    // Rank 5 has difficulty 5 % 3 = 2, set by UseStepTable.
    EXPECT_EQ(app->GetHiscoreEntry(5, 1)->difficulty, 2);

    // Cut inside the last row: that row stays as it was, every whole row is taken.
    Buffer shortened;
    // Dropping the last 3 bytes cuts into the last row written, which is table 3, rank 9.
    shortened.SetData(buffer.GetDataPtr(), buffer.GetDataLen() - 3);
    app->ResetHiscores(-1);
    // This is the default value drawn by the reset just above; the failed read must leave it
    // untouched.
    const int lastBefore = app->GetHiscoreScore(9, 3);
    EXPECT_FALSE(app->ReadHiscores(shortened));
    EXPECT_EQ(app->GetHiscoreScore(3, 1), 700);
    EXPECT_EQ(app->GetHiscoreScore(9, 3), lastBefore);
}

// The level table that the loading procedure reads from the program folder.
TEST(LevelTableInTheGame, EveryLevelOfTheDataSetHasARow)
{
    GameDriver driver;
    GameApp& app = driver.Start();
    ASSERT_TRUE(app.ReadLevelTable());
    // The count of rows read must equal the number of levels. Each row needs a positive goal, and
    // its expert goal must be above that goal.
    EXPECT_EQ(app.levelRowsRead, kLevelCount);
    for (int level = 0; level < kLevelCount; ++level) {
        EXPECT_TRUE(app.HasLevelRow(level)) << level;
        EXPECT_GT(app.GetLevelGoalPercent(level), 0) << level;
        EXPECT_GT(app.GetLevelExpertGoalPercent(level), app.GetLevelGoalPercent(level)) << level;
    }
    EXPECT_FALSE(app.HasLevelRow(kLevelCount));
    EXPECT_FALSE(app.HasLevelRow(-1));
}

TEST(LevelTableInTheGame, LevelsWithoutAUsableRowCannotStart)
{
    struct Case {
        const char* what;
        const char* text;
        int rowsRead;
        std::vector<int> withRow;
    };
    const Case cases[] = {
        {"no file", nullptr, 0, {}},
        {"three rows, the second unusable", "0 0.5 60 50 80\n1 0.5 0 50 80\n2 0.6 61 51 81\n", 3, {0, 2}},
        {"a damaged row ends the table", "0 0.5 60 50 80\n1 0.5 sixty 50 80\n2 0.6 61 51 81\n", 1, {0}},
    };
    // One game serves every case. The checks of rows past rowsRead therefore also show that each
    // read clears the rows left by the case before it.
    GameDriver driver;
    GameApp& app = driver.Start();
    const fs::path folder = driver.AppDataFolder() / "program";
    for (const Case& c : cases) {
        // Each case gets a fresh "program" folder, holding data/levels.dat or, for "no file",
        // nothing at all.
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        if (c.text)
            std::ofstream(folder / "data" / "levels.dat") << c.text;
        const fs::path previous = fs::current_path();
        // ReadLevelTable reads "data/levels.dat" from the working directory, so the read runs from
        // inside the case's folder.
        fs::current_path(folder);
        // The read fails whenever any level lacks a usable row, and every case here leaves at
        // least one level without a row.
        EXPECT_FALSE(app.ReadLevelTable()) << c.what;
        // The working directory is set back straight after the read, before any check can fail.
        fs::current_path(previous);

        // In the second case, row 1 is read but its 0 seconds make it unusable, so three rows are
        // counted while only levels 0 and 2 have a row. The word "sixty" stops the reading, so
        // only one row is counted.
        EXPECT_EQ(app.levelRowsRead, c.rowsRead) << c.what;
        for (int level = 0; level < kLevelCount; ++level) {
            const bool expected = std::find(c.withRow.begin(), c.withRow.end(), level) != c.withRow.end();
            EXPECT_EQ(app.HasLevelRow(level), expected) << c.what << " level " << level;
            if (level >= c.rowsRead) {
                EXPECT_EQ(app.levelSeconds[level], 0) << c.what;
                EXPECT_EQ(app.GetLevelGoalPercent(level), 0) << c.what;
            }
        }
    }
}

} // namespace
} // namespace Vorn

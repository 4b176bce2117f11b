// The level table "data/levels.dat": its records, short and damaged files, and which rows a level
// may start from.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "game/app/GameApp.h"
#include "game/app/LevelTable.h"

namespace Vorn {
namespace {

// Builds a table in the file's five-column form: level, rate, seconds, goal, expert goal. For
// level 73 that is "73 0.83 73 59 81", from 50+33, 60+13, 50+9 and 80+1.
std::string Rows(int count)
{
    std::ostringstream text;
    for (int level = 0; level < count; ++level)
        text << level << " 0." << 50 + level % 40 << " " << 60 + level % 30 << " " << 50 + level % 16 << " "
             << 80 + level % 12 << "\n";
    return text.str();
}

TEST(LevelTable, ReadsOneRecordPerLevelInOrder)
{
    LevelRow rows[kLevelCount];
    // The parser fills rows in file order and returns how many whole records it read.
    ASSERT_EQ(ParseLevelTable(Rows(kLevelCount), rows), kLevelCount);
    EXPECT_FLOAT_EQ(rows[0].targetsPerSecond, 0.50f);
    EXPECT_EQ(rows[0].levelSeconds, 60);
    EXPECT_EQ(rows[0].goalPercent, 50);
    EXPECT_EQ(rows[0].expertGoalPercent, 80);
    EXPECT_FLOAT_EQ(rows[73].targetsPerSecond, 0.83f);
    EXPECT_EQ(rows[73].levelSeconds, 73);
    EXPECT_EQ(rows[73].goalPercent, 59);
    EXPECT_EQ(rows[73].expertGoalPercent, 81);
}

// Numbers are read as the C scanf family reads them. Any whitespace separates them, signs and
// exponents are allowed, and a number stops at its last digit. A missing, doubled-sign or
// overflowing value ends the table at that record.
TEST(LevelTable, ReadsLikeTheCLibraryScanner)
{
    struct Case {
        const char* what;
        std::string text;
        int rowsRead;
        LevelRow first;
    };
    const Case cases[] = {
        {"any whitespace separates", "7\t0.5\r\n60 \v50\f80", 1, {0.5f, 60, 50, 80}},
        {"the level number is not checked", "999 0.25 61 52 81", 1, {0.25f, 61, 52, 81}},
        {"signs and short fractions", "+0 .5 +60 50 80", 1, {0.5f, 60, 50, 80}},
        {"an exponent", "0 5e-1 60 50 80", 1, {0.5f, 60, 50, 80}},
        {"numbers end where digits end", "0 0.5 60 50 80x", 1, {0.5f, 60, 50, 80}},
        {"a number that is not there ends the table", "0 0.5 60 fifty 80", 0, {}},
        {"an integer too large for an int ends the table", "0 0.5 99999999999 50 80", 0, {}},
        {"a rate too large for a float ends the table", "0 1e99 60 50 80", 0, {}},
        {"a doubled sign ends the table", "0 +-0.5 60 50 80", 0, {}},
        {"a record cut short is not read", "0 0.5 60 50", 0, {}},
        {"empty", "", 0, {}},
    };
    for (const Case& c : cases) {
        LevelRow rows[kLevelCount];
        ASSERT_EQ(ParseLevelTable(c.text, rows), c.rowsRead) << c.what;
        if (c.rowsRead == 0)
            continue;
        EXPECT_EQ(rows[0].targetsPerSecond, c.first.targetsPerSecond) << c.what;
        EXPECT_EQ(rows[0].levelSeconds, c.first.levelSeconds) << c.what;
        EXPECT_EQ(rows[0].goalPercent, c.first.goalPercent) << c.what;
        EXPECT_EQ(rows[0].expertGoalPercent, c.first.expertGoalPercent) << c.what;
    }
}

// A failing record stops the reading; the rows before it count, and no row after it is written.
TEST(LevelTable, AShortOrDamagedFileLeavesTheRestUnread)
{
    struct Case {
        const char* what;
        std::string text;
        int rowsRead;
    };
    const Case cases[] = {
        {"ten rows", Rows(10), 10},
        {"a damaged sixth row", Rows(5) + "5 0.5 sixty 50 80\n" + Rows(20), 5},
        {"the last row cut", Rows(kLevelCount).substr(0, Rows(kLevelCount).size() - 4), kLevelCount - 1},
        {"more rows than levels", Rows(kLevelCount) + Rows(5), kLevelCount},
    };
    for (const Case& c : cases) {
        LevelRow rows[kLevelCount];
        // Marks the first slot the parser must not reach with 9s. When every row is read, it marks
        // slot 0 instead, which the parser overwrites.
        rows[c.rowsRead < kLevelCount ? c.rowsRead : 0] = {9.0f, 9, 9, 9};
        ASSERT_EQ(ParseLevelTable(c.text, rows), c.rowsRead) << c.what;
        if (c.rowsRead < kLevelCount) {
            EXPECT_EQ(rows[c.rowsRead].levelSeconds, 9) << c.what;
        }
    }
}

// A row is usable when its rate is positive, finite and not as large as 500. Its seconds must be
// positive and not as large as 2000000000. The goal must be at least 1, and the expert goal must
// lie between the goal and 100. For example, 66/66 passes while 90/80 and 50/101 do not.
TEST(LevelTable, OnlyRowsTheBoardsCanDivideByAndDrawAreUsable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        LevelRow row;
        bool usable;
    };
    const Case cases[] = {
        {{0.5f, 60, 50, 80}, true},
        {{0.42f, 1, 1, 100}, true},
        {{0.5f, 60, 66, 66}, true},
        {{}, false},
        {{0.0f, 60, 50, 80}, false},
        {{-0.5f, 60, 50, 80}, false},
        {{nan, 60, 50, 80}, false},
        {{infinity, 60, 50, 80}, false},
        {{500.0f, 60, 50, 80}, false},
        {{0.5f, 0, 50, 80}, false},
        {{0.5f, -60, 50, 80}, false},
        {{0.5f, 2000000000, 50, 80}, false},
        {{0.5f, 60, 0, 80}, false},
        {{0.5f, 60, 90, 80}, false},
        {{0.5f, 60, 50, 101}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUsableLevelRow(c.row), c.usable)
            << c.row.targetsPerSecond << " " << c.row.levelSeconds << " " << c.row.goalPercent << " "
            << c.row.expertGoalPercent;
}

} // namespace
} // namespace Vorn

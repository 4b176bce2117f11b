// The balloon field layouts: a file's 77 values are taken only whole and with kinds the pictures have.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "game/minigames/BalloonLayout.h"

namespace Vorn {
namespace {

// Four kinds: the layouts below hold 4 and are taken, while a 5 is refused, so the values 0 to 4
// pass with this count.
constexpr int kKinds = 4;

// 77 values: the cell number modulo 5, laid out as seven lines of eleven.
std::string FullLayout()
{
    // Cell n gets n % 5, so row 1, column 1 is 0 and row 2, column 1 (cell 11) is 1.
    std::string text;
    for (int cell = 0; cell < BalloonLayout::kCells; ++cell) {
        text += std::to_string(cell % 5);
        // A line ends after every eleventh value: cell 10 gives (10 + 1) % 11 == 0, so seven lines
        // for the 77 cells.
        text += (cell + 1) % BalloonLayout::kColumns == 0 ? "\n" : " ";
    }
    return text;
}

TEST(BalloonLayoutTest, ACompleteLayoutIsReadRowByRowWhateverItsLineBreaks)
{
    std::string oneLine = FullLayout();
    // Every line break becomes a space, so the rows can be told apart only by counting values.
    for (char& c : oneLine) {
        if (c == '\n')
            c = ' ';
    }
    std::string crlfAndTabs = FullLayout();
    // Each replacement pushes the '\n' one place right, to at + 1, so the next search starts at at
    // + 2; starting at at + 1 would find the same '\n' again and never end.
    for (std::size_t at = crlfAndTabs.find('\n'); at != std::string::npos; at = crlfAndTabs.find('\n', at + 2))
        crlfAndTabs.replace(at, 1, "\r\n");
    // What follows the 77th value is not read: a hand-edited file with a number or a note after it opens.
    const std::string trailing[] = {FullLayout() + "1", FullLayout() + " 9 9 -3", FullLayout() + "end of wave 2\n"};
    for (const std::string& text :
         {FullLayout(), oneLine, crlfAndTabs, "\n\n  " + FullLayout() + "   \n\n", trailing[0], trailing[1], trailing[2]}) {
        BalloonLayout layout;
        std::string problem;
        // The streamed problem text shows the parser's reason if a layout that should open is
        // refused.
        ASSERT_TRUE(ParseBalloonLayout(text, kKinds, layout, problem)) << problem;
        // The cells are indexed [row][column], both from zero: [6][10] is cell 76, whose value is
        // 76 % 5 = 1.
        EXPECT_EQ(layout.cells[0][0], 0);
        EXPECT_EQ(layout.cells[0][4], 4);
        EXPECT_EQ(layout.cells[1][0], 11 % 5);
        EXPECT_EQ(layout.cells[6][10], 76 % 5);
        EXPECT_TRUE(problem.empty());
    }
}

// head, then tail: built by appending, as GCC 12 warns falsely of overlapping copies in a literal + a string.
std::string Joined(const char* head, const std::string& tail)
{
    std::string text(head);
    text += tail;
    return text;
}

TEST(BalloonLayoutTest, ADamagedLayoutIsRefusedWithItsReasonAndLeavesNothingBehind)
{
    const std::string full = FullLayout();
    // The text ends in "0 1\n", so the last space before index size - 2 sits just ahead of the
    // final "1"; cutting there leaves 76 values.
    const std::string lastDropped = full.substr(0, full.rfind(' ', full.size() - 2));
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // Reasons count rows and columns from 1, and each is matched as a substring of the problem
    // text.
    const Case cases[] = {
        {"empty", "", "only 0 of its 77"},
        {"one value short", lastDropped, "only 76 of its 77"},
        {"a word among the 77", full.substr(0, full.size() - 2) + "x 1", "row 7, column 11 is not a whole number"},
        {"a word", Joined("x ", full), "row 1, column 1 is not a whole number"},
        {"a number glued to a word", full.substr(0, 2) + "3a" + full.substr(3), "row 1, column 2 is not a whole number"},
        {"a lone sign", Joined("- ", full), "not a whole number"},
        {"a kind without a picture", Joined("5", full.substr(1)), "row 1, column 1 is 5"},
        {"a negative kind", Joined("-1", full.substr(1)), "is -1"},
        {"an endless digit run", std::string(400, '9') + full.substr(1), "is 1000000"},
        {"a zero byte", std::string("0\0", 2) + full.substr(1), "not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BalloonLayout layout;
        // A value planted before the parse shows that a refusal leaves every cell zero, not just
        // the cells it reached.
        layout.cells[3][3] = 7;
        std::string problem;
        EXPECT_FALSE(ParseBalloonLayout(c.text, kKinds, layout, problem));
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        for (const auto& row : layout.cells) {
            for (const int cell : row)
                EXPECT_EQ(cell, 0);
        }
    }
}

TEST(BalloonLayoutTest, FilesAreReadFromTheirPathAndRefusedWhenMissingOrOversized)
{
    namespace fs = std::filesystem;
    // The process id in the folder name keeps test runs in parallel processes apart.
    const fs::path folder = fs::temp_directory_path() / ("zg-layouts-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path good = folder / "good.txt";
    const fs::path huge = folder / "huge.txt";
    // The unnamed stream is flushed and closed at the end of this statement, so the file is
    // complete before it is read.
    std::ofstream(good) << FullLayout();
    // The huge file begins with a valid layout, so its refusal can come only from its size.
    std::ofstream(huge) << FullLayout() << std::string(kMaxBalloonLayoutBytes, ' ');

    BalloonLayout layout;
    std::string problem;
    EXPECT_TRUE(ReadBalloonLayoutFile(good.string(), kKinds, layout, problem)) << problem;
    // The same problem string is reused; a refusal is expected to write its own reason into it.
    EXPECT_FALSE(ReadBalloonLayoutFile((folder / "missing.txt").string(), kKinds, layout, problem));
    EXPECT_NE(problem.find("missing"), std::string::npos);
    EXPECT_FALSE(ReadBalloonLayoutFile(huge.string(), kKinds, layout, problem));
    EXPECT_NE(problem.find("too large"), std::string::npos);
    EXPECT_EQ(BalloonLayoutPath(0), "data/bm0.txt");
    EXPECT_EQ(BalloonLayoutPath(17), "data/bm17.txt");
    // Removes the folder and both files, so repeated runs start clean.
    fs::remove_all(folder);
}

}  // namespace
}  // namespace Vorn

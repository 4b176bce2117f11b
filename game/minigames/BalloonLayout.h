#pragma once
// The balloon field layouts of "Vivured Urave": the plain text files "data/bm0.txt" to
// "data/bm17.txt" in the program's working folder, each 7 rows of 11 whole numbers separated by white
// space (line breaks carry no meaning): 0 an empty cell, n from 1 a balloon of kind n - 1.
//
// A file is taken when its first 77 values are whole numbers, every balloon of a kind the game has a
// picture for; what follows them is not read. Anything else refuses the file with the reason.

#include <cstddef>
#include <string>
#include <string_view>

namespace Vorn {

struct BalloonLayout {
    static constexpr int kRows = 7;
    static constexpr int kColumns = 11;
    static constexpr int kCells = kRows * kColumns;
    // Row by row from the top: 0 empty, n a balloon of kind n - 1.
    int cells[kRows][kColumns] = {};
};

constexpr int kBalloonLayoutCount = 18;
// Far above the few hundred bytes a layout takes; a larger file is not a layout.
constexpr std::size_t kMaxBalloonLayoutBytes = 64 * 1024;

// The file name of layout number 0 to 17, relative to the working folder.
std::string BalloonLayoutPath(int number);

// Reads the text as a layout whose balloons may have kinds 0 to kindCount - 1. False, with the
// layout cleared and the reason in problem, when the text is not a complete layout.
bool ParseBalloonLayout(std::string_view text, int kindCount, BalloonLayout& layout, std::string& problem);

// Reads the file and parses it; a missing, unreadable or oversized file is refused as well.
bool ReadBalloonLayoutFile(const std::string& path, int kindCount, BalloonLayout& layout, std::string& problem);

}  // namespace Vorn

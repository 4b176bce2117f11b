/*
 * Turns the text of a balloon layout file into a 7-by-11 grid of kind numbers, or refuses it with
 * a reason a player can read. ReadBalloonLayoutFile opens the path through the platform's file
 * layer, reads it in chunks up to the size limit and hands the text to ParseBalloonLayout. That
 * function splits the text at white space, reads each token with ReadNumber, checks its range
 * against the number of kinds and stores it row by row. On every false return the layout passed in
 * is left cleared.
 */
#include "game/minigames/BalloonLayout.h"

#include <cstdio>
#include <memory>

#include "platform/Files.h"

namespace Vorn {

namespace {

// Larger values cannot be a kind; reading stops there so that a long digit run cannot overflow.
constexpr int kValueLimit = 1000000;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Turns a position in reading order into a one-based row and column for the messages; with 11
// columns, index 23 gives row 3, column 2.
std::string Where(int index)
{
    return "row " + std::to_string(index / BalloonLayout::kColumns + 1) + ", column " +
           std::to_string(index % BalloonLayout::kColumns + 1);
}

// One token: an optional sign and decimal digits. False when it holds anything else; a value beyond
// the limit comes back as the limit.
bool ReadNumber(std::string_view token, int& value)
{
    std::size_t at = 0;
    bool negative = false;
    // A single leading sign is allowed; a lone "+" or "-" leaves no digits and is refused by the
    // next check.
    if (token[0] == '+' || token[0] == '-') {
        negative = token[0] == '-';
        at = 1;
    }
    if (at == token.size())
        return false;
    // Once the value reaches the limit, later characters are still checked for digits but no
    // longer added, so a long run like "99999999999" stops growing and is then cut back to
    // 1000000. long long keeps the last multiply from overflowing.
    long long number = 0;
    for (; at < token.size(); ++at) {
        if (!IsDigit(token[at]))
            return false;
        if (number < kValueLimit)
            number = number * 10 + (token[at] - '0');
    }
    if (number > kValueLimit)
        number = kValueLimit;
    // A negative value comes back as it is; the caller's range check refuses it.
    value = static_cast<int>(negative ? -number : number);
    return true;
}

// Clears the layout so that no partly filled grid survives a refusal, stores the reason and yields
// false so callers can return it directly.
bool Refuse(BalloonLayout& layout, std::string& problem, const std::string& reason)
{
    layout = BalloonLayout();
    problem = reason;
    return false;
}

}  // namespace

std::string BalloonLayoutPath(int number) { return "data/bm" + std::to_string(number) + ".txt"; }

bool ParseBalloonLayout(std::string_view text, int kindCount, BalloonLayout& layout, std::string& problem)
{
    // Cleared at the start, so a reused layout keeps nothing from an earlier text.
    layout = BalloonLayout();
    int count = 0;
    std::size_t at = 0;
    // The 77 values are all the game reads: whatever a hand-edited file holds after them is left alone.
    while (count < BalloonLayout::kCells) {
        // White space is skipped before each token; if the text runs out here, the loop ends early
        // and the short-count refusal below follows.
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        if (at >= text.size())
            break;
        std::size_t end = at;
        while (end < text.size() && !IsSpace(text[end]))
            ++end;
        // The token is never empty, because the scan stopped on a character that is not white
        // space; ReadNumber relies on that when it reads the first character.
        const std::string_view token = text.substr(at, end - at);
        at = end;
        int value = 0;
        if (!ReadNumber(token, value))
            return Refuse(layout, problem, "the value at " + Where(count) + " is not a whole number");
        // 0 is an empty cell and n is kind n - 1, so kindCount itself is the largest value
        // allowed: with 5 kinds, 5 is taken and 6 refused. The message shows a negative kindCount
        // as 0.
        if (value < 0 || value > kindCount) {
            return Refuse(layout, problem,
                          "the value at " + Where(count) + " is " + std::to_string(value) + ", but only 0 to " +
                              std::to_string(kindCount < 0 ? 0 : kindCount) + " are allowed");
        }
        // The grid fills row by row, so the thirteenth value (count 12) lands in row 1, column 1,
        // both counted from zero.
        layout.cells[count / BalloonLayout::kColumns][count % BalloonLayout::kColumns] = value;
        ++count;
    }
    // Fewer than 77 values means the text ran out; an empty file is reported as holding 0 of 77.
    if (count < BalloonLayout::kCells) {
        return Refuse(layout, problem,
                      "it holds only " + std::to_string(count) + " of its " + std::to_string(BalloonLayout::kCells) +
                          " values");
    }
    // problem is cleared on success, so a caller reusing the string sees no old reason.
    problem.clear();
    return true;
}

bool ReadBalloonLayoutFile(const std::string& path, int kindCount, BalloonLayout& layout, std::string& problem)
{
    layout = BalloonLayout();
    Platform::FileOpenFailure failure = Platform::FileOpenFailure::None;
    // The unique_ptr closes the stream with fclose on every return path below.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(Platform::OpenRegularFileStream(path, "r", &failure),
                                                                &std::fclose);
    if (!file) {
        problem = failure == Platform::FileOpenFailure::NotRegular ? "the file is not a regular file"
                                                                   : "the file is missing or cannot be opened";
        return false;
    }
    std::string text;
    char chunk[4096];
    while (true) {
        // A short chunk ends the loop; fread gives one at end of file and on an error, and ferror
        // below tells the two apart.
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        text.append(chunk, got);
        // Checked after each append, so an oversized file is dropped after reading at most one
        // chunk past the limit.
        if (text.size() > kMaxBalloonLayoutBytes) {
            problem = "the file is far too large to be a layout";
            return false;
        }
        if (got < sizeof chunk)
            break;
    }
    if (std::ferror(file.get())) {
        problem = "the file cannot be read";
        return false;
    }
    return ParseBalloonLayout(text, kindCount, layout, problem);
}

}  // namespace Vorn

#include "game/app/LevelTable.h"

#include <charconv>
#include <cmath>

namespace Vorn {

namespace {

constexpr float kMaxTargetsPerSecond = 100.0f;
// An hour: its update ticks (seconds x 100) still fit an int many times over.
constexpr int kMaxLevelSeconds = 3600;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The text still to be read, consumed number by number as the C library's scanf would: leading
// whitespace is skipped and a number ends at the first character that cannot continue it.
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text) : mNext(text.data()), mEnd(text.data() + text.size()) {}

    bool Int(int& value) { return Scan(value); }
    bool Float(float& value) { return Scan(value); }

private:
    template <typename T>
    bool Scan(T& value)
    {
        while (mNext != mEnd && IsSpace(*mNext))
            ++mNext;
        // The converter takes no plus sign; a minus sign it handles itself.
        const char* start = mNext;
        if (start != mEnd && *start == '+')
            ++start;
        if (start != mEnd && *start == '-' && start != mNext)
            return false;
        T parsed{};
        const std::from_chars_result result = std::from_chars(start, mEnd, parsed);
        if (result.ec != std::errc())
            return false;
        value = parsed;
        mNext = result.ptr;
        return true;
    }

    const char* mNext;
    const char* mEnd;
};

} // namespace

int ParseLevelTable(std::string_view text, LevelRow (&rows)[kLevelCount])
{
    NumberScanner scanner(text);
    for (int level = 0; level < kLevelCount; ++level) {
        int number = 0;
        LevelRow row;
        if (!scanner.Int(number) || !scanner.Float(row.targetsPerSecond) || !scanner.Int(row.levelSeconds) ||
            !scanner.Int(row.goalPercent) || !scanner.Int(row.expertGoalPercent))
            return level;
        rows[level] = row;
    }
    return kLevelCount;
}

bool IsUsableLevelRow(const LevelRow& row)
{
    return std::isfinite(row.targetsPerSecond) && row.targetsPerSecond > 0.0f &&
           row.targetsPerSecond <= kMaxTargetsPerSecond && row.levelSeconds > 0 && row.levelSeconds <= kMaxLevelSeconds &&
           row.goalPercent > 0 && row.goalPercent <= row.expertGoalPercent && row.expertGoalPercent <= 100;
}

} // namespace Vorn

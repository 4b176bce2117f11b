/*
 * Holds independent readers for the generated level files plus the level facts the checks share.
 * GeneratedFolder writes the whole set once, through the generator, into a temporary folder for
 * this process, and a static RemoveOnExit deletes that folder at exit. Binary readers pull 32-bit
 * values through LongReader, which refuses any read that would pass the end. Each file reader
 * takes header values and counted record lists in order, then requires the cursor to sit exactly
 * at the end. Text readers step a cursor through the text with sscanf and %n.
 */
#include "levels/LevelFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

#include "engine/util/Buffer.h"
#include "tools/levels/LevelWriter.h"

namespace LevelFiles {

namespace {

// The process id keeps parallel test processes apart, and remove_all first clears anything left by
// an earlier run with the same id. A throw here escapes the static initialisation in
// GeneratedFolder, so the next call tries again.
std::filesystem::path WriteSetOnce()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zg-levels-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::string error;
    if (!Vorn::Levels::WriteLevelSet(folder.string(), error))
        throw std::runtime_error("writing the level set failed: " + error);
    return folder;
}

// Uses the error_code overload so that cleanup during static destruction cannot throw.
struct RemoveOnExit {
    std::filesystem::path folder;
    ~RemoveOnExit()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// Reads the 32-bit little-endian values the boards read with Buffer::ReadLong, but refuses to read past
// the end (the game would silently get zeros there, which would hide a short file).
class LongReader {
public:
    // An empty vector never reaches SetData, and the reader then refuses every value.
    explicit LongReader(const std::vector<unsigned char>& bytes) : size(static_cast<int>(bytes.size()))
    {
        if (!bytes.empty())
            buffer.SetData(bytes.data(), size);
    }

    bool Next(int& value)
    {
        // readBitPos counts bits, so /8 gives the byte offset. With 12 bytes, the read after three
        // longs (offset 12) fails because 12 + 4 > 12.
        if (buffer.readBitPos / 8 + 4 > size)
            return false;
        value = buffer.ReadLong();
        return true;
    }

    bool AtEnd() const { return buffer.readBitPos / 8 == size; }

    // Rejects a negative count. On failure the records already read stay in out, but every caller
    // then drops the whole file.
    bool Records(std::vector<Record>& out, int count)
    {
        if (count < 0)
            return false;
        for (int i = 0; i < count; ++i) {
            Record record;
            if (!Next(record.a) || !Next(record.b) || !Next(record.c) || !Next(record.d))
                return false;
            out.push_back(record);
        }
        return true;
    }

    // A list is one count value followed by that many four-value records.
    bool CountedRecords(std::vector<Record>& out)
    {
        int count = 0;
        return Next(count) && Records(out, count);
    }

private:
    Vorn::Buffer buffer;
    int size;
};

} // namespace

// The function-local static writes the set on the first call, and every later call returns the
// same folder.
const std::filesystem::path& GeneratedFolder()
{
    static const RemoveOnExit written{WriteSetOnce()};
    return written.folder;
}

std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing file " + path.string());
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadFileText(const std::filesystem::path& path)
{
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// %n is not counted in sscanf's result, so 5 means a whole record was read. %d and %f skip leading
// white space, including newlines, so records may span lines, and a trailing partial record is
// dropped.
std::vector<TableRecord> ReadLevelTable(const std::string& text)
{
    std::vector<TableRecord> records;
    const char* cursor = text.c_str();
    for (;;) {
        TableRecord record;
        int consumed = 0;
        if (std::sscanf(cursor, "%d%f%d%d%d%n", &record.number, &record.targetsPerSecond, &record.seconds,
                        &record.goal, &record.expert, &consumed) != 5)
            break;
        records.push_back(record);
        cursor += consumed;
    }
    return records;
}

// Two header values, then four counted sections in the order of file.sections.
std::optional<BalloonFile> ReadBalloonFile(const std::vector<unsigned char>& bytes, std::string& why)
{
    LongReader reader(bytes);
    BalloonFile file;
    if (!reader.Next(file.seconds) || !reader.Next(file.count)) {
        why = "short header";
        return std::nullopt;
    }
    for (std::vector<Record>& section : file.sections) {
        if (!reader.CountedRecords(section)) {
            why = "short section";
            return std::nullopt;
        }
    }
    if (!reader.AtEnd()) {
        why = "bytes after the bunches";
        return std::nullopt;
    }
    return file;
}

// Screen times exist only when speed <= 0 and the level is not endless, one for each full 800 px
// of length: 2400 gives 3 and 2000 gives 2. A non-endless file must end with one more value, whose
// content is discarded.
std::optional<CakeFile> ReadCakeFile(const std::vector<unsigned char>& bytes, bool endless, std::string& why)
{
    LongReader reader(bytes);
    CakeFile file;
    if (!reader.Next(file.speed) || !reader.Next(file.length)) {
        why = "short header";
        return std::nullopt;
    }
    if (file.speed <= 0 && !endless) {
        for (int screen = 0; screen < file.length / 800; ++screen) {
            int seconds = 0;
            if (!reader.Next(seconds)) {
                why = "short screen times";
                return std::nullopt;
            }
            file.screenSeconds.push_back(seconds);
        }
    }
    if (!reader.CountedRecords(file.decorations) || !reader.CountedRecords(file.hatches) ||
        !reader.CountedRecords(file.wallTops) || !reader.CountedRecords(file.buckets)) {
        why = "short record list";
        return std::nullopt;
    }
    if (!endless) {
        int ignored = 0;
        file.hasTrailingValue = reader.Next(ignored);
        if (!file.hasTrailingValue) {
            why = "missing trailing value";
            return std::nullopt;
        }
    }
    if (!reader.AtEnd()) {
        why = "bytes after the last value";
        return std::nullopt;
    }
    return file;
}

std::optional<CircusFile> ReadCircusFile(const std::vector<unsigned char>& bytes, std::string& why)
{
    LongReader reader(bytes);
    CircusFile file;
    if (!reader.Next(file.seconds) || !reader.Next(file.count) || !reader.CountedRecords(file.obstacles)) {
        why = "short file";
        return std::nullopt;
    }
    if (!reader.AtEnd()) {
        why = "bytes after the records";
        return std::nullopt;
    }
    return file;
}

std::optional<std::vector<int>> ReadMiniGameLayout(const std::string& text, std::string& why)
{
    std::vector<int> cells;
    const char* cursor = text.c_str();
    // %d skips leading white space, so values may be separated by any mix of spaces and newlines.
    for (int i = 0; i < 77; ++i) {
        int value = 0;
        int consumed = 0;
        if (std::sscanf(cursor, "%d%n", &value, &consumed) != 1) {
            why = "only " + std::to_string(i) + " values";
            return std::nullopt;
        }
        cells.push_back(value);
        cursor += consumed;
    }
    // Only space, newline, carriage return and tab may follow the last value.
    while (*cursor == ' ' || *cursor == '\n' || *cursor == '\r' || *cursor == '\t')
        ++cursor;
    if (*cursor != '\0') {
        why = "text after the 77th value";
        return std::nullopt;
    }
    return cells;
}

// The last area whose first level is at or below the given level wins; level 30 gives area 2, 58
// and above give 5, and negative levels give 0.
int AreaOfLevel(int level)
{
    static const int firstLevels[] = {0, 8, 17, 31, 45, 58};
    int area = 0;
    for (int i = 0; i < 6; ++i) {
        if (level >= firstLevels[i])
            area = i;
    }
    return area;
}

int GameOfLevel(int level)
{
    // Areas 0 and 3 are balloon, 1 and 4 cake, 2 and 5 circus.
    return AreaOfLevel(level) % 3;
}

std::vector<int> LevelsOfGame(int game)
{
    std::vector<int> levels;
    for (int level = 0; level < kLevelCount; ++level) {
        if (GameOfLevel(level) == game)
            levels.push_back(level);
    }
    return levels;
}

// Each product is rounded to float before the next multiplication, and the cast truncates toward
// zero. With factors 1.0 and 1.075, 0.5 targets per second and 60 s, this gives 1.075, then
// 0.5375, then 32.25, so 32.
int TargetsSingle(float factor, float amount, float targetsPerSecond, float seconds)
{
    const float product = factor * amount;
    const float perSecond = product * targetsPerSecond;
    return static_cast<int>(perSecond * seconds);
}

int TargetsDouble(double factor, double amount, double targetsPerSecond, double seconds)
{
    // The same product carried out entirely in double, for comparison with the single-precision
    // result.
    return static_cast<int>(factor * amount * targetsPerSecond * seconds);
}

} // namespace LevelFiles

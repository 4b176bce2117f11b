/*
 * Builds the game's level files in memory and writes them under a folder. BuildLevelSet turns the
 * level tables into a list of path and byte pairs. That list holds a text table in
 * data/levels.dat, the balloon, cake and circus levels as sequences of longs written through
 * Buffer, and the mini-game layouts as text files numbered from 0. WriteLevelSet first creates the
 * data folder, because every path starts with data/. It then writes the files one at a time and
 * stops at the first failure.
 */
#include "tools/levels/LevelWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/util/Buffer.h"

namespace Vorn::Levels {

namespace {

std::vector<unsigned char> BytesOf(const Buffer& buffer)
{
    const unsigned char* data = buffer.GetDataPtr();
    // A buffer with no data yields an empty vector.
    return data ? std::vector<unsigned char>(data, data + buffer.GetDataLen()) : std::vector<unsigned char>();
}

// Every record is four longs, with unused fields written as 0, so each record has the same size.
void WriteRecord(Buffer& buffer, int a, int b, int c, int d)
{
    buffer.WriteLong(a);
    buffer.WriteLong(b);
    buffer.WriteLong(c);
    buffer.WriteLong(d);
}

void WritePlacements(Buffer& buffer, const std::vector<Placement>& records)
{
    // A list is written as its count followed by its records; a placement's fourth long is 0.
    buffer.WriteLong(static_cast<int>(records.size()));
    for (const Placement& record : records)
        WriteRecord(buffer, record.kind, record.x, record.y, 0);
}

std::string FileName(const char* game, int file, const char* extension)
{
    // ("cake", 3, ".bin") gives "data/cake3.bin".
    return std::string("data/") + game + std::to_string(file) + extension;
}

std::vector<unsigned char> BytesOf(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

bool WriteWholeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes, std::string& error)
{
    // Written beside the target and renamed over it, so an interrupted build never leaves half a level.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code code;
    std::filesystem::rename(temporary, path, code);
    if (code) {
        error = "cannot rename " + temporary.string() + ": " + code.message();
        // After a failed rename the temporary file is removed, which reuses code, so the removal's
        // own result is not reported.
        std::filesystem::remove(temporary, code);
        return false;
    }
    return true;
}

} // namespace

std::string FormatLevelTable(const std::vector<LevelTableRow>& rows)
{
    std::string text;
    for (const LevelTableRow& row : rows) {
        char line[96];
        // A row {1, 1.5, 60, 70, 90} becomes "1 1.50 60 70 90".
        std::snprintf(line, sizeof line, "%d %.2f %d %d %d\n", row.index, row.targetsPerSecond, row.seconds,
                      row.goalPercent, row.expertGoalPercent);
        text += line;
    }
    return text;
}

std::vector<unsigned char> EncodeBalloonLevel(const BalloonLevel& level)
{
    Buffer buffer;
    buffer.WriteLong(level.seconds);
    buffer.WriteLong(level.count);
    WritePlacements(buffer, level.sky);
    WritePlacements(buffer, level.scenery);
    WritePlacements(buffer, level.hills);
    WritePlacements(buffer, level.bunches);
    return BytesOf(buffer);
}

std::vector<unsigned char> EncodeCakeLevel(const CakeLevel& level)
{
    const bool endless = level.file == kEndlessFile;
    Buffer buffer;
    buffer.WriteLong(level.speed);
    buffer.WriteLong(level.length);
    // Screen times are written only for walls with speed 0 or less outside the endless file, and
    // no count comes before them. Going by the struct comment, there is one time per 800 px of
    // length.
    if (level.speed <= 0 && !endless) {
        for (int seconds : level.screenSeconds)
            buffer.WriteLong(seconds);
    }
    WritePlacements(buffer, level.decorations);
    buffer.WriteLong(static_cast<int>(level.hatches.size()));
    for (const CakeHatch& hatch : level.hatches)
        WriteRecord(buffer, hatch.type, hatch.x, hatch.y, hatch.value);
    buffer.WriteLong(static_cast<int>(level.wallTops.size()));
    for (const CakeWallTop& top : level.wallTops)
        WriteRecord(buffer, top.type, 0, top.y, 0);
    buffer.WriteLong(static_cast<int>(level.buckets.size()));
    for (const CakeBucket& bucket : level.buckets)
        WriteRecord(buffer, 0, bucket.x, bucket.y, 0);
    // Every cake file except the endless one ends with an extra 0.
    if (!endless)
        buffer.WriteLong(0);
    return BytesOf(buffer);
}

std::vector<unsigned char> EncodeCircusLevel(const CircusLevel& level)
{
    Buffer buffer;
    buffer.WriteLong(level.seconds);
    buffer.WriteLong(level.count);
    buffer.WriteLong(static_cast<int>(level.obstacles.size()));
    for (const CircusObstacle& obstacle : level.obstacles)
        WriteRecord(buffer, obstacle.kind, obstacle.x, obstacle.y, obstacle.throwChoice);
    return BytesOf(buffer);
}

std::string FormatMiniGameLayout(const MiniGameLayout& layout)
{
    std::string text;
    for (const std::string& row : layout.rows) {
        // A row's cells are separated by single spaces: "0120" becomes "0 1 2 0".
        for (std::size_t column = 0; column < row.size(); ++column) {
            if (column > 0)
                text += ' ';
            text += row[column];
        }
        text += '\n';
    }
    return text;
}

std::vector<OutputFile> BuildLevelSet()
{
    std::vector<OutputFile> files;
    files.push_back({"data/levels.dat", BytesOf(FormatLevelTable(LevelTable()))});
    for (const BalloonLevel& level : BalloonLevels())
        files.push_back({FileName("balloon", level.file, ".bin"), EncodeBalloonLevel(level)});
    for (const CakeLevel& level : CakeLevels())
        files.push_back({FileName("cake", level.file, ".bin"), EncodeCakeLevel(level)});
    for (const CircusLevel& level : CircusLevels())
        files.push_back({FileName("circus", level.file, ".bin"), EncodeCircusLevel(level)});
    const std::vector<MiniGameLayout>& layouts = MiniGameLayouts();
    // Layout files are named by their position in the list, starting with bm0.txt.
    for (std::size_t number = 0; number < layouts.size(); ++number)
        files.push_back({FileName("bm", static_cast<int>(number), ".txt"), BytesOf(FormatMiniGameLayout(layouts[number]))});
    return files;
}

bool WriteLevelSet(const std::string& folder, std::string& error)
{
    const std::filesystem::path root(folder);
    std::error_code code;
    std::filesystem::create_directories(root / "data", code);
    if (code) {
        error = "cannot create " + (root / "data").string() + ": " + code.message();
        return false;
    }
    for (const OutputFile& file : BuildLevelSet()) {
        if (!WriteWholeFile(root / file.path, file.bytes, error))
            return false;
    }
    return true;
}

} // namespace Vorn::Levels

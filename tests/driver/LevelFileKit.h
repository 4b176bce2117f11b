#pragma once

// The level files of the boards as the tests see them: little-endian longs, the data set's files, damage
// tables over a fixture, and program folders in which a test's own level files stand in for the data
// set's. Each board's tests keep only the layout of its own format.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "driver/CaseName.h"
#include "driver/GameDriver.h"

namespace Vorn::Testing {

using Bytes = std::vector<std::uint8_t>;

inline void PutLong(Bytes& bytes, int value)
{
    const auto raw = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(raw >> shift));
}

inline void SetLongAt(Bytes& bytes, size_t offset, int value)
{
    const auto raw = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + static_cast<size_t>(i)) = static_cast<std::uint8_t>(raw >> (8 * i));
}

inline int LongAt(const Bytes& bytes, size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes.at(offset + static_cast<size_t>(i))) << (8 * i);
    return static_cast<int>(value);
}

// Where the count of a section lies: the sections before it (each a count and that many records of four
// longs) skipped from the first section's count.
inline size_t OffsetAfterSections(const Bytes& bytes, size_t firstCount, int sections)
{
    size_t offset = firstCount;
    for (int i = 0; i < sections; ++i)
        offset += 4 + 16 * static_cast<size_t>(LongAt(bytes, offset));
    return offset;
}

// The name of a board's level file: "balloon", "cake" or "circus", then the index.
inline std::string LevelFileName(const std::string& board, int index)
{
    return board + std::to_string(index) + ".bin";
}

inline Bytes ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadDataSetLevel(const std::string& board, int index)
{
    return ReadFileBytes(GameDriver::DataSetFolder() / "data" / LevelFileName(board, index));
}

// One way to damage a level file, named for the test's name.
struct LevelDamage {
    const char* name;
    std::function<void(Bytes&)> apply;
};

// A level file the board must refuse as it opens: the data set's file damaged so, or missing.
struct LevelRefusal {
    const char* name;
    int file;  // the file's index
    std::function<void(Bytes&)> damage;
    bool missing = false;
};

// The fixture damaged as the case says must be refused, and the reason given.
template <class File>
void ExpectDamageRefused(Bytes bytes, const LevelDamage& damage,
                         const std::function<bool(const Bytes&, File&, std::string&)>& parse)
{
    damage.apply(bytes);
    File file;
    std::string problem;
    EXPECT_FALSE(parse(bytes, file, problem));
    EXPECT_FALSE(problem.empty());
}

// Parses every level file of the board in the data set, each refusal a failure naming the file; the
// number of the board's files.
template <class File>
int ExpectEveryDataSetLevelReads(const std::string& board,
                                 const std::function<bool(const std::string& name, const Bytes&, File&,
                                                          std::string&)>& parse)
{
    const std::filesystem::path folder = GameDriver::DataSetFolder() / "data";
    if (!std::filesystem::exists(folder)) {
        ADD_FAILURE() << folder;
        return 0;
    }
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(board, 0) != 0 || entry.path().extension() != ".bin")
            continue;
        File file;
        std::string problem;
        EXPECT_TRUE(parse(name, ReadFileBytes(entry.path()), file, problem)) << name << ": " << problem;
        ++levels;
    }
    return levels;
}

// A program folder of its own, from which a board reads the level files a test writes: the game reads
// its files from the folder it runs in, and a board loads its pictures as it opens. Beside the
// data set, its pictures, sounds and other level files are there too; alone, the data folder holds
// only what the test wrote.
class LevelFolder {
public:
    enum Contents { kAlone, kBesideTheDataSet };

    LevelFolder(std::string board, Contents contents)
        : mBoard(std::move(board)),
          mRoot(std::filesystem::temp_directory_path() / ("zg-" + mBoard + "-levels-" + std::to_string(::getpid())))
    {
        namespace fs = std::filesystem;
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "data");
        if (contents != kBesideTheDataSet)
            return;
        const fs::path dataSet = GameDriver::DataSetFolder();
        for (const auto& entry : fs::directory_iterator(dataSet)) {
            if (entry.path().filename() != "data")
                fs::create_symlink(entry.path(), mRoot / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(dataSet / "data"))
            fs::create_symlink(entry.path(), mRoot / "data" / entry.path().filename());
    }
    ~LevelFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    LevelFolder(const LevelFolder&) = delete;
    LevelFolder& operator=(const LevelFolder&) = delete;

    // In place of the data set's file (which is a link here, never written through).
    void Write(int index, const Bytes& bytes)
    {
        Remove(index);
        WriteFileBytes(mRoot / "data" / LevelFileName(mBoard, index), bytes);
    }

    void Remove(int index) { std::filesystem::remove(mRoot / "data" / LevelFileName(mBoard, index)); }

    // The data set's file damaged as the refusal says, or none, in its place.
    ::testing::AssertionResult Put(const LevelRefusal& refusal)
    {
        if (refusal.missing) {
            Remove(refusal.file);
            return ::testing::AssertionSuccess();
        }
        Bytes bytes = ReadDataSetLevel(mBoard, refusal.file);
        if (bytes.empty())
            return ::testing::AssertionFailure() << "the data set has no " << LevelFileName(mBoard, refusal.file);
        refusal.damage(bytes);
        Write(refusal.file, bytes);
        return ::testing::AssertionSuccess();
    }

    // Runs the call with this folder as the working folder.
    template <typename Call>
    auto Within(Call call)
    {
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(mRoot);
        auto result = call();
        std::filesystem::current_path(before);
        return result;
    }

private:
    std::string mBoard;
    std::filesystem::path mRoot;
};

// A level file of a program folder that mirrors the data set with links, replaced by other bytes for as
// long as the object lives; the link comes back after.
class ReplacedLevelFile {
public:
    ReplacedLevelFile(const std::filesystem::path& programFolder, const std::string& board, int index,
                      const Bytes& bytes)
        : mPath(programFolder / "data" / LevelFileName(board, index)),
          mOriginal(GameDriver::DataSetFolder() / "data" / LevelFileName(board, index))
    {
        std::filesystem::remove(mPath);
        WriteFileBytes(mPath, bytes);
    }
    ~ReplacedLevelFile()
    {
        std::filesystem::remove(mPath);
        std::filesystem::create_symlink(mOriginal, mPath);
    }
    ReplacedLevelFile(const ReplacedLevelFile&) = delete;
    ReplacedLevelFile& operator=(const ReplacedLevelFile&) = delete;

private:
    std::filesystem::path mPath;
    std::filesystem::path mOriginal;
};

}  // namespace Vorn::Testing

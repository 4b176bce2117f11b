#pragma once

// Readers for the generated level files, written from the games' reading rules and independent of the
// generator's writer, plus the level facts the checks share.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace LevelFiles {

// The folder the level set was written to (written once per test run).
const std::filesystem::path& GeneratedFolder();
std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path);
std::string ReadFileText(const std::filesystem::path& path);

struct TableRecord {
    int number = 0;
    float targetsPerSecond = 0;
    int seconds = 0;
    int goal = 0;
    int expert = 0;
};

// Reads records with "%d%f%d%d%d" as the game does; stops at the first incomplete record.
std::vector<TableRecord> ReadLevelTable(const std::string& text);

struct Record {
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
};

struct BalloonFile {
    int seconds = 0;
    int count = 0;
    std::vector<Record> sections[4]; // sky, scenery, hills, bunches
};

struct CakeFile {
    int speed = 0;
    int length = 0;
    std::vector<int> screenSeconds;
    std::vector<Record> decorations; // kind, x, y, reserved
    std::vector<Record> hatches;     // type, x, y, value
    std::vector<Record> wallTops;    // type, reserved, y, reserved
    std::vector<Record> buckets;     // reserved, x, y, reserved
    bool hasTrailingValue = false;
};

struct CircusFile {
    int seconds = 0;
    int count = 0;
    std::vector<Record> obstacles; // kind, x, y, throwChoice
};

// Each reader fails (nullopt, with a reason) when a value is missing or bytes are left over.
std::optional<BalloonFile> ReadBalloonFile(const std::vector<unsigned char>& bytes, std::string& why);
std::optional<CakeFile> ReadCakeFile(const std::vector<unsigned char>& bytes, bool endless, std::string& why);
std::optional<CircusFile> ReadCircusFile(const std::vector<unsigned char>& bytes, std::string& why);
// 77 values read with "%d"; fails on fewer or on anything after them but white space.
std::optional<std::vector<int>> ReadMiniGameLayout(const std::string& text, std::string& why);

// Levels of the quest.
constexpr int kLevelCount = 74;
int AreaOfLevel(int level);
// 0 balloon, 1 cake, 2 circus
int GameOfLevel(int level);
std::vector<int> LevelsOfGame(int game);

constexpr float kAdaptiveFactors[] = {0.85f, 1.0f, 1.12f};
constexpr float kAmountFactors[] = {0.75f, 1.075f, 1.3f};

// trunc(f * a * tps * seconds) in single precision, in that order.
int TargetsSingle(float factor, float amount, float targetsPerSecond, float seconds);
int TargetsDouble(double factor, double amount, double targetsPerSecond, double seconds);

} // namespace LevelFiles

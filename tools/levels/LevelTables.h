#pragma once

#include <array>
#include <string>
#include <vector>

namespace Vorn::Levels {

// One line of data/levels.dat.
struct LevelTableRow {
    int index;
    double targetsPerSecond;
    int seconds;
    int goalPercent;
    int expertGoalPercent;
};

// A record of a balloon section or a cake decoration: kind (a bunch's mode), position.
struct Placement {
    int kind;
    int x;
    int y;
};

struct BalloonLevel {
    int file;
    int seconds;
    int count;
    std::vector<Placement> sky;
    std::vector<Placement> scenery;
    std::vector<Placement> hills;
    std::vector<Placement> bunches;
};

// value: the mirror flag for wall figures, the door count for bare holes.
struct CakeHatch {
    int type;
    int x;
    int y;
    int value;
};

struct CakeWallTop {
    int type;
    int y;
};

struct CakeBucket {
    int x;
    int y;
};

// speed 0 makes a wall that moves screen by screen, one entry of screenSeconds per 800 px.
struct CakeLevel {
    int file;
    int speed;
    int length;
    std::vector<int> screenSeconds;
    std::vector<Placement> decorations;
    std::vector<CakeHatch> hatches;
    std::vector<CakeWallTop> wallTops;
    std::vector<CakeBucket> buckets;
};

struct CircusObstacle {
    int kind;
    int x;
    int y;
    int throwChoice;
};

struct CircusLevel {
    int file;
    int seconds;
    int count;
    std::vector<CircusObstacle> obstacles;
};

// Rows from the top, one character '0'..'4' per cell.
struct MiniGameLayout {
    std::array<std::string, 7> rows;
};

inline constexpr int kEndlessFile = 100;

const std::vector<LevelTableRow>& LevelTable();
const std::vector<BalloonLevel>& BalloonLevels();
const std::vector<CakeLevel>& CakeLevels();
const std::vector<CircusLevel>& CircusLevels();
const std::vector<MiniGameLayout>& MiniGameLayouts();

} // namespace Vorn::Levels

#pragma once

// The level table "data/levels.dat": one record per quest level, "%d%f%d%d%d" separated by
// whitespace: the level's number (not used), targets per second, seconds, goal and expert goal
// percentages.

#include <string_view>

#include "game/app/GameApp.h"

namespace Vorn {

struct LevelRow {
    float targetsPerSecond = 0.0f;
    int levelSeconds = 0;
    int goalPercent = 0;
    int expertGoalPercent = 0;
};

// Reads the records in order until one cannot be read whole (end of text, a malformed or an
// out-of-range number) or all levels have one; returns how many were read. Rows from that count
// on are left as they were.
int ParseLevelTable(std::string_view text, LevelRow (&rows)[kLevelCount]);

// Whether a level can be played from the row: a positive finite rate, a time and goals that the
// boards can divide by and draw.
bool IsUsableLevelRow(const LevelRow& row);

} // namespace Vorn

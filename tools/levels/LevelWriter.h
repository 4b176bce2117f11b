#pragma once

#include <string>
#include <vector>

#include "tools/levels/LevelTables.h"

namespace Vorn::Levels {

struct OutputFile {
    std::string path; // relative to the output folder, with forward slashes
    std::vector<unsigned char> bytes;
};

std::string FormatLevelTable(const std::vector<LevelTableRow>& rows);
std::vector<unsigned char> EncodeBalloonLevel(const BalloonLevel& level);
// The endless wall (file 100) carries neither screen times nor the trailing value.
std::vector<unsigned char> EncodeCakeLevel(const CakeLevel& level);
std::vector<unsigned char> EncodeCircusLevel(const CircusLevel& level);
std::string FormatMiniGameLayout(const MiniGameLayout& layout);

// Every file of the level set, in a fixed order.
std::vector<OutputFile> BuildLevelSet();

// Writes the level set below folder; on failure returns false with a message in error.
bool WriteLevelSet(const std::string& folder, std::string& error);

} // namespace Vorn::Levels

// Reads the input as the level table "data/levels.dat" and judges every row read.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/app/LevelTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Vorn::LevelRow rows[Vorn::kLevelCount];
    const int read = Vorn::ParseLevelTable(std::string_view(reinterpret_cast<const char*>(data), size), rows);
    if (read < 0 || read > Vorn::kLevelCount)
        std::abort();
    int usable = 0;
    for (int level = 0; level < read; ++level)
        usable += Vorn::IsUsableLevelRow(rows[level]) ? 1 : 0;
    return usable >= 0 ? 0 : 1;
}

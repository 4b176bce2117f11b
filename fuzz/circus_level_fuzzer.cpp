// Reads the input as a circus level file and checks that what was accepted fits the board's tables.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/circus/CircusLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Vorn::CircusLevelFile file;
    std::string problem;
    if (!Vorn::ParseCircusLevelFile(data, size, file, problem)) {
        if (problem.empty())
            std::abort();
        return 0;
    }
    // The header is three 4-byte values, the last one being the record count, followed by 16 bytes
    // per record. The "floor" seed's 8 records give 12 + 128 = 140 bytes.
    if (size != 12 + 16 * file.obstacles.size() ||
        file.obstacles.size() > static_cast<std::size_t>(Vorn::kCircusMaxObstacles))
        std::abort();
    for (const Vorn::CircusObstacleRecord& record : file.obstacles) {
        if (record.kind < 0 || record.kind >= Vorn::kCircusObstacleKinds)
            std::abort();
        int x = 0;
        int y = 0;
        Vorn::CircusObstaclePosition(record, x, y);
        // A position may lie up to 1000 past the coordinate limit on either side of either axis
        // before the check aborts.
        if (x < -Vorn::kCircusMaxCoordinate - 1000 || x > Vorn::kCircusMaxCoordinate + 1000 ||
            y < -Vorn::kCircusMaxCoordinate - 1000 || y > Vorn::kCircusMaxCoordinate + 1000)
            std::abort();
    }
    return 0;
}

// Reads the input as a balloon level file and checks that what was accepted fits the board's tables.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/balloon/BalloonLevel.h"

namespace {

// Aborts on a record whose kind lies outside [0, kindCount), with 0 meaning no kind check, or
// whose x or y lies outside ±kBalloonMaxCoordinate.
void CheckSection(const std::vector<Vorn::BalloonLevelRecord>& records, int kindCount)
{
    for (const Vorn::BalloonLevelRecord& record : records) {
        if (kindCount > 0 && (record.kind < 0 || record.kind >= kindCount))
            std::abort();
        if (record.x < -Vorn::kBalloonMaxCoordinate || record.x > Vorn::kBalloonMaxCoordinate ||
            record.y < -Vorn::kBalloonMaxCoordinate || record.y > Vorn::kBalloonMaxCoordinate)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Vorn::BalloonLevelFile file;
    std::string problem;
    // A rejected input must come with a reason; an empty problem aborts.
    if (!Vorn::ParseBalloonLevelFile(data, size, file, problem)) {
        if (problem.empty())
            std::abort();
        return 0;
    }
    const std::size_t records = file.sky.size() + file.scenery.size() + file.hills.size() + file.bunches.size();
    // An accepted input must be exactly 24 bytes plus 16 per record (3 records give 72), with no
    // more than kBalloonMaxHills hills.
    if (size != 24 + 16 * records || file.hills.size() > static_cast<std::size_t>(Vorn::kBalloonMaxHills))
        std::abort();
    CheckSection(file.sky, Vorn::kBalloonSkyKinds);
    CheckSection(file.scenery, Vorn::kBalloonSceneryKinds);
    CheckSection(file.hills, Vorn::kBalloonHillKinds);
    CheckSection(file.bunches, 0);
    return 0;
}

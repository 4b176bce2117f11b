// Reads the input as a cake level file, numbered and endless, and checks that what was accepted fits
// the board's tables and the bytes it came from.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/cake/CakeLevel.h"

namespace {

// Parses with one endless setting and aborts on either of two outcomes: a refusal that gives no
// reason, or an accepted file whose fields do not match the bytes and tables. The parser must
// account for every input byte and fill each record's kind from the right table.
void Check(const std::uint8_t* data, std::size_t size, bool endless) {
    Vorn::CakeLevelFile file;
    std::string problem;
    if (!Vorn::ParseCakeLevelFile(data, size, endless, file, problem)) {
        if (problem.empty())
            std::abort();
        return;
    }
    const std::size_t records =
        file.decorations.size() + file.hatches.size() + file.wallTops.size() + file.buckets.size();
    // The expected size is an 8-byte header, 4 bytes per screen time, four 4-byte section counts,
    // 16 bytes per record, and a 4-byte tail only when the level is not endless. For example, the
    // "screens" seed has 3 screens and 5 records, so 8 + 12 + 16 + 80 + 4 = 120.
    const std::size_t expected = 8 + 4 * file.screenSeconds.size() + 4 * 4 + 16 * records + (endless ? 0 : 4);
    if (size != expected || file.length < Vorn::kCakeScreenWidth || file.length > Vorn::kCakeMaxLength)
        std::abort();
    if (file.screenSeconds.size() > static_cast<std::size_t>(Vorn::kCakeMaxScreens))
        std::abort();
    for (const Vorn::CakeLevelRecord& record : file.decorations) {
        if (record.kind < 0 || record.kind >= Vorn::kCakeDecorationKinds)
            std::abort();
    }
    for (const Vorn::CakeLevelRecord& record : file.wallTops) {
        if (record.kind < 0 || record.kind >= Vorn::kCakeWallTopKinds)
            std::abort();
    }
    for (const Vorn::CakeLevelRecord& record : file.hatches) {
        if (record.kind < 0 || record.kind >= Vorn::kCakeHatchTypes)
            std::abort();
    }
    const int doors = file.DoorTargetCount();
    if (doors < 0 || doors > Vorn::kCakeMaxDoorCount * Vorn::kCakeMaxRecords)
        std::abort();
}

}  // namespace

// Both readings run on the same bytes, because the trailing word makes one input valid in only one
// mode.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(data, size, false);
    Check(data, size, true);
    return 0;
}

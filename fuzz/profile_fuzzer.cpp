// Reads the input as a profile file and as one player record. Whatever the reader accepts must be
// written back in a form that it accepts again, or the next start would refuse the player's file.

#include <cstdint>
#include <cstdlib>

#include "engine/util/Buffer.h"
#include "game/app/PlayerProfile.h"

namespace {

Vorn::Buffer BufferOf(const std::uint8_t* data, std::size_t size) {
    Vorn::Buffer buffer;
    buffer.SetData(data, static_cast<int>(size));
    return buffer;
}

void CheckWholeFile(const std::uint8_t* data, std::size_t size) {
    Vorn::Buffer input = BufferOf(data, size);
    Vorn::ProfileFileContents contents;
    if (!Vorn::ReadProfileFile(input, contents))
        return;
    Vorn::Buffer written;
    Vorn::WriteProfileFile(written, contents);
    Vorn::ProfileFileContents again;
    if (!Vorn::ReadProfileFile(written, again))
        std::abort();
}

void CheckOneRecord(const std::uint8_t* data, std::size_t size) {
    Vorn::Buffer input = BufferOf(data, size);
    Vorn::PlayerProfile profile{Vorn::PlayerProfile::Blank{}};
    if (!profile.Read(input))
        return;
    Vorn::Buffer written;
    profile.Write(written);
    Vorn::PlayerProfile again{Vorn::PlayerProfile::Blank{}};
    if (!again.Read(written) || again.name != profile.name || again.bestScore[73] != profile.bestScore[73])
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20))
        return 0;
    CheckWholeFile(data, size);
    CheckOneRecord(data, size);
    return 0;
}

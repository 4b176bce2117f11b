#pragma once

// The demo file and its command stream, on their own so that they can be read and written
// without an application object (tests, the fuzzer, tools).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/util/Buffer.h"

namespace Vorn {

constexpr uint32_t kDemoMagic = 0x42BEEF78;
constexpr int kDemoFileVersion = 2;
// A recorded product version longer than this is read as this many bytes.
constexpr int kDemoMaxVersionLength = 255;
// The longest string the stream holds faithfully: longer lengths read back as negative.
constexpr size_t kDemoMaxStringLength = 32767;
// Gaps longer than this many updates are filled with idle commands.
constexpr int kDemoMaxDelta = 15;

// Ids of the long-form commands (5 bits).
enum class DemoCommand : int {
    MouseMoveAbsolute = 0,
    Active = 1,
    Minimized = 2,
    KeyDown = 3,
    KeyUp = 4,
    Char = 5,
    Close = 6,
    MouseEntered = 7,
    MouseLeft = 8,
    LoadingCompleted = 9,
    RegistryRead = 11,
    RegistryWrite = 12,
    FileExists = 14,
    FileRead = 15,
    FileWrite = 16,
    HttpResult = 17,
    SyncData = 18,
    MouseWheel = 21,
    ScreenMode = 23,
    Idle = 31,
};

// Ids of the short-form commands (1 bit).
constexpr int kDemoShortMouseMove = 0;
constexpr int kDemoShortMouseButton = 1;

struct DemoMarker {
    std::string name;
    int updateCount = 0;
};

struct DemoFileContents {
    int version = kDemoFileVersion;
    uint32_t seed = 0;
    std::string productVersion;
    std::vector<DemoMarker> markers;
    int demoLength = 0;
    Buffer commands;
};

// Parses a whole demo file. The recorded product version must equal `productVersion`. On failure
// `error` holds the text to show and `out` is left partly filled.
bool ParseDemoFile(const uint8_t* data, size_t size, const std::string& productVersion, DemoFileContents& out,
                   std::string& error);
// The bytes of a version-2 file.
std::vector<uint8_t> SerializeDemoFile(uint32_t seed, const std::string& productVersion,
                                       const std::vector<DemoMarker>& markers, int demoLength, const Buffer& commands);

struct DemoCommandHeader {
    int delta = 0;
    bool isShort = false;
    int id = 0;
};

// The values a command carries; which fields hold what depends on the command.
struct DemoPayload {
    // Mouse moves: the position (absolute) or the offset (relative).
    int x = 0;
    int y = 0;
    // Button down, active, minimized, wide character, found, success, exists, windowed.
    bool flag = false;
    // Click code, key, character, wheel notches, refresh rate, registry value type, HTTP
    // transfer number.
    int value = 0;
    // HTTP result code.
    int result = 0;
    // Registry value, file contents, synchronised data, HTTP body.
    std::vector<uint8_t> bytes;
};

// Bits left to read in the buffer.
int DemoBitsLeft(const Buffer& stream);
// Puts the read position at the end: a damaged stream is not read any further.
void EndDemoStream(Buffer& stream);

// False when the stream does not hold a whole header; nothing is then consumed that matters.
bool ReadDemoHeader(Buffer& stream, DemoCommandHeader& header);
void WriteDemoHeader(Buffer& stream, int delta, bool isShort, int id);
// Idle commands for every full 15 updates between `lastUpdate` and `update`, then the header of a
// command at `update` (long form, or short with isShort). `lastUpdate` becomes `update`.
void WriteDemoHeaderAt(Buffer& stream, int& lastUpdate, int update, bool isShort, int id);

// Reads the payload of the given command. False when it runs past the end of the stream or
// announces more bytes than the stream holds; the stream is then ended. Ids that are never written
// carry no payload.
bool ReadDemoPayload(Buffer& stream, bool isShort, int id, DemoPayload& payload);
// Writes the payload in the layout ReadDemoPayload reads.
void WriteDemoPayload(Buffer& stream, bool isShort, int id, const DemoPayload& payload);

} // namespace Vorn

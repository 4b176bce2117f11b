// Reads the input as a demo file, then walks its whole command stream: every header and payload,
// once as the dispatcher reads them and once in the layouts of the synchronised operations.

#include <cstdint>
#include <string>

#include "engine/app/DemoFile.h"

namespace {

// The product version the file names, so that the reader gets past the version check.
std::string RecordedVersion(const std::uint8_t* data, std::size_t size) {
    if (size < 14)
        return {};
    std::size_t length = data[12] | (static_cast<std::size_t>(data[13]) << 8);
    if (length > Vorn::kDemoMaxVersionLength)
        length = Vorn::kDemoMaxVersionLength;
    if (14 + length > size)
        return {};
    return std::string(reinterpret_cast<const char*>(data + 14), length);
}

void WalkAsDispatcher(Vorn::Buffer stream) {
    Vorn::DemoCommandHeader header;
    while (!stream.AtEnd() && Vorn::ReadDemoHeader(stream, header)) {
        Vorn::DemoPayload payload;
        if (!Vorn::ReadDemoPayload(stream, header.isShort, header.id, payload))
            break;
    }
}

void WalkAsSynchronisedOperations(Vorn::Buffer stream) {
    static const Vorn::DemoCommand layouts[] = {
        Vorn::DemoCommand::RegistryRead, Vorn::DemoCommand::RegistryWrite, Vorn::DemoCommand::FileExists,
        Vorn::DemoCommand::FileRead,     Vorn::DemoCommand::FileWrite,     Vorn::DemoCommand::HttpResult,
        Vorn::DemoCommand::SyncData,     Vorn::DemoCommand::ScreenMode,
    };
    Vorn::DemoCommandHeader header;
    for (std::size_t i = 0; !stream.AtEnd() && Vorn::ReadDemoHeader(stream, header); ++i) {
        Vorn::DemoPayload payload;
        const auto layout = layouts[i % (sizeof layouts / sizeof layouts[0])];
        if (!Vorn::ReadDemoPayload(stream, false, static_cast<int>(layout), payload))
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Vorn::DemoFileContents contents;
    std::string error;
    if (!Vorn::ParseDemoFile(data, size, RecordedVersion(data, size), contents, error))
        return 0;
    WalkAsDispatcher(contents.commands);
    WalkAsSynchronisedOperations(contents.commands);
    // What was read writes out again and reads back the same.
    const auto rewritten = Vorn::SerializeDemoFile(contents.seed, contents.productVersion, contents.markers,
                                                   contents.demoLength, contents.commands);
    Vorn::DemoFileContents again;
    if (!Vorn::ParseDemoFile(rewritten.data(), rewritten.size(), contents.productVersion, again, error) ||
        again.markers.size() != contents.markers.size() || again.demoLength != contents.demoLength)
        __builtin_trap();
    return 0;
}

/*
 * Checks the demo file container and the bit-packed command stream it carries. The file half
 * builds bytes through SerializeDemoFile or by hand with little-endian helpers, passes them to
 * ParseDemoFile, and compares the parsed fields, exact byte offsets or the returned error text.
 * The stream half writes headers and payloads into a Buffer with the WriteDemo functions and reads
 * them back with ReadDemoHeader and ReadDemoPayload, counting bits so each encoding has a fixed
 * size. Reads advance the Buffer's read position, so every check reads in the order the data was
 * written.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/DemoFile.h"

namespace Vorn {
namespace {

// Appends the value low byte first, the order U32At reads back; 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Writes a version string as the parser reads it: a two-byte little-endian length, then the
// characters with no terminator. A string longer than 65535 would lose the high bits of its
// length.
void PutVersion(std::vector<uint8_t>& out, const std::string& version)
{
    out.push_back(static_cast<uint8_t>(version.size()));
    out.push_back(static_cast<uint8_t>(version.size() >> 8));
    out.insert(out.end(), version.begin(), version.end());
}

// Starts from the highest byte at offset+3 and shifts each lower byte in, rebuilding a
// little-endian value. There is no bounds check, so offset+3 must lie inside bytes.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[offset + static_cast<size_t>(i)];
    return value;
}

// Thirteen bits end the command stream partway through a byte, so the serializer has to pad it to
// two bytes.
Buffer SampleCommands()
{
    Buffer commands;
    commands.WriteNumBits(0x1ABC, 13);
    return commands;
}

TEST(DemoFile, VersionTwoRoundTripKeepsEverything)
{
    const std::vector<DemoMarker> markers = {{"start", 5}, {"boss fight", 300}};
    const Buffer commands = SampleCommands();
    // The product version written here must match the one passed to ParseDemoFile; otherwise
    // parsing fails with the version message.
    const std::vector<uint8_t> bytes = SerializeDemoFile(0xDEADBEEF, "1.01", markers, 1234, commands);

    DemoFileContents read;
    std::string error;
    ASSERT_TRUE(ParseDemoFile(bytes.data(), bytes.size(), "1.01", read, error)) << error;
    EXPECT_EQ(read.version, 2);
    EXPECT_EQ(read.seed, 0xDEADBEEFu);
    EXPECT_EQ(read.productVersion, "1.01");
    ASSERT_EQ(read.markers.size(), 2u);
    EXPECT_EQ(read.markers[1].name, "boss fight");
    EXPECT_EQ(read.markers[1].updateCount, 300);
    EXPECT_EQ(read.demoLength, 1234);
    // The 13 command bits come back as two bytes, the last padded with zero bits.
    ASSERT_EQ(read.commands.GetDataLen(), 2);
    EXPECT_EQ(read.commands.ReadNumBits(13, false), 0x1ABC);
    EXPECT_EQ(read.commands.ReadNumBits(3, false), 0);
}

TEST(DemoFile, LayoutOfAFileWithoutMarkers)
{
    // Layout: magic, format version 2, seed, two-byte string length, string, marker block length,
    // marker block, demo length, command bytes. With "abc" the part before the commands is
    // 4+4+4+2+3+4+4+4 = 29 bytes.
    const std::vector<uint8_t> bytes = SerializeDemoFile(7, "abc", {}, 99, SampleCommands());
    EXPECT_EQ(U32At(bytes, 0), kDemoMagic);
    EXPECT_EQ(U32At(bytes, 4), 2u);
    EXPECT_EQ(U32At(bytes, 8), 7u);
    EXPECT_EQ(bytes[12], 3);
    EXPECT_EQ(bytes[13], 0);
    EXPECT_EQ(std::string(bytes.begin() + 14, bytes.begin() + 17), "abc");
    // The marker block is the count 0 alone.
    EXPECT_EQ(U32At(bytes, 17), 4u);
    EXPECT_EQ(U32At(bytes, 21), 0u);
    EXPECT_EQ(U32At(bytes, 25), 99u);
    // The 29 bytes before the commands, plus the two bytes that hold the 13 command bits.
    EXPECT_EQ(bytes.size(), 29u + 2u);
}

TEST(DemoFile, VersionOneAndZeroFilesHaveNoMarkerBlock)
{
    // These files are built by hand with no marker block. The lone 0xA5 must come back as the
    // first command byte, which shows the commands start right after the demo length.
    for (const uint32_t version : {0u, 1u}) {
        std::vector<uint8_t> bytes;
        PutU32(bytes, kDemoMagic);
        PutU32(bytes, version);
        PutU32(bytes, 42);
        PutVersion(bytes, "1.0");
        PutU32(bytes, 500);
        bytes.push_back(0xA5);
        DemoFileContents read;
        std::string error;
        ASSERT_TRUE(ParseDemoFile(bytes.data(), bytes.size(), "1.0", read, error)) << version << ": " << error;
        EXPECT_TRUE(read.markers.empty());
        EXPECT_EQ(read.demoLength, 500);
        EXPECT_EQ(read.seed, 42u);
        EXPECT_EQ(read.commands.ReadByte(), 0xA5);
    }
}

// Builds a version-2 file whose marker block length field can disagree with the block that
// follows. withLength false drops the demo length, and commandBytes sets how many 0x11 bytes
// follow. Block length 4 with block {0,0,0,0}, a demo length and one command byte gives a
// well-formed file.
std::vector<uint8_t> VersionTwoFile(int blockLength, const std::vector<uint8_t>& block, bool withLength,
                                    int commandBytes)
{
    std::vector<uint8_t> bytes;
    PutU32(bytes, kDemoMagic);
    PutU32(bytes, 2);
    PutU32(bytes, 1);
    PutVersion(bytes, "1.0");
    PutU32(bytes, static_cast<uint32_t>(blockLength));
    bytes.insert(bytes.end(), block.begin(), block.end());
    if (withLength)
        PutU32(bytes, 10);
    bytes.insert(bytes.end(), static_cast<size_t>(commandBytes), 0x11);
    return bytes;
}

TEST(DemoFile, DamagedFilesAreRejectedWithTheirMessage)
{
    // Every structural fault reports this one message; only a product version mismatch names what
    // the file contains.
    const std::string invalid = "Invalid demo file.";
    std::vector<uint8_t> wrongMagic = SerializeDemoFile(1, "1.0", {}, 10, SampleCommands());
    // Flipping the low bit of the first byte breaks the magic.
    wrongMagic[0] ^= 1;
    // A marker block that announces two markers but holds one. It has the count, then a two-byte
    // name length 1, the name 'a' and a four-byte update count 5, which is 11 bytes in all.
    std::vector<uint8_t> countTwoOneMarker;
    PutU32(countTwoOneMarker, 2);
    countTwoOneMarker.insert(countTwoOneMarker.end(), {1, 0, 'a', 5, 0, 0, 0});
    std::vector<uint8_t> longVersion;
    PutU32(longVersion, kDemoMagic);
    PutU32(longVersion, 2);
    PutU32(longVersion, 1);
    PutVersion(longVersion, std::string(300, 'v'));
    // The length field says 300, and eight zero bytes follow so that the file does not end right
    // after the string.
    longVersion.insert(longVersion.end(), 8, 0);

    // Block-length cases: 9 covers the block, the demo length and the one command byte, leaving
    // nothing after it. -4 and 0x7FFFFFFF cannot be honoured. 11 exactly fits a block that
    // announces more markers than it holds. The last two cases give a correct block but no command
    // byte, or no demo length at all.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string error;
    } cases[] = {
        {"empty", {}, invalid},
        {"wrong magic", wrongMagic, invalid},
        {"only the magic", {0x78, 0xEF, 0xBE, 0x42}, invalid},
        {"other product version", SerializeDemoFile(1, "0.9", {}, 10, SampleCommands()),
         "This demo file appears to be for '0.9'"},
        // Only the first 255 bytes of a longer version string are read.
        {"version of 300 bytes", longVersion, "This demo file appears to be for '" + std::string(255, 'v') + "'"},
        {"marker block as long as the rest", VersionTwoFile(9, {0, 0, 0, 0}, true, 1), invalid},
        {"negative marker block length", VersionTwoFile(-4, {0, 0, 0, 0}, true, 1), invalid},
        {"huge marker block length", VersionTwoFile(0x7FFFFFFF, {0, 0, 0, 0}, true, 1), invalid},
        {"fewer markers than announced", VersionTwoFile(11, countTwoOneMarker, true, 1), invalid},
        {"no command byte", VersionTwoFile(4, {0, 0, 0, 0}, true, 0), invalid},
        {"no demo length", VersionTwoFile(4, {0, 0, 0, 0}, false, 0), invalid},
    };
    // Each case starts with fresh output objects, so leftovers from one case cannot satisfy the
    // next.
    for (const auto& c : cases) {
        DemoFileContents read;
        std::string error;
        EXPECT_FALSE(ParseDemoFile(c.bytes.data(), c.bytes.size(), "1.0", read, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(DemoFile, EveryTruncationIsRejected)
{
    // One marker; the commands from SampleCommands occupy the last two bytes.
    const std::vector<uint8_t> whole = SerializeDemoFile(3, "1.0", {{"m", 4}}, 10, SampleCommands());
    // Cutting the commands' last byte still leaves one command byte, which is valid.
    for (size_t size = 0; size + 1 < whole.size(); ++size) {
        DemoFileContents read;
        std::string error;
        // Every prefix from zero bytes up to two short of the whole file must fail.
        EXPECT_FALSE(ParseDemoFile(whole.data(), size, "1.0", read, error)) << size;
    }
}

// Reads every header of the stream as (delta, short, id).
std::vector<std::tuple<int, bool, int>> Headers(Buffer stream, int count)
{
    // stream is taken by value, so reading here leaves the caller's Buffer where it was.
    std::vector<std::tuple<int, bool, int>> headers;
    // Stops early at the first header that does not read, so asking for more headers than exist is
    // harmless.
    for (int i = 0; i < count; ++i) {
        DemoCommandHeader header;
        if (!ReadDemoHeader(stream, header))
            break;
        headers.emplace_back(header.delta, header.isShort, header.id);
    }
    return headers;
}

TEST(DemoStream, LongGapsAreFilledWithIdleCommands)
{
    Buffer stream;
    int last = 0;
    // last starts at update 0 and each call moves it to the update written. A gap of 40 is more
    // than one header's delta holds, so it goes out as 15 + 15 + 10, the first two as id-31
    // fillers.
    WriteDemoHeaderAt(stream, last, 40, false, static_cast<int>(DemoCommand::KeyDown));
    EXPECT_EQ(last, 40);
    // A gap of 15 fits a single short header with no filler.
    WriteDemoHeaderAt(stream, last, 55, true, kDemoShortMouseButton);
    // Same update again, so the delta is 0.
    WriteDemoHeaderAt(stream, last, 55, false, static_cast<int>(DemoCommand::Close));
    using H = std::tuple<int, bool, int>;
    EXPECT_EQ(Headers(stream, 10), (std::vector<H>{H{15, false, 31}, H{15, false, 31}, H{10, false, 3},
                                                   H{15, true, 1}, H{0, false, 6}}));
    // Three 10-bit headers, a 6-bit short one and another 10-bit one.
    EXPECT_EQ(stream.dataBitSize, 10 * 3 + 6 + 10);
}

TEST(DemoStream, PaddingBitsAreNoCommand)
{
    Buffer stream;
    // A short mouse-move header at delta 0, then 12 zero payload bits.
    WriteDemoHeader(stream, 0, true, kDemoShortMouseMove);
    stream.WriteNumBits(0, 12);
    // 18 bits of command in three bytes: six zero bits pad the last one.
    Buffer padded;
    // Copying whole bytes makes the six padding bits part of the stream, as they are in a file's
    // command block.
    padded.WriteBytes(stream.data.data(), stream.GetDataLen());
    DemoCommandHeader header;
    DemoPayload payload;
    ASSERT_TRUE(ReadDemoHeader(padded, header));
    ASSERT_TRUE(ReadDemoPayload(padded, header.isShort, header.id, payload));
    // The padding is still unread after the command.
    EXPECT_FALSE(padded.AtEnd());
    // The six zero padding bits do not read as a header, and the failed read leaves the stream at
    // its end.
    EXPECT_FALSE(ReadDemoHeader(padded, header));
    EXPECT_TRUE(padded.AtEnd());
}

// bits is the exact payload size in bits, with the header excluded.
struct CommandCase {
    const char* name;
    bool isShort;
    int id;
    DemoPayload payload;
    int bits;
};

DemoPayload Payload(int x, int y, bool flag, int value, std::vector<uint8_t> bytes = {}, int result = 0)
{
    DemoPayload payload;
    payload.x = x;
    payload.y = y;
    payload.flag = flag;
    payload.value = value;
    payload.bytes = std::move(bytes);
    payload.result = result;
    return payload;
}

// Turns the enum into the int id that the stream functions take.
int Id(DemoCommand command) { return static_cast<int>(command); }

TEST(DemoStream, EveryCommandReadsBackWhatWasWritten)
{
    // Sizes per kind: a relative move packs x and y in -32..31 into 12 bits, an absolute move uses
    // two 12-bit positions, a character's flag picks 16 or 8 bits after the flag bit, and commands
    // without data add nothing.
    const CommandCase cases[] = {
        {"relative move", true, kDemoShortMouseMove, Payload(-32, 31, false, 0), 12},
        {"button down, right double", true, kDemoShortMouseButton, Payload(0, 0, true, -2), 4},
        {"button up, middle", true, kDemoShortMouseButton, Payload(0, 0, false, 3), 4},
        {"absolute move", false, Id(DemoCommand::MouseMoveAbsolute), Payload(4095, 17, false, 0), 24},
        {"active", false, Id(DemoCommand::Active), Payload(0, 0, true, 0), 1},
        {"minimized", false, Id(DemoCommand::Minimized), Payload(0, 0, true, 0), 8},
        {"key down", false, Id(DemoCommand::KeyDown), Payload(0, 0, false, 0xBE), 8},
        {"key up", false, Id(DemoCommand::KeyUp), Payload(0, 0, false, 0x41), 8},
        {"wide character", false, Id(DemoCommand::Char), Payload(0, 0, true, 0x20AC), 17},
        {"narrow character", false, Id(DemoCommand::Char), Payload(0, 0, false, 0xE9), 9},
        {"close", false, Id(DemoCommand::Close), Payload(0, 0, false, 0), 0},
        {"mouse entered", false, Id(DemoCommand::MouseEntered), Payload(0, 0, false, 0), 0},
        {"loading completed", false, Id(DemoCommand::LoadingCompleted), Payload(0, 0, false, 0), 0},
        {"registry read found", false, Id(DemoCommand::RegistryRead), Payload(0, 0, true, 4, {1, 2, 3}), 1 + 64 + 24},
        {"registry read missing", false, Id(DemoCommand::RegistryRead), Payload(0, 0, false, 0), 1},
        {"registry write", false, Id(DemoCommand::RegistryWrite), Payload(0, 0, true, 0), 1},
        {"file exists", false, Id(DemoCommand::FileExists), Payload(0, 0, true, 0), 1},
        {"file read", false, Id(DemoCommand::FileRead), Payload(0, 0, true, 0, {9, 8}), 1 + 32 + 16},
        {"file write", false, Id(DemoCommand::FileWrite), Payload(0, 0, false, 0), 1},
        {"HTTP result", false, Id(DemoCommand::HttpResult), Payload(0, 0, false, 7, {'o', 'k'}, 3), 32 + 8 + 16 + 16},
        {"synchronised data", false, Id(DemoCommand::SyncData), Payload(0, 0, false, 0, {5}), 32 + 8},
        {"wheel", false, Id(DemoCommand::MouseWheel), Payload(0, 0, false, -3), 8},
        {"screen mode", false, Id(DemoCommand::ScreenMode), Payload(0, 0, true, 85), 16},
        {"idle", false, Id(DemoCommand::Idle), Payload(0, 0, false, 0), 0},
    };
    for (const CommandCase& c : cases) {
        Buffer stream;
        // An odd start shows that nothing relies on byte alignment.
        stream.WriteNumBits(1, 3);
        WriteDemoPayload(stream, c.isShort, c.id, c.payload);
        // A 6-bit sentinel after the payload. Reading 0x2D back proves the reader consumed exactly
        // bits bits.
        stream.WriteNumBits(0x2D, 6);
        EXPECT_EQ(stream.dataBitSize, 3 + c.bits + 6) << c.name;
        // Skips the three leading bits before the payload is read.
        stream.ReadNumBits(3, false);
        DemoPayload read;
        ASSERT_TRUE(ReadDemoPayload(stream, c.isShort, c.id, read)) << c.name;
        EXPECT_EQ(read.x, c.payload.x) << c.name;
        EXPECT_EQ(read.y, c.payload.y) << c.name;
        EXPECT_EQ(read.flag, c.payload.flag) << c.name;
        EXPECT_EQ(read.value, c.payload.value) << c.name;
        EXPECT_EQ(read.result, c.payload.result) << c.name;
        EXPECT_EQ(read.bytes, c.payload.bytes) << c.name;
        EXPECT_EQ(stream.ReadNumBits(6, false), 0x2D) << c.name;
    }
}

TEST(DemoStream, AbsolutePositionsAreTwelveBitsUnsigned)
{
    Buffer stream;
    // -5 & 0xFFF = 4091 and 4096 & 0xFFF = 0. Only 12-bit values are passed, and they come back
    // unchanged.
    DemoPayload payload = Payload(-5 & 0xFFF, 4096 & 0xFFF, false, 0);
    WriteDemoPayload(stream, false, Id(DemoCommand::MouseMoveAbsolute), payload);
    DemoPayload read;
    ASSERT_TRUE(ReadDemoPayload(stream, false, Id(DemoCommand::MouseMoveAbsolute), read));
    EXPECT_EQ(read.x, 4091);
    EXPECT_EQ(read.y, 0);
}

TEST(DemoStream, LengthsBeyondTheStreamEndItWithoutReading)
{
    const struct {
        const char* name;
        DemoCommand id;
        int length;
    } cases[] = {
        {"synchronised data, huge", DemoCommand::SyncData, 0x7FFFFFF0},
        {"synchronised data, negative", DemoCommand::SyncData, -1},
        {"synchronised data, one too many", DemoCommand::SyncData, 3},
        {"file read, huge", DemoCommand::FileRead, 0x40000000},
    };
    // Each case writes a length field followed by only the two bytes 'a','b'. The reader must
    // refuse a length that does not fit, keep none of the bytes, and leave the stream at its end
    // so later header reads fail.
    for (const auto& c : cases) {
        Buffer stream;
        // A file read puts its found flag before the length; setting the flag makes the reader go
        // on to the length.
        if (c.id == DemoCommand::FileRead)
            stream.WriteNumBits(1, 1);
        stream.WriteLong(c.length);
        stream.WriteBytes(reinterpret_cast<const unsigned char*>("ab"), 2);
        DemoPayload read;
        EXPECT_FALSE(ReadDemoPayload(stream, false, static_cast<int>(c.id), read)) << c.name;
        EXPECT_TRUE(read.bytes.empty()) << c.name;
        EXPECT_TRUE(stream.AtEnd()) << c.name;
    }
}

TEST(DemoStream, TruncatedPayloadsEndTheStream)
{
    Buffer stream;
    // Ten bits cannot supply the 24 bits an absolute move needs.
    stream.WriteNumBits(0x3FF, 10);
    DemoPayload read;
    EXPECT_FALSE(ReadDemoPayload(stream, false, static_cast<int>(DemoCommand::MouseMoveAbsolute), read));
    EXPECT_TRUE(stream.AtEnd());
}

} // namespace
} // namespace Vorn

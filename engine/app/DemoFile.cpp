/*
 * Reads and writes the demo file: a little-endian header (magic, file version, seed, product
 * version), a marker block from version 2 on, the demo length, and then the bit-packed command
 * stream, which is copied whole into a Buffer. ByteReader walks the fixed header byte by byte,
 * while the command helpers read and write the stream bit by bit through Buffer. Each write helper
 * lays out fields in the same order and widths its read helper expects. The header and payload
 * readers end the stream as soon as data runs short, so a replay loop can read until a call
 * returns false.
 */
#include "engine/app/DemoFile.h"

#include <algorithm>
#include <climits>

#include "platform/TerminalText.h"

namespace Vorn {

namespace {

// Every structural failure shares this message; only a product version mismatch gets its own text.
const char* const kInvalidDemoFile = "Invalid demo file.";

// Little-endian reads from the file bytes; false when the bytes are not there.
class ByteReader {
public:
    // Every read checks Left() before moving mPos, so mPos never passes mSize and Left() cannot
    // wrap around.
    ByteReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool ReadU32(uint32_t& value)
    {
        if (Left() < 4)
            return false;
        // Lowest byte first: the bytes 01 02 00 00 give 0x201, which is 513.
        value = static_cast<uint32_t>(mData[mPos]) | (static_cast<uint32_t>(mData[mPos + 1]) << 8) |
                (static_cast<uint32_t>(mData[mPos + 2]) << 16) | (static_cast<uint32_t>(mData[mPos + 3]) << 24);
        mPos += 4;
        return true;
    }
    bool ReadI32(int& value)
    {
        uint32_t bits = 0;
        if (!ReadU32(bits))
            return false;
        // The 32 bits are taken as a signed value, so the bytes FF FF FF FF give -1; callers must
        // reject negative lengths themselves.
        value = static_cast<int>(bits);
        return true;
    }
    bool ReadU16(int& value)
    {
        if (Left() < 2)
            return false;
        // The result always lies in 0..65535 and is never negative, so the caller only clamps its
        // upper end.
        value = mData[mPos] | (mData[mPos + 1] << 8);
        mPos += 2;
        return true;
    }
    // Returns a pointer into the caller's bytes, valid only while that data lives; it returns null
    // when fewer than `count` bytes remain.
    const uint8_t* Take(size_t count)
    {
        if (Left() < count)
            return nullptr;
        const uint8_t* start = mData + mPos;
        mPos += count;
        return start;
    }
    size_t Left() const { return mSize - mPos; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

bool Fail(std::string& error, const std::string& text)
{
    error = text;
    return false;
}

// The block is copied into a Buffer so it can be read with the same ReadLong/ReadString layout
// that SerializeDemoFile writes. The loop compares against the full size of `markers`, so the
// vector is expected to arrive empty. A count of zero or less reads nothing and succeeds. If the
// block ends before `count` markers are read, the call fails.
bool ParseMarkerBlock(const uint8_t* block, int size, std::vector<DemoMarker>& markers)
{
    Buffer scratch;
    scratch.WriteBytes(block, size);
    scratch.SeekFront();
    const int count = scratch.ReadLong();
    while (static_cast<int>(markers.size()) < count && !scratch.AtEnd()) {
        DemoMarker marker;
        marker.name = scratch.ReadString();
        marker.updateCount = scratch.ReadLong();
        markers.push_back(std::move(marker));
    }
    return static_cast<int>(markers.size()) >= count;
}

// Writes the lowest byte first, matching ByteReader::ReadU32: 0x201 becomes 01 02 00 00.
void AppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

bool Has(const Buffer& stream, int bits) { return DemoBitsLeft(stream) >= bits; }

// Lengths come from the file: more bytes than the stream still holds means it is damaged.
bool ReadCountedBytes(Buffer& stream, int length, std::vector<uint8_t>& bytes)
{
    // Negative lengths are refused, and so is any length larger than the whole bytes left: with 20
    // bits left, a length of 2 passes and 3 fails.
    if (length < 0 || length > DemoBitsLeft(stream) / 8)
        return false;
    bytes.resize(static_cast<size_t>(length));
    if (length > 0)
        stream.ReadBytes(bytes.data(), length);
    return true;
}

// Each case checks that its fixed-size fields are all present before reading them, and returns
// false if they are not. Payload fields a command does not use keep their previous values.
bool ReadLongPayload(Buffer& stream, int id, DemoPayload& payload)
{
    switch (static_cast<DemoCommand>(id)) {
    case DemoCommand::MouseMoveAbsolute:
        if (!Has(stream, 24))
            return false;
        payload.x = stream.ReadNumBits(12, false);
        payload.y = stream.ReadNumBits(12, false);
        return true;
    case DemoCommand::Active:
    case DemoCommand::RegistryWrite:
    case DemoCommand::FileExists:
    case DemoCommand::FileWrite:
        if (!Has(stream, 1))
            return false;
        payload.flag = stream.ReadNumBits(1, false) != 0;
        return true;
    case DemoCommand::Minimized:
        // Minimized and ScreenMode read their flag as a whole byte, unlike the 1-bit flags above,
        // so the check is 8 bits.
        if (!Has(stream, 8))
            return false;
        payload.flag = stream.ReadBoolean();
        return true;
    case DemoCommand::KeyDown:
    case DemoCommand::KeyUp:
        if (!Has(stream, 8))
            return false;
        payload.value = stream.ReadNumBits(8, false);
        return true;
    case DemoCommand::Char:
        if (!Has(stream, 1))
            return false;
        payload.flag = stream.ReadNumBits(1, false) != 0;
        if (!Has(stream, payload.flag ? 16 : 8))
            return false;
        payload.value = stream.ReadNumBits(payload.flag ? 16 : 8, false);
        return true;
    case DemoCommand::RegistryRead:
        if (!Has(stream, 1))
            return false;
        payload.flag = stream.ReadNumBits(1, false) != 0;
        if (!payload.flag)
            return true;
        // The 64 bits cover the value-type long and the byte-count long; the count itself is then
        // checked by ReadCountedBytes.
        if (!Has(stream, 64))
            return false;
        payload.value = stream.ReadLong();
        return ReadCountedBytes(stream, stream.ReadLong(), payload.bytes);
    case DemoCommand::FileRead:
        if (!Has(stream, 1))
            return false;
        payload.flag = stream.ReadNumBits(1, false) != 0;
        if (!payload.flag)
            return true;
        if (!Has(stream, 32))
            return false;
        return ReadCountedBytes(stream, stream.ReadLong(), payload.bytes);
    case DemoCommand::HttpResult: {
        // 32 bits for the transfer number, 8 for the result code, and 16 for the body length.
        if (!Has(stream, 32 + 8 + 16))
            return false;
        payload.value = stream.ReadLong();
        payload.result = stream.ReadByte();
        const int length = stream.ReadShort();
        // A length read as negative is an empty body, as the string reader takes it.
        return ReadCountedBytes(stream, length < 0 ? 0 : length, payload.bytes);
    }
    case DemoCommand::SyncData:
        if (!Has(stream, 32))
            return false;
        return ReadCountedBytes(stream, stream.ReadLong(), payload.bytes);
    case DemoCommand::MouseWheel:
        if (!Has(stream, 8))
            return false;
        // The wheel value is signed, so it lies in -128..127.
        payload.value = stream.ReadNumBits(8, true);
        return true;
    case DemoCommand::ScreenMode:
        if (!Has(stream, 16))
            return false;
        payload.flag = stream.ReadBoolean();
        payload.value = stream.ReadByte();
        return true;
    default:
        // Close, mouse entered and left, loading completed, idle, and the ids never written.
        return true;
    }
}

} // namespace

// The fields of `out` are filled in as they are read, so on failure it keeps whatever was read
// before the failing step.
bool ParseDemoFile(const uint8_t* data, size_t size, const std::string& productVersion, DemoFileContents& out,
                   std::string& error)
{
    ByteReader reader(data, size);
    uint32_t magic = 0;
    if (!reader.ReadU32(magic) || magic != kDemoMagic)
        return Fail(error, kInvalidDemoFile);
    if (!reader.ReadI32(out.version) || !reader.ReadU32(out.seed))
        return Fail(error, kInvalidDemoFile);

    int versionLength = 0;
    if (!reader.ReadU16(versionLength))
        return Fail(error, kInvalidDemoFile);
    if (versionLength > kDemoMaxVersionLength)
        versionLength = kDemoMaxVersionLength;
    const uint8_t* versionBytes = reader.Take(static_cast<size_t>(versionLength));
    if (!versionBytes)
        return Fail(error, kInvalidDemoFile);
    out.productVersion.assign(reinterpret_cast<const char*>(versionBytes), static_cast<size_t>(versionLength));
    // The recorded text goes through TerminalText before being put into the message.
    if (out.productVersion != productVersion)
        return Fail(error, "This demo file appears to be for '" + Platform::TerminalText(out.productVersion) + "'");

    // Files older than version 2 have no marker block, and the demo length follows the version
    // text directly.
    if (out.version >= 2) {
        int blockLength = 0;
        if (!reader.ReadI32(blockLength))
            return Fail(error, kInvalidDemoFile);
        // The block must leave room for the demo length and the commands behind it.
        if (blockLength < 0 || static_cast<size_t>(blockLength) >= reader.Left())
            return Fail(error, kInvalidDemoFile);
        // This cannot return null, because blockLength was checked to be less than Left() just
        // above.
        const uint8_t* block = reader.Take(static_cast<size_t>(blockLength));
        if (!ParseMarkerBlock(block, blockLength, out.markers))
            return Fail(error, kInvalidDemoFile);
    }

    // At least one byte of commands must follow the demo length.
    if (!reader.ReadI32(out.demoLength) || reader.Left() == 0)
        return Fail(error, kInvalidDemoFile);
    // The command stream is addressed in bits through an int.
    if (reader.Left() > static_cast<size_t>(INT_MAX / 8))
        return Fail(error, kInvalidDemoFile);
    const int streamBytes = static_cast<int>(reader.Left());
    // Clearing first keeps any earlier contents of the buffer out of the stream, and SeekFront
    // makes replay start at the first bit.
    out.commands.Clear();
    out.commands.WriteBytes(reader.Take(reader.Left()), streamBytes);
    out.commands.SeekFront();
    return true;
}

// Always writes kDemoFileVersion with a marker block, even an empty one (a count of 0), so its
// output takes the version-2 path in ParseDemoFile.
std::vector<uint8_t> SerializeDemoFile(uint32_t seed, const std::string& productVersion,
                                       const std::vector<DemoMarker>& markers, int demoLength, const Buffer& commands)
{
    std::vector<uint8_t> out;
    AppendU32(out, kDemoMagic);
    AppendU32(out, static_cast<uint32_t>(kDemoFileVersion));
    AppendU32(out, seed);
    // Only 16 bits of length fit here: a version string of 70000 bytes is written as 4464 bytes.
    const size_t versionLength = productVersion.size() & 0xFFFF;
    out.push_back(static_cast<uint8_t>(versionLength));
    out.push_back(static_cast<uint8_t>(versionLength >> 8));
    out.insert(out.end(), productVersion.begin(), productVersion.begin() + static_cast<long>(versionLength));

    Buffer block;
    block.WriteLong(static_cast<int>(markers.size()));
    for (const DemoMarker& marker : markers) {
        block.WriteString(marker.name);
        block.WriteLong(marker.updateCount);
    }
    // The block's byte length comes before its bytes, as ParseDemoFile reads it.
    AppendU32(out, static_cast<uint32_t>(block.GetDataLen()));
    out.insert(out.end(), block.data.begin(), block.data.begin() + block.GetDataLen());

    AppendU32(out, static_cast<uint32_t>(demoLength));
    // Whole bytes are copied up to GetDataLen, so any partly written last byte goes with its
    // padding bits.
    const int commandBytes = commands.GetDataLen();
    if (commandBytes > 0)
        out.insert(out.end(), commands.data.begin(), commands.data.begin() + commandBytes);
    return out;
}

int DemoBitsLeft(const Buffer& stream)
{
    // If the read position has passed the end, this returns 0 rather than a negative count.
    const int left = stream.dataBitSize - stream.readBitPos;
    return left > 0 ? left : 0;
}

// After this call, every Has check fails, so the readers stop at a damaged stream.
void EndDemoStream(Buffer& stream) { stream.readBitPos = stream.dataBitSize; }

// A header is a 4-bit delta, a 1-bit form flag, and then a 1-bit (short) or 5-bit (long) id, so a
// short header needs 6 bits and a long one 10. With 5 padding bits left, the first check fails and
// the stream is ended.
bool ReadDemoHeader(Buffer& stream, DemoCommandHeader& header)
{
    // A short header is the least that can follow; the zero bits that pad the last byte of a
    // stream never make one up.
    if (!Has(stream, 6)) {
        EndDemoStream(stream);
        return false;
    }
    header.delta = stream.ReadNumBits(4, false);
    header.isShort = stream.ReadNumBits(1, false) != 0;
    const int idBits = header.isShort ? 1 : 5;
    // A long-form header needs 4 more bits than the 6 already checked.
    if (!Has(stream, idBits)) {
        EndDemoStream(stream);
        return false;
    }
    header.id = stream.ReadNumBits(idBits, false);
    return true;
}

void WriteDemoHeader(Buffer& stream, int delta, bool isShort, int id)
{
    stream.WriteNumBits(delta, 4);
    stream.WriteNumBits(isShort ? 1 : 0, 1);
    stream.WriteNumBits(id, isShort ? 1 : 5);
}

// Expects `update` to be no earlier than `lastUpdate`. For example, with lastUpdate 10 and update
// 42: an idle at 25, an idle at 40, and then the command header with delta 2, after which
// lastUpdate is 42.
void WriteDemoHeaderAt(Buffer& stream, int& lastUpdate, int update, bool isShort, int id)
{
    while (update - lastUpdate > kDemoMaxDelta) {
        WriteDemoHeader(stream, kDemoMaxDelta, false, static_cast<int>(DemoCommand::Idle));
        lastUpdate += kDemoMaxDelta;
    }
    WriteDemoHeader(stream, update - lastUpdate, isShort, id);
    lastUpdate = update;
}

// Short mouse moves carry two signed 6-bit offsets (-32..31). A short button carries a 1-bit flag
// and a signed 3-bit value (-4..3).
bool ReadDemoPayload(Buffer& stream, bool isShort, int id, DemoPayload& payload)
{
    bool complete = false;
    if (!isShort) {
        complete = ReadLongPayload(stream, id, payload);
    } else if (id == kDemoShortMouseMove) {
        complete = Has(stream, 12);
        if (complete) {
            payload.x = stream.ReadNumBits(6, true);
            payload.y = stream.ReadNumBits(6, true);
        }
    } else {
        complete = Has(stream, 4);
        if (complete) {
            payload.flag = stream.ReadNumBits(1, false) != 0;
            payload.value = stream.ReadNumBits(3, true);
        }
    }
    if (!complete)
        EndDemoStream(stream);
    return complete;
}

// No range checks are made here: values are written with exactly the widths ReadDemoPayload reads
// back.
void WriteDemoPayload(Buffer& stream, bool isShort, int id, const DemoPayload& payload)
{
    if (isShort) {
        if (id == kDemoShortMouseMove) {
            stream.WriteNumBits(payload.x, 6);
            stream.WriteNumBits(payload.y, 6);
        } else {
            stream.WriteNumBits(payload.flag ? 1 : 0, 1);
            stream.WriteNumBits(payload.value, 3);
        }
        return;
    }
    const auto byteCount = static_cast<int>(payload.bytes.size());
    switch (static_cast<DemoCommand>(id)) {
    case DemoCommand::MouseMoveAbsolute:
        stream.WriteNumBits(payload.x, 12);
        stream.WriteNumBits(payload.y, 12);
        break;
    case DemoCommand::Active:
    case DemoCommand::RegistryWrite:
    case DemoCommand::FileExists:
    case DemoCommand::FileWrite:
        stream.WriteNumBits(payload.flag ? 1 : 0, 1);
        break;
    case DemoCommand::Minimized:
        stream.WriteBoolean(payload.flag);
        break;
    case DemoCommand::KeyDown:
    case DemoCommand::KeyUp:
        stream.WriteNumBits(payload.value, 8);
        break;
    case DemoCommand::Char:
        stream.WriteNumBits(payload.flag ? 1 : 0, 1);
        stream.WriteNumBits(payload.value, payload.flag ? 16 : 8);
        break;
    case DemoCommand::RegistryRead:
        stream.WriteNumBits(payload.flag ? 1 : 0, 1);
        if (payload.flag) {
            stream.WriteLong(payload.value);
            stream.WriteLong(byteCount);
            stream.WriteBytes(payload.bytes.data(), byteCount);
        }
        break;
    case DemoCommand::FileRead:
        stream.WriteNumBits(payload.flag ? 1 : 0, 1);
        if (payload.flag) {
            stream.WriteLong(byteCount);
            stream.WriteBytes(payload.bytes.data(), byteCount);
        }
        break;
    case DemoCommand::HttpResult: {
        stream.WriteLong(payload.value);
        stream.WriteByte(static_cast<unsigned char>(payload.result));
        // A longer body would have a length that reads back as negative, and its bytes as commands.
        const size_t bodyLength = std::min<size_t>(payload.bytes.size(), kDemoMaxStringLength);
        stream.WriteString(std::string(payload.bytes.begin(), payload.bytes.begin() + static_cast<long>(bodyLength)));
        break;
    }
    case DemoCommand::SyncData:
        stream.WriteLong(byteCount);
        stream.WriteBytes(payload.bytes.data(), byteCount);
        break;
    case DemoCommand::MouseWheel:
        stream.WriteNumBits(payload.value, 8);
        break;
    case DemoCommand::ScreenMode:
        stream.WriteBoolean(payload.flag);
        stream.WriteByte(static_cast<unsigned char>(payload.value));
        break;
    default:
        break;
    }
}

} // namespace Vorn

/*
 * Implements the bit stream as two cursors over one byte vector: writes append at writeBitPos and
 * reads consume from readBitPos, and neither cursor moves the other. Every typed write goes
 * through WriteByte and every typed read through ReadByte, except the bit counts, which
 * WriteNumBits and ReadNumBits handle. A short or long written at an odd bit offset therefore
 * stays packed across byte edges. dataBitSize records the furthest bit written, or the byte count
 * after SetData.
 */
#include "engine/util/Buffer.h"

#include <algorithm>

namespace Vorn {

unsigned char& Buffer::ByteAt(int index) {
    // Writes expect the write position at the end of the data; should SetData have shortened the
    // data behind it, grow rather than write out of bounds.
    if (static_cast<size_t>(index) >= data.size()) {
        data.resize(static_cast<size_t>(index) + 1, 0);
    }
    return data[static_cast<size_t>(index)];
}

void Buffer::SeekFront() {
    readBitPos = 0;
}

void Buffer::Clear() {
    data.clear();
    dataBitSize = 0;
    readBitPos = 0;
    writeBitPos = 0;
}

namespace {

constexpr int kMaxBits = Buffer::MAX_BYTES * 8;

}  // namespace

void Buffer::WriteByte(unsigned char value) {
    // The byte is dropped whole rather than split, since above kMaxBits - 8 not all eight bits
    // would fit.
    if (writeBitPos > kMaxBits - 8) {
        return;
    }
    const int shift = writeBitPos % 8;
    if (shift == 0) {
        data.push_back(value);
    } else {
        // The low 8 - shift bits of value fill the top of the current partial byte, and the rest
        // start a new byte: at writeBitPos 3, value 0xFF ORs 0xF8 into byte 0 and appends 0x07.
        ByteAt(writeBitPos / 8) |= static_cast<unsigned char>(value << shift);
        data.push_back(static_cast<unsigned char>(value >> (8 - shift)));
    }
    writeBitPos += 8;
    dataBitSize = std::max(dataBitSize, writeBitPos);
}

void Buffer::WriteNumBits(int value, int count) {
    const unsigned bits = static_cast<unsigned>(value);
    for (int i = 0; i < count && writeBitPos < kMaxBits; ++i) {
        // Each new byte is appended zeroed at its first bit, so only the set bits need an OR.
        if (writeBitPos % 8 == 0) {
            data.push_back(0);
        }
        // Bits beyond the 32 an int holds are written as 0.
        const bool bitSet = i < 32 && ((bits >> i) & 1u) != 0;
        if (bitSet) {
            ByteAt(writeBitPos / 8) |= static_cast<unsigned char>(1u << (writeBitPos % 8));
        }
        ++writeBitPos;
    }
    dataBitSize = std::max(dataBitSize, writeBitPos);
}

void Buffer::WriteBoolean(bool value) {
    WriteByte(value ? 1 : 0);
}

void Buffer::WriteShort(short value) {
    const unsigned bits = static_cast<unsigned short>(value);
    WriteByte(static_cast<unsigned char>(bits & 0xFF));
    WriteByte(static_cast<unsigned char>(bits >> 8));
}

void Buffer::WriteLong(int value) {
    const unsigned bits = static_cast<unsigned>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        WriteByte(static_cast<unsigned char>((bits >> shift) & 0xFF));
    }
}

void Buffer::WriteString(const std::string& text) {
    WriteShort(static_cast<short>(static_cast<unsigned short>(text.size() & 0xFFFF)));
    for (const char c : text) {
        WriteByte(static_cast<unsigned char>(c));
    }
}

void Buffer::WriteBytes(const unsigned char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        WriteByte(bytes[i]);
    }
}

bool Buffer::SetData(const unsigned char* bytes, size_t count) {
    if (count > static_cast<size_t>(MAX_BYTES)) {
        data.clear();
        dataBitSize = 0;
        return false;
    }
    data.assign(bytes, bytes + count);
    // dataBitSize becomes exactly the new byte count, so AtEnd and GetDataLen follow the new data.
    dataBitSize = static_cast<int>(count) * 8;
    return true;
}

unsigned char Buffer::ReadByte() {
    // Checked against the stored bytes, not dataBitSize: padding bits of the last byte are readable.
    if (static_cast<size_t>((readBitPos + 7) / 8) >= data.size()) {
        return 0;
    }
    const size_t pos = static_cast<size_t>(readBitPos / 8);
    const int shift = readBitPos % 8;
    unsigned value = data[pos];
    // An unaligned read takes the high bits of this byte and the low bits of the next, and the
    // check above ensures that byte exists. At readBitPos 3 with one byte stored, (3 + 7) / 8 = 1
    // is not below the size 1, so 0 is returned.
    if (shift != 0) {
        value = (value >> shift) | (static_cast<unsigned>(data[pos + 1]) << (8 - shift));
    }
    readBitPos += 8;
    return static_cast<unsigned char>(value & 0xFF);
}

int Buffer::ReadNumBits(int count, bool signExtend) {
    unsigned result = 0;
    bool lastBit = false;
    for (int i = 0; i < count; ++i) {
        const size_t pos = static_cast<size_t>(readBitPos / 8);
        if (pos >= data.size()) {
            break;
        }
        lastBit = ((data[pos] >> (readBitPos % 8)) & 1u) != 0;
        ++readBitPos;
        if (lastBit && i < 32) {
            result |= 1u << i;
        }
    }
    // Extension starts at count, not at the number of bits read: the bits 1,0,1,1 with count 4
    // give 13, and with signExtend 0xFFFFFFFD, which is -3.
    if (signExtend && lastBit && count < 32) {
        result |= ~0u << count;
    }
    return static_cast<int>(result);
}

bool Buffer::ReadBoolean() {
    return ReadByte() != 0;
}

short Buffer::ReadShort() {
    const unsigned low = ReadByte();
    const unsigned high = ReadByte();
    return static_cast<short>(static_cast<unsigned short>(low + 256 * high));
}

int Buffer::ReadLong() {
    unsigned value = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        value |= static_cast<unsigned>(ReadByte()) << shift;
    }
    return static_cast<int>(value);
}

std::string Buffer::ReadString() {
    const int length = ReadShort();
    std::string text;
    if (length > 0) {
        text.reserve(static_cast<size_t>(length));
    }
    for (int i = 0; i < length; ++i) {
        text.push_back(static_cast<char>(ReadByte()));
    }
    return text;
}

void Buffer::ReadBytes(unsigned char* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = ReadByte();
    }
}

const unsigned char* Buffer::GetDataPtr() const {
    return data.empty() ? nullptr : data.data();
}

int Buffer::GetDataLen() const {
    // Rounded up from the bits written, so 13 bits count as 2 bytes.
    return (dataBitSize + 7) / 8;
}

bool Buffer::AtEnd() const {
    // This uses dataBitSize, so the padding bits after the last written bit count as the end,
    // although ReadByte can still return them.
    return readBitPos >= dataBitSize;
}

} // namespace Vorn

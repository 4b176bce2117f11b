/*
 * Tests the bit-level Buffer through its public fields and calls: writes pack values least
 * significant bit first at the write position, reads walk a separate read position over the same
 * bits, and multi-byte values are little-endian. The cases pin the layout in bytes, round trips at
 * unaligned positions, sign extension, and what reads do past the end. They also cover string
 * lengths that overflow a signed short and limits on SetData. Each test builds its own Buffer, so
 * no state is shared.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/util/Buffer.h"

namespace {

using Vorn::Buffer;

// An empty buffer gives a null data pointer, so this returns no bytes instead of building a range
// from null.
std::vector<unsigned char> Bytes(const Buffer& buffer) {
    const unsigned char* data = buffer.GetDataPtr();
    return data == nullptr ? std::vector<unsigned char>() : std::vector<unsigned char>(data, data + buffer.GetDataLen());
}

TEST(Buffer, BitFieldsPackLeastSignificantFirst) {
    Buffer buffer;
    // 5 takes bits 0..2 (101) and the 1 takes bit 3, giving 0b1101 = 0x0D in a single byte.
    buffer.WriteNumBits(5, 3);
    buffer.WriteNumBits(1, 1);
    EXPECT_EQ(Bytes(buffer), (std::vector<unsigned char>{0x0D}));
    EXPECT_EQ(buffer.dataBitSize, 4);
    EXPECT_EQ(buffer.GetDataLen(), 1);
}

TEST(Buffer, UnalignedByteSpansTwoBytesAndReadsBack) {
    Buffer buffer;
    buffer.WriteNumBits(1, 1);
    buffer.WriteByte(0xAB);
    // 0xAB shifted up one bit is 0x156, and OR-ing in the leading 1 gives 0x157. That splits into
    // 0x57 and 0x01.
    EXPECT_EQ(Bytes(buffer), (std::vector<unsigned char>{0x57, 0x01}));
    EXPECT_EQ(buffer.dataBitSize, 9);
    EXPECT_EQ(buffer.ReadNumBits(1, false), 1);
    EXPECT_EQ(buffer.ReadByte(), 0xAB);
    EXPECT_TRUE(buffer.AtEnd());
}

TEST(Buffer, IntegersAndStringsAreLittleEndian) {
    struct Case {
        const char* what;
        void (*write)(Buffer&);
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"short 258", [](Buffer& b) { b.WriteShort(258); }, {0x02, 0x01}},
        {"long 258", [](Buffer& b) { b.WriteLong(258); }, {0x02, 0x01, 0x00, 0x00}},
        {"long -2", [](Buffer& b) { b.WriteLong(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"booleans", [](Buffer& b) { b.WriteBoolean(true); b.WriteBoolean(false); }, {0x01, 0x00}},
        {"string abc", [](Buffer& b) { b.WriteString("abc"); }, {0x03, 0x00, 'a', 'b', 'c'}},
        {"negative bit field", [](Buffer& b) { b.WriteNumBits(-1, 12); }, {0xFF, 0x0F}},
    };
    // Each case gets a fresh buffer, so its bytes start at bit 0. The 12-bit -1 keeps only its low
    // 12 bits: 0xFFF, which is FF 0F.
    for (const Case& c : cases) {
        Buffer buffer;
        c.write(buffer);
        EXPECT_EQ(Bytes(buffer), c.bytes) << c.what;
    }
}

TEST(Buffer, RoundTripAtAnUnalignedPosition) {
    Buffer buffer;
    // The 3-bit prefix pushes every later value off byte boundaries. The round trip therefore
    // checks reads that straddle bytes.
    buffer.WriteNumBits(3, 3);
    buffer.WriteShort(-12345);
    buffer.WriteLong(0x7FFFFFFF);
    buffer.WriteLong(static_cast<int>(0x80000000u));
    buffer.WriteString("h\xe9llo");
    buffer.WriteBoolean(true);
    buffer.WriteNumBits(0x12345678, 32);

    EXPECT_EQ(buffer.ReadNumBits(3, false), 3);
    EXPECT_EQ(buffer.ReadShort(), -12345);
    EXPECT_EQ(buffer.ReadLong(), 0x7FFFFFFF);
    EXPECT_EQ(buffer.ReadLong(), static_cast<int>(0x80000000u));
    EXPECT_EQ(buffer.ReadString(), "h\xe9llo");
    EXPECT_TRUE(buffer.ReadBoolean());
    EXPECT_EQ(buffer.ReadNumBits(32, true), 0x12345678);
    EXPECT_TRUE(buffer.AtEnd());

    // Rewinds only the read position, so the same first 3 bits read again.
    buffer.SeekFront();
    EXPECT_EQ(buffer.ReadNumBits(3, true), 3);
}

TEST(Buffer, SignExtensionFollowsTheLastBitRead) {
    struct Case {
        int bits;
        bool signExtend;
        int expected;
    };
    // Sign extension copies the top bit of the 4 read. 0xF becomes -1 and 0x8 becomes -8, while
    // 0x7 has a clear top bit and stays 7.
    const Case cases[] = {{0xF, true, -1}, {0xF, false, 15}, {0x7, true, 7}, {0x7, false, 7}, {0x8, true, -8}};
    for (const Case& c : cases) {
        Buffer buffer;
        buffer.WriteNumBits(c.bits, 4);
        EXPECT_EQ(buffer.ReadNumBits(4, c.signExtend), c.expected) << c.bits << " " << c.signExtend;
    }
    Buffer full;
    full.WriteNumBits(-5, 32);
    EXPECT_EQ(full.ReadNumBits(32, true), -5);
}

TEST(Buffer, ReadingPastTheEndYieldsZeros) {
    Buffer buffer;
    const unsigned char one = 0xFF;
    buffer.SetData(&one, 1);
    // Only 5 of the 8 bits remain unread.
    buffer.readBitPos = 3;
    // A fixed-size read that does not fit returns 0 and leaves the position alone.
    EXPECT_EQ(buffer.ReadByte(), 0);
    EXPECT_EQ(buffer.readBitPos, 3);
    // ReadNumBits instead takes the 5 bits that are left (0x1F) and moves to the end.
    EXPECT_EQ(buffer.ReadNumBits(8, false), 0x1F);
    EXPECT_EQ(buffer.readBitPos, 8);
    EXPECT_EQ(buffer.ReadLong(), 0);
    EXPECT_EQ(buffer.ReadString(), "");
    EXPECT_EQ(buffer.readBitPos, 8);
}

TEST(Buffer, LongStringLengthsWrapAndNegativeLengthsReadEmpty) {
    Buffer big;
    // The length 0x8000 is written as a short and reads back as -32768. A negative length yields
    // an empty string, and only the 16 length bits are consumed.
    big.WriteString(std::string(0x8000, 'x'));
    EXPECT_EQ(big.GetDataLen(), 2 + 0x8000);
    EXPECT_EQ(big.ReadString(), "");
    EXPECT_EQ(big.readBitPos, 16);

    Buffer wrapped;
    // 65538 wraps to 2 in the 16-bit length, so the read takes just the first two characters.
    wrapped.WriteString(std::string(65536 + 2, 'y'));
    EXPECT_EQ(wrapped.GetDataLen(), 2 + 65536 + 2);
    EXPECT_EQ(wrapped.ReadString(), "yy");
}

TEST(Buffer, AtEndCountsBitsNotBytes) {
    Buffer written;
    written.WriteNumBits(1, 1);
    EXPECT_FALSE(written.AtEnd());
    written.ReadNumBits(1, false);
    EXPECT_TRUE(written.AtEnd());

    Buffer filled;
    const unsigned char bytes[] = {1, 2};
    filled.WriteBytes(bytes, 2);
    // 9 of the 16 bits are read, so the buffer is not yet at its end.
    filled.ReadNumBits(9, false);
    EXPECT_FALSE(filled.AtEnd());
    unsigned char out[2] = {};
    filled.SeekFront();
    filled.ReadBytes(out, 2);
    EXPECT_TRUE(filled.AtEnd());
    EXPECT_EQ(out[1], 2);
}

TEST(Buffer, EmptyAndClearedBuffers) {
    Buffer buffer;
    EXPECT_EQ(buffer.GetDataPtr(), nullptr);
    EXPECT_EQ(buffer.GetDataLen(), 0);
    EXPECT_TRUE(buffer.AtEnd());
    EXPECT_EQ(buffer.ReadByte(), 0);

    buffer.WriteLong(7);
    buffer.ReadShort();
    buffer.Clear();
    EXPECT_EQ(buffer.GetDataPtr(), nullptr);
    EXPECT_EQ(buffer.readBitPos, 0);
    EXPECT_EQ(buffer.writeBitPos, 0);
    EXPECT_EQ(buffer.dataBitSize, 0);
}

TEST(Buffer, WritingAfterShorterSetDataStaysInBounds) {
    Buffer buffer;
    buffer.WriteNumBits(1, 1);
    // The write position stays at bit 1 here, so the byte and the 3 bits fill bits 1..11 (12
    // bits). Bit 0 reads back as zero.
    buffer.SetData(nullptr, 0);
    buffer.WriteByte(0xAB);
    buffer.WriteNumBits(1, 3);
    EXPECT_EQ(buffer.dataBitSize, 12);
    EXPECT_EQ(buffer.ReadNumBits(1, false), 0);
    EXPECT_EQ(buffer.ReadByte(), 0xAB);
}

} // namespace

namespace {

// A byte count whose bit count no longer fits the int positions is refused before any byte is read,
// so the source here only needs to exist.
TEST(BufferLimits, DataPastTheBitCountIsRefused) {
    const unsigned char few[4] = {1, 2, 3, 4};
    const size_t counts[] = {static_cast<size_t>(Buffer::MAX_BYTES) + 1, size_t{1} << 28, size_t{1} << 31,
                             size_t{1} << 33};
    for (const size_t count : counts) {
        Buffer buffer;
        buffer.WriteLong(7);
        // A refused SetData also drops the 4 bytes written before it.
        EXPECT_FALSE(buffer.SetData(few, count)) << count;
        EXPECT_EQ(buffer.GetDataLen(), 0) << count;
        EXPECT_EQ(buffer.GetDataPtr(), nullptr) << count;
    }
    Buffer buffer;
    EXPECT_TRUE(buffer.SetData(few, 4));
    EXPECT_EQ(buffer.ReadLong(), 0x04030201);
}

}  // namespace

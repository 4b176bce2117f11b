#pragma once

#include <string>
#include <vector>

namespace Vorn {

// Growable byte array with bit-granular read and write positions. Its layout is part of the demo,
// profile and level file formats: stream bit k is bit (k mod 8) of byte (k div 8), multi-bit
// values go least significant bit first, shorts and longs are little-endian, a boolean is one
// byte and a string is a 16-bit length followed by its bytes. Reading past the end yields zeros.
class Buffer {
public:
    // Bit positions are ints, so the data is held to what they can count; writes past it are
    // dropped and larger data is refused.
    static constexpr int MAX_BYTES = 0x0FFFFFFF;

    std::vector<unsigned char> data;
    int dataBitSize = 0;
    int readBitPos = 0;
    int writeBitPos = 0;

    Buffer() = default;
    virtual ~Buffer() = default;

    void SeekFront();
    void Clear();

    void WriteByte(unsigned char value);
    // The low `count` bits of value (1..32), least significant first.
    void WriteNumBits(int value, int count);
    void WriteBoolean(bool value);
    void WriteShort(short value);
    void WriteLong(int value);
    // The length is stored modulo 65536; all bytes are written.
    void WriteString(const std::string& text);
    void WriteBytes(const unsigned char* bytes, int count);
    // Replaces the bytes; the read and write positions are kept. More than MAX_BYTES are refused:
    // false, and the buffer left empty.
    bool SetData(const unsigned char* bytes, size_t count);

    // 0 without moving when the whole byte is not there.
    unsigned char ReadByte();
    // Stops at the end of the data, leaving the missing bits 0. With signExtend the last bit read
    // is copied into every higher bit.
    int ReadNumBits(int count, bool signExtend);
    bool ReadBoolean();
    short ReadShort();
    int ReadLong();
    // A length prefix read as negative (0x8000 and above) gives an empty string.
    std::string ReadString();
    void ReadBytes(unsigned char* out, int count);

    // Null when empty.
    const unsigned char* GetDataPtr() const;
    int GetDataLen() const;
    bool AtEnd() const;

private:
    unsigned char& ByteAt(int index);
};

} // namespace Vorn

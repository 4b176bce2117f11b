#pragma once
// The little-endian pieces of a RIFF wave file, for the sound caches written beside the data.

#include <cstdint>
#include <vector>

namespace Vorn {

inline void PutU16LE(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutU32LE(std::vector<uint8_t>& out, uint32_t value)
{
    PutU16LE(out, value & 0xFFFF);
    PutU16LE(out, value >> 16);
}

// A chunk's four-character name.
inline void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace Vorn

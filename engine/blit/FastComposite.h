#pragma once

#include <cstddef>
#include <cstdint>

namespace Vorn::Blit {

// One row of the unmodulated composite of ARGB source words over ARGB destination words, byte for byte
// what the per-pixel composite gives: four pixels at a time in vector lanes where the machine has them.
void CompositeWhiteRow(std::uint32_t* dst, const std::uint32_t* src, int count);

// One row of the unmodulated blit over an opaque destination, pixel by pixel by alpha class: what the
// walk of the source's alpha runs gives when those runs were built from the same pixels.
void OverOpaqueRow(std::uint32_t* dst, const std::uint32_t* src, int count);

// One row of the unmodulated additive blit, with the source's colour scaled by its alpha or not.
void AddWhiteRow(std::uint32_t* dst, const std::uint32_t* src, int count, bool withAlpha);

// The same on a block of `rows` rows, each `count` pixels; the pitches are in pixels. One call per block
// keeps the choice of body and the call out of small sprites' rows.
struct RowBlock {
    std::uint32_t* dst;
    std::ptrdiff_t dstPitch;
    const std::uint32_t* src;
    std::ptrdiff_t srcPitch;
    int count;
    int rows;
};
void CompositeWhiteRows(const RowBlock& block);
void OverOpaqueRows(const RowBlock& block);
void AddWhiteRows(const RowBlock& block, bool withAlpha);

}  // namespace Vorn::Blit

/*
 * Keeps a destination surface inside a larger vector whose border holds a fixed value, so a test
 * can pass Bits and PitchBytes to a routine and then compare the pixels and check that no write
 * strayed outside them. EnsureTable fills the routine table once per process. While a SlotSpy is
 * alive, it replaces the table entries with recorders that append their arguments to one shared
 * list, and its destructor puts the saved entries back. Tests create the spy before drawing and
 * read calls() afterwards, and a spy also calls EnsureTable, so the entries it saves are filled
 * ones.
 */
#pragma once
// Shared fixtures of the rasterizer tests: guarded pixel canvases, vertex builders and a slot spy.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/raster/SwRaster.h"

namespace Vorn::RasterTest {

// 1.0 in 16.16 fixed point.
constexpr int32_t kOne = 0x10000;

// Every attribute other than the position is zero.
inline SwRasterVertex Vertex(int32_t x, int32_t y) { return SwRasterVertex{x, y, 0, 0, 0, 0, 0, 0}; }
inline SwRasterVertex PixelVertex(double x, double y)
{
    return Vertex(static_cast<int32_t>(x * kOne), static_cast<int32_t>(y * kOne));
}

// Pixels of one destination surrounded by a guard band that must stay untouched.
template <class Pixel>
class Canvas {
public:
    // The guard holds 16 full rows above and below the area plus 16 extra elements at each end of
    // the storage.
    static constexpr int kGuard = 16;

    Canvas(int width, int height, Pixel fill = 0, int pitchPixels = 0)
        : width_(width), height_(height), pitch_(pitchPixels ? pitchPixels : width),
          storage_(static_cast<std::size_t>((height + 2 * kGuard) * pitch_ + 2 * kGuard), kGuardValue)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                At(x, y) = fill;
    }

    void* Bits() { return &storage_[Offset(0, 0)]; }
    int PitchBytes() const { return pitch_ * static_cast<int>(sizeof(Pixel)); }
    Pixel& At(int x, int y) { return storage_[Offset(x, y)]; }
    Pixel At(int x, int y) const { return storage_[Offset(x, y)]; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // True when nothing outside the width x height area was written.
    bool GuardIntact() const
    {
        for (std::size_t i = 0; i < storage_.size(); ++i)
            if (!IsInside(i) && storage_[i] != kGuardValue)
                return false;
        return true;
    }

    const std::vector<Pixel>& Storage() const { return storage_; }

private:
    // The value is truncated to the pixel type, so 16-bit canvases use 0x5A5A.
    static constexpr Pixel kGuardValue = static_cast<Pixel>(0x5A5A5A5Au);

    std::size_t Offset(int x, int y) const
    {
        return static_cast<std::size_t>((y + kGuard) * pitch_ + x + kGuard);
    }
    // Splits the offset from pixel (0,0) into a row and a column. Elements of a row beyond width,
    // when pitch is larger, and elements after the last row count as outside.
    bool IsInside(std::size_t i) const
    {
        const auto base = static_cast<std::ptrdiff_t>(Offset(0, 0));
        const auto rel = static_cast<std::ptrdiff_t>(i) - base;
        if (rel < 0)
            return false;
        const auto y = rel / pitch_;
        const auto x = rel % pitch_;
        return y < height_ && x < width_;
    }

    int width_;
    int height_;
    int pitch_;
    std::vector<Pixel> storage_;
};

// Initialises the routine table once for every test that needs it.
inline void EnsureTable()
{
    // The initialiser of a function-local static runs only once, however many tests call this.
    static const bool filled = [] {
        SwRasterInitTable();
        return true;
    }();
    (void)filled;
}

// Replaces every table slot by a recorder for the lifetime of the object.
class SlotSpy {
public:
    struct Call {
        int slot;
        std::array<SwRasterVertex, 3> triangle;
        void* dest;
        int pitch;
        SwRasterTexture texture;
        SwRasterColor color;
    };

    SlotSpy()
    {
        EnsureTable();
        // The table is saved before the recorders overwrite it, so the destructor can restore it.
        // Copying is deleted, so only one object restores this saved copy.
        std::memcpy(saved_, SwRasterVariantTable, sizeof(saved_));
        // Stores Record<k> in each slot k below kSwRasterTableSize, so each recorder knows its own
        // slot number.
        Install(std::make_integer_sequence<int, kSwRasterTableSize>{});
        calls().clear();
    }
    ~SlotSpy() { std::memcpy(SwRasterVariantTable, saved_, sizeof(saved_)); }
    SlotSpy(const SlotSpy&) = delete;
    SlotSpy& operator=(const SlotSpy&) = delete;

    static std::vector<Call>& calls()
    {
        // One list shared by every spy. Constructing a spy empties it.
        static std::vector<Call> recorded;
        return recorded;
    }

private:
    template <int kSlot>
    static void Record(const SwRasterVertex* tri, void* dest, int pitch, const SwRasterTexture* texture,
                       const SwRasterColor* color)
    {
        // Dereferences the texture and colour pointers, so every routine call must pass non-null
        // ones.
        calls().push_back(Call{kSlot, {tri[0], tri[1], tri[2]}, dest, pitch, *texture, *color});
    }
    template <int... kSlots>
    static void Install(std::integer_sequence<int, kSlots...>)
    {
        ((SwRasterVariantTable[kSlots] = &Record<kSlots>), ...);
    }

    SwRasterFunc saved_[kSwRasterTableSize];
};

} // namespace Vorn::RasterTest

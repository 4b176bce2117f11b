#pragma once

#include <cstdint>

#include "engine/blit/PixelView.h"

namespace Vorn::Blit {

// A locked display surface as the surface kernels see it: the first pixel, the pitch in bytes, the bit
// count and the channel masks of the lock description, and the size.
struct SurfaceTarget {
    std::uint8_t* bits = nullptr;
    int pitchBytes = 0;
    int bitCount = 0;
    std::uint32_t rm = 0, gm = 0, bm = 0;
    int width = 0, height = 0;

    template <class Pixel>
    PixelView<Pixel> View() const
    {
        return PixelView<Pixel>{reinterpret_cast<Pixel*>(bits), pitchBytes / static_cast<int>(sizeof(Pixel)), width,
                                height};
    }
};

// The display's channel layout: positions, widths and the saturation tables (entry i = min(i, max)).
struct DisplayChannels {
    int rs = 0, gs = 0, bs = 0;
    int rb = 0, gb = 0, bb = 0;
    const int* satR = nullptr;
    const int* satG = nullptr;
    const int* satB = nullptr;
};

constexpr std::uint32_t kSpreadMask565 = 0x07E0F81F;
constexpr std::uint32_t kSpreadMask555 = 0x03E07C1F;

inline std::uint32_t Spread(std::uint32_t p, std::uint32_t m) { return ((p << 16) | p) & m; }
inline std::uint32_t Fold(std::uint32_t t) { return ((t >> 16) | t) & 0xFFFF; }
// A right shift that gives 0 for a count of 32 or more instead of being undefined.
inline std::uint32_t ShiftRight(std::uint32_t v, int n) { return n >= 32 ? 0 : (n <= 0 ? v << -n : v >> n); }
inline std::uint32_t PlaceC(std::uint32_t c, std::uint32_t m, std::uint32_t k) { return ((c * m + k) >> 8) & m; }
inline std::uint32_t WeighC(std::uint32_t d, std::uint32_t m, std::uint32_t w, std::uint32_t k)
{
    return (((d & m) * w + k) >> 8) & m;
}

struct Masks {
    std::uint32_t r, g, b;
};

// Pixel-format policies of display surfaces for the blits: how a partial-alpha source word s (native,
// premultiplied) goes over d, and the grey-tinted forms. The generic ones read the masks at run time.
template <std::uint32_t M>
struct SpreadFormat {
    using Pixel = std::uint16_t;
    static constexpr bool kSpread = true;
    static std::uint32_t OverWhite(std::uint32_t d, std::uint32_t s, const Masks&)
    {
        const std::uint32_t sa = s >> 24;
        return Fold(((Spread(d, M) * ((256 - sa) >> 3)) >> 5) & M) + (s & 0xFFFF);
    }
    static std::uint32_t StoreGrey(std::uint32_t s, std::uint32_t k)
    {
        return Fold(((Spread(s & 0xFFFF, M) * k) >> 5) & M);
    }
    static std::uint32_t BlendGrey(std::uint32_t d, std::uint32_t s, std::uint32_t a, std::uint32_t k)
    {
        return Fold(((Spread(d, M) * ((256 - a) >> 3) + Spread(s & 0xFFFF, M) * k) >> 5) & M);
    }
    // Grey tint factor from the premultiplied grey level.
    static std::uint32_t GreyFactor(std::uint32_t grey) { return grey >> 3; }
};
using Surface565Format = SpreadFormat<kSpreadMask565>;
using Surface555Format = SpreadFormat<kSpreadMask555>;

struct SurfaceX888Format {
    using Pixel = std::uint32_t;
    static constexpr bool kSpread = false;
    static std::uint32_t OverWhite(std::uint32_t d, std::uint32_t s, const Masks&)
    {
        const std::uint32_t inv = 256 - (s >> 24);
        return ((((d & 0xFF00FF) * inv) >> 8) & 0xFF00FF) + s + ((((d & 0xFF00) * inv) >> 8) & 0xFF00);
    }
    static std::uint32_t StoreGrey(std::uint32_t s, std::uint32_t k)
    {
        return ((((s & 0xFF00FF) * k) >> 8) & 0xFF00FF) | ((((s & 0xFF00) * k) >> 8) & 0xFF00);
    }
    static std::uint32_t BlendGrey(std::uint32_t d, std::uint32_t s, std::uint32_t a, std::uint32_t k)
    {
        return ((((d & 0xFF00FF) * (256 - a) + (s & 0xFF00FF) * k) >> 8) & 0xFF00FF) |
               ((((d & 0xFF00) * (256 - a) + (s & 0xFF00) * k) >> 8) & 0xFF00);
    }
    static std::uint32_t GreyFactor(std::uint32_t grey) { return grey; }
};

template <class PixelT>
struct SurfaceGenericFormat {
    using Pixel = PixelT;
    static constexpr bool kSpread = false;
    static std::uint32_t OverWhite(std::uint32_t d, std::uint32_t s, const Masks& m)
    {
        const std::uint32_t inv = 256 - (s >> 24);
        if constexpr (sizeof(PixelT) == 2)
            return (s & 0xFFFF) + WeighC(d, m.r, inv, 0) + WeighC(d, m.g, inv, 0) + WeighC(d, m.b, inv, 0);
        else
            return s + WeighC(d, m.r, inv, 0) + WeighC(d, m.g, inv, 0) + WeighC(d, m.b, inv, 0);
    }
};
using Surface16GenericFormat = SurfaceGenericFormat<std::uint16_t>;
using Surface32GenericFormat = SurfaceGenericFormat<std::uint32_t>;

}  // namespace Vorn::Blit

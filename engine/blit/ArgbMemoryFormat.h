#pragma once

#include <cstdint>

#include "engine/blit/Divide.h"
#include "engine/graphics/Color.h"

namespace Vorn::Blit {

// 512 entries: i for i < 256, 255 above. Additive drawing looks up the sum of two 8-bit channels in it.
const std::uint8_t* SaturationTable();

inline std::uint32_t U32(int v) { return static_cast<std::uint32_t>(v); }

// A colour's channels premultiplied by its alpha (integer division by 255), each held to 0..255 first:
// additive drawing adds these to 8-bit channels and looks the sum up in the 512-entry saturation table,
// which a channel outside 0..255 would overrun.
struct PremultipliedColour {
    std::uint32_t r, g, b;
};
inline std::uint32_t Channel8(int v) { return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
inline PremultipliedColour Premultiply(const Color& c)
{
    const std::uint32_t a = Channel8(c.alpha);
    return {Channel8(c.red) * a / 255, Channel8(c.green) * a / 255, Channel8(c.blue) * a / 255};
}

// How a blit tints its source. The pixel-format policies give one colour-part formula per tint, so the
// blit loops are instantiated per tint and carry no per-pixel test of it.
struct WhiteTint {};
struct GreyTint {
    std::uint32_t c;  // red = green = blue of the colour, not premultiplied
};
struct ColourTint {
    std::uint32_t r, g, b;
};

// Bilinear footprint of one destination pixel in the rotated blit: the coverage and the premultiplied
// channel sums (each below 65536).
struct Footprint {
    std::uint32_t a;
    std::uint32_t sr, sg, sb;
};

// Pixel-format policy of a 32-bit ARGB memory image. The destination keeps an alpha channel that is
// composited: it grows with the coverage drawn over it and the colour is mixed by each layer's share.
// Every drawing family calls its own member here, with that operation's rounding; the display-surface
// formats provide the same members with their own arithmetic.
struct ArgbMemoryFormat {
    using Pixel = std::uint32_t;

    static constexpr std::uint32_t kRB = 0x00FF00FF;
    static constexpr std::uint32_t kG = 0x0000FF00;

    // place(c, m, k) and weigh(d, m, w, k): an 8-bit value moved into mask m, and the channel of d in m
    // scaled by w / 256, each with its rounding addend k.
    static std::uint32_t Place(std::uint32_t c, std::uint32_t m, std::uint32_t k) { return ((c * m + k) >> 8) & m; }
    static std::uint32_t Weigh(std::uint32_t d, std::uint32_t m, std::uint32_t w, std::uint32_t k)
    {
        return (((d & m) * w + k) >> 8) & m;
    }

    // ---- plain lines, normal mode -------------------------------------------------------------------
    struct LineColour {
        bool opaque;
        std::uint32_t value;  // the stored pixel when opaque, else the colour part P
        std::uint32_t inv;    // 256 - A
    };
    static LineColour PrepareLine(const Color& c)
    {
        const std::uint32_t a = U32(c.alpha);
        if (c.alpha == 255) {
            return {true,
                    0xFF000000u | Place(U32(c.red), 0xFF0000, 0x7F8000) | Place(U32(c.green), 0xFF00, 0x7F80) |
                        Place(U32(c.blue), 0xFF, 0x7F),
                    0};
        }
        const auto part = [&c](int ch, std::uint32_t m) { return Place(U32((ch * c.alpha + 128) >> 8), m, m >> 1); };
        return {false, 0xFF000000u + part(c.red, 0xFF0000) + part(c.green, 0xFF00) + part(c.blue, 0xFF), 256 - a};
    }
    static Pixel LinePixel(Pixel d, const LineColour& lc)
    {
        if (lc.opaque)
            return lc.value;
        return lc.value + Weigh(d, 0xFF0000, lc.inv, 0x7F8000) + Weigh(d, 0xFF00, lc.inv, 0x7F80) +
               Weigh(d, 0xFF, lc.inv, 0x7F);
    }

    // ---- plain lines, additive mode -----------------------------------------------------------------
    struct AddColour {
        std::uint32_t r, g, b;  // premultiplied by the colour's alpha
    };
    static AddColour PrepareAdditiveLine(const Color& c)
    {
        const PremultipliedColour p = Premultiply(c);
        return {p.r, p.g, p.b};
    }
    static Pixel AdditiveLinePixel(Pixel d, const AddColour& ac)
    {
        const std::uint8_t* t = SaturationTable();
        return 0xFF000000u | U32(t[((d >> 16) & 0xFF) + ac.r]) << 16 | U32(t[((d >> 8) & 0xFF) + ac.g]) << 8 |
               U32(t[(d & 0xFF) + ac.b]);
    }

    // ---- anti-aliased line --------------------------------------------------------------------------
    static std::uint32_t PrepareLineAA(const Color& c) { return U32(c.ToInt()); }
    // a is the blend factor 0..255 already scaled by the colour's alpha.
    static Pixel LineAAPixel(Pixel d, std::uint32_t colour, std::uint32_t a)
    {
        const std::uint32_t da = d >> 24;
        const std::uint32_t na = da + SmallDivide::Div255((255 - da) * a);
        if (na == 0)
            return d;
        const std::uint32_t w = SmallDivide::Div(a * 255, na);
        const auto mix = [&](std::uint32_t m) { return (((colour & m) * w + (d & m) * (256 - w)) >> 8) & m; };
        return na << 24 | mix(0xFF0000) | mix(0xFF00) | mix(0xFF);
    }

    // ---- blits --------------------------------------------------------------------------------------
    // Partial-alpha pixel of a run step over an opaque destination; the result is opaque.
    static Pixel BlitOverOpaque(Pixel d, std::uint32_t s)
    {
        const std::uint32_t sa = s >> 24;
        const std::uint32_t v = 256 - sa;
        const std::uint32_t sg = (s >> 8) & 0xFF;
        return (((((d & kRB) * v) >> 8) + ((sa * (s & kRB)) >> 8)) & kRB) |
               (((((d & kG) * v) >> 8) + sa * sg) & kG) | 0xFF000000u;
    }
    // Coverage of a source pixel under a tint: its alpha, scaled by the colour's alpha when tinted.
    static std::uint32_t BlitCoverage(std::uint32_t s, WhiteTint, std::uint32_t) { return s >> 24; }
    template <class Tint>
    static std::uint32_t BlitCoverage(std::uint32_t s, Tint, std::uint32_t colourAlpha)
    {
        return SmallDivide::Div255(colourAlpha * (s >> 24));
    }
    static std::uint32_t BlitColourPart(Pixel d, std::uint32_t s, std::uint32_t w, WhiteTint)
    {
        const std::uint32_t v = 256 - w;
        return (((((d & kRB) * v) >> 8) + (((s & kRB) * w) >> 8)) & kRB) |
               (((((d & kG) * v) >> 8) + (((s & kG) * w) >> 8)) & kG);
    }
    static std::uint32_t BlitColourPart(Pixel d, std::uint32_t s, std::uint32_t w, GreyTint t)
    {
        const std::uint32_t v = 256 - w;
        return (((((d & kRB) * v) >> 8) + ((((((s & kRB) * t.c) >> 8) & kRB) * w) >> 8)) & kRB) |
               (((((d & kG) * v) >> 8) + (((s & kG) * t.c * w) >> 16)) & kG);
    }
    static std::uint32_t BlitColourPart(Pixel d, std::uint32_t s, std::uint32_t w, ColourTint t)
    {
        const std::uint32_t v = 256 - w;
        const std::uint32_t sb = s & 0xFF;
        const std::uint32_t blue = ((((d & 0xFF) * v) >> 8) + ((sb * w * t.b) >> 16)) & 0xFF;
        const std::uint32_t green = ((((d & 0xFF00) * v) >> 8) + (((s & 0xFF00) * w * t.g) >> 16)) & 0xFF00;
        const std::uint32_t red =
            ((((d & 0xFF0000) * v) >> 8) + (((((s & 0xFF0000) * w) >> 8) * t.r) >> 8)) & 0xFF0000;
        return red | green | blue;
    }
    // Source over destination with coverage f (1..255), keeping and growing the destination's alpha.
    template <class Tint>
    static Pixel BlitComposite(Pixel d, std::uint32_t s, std::uint32_t f, Tint tint)
    {
        const std::uint32_t da = d >> 24;
        // Over an opaque pixel, or with full coverage, the new alpha is 255 and the weight f itself.
        if (f == 255 || da == 255)
            return 0xFF000000u | BlitColourPart(d, s, f, tint);
        const std::uint32_t na = da + SmallDivide::Div255((255 - da) * f);
        const std::uint32_t w = SmallDivide::Div(f * 255, na);
        return na << 24 | BlitColourPart(d, s, w, tint);
    }
    // Saturated addition of the amounts e*; the destination keeps its alpha.
    static Pixel BlitAdd(Pixel d, std::uint32_t er, std::uint32_t eg, std::uint32_t eb)
    {
        const std::uint8_t* t = SaturationTable();
        return (d & 0xFF000000u) | U32(t[((d >> 16) & 0xFF) + er]) << 16 | U32(t[((d >> 8) & 0xFF) + eg]) << 8 |
               U32(t[(d & 0xFF) + eb]);
    }

    // ---- stretches ----------------------------------------------------------------------------------
    // Nearest-pixel stretch: source pixel s with alpha sa > 0, normalised by the new alpha.
    static Pixel StretchFastPixel(Pixel d, std::uint32_t s)
    {
        const std::uint32_t sa = s >> 24;
        const std::uint32_t da = d >> 24;
        const std::uint32_t na = da + SmallDivide::Div255((255 - da) * sa);
        const std::uint32_t w = SmallDivide::Div(sa * 255, na);
        const std::uint32_t inv = 256 - w;
        const auto mix = [&](std::uint32_t m) { return ((((d & m) * inv) >> 8) + (((s & m) * w) >> 8)) & m; };
        return na << 24 | mix(0xFF0000) | mix(0xFF00) | mix(0xFF);
    }
    // Filtered stretch: averaged straight colour (cb, cg, cr) with coverage a > 0.
    static Pixel StretchFilteredPixel(Pixel d, std::uint32_t cb, std::uint32_t cg, std::uint32_t cr,
                                      std::uint32_t a)
    {
        const std::uint32_t da = d >> 24;
        const std::uint32_t inv = 256 - a;
        const std::uint32_t na = da + SmallDivide::Div255((255 - da) * a);
        const std::uint32_t blue = (((d & 0xFF) * inv) >> 8) + ((cb * a) >> 8);
        const std::uint32_t green = ((((d & 0xFF00) * inv) >> 8) & 0xFF00) + (((cg * a) >> 8) << 8);
        const std::uint32_t red = ((((d & 0xFF0000) * inv) >> 8) & 0xFF0000) + (((cr * a) >> 8) << 16);
        return na << 24 | red | green | blue;
    }

    // ---- coverage spans -----------------------------------------------------------------------------
    // Colour c (0xAARRGGBB) drawn with strength sa > 0.
    static Pixel CoveragePixel(Pixel d, std::uint32_t c, std::uint32_t sa)
    {
        const std::uint32_t da = d >> 24;
        const std::uint32_t na = da + SmallDivide::Div255((255 - da) * sa);
        const std::uint32_t w = SmallDivide::Div(sa * 255, na);
        const auto mix = [&](std::uint32_t m) { return (((d & m) * (256 - w) + (c & m) * w) >> 8) & m; };
        return na << 24 | mix(0xFF0000) | mix(0xFF00) | mix(0xFF);
    }

    // ---- rotated blit -------------------------------------------------------------------------------
    // Source channels r, g, b (already premultiplied by coverage a > 0) laid over d.
    static Pixel RotatedOver(Pixel d, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
    {
        if (a > 250)
            return 0xFF000000u | r << 16 | g << 8 | b;
        const std::uint32_t ad = d >> 24;
        const std::uint32_t na = 256 - (((256 - a) * (256 - ad)) >> 8);
        const std::uint32_t keep = 256 - a;
        const auto mix = [&](std::uint32_t cd, std::uint32_t c) {
            return SmallDivide::Div(keep * ((cd * ad) >> 8) + 256 * c, na);
        };
        return (na - 1) << 24 | mix((d >> 16) & 0xFF, r) << 16 | mix((d >> 8) & 0xFF, g) << 8 | mix(d & 0xFF, b);
    }
    // Saturated addition of e* to the channels; alpha stays.
    static Pixel RotatedAdd(Pixel d, std::uint32_t er, std::uint32_t eg, std::uint32_t eb) { return BlitAdd(d, er, eg, eb); }
};

}  // namespace Vorn::Blit

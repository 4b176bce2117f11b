#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/blit/ArgbMemoryFormat.h"
#include "engine/blit/Fixed.h"
#include "engine/blit/PixelView.h"
#include "engine/blit/SourceForms.h"
#include "engine/util/Rect.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vorn::Blit {

// Destination area that a source rectangle turned by `angle` about (centerX, centerY) can touch, clipped.
// False, leaving `out` alone, when nothing of it lies inside the clip.
bool RotatedDestRect(float x, float y, const Rect& srcRect, const Rect& clip, double angle, float centerX,
                     float centerY, RectD* out);

// Everything the row loop needs, solved once per call.
struct RotatedSetup {
    int left = 0;
    int top = 0;
    int last = 0;            // last column index of every row
    double areaHeight = 0;   // rows run while their index is below it
    double cosA = 0, sinA = 0;
    int du = 0, dv = 0;      // 16.16 source steps per destination column
    float x = 0, y = 0, centerX = 0, centerY = 0;
    int srcWidth = 0, srcHeight = 0;  // the source rectangle's size
    int srcX = 0, srcY = 0;           // its top-left pixel in the source image
};

RotatedSetup MakeRotatedSetup(float x, float y, const Rect& srcRect, const RectD& area, double angle, float centerX,
                              float centerY);

// Columns [first, last] of one row whose bilinear footprint lies inside the source rectangle, with the
// row's start position. False when the row draws nothing.
struct RotatedRow {
    int u, v;
    int first, last;
};
bool SolveRotatedRow(const RotatedSetup& s, int row, RotatedRow* out);

// Blends of a footprint into a pixel. Each names the format policy it writes with and whether the
// footprint's alpha weights are first scaled by the colour's alpha.
template <class Format>
struct RotatedNormalWhite {
    using Pixel = typename Format::Pixel;
    static constexpr bool kScaleWeights = false;
    void Apply(Pixel& d, const Footprint& fp) const
    {
        if (fp.a != 0)
            d = Format::RotatedOver(d, fp.sr >> 8, fp.sg >> 8, fp.sb >> 8, fp.a);
    }
};

template <class Format>
struct RotatedNormalTinted {
    using Pixel = typename Format::Pixel;
    static constexpr bool kScaleWeights = true;
    std::uint32_t r1, g1, b1;  // colour channel + 1
    void Apply(Pixel& d, const Footprint& fp) const
    {
        if (fp.a != 0)
            d = Format::RotatedOver(d, (fp.sr * r1) >> 16, ((fp.sg >> 8) * g1) >> 8, ((fp.sb >> 8) * b1) >> 8,
                                    fp.a);
    }
};

template <class Format>
struct RotatedAdditiveWhite {
    using Pixel = typename Format::Pixel;
    static constexpr bool kScaleWeights = false;
    void Apply(Pixel& d, const Footprint& fp) const
    {
        if (fp.a != 0)
            d = Format::RotatedAdd(d, fp.sr >> 8, fp.sg >> 8, fp.sb >> 8);
    }
};

template <class Format>
struct RotatedAdditiveTinted {
    using Pixel = typename Format::Pixel;
    static constexpr bool kScaleWeights = false;
    std::uint32_t kr, kg, kb;  // colour channel premultiplied by its alpha
    void Apply(Pixel& d, const Footprint& fp) const
    {
        if (fp.a != 0)
            d = Format::RotatedAdd(d, ((fp.sr >> 8) * kr) >> 8, (fp.sg * kg) >> 16, (fp.sb * kb) >> 16);
    }
};

// Bilinear footprint of the 2 x 2 texels c (top left, top right, bottom left, bottom right) at the 16.16
// fractions of u and v. Each texel weighs by its area share times its alpha (times the colour's alpha
// when kScale). The per-texel loop is the reference; the vector form gives the same sums: every weight
// is below 2^16, each weighted alpha below 256 and every channel sum below 255 * 256, so 16-bit lanes
// hold them all.
inline void FootprintWeights(std::uint32_t u, std::uint32_t v, std::uint32_t (&w)[4])
{
    const std::uint32_t fu = (u & 0xFFFE) + 1;
    const std::uint32_t fv = (v & 0xFFFE) + 1;
    w[0] = ((65536 - fu) * (65536 - fv)) >> 16;
    w[1] = ((65536 - fv) * fu) >> 16;
    w[2] = ((65536 - fu) * fv) >> 16;
    w[3] = (fu * fv) >> 16;
}

template <bool kScale>
Footprint ScalarFootprint(const std::uint32_t (&c)[4], std::uint32_t u, std::uint32_t v, std::uint32_t colourAlpha)
{
    std::uint32_t w[4];
    FootprintWeights(u, v, w);
    Footprint fp{0, 0, 0, 0};
    for (int n = 0; n < 4; ++n) {
        std::uint32_t a = ((c[n] >> 24) * w[n]) >> 16;
        if constexpr (kScale)
            a = (a * colourAlpha) >> 8;
        fp.a += a;
        fp.sr += ((c[n] >> 16) & 0xFF) * a;
        fp.sg += ((c[n] >> 8) & 0xFF) * a;
        fp.sb += (c[n] & 0xFF) * a;
    }
    return fp;
}

#if defined(__SSE2__)
template <bool kScale>
Footprint VectorFootprint(const std::uint32_t (&c)[4], std::uint32_t u, std::uint32_t v, std::uint32_t colourAlpha)
{
    std::uint32_t w[4];
    FootprintWeights(u, v, w);
    const __m128i zero = _mm_setzero_si128();
    const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
    const __m128i top = _mm_unpacklo_epi8(texels, zero);     // texels 0, 1: b g r a each
    const __m128i bottom = _mm_unpackhi_epi8(texels, zero);  // texels 2, 3
    // Each texel's weight spread over its four lanes.
    const __m128i packed = _mm_set_epi32(0, 0, static_cast<int>(w[2] | w[3] << 16), static_cast<int>(w[0] | w[1] << 16));
    const __m128i doubled = _mm_unpacklo_epi16(packed, packed);
    const auto weighted = [&](__m128i px, __m128i area) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, 0xFF), 0xFF);
        __m128i a = _mm_mulhi_epu16(alpha, area);
        if constexpr (kScale)
            a = _mm_srli_epi16(_mm_mullo_epi16(a, _mm_set1_epi16(static_cast<short>(colourAlpha))), 8);
        const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, _mm_mullo_epi16(px, a)), _mm_and_si128(alphaLanes, a));
    };
    const __m128i pair = _mm_add_epi16(weighted(top, _mm_unpacklo_epi32(doubled, doubled)),
                                       weighted(bottom, _mm_unpackhi_epi32(doubled, doubled)));
    const __m128i sum = _mm_add_epi16(pair, _mm_srli_si128(pair, 8));
    alignas(16) std::uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sum);
    return {lanes[3], lanes[2], lanes[1], lanes[0]};
}
#endif

template <bool kScale>
Footprint FootprintOf(const std::uint32_t (&c)[4], std::uint32_t u, std::uint32_t v, std::uint32_t colourAlpha)
{
#if defined(__SSE2__)
    // A colour alpha beyond a byte would overflow the 16-bit lanes.
    if (!kScale || colourAlpha <= 255)
        return VectorFootprint<kScale>(c, u, v, colourAlpha);
#endif
    return ScalarFootprint<kScale>(c, u, v, colourAlpha);
}

// The rows of a rotated blit: per row the column range is solved once, then the source position moves
// by (du, dv) per pixel and every pixel samples its 2 x 2 footprint.
template <class Source, class Blend>
void RotatedLoop(const PixelView<typename Blend::Pixel>& dst, const SourceView& sv, const RotatedSetup& s,
                 const Blend& blend, std::uint32_t colourAlpha)
{
    const Source src(sv);
    for (int i = 0; i < s.areaHeight; ++i) {
        RotatedRow row;
        if (!SolveRotatedRow(s, i, &row))
            continue;
        auto* drow = dst.Row(s.top + i) + s.left;
        int u = row.u;
        int v = row.v;
        for (int k = row.first; k <= row.last; ++k, u += s.du, v += s.dv) {
            const int x0 = u >> 16;
            const int y0 = v >> 16;
            const auto r0 = src.RowAt(s.srcX + x0, s.srcY + y0);
            const auto r1 = src.RowAt(s.srcX + x0, s.srcY + y0 + 1);
            const std::uint32_t c[4] = {r0[0], r0[1], r1[0], r1[1]};

            blend.Apply(drow[k], FootprintOf<Blend::kScaleWeights>(c, static_cast<std::uint32_t>(u),
                                                                   static_cast<std::uint32_t>(v), colourAlpha));
        }
    }
}

}  // namespace Vorn::Blit

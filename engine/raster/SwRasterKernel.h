#pragma once
// Building blocks of the fill routines: the texel fetches, the destination formats, the
// triangle walk and the per-pixel steps. Every routine of the table is one walk specialised
// with one step and one format; nothing here tests a drawing option per pixel.

#include "engine/raster/SwRaster.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORN_SWRASTER_AVX2 1
#endif

#include "engine/blit/VectorLevel.h"

namespace Vorn::SwRasterKernel {

// ---- fixed-point helpers (wrapping 32-bit arithmetic; 64-bit set-up products) ----

inline int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
inline int32_t Add(int32_t a, int32_t b) { return Wrap(static_cast<int64_t>(static_cast<uint32_t>(a)) + static_cast<uint32_t>(b)); }
inline int32_t Diff(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// Smallest row r with r * 65536 >= y.
inline int32_t CeilRow(int32_t y) { return static_cast<int32_t>((static_cast<int64_t>(y) + 0xFFFF) >> 16); }
// 16.16 value of the smallest whole column at or right of x.
inline int64_t CeilFix(int32_t x) { return (static_cast<int64_t>(x) + 0xFFFF) & ~static_cast<int64_t>(0xFFFF); }
inline int64_t FloorFix(int32_t x) { return static_cast<int64_t>(x) & ~static_cast<int64_t>(0xFFFF); }

// 2^48 / d, truncated toward zero; d is never 0 where the walk calls it.
inline int64_t Recip(int32_t d) { return (static_cast<int64_t>(1) << 48) / d; }

// Low 64 bits of p * q, shifted right arithmetically, low 32 bits kept.
inline int32_t MulShift(int64_t p, int64_t q, int shift)
{
    const int64_t product = static_cast<int64_t>(static_cast<uint64_t>(p) * static_cast<uint64_t>(q));
    return Wrap(product >> shift);
}

inline int32_t FixedFloor(int32_t p) { return static_cast<int32_t>(static_cast<uint32_t>(p) & 0xFFFF0000u); }

// ---- texel fetches ----

inline uint32_t TexelOrZero(const SwRasterTexture& texture, uint32_t index)
{
    return index < static_cast<uint32_t>(texture.texelCount) ? texture.bits[index] : 0u;
}

inline uint32_t FetchNearest(const SwRasterTexture& texture, int32_t u, int32_t v)
{
    const uint32_t column = static_cast<uint32_t>(u) >> 16;
    const uint32_t row = static_cast<uint32_t>(v) >> 16;
    return TexelOrZero(texture, row * static_cast<uint32_t>(texture.width) + column);
}

// Alpha-weighted filter: each texel counts by its area and its own alpha, so the colour comes
// out premultiplied by the filtered alpha (scaled by 1/256). This is the reference form; the
// walk uses FetchBilinear below, which gives the same word.
inline uint32_t FetchBilinearScalar(const SwRasterTexture& texture, int32_t u, int32_t v)
{
    const int32_t su = Diff(u, 0x8000);
    const int32_t sv = Diff(v, 0x8000);
    const int32_t fu = FixedFloor(su);
    const int32_t fv = FixedFloor(sv);
    const uint32_t width = static_cast<uint32_t>(texture.width);
    const uint32_t base = static_cast<uint32_t>(fv >> 16) * width + static_cast<uint32_t>(fu >> 16);
    const uint32_t t00 = TexelOrZero(texture, base);
    const uint32_t t10 = TexelOrZero(texture, base + 1);
    const uint32_t t01 = TexelOrZero(texture, base + width);
    const uint32_t t11 = TexelOrZero(texture, base + width + 1);

    // Odd fractions keep every weight factor within 1..0xFFFF, so no product passes 32 bits.
    const uint32_t wu = ((static_cast<uint32_t>(su) - static_cast<uint32_t>(fu)) & 0xFFFEu) + 1;
    const uint32_t wv = ((static_cast<uint32_t>(sv) - static_cast<uint32_t>(fv)) & 0xFFFEu) + 1;
    const uint32_t g00 = ((0x10000u - wu) * (0x10000u - wv)) >> 16;
    const uint32_t g10 = ((0x10000u - wv) * wu) >> 16;
    const uint32_t g01 = ((0x10000u - wu) * wv) >> 16;
    const uint32_t g11 = (wu * wv) >> 16;

    const uint32_t w00 = ((t00 >> 24) * g00) >> 16;
    const uint32_t w10 = ((t10 >> 24) * g10) >> 16;
    const uint32_t w01 = ((t01 >> 24) * g01) >> 16;
    const uint32_t w11 = ((t11 >> 24) * g11) >> 16;

    // Red and blue share one product per texel: each weighted sum stays below 255 * 254, so
    // blue (bits 0..15) never reaches red (bits 16..31).
    const uint32_t redBlue = (t00 & 0xFF00FFu) * w00 + (t10 & 0xFF00FFu) * w10 + (t01 & 0xFF00FFu) * w01 +
                             (t11 & 0xFF00FFu) * w11;
    const uint32_t green = (t00 & 0xFF00u) * w00 + (t10 & 0xFF00u) * w10 + (t01 & 0xFF00u) * w01 + (t11 & 0xFF00u) * w11;
    const uint32_t alpha = (w00 + w10 + w01 + w11) << 24;
    return alpha | ((redBlue >> 8) & 0xFF00FFu) | ((green >> 8) & 0xFF00u);
}

#if defined(__SSE2__)
// The same sums in 16-bit lanes: every area weight is at most 0xFFFF, every alpha-weighted one
// below 256 and every channel sum below 255 * 256, so no lane overflows; the word is then the
// sums' high bytes with the alpha sum on top.
inline uint32_t FetchBilinear(const SwRasterTexture& texture, int32_t u, int32_t v)
{
    const int32_t su = Diff(u, 0x8000);
    const int32_t sv = Diff(v, 0x8000);
    const int32_t fu = FixedFloor(su);
    const int32_t fv = FixedFloor(sv);
    const uint32_t width = static_cast<uint32_t>(texture.width);
    const uint32_t base = static_cast<uint32_t>(fv >> 16) * width + static_cast<uint32_t>(fu >> 16);
    const __m128i texels = _mm_set_epi32(static_cast<int>(TexelOrZero(texture, base + width + 1)),
                                         static_cast<int>(TexelOrZero(texture, base + width)),
                                         static_cast<int>(TexelOrZero(texture, base + 1)),
                                         static_cast<int>(TexelOrZero(texture, base)));
    const uint32_t wu = ((static_cast<uint32_t>(su) - static_cast<uint32_t>(fu)) & 0xFFFEu) + 1;
    const uint32_t wv = ((static_cast<uint32_t>(sv) - static_cast<uint32_t>(fv)) & 0xFFFEu) + 1;
    const uint32_t g00 = ((0x10000u - wu) * (0x10000u - wv)) >> 16;
    const uint32_t g10 = ((0x10000u - wv) * wu) >> 16;
    const uint32_t g01 = ((0x10000u - wu) * wv) >> 16;
    const uint32_t g11 = (wu * wv) >> 16;

    const __m128i zero = _mm_setzero_si128();
    const __m128i packed = _mm_set_epi32(0, 0, static_cast<int>(g01 | g11 << 16), static_cast<int>(g00 | g10 << 16));
    const __m128i doubled = _mm_unpacklo_epi16(packed, packed);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const auto weighted = [&](__m128i px, __m128i area) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, 0xFF), 0xFF);
        const __m128i a = _mm_mulhi_epu16(alpha, area);
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, _mm_mullo_epi16(px, a)), _mm_and_si128(alphaLanes, a));
    };
    const __m128i pair = _mm_add_epi16(weighted(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi32(doubled, doubled)),
                                       weighted(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi32(doubled, doubled)));
    const __m128i sums = _mm_add_epi16(pair, _mm_srli_si128(pair, 8));
    const __m128i bytes = _mm_or_si128(_mm_andnot_si128(alphaLanes, _mm_srli_epi16(sums, 8)), _mm_and_si128(alphaLanes, sums));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(bytes, bytes)));
}
#else
inline uint32_t FetchBilinear(const SwRasterTexture& texture, int32_t u, int32_t v)
{
    return FetchBilinearScalar(texture, u, v);
}
#endif

#if defined(VORN_SWRASTER_AVX2)
// Eight bilinear fetches, at the positions u and v hold lane by lane: FetchBilinearScalar's sums in
// lanes. Every area weight is the high half of a product of two 16-bit factors and every alpha-weighted
// one below 256, so 16-bit multiplies give the same numbers; each channel sum stays within its 16-bit
// lane as in the scalar word. False, with nothing fetched, when a texel of the eight footprints is not
// safely inside the texture: the per-pixel fetch then decides, with its zeros for missing texels.
__attribute__((target("avx2"))) inline bool FetchBilinear8(const SwRasterTexture& texture, __m256i u, __m256i v,
                                                           __m256i* out)
{
    // Base indices up to texelCount - width - 2 keep all four texels inside without wrapping.
    const int64_t lastBase = static_cast<int64_t>(texture.texelCount) - texture.width - 2;
    if (lastBase < 0 || texture.width <= 0)
        return false;
    const __m256i half = _mm256_set1_epi32(0x8000);
    const __m256i su = _mm256_sub_epi32(u, half);
    const __m256i sv = _mm256_sub_epi32(v, half);
    const __m256i base = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(sv, 16), _mm256_set1_epi32(texture.width)),
                                          _mm256_srai_epi32(su, 16));
    const __m256i limit = _mm256_set1_epi32(static_cast<int>(lastBase));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(base, limit), limit)) != -1)
        return false;
    const int* bits = reinterpret_cast<const int*>(texture.bits);
    const __m256i t00 = _mm256_i32gather_epi32(bits, base, 4);
    const __m256i t10 = _mm256_i32gather_epi32(bits + 1, base, 4);
    const __m256i t01 = _mm256_i32gather_epi32(bits + texture.width, base, 4);
    const __m256i t11 = _mm256_i32gather_epi32(bits + texture.width + 1, base, 4);

    const __m256i fractionBits = _mm256_set1_epi32(0xFFFE);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i whole = _mm256_set1_epi32(0x10000);
    const __m256i wu = _mm256_add_epi32(_mm256_and_si256(su, fractionBits), one);
    const __m256i wv = _mm256_add_epi32(_mm256_and_si256(sv, fractionBits), one);
    const __m256i iu = _mm256_sub_epi32(whole, wu);
    const __m256i iv = _mm256_sub_epi32(whole, wv);
    const auto weighted = [](__m256i texel, __m256i area, __m256i* redBlue, __m256i* green, __m256i* alpha)
        __attribute__((target("avx2"))) {
        const __m256i w = _mm256_mulhi_epu16(_mm256_srli_epi32(texel, 24), area);
        const __m256i pairs = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
        *redBlue = _mm256_add_epi16(*redBlue, _mm256_mullo_epi16(_mm256_and_si256(texel, _mm256_set1_epi32(0xFF00FF)), pairs));
        *green = _mm256_add_epi16(*green, _mm256_mullo_epi16(_mm256_srli_epi16(texel, 8), pairs));
        *alpha = _mm256_add_epi32(*alpha, w);
    };
    __m256i redBlue = _mm256_setzero_si256(), green = _mm256_setzero_si256(), alpha = _mm256_setzero_si256();
    weighted(t00, _mm256_mulhi_epu16(iu, iv), &redBlue, &green, &alpha);
    weighted(t10, _mm256_mulhi_epu16(iv, wu), &redBlue, &green, &alpha);
    weighted(t01, _mm256_mulhi_epu16(iu, wv), &redBlue, &green, &alpha);
    weighted(t11, _mm256_mulhi_epu16(wu, wv), &redBlue, &green, &alpha);
    *out = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_srli_epi16(redBlue, 8)),
                           _mm256_and_si256(green, _mm256_set1_epi32(0xFF00)));
    return true;
}
#endif

// ---- channel arithmetic on 0x00RRGGBB words ----

// Each channel times its own factor, >> 8, kept in its byte.
inline uint32_t ScaleChannels(uint32_t x, uint32_t fr, uint32_t fg, uint32_t fb)
{
    return ((((x & 0xFF0000u) * fr) >> 8) & 0xFF0000u) | ((((x & 0xFF00u) * fg) >> 8) & 0xFF00u) |
           ((((x & 0xFFu) * fb) >> 8) & 0xFFu);
}

// Red and blue in one product, green alone: each channel times k, >> 8.
inline uint32_t WeightChannels(uint32_t x, uint32_t k)
{
    return ((((x & 0xFF00FFu) * k) >> 8) & 0xFF00FFu) | ((((x & 0xFF00u) * k) >> 8) & 0xFF00u);
}

// ---- destination formats ----
// Store writes an opaque colour (0x??RRGGBB, top byte ignored). Blend mixes alpha-weighted
// source channels s (0x00RRGGBB) over the old pixel at source alpha sa (below 241).

struct Format888 {
    using Pixel = uint32_t;
    static constexpr unsigned kPitchShift = 2;
    static constexpr bool kPrescalesTexturedVertexColors = true;

    static void Store(Pixel* p, uint32_t rgb) { *p = rgb | 0xFF000000u; }
    static void Blend(Pixel* p, uint32_t s, uint32_t sa)
    {
        *p = (s + WeightChannels(*p, 255u - sa)) | 0xFF000000u;
    }
};

// 32-bit pixels that keep alpha: source over a destination with unpremultiplied colour.
struct Format8888 {
    using Pixel = uint32_t;
    static constexpr unsigned kPitchShift = 2;
    // Here the tint of a textured, vertex-coloured triangle acts once, per pixel.
    static constexpr bool kPrescalesTexturedVertexColors = false;

    static void Store(Pixel* p, uint32_t rgb) { *p = rgb | 0xFF000000u; }

    // tR, tG, tB: the source colour times sa, in bits 24..31, 16..23 and 8..15.
    static void BlendTerms(Pixel* p, uint32_t tR, uint32_t tG, uint32_t tB, uint32_t sa)
    {
        const uint32_t d = *p;
        const uint32_t da = d >> 24;
        const uint32_t dR = (((d & 0xFF0000u) * da) >> 8) & 0xFF0000u;
        const uint32_t dG = (((d & 0xFF00u) * da) >> 8) & 0xFF00u;
        const uint32_t dB = (((d & 0xFFu) * da) >> 8) & 0xFFu;
        const uint32_t keep = 256u - sa;
        const uint32_t coverage = 256u - ((keep * (256u - da)) >> 8);
        // Nothing over nothing: no alpha to divide by, and nothing to change.
        if (coverage == 0)
            return;
        *p = ((coverage - 1) << 24) | (((keep * dR + tR) / coverage) & 0xFF0000u) |
             (((keep * dG + tG) / coverage) & 0xFF00u) | (((keep * dB + tB) / coverage) & 0xFFu);
    }
    static void Blend(Pixel* p, uint32_t s, uint32_t sa)
    {
        BlendTerms(p, (s & 0xFF0000u) << 8, (s & 0xFF00u) << 8, (s & 0xFFu) << 8, sa);
    }
    static void BlendVertexColor(Pixel* p, uint32_t r, uint32_t g, uint32_t b, uint32_t sa)
    {
        BlendTerms(p, (r * sa) & 0xFF000000u, ((g >> 8) * sa) & 0xFF0000u, ((b >> 16) * sa) & 0xFF00u, sa);
    }
};

template <uint32_t kRedBlueMask, uint32_t kGreenMask, unsigned kRedShift, unsigned kGreenShift>
struct Format16 {
    using Pixel = uint16_t;
    static constexpr unsigned kPitchShift = 1;
    static constexpr bool kPrescalesTexturedVertexColors = true;

    // Top bits of each 8-bit channel; the bits below are dropped.
    static uint32_t Pack(uint32_t x)
    {
        return ((x >> kRedShift) & (kRedBlueMask & ~0x1Fu)) | ((x >> kGreenShift) & kGreenMask) | ((x >> 3) & 0x1Fu);
    }
    static void Store(Pixel* p, uint32_t rgb) { *p = static_cast<Pixel>(Pack(rgb)); }
    static void Blend(Pixel* p, uint32_t s, uint32_t sa)
    {
        const uint32_t d = *p;
        const uint32_t f = (255u - sa) >> 3;
        const uint32_t e = ((((d & kRedBlueMask) * f) >> 5) & kRedBlueMask) | ((((d & kGreenMask) * f) >> 5) & kGreenMask);
        *p = static_cast<Pixel>(Pack(s) + e);
    }
};

using Format565 = Format16<0xF81Fu, 0x07E0u, 8, 5>;
using Format555 = Format16<0x7C1Fu, 0x03E0u, 9, 6>;

// Untextured blend of 8.16 vertex colours at alpha a, shared by the 32-bit opaque and 16-bit
// formats; red is masked to its byte before the product, blue enters unmasked.
template <class Fmt>
inline void BlendVertexColor(typename Fmt::Pixel* p, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    if constexpr (requires { Fmt::BlendVertexColor(p, r, g, b, a); }) {
        Fmt::BlendVertexColor(p, r, g, b, a);
    } else {
        const uint32_t rb = ((((r & 0xFF0000u) | (b >> 16)) * a) >> 8) & 0xFF00FFu;
        const uint32_t gg = (((g & 0xFF0000u) * a) >> 16) & 0xFF00u;
        Fmt::Blend(p, rb | gg, a);
    }
}

// ---- per-pixel steps ----
// kFirst and kCount name the interpolated vertex fields (x=0, y=1, a=2 .. b=5, u=6, v=7).

struct StepNone {
    static constexpr int kFirst = 2;
    static constexpr int kCount = 0;
    template <class Pixel>
    void operator()(Pixel*, const uint32_t*) const {}
};

// Vertex colours (8.16): above alpha 240 stored opaque, above 8 blended, else left.
template <class Fmt>
struct StepVertexColor {
    static constexpr int kFirst = 2;
    static constexpr int kCount = 4;
    void operator()(typename Fmt::Pixel* p, const uint32_t* c) const
    {
        const uint32_t a = c[0], r = c[1], g = c[2], b = c[3];
        if (a > 0xF00000u)
            Fmt::Store(p, (r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | ((b >> 16) & 0xFFu));
        else if (a > 0x80000u)
            BlendVertexColor<Fmt>(p, r, g, b, a >> 16);
    }
};

// Textured steps. Letters: A texture alpha, V vertex colours, C colour record, B bilinear.
template <class Fmt, bool kAlpha, bool kVertex, bool kColor, bool kBilinear>
struct StepTextured {
    static constexpr int kFirst = kVertex ? 2 : 6;
    static constexpr int kCount = kVertex ? 6 : 2;
    static constexpr bool kModulated = kVertex || kColor;

    const SwRasterTexture& texture;
    const SwRasterColor& color;

    void operator()(typename Fmt::Pixel* p, const uint32_t* c) const
    {
        const int32_t u = static_cast<int32_t>(c[kCount - 2]);
        const int32_t v = static_cast<int32_t>(c[kCount - 1]);
        Apply(p, kBilinear ? FetchBilinear(texture, u, v) : FetchNearest(texture, u, v), c);
    }

    // The pixel's step once its texel t is fetched.
    void Apply(typename Fmt::Pixel* p, uint32_t t, const uint32_t* c) const
    {
        const uint32_t ta = t >> 24;
        if constexpr (kAlpha) {
            if (ta <= 8)
                return;
        }
        if constexpr (!kModulated && !kAlpha) {
            Fmt::Store(p, t);
        } else {
            uint32_t ma = ta;
            uint32_t mc = t;
            if constexpr (kModulated) {
                const uint32_t kA = AlphaFactor(c);
                mc = ScaleChannels(t, ChannelFactor(c, 1), ChannelFactor(c, 2), ChannelFactor(c, 3));
                if constexpr (kBilinear)
                    mc = ScaleChannels(mc, kA, kA, kA);
                ma = kAlpha ? (ta * kA) >> 8 : (255u * kA) >> 8;
            }
            if (ma >= 240u) {
                Fmt::Store(p, mc);
                return;
            }
            // A filtered texel already carries its alpha; a nearest one is scaled by it here.
            const uint32_t s = kBilinear ? (mc & 0xFFFFFFu) : WeightChannels(mc, ma);
            Fmt::Blend(p, s, ma);
        }
    }

#if defined(VORN_SWRASTER_AVX2)
    // A run of `count` pixels whose only interpolated fields are u and v: the walk's per-pixel steps,
    // with the filtered texels fetched eight at a time. Eight texels that are all left alone, or all
    // stored as they are into a 32-bit pixel, are handled as one.
    static constexpr bool kHasSpan = kBilinear && !kVertex;
    __attribute__((target("avx2"))) void Span(typename Fmt::Pixel* p, int64_t count, uint32_t u, uint32_t v,
                                              uint32_t du, uint32_t dv) const
        requires kHasSpan
    {
        constexpr bool kStoresWords = !kModulated && sizeof(typename Fmt::Pixel) == 4;
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)),
                                      _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(du))));
        __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v)),
                                      _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(dv))));
        const __m256i uStep = _mm256_set1_epi32(static_cast<int>(du * 8u));
        const __m256i vStep = _mm256_set1_epi32(static_cast<int>(dv * 8u));
        uint32_t c[2] = {u, v};
        for (; count >= 8; count -= 8, p += 8) {
            __m256i texels;
            if (FetchBilinear8(texture, uu, vv, &texels)) {
                const __m256i alpha = _mm256_srli_epi32(texels, 24);
                bool done = false;
                if constexpr (kAlpha)
                    done = _mm256_movemask_epi8(_mm256_cmpgt_epi32(alpha, _mm256_set1_epi32(8))) == 0;
                if constexpr (kStoresWords) {
                    if (!done && _mm256_movemask_epi8(_mm256_cmpgt_epi32(alpha, _mm256_set1_epi32(239))) == -1) {
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                                            _mm256_or_si256(texels, _mm256_set1_epi32(static_cast<int>(0xFF000000u))));
                        done = true;
                    }
                }
                if (!done) {
                    alignas(32) uint32_t words[8];
                    _mm256_store_si256(reinterpret_cast<__m256i*>(words), texels);
                    for (int i = 0; i < 8; ++i)
                        Apply(p + i, words[i], c);
                }
            } else {
                uint32_t at[2] = {c[0], c[1]};
                for (int i = 0; i < 8; ++i, at[0] += du, at[1] += dv)
                    (*this)(p + i, at);
            }
            uu = _mm256_add_epi32(uu, uStep);
            vv = _mm256_add_epi32(vv, vStep);
            c[0] += du * 8u;
            c[1] += dv * 8u;
        }
        for (; count > 0; --count, ++p, c[0] += du, c[1] += dv)
            (*this)(p, c);
    }
#else
    static constexpr bool kHasSpan = false;
#endif

private:
    uint32_t RecordChannel(int channel) const
    {
        return static_cast<uint32_t>(channel == 0 ? color.alpha : channel == 1 ? color.red : channel == 2 ? color.green : color.blue);
    }
    // channel 0 alpha, 1 red, 2 green, 3 blue.
    uint32_t ChannelFactor(const uint32_t* c, int channel) const
    {
        if constexpr (kVertex && kColor)
            return (RecordChannel(channel) * c[channel]) >> 24;
        else if constexpr (kVertex)
            return c[channel] >> 16;
        else
            return RecordChannel(channel);
    }
    uint32_t AlphaFactor(const uint32_t* c) const { return ChannelFactor(c, 0); }
};

// ---- the walk ----

// Scales the vertex colours of the working copies by the colour record.
inline void PrescaleVertexColors(int32_t (&w)[3][8], const SwRasterColor& color)
{
    const uint32_t factor[4] = {static_cast<uint32_t>(color.alpha), static_cast<uint32_t>(color.red),
                                static_cast<uint32_t>(color.green), static_cast<uint32_t>(color.blue)};
    for (auto& vertex : w)
        for (int k = 0; k < 4; ++k)
            vertex[2 + k] = static_cast<int32_t>((static_cast<uint32_t>(vertex[2 + k]) * factor[k]) >> 8);
}

inline void LoadVertex(const SwRasterVertex& v, int32_t (&out)[8])
{
    out[0] = v.x; out[1] = v.y; out[2] = v.a; out[3] = v.r;
    out[4] = v.g; out[5] = v.b; out[6] = v.u; out[7] = v.v;
}

// Edge walk: vertices sorted by y, long edge T-B carries the attributes, short edges carry x.
// Pixel (c, r) is the point (c, r): drawn when T.y <= r < B.y and ceil(left) <= c < ceil(right).
template <class Fmt, bool kPrescale, class Step>
void Walk(const SwRasterVertex* triangle, void* destBits, int destPitchBytes, const SwRasterColor* color,
          const Step& step)
{
    using Pixel = typename Fmt::Pixel;
    constexpr int F = Step::kFirst;
    constexpr int N = Step::kCount;

    int32_t w[3][8];
    for (int i = 0; i < 3; ++i)
        LoadVertex(triangle[i], w[i]);
    if constexpr (kPrescale)
        PrescaleVertexColors(w, *color);

    const int32_t* T = w[0];
    const int32_t* M = w[1];
    const int32_t* B = w[2];
    if (T[1] > M[1]) std::swap(T, M);
    if (M[1] > B[1]) std::swap(M, B);
    if (T[1] > M[1]) std::swap(T, M);

    const int32_t topRow = CeilRow(T[1]);
    const int32_t bottomRow = CeilRow(B[1]);
    if (topRow == bottomRow)
        return;
    const int32_t midRow = CeilRow(M[1]);

    const int64_t invLong = Recip(Diff(B[1], T[1]));
    const int32_t slopeX = MulShift(Diff(B[0], T[0]), invLong, 32);
    int32_t slope[N > 0 ? N : 1] = {};
    for (int k = 0; k < N; ++k)
        slope[k] = MulShift(Diff(B[F + k], T[F + k]), invLong, 32);

    const int32_t dyMid = Diff(M[1], T[1]);
    const int32_t xAtMid = Add(T[0], MulShift(dyMid, slopeX, 16));
    if (M[0] == xAtMid)
        return;

    const int32_t pre = Wrap(static_cast<int64_t>(topRow) * 65536 - T[1]);
    int32_t longX = Add(T[0], MulShift(pre, slopeX, 16));
    int32_t longK[N > 0 ? N : 1] = {};
    for (int k = 0; k < N; ++k)
        longK[k] = Add(T[F + k], MulShift(pre, slope[k], 16));

    const int64_t invWidth = Recip(Diff(M[0], xAtMid));
    uint32_t gradient[N > 0 ? N : 1] = {};
    for (int k = 0; k < N; ++k) {
        const int64_t longAtMid = static_cast<int64_t>(T[F + k]) + ((static_cast<int64_t>(dyMid) * slope[k]) >> 16);
        const int64_t across = static_cast<int64_t>(M[F + k]) - longAtMid;
        gradient[k] = static_cast<uint32_t>(MulShift(across, invWidth, 32));
    }

    const uint32_t pixelsPerRow = static_cast<uint32_t>(destPitchBytes) >> Fmt::kPitchShift;
    Pixel* rowPtr = static_cast<Pixel*>(destBits) + static_cast<int64_t>(topRow) * pixelsPerRow;
    const bool longIsLeft = xAtMid < M[0];

    // A sliver flatter than the fixed-point slopes can hold may wrap its slope; keeping the spans
    // inside the columns that the vertices span keeps every access inside the clipped area.
    const int64_t firstColumn = FloorFix(std::min({T[0], M[0], B[0]}));
    const int64_t endColumn = CeilFix(std::max({T[0], M[0], B[0]})) + 0x10000;

    // Runs of filtered texels go eight at a time where the machine has the lanes.
    bool useSpan = false;
    if constexpr (requires { Step::kHasSpan; }) {
        if constexpr (Step::kHasSpan)
            useSpan = Blit::ActiveVectorLevel() == Blit::VectorLevel::kAvx2;
    }

    int32_t shortX = 0;
    int32_t slopeShort = 0;
    auto drawRows = [&](int32_t rows) {
        for (int32_t row = 0; row < rows; ++row) {
            const int32_t left = longIsLeft ? longX : shortX;
            const int32_t right = longIsLeft ? shortX : longX;
            const int64_t start = std::max(CeilFix(left), firstColumn);
            const int64_t end = std::min(CeilFix(right), endColumn);
            if (end > start) {
                const int32_t fromLong = Diff(Wrap(start), longX);
                uint32_t value[N > 0 ? N : 1];
                for (int k = 0; k < N; ++k)
                    value[k] = static_cast<uint32_t>(Add(longK[k], MulShift(static_cast<int32_t>(gradient[k]), fromLong, 16)));
                Pixel* px = rowPtr + (start >> 16);
                int64_t count = (end - start) >> 16;
                if constexpr (requires { Step::kHasSpan; }) {
                    if constexpr (Step::kHasSpan && N == 2) {
                        if (useSpan) {
                            step.Span(px, count, value[0], value[1], gradient[0], gradient[1]);
                            count = 0;
                        }
                    }
                }
                for (; count > 0; --count, ++px) {
                    step(px, value);
                    for (int k = 0; k < N; ++k)
                        value[k] += gradient[k];
                }
            }
            longX = Add(longX, slopeX);
            shortX = Add(shortX, slopeShort);
            rowPtr += pixelsPerRow;
            for (int k = 0; k < N; ++k)
                longK[k] = Add(longK[k], slope[k]);
        }
    };

    if (midRow != topRow) {
        slopeShort = MulShift(Diff(M[0], T[0]), Recip(dyMid), 32);
        shortX = Add(T[0], MulShift(slopeShort, pre, 16));
        drawRows(midRow - topRow);
    }
    if (bottomRow != midRow) {
        slopeShort = MulShift(Diff(B[0], M[0]), Recip(Diff(B[1], M[1])), 32);
        const int32_t preMid = Wrap(static_cast<int64_t>(midRow) * 65536 - M[1]);
        shortX = Add(M[0], MulShift(slopeShort, preMid, 16));
        drawRows(bottomRow - midRow);
    }
}

} // namespace Vorn::SwRasterKernel

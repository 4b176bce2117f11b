#include "engine/blit/FastComposite.h"

#include "engine/blit/ArgbMemoryFormat.h"
#include "engine/blit/BlitKernels.h"
#include "engine/blit/VectorLevel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vorn::Blit {

namespace {

void CompositeWhiteScalar(std::uint32_t* dst, const std::uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::uint32_t s = src[i];
        const std::uint32_t f = s >> 24;
        if (f != 0)
            dst[i] = ArgbMemoryFormat::BlitComposite(dst[i], s, f, WhiteTint{});
    }
}

// Over an opaque destination each pixel does what its alpha class's run step does: skipped, copied, or
// blended with the result made opaque.
void OverOpaqueScalar(std::uint32_t* dst, const std::uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::uint32_t s = src[i];
        const std::uint32_t a = s >> 24;
        if (a == 255)
            dst[i] = s;
        else if (a != 0)
            dst[i] = ArgbMemoryFormat::BlitOverOpaque(dst[i], s);
    }
}

// Additive: each channel plus the source's (scaled by the source alpha when `withAlpha`), held at 255;
// the destination keeps its alpha.
void AddWhiteScalar(std::uint32_t* dst, const std::uint32_t* src, int count, bool withAlpha)
{
    for (int i = 0; i < count; ++i) {
        const AddAmount e = withAlpha ? AddWhiteWithAlpha{}(src[i]) : AddWhiteIgnoringAlpha{}(src[i]);
        dst[i] = ArgbMemoryFormat::BlitAdd(dst[i], e.r, e.g, e.b);
    }
}

#if defined(__SSE2__)

// Composite of two pixels widened to 16-bit lanes, the weight w in every lane of its pixel. Red and green
// are rounded once over both terms, blue per term, as the packed scalar formula does.
__m128i PairColour(__m128i d, __m128i s, __m128i w)
{
    const __m128i v = _mm_sub_epi16(_mm_set1_epi16(256), w);
    const __m128i p = _mm_mullo_epi16(d, v);
    const __m128i q = _mm_mullo_epi16(s, w);
    const __m128i exact = _mm_srli_epi16(_mm_add_epi16(p, q), 8);
    const __m128i split = _mm_add_epi16(_mm_srli_epi16(p, 8), _mm_srli_epi16(q, 8));
    const __m128i blueLanes = _mm_set_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    return _mm_or_si128(_mm_and_si128(blueLanes, split), _mm_andnot_si128(blueLanes, exact));
}

// New alpha and weight of four pixels in 32-bit lanes. Every product stays below 2^16, so 16-bit
// multiplies serve; (x + 1 + (x >> 8)) >> 8 is x / 255 for every x below 65535; and the single-precision
// quotient of f * 255 by na truncates to the integer quotient (one short of an integer by at least 1/255
// is far beyond its rounding error).
void AlphaAndWeight(__m128i da, __m128i f, __m128i* na, __m128i* w)
{
    const __m128i x = _mm_mullo_epi16(_mm_sub_epi32(_mm_set1_epi32(255), da), f);
    const __m128i byDiv255 =
        _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, _mm_set1_epi32(1)), _mm_srli_epi32(x, 8)), 8);
    *na = _mm_add_epi32(da, byDiv255);
    const __m128 numerator = _mm_cvtepi32_ps(_mm_mullo_epi16(f, _mm_set1_epi32(255)));
    // Lanes with f = 0 can have na = 0; they are never stored, but their quotient is kept finite.
    const __m128i divisor = _mm_or_si128(*na, _mm_srli_epi32(_mm_cmpeq_epi32(*na, _mm_setzero_si128()), 31));
    *w = _mm_cvttps_epi32(_mm_div_ps(numerator, _mm_cvtepi32_ps(divisor)));
}

void CompositeWhiteSse2(std::uint32_t* dst, const std::uint32_t* src, int count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i f = _mm_srli_epi32(s, 24);
        const __m128i uncovered = _mm_cmpeq_epi32(f, zero);
        if (_mm_movemask_epi8(uncovered) == 0xFFFF)
            continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i da = _mm_srli_epi32(d, 24);
        const __m128i full = _mm_set1_epi32(255);
        // Full coverage or a full destination: alpha 255 and the coverage as the weight, without the division.
        const __m128i settled = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(f, full), _mm_cmpeq_epi32(da, full)), uncovered);
        __m128i na = full, w = f;
        if (_mm_movemask_epi8(settled) != 0xFFFF)
            AlphaAndWeight(da, f, &na, &w);
        const __m128i wPairs = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        const __m128i lo = PairColour(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero),
                                      _mm_unpacklo_epi32(wPairs, wPairs));
        const __m128i hi = PairColour(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero),
                                      _mm_unpackhi_epi32(wPairs, wPairs));
        const __m128i mixed =
            _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), colourMask), _mm_slli_epi32(na, 24));
        const __m128i out = _mm_or_si128(_mm_and_si128(uncovered, d), _mm_andnot_si128(uncovered, mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    if (i < count)
        CompositeWhiteScalar(dst + i, src + i, count - i);
}


void OverOpaqueSse2(std::uint32_t* dst, const std::uint32_t* src, int count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i a = _mm_srli_epi32(s, 24);
        const __m128i uncovered = _mm_cmpeq_epi32(a, zero);
        const __m128i opaque = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
        const int uncoveredBits = _mm_movemask_epi8(uncovered);
        if (uncoveredBits == 0xFFFF)
            continue;
        __m128i* const out = reinterpret_cast<__m128i*>(dst + i);
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(out, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(out);
        const __m128i aPairs = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        const __m128i lo =
            PairColour(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi32(aPairs, aPairs));
        const __m128i hi =
            PairColour(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi32(aPairs, aPairs));
        const __m128i blended = _mm_or_si128(_mm_packus_epi16(lo, hi), alphaMask);
        const __m128i kept = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, blended));
        _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(uncovered, d), _mm_andnot_si128(uncovered, kept)));
    }
    if (i < count)
        OverOpaqueScalar(dst + i, src + i, count - i);
}

// A saturating byte add is the saturation table's lookup of the sum: every amount is at most 255. The
// amounts scaled by alpha come from two products per pixel: red and blue share one (each 16-bit lane
// holds a channel times alpha, below 2^16, whose high byte is the amount), green takes the other.
__m128i ScaledAmounts(__m128i s)
{
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i alphaPairs = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i redBlue =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(s, _mm_set1_epi32(0x00FF00FF)), alphaPairs), 8);
    const __m128i green = _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(s, 8), alphaPairs), _mm_set1_epi32(0x0000FF00));
    return _mm_or_si128(redBlue, green);
}

void AddWhiteSse2(std::uint32_t* dst, const std::uint32_t* src, int count, bool withAlpha)
{
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    if (withAlpha) {
        for (; i + 4 <= count; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            __m128i* const out = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(out, _mm_adds_epu8(_mm_loadu_si128(out), ScaledAmounts(s)));
        }
    } else {
        for (; i + 4 <= count; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            __m128i* const out = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(out, _mm_adds_epu8(_mm_loadu_si128(out), _mm_and_si128(s, colourMask)));
        }
    }
    if (i < count)
        AddWhiteScalar(dst + i, src + i, count - i, withAlpha);
}

#if defined(__x86_64__) || defined(__i386__)
#define VORN_HAVE_AVX2_PATH 1
#include <immintrin.h>

// The same steps as the SSE2 body on eight pixels; the unpacks and the pack work within 128-bit halves,
// which keeps each pixel's lanes together exactly as there.
__attribute__((target("avx2"))) __m256i PairColour8(__m256i d, __m256i s, __m256i w)
{
    const __m256i v = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    const __m256i p = _mm256_mullo_epi16(d, v);
    const __m256i q = _mm256_mullo_epi16(s, w);
    const __m256i exact = _mm256_srli_epi16(_mm256_add_epi16(p, q), 8);
    const __m256i split = _mm256_add_epi16(_mm256_srli_epi16(p, 8), _mm256_srli_epi16(q, 8));
    const __m256i blueLanes = _mm256_set_epi16(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1);
    return _mm256_or_si256(_mm256_and_si256(blueLanes, split), _mm256_andnot_si256(blueLanes, exact));
}

__attribute__((target("avx2"), always_inline)) inline void CompositeWhiteAvx2(std::uint32_t* dst, const std::uint32_t* src, int count)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i f = _mm256_srli_epi32(s, 24);
        const __m256i uncovered = _mm256_cmpeq_epi32(f, zero);
        if (_mm256_movemask_epi8(uncovered) == -1)
            continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i da = _mm256_srli_epi32(d, 24);
        const __m256i full = _mm256_set1_epi32(255);
        // Full coverage or a full destination: the new alpha is 255 and the weight the coverage itself,
        // as the division below gives too; runs of such pixels (a sprite's body) skip it.
        const __m256i settled = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi32(f, full), _mm256_cmpeq_epi32(da, full)),
                                                uncovered);
        __m256i na = full, w = f;
        if (_mm256_movemask_epi8(settled) != -1) {
            const __m256i x = _mm256_mullo_epi16(_mm256_sub_epi32(full, da), f);
            const __m256i byDiv255 = _mm256_srli_epi32(
                _mm256_add_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(1)), _mm256_srli_epi32(x, 8)), 8);
            na = _mm256_add_epi32(da, byDiv255);
            const __m256 numerator = _mm256_cvtepi32_ps(_mm256_mullo_epi16(f, full));
            const __m256i divisor = _mm256_or_si256(na, _mm256_srli_epi32(_mm256_cmpeq_epi32(na, zero), 31));
            w = _mm256_cvttps_epi32(_mm256_div_ps(numerator, _mm256_cvtepi32_ps(divisor)));
        }
        const __m256i wPairs = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
        const __m256i lo = PairColour8(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero),
                                       _mm256_unpacklo_epi32(wPairs, wPairs));
        const __m256i hi = PairColour8(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero),
                                       _mm256_unpackhi_epi32(wPairs, wPairs));
        const __m256i mixed = _mm256_or_si256(_mm256_and_si256(_mm256_packus_epi16(lo, hi), colourMask),
                                              _mm256_slli_epi32(na, 24));
        const __m256i out =
            _mm256_or_si256(_mm256_and_si256(uncovered, d), _mm256_andnot_si256(uncovered, mixed));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    if (i < count)
        CompositeWhiteSse2(dst + i, src + i, count - i);
}

// The colour of eight pixels blended over opaque ones, without widening them: blue and red share the
// 16-bit lanes of one product per operand, green (beside alpha) the other's. Every sum of two products is
// at most 255 * 256, so it fits its lane; red and green are rounded once over both terms, blue per term,
// as the packed scalar formula does. The alpha byte of the result is zero.
__attribute__((target("avx2"), always_inline)) inline __m256i OverOpaqueColour8(__m256i d, __m256i s)
{
    // Each pixel's alpha byte into the low byte of both its 16-bit lanes, zeros above.
    const __m256i alphaToPairs = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1,
                                                  3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
    const __m256i redBlue = _mm256_set1_epi32(0x00FF00FF);
    const __m256i a = _mm256_shuffle_epi8(s, alphaToPairs);
    const __m256i v = _mm256_sub_epi16(_mm256_set1_epi16(256), a);
    const __m256i pRB = _mm256_mullo_epi16(_mm256_and_si256(d, redBlue), v);
    const __m256i qRB = _mm256_mullo_epi16(_mm256_and_si256(s, redBlue), a);
    const __m256i exactRB = _mm256_srli_epi16(_mm256_add_epi16(pRB, qRB), 8);
    const __m256i splitRB = _mm256_add_epi16(_mm256_srli_epi16(pRB, 8), _mm256_srli_epi16(qRB, 8));
    // Blue is the even lane of each pixel.
    const __m256i rb = _mm256_blend_epi16(exactRB, splitRB, 0x55);
    // Green in the low lane of each pixel, alpha beside it (its product is masked off): the sum's high
    // byte is green's result, already in its place.
    const __m256i pG = _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), v);
    const __m256i qG = _mm256_mullo_epi16(_mm256_srli_epi16(s, 8), a);
    const __m256i g = _mm256_and_si256(_mm256_add_epi16(pG, qG), _mm256_set1_epi32(0x0000FF00));
    return _mm256_or_si256(rb, g);
}

__attribute__((target("avx2"), always_inline)) inline void OverOpaqueAvx2(std::uint32_t* dst, const std::uint32_t* src, int count)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i a = _mm256_srli_epi32(s, 24);
        const __m256i uncovered = _mm256_cmpeq_epi32(a, zero);
        const __m256i opaque = _mm256_cmpeq_epi32(a, _mm256_set1_epi32(255));
        if (_mm256_movemask_epi8(uncovered) == -1)
            continue;
        __m256i* const out = reinterpret_cast<__m256i*>(dst + i);
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(out);
        const __m256i blended = _mm256_or_si256(OverOpaqueColour8(d, s), alphaMask);
        const __m256i kept = _mm256_or_si256(_mm256_and_si256(opaque, s), _mm256_andnot_si256(opaque, blended));
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_and_si256(uncovered, d), _mm256_andnot_si256(uncovered, kept)));
    }
    if (i < count)
        OverOpaqueSse2(dst + i, src + i, count - i);
}

__attribute__((target("avx2"), always_inline)) inline void AddWhiteAvx2(std::uint32_t* dst, const std::uint32_t* src, int count,
                                                   bool withAlpha)
{
    const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
    int i = 0;
    if (withAlpha) {
        const __m256i greenMask = _mm256_set1_epi32(0x0000FF00);
        // Each pixel's alpha byte into the low byte of both its 16-bit lanes, zeros above.
        const __m256i alphaToPairs = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3,
                                                      -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
        const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        const auto scaled = [&](__m256i s) __attribute__((target("avx2"), always_inline)) {
            const __m256i alphaPairs = _mm256_shuffle_epi8(s, alphaToPairs);
            // Blue and red moved to the high byte of their 16-bit lanes: the high half of the product
            // with alpha is the amount, already in its own byte.
            const __m256i redBlue = _mm256_mulhi_epu16(_mm256_slli_epi16(s, 8), alphaPairs);
            const __m256i green =
                _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(s, 8), alphaPairs), greenMask);
            return _mm256_or_si256(redBlue, green);
        };
        // Sixteen pixels a step, both destinations read before either is written. A step of transparent
        // pixels (a sprite's surroundings) adds nothing and is neither read nor written.
        for (; i + 16 <= count; i += 16) {
            const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8));
            if (_mm256_testz_si256(_mm256_or_si256(s0, s1), alphaMask))
                continue;
            __m256i* const out0 = reinterpret_cast<__m256i*>(dst + i);
            __m256i* const out1 = reinterpret_cast<__m256i*>(dst + i + 8);
            const __m256i d0 = _mm256_loadu_si256(out0);
            const __m256i d1 = _mm256_loadu_si256(out1);
            _mm256_storeu_si256(out0, _mm256_adds_epu8(d0, scaled(s0)));
            _mm256_storeu_si256(out1, _mm256_adds_epu8(d1, scaled(s1)));
        }
        for (; i + 8 <= count; i += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            __m256i* const out = reinterpret_cast<__m256i*>(dst + i);
            _mm256_storeu_si256(out, _mm256_adds_epu8(_mm256_loadu_si256(out), scaled(s)));
        }
    } else {
        for (; i + 8 <= count; i += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            __m256i* const out = reinterpret_cast<__m256i*>(dst + i);
            _mm256_storeu_si256(out, _mm256_adds_epu8(_mm256_loadu_si256(out), _mm256_and_si256(s, colourMask)));
        }
    }
    if (i < count)
        AddWhiteSse2(dst + i, src + i, count - i, withAlpha);
}

#endif

#endif

// Every body over a block of rows; the body's own code is inlined into its row loop.
template <class Body>
inline __attribute__((always_inline)) void EachRow(const RowBlock& b, const Body& body)
{
    std::uint32_t* dst = b.dst;
    const std::uint32_t* src = b.src;
    for (int j = 0; j < b.rows; ++j, dst += b.dstPitch, src += b.srcPitch)
        body(dst, src, b.count);
}

void CompositeScalarRows(const RowBlock& b) { EachRow(b, CompositeWhiteScalar); }
void OverOpaqueScalarRows(const RowBlock& b) { EachRow(b, OverOpaqueScalar); }
void AddWhiteScalarRows(const RowBlock& b, bool withAlpha)
{
    EachRow(b, [withAlpha](std::uint32_t* d, const std::uint32_t* s, int n) { AddWhiteScalar(d, s, n, withAlpha); });
}
#if defined(__SSE2__)
void CompositeSse2Rows(const RowBlock& b) { EachRow(b, CompositeWhiteSse2); }
void OverOpaqueSse2Rows(const RowBlock& b) { EachRow(b, OverOpaqueSse2); }
void AddWhiteSse2Rows(const RowBlock& b, bool withAlpha)
{
    EachRow(b, [withAlpha](std::uint32_t* d, const std::uint32_t* s, int n) { AddWhiteSse2(d, s, n, withAlpha); });
}
#endif
#if defined(VORN_HAVE_AVX2_PATH)
__attribute__((target("avx2"))) void CompositeAvx2Rows(const RowBlock& b) { EachRow(b, CompositeWhiteAvx2); }
__attribute__((target("avx2"))) void OverOpaqueAvx2Rows(const RowBlock& b) { EachRow(b, OverOpaqueAvx2); }
__attribute__((target("avx2"))) void AddWhiteAvx2Rows(const RowBlock& b, bool withAlpha)
{
    if (withAlpha)
        EachRow(b, [](std::uint32_t* d, const std::uint32_t* s, int n)
                       __attribute__((target("avx2"))) { AddWhiteAvx2(d, s, n, true); });
    else
        EachRow(b, [](std::uint32_t* d, const std::uint32_t* s, int n)
                       __attribute__((target("avx2"))) { AddWhiteAvx2(d, s, n, false); });
}
#endif

}  // namespace

// The widest body the machine runs (or the tests allow); each wider body ends its rows in the narrower one.
void CompositeWhiteRows(const RowBlock& block)
{
    switch (ActiveVectorLevel()) {
#if defined(VORN_HAVE_AVX2_PATH)
    case VectorLevel::kAvx2:
        return CompositeAvx2Rows(block);
#endif
#if defined(__SSE2__)
    case VectorLevel::kSse2:
        return CompositeSse2Rows(block);
#endif
    default:
        return CompositeScalarRows(block);
    }
}

void OverOpaqueRows(const RowBlock& block)
{
    switch (ActiveVectorLevel()) {
#if defined(VORN_HAVE_AVX2_PATH)
    case VectorLevel::kAvx2:
        return OverOpaqueAvx2Rows(block);
#endif
#if defined(__SSE2__)
    case VectorLevel::kSse2:
        return OverOpaqueSse2Rows(block);
#endif
    default:
        return OverOpaqueScalarRows(block);
    }
}

void AddWhiteRows(const RowBlock& block, bool withAlpha)
{
    switch (ActiveVectorLevel()) {
#if defined(VORN_HAVE_AVX2_PATH)
    case VectorLevel::kAvx2:
        return AddWhiteAvx2Rows(block, withAlpha);
#endif
#if defined(__SSE2__)
    case VectorLevel::kSse2:
        return AddWhiteSse2Rows(block, withAlpha);
#endif
    default:
        return AddWhiteScalarRows(block, withAlpha);
    }
}

void CompositeWhiteRow(std::uint32_t* dst, const std::uint32_t* src, int count)
{
    CompositeWhiteRows({dst, 0, src, 0, count, 1});
}

void OverOpaqueRow(std::uint32_t* dst, const std::uint32_t* src, int count) { OverOpaqueRows({dst, 0, src, 0, count, 1}); }

void AddWhiteRow(std::uint32_t* dst, const std::uint32_t* src, int count, bool withAlpha)
{
    AddWhiteRows({dst, 0, src, 0, count, 1}, withAlpha);
}

}  // namespace Vorn::Blit

// Software drawing on locked display surfaces, written over the surface pixel-format policies and the
// shared walks (run steps, line walks, rotated rows) of the memory blitters.
#include "engine/blit/SurfaceBlitters.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/blit/Fixed.h"
#include "engine/blit/LineKernels.h"
#include "engine/blit/RotatedKernels.h"

namespace Vorn::Blit {

namespace {

std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }

Masks MasksOf(const SurfaceTarget& t) { return {t.rm, t.gm, t.bm}; }

// Runs `body` with the surface viewed as 16-bit or 32-bit pixels; nothing for any other bit count.
template <class Body>
void WithPixels(const SurfaceTarget& t, Body&& body)
{
    // The body is instantiated once per pixel width, so a generic lambda sees either a 16-bit or a
    // 32-bit view. A surface of any other bit count is left untouched and gives no error.
    if (t.bitCount == 16)
        body(t.View<std::uint16_t>());
    else if (t.bitCount == 32)
        body(t.View<std::uint32_t>());
}

template <class Pixel>
void Store(Pixel& p, std::uint32_t v)
{
    // For 16-bit pixels the high half of v is dropped. The callers rely on this when they hand
    // native 32-bit words to a 16-bit surface.
    p = static_cast<Pixel>(v);
}

// ---- fills and plain lines -----------------------------------------------------------------------------

struct NormalColour {
    // When set, only value matters: the result replaces the destination pixel without reading it.
    bool opaque;
    std::uint32_t value;  // stored pixel, or the colour part
    // Weight of the destination, 256 - alpha. A fill of alpha 0 leaves it at 256, so the
    // destination keeps its full weight.
    std::uint32_t inv;
    // Zero for 32-bit fills. For 16-bit fills these are the channel masks themselves. Lines use
    // half of each mask.
    std::uint32_t kr, kg, kb;  // rounding addends of the destination terms
};

// The 16-bit and 32-bit layouts differ in two ways: the last argument handed to PlaceC (the mask
// or 0), and the rounding of the premultiplied channel (+128 or +127). Example: red 200 at alpha
// 128 gives (25600 + 128) >> 8 = 100 on 16-bit and (25600 + 127) >> 8 = 100 on 32-bit.
NormalColour PrepareFill(const SurfaceTarget& t, const Color& c)
{
    const std::uint32_t a = U(c.alpha);
    if (t.bitCount == 16) {
        if (c.alpha == 255)
            return {true, PlaceC(U(c.red), t.rm, t.rm) | PlaceC(U(c.green), t.gm, t.gm) | PlaceC(U(c.blue), t.bm, t.bm),
                    0, 0, 0, 0};
        // Alpha 255 has already returned, so here each channel is premultiplied by a smaller
        // alpha, rounding half up. The destination weight is 256 - alpha.
        const auto part = [&](int ch, std::uint32_t m) { return PlaceC(U((ch * c.alpha + 128) >> 8), m, m); };
        return {false, part(c.red, t.rm) + part(c.green, t.gm) + part(c.blue, t.bm), 256 - a, t.rm, t.gm, t.bm};
    }
    if (c.alpha == 255)
        return {true, PlaceC(U(c.red), t.rm, 0) | PlaceC(U(c.green), t.gm, 0) | PlaceC(U(c.blue), t.bm, 0), 0, 0, 0,
                0};
    const auto part = [&](int ch, std::uint32_t m) { return PlaceC(U((ch * c.alpha + 127) >> 8), m, m); };
    return {false, part(c.red, t.rm) + part(c.green, t.gm) + part(c.blue, t.bm), 256 - a, 0, 0, 0};
}

// Used for both pixel widths. Opaque and translucent cases alike pass half of each mask to PlaceC.
// The destination rounding addends are half masks too, unlike the fill's full masks or zero.
NormalColour PrepareLine(const SurfaceTarget& t, const Color& c)
{
    const std::uint32_t a = U(c.alpha);
    if (c.alpha == 255)
        return {true,
                PlaceC(U(c.red), t.rm, t.rm >> 1) | PlaceC(U(c.green), t.gm, t.gm >> 1) |
                    PlaceC(U(c.blue), t.bm, t.bm >> 1),
                0, 0, 0, 0};
    const auto part = [&](int ch, std::uint32_t m) { return PlaceC(U((ch * c.alpha + 128) >> 8), m, m >> 1); };
    return {false, part(c.red, t.rm) + part(c.green, t.gm) + part(c.blue, t.bm), 256 - a, t.rm >> 1, t.gm >> 1,
            t.bm >> 1};
}

// A translucent result is the premultiplied colour plus each destination channel scaled by inv,
// each with its own rounding addend. The opaque case never reads d.
std::uint32_t ApplyNormal(std::uint32_t d, const NormalColour& nc, const SurfaceTarget& t)
{
    if (nc.opaque)
        return nc.value;
    return nc.value + WeighC(d, t.rm, nc.inv, nc.kr) + WeighC(d, t.gm, nc.inv, nc.kg) +
           WeighC(d, t.bm, nc.inv, nc.kb);
}

// Colour channels already reduced to the display's channel widths. Each is added to a destination
// channel to index the saturation tables.
struct AddColour {
    std::uint32_t r, g, b;
};

// Each channel is premultiplied by alpha over 255, then moved down by 8 minus the channel's bit
// count. Example: red 255 at alpha 255 with ch.rb of 5 gives 255 >> 3 = 31.
AddColour PrepareAdd(const DisplayChannels& ch, const Color& c)
{
    const std::uint32_t a = U(c.alpha);
    return {ShiftRight(U(c.red) * a / 255, 8 - ch.rb), ShiftRight(U(c.green) * a / 255, 8 - ch.gb),
            ShiftRight(U(c.blue) * a / 255, 8 - ch.bb)};
}

// Each destination channel is brought down to bit 0 by its shift and added to the colour part. The
// sum is looked up in that channel's saturation table and shifted back. A table therefore needs
// entries up to the sum of both maxima, for example 31 + 31 on a 5-bit channel.
std::uint32_t ApplyAdd(std::uint32_t d, const AddColour& ac, const SurfaceTarget& t, const DisplayChannels& ch)
{
    return U(ch.satR[ac.r + ShiftRight(d & t.rm, ch.rs)]) << ch.rs |
           U(ch.satG[ac.g + ShiftRight(d & t.gm, ch.gs)]) << ch.gs |
           U(ch.satB[ac.b + ShiftRight(d & t.bm, ch.bs)]) << ch.bs;
}

// The rectangle is used as given, with no clipping, so it must lie inside the surface. Each pixel
// is widened to 32 bits for op, and the result is narrowed again by Store.
template <class Op>
void ForEachInRect(const SurfaceTarget& t, const Rect& r, Op&& op)
{
    WithPixels(t, [&](auto view) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            auto* row = view.Row(y);
            for (int x = r.x; x < r.x + r.width; ++x)
                Store(row[x], op(row[x]));
        }
    });
}

#if defined(__SSE2__)
// WeighC(d, M, inv, M) on eight 16-bit pixels. With c the channel value and w its width,
// ((c << s) * inv + M) >> 8 is (c * inv + 2^w - 1) shifted by s - 8, and that sum stays below 2^16 for
// channels of up to 7 bits, so 16-bit lanes hold it whole.
template <std::uint32_t M>
__m128i WeighLanes(__m128i d, __m128i inv)
{
    // s is the channel's shift and w its bit width. Both are fixed at compile time so the shifts
    // below are immediates.
    constexpr int s = __builtin_ctz(M);
    constexpr int w = __builtin_popcount(M);
    // Rejects masks with gaps or wider than 7 bits. Such masks would break the lane bound
    // described above.
    static_assert(w <= 7 && M >> s == (1u << w) - 1, "a contiguous channel of at most 7 bits");
    const __m128i top = _mm_set1_epi16(static_cast<short>((1 << w) - 1));
    // Example for the 565 green mask (s = 5, w = 6): 63 * 256 + 63 = 16191, which fits in a 16-bit
    // lane.
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(d, s), top), inv), top);
    // The inner conditions keep the count of the branch not taken non-negative. Both intrinsics
    // then get a valid immediate. Red at bit 11 moves left by 3, blue at bit 0 right by 8.
    const __m128i placed = s >= 8 ? _mm_slli_epi16(x, s >= 8 ? s - 8 : 0) : _mm_srli_epi16(x, s < 8 ? 8 - s : 0);
    // Masking drops the bits that would otherwise land in a neighbouring channel's position.
    return _mm_and_si128(placed, _mm_set1_epi16(static_cast<short>(M)));
}
#endif

// ApplyNormal of a translucent fill colour on 16-bit pixels of fixed masks (rounding addend = mask).
template <std::uint32_t R, std::uint32_t G, std::uint32_t B>
void BlendFill16(const SurfaceTarget& t, const Rect& r, const NormalColour& nc)
{
    const auto view = t.View<std::uint16_t>();
    // Copied into locals so the scalar tail and the broadcasts below read the same values.
    const std::uint32_t inv = nc.inv, value = nc.value;
    for (int y = r.y; y < r.y + r.height; ++y) {
        // The row pointer already includes r.x, so x below counts from the rectangle's left edge.
        std::uint16_t* row = view.Row(y) + r.x;
        int x = 0;
#if defined(__SSE2__)
        const __m128i invs = _mm_set1_epi16(static_cast<short>(inv));
        const __m128i values = _mm_set1_epi16(static_cast<short>(value));
        // Eight pixels per step through unaligned loads and stores. The tail loop below finishes
        // the remaining width % 8 pixels; a width of 13 does 8 here and 5 below.
        for (; x + 8 <= r.width; x += 8) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i v = _mm_add_epi16(_mm_add_epi16(values, WeighLanes<R>(d, invs)),
                                            _mm_add_epi16(WeighLanes<G>(d, invs), WeighLanes<B>(d, invs)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
        }
#endif
        for (; x < r.width; ++x) {
            const std::uint32_t d = row[x];
            // The same formula as ApplyNormal with each rounding addend equal to its mask, as
            // PrepareFill sets for 16-bit surfaces.
            row[x] = static_cast<std::uint16_t>(value + ((((d & R) * inv + R) >> 8) & R) +
                                                ((((d & G) * inv + G) >> 8) & G) + ((((d & B) * inv + B) >> 8) & B));
        }
    }
}

}  // namespace

// Blends a solid colour over a rectangle. Opaque fills are plain stores. Translucent fills pick a
// specialised loop from the pixel layout, and Reference::SurfaceNormalFill gives the per-pixel
// result this should produce.
void SurfaceNormalFill(const SurfaceTarget& t, const Rect& r, const Color& c)
{
    const NormalColour nc = PrepareFill(t, c);
    if (nc.opaque) {
        // An opaque colour ignores the destination: each row is one store of the same word.
        WithPixels(t, [&](auto view) {
            using Pixel = typename decltype(view)::Pixel;
            // A height or width of zero or less draws nothing: the loop does not run, and fill_n
            // with a non-positive count stores nothing.
            for (int y = r.y; y < r.y + r.height; ++y)
                std::fill_n(view.Row(y) + r.x, r.width, static_cast<Pixel>(nc.value));
        });
        return;
    }
    // Translucent: the common layouts get their masks as constants (the loop then runs in lanes), 8-bit
    // channels weigh red and blue in one product; any other layout takes the mask-reading loop.
    if (t.bitCount == 32 && t.rm == 0xFF0000 && t.gm == 0xFF00 && t.bm == 0xFF) {
        const auto view = t.View<std::uint32_t>();
        // Work in this branch is per row, and the row pointer already includes r.x.
        const int width = r.width;
        for (int y = r.y; y < r.y + r.height; ++y) {
            std::uint32_t* row = view.Row(y) + r.x;
            int x = 0;
#if defined(__SSE2__)
            // Four pixels a step with each channel in a 16-bit lane: a channel times 256 - alpha stays
            // below 65536, so the low half of the lane product is the whole product.
            const __m128i inv = _mm_set1_epi16(static_cast<short>(nc.inv));
            // nc.value is the premultiplied colour word, added unchanged to every blended pixel.
            const __m128i value = _mm_set1_epi32(static_cast<int>(nc.value));
            const __m128i redBlue = _mm_set1_epi32(0xFF00FF), low = _mm_set1_epi32(0xFF),
                          green = _mm_set1_epi32(0xFF00);
            for (; x + 4 <= width; x += 4) {
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                // Masking with 0xFF00FF leaves red in the upper 16-bit lane of each pixel and blue
                // in the lower lane. One lane multiply by inv and a shift by 8 scale both in
                // place. Example: blue 200 at inv 128 gives 25600 >> 8 = 100.
                const __m128i rb = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(d, redBlue), inv), 8);
                // Green is moved down into the low lane before the multiply. Its product's high
                // byte then already sits at bits 8 to 15, so masking with 0xFF00 replaces a shift.
                const __m128i g =
                    _mm_and_si128(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(d, 8), low), inv), green);
                // No rounding addend is added, matching the zero kr, kg and kb PrepareFill gives
                // 32-bit surfaces.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_add_epi32(_mm_add_epi32(value, rb), g));
            }
#endif
            for (; x < width; ++x) {
                const std::uint32_t d = row[x];
                // Red and blue share one 32-bit product. Blue times inv is at most 255 * 256 =
                // 65280, which stays below bit 16 and cannot reach red's term.
                row[x] = nc.value + ((((d & 0xFF00FF) * nc.inv) >> 8) & 0xFF00FF) +
                         ((((d & 0xFF00) * nc.inv) >> 8) & 0xFF00);
            }
        }
        return;
    }
    // 565 and 555 layouts get BlendFill16 with their masks as template constants.
    if (t.bitCount == 16 && t.rm == 0xF800 && t.gm == 0x7E0 && t.bm == 0x1F)
        return BlendFill16<0xF800, 0x7E0, 0x1F>(t, r, nc);
    if (t.bitCount == 16 && t.rm == 0x7C00 && t.gm == 0x3E0 && t.bm == 0x1F)
        return BlendFill16<0x7C00, 0x3E0, 0x1F>(t, r, nc);
    // Any other 16-bit or 32-bit layout reads its masks per pixel.
    ForEachInRect(t, r, [&](std::uint32_t d) { return ApplyNormal(d, nc, t); });
}

// Every layout and opacity goes through the per-pixel mask-reading loop. SurfaceNormalFill's
// specialised paths are written to match this result.
void Reference::SurfaceNormalFill(const SurfaceTarget& t, const Rect& r, const Color& c)
{
    const NormalColour nc = PrepareFill(t, c);
    ForEachInRect(t, r, [&](std::uint32_t d) { return ApplyNormal(d, nc, t); });
}

// Each pixel goes through the saturation tables with the colour already premultiplied and reduced
// to channel width, so alpha scales the added amount rather than blending.
void SurfaceAdditiveFill(const SurfaceTarget& t, const DisplayChannels& ch, const Rect& r, const Color& c)
{
    const AddColour ac = PrepareAdd(ch, c);
    ForEachInRect(t, r, [&](std::uint32_t d) { return ApplyAdd(d, ac, t, ch); });
}

void SurfaceNormalLine(const SurfaceTarget& t, double x1, double y1, double x2, double y2, const Color& c)
{
    // Line colours are prepared with half masks, unlike fills.
    const NormalColour nc = PrepareLine(t, c);
    WithPixels(t, [&](auto view) {
        // Each visited point is read and written through view.At with no bounds test here. The
        // true argument asks for the start point's fraction.
        WalkPlainLine(x1, y1, x2, y2, true, [&](int x, int y) {
            auto& p = view.At(x, y);
            Store(p, ApplyNormal(p, nc, t));
        });
    });
}

void SurfaceAdditiveLine(const SurfaceTarget& t, const DisplayChannels& ch, double x1, double y1, double x2,
                         double y2, const Color& c)
{
    // The added colour is premultiplied by alpha once per line.
    const AddColour ac = PrepareAdd(ch, c);
    // The 32-bit additive line starts without the start point's fraction, as its memory twin does.
    const bool fractionalStart = t.bitCount != 32;
    WithPixels(t, [&](auto view) {
        WalkPlainLine(x1, y1, x2, y2, fractionalStart, [&](int x, int y) {
            auto& p = view.At(x, y);
            Store(p, ApplyAdd(p, ac, t, ch));
        });
    });
}

// Each point the walk reports carries a weight w. It is scaled by the colour's alpha and used as
// the colour's share of 256 against the destination.
void SurfaceNormalLineAA(const SurfaceTarget& t, double x1, double y1, double x2, double y2, const Color& c)
{
    // The colour is placed at full strength; alpha only enters through factor.
    const std::uint32_t colour = PlaceC(U(c.red), t.rm, 0) | PlaceC(U(c.green), t.gm, 0) | PlaceC(U(c.blue), t.bm, 0);
    const std::uint32_t alpha = U(c.alpha);
    // Alpha 255 keeps w unchanged. Other alphas use (w * (alpha + 1)) >> 8; for example w 200 at
    // alpha 127 gives 200 * 128 >> 8 = 100.
    const auto factor = [alpha](int w) { return alpha == 255 ? U(w) : (U(w) * (alpha + 1)) >> 8; };
    if (t.bitCount == 32) {
        const auto view = t.View<std::uint32_t>();
        // The walk takes the row length in pixels, derived from the byte pitch (four bytes per
        // pixel here).
        const int rowLength = static_cast<int>(static_cast<std::uint32_t>(t.pitchBytes) >> 2);
        WalkLineAA(x1, y1, x2, y2, t.height, rowLength, [&](int x, int y, int w) {
            const std::uint32_t a = factor(w);
            const std::uint32_t d = view.At(x, y);
            // Red and blue blend in one product and green in another, on the fixed 0xFF0000,
            // 0xFF00 and 0xFF positions. The surface's masks are not read on this path.
            view.At(x, y) = ((((colour & 0xFF00FF) * a + (d & 0xFF00FF) * (256 - a)) >> 8) & 0xFF00FF) |
                            ((((colour & 0xFF00) * a + (d & 0xFF00) * (256 - a)) >> 8) & 0xFF00);
        });
        return;
    }
    // Surfaces that are neither 16-bit nor 32-bit get no antialiased line.
    if (t.bitCount != 16)
        return;
    const auto view = t.View<std::uint16_t>();
    const int rowLength = static_cast<int>(static_cast<std::uint32_t>(t.pitchBytes) >> 1);
    // Only 565 and 555 layouts, recognised by their green mask, take the spread arithmetic. m is
    // read only on that path.
    const bool spread = t.gm == 0x7E0 || t.gm == 0x3E0;
    const std::uint32_t m = t.gm == 0x7E0 ? kSpreadMask565 : kSpreadMask555;
    WalkLineAA(x1, y1, x2, y2, t.height, rowLength, [&](int x, int y, int w) {
        const std::uint32_t a = factor(w);
        const std::uint32_t d = view.At(x, y);
        std::uint32_t v;
        if (spread) {
            // Both weights are cut to five bits by >> 3 and the products shifted down by 5, so
            // colour and destination are mixed in 32 steps. Example: a of 128 gives 16 for each
            // side.
            v = Fold((((a >> 3) * Spread(colour, m)) >> 5) & m) + Fold(((((256 - a) >> 3) * Spread(d, m)) >> 5) & m);
        } else {
            // Other 16-bit layouts blend each mask separately with the full 8-bit weight.
            const auto mix = [&](std::uint32_t mk) { return (((colour & mk) * a + (d & mk) * (256 - a)) >> 8) & mk; };
            v = mix(t.rm) | mix(t.gm) | mix(t.bm);
        }
        view.At(x, y) = static_cast<std::uint16_t>(v);
    });
}

// Each span is blended at a weight from the coverage bytes times the colour's alpha. The coverage
// map is addressed relative to (coverX, coverY) with coverPitch bytes per row.
void SurfaceCoverageFill(const SurfaceTarget& t, const Span* spans, int count, const Color& c,
                         const std::uint8_t* coverage, int coverX, int coverY, int coverPitch)
{
    const std::uint32_t colour = PlaceC(U(c.red), t.rm, 0) | PlaceC(U(c.green), t.gm, 0) | PlaceC(U(c.blue), t.bm, 0);
    const std::uint32_t masks[3] = {t.rm, t.gm, t.bm};
    WithPixels(t, [&](auto view) {
        for (int n = 0; n < count; ++n) {
            const Span& span = spans[n];
            auto* drow = view.Row(span.y) + span.x;
            // Spans must lie inside both the surface and the coverage map. No bounds are tested
            // here.
            const std::uint8_t* crow =
                coverage + (span.x - coverX) + static_cast<std::ptrdiff_t>(span.y - coverY) * coverPitch;
            for (int i = 0; i < span.width; ++i) {
                // Example: coverage 255 at alpha 255 gives 256 * 255 >> 8 = 255. Coverage 0 gives
                // alpha >> 8, which is 0 below 256.
                const std::uint32_t r = ((U(crow[i]) + 1) * U(c.alpha)) >> 8;
                const std::uint32_t d = drow[i];
                std::uint32_t v = 0;
                for (const std::uint32_t m : masks)
                    v |= ((((d & m) * (256 - r)) + ((colour & m) * r)) >> 8) & m;
                Store(drow[i], v);
            }
        }
    });
}

// ---- blits ---------------------------------------------------------------------------------------------

namespace {

// Destination pixel of source column i in a row starting at column x.
template <class Pixel>
Pixel& DestAt(Pixel* row, int x, int width, int i, bool mirror)
{
    // Mirroring reverses the source columns within the destination run. Example: width 10 sends i
    // = 0 to x + 9 and i = 9 to x.
    return mirror ? row[x + width - 1 - i] : row[x + i];
}

// Every source row is split into run steps, and each step is judged by the alpha of its first
// pixel. A zero alpha skips the whole step and 255 stores the native words. Anything else blends
// each pixel over the destination with Format::OverWhite.
template <class Format>
void RunBlitWhiteReference(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr, bool mirror)
{
    const auto view = t.View<typename Format::Pixel>();
    const Masks masks = MasksOf(t);
    for (int j = 0; j < sr.height; ++j) {
        auto* drow = view.Row(y + j);
        // Pixel index of the clipped row's first column. The runs array is indexed in step with
        // the pixels.
        const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(sr.y + j) * s.width + sr.x;
        ForEachRunStep(s.runs + base, sr.width, [&](int first, int count) {
            const std::uint32_t firstAlpha = s.At(base + first) >> 24;
            if (firstAlpha == 0)
                return;
            for (int i = first; i < first + count; ++i) {
                const std::uint32_t n = s.At(base + i);
                auto& d = DestAt(drow, x, sr.width, i, mirror);
                Store(d, firstAlpha == 255 ? n : Format::OverWhite(d, n, masks));
            }
        });
    }
}

// Native words of one run step, stored as they are. Left to right from direct words the step is a plain
// copy (truncated to the pixel width); the other forms go pixel by pixel.
template <class Pixel>
void CopyRunStep(Pixel* drow, int x, int width, const NativeSource& s, std::ptrdiff_t base, int first, int count,
                 bool mirror)
{
    // Mirrored steps go pixel by pixel through s.At, whatever the source form.
    if (mirror) {
        for (int i = first; i < first + count; ++i)
            Store(drow[x + width - 1 - i], s.At(base + i));
        return;
    }
    Pixel* out = drow + x + first;
    // Indexed sources look each pixel up in the native table through its index byte.
    if (s.indices != nullptr) {
        const std::uint8_t* idx = s.indices + base + first;
        for (int i = 0; i < count; ++i)
            Store(out[i], s.native[idx[i]]);
        return;
    }
    const std::uint32_t* in = s.native + base + first;
    if constexpr (sizeof(Pixel) == 4) {
        // For 32-bit surfaces a left-to-right step of direct words is a single memcpy.
        std::memcpy(out, in, static_cast<std::size_t>(count) * sizeof(Pixel));
    } else {
        int i = 0;
#if defined(__SSE2__)
        // Low halves of eight words: sign-extending them first lets the saturating pack keep their bits.
        for (; i + 8 <= count; i += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                                             _mm_srai_epi32(_mm_slli_epi32(b, 16), 16)));
        }
#endif
        // Finishes the count % 8 pixels left after the vector loop, or the whole step without
        // SSE2.
        for (; i < count; ++i)
            Store(out[i], in[i]);
    }
}

// Makes the same per-step choices as RunBlitWhiteReference. Opaque steps go through CopyRunStep,
// which can copy a whole step at once instead of storing word by word.
template <class Format>
void RunBlitWhite(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr, bool mirror)
{
    const auto view = t.View<typename Format::Pixel>();
    const Masks masks = MasksOf(t);
    for (int j = 0; j < sr.height; ++j) {
        auto* drow = view.Row(y + j);
        const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(sr.y + j) * s.width + sr.x;
        ForEachRunStep(s.runs + base, sr.width, [&](int first, int count) {
            const std::uint32_t firstAlpha = s.At(base + first) >> 24;
            if (firstAlpha == 0)
                return;
            if (firstAlpha == 255) {
                CopyRunStep(drow, x, sr.width, s, base, first, count, mirror);
                return;
            }
            for (int i = first; i < first + count; ++i) {
                auto& d = DestAt(drow, x, sr.width, i, mirror);
                Store(d, Format::OverWhite(d, s.At(base + i), masks));
            }
        });
    }
}

// Chooses between the reference and the copy-based white blit at compile time. The run steps and
// per-pixel blends are the same in both.
template <class Format, bool kReference>
void RunWhite(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr, bool mirror)
{
    if constexpr (kReference)
        RunBlitWhiteReference<Format>(t, x, y, s, sr, mirror);
    else
        RunBlitWhite<Format>(t, x, y, s, sr, mirror);
}

// Colour-modulated run blit. Grey colours on spread and two-lane formats use one factor for all
// channels; everything else weighs each mask by its own premultiplied channel.
template <class Format, bool kGrey>
void RunBlitTinted(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr, const Color& c,
                   bool mirror)
{
    const auto view = t.View<typename Format::Pixel>();
    const std::uint32_t ac = U(c.alpha);
    // The colour is premultiplied by its own alpha over 255 before it scales the source channels.
    const std::uint32_t pr = U(c.red) * ac / 255;
    const std::uint32_t pg = U(c.green) * ac / 255;
    const std::uint32_t pb = U(c.blue) * ac / 255;
    std::uint32_t k = 0;
    // Grey colours get one factor from the red part. The callers only take the grey path when all
    // three parts are equal.
    if constexpr (kGrey)
        k = Format::GreyFactor(pr);
    const std::uint32_t masks[3] = {t.rm, t.gm, t.bm};
    const std::uint32_t parts[3] = {pr, pg, pb};
    for (int j = 0; j < sr.height; ++j) {
        auto* drow = view.Row(y + j);
        const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(sr.y + j) * s.width + sr.x;
        ForEachRunStep(s.runs + base, sr.width, [&](int first, int count) {
            const std::uint32_t firstAlpha = s.At(base + first) >> 24;
            if (firstAlpha == 0)
                return;
            // A step counts as opaque only when its first pixel and the colour are both fully
            // opaque. Otherwise every pixel is blended with its own alpha.
            const bool opaque = firstAlpha == 255 && ac == 255;
            for (int i = first; i < first + count; ++i) {
                const std::uint32_t n = s.At(base + i);
                auto& dp = DestAt(drow, x, sr.width, i, mirror);
                const std::uint32_t d = dp;
                std::uint32_t v = 0;
                if constexpr (kGrey) {
                    v = opaque ? Format::StoreGrey(n, k) : Format::BlendGrey(d, n, (n >> 24) * ac / 255, k);
                } else if (opaque) {
                    // Opaque pixels keep none of the destination: each source channel is scaled by
                    // its premultiplied part over 256.
                    for (int q = 0; q < 3; ++q)
                        v += (((n & masks[q]) * parts[q]) >> 8) & masks[q];
                } else {
                    // The source pixel's alpha scaled by the colour's alpha over 255 sets the
                    // destination's weight, 256 - a.
                    const std::uint32_t a = (n >> 24) * ac / 255;
                    for (int q = 0; q < 3; ++q)
                        v += ((((d & masks[q]) * (256 - a)) + (n & masks[q]) * parts[q]) >> 8) & masks[q];
                }
                Store(dp, v);
            }
        });
    }
}

// Tinted blit with masks read from the surface and no grey shortcut.
template <class Pixel>
void RunBlitTintedGeneric(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr,
                          const Color& c, bool mirror)
{
    RunBlitTinted<SurfaceGenericFormat<Pixel>, false>(t, x, y, s, sr, c, mirror);
}

}  // namespace

namespace {

// One copy loop per source form and transparency rule, so the inner loop carries no test of either: the
// direct forms are plain copies or selects, which the compiler turns into vector code.
template <bool kIndexed, bool kSkip, class Pixel>
void CopyNativeRows(const PixelView<Pixel>& view, int x, int y, const NativeSource& s, const Rect& sr)
{
    for (int j = 0; j < sr.height; ++j) {
        Pixel* const drow = view.Row(y + j) + x;
        const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(sr.y + j) * s.width + sr.x;
        // Indexed sources keep the native table's start and add the index byte per pixel. Direct
        // sources start at the row's first word.
        const std::uint32_t* const in = s.native + (kIndexed ? 0 : base);
        // Unmirrored, unskipped direct copies to 32-bit rows are a memcpy per row.
        if constexpr (!kIndexed && !kSkip && sizeof(Pixel) == 4) {
            std::memcpy(drow, in, static_cast<std::size_t>(sr.width) * sizeof(Pixel));
        } else {
            for (int i = 0; i < sr.width; ++i) {
                const std::uint32_t n = kIndexed ? in[s.indices[base + i]] : in[i];
                if constexpr (kSkip)
                    drow[i] = (n >> 24) == 0 ? drow[i] : static_cast<Pixel>(n);
                else
                    drow[i] = static_cast<Pixel>(n);
            }
        }
    }
}

}  // namespace

// Copies source words unchanged, never blending or mirroring. The source form and the skip rule
// are chosen once per call.
void SurfaceCopyNative(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr,
                       bool skipTransparent)
{
    WithPixels(t, [&](auto view) {
        // Sources with an index array are indexed; the others are read as direct words.
        const bool indexed = s.indices != nullptr;
        if (indexed && skipTransparent)
            CopyNativeRows<true, true>(view, x, y, s, sr);
        else if (indexed)
            CopyNativeRows<true, false>(view, x, y, s, sr);
        else if (skipTransparent)
            CopyNativeRows<false, true>(view, x, y, s, sr);
        else
            CopyNativeRows<false, false>(view, x, y, s, sr);
    });
}

// Reads each pixel through s.At and tests the skip rule per pixel. SurfaceCopyNative's four
// specialised loops are written to match this.
void Reference::SurfaceCopyNative(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr,
                                  bool skipTransparent)
{
    WithPixels(t, [&](auto view) {
        for (int j = 0; j < sr.height; ++j) {
            auto* drow = view.Row(y + j) + x;
            const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(sr.y + j) * s.width + sr.x;
            for (int i = 0; i < sr.width; ++i) {
                const std::uint32_t n = s.At(base + i);
                if (skipTransparent && (n >> 24) == 0)
                    continue;
                Store(drow[i], n);
            }
        }
    });
}

namespace {

// Picks a blit from the colour and the pixel layout. kReference changes only the white paths; the
// tinted paths are shared by both entry points.
template <bool kReference>
void RunBlitDispatch(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr, const Color& c,
                     bool mirror)
{
    // White means the colour equals gOpaqueWhite exactly.
    const bool white = c == gOpaqueWhite;
    const std::uint32_t ac = U(c.alpha);
    const std::uint32_t pr = U(c.red) * ac / 255;
    // Grey means equal premultiplied channels. Example: (128, 128, 128, 255) and (255, 255, 255,
    // 128) both give 128 for each part, but only the first case can be white.
    const bool grey = pr == U(c.green) * ac / 255 && pr == U(c.blue) * ac / 255;
    if (t.bitCount == 32) {
        if (white)
            RunWhite<SurfaceX888Format, kReference>(t, x, y, s, sr, mirror);
        else if (grey)
            RunBlitTinted<SurfaceX888Format, true>(t, x, y, s, sr, c, mirror);
        else
            RunBlitTintedGeneric<std::uint32_t>(t, x, y, s, sr, c, mirror);
        return;
    }
    // Surfaces that are neither 16-bit nor 32-bit draw nothing.
    if (t.bitCount != 16)
        return;
    // 16-bit layouts are told apart by their green mask alone.
    if (t.gm == 0x7E0) {
        if (white)
            RunWhite<Surface565Format, kReference>(t, x, y, s, sr, mirror);
        else if (grey)
            RunBlitTinted<Surface565Format, true>(t, x, y, s, sr, c, mirror);
        else
            RunBlitTintedGeneric<std::uint16_t>(t, x, y, s, sr, c, mirror);
    } else if (t.gm == 0x3E0) {
        if (white)
            RunWhite<Surface555Format, kReference>(t, x, y, s, sr, mirror);
        else if (grey)
            RunBlitTinted<Surface555Format, true>(t, x, y, s, sr, c, mirror);
        else
            RunBlitTintedGeneric<std::uint16_t>(t, x, y, s, sr, c, mirror);
    } else if (white) {
        // Other 16-bit layouts have no grey path; tinted colours take the mask-reading loop.
        RunWhite<Surface16GenericFormat, kReference>(t, x, y, s, sr, mirror);
    } else {
        RunBlitTintedGeneric<std::uint16_t>(t, x, y, s, sr, c, mirror);
    }
}

}  // namespace

void SurfaceRunBlit(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr, const Color& c,
                    bool mirror)
{
    RunBlitDispatch<false>(t, x, y, s, sr, c, mirror);
}

void Reference::SurfaceRunBlit(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr,
                               const Color& c, bool mirror)
{
    RunBlitDispatch<true>(t, x, y, s, sr, c, mirror);
}

// Adds source pixels to the destination through the display's saturation tables, one run step at a
// time. Opaque white adds the source channels whole. Other colours scale each source channel by
// its premultiplied part over 256 first.
void SurfaceAdditiveBlit(const SurfaceTarget& t, const DisplayChannels& ch, int x, int y, const NativeSource& s,
                         const Rect& sr, const Color& c, bool mirror)
{
    const bool white = c == gOpaqueWhite;
    const std::uint32_t ac = U(c.alpha);
    const std::uint32_t parts[3] = {U(c.red) * ac / 255, U(c.green) * ac / 255, U(c.blue) * ac / 255};
    const std::uint32_t masks[3] = {t.rm, t.gm, t.bm};
    const int shifts[3] = {ch.rs, ch.gs, ch.bs};
    const int* sats[3] = {ch.satR, ch.satG, ch.satB};
    WithPixels(t, [&](auto view) {
        for (int j = 0; j < sr.height; ++j) {
            auto* drow = view.Row(y + j);
            const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(sr.y + j) * s.width + sr.x;
            ForEachRunStep(s.runs + base, sr.width, [&](int first, int count) {
                // A step is skipped when its first pixel's colour bits are all zero; the alpha
                // byte is not looked at.
                if ((s.At(base + first) & 0xFFFFFF) == 0)
                    return;
                for (int i = first; i < first + count; ++i) {
                    const std::uint32_t n = s.At(base + i);
                    auto& dp = DestAt(drow, x, sr.width, i, mirror);
                    const std::uint32_t d = dp;
                    std::uint32_t v = 0;
                    for (int q = 0; q < 3; ++q) {
                        // White adds the two masked channels before shifting them down together. A
                        // tint shifts the source channel down, scales it by its part and adds the
                        // destination channel.
                        const std::uint32_t index =
                            white ? ShiftRight((d & masks[q]) + (n & masks[q]), shifts[q])
                                  : (parts[q] * ShiftRight(n & masks[q], shifts[q])) / 256 +
                                        ShiftRight(d & masks[q], shifts[q]);
                        // The saturated value is shifted back to the channel's position and merged
                        // into the result.
                        v |= U(sats[q][index]) << shifts[q];
                    }
                    Store(dp, v);
                }
            });
        }
    });
}

// Blends 8-bit-per-channel ARGB pixels from a palette or a 32-bit buffer over the surface. Each
// pixel uses its own alpha, and there are no run steps, so every destination pixel in the
// rectangle is rewritten.
void SurfaceVolatileBlit(const SurfaceTarget& t, int x, int y, const SourceView& s, const Rect& sr,
                         bool displayIsRGB)
{
    // Maps clipped-rectangle coordinates to a source pixel. Palettized sources go through their
    // index byte.
    const auto argbAt = [&](int i, int j) -> std::uint32_t {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(sr.y + j) * s.width + sr.x + i;
        return s.IsPalettized() ? s.palette[s.indices[at]] : s.bits[at];
    };
    const std::uint32_t masks[3] = {t.rm, t.gm, t.bm};
    // The source channel positions in an ARGB word: red at 16, green at 8, blue at 0.
    const int shifts[3] = {16, 8, 0};
    if (t.bitCount == 16) {
        const auto view = t.View<std::uint16_t>();
        // The spread arithmetic is used only when displayIsRGB is set and the green mask is 565 or
        // 555.
        const bool spread565 = displayIsRGB && t.gm == 0x7E0;
        const bool spread555 = displayIsRGB && t.gm == 0x3E0;
        for (int j = 0; j < sr.height; ++j) {
            auto* drow = view.Row(y + j) + x;
            for (int i = 0; i < sr.width; ++i) {
                const std::uint32_t p = argbAt(i, j);
                const std::uint32_t d = drow[i];
                std::uint32_t v = 0;
                if (spread565 || spread555) {
                    const std::uint32_t m = spread565 ? kSpreadMask565 : kSpreadMask555;
                    // Packs the top bits of each source channel into a word of the same
                    // arrangement Spread(d, m) gives the destination.
                    const std::uint32_t sp = spread565
                                                 ? ((p & 0xFC00) << 11) + ((p >> 8) & 0xF800) + ((p >> 3) & 0x1F)
                                                 : ((p & 0xF800) << 10) + ((p >> 9) & 0x7C00) + ((p >> 3) & 0x1F);
                    const std::uint32_t dd = Spread(d, m);
                    // Moves the spread destination toward the source by the alpha's top five bits
                    // over 32. Alpha 255 gives 31.
                    v = Fold((dd + (((sp - dd) * (p >> 27)) >> 5)) & m);
                } else {
                    const std::uint32_t a = p >> 24;
                    for (int q = 0; q < 3; ++q) {
                        const std::uint32_t cc = (p >> shifts[q]) & 0xFF;
                        // Source channel times alpha is scaled onto the mask. The destination,
                        // weighted by 256 - a, is added with half the mask for rounding, and the
                        // sum over 256 is masked back.
                        v += ((((cc * a * masks[q]) >> 8) + (d & masks[q]) * (256 - a) + (masks[q] >> 1)) >> 8) &
                             masks[q];
                    }
                }
                drow[i] = static_cast<std::uint16_t>(v);
            }
        }
        return;
    }
    // Other bit counts draw nothing.
    if (t.bitCount != 32)
        return;
    const auto view = t.View<std::uint32_t>();
    for (int j = 0; j < sr.height; ++j) {
        auto* drow = view.Row(y + j) + x;
        for (int i = 0; i < sr.width; ++i) {
            const std::uint32_t p = argbAt(i, j);
            const std::uint32_t d = drow[i];
            const std::uint32_t a = p >> 24;
            if (displayIsRGB) {
                // Red and blue move toward the source in one product, green in another, each by
                // alpha over 256. The result has no alpha byte.
                const std::uint32_t rb = ((((p & 0xFF00FF) - (d & 0xFF00FF)) * a >> 8) + (d & 0xFF00FF)) & 0xFF00FF;
                const std::uint32_t g = ((((p & 0xFF00) - (d & 0xFF00)) * a >> 8) + (d & 0xFF00)) & 0xFF00;
                drow[i] = g | rb;
            } else {
                std::uint32_t v = 0;
                for (int q = 0; q < 3; ++q) {
                    const std::uint32_t cc = (p >> shifts[q]) & 0xFF;
                    // For non-RGB 32-bit layouts the channel is premultiplied and shifted before
                    // the mask multiply, unlike the 16-bit branch.
                    v += (((((cc * a) >> 8) * masks[q]) + (d & masks[q]) * (256 - a) + (masks[q] >> 1)) >> 8) &
                         masks[q];
                }
                drow[i] = v;
            }
        }
    }
}

// ---- stretch -------------------------------------------------------------------------------------------

namespace {

// One destination pixel of the stretch per drawing mode; Apply returns false where the pixel stays.
struct StretchWhiteGeneric {
    Masks m;
    // An alpha of 0 leaves the pixel. Otherwise each destination channel is scaled by 256 - alpha
    // without a rounding addend, and the source word is added whole.
    bool Apply(std::uint32_t d, std::uint32_t n, std::uint32_t* v) const
    {
        if ((n >> 24) == 0)
            return false;
        const std::uint32_t inv = 256 - (n >> 24);
        *v = WeighC(d, m.r, inv, 0) + WeighC(d, m.g, inv, 0) + WeighC(d, m.b, inv, 0) + n;
        return true;
    }
};

// White on 8-bit channels at 16, 8 and 0: red and blue weighed in one product (their terms cannot meet).
struct StretchWhiteX888 {
    // Alpha 255 stores the source word as is. Partial alpha scales the destination and adds the
    // source word.
    bool Apply(std::uint32_t d, std::uint32_t n, std::uint32_t* v) const
    {
        const std::uint32_t a = n >> 24;
        if (a == 0)
            return false;
        if (a == 255) {
            *v = n;
            return true;
        }
        const std::uint32_t inv = 256 - a;
        *v = ((((d & 0xFF00FF) * inv) >> 8) & 0xFF00FF) + ((((d & 0xFF00) * inv) >> 8) & 0xFF00) + n;
        return true;
    }
};

struct StretchTinted {
    Masks m;
    std::uint32_t ac, pr, pg, pb;
    // The source alpha is scaled by the colour's alpha over 255. A result of 0 leaves the pixel;
    // otherwise each channel mixes the destination by 256 - h with the source scaled by its
    // premultiplied part.
    bool Apply(std::uint32_t d, std::uint32_t n, std::uint32_t* v) const
    {
        const std::uint32_t h = (n >> 24) * ac / 255;
        if (h == 0)
            return false;
        *v = ((((d & m.r) * (256 - h)) + ((n & m.r) * pr)) >> 8 & m.r) +
             ((((d & m.g) * (256 - h)) + ((n & m.g) * pg)) >> 8 & m.g) +
             ((((d & m.b) * (256 - h)) + ((n & m.b) * pb)) >> 8 & m.b);
        return true;
    }
};

template <bool kWhite>
struct StretchAdditive {
    Masks m;
    DisplayChannels ch;
    std::uint32_t pr, pg, pb;
    // White sums the masked channels before shifting them down. A tint shifts the source channel
    // down and scales it by its part over 256 before adding the destination channel.
    std::uint32_t Index(std::uint32_t d, std::uint32_t n, std::uint32_t mask, int shift, std::uint32_t part) const
    {
        if constexpr (kWhite)
            return ShiftRight((d & mask) + (n & mask), shift);
        else
            return ShiftRight(d & mask, shift) + ((ShiftRight(n & mask, shift) * part) >> 8);
    }
    bool Apply(std::uint32_t d, std::uint32_t n, std::uint32_t* v) const
    {
        // Only a source word that is zero in every bit leaves the destination alone. Unlike the
        // blended modes, alpha is not consulted.
        if (n == 0)
            return false;
        *v = U(ch.satR[Index(d, n, m.r, ch.rs, pr)]) << ch.rs | U(ch.satG[Index(d, n, m.g, ch.gs, pg)]) << ch.gs |
             U(ch.satB[Index(d, n, m.b, ch.bs, pb)]) << ch.bs;
        return true;
    }
};

// Source column of every destination pixel, left to right on the destination (mirrored where asked).
void StretchColumns(std::vector<int>& out, int width, int startX, int stepX, bool mirror)
{
    out.resize(static_cast<std::size_t>(width));
    int sx = startX;
    for (int i = 0; i < width; ++i, sx += stepX)
        out[static_cast<std::size_t>(mirror ? width - 1 - i : i)] = sx >> 16;
}

template <class Pixel, class Op>
void StretchRows(const PixelView<Pixel>& view, const NativeSource& s, const Rect& d, const int* columns, int sy,
                 int stepY, const Op& op)
{
    // sy also runs in 16.16. Every destination row reuses the one column table.
    for (int r = 0; r < d.height; ++r, sy += stepY) {
        Pixel* drow = view.Row(d.y + r) + d.x;
        // Row start in the source, in pixels.
        const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(sy >> 16) * s.width;
        std::uint32_t v = 0;
        if (s.indices != nullptr) {
            const std::uint8_t* idx = s.indices + base;
            for (int i = 0; i < d.width; ++i)
                if (op.Apply(drow[i], s.native[idx[columns[i]]], &v))
                    drow[i] = static_cast<Pixel>(v);
        } else {
            const std::uint32_t* in = s.native + base;
            for (int i = 0; i < d.width; ++i)
                if (op.Apply(drow[i], in[columns[i]], &v))
                    drow[i] = static_cast<Pixel>(v);
        }
    }
}

// StretchWhiteX888 over whole rows, four pixels a step where the machine has the lanes: each channel
// in a 16-bit lane (a channel times 256 - alpha stays below 65536, so the low half of the lane product
// is the whole product); pixels of alpha 0 keep their word.
template <class Word>
void StretchRowsX888(const PixelView<std::uint32_t>& view, const Rect& d, const int* columns, int sy, int stepY,
                     const Word& word)
{
    const StretchWhiteX888 op{};
    for (int r = 0; r < d.height; ++r, sy += stepY) {
        std::uint32_t* drow = view.Row(d.y + r) + d.x;
        const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(sy >> 16);
        int i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), redBlue = _mm_set1_epi32(0xFF00FF),
                      low = _mm_set1_epi32(0xFF), green = _mm_set1_epi32(0xFF00), full = _mm_set1_epi32(256);
        for (; i + 4 <= d.width; i += 4) {
            // The four source words are gathered one by one because their columns need not be
            // adjacent.
            const __m128i n = _mm_setr_epi32(static_cast<int>(word(base, columns[i])),
                                             static_cast<int>(word(base, columns[i + 1])),
                                             static_cast<int>(word(base, columns[i + 2])),
                                             static_cast<int>(word(base, columns[i + 3])));
            const __m128i a = _mm_srli_epi32(n, 24);
            // Lanes with alpha 0 are marked to keep their destination word. When all four are
            // marked, the store is skipped altogether.
            const __m128i keep = _mm_cmpeq_epi32(a, zero);
            if (_mm_movemask_epi8(keep) == 0xFFFF)
                continue;
            const __m128i inv32 = _mm_sub_epi32(full, a);
            // The pixel's weight is copied into both 16-bit halves so the red and blue lanes of
            // that pixel are multiplied by the same value.
            const __m128i inv = _mm_or_si128(inv32, _mm_slli_epi32(inv32, 16));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(drow + i));
            const __m128i rb = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(dv, redBlue), inv), 8);
            const __m128i g = _mm_and_si128(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(dv, 8), low), inv), green);
            // Alpha 255 needs no special case here: inv is 1, each channel times 1 shifted down by
            // 8 is 0, and v is the source word, as the scalar op gives.
            const __m128i v = _mm_add_epi32(_mm_add_epi32(rb, g), n);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(drow + i),
                             _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, v)));
        }
#endif
        // Handles the width % 4 tail, or every pixel without SSE2.
        std::uint32_t v = 0;
        for (; i < d.width; ++i)
            if (op.Apply(drow[i], word(base, columns[i]), &v))
                drow[i] = v;
    }
}

}  // namespace

// The loop of Reference::SurfaceStretch with the drawing mode chosen once per call instead of per pixel
// and the source column of each destination pixel worked out once per call.
void SurfaceStretch(const SurfaceTarget& t, const DisplayChannels& ch, const NativeSource& s, const Rect& d,
                    const RectD& f, const Color& c, int drawMode, bool mirror)
{
    // Empty rectangles and surfaces that are neither 16-bit nor 32-bit draw nothing.
    if (d.width <= 0 || d.height <= 0 || (t.bitCount != 16 && t.bitCount != 32))
        return;
    const bool white = c == gOpaqueWhite;
    const std::uint32_t ac = U(c.alpha);
    const std::uint32_t pr = U(c.red) * ac / 255, pg = U(c.green) * ac / 255, pb = U(c.blue) * ac / 255;
    const Masks m = MasksOf(t);
    // Source pixels per destination pixel in 16.16. Example: a 50-pixel source area over 100
    // destination pixels gives 32768, half a source pixel per step.
    const int stepX = TruncToInt(f.width * 65536 / d.width);
    const int stepY = TruncToInt(f.height * 65536 / d.height);
    // Kept per thread so repeated calls reuse its storage; it is refilled on every call.
    static thread_local std::vector<int> columns;
    StretchColumns(columns, d.width, TruncToInt(f.x * 65536), stepX, mirror);
    const int sy = TruncToInt(f.y * 65536);

    WithPixels(t, [&](auto view) {
        const auto run = [&](const auto& op) { StretchRows(view, s, d, columns.data(), sy, stepY, op); };
        // Any non-zero drawMode is additive.
        if (drawMode != 0) {
            if (white)
                run(StretchAdditive<true>{m, ch, pr, pg, pb});
            else
                run(StretchAdditive<false>{m, ch, pr, pg, pb});
        } else if (!white) {
            run(StretchTinted{m, ac, pr, pg, pb});
        } else if (t.bitCount == 32 && m.r == 0xFF0000 && m.g == 0xFF00 && m.b == 0xFF) {
            const PixelView<std::uint32_t> words = t.View<std::uint32_t>();
            if (s.indices != nullptr)
                StretchRowsX888(words, d, columns.data(), sy, stepY, [&](std::ptrdiff_t row, int column) {
                    return s.native[s.indices[row * s.width + column]];
                });
            else
                StretchRowsX888(words, d, columns.data(), sy, stepY, [&](std::ptrdiff_t row, int column) {
                    return s.native[row * s.width + column];
                });
        } else {
            // White on any other layout reads the masks per pixel.
            run(StretchWhiteGeneric{m});
        }
    });
}

// Steps the source position per pixel and chooses the drawing mode inside the pixel function.
// There is no bit-count test here because WithPixels leaves other surfaces untouched.
void Reference::SurfaceStretch(const SurfaceTarget& t, const DisplayChannels& ch, const NativeSource& s, const Rect& d,
                    const RectD& f, const Color& c, int drawMode, bool mirror)
{
    if (d.width <= 0 || d.height <= 0)
        return;
    const bool white = c == gOpaqueWhite;
    const std::uint32_t ac = U(c.alpha);
    const std::uint32_t parts[3] = {U(c.red) * ac / 255, U(c.green) * ac / 255, U(c.blue) * ac / 255};
    const std::uint32_t masks[3] = {t.rm, t.gm, t.bm};
    const int shifts[3] = {ch.rs, ch.gs, ch.bs};
    const int* sats[3] = {ch.satR, ch.satG, ch.satB};
    const int stepX = TruncToInt(f.width * 65536 / d.width);
    const int stepY = TruncToInt(f.height * 65536 / d.height);
    const int startX = TruncToInt(f.x * 65536);
    int sy = TruncToInt(f.y * 65536);

    // keep is set for pixels the mode leaves alone: alpha 0 for white, a scaled alpha of 0 for
    // tints, and a zero word for additive drawing.
    const auto pixel = [&](std::uint32_t dv, std::uint32_t n, bool* keep) -> std::uint32_t {
        std::uint32_t v = 0;
        if (drawMode == 0 && white) {
            const std::uint32_t inv = 256 - (n >> 24);
            *keep = (n >> 24) == 0;
            return WeighC(dv, t.rm, inv, 0) + WeighC(dv, t.gm, inv, 0) + WeighC(dv, t.bm, inv, 0) + n;
        }
        if (drawMode == 0) {
            const std::uint32_t h = (n >> 24) * ac / 255;
            *keep = h == 0;
            for (int q = 0; q < 3; ++q)
                v += ((((dv & masks[q]) * (256 - h)) + ((n & masks[q]) * parts[q])) >> 8) & masks[q];
            return v;
        }
        *keep = n == 0;
        for (int q = 0; q < 3; ++q) {
            const std::uint32_t index =
                white ? ShiftRight((dv & masks[q]) + (n & masks[q]), shifts[q])
                      : ShiftRight(dv & masks[q], shifts[q]) + ((ShiftRight(n & masks[q], shifts[q]) * parts[q]) >> 8);
            v |= U(sats[q][index]) << shifts[q];
        }
        return v;
    };

    WithPixels(t, [&](auto view) {
        for (int r = 0; r < d.height; ++r, sy += stepY) {
            auto* drow = view.Row(d.y + r);
            int sx = startX;
            for (int i = 0; i < d.width; ++i, sx += stepX) {
                // The source index is worked out per pixel from the 16.16 positions.
                const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(sy >> 16) * s.width + (sx >> 16);
                // Mirroring flips destination columns while the source still advances left to
                // right.
                auto& dp = mirror ? drow[d.x + d.width - 1 - i] : drow[d.x + i];
                bool keep = false;
                const std::uint32_t v = pixel(dp, s.At(at), &keep);
                if (!keep)
                    Store(dp, v);
            }
        }
    });
}

// ---- rotated -------------------------------------------------------------------------------------------

namespace {

std::uint32_t PremultipliedWord(const Footprint& fp)
{
    // Takes bit 8 and up of each footprint sum and packs red, green and blue at 16, 8 and 0.
    return (fp.sr >> 8) << 16 | (fp.sg >> 8) << 8 | (fp.sb >> 8);
}

template <std::uint32_t M, bool k565>
struct RotatedSpread {
    using Pixel = std::uint16_t;
    static constexpr bool kScaleWeights = false;
    void Apply(Pixel& d, const Footprint& fp) const
    {
        const std::uint32_t p = PremultipliedWord(fp);
        const std::uint32_t sp = k565 ? ((p & 0xFC00) << 11) + ((p >> 8) & 0xF800) + ((p >> 3) & 0x1F)
                                      : ((p & 0xF800) << 10) + ((p >> 9) & 0x7C00) + ((p >> 3) & 0x1F);
        // The destination's weight is cut to five bits. Example: a footprint alpha of 128 gives
        // 16, half of 32.
        const std::uint32_t w5 = (256 - fp.a) >> 3;
        // The destination is scaled by the five-bit weight over 32, masked, and the spread source
        // is added before folding back.
        const std::uint32_t tt = (((Spread(d, M) * w5) >> 5) & M) + sp;
        d = static_cast<Pixel>(Fold(tt));
    }
};

struct RotatedTwoLane {
    using Pixel = std::uint32_t;
    static constexpr bool kScaleWeights = false;
    void Apply(Pixel& d, const Footprint& fp) const
    {
        // The destination keeps 256 minus the footprint alpha.
        const std::uint32_t w = 256 - fp.a;
        // The source sums are added to the destination products before the shift by 8, so their
        // low byte drops with the products' fractions.
        const std::uint32_t rb = ((fp.sr << 16) + fp.sb) & 0xFF00FF00;
        const std::uint32_t g = (fp.sg << 8) & 0xFF0000;
        // Red and blue blend in one product and green in the other, on the fixed 16, 8 and 0
        // channel positions.
        d = ((((d & 0xFF00FF) * w + rb) >> 8) & 0xFF00FF) | ((((d & 0xFF00) * w + g) >> 8) & 0xFF00);
    }
};

template <class PixelT, bool kTinted>
struct RotatedGeneric {
    using Pixel = PixelT;
    // Only the tinted form sets kScaleWeights, and RotatedLoop receives it through the blend type.
    static constexpr bool kScaleWeights = kTinted;
    Masks m;
    DisplayChannels ch;
    std::uint32_t r1 = 0, g1 = 0, b1 = 0;  // colour channel + 1 (tinted)
    void Apply(Pixel& d, const Footprint& fp) const
    {
        const std::uint32_t w = 256 - fp.a;
        std::uint32_t sr, sg, sb;
        if constexpr (kTinted) {
            // Each source sum is scaled by colour channel + 1, then moved down to the display
            // channel's width.
            sr = ShiftRight(((fp.sr * 65536) >> 8) * r1, 32 - ch.rb);
            sg = ShiftRight(((fp.sg * 256) >> 8) * g1, 24 - ch.gb);
            sb = ShiftRight((fp.sb >> 8) * b1, 16 - ch.bb);
        } else {
            sr = ShiftRight(fp.sr * 65536, 32 - ch.rb);
            sg = ShiftRight(fp.sg * 256, 24 - ch.gb);
            sb = ShiftRight(fp.sb, 16 - ch.bb);
        }
        // Each destination channel is scaled by 256 minus the footprint alpha. The reduced source
        // channel is added at the channel's shift.
        const std::uint32_t red = WeighC(d, m.r, w, 0) + (sr << ch.rs);
        const std::uint32_t green = WeighC(d, m.g, w, 0) + (sg << ch.gs);
        const std::uint32_t blue = WeighC(d, m.b, w, 0) + (sb << ch.bs);
        d = static_cast<Pixel>(red | green | blue);
    }
};

template <class PixelT>
struct RotatedAdditive {
    using Pixel = PixelT;
    static constexpr bool kScaleWeights = false;
    Masks m;
    DisplayChannels ch;
    std::uint32_t kr, kg, kb;
    void Apply(Pixel& d, const Footprint& fp) const
    {
        // The destination channel is shifted down and the reduced, tinted source channel added to
        // it. Each sum then indexes that channel's saturation table.
        const std::uint32_t ri = ShiftRight(d & m.r, ch.rs) + ((ShiftRight(fp.sr * 65536, 32 - ch.rb) * kr) >> 8);
        const std::uint32_t gi = ShiftRight(d & m.g, ch.gs) + ShiftRight(fp.sg * 256 * kg, 32 - ch.gb);
        const std::uint32_t bi = ShiftRight(d & m.b, ch.bs) + ShiftRight(fp.sb * kb, 24 - ch.bb);
        d = static_cast<Pixel>(U(ch.satR[ri]) << ch.rs | U(ch.satG[gi]) << ch.gs | U(ch.satB[bi]) << ch.bs);
    }
};

template <class Blend>
void RunRotated(const SurfaceTarget& t, const SourceView& s, const RotatedSetup& setup, const Blend& blend,
                std::uint32_t colourAlpha)
{
    const auto view = t.View<typename Blend::Pixel>();
    // Palettized and 32-bit sources run separate instantiations of the rotated loop.
    if (s.IsPalettized())
        RotatedLoop<PaletteSource>(view, s, setup, blend, colourAlpha);
    else
        RotatedLoop<Bits32Source>(view, s, setup, blend, colourAlpha);
}

template <class PixelT>
void RotatedForPixel(const SurfaceTarget& t, const DisplayChannels& ch, const SourceView& s,
                     const RotatedSetup& setup, const Color& c, int drawMode, bool displayIsRGB)
{
    // Checked in order: additive, tinted, the 16-bit spread or 32-bit two-lane white paths when
    // displayIsRGB is set, and finally generic white.
    const Masks m = MasksOf(t);
    if (drawMode != 0) {
        const std::uint32_t ac = U(c.alpha);
        // The colour's alpha is already folded into the additive parts, so the loop is given 255.
        RunRotated(t, s, setup,
                   RotatedAdditive<PixelT>{m, ch, U(c.red) * ac / 255, U(c.green) * ac / 255, U(c.blue) * ac / 255},
                   255);
        return;
    }
    if (!(c == gOpaqueWhite)) {
        // Tints pass each colour channel + 1 and hand the colour's alpha to the loop separately.
        RunRotated(t, s, setup,
                   RotatedGeneric<PixelT, true>{m, ch, U(c.red) + 1, U(c.green) + 1, U(c.blue) + 1}, U(c.alpha));
        return;
    }
    if constexpr (sizeof(PixelT) == 2) {
        if (displayIsRGB && t.gm == 0x7E0)
            return RunRotated(t, s, setup, RotatedSpread<kSpreadMask565, true>{}, 255);
        if (displayIsRGB && t.gm == 0x3E0)
            return RunRotated(t, s, setup, RotatedSpread<kSpreadMask555, false>{}, 255);
    } else {
        if (displayIsRGB)
            return RunRotated(t, s, setup, RotatedTwoLane{}, 255);
    }
    RunRotated(t, s, setup, RotatedGeneric<PixelT, false>{m, ch}, 255);
}

}  // namespace

void SurfaceRotated(const SurfaceTarget& t, const DisplayChannels& ch, const SourceView& s, float x, float y,
                    const Rect& srcRect, const RectD& area, const Color& c, int drawMode, double angle,
                    float centerX, float centerY, bool displayIsRGB)
{
    // The setup is computed once per call before the pixel width is chosen. Surfaces that are
    // neither 16-bit nor 32-bit draw nothing.
    const RotatedSetup setup = MakeRotatedSetup(x, y, srcRect, area, angle, centerX, centerY);
    if (t.bitCount == 16)
        RotatedForPixel<std::uint16_t>(t, ch, s, setup, c, drawMode, displayIsRGB);
    else if (t.bitCount == 32)
        RotatedForPixel<std::uint32_t>(t, ch, s, setup, c, drawMode, displayIsRGB);
}

}  // namespace Vorn::Blit

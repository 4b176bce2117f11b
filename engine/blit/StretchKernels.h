#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "engine/blit/ArgbMemoryFormat.h"
#include "engine/blit/Fixed.h"
#include "engine/blit/PixelView.h"
#include "engine/blit/SourceForms.h"
#include "engine/blit/VectorLevel.h"
#include "engine/util/Rect.h"

namespace Vorn::Blit {

// Nearest-pixel stretch of the fractional source rectangle f onto the destination rectangle d. Source
// positions advance by one addition per pixel exactly as a running sum would; the column of every
// destination pixel is worked out once per call. Positions are held inside the source image, so a source
// rectangle reaching past the image edge repeats the edge instead of reading beyond it.
template <class Format, class Source>
void StretchFastLoop(const PixelView<typename Format::Pixel>& dst, const SourceView& sv, const Rect& d,
                     const RectD& f)
{
    if (d.width <= 0 || d.height <= 0 || sv.width <= 0 || sv.height <= 0)
        return;
    const Source src(sv);
    const double stepX = f.width / d.width;
    const double stepY = f.height / d.height;

    std::vector<int> columns(static_cast<std::size_t>(d.width));
    double sx = f.x;
    for (int c = 0; c < d.width; ++c) {
        columns[c] = std::clamp(TruncToInt(sx), 0, sv.width - 1);
        sx += stepX;
    }

    double sy = f.y;
    for (int r = 0; r < d.height; ++r) {
        const auto srow = src.RowAt(0, std::clamp(TruncToInt(sy), 0, sv.height - 1));
        auto* drow = dst.Row(d.y + r) + d.x;
        for (int c = 0; c < d.width; ++c) {
            const std::uint32_t s = srow[columns[c]];
            if ((s >> 24) != 0)
                drow[c] = Format::StretchFastPixel(drow[c], s);
        }
        sy += stepY;
    }
}

namespace StretchDetail {

struct Cell {
    std::int32_t c[4];  // blue, green, red, alpha sums
};

inline void AddPixel(Cell& cell, std::uint32_t p, std::int32_t w)
{
    cell.c[0] += static_cast<std::int32_t>(p & 0xFF) * w;
    cell.c[1] += static_cast<std::int32_t>((p >> 8) & 0xFF) * w;
    cell.c[2] += static_cast<std::int32_t>((p >> 16) & 0xFF) * w;
    cell.c[3] += static_cast<std::int32_t>(p >> 24) * w;
}

// Where one source column (or row) lands when shrinking: up to two buffer cells and their weights. A
// weight whose cell lies outside the buffer is dropped: such cells stand for nothing inside the
// destination and are never written out.
struct Spread {
    int cell[2];
    std::int32_t weight[2];
};

inline std::vector<Spread> ShrinkSpreads(int n, double g, double j, double unit, bool floorIndex, int cells)
{
    std::vector<Spread> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double k = i * g + j;
        const double l = k + g;
        const int a = floorIndex ? TruncToInt(std::floor(k)) : TruncToInt(k);
        const int b = floorIndex ? TruncToInt(std::floor(l)) : TruncToInt(l);
        Spread s{{a, a + 1}, {0, 0}};
        if (a == b) {
            s.weight[0] = TruncToInt(unit * g);
        } else {
            s.weight[0] = TruncToInt((b - k) * unit);
            s.weight[1] = TruncToInt((l - b) * unit);
        }
        for (int h = 0; h < 2; ++h) {
            if (s.cell[h] < 0 || s.cell[h] >= cells) {
                s.cell[h] = 0;
                s.weight[h] = 0;
            }
        }
        out[i] = s;
    }
    return out;
}

}  // namespace StretchDetail

// Filtered stretch: area averaging where the destination is smaller than the source, linear
// interpolation where it is larger, separably (rows first, then columns). Returns false, drawing nothing,
// when the source rectangle lies outside the source image. This is the plain form that
// StretchFilteredLoop below must match byte for byte.
template <class Format, class Source>
bool StretchFilteredReferenceLoop(const PixelView<typename Format::Pixel>& dst, const SourceView& sv, const Rect& d,
                         const RectD& f)
{
    using namespace StretchDetail;
    const int W = d.width;
    const int H = d.height;
    if (W <= 0 || H <= 0)
        return false;

    int x0 = TruncToInt(std::floor(f.x));
    int y0 = TruncToInt(std::floor(f.y));
    int nx = TruncToInt(std::ceil(f.x - x0 + f.width));
    int ny = TruncToInt(std::ceil(f.y - y0 + f.height));
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    nx = std::min(nx, sv.width - x0);
    ny = std::min(ny, sv.height - y0);
    if (nx < 1 || ny < 1)
        return false;

    const Source src(sv);
    const int cols = W + 4;
    std::vector<Cell> hb(static_cast<std::size_t>(ny) * cols, Cell{});
    std::vector<Cell> vb(static_cast<std::size_t>(H + 4) * cols, Cell{});

    // Horizontal pass: one buffer row per spanned source row.
    if (W <= f.width) {
        const double g = W / f.width;
        const std::vector<Spread> spreads = ShrinkSpreads(nx, g, (x0 - f.x) * g + 1, 257.0, false, cols);
        for (int r = 0; r < ny; ++r) {
            const auto srow = src.RowAt(x0, y0 + r);
            Cell* hrow = &hb[static_cast<std::size_t>(r) * cols];
            for (int i = 0; i < nx; ++i) {
                const std::uint32_t p = srow[i];
                for (int h = 0; h < 2; ++h)
                    if (spreads[i].weight[h] != 0)
                        AddPixel(hrow[spreads[i].cell[h]], p, spreads[i].weight[h]);
            }
        }
    } else {
        const double v = W == 1 ? f.width / W : (f.width - 1) / (W - 1);
        std::vector<int> left(static_cast<std::size_t>(W + 1));
        std::vector<int> right(static_cast<std::size_t>(W + 1));
        std::vector<std::int32_t> wl(static_cast<std::size_t>(W + 1));
        for (int k = 1; k <= W; ++k) {
            // The sample position stays inside the source image, so neither neighbour is read beyond it
            // and both weights stay in 0..257.
            const double pos = std::clamp((k - 1) * v + f.x, 0.0, static_cast<double>(sv.width - 1));
            const int xi = TruncToInt(pos);
            left[k] = xi;
            right[k] = xi + 1 < sv.width ? xi + 1 : xi;
            wl[k] = TruncToInt((1 - (pos - xi)) * 257);
        }
        for (int r = 0; r < ny; ++r) {
            const auto srow = src.RowAt(0, y0 + r);
            Cell* hrow = &hb[static_cast<std::size_t>(r) * cols];
            for (int k = 1; k <= W; ++k) {
                Cell cell{};
                AddPixel(cell, srow[left[k]], wl[k]);
                AddPixel(cell, srow[right[k]], 257 - wl[k]);
                hrow[k] = cell;
            }
        }
    }

    // Vertical pass: whole buffer rows into the column buffer.
    const auto addRow = [&](int target, int source, std::int32_t w) {
        if (w == 0)
            return;
        Cell* vrow = &vb[static_cast<std::size_t>(target) * cols];
        const Cell* hrow = &hb[static_cast<std::size_t>(source) * cols];
        for (int c = 0; c < cols; ++c)
            for (int ch = 0; ch < 4; ++ch)
                vrow[c].c[ch] += hrow[c].c[ch] * w;
    };
    if (H <= f.height) {
        const double g = H / f.height;
        const std::vector<Spread> spreads = ShrinkSpreads(ny, g, (y0 - f.y) * g + 1, 256.0, true, H + 4);
        for (int i = 0; i < ny; ++i) {
            for (int h = 0; h < 2; ++h)
                addRow(spreads[i].cell[h], i, spreads[i].weight[h]);
        }
    } else {
        const double u = H == 1 ? f.height / H : (f.height - 1) / (H - 1);
        const double offset = f.y - std::trunc(f.y);
        for (int k = 1; k <= H; ++k) {
            // Held inside the spanned rows for the same reason as the columns above.
            const double pos = std::clamp((k - 1) * u + offset, 0.0, static_cast<double>(ny - 1));
            const int yi = TruncToInt(pos);
            const std::int32_t wt = TruncToInt((1 - (pos - yi)) * 256);
            const std::int32_t wb = 256 - wt;
            const int lower = yi == ny - 1 ? yi : yi + 1;
            Cell* vrow = &vb[static_cast<std::size_t>(k) * cols];
            const Cell* top = &hb[static_cast<std::size_t>(yi) * cols];
            const Cell* bottom = &hb[static_cast<std::size_t>(lower) * cols];
            for (int c = 1; c <= W; ++c)
                for (int ch = 0; ch < 4; ++ch)
                    vrow[c].c[ch] = top[c].c[ch] * wt + bottom[c].c[ch] * wb;
        }
    }

    // Compositing.
    for (int r = 0; r < H; ++r) {
        const Cell* vrow = &vb[static_cast<std::size_t>(r + 1) * cols + 1];
        auto* drow = dst.Row(d.y + r) + d.x;
        for (int c = 0; c < W; ++c) {
            const auto channel = [&](int ch) { return static_cast<std::uint32_t>(vrow[c].c[ch]) >> 16; };
            const std::uint32_t a = channel(3);
            if (a != 0)
                drow[c] = Format::StretchFilteredPixel(drow[c], channel(0), channel(1), channel(2), a);
        }
    }
    return true;
}

}  // namespace Vorn::Blit

namespace Vorn::Blit {

namespace StretchDetail {

// Working rows kept from call to call: flying particles are stretched to a new size every frame, and
// allocating and clearing the rows each time cost more than filling them.
struct Scratch {
    std::vector<Cell> hb, vb, line;
    std::vector<int> left, right;
    std::vector<std::int32_t> wl;
};

inline Scratch& ThreadScratch()
{
    static thread_local Scratch scratch;
    return scratch;
}

template <class T>
T* Room(std::vector<T>& v, std::size_t n)
{
    if (v.size() < n)
        v.resize(n);
    return v.data();
}

// The cell of two neighbours weighed w and 257 - w, as two AddPixel calls on an empty cell give it.
inline void LerpPair(Cell& out, std::uint32_t l, std::uint32_t r, std::int32_t w)
{
#if defined(__SSE2__)
    // Bytes of both pixels side by side as 16-bit pairs; one multiply-add per channel pair. Channel
    // values and weights fit signed 16 bits and each sum fits 32 bits, so the result is exact.
    const __m128i pair = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(l)),
                                           _mm_cvtsi32_si128(static_cast<int>(r)));
    const __m128i wide = _mm_unpacklo_epi8(pair, _mm_setzero_si128());
    const __m128i weights = _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(257 - w) << 16 |
                                                            static_cast<std::uint32_t>(w)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.c), _mm_madd_epi16(wide, weights));
#else
    out = Cell{};
    AddPixel(out, l, w);
    AddPixel(out, r, 257 - w);
#endif
}

// AddPixel in lanes; a weight of 0 adds nothing, so callers need not test for it.
inline void AddPixelLanes(Cell& cell, std::uint32_t p, std::int32_t w)
{
#if defined(__SSE2__)
    // Each channel in the low half of a 32-bit lane, the weight in the low half of the other factor:
    // the multiply-add gives channel * weight per lane.
    const __m128i zero = _mm_setzero_si128();
    const __m128i channels = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), zero), zero);
    const __m128i sum = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cell.c)),
                                      _mm_madd_epi16(channels, _mm_set1_epi32(w)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cell.c), sum);
#else
    AddPixel(cell, p, w);
#endif
}

// Channel sums of n cells scaled and added: out += in * w.
inline void AddScaled(Cell* out, const Cell* in, std::int32_t w, int n)
{
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < 4; ++ch)
            out[i].c[ch] += in[i].c[ch] * w;
}

inline void Lerp(Cell* out, const Cell* top, std::int32_t wt, const Cell* bottom, std::int32_t wb, int n)
{
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < 4; ++ch)
            out[i].c[ch] = top[i].c[ch] * wt + bottom[i].c[ch] * wb;
}

#if defined(__x86_64__) || defined(__i386__)
#define VORN_STRETCH_AVX2 1
// The two loops above, two cells per step with the 32-bit multiply the older lanes lack.
__attribute__((target("avx2"))) inline void AddScaledAvx2(Cell* out, const Cell* in, std::int32_t w, int n)
{
    const __m256i ws = _mm256_set1_epi32(w);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        __m256i* const o = reinterpret_cast<__m256i*>(out[i].c);
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in[i].c));
        _mm256_storeu_si256(o, _mm256_add_epi32(_mm256_loadu_si256(o), _mm256_mullo_epi32(x, ws)));
    }
    AddScaled(out + i, in + i, w, n - i);
}

__attribute__((target("avx2"))) inline void LerpAvx2(Cell* out, const Cell* top, std::int32_t wt, const Cell* bottom,
                                                     std::int32_t wb, int n)
{
    const __m256i wts = _mm256_set1_epi32(wt), wbs = _mm256_set1_epi32(wb);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top[i].c));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom[i].c));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[i].c),
                            _mm256_add_epi32(_mm256_mullo_epi32(t, wts), _mm256_mullo_epi32(b, wbs)));
    }
    Lerp(out + i, top + i, wt, bottom + i, wb, n - i);
}
#endif

#if defined(__SSE2__)
// ArgbMemoryFormat::StretchFilteredPixel on four pixels, each channel in a 16-bit lane: every product
// (a channel times 256 - a or a, and (255 - da) times a) stays below 65536, and (n + 1 + (n >> 8)) >> 8
// is n / 255 for every n up to 255 * 255. Coverage 0 gives the destination word back as it was, so
// those pixels need no test.
inline void CompositeFilteredArgb4(std::uint32_t* drow, const Cell* cells)
{
    // Cell sums to pixel words: a sum is a byte times weights that add up to at most 257 * 256, so the
    // sum >> 16 is at most 255.
    const auto sums = [&](int i) {
        return _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells[i].c)), 16);
    };
    const __m128i lo = _mm_packs_epi32(sums(0), sums(1));
    const __m128i hi = _mm_packs_epi32(sums(2), sums(3));
    const __m128i zero = _mm_setzero_si128();
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(drow));
    const __m128i c255 = _mm_set1_epi16(255), c256 = _mm_set1_epi16(256), one = _mm_set1_epi16(1);
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const auto half = [&](__m128i s, __m128i d) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        const __m128i da = _mm_shufflehi_epi16(_mm_shufflelo_epi16(d, 0xFF), 0xFF);
        const __m128i colour = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(c256, a)), 8),
                                             _mm_srli_epi16(_mm_mullo_epi16(s, a), 8));
        const __m128i n = _mm_mullo_epi16(_mm_sub_epi16(c255, da), a);
        const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(n, one), _mm_srli_epi16(n, 8)), 8);
        const __m128i alpha = _mm_add_epi16(da, q);
        return _mm_or_si128(_mm_and_si128(alphaLane, alpha), _mm_andnot_si128(alphaLane, colour));
    };
    const __m128i out = _mm_packus_epi16(half(lo, _mm_unpacklo_epi8(dv, zero)), half(hi, _mm_unpackhi_epi8(dv, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(drow), out);
}
#endif

template <class Format>
void CompositeFilteredRow(typename Format::Pixel* drow, const Cell* cells, int n)
{
    int c = 0;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Format, ArgbMemoryFormat>)
        for (; c + 4 <= n; c += 4)
            CompositeFilteredArgb4(drow + c, cells + c);
#endif
    for (; c < n; ++c) {
        const auto channel = [&](int ch) { return static_cast<std::uint32_t>(cells[c].c[ch]) >> 16; };
        const std::uint32_t a = channel(3);
        if (a != 0)
            drow[c] = Format::StretchFilteredPixel(drow[c], channel(0), channel(1), channel(2), a);
    }
}

}  // namespace StretchDetail

// The filtered stretch of StretchFilteredReferenceLoop, byte for byte. Only the cells that reach the
// destination are worked out (the reference also carries a margin of cells that is never written out),
// the working rows are reused instead of allocated and cleared per call, enlarged rows are blended
// straight into one line that is composited at once, and neighbour pairs are weighed two channels
// at a time.
template <class Format, class Source>
bool StretchFilteredLoop(const PixelView<typename Format::Pixel>& dst, const SourceView& sv, const Rect& d,
                         const RectD& f)
{
    using namespace StretchDetail;
    const int W = d.width;
    const int H = d.height;
    if (W <= 0 || H <= 0)
        return false;

    int x0 = TruncToInt(std::floor(f.x));
    int y0 = TruncToInt(std::floor(f.y));
    int nx = TruncToInt(std::ceil(f.x - x0 + f.width));
    int ny = TruncToInt(std::ceil(f.y - y0 + f.height));
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    nx = std::min(nx, sv.width - x0);
    ny = std::min(ny, sv.height - y0);
    if (nx < 1 || ny < 1)
        return false;

    const Source src(sv);
    Scratch& scratch = ThreadScratch();
    const int cols = W + 4;
    Cell* hb = Room(scratch.hb, static_cast<std::size_t>(ny) * cols);

    // Horizontal pass: one buffer row per spanned source row; cells 1..W are the ones used later.
    if (W <= f.width) {
        const double g = W / f.width;
        const std::vector<Spread> spreads = ShrinkSpreads(nx, g, (x0 - f.x) * g + 1, 257.0, false, cols);
        std::fill(hb, hb + static_cast<std::size_t>(ny) * cols, Cell{});
        for (int r = 0; r < ny; ++r) {
            const auto srow = src.RowAt(x0, y0 + r);
            Cell* hrow = hb + static_cast<std::size_t>(r) * cols;
            for (int i = 0; i < nx; ++i) {
                const std::uint32_t p = srow[i];
                AddPixelLanes(hrow[spreads[i].cell[0]], p, spreads[i].weight[0]);
                AddPixelLanes(hrow[spreads[i].cell[1]], p, spreads[i].weight[1]);
            }
        }
    } else {
        const double v = W == 1 ? f.width / W : (f.width - 1) / (W - 1);
        int* left = Room(scratch.left, static_cast<std::size_t>(W + 1));
        int* right = Room(scratch.right, static_cast<std::size_t>(W + 1));
        std::int32_t* wl = Room(scratch.wl, static_cast<std::size_t>(W + 1));
        for (int k = 1; k <= W; ++k) {
            const double pos = std::clamp((k - 1) * v + f.x, 0.0, static_cast<double>(sv.width - 1));
            const int xi = TruncToInt(pos);
            left[k] = xi;
            right[k] = xi + 1 < sv.width ? xi + 1 : xi;
            wl[k] = TruncToInt((1 - (pos - xi)) * 257);
        }
        for (int r = 0; r < ny; ++r) {
            const auto srow = src.RowAt(0, y0 + r);
            Cell* hrow = hb + static_cast<std::size_t>(r) * cols;
            for (int k = 1; k <= W; ++k)
                LerpPair(hrow[k], srow[left[k]], srow[right[k]], wl[k]);
        }
    }

    // Vertical pass and compositing.
#if defined(VORN_STRETCH_AVX2)
    const bool avx2 = ActiveVectorLevel() == VectorLevel::kAvx2;
    const auto addScaled = avx2 ? AddScaledAvx2 : AddScaled;
    const auto lerp = avx2 ? LerpAvx2 : Lerp;
#else
    const auto addScaled = AddScaled;
    const auto lerp = Lerp;
#endif
    if (H <= f.height) {
        const double g = H / f.height;
        const std::vector<Spread> spreads = ShrinkSpreads(ny, g, (y0 - f.y) * g + 1, 256.0, true, H + 4);
        // Rows 1..H, cells 1..W, stored from row 1 on.
        Cell* vb = Room(scratch.vb, static_cast<std::size_t>(H) * W);
        std::fill(vb, vb + static_cast<std::size_t>(H) * W, Cell{});
        for (int i = 0; i < ny; ++i) {
            for (int h = 0; h < 2; ++h) {
                const int target = spreads[i].cell[h];
                const std::int32_t w = spreads[i].weight[h];
                if (w == 0 || target < 1 || target > H)
                    continue;
                addScaled(vb + static_cast<std::size_t>(target - 1) * W, hb + static_cast<std::size_t>(i) * cols + 1,
                          w, W);
            }
        }
        for (int r = 0; r < H; ++r)
            CompositeFilteredRow<Format>(dst.Row(d.y + r) + d.x, vb + static_cast<std::size_t>(r) * W, W);
    } else {
        const double u = H == 1 ? f.height / H : (f.height - 1) / (H - 1);
        const double offset = f.y - std::trunc(f.y);
        Cell* line = Room(scratch.line, static_cast<std::size_t>(W));
        for (int k = 1; k <= H; ++k) {
            const double pos = std::clamp((k - 1) * u + offset, 0.0, static_cast<double>(ny - 1));
            const int yi = TruncToInt(pos);
            const std::int32_t wt = TruncToInt((1 - (pos - yi)) * 256);
            const std::int32_t wb = 256 - wt;
            const int lower = yi == ny - 1 ? yi : yi + 1;
            const Cell* top = hb + static_cast<std::size_t>(yi) * cols + 1;
            const Cell* bottom = hb + static_cast<std::size_t>(lower) * cols + 1;
            lerp(line, top, wt, bottom, wb, W);
            CompositeFilteredRow<Format>(dst.Row(d.y + k - 1) + d.x, line, W);
        }
    }
    return true;
}

}  // namespace Vorn::Blit

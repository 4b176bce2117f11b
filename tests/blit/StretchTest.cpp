/*
 * Checks the stretch blitters against references that rebuild each destination pixel from explicit
 * weights. Filtered stretching is modelled as one weight table per axis, from ShrinkWeights
 * (overlap shares) or EnlargeWeights (two neighbours). RefFiltered sums pixel times both weights
 * over the source block and composites with RefFilteredPixel. Fast stretching is modelled by
 * RefFast, which walks float source positions and blends the truncated nearest pixel with
 * RefFastPixel. Other tests pin the clip helpers, worked values, source rectangles past the image
 * and when MemoryImage::StretchBlt marks its destination.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BlitTestSupport.h"
#include "engine/blit/MemoryBlitters.h"
#include "engine/graphics/MemoryImage.h"

using namespace Vorn;
using namespace BlitTest;

namespace {

// Truncates toward zero; for negative positions this differs from floor, which ShrinkWeights
// chooses per axis.
int Trunc(double v) { return static_cast<int>(v); }

struct Source {
    Pixels px;
    int w, h;
    // Row-major with w pixels per row, read without bounds checks.
    std::uint32_t At(int x, int y) const { return px[y * w + x]; }
};

// Weight of every source column (rows alike) in every destination column, straight from the two cases
// of the pass: overlap shares when shrinking, two neighbours when enlarging. Index [dest][source - first].
struct Weights {
    // w has one row per destination cell and one column per source index from first to first +
    // count - 1.
    int first = 0, count = 0;
    std::vector<std::vector<long long>> w;
};

Weights ShrinkWeights(int first, int count, double from, double size, int dest, double unit, bool useFloor)
{
    // g is destination cells per source pixel, at most 1 when shrinking; j is where source index
    // first starts, in 1-based destination cells.
    Weights out{first, count, std::vector<std::vector<long long>>(dest, std::vector<long long>(count, 0))};
    const double g = dest / size;
    const double j = (first - from) * g + 1;
    for (int i = 0; i < count; ++i) {
        // Source pixel i spans [k, l) in destination cells; a and b are the cells holding its two
        // ends.
        const double k = i * g + j, l = k + g;
        const int a = useFloor ? static_cast<int>(std::floor(k)) : Trunc(k);
        const int b = useFloor ? static_cast<int>(std::floor(l)) : Trunc(l);
        const auto add = [&](int cell, long long weight) {
            // Shares before cell 1 or past the last cell are dropped, as happens when the source
            // block starts before or runs past the rectangle.
            if (cell >= 1 && cell <= dest)
                out.w[cell - 1][i] += weight;
        };
        // The whole span in one cell takes the full share unit * g. Shrinking 4 to 2 with unit
        // 256: g = 0.5, so pixel 0 spans [1, 1.5) and gives 128 to cell 1; pixel 1 spans [1.5, 2),
        // so a = 1 and b = 2, giving 128 to cell 1 and 0 to cell 2.
        if (a == b) {
            add(a, Trunc(unit * g));
        } else {
            // Otherwise the span is split at the cell boundary b, each part truncated separately.
            add(a, Trunc((b - k) * unit));
            add(a + 1, Trunc((l - b) * unit));
        }
    }
    return out;
}

// Enlarging: positions held inside [0, limit] (the source image, or the spanned rows).
Weights EnlargeWeights(int first, int count, double from, double size, int dest, double unit, double offset,
                       int limit)
{
    Weights out{first, count, std::vector<std::vector<long long>>(dest, std::vector<long long>(count, 0))};
    // A spacing of (size - 1) / (dest - 1) puts the first and last destination pixels exactly on
    // the first and last sample positions; a single destination pixel uses size instead.
    const double step = dest == 1 ? size / dest : (size - 1) / (dest - 1);
    for (int k = 1; k <= dest; ++k) {
        // Clamping to [0, limit] holds positions past the image or the spanned rows at the edge.
        const double pos = std::clamp((k - 1) * step + offset, 0.0, static_cast<double>(limit));
        const int xi = Trunc(pos);
        // The nearer pixel gets (1 - fraction) * unit truncated and the next gets the remainder,
        // so each destination pixel's weights total unit. Enlarging 2 to 4 with unit 257 gives
        // step 1/3: pixel 2 gets 171 and 86, and pixel 3 gets 85 and 172.
        const int near = Trunc((1 - (pos - xi)) * unit);
        // At the limit both weights land on the same pixel.
        const int next = xi + 1 <= limit ? xi + 1 : xi;
        out.w[k - 1][xi - first] += near;
        out.w[k - 1][next - first] += static_cast<long long>(unit) - near;
    }
    (void)from;
    return out;
}

std::uint32_t RefFilteredPixel(std::uint32_t d, std::uint32_t cb, std::uint32_t cg, std::uint32_t cr, std::uint32_t a)
{
    const std::uint32_t da = A(d), inv = 256 - a;
    // Alpha grows by a's share of what the destination lacks; over transparent black it equals a,
    // giving the (c * a) >> 8 channels of the worked example.
    const std::uint32_t na = da + (255 - da) * a / 255;
    const std::uint32_t blue = (((d & 0xFF) * inv) >> 8) + ((cb * a) >> 8);
    // Green and red are mixed in place and masked so the shifted product cannot spill into the
    // next channel.
    const std::uint32_t green = ((((d & 0xFF00) * inv) >> 8) & 0xFF00) + (((cg * a) >> 8) << 8);
    const std::uint32_t red = ((((d & 0xFF0000) * inv) >> 8) & 0xFF0000) + (((cr * a) >> 8) << 16);
    return na << 24 | red | green | blue;
}

// The filtered stretch as a sum over every source pixel of pixel x horizontal weight x vertical weight.
bool RefFiltered(Pixels& dst, int dw, const Source& s, const Rect& d, const RectD& f)
{
    // The source block runs from the floor of the start to the ceiling of the end and is then cut
    // to the image; a rectangle wholly past the image leaves nx or ny below 1.
    int x0 = static_cast<int>(std::floor(f.x)), y0 = static_cast<int>(std::floor(f.y));
    int nx = static_cast<int>(std::ceil(f.x - x0 + f.width)), ny = static_cast<int>(std::ceil(f.y - y0 + f.height));
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    nx = std::min(nx, s.w - x0);
    ny = std::min(ny, s.h - y0);
    if (nx < 1 || ny < 1)
        return false;
    // Shrink when the destination is no larger than the source span, else enlarge; the horizontal
    // unit is 257 and the vertical 256. The horizontal enlarge table covers every image column
    // with positions offset by f.x, while the vertical one covers only the block's rows, offset by
    // the fractional part of f.y.
    const Weights hw = d.width <= f.width ? ShrinkWeights(x0, nx, f.x, f.width, d.width, 257, false)
                                          : EnlargeWeights(0, s.w, f.x, f.width, d.width, 257, f.x, s.w - 1);
    const Weights vw = d.height <= f.height
                           ? ShrinkWeights(0, ny, f.y - y0, f.height, d.height, 256, true)
                           : EnlargeWeights(0, ny, 0, f.height, d.height, 256, f.y - std::trunc(f.y), ny - 1);
    for (int r = 0; r < d.height; ++r) {
        for (int c = 0; c < d.width; ++c) {
            long long sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < ny; ++j) {
                if (vw.w[r][j] == 0)
                    continue;
                for (int i = 0; i < hw.count; ++i) {
                    // Each weight is at most 257 * 256, so the four-channel sums stay far inside
                    // long long.
                    const long long weight = hw.w[c][i] * vw.w[r][j];
                    if (weight == 0)
                        continue;
                    const std::uint32_t p = s.At(hw.first + i, y0 + j);
                    sum[0] += B(p) * weight;
                    sum[1] += G(p) * weight;
                    sum[2] += R(p) * weight;
                    sum[3] += A(p) * weight;
                }
            }
            const auto ch = [&](int k) { return static_cast<std::uint32_t>(sum[k]) >> 16; };
            std::uint32_t& px = dst[(d.y + r) * dw + d.x + c];
            // Pixels whose weighted alpha shifts down to zero stay untouched.
            if (ch(3) != 0)
                px = RefFilteredPixel(px, ch(0), ch(1), ch(2), ch(3));
        }
    }
    return true;
}

std::uint32_t RefFastPixel(std::uint32_t d, std::uint32_t s)
{
    const std::uint32_t sa = A(s), da = A(d);
    // na cannot be zero here, because RefFast calls only with source alpha above zero.
    const std::uint32_t na = da + (255 - da) * sa / 255;
    // w is the source's share of the new alpha; over an opaque destination it is just sa. White
    // over black gives na = 255, w = 255, inv = 1 and (255 * 255) >> 8 = 254 per channel.
    const std::uint32_t w = sa * 255 / na, inv = 256 - w;
    std::uint32_t out = na << 24;
    for (std::uint32_t m : {0xFF0000u, 0xFF00u, 0xFFu})
        out |= ((((d & m) * inv) >> 8) + (((s & m) * w) >> 8)) & m;
    return out;
}

void RefFast(Pixels& dst, int dw, const Source& s, const Rect& d, const RectD& f)
{
    // Positions advance by repeated addition, not multiplication, so rounding builds up along rows
    // and columns; the reference must follow that.
    const double stepX = f.width / d.width, stepY = f.height / d.height;
    double sy = f.y;
    for (int r = 0; r < d.height; ++r, sy += stepY) {
        double sx = f.x;
        for (int c = 0; c < d.width; ++c, sx += stepX) {
            // Truncation picks the nearest-pixel source, and fully transparent samples are
            // skipped.
            const std::uint32_t p = s.At(Trunc(sx), Trunc(sy));
            std::uint32_t& px = dst[(d.y + r) * dw + d.x + c];
            if (A(p) != 0)
                px = RefFastPixel(px, p);
        }
    }
}

// Builds a straight ARGB view: a pixel pointer with null colour-table and index pointers; the
// palettized view below passes table and indices instead.
Blit::SourceView ViewOf(const Source& s) { return Blit::SourceView{s.px.data(), nullptr, nullptr, s.w, s.h}; }

}  // namespace

TEST(StretchClip, Cases)
{
    // Each case gives the clip helper's expected success and, on success, the clipped destination
    // and its fractional source rectangle.
    struct Case {
        const char* what;
        bool mirrored;
        Rect src, clip, dest;
        bool ok;
        Rect destOut;
        RectD srcOut;
    };
    // Cutting at the left: clipping the destination to x 15 drops 10 of 20 columns, and at half a
    // source pixel per destination pixel the source moves from 2 to 7 with width 5. Mirrored, the
    // 50 kept left columns map to the right half of the source, x 25 with width 25.
    const Case cases[] = {
        {"inside", false, Rect(0, 0, 10, 10), Rect(0, 0, 100, 100), Rect(5, 5, 20, 20), true, Rect(5, 5, 20, 20),
         RectD(0, 0, 10, 10)},
        {"cut at the left", false, Rect(2, 0, 10, 10), Rect(15, 0, 100, 100), Rect(5, 5, 20, 20), true,
         Rect(15, 5, 10, 20), RectD(7, 0, 5, 10)},
        {"mirrored cut at the right", true, Rect(0, 0, 50, 25), Rect(0, 0, 60, 50), Rect(10, 0, 100, 50), true,
         Rect(10, 0, 50, 50), RectD(25, 0, 25, 25)},
        {"outside the clip", false, Rect(0, 0, 10, 10), Rect(0, 0, 4, 4), Rect(5, 5, 20, 20), false, {}, {}},
        {"zero-size destination", false, Rect(0, 0, 10, 10), Rect(0, 0, 40, 40), Rect(5, 5, 0, 20), false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectD srcOut;
        Rect destOut;
        const bool ok = c.mirrored ? Blit::ClipStretchMirrored(c.src, c.clip, c.dest, &srcOut, &destOut)
                                   : Blit::ClipStretch(c.src, c.clip, c.dest, &srcOut, &destOut);
        ASSERT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(destOut, c.destOut);
            EXPECT_EQ(srcOut, c.srcOut);
        }
    }
}

TEST(StretchFiltered, WorkedExamples)
{
    // Enlarging two pixels to four: the ends sample the source pixels exactly, the middle mixes 171/86, 85/172.
    Source redBlue{{0xFFFF0000, 0xFF0000FF}, 2, 1};
    Pixels out(4, 0xFF000000);
    ASSERT_TRUE(Blit::StretchFiltered(Blit::ArgbView{out.data(), 4, 4, 1}, ViewOf(redBlue), Rect(0, 0, 4, 1),
                                      RectD(0, 0, 2, 1)));
    // The product of a horizontal weight w and the full vertical 256, shifted down by 16;
    // compositing at coverage 255 over opaque black then gives (c * 255) >> 8.
    const auto channel = [](long long v, long long w) { return static_cast<std::uint32_t>(v * w * 256) >> 16; };
    EXPECT_EQ(out[0], Argb(255, (255 * 255) >> 8, 0, 0));
    EXPECT_EQ(out[3], Argb(255, 0, 0, (255 * 255) >> 8));
    EXPECT_EQ(R(out[1]), (channel(255, 171) * 255) >> 8);
    EXPECT_EQ(B(out[1]), (channel(255, 86) * 255) >> 8);
    EXPECT_EQ(R(out[2]), (channel(255, 85) * 255) >> 8);

    // Shrinking opaque white 4x4 to 2x2: full weight, so coverage 255 and colour 255 before compositing.
    Source white{Pixels(16, 0xFFFFFFFF), 4, 4};
    Pixels small(4, 0xFF000000);
    Blit::StretchFiltered(Blit::ArgbView{small.data(), 2, 2, 2}, ViewOf(white), Rect(0, 0, 2, 2), RectD(0, 0, 4, 4));
    // Each source pixel carries 128 * 128 of weight, and the four sum to 65536, giving coverage
    // and colour 255, which composite over black to 254.
    EXPECT_EQ(small, Pixels(4, 0xFFFEFEFE));

    // Left half opaque, right half transparent black, drawn on transparent black: alpha A and (c * A) >> 8.
    Source half{Pixels(16, 0), 4, 4};
    for (int y = 0; y < 4; ++y)
        half.px[y * 4] = half.px[y * 4 + 1] = 0xFF80C040;
    Pixels onClear(4, 0);
    Blit::StretchFiltered(Blit::ArgbView{onClear.data(), 2, 2, 2}, ViewOf(half), Rect(0, 0, 2, 2), RectD(0, 0, 4, 4));
    EXPECT_EQ(onClear[0], Argb(255, (0x80 * 255) >> 8, (0xC0 * 255) >> 8, (0x40 * 255) >> 8));
    // The right destination pixel sees only transparent pixels, so its alpha sum is zero and it
    // stays 0.
    EXPECT_EQ(onClear[1], 0u);
}

// Shrinking, enlarging, mixed and fractional (clipped) source rectangles, straight and palettized.
TEST(StretchFiltered, MatchesWeightSums)
{
    // The last case takes 0.6 by 0.5 of the bottom-right pixel of the 17 by 13 source and enlarges
    // it to 20 by 20.
    struct Case {
        Rect dest;
        RectD src;
    };
    const Case cases[] = {
        {Rect(1, 2, 7, 5), RectD(0, 0, 17, 13)},        {Rect(0, 0, 30, 21), RectD(2, 1, 9, 7)},
        {Rect(3, 1, 9, 19), RectD(1, 2, 15, 6)},        {Rect(2, 2, 11, 4), RectD(0.75, 3.5, 6.25, 8.3)},
        {Rect(0, 0, 1, 1), RectD(4, 4, 3, 3)},          {Rect(0, 3, 25, 1), RectD(0, 5, 17, 1)},
        {Rect(4, 4, 20, 20), RectD(16.2, 12.4, 0.6, 0.5)},
    };
    const Source s{MixedPixels(17, 13, 8), 17, 13};
    for (bool palettized : {false, true}) {
        MemoryImage img;
        // The palettized image is built from a few-colour pattern, so the reference reads those
        // same pixels while the blitter reads table and indices.
        const Pixels px = palettized ? FewColourPixels(17, 13, 2) : s.px;
        img.SetBits(px.data(), 17, 13, true);
        if (palettized) {
            ASSERT_TRUE(img.Palletize());
        }
        const Source ref{px, 17, 13};
        const Blit::SourceView view = palettized ? Blit::SourceView{nullptr, img.colorTable, img.colorIndices, 17, 13}
                                                 : ViewOf(ref);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "palettized " << palettized << " dest " << c.dest.width << "x"
                                            << c.dest.height << " src " << c.src.x << "," << c.src.y << " "
                                            << c.src.width << "x" << c.src.height);
            Pixels got = MixedPixels(32, 24, 9);
            Pixels want = got;
            ASSERT_TRUE(Blit::StretchFiltered(Blit::ArgbView{got.data(), 32, 32, 24}, view, c.dest, c.src));
            RefFiltered(want, 32, ref, c.dest, c.src);
            ASSERT_EQ(got, want);
        }
    }
}

// Source rectangles reaching past the image: the passes read nothing outside the source (the sanitizer
// build checks every access) and every sample position is held at the image's edge.
TEST(StretchFiltered, SourceBeyondImageEdges)
{
    struct Case {
        Rect dest;
        RectD src;
    };
    const Case cases[] = {
        {Rect(0, 0, 20, 15), RectD(21, 13, 6, 5)},      // enlarging past the right and bottom edges
        {Rect(1, 1, 12, 10), RectD(-2.5, -1.5, 4, 3)},  // enlarging from above and left of the image
        {Rect(0, 0, 10, 7), RectD(-10, -6, 20, 14)},    // shrinking from far above and left
        {Rect(2, 3, 5, 4), RectD(18, 10, 12, 9)},       // shrinking past the right and bottom edges
    };
    const Source s{MixedPixels(24, 16, 12), 24, 16};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.src.x << "," << c.src.y << " " << c.src.width << "x" << c.src.height);
        Pixels got = MixedPixels(24, 18, 13);
        Pixels want = got;
        ASSERT_TRUE(Blit::StretchFiltered(Blit::ArgbView{got.data(), 24, 24, 18}, ViewOf(s), c.dest, c.src));
        RefFiltered(want, 24, s, c.dest, c.src);
        EXPECT_EQ(got, want);
    }

    Pixels untouched = MixedPixels(24, 18, 13);
    const Pixels before = untouched;
    // A source starting at x 25 of a 24-wide image leaves no source block, so the stretch reports
    // failure and writes nothing.
    EXPECT_FALSE(Blit::StretchFiltered(Blit::ArgbView{untouched.data(), 24, 24, 18}, ViewOf(s), Rect(0, 0, 5, 5),
                                       RectD(25, 0, 3, 3)));
    EXPECT_EQ(untouched, before);
}

TEST(StretchFast, MatchesNearestPixelFormula)
{
    const Source s{MixedPixels(11, 9, 30), 11, 9};
    struct Case {
        Rect dest;
        RectD src;
    };
    const Case cases[] = {
        {Rect(0, 0, 11, 9), RectD(0, 0, 11, 9)},
        {Rect(2, 1, 25, 17), RectD(1, 2, 9, 6)},
        {Rect(3, 3, 4, 5), RectD(0, 0, 11, 9)},
        {Rect(1, 0, 13, 7), RectD(0.5, 1.25, 8.5, 6.5)},
    };
    for (const Case& c : cases) {
        Pixels got = MixedPixels(30, 20, 31);
        Pixels want = got;
        // The cases cover identity, enlarging, shrinking and a fractional source rectangle.
        Blit::StretchFast(Blit::ArgbView{got.data(), 30, 30, 20}, ViewOf(s), c.dest, c.src);
        RefFast(want, 30, s, c.dest, c.src);
        EXPECT_EQ(got, want) << c.dest.width << "x" << c.dest.height;
    }

    // Scale 1, opaque white over opaque black: (255 * 255) >> 8 per channel.
    const Source white{Pixels(4, 0xFFFFFFFF), 2, 2};
    Pixels black(4, 0xFF000000);
    Blit::StretchFast(Blit::ArgbView{black.data(), 2, 2, 2}, ViewOf(white), Rect(0, 0, 2, 2), RectD(0, 0, 2, 2));
    EXPECT_EQ(black, Pixels(4, 0xFFFEFEFE));
}

// The image-level operation: clipping, the choice of stretch, and when the destination is marked changed.
TEST(MemoryImageStretch, ClipsAndMarks)
{
    MemoryImage src, dst;
    const Pixels sp = MixedPixels(10, 10, 40);
    src.SetBits(sp.data(), 10, 10, true);
    const Pixels dp(20 * 20, 0xFF000000);
    dst.SetBits(dp.data(), 20, 20, true);

    // Destination rectangle half outside the clip: only the clipped part, from the matching source part.
    dst.StretchBlt(&src, Rect(0, 0, 20, 20), Rect(0, 0, 10, 10), Rect(10, 0, 10, 20), Color::White,
                   DRAWMODE_NORMAL, true);
    Pixels want = dp;
    RefFast(want, 20, Source{sp, 10, 10}, Rect(10, 0, 10, 20), RectD(5, 0, 5, 10));
    EXPECT_EQ(Snapshot(dst), want);
    EXPECT_EQ(src.drawn, 1);

    // A tinted nearest-pixel stretch draws nothing but still marks the destination.
    int count = dst.bitsChangedCount;
    dst.StretchBlt(&src, Rect(0, 0, 20, 20), Rect(0, 0, 10, 10), Rect(0, 0, 20, 20), Color(1, 2, 3, 255),
                   DRAWMODE_NORMAL, true);
    EXPECT_EQ(Snapshot(dst), want);
    EXPECT_GT(dst.bitsChangedCount, count);

    // A source part outside the source image: the filtered stretch draws nothing and marks nothing.
    count = dst.bitsChangedCount;
    // A source part at 12, 12 lies wholly outside the 10 by 10 source.
    dst.StretchBlt(&src, Rect(0, 0, 20, 20), Rect(12, 12, 5, 5), Rect(0, 0, 20, 20), Color::White,
                   DRAWMODE_NORMAL, false);
    EXPECT_EQ(dst.bitsChangedCount, count);

    // Another image class: the fast stretch still marks the destination, the filtered one does not.
    Image other;
    dst.StretchBlt(&other, Rect(0, 0, 20, 20), Rect(0, 0, 5, 5), Rect(0, 0, 20, 20), Color::White, 0, false);
    EXPECT_EQ(dst.bitsChangedCount, count);
    dst.StretchBlt(&other, Rect(0, 0, 20, 20), Rect(0, 0, 5, 5), Rect(0, 0, 20, 20), Color::White, 0, true);
    EXPECT_GT(dst.bitsChangedCount, count);
    EXPECT_EQ(Snapshot(dst), want);

    // The filtered stretch ignores colour and mode; mirrored stretching has no memory-image body.
    MemoryImage a, b;
    a.SetBits(dp.data(), 20, 20, true);
    b.SetBits(dp.data(), 20, 20, true);
    a.StretchBlt(&src, Rect(2, 2, 15, 13), Rect(1, 1, 8, 8), Rect(0, 0, 20, 20), Color(9, 8, 7, 6), 1, false);
    b.StretchBlt(&src, Rect(2, 2, 15, 13), Rect(1, 1, 8, 8), Rect(0, 0, 20, 20), Color::White, 0, false);
    // A tint and mode 1 give the same pixels as white and mode 0.
    EXPECT_EQ(Snapshot(a), Snapshot(b));
    EXPECT_NE(Snapshot(a), dp);
    b.StretchBltMirror(&src, Rect(0, 0, 20, 20), Rect(0, 0, 10, 10), Rect(0, 0, 20, 20), Color::White, 0, false);
    EXPECT_EQ(Snapshot(a), Snapshot(b));
}

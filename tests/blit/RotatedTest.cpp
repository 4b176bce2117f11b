/*
 * Checks rotated blitting of memory images against a per-pixel reference built here. For each row
 * of the destination area, the reference turns the row's left edge into a 16.16 source position.
 * It then narrows the columns with RefColumns so every bilinear 2x2 footprint lies inside the
 * source rectangle, samples with Sample and composites with RefBlend: Over for normal mode,
 * saturating addition otherwise. Fixture supplies a seeded source, straight or palettized, and a
 * seeded destination, keeping plain copies of both for the reference. Further tests pin exact edge
 * values, empty draws and change counting.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BlitTestSupport.h"
#include "engine/blit/MemoryBlitters.h"
#include "engine/blit/RotatedKernels.h"
#include "engine/graphics/MemoryImage.h"

using namespace Vorn;
using namespace BlitTest;

namespace {

// ---- reference, one destination pixel at a time ---------------------------------------------------------

struct Sampled {
    // a is the summed weighted coverage; sr, sg and sb are colour channels each multiplied by
    // their pixel's weighted coverage, so dividing by 256 gives premultiplied colour.
    std::uint32_t a, sr, sg, sb;
};

Sampled Sample(const Pixels& src, int pitch, const Rect& sr, int u, int v, bool scale, int colourAlpha)
{
    // u and v are 16.16 offsets into the source rectangle; the integer parts pick the top-left of
    // the 2x2 block, which also reads column x0 + 1 and row y0 + 1.
    const int x0 = u >> 16, y0 = v >> 16;
    const std::uint32_t c[4] = {src[(sr.y + y0) * pitch + sr.x + x0], src[(sr.y + y0) * pitch + sr.x + x0 + 1],
                                src[(sr.y + y0 + 1) * pitch + sr.x + x0], src[(sr.y + y0 + 1) * pitch + sr.x + x0 + 1]};
    // Clearing the low bit and adding 1 makes each fraction odd, from 1 to 65535; on a whole pixel
    // fu = fv = 1, so the top-left weight is (65535 * 65535) >> 16 = 65534 and the other three are
    // 0.
    const std::uint32_t fu = (u & 0xFFFE) + 1, fv = (v & 0xFFFE) + 1;
    const std::uint32_t w[4] = {((65536 - fu) * (65536 - fv)) >> 16, ((65536 - fv) * fu) >> 16,
                                ((65536 - fu) * fv) >> 16, (fu * fv) >> 16};
    Sampled s{0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        // Opaque 255 at weight 65534 gives (255 * 65534) >> 16 = 254, the coverage AngleZeroEdges
        // expects.
        std::uint32_t a = (A(c[k]) * w[k]) >> 16;
        // Only the normal-mode tinted path folds the colour's alpha into coverage here; additive
        // mode applies it through the tint factors in RefBlend.
        if (scale)
            a = (a * colourAlpha) >> 8;
        s.a += a;
        s.sr += R(c[k]) * a;
        s.sg += G(c[k]) * a;
        s.sb += B(c[k]) * a;
    }
    return s;
}

std::uint32_t Over(std::uint32_t d, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    // Coverage above 250 writes an opaque pixel with the colour as given, ignoring the
    // destination; coverage 254 on white gives 255 * 254 / 256 = 253 per channel.
    if (a > 250)
        return Argb(255, r, g, b);
    const std::uint32_t ad = A(d);
    // Combined alpha on a 1..256 scale, stored minus one; over transparent black (ad = 0) it
    // equals a, so the pixel gets alpha a - 1 and channel 256 * c / a.
    const std::uint32_t na = 256 - ((256 - a) * (256 - ad)) / 256;
    // The destination colour is weighted by its own alpha and the uncovered share, the
    // premultiplied source is added at full weight, and the sum is divided by the new alpha.
    const auto ch = [&](std::uint32_t cd, std::uint32_t c) { return ((256 - a) * ((cd * ad) / 256) + 256 * c) / na; };
    return Argb(na - 1, ch(R(d), r), ch(G(d), g), ch(B(d), b));
}

std::uint32_t RefBlend(std::uint32_t d, const Sampled& s, const Color& c, bool additive)
{
    const bool white = c == Color::White;
    // Zero coverage leaves the destination untouched in every mode.
    if (s.a == 0)
        return d;
    if (!additive) {
        if (white)
            return Over(d, s.sr / 256, s.sg / 256, s.sb / 256, s.a);
        // Red divides the full sum once by 65536, while green and blue divide by 256 before
        // multiplying; the exact comparison depends on this rounding order.
        return Over(d, s.sr * (c.red + 1) / 65536, (s.sg / 256) * (c.green + 1) / 256,
                    (s.sb / 256) * (c.blue + 1) / 256, s.a);
    }
    if (white)
        return Argb(A(d), Sat(R(d) + s.sr / 256), Sat(G(d) + s.sg / 256), Sat(B(d) + s.sb / 256));
    // The tint factors carry the colour's alpha because Sample was not asked to scale in additive
    // mode.
    const std::uint32_t kr = c.red * c.alpha / 255, kg = c.green * c.alpha / 255, kb = c.blue * c.alpha / 255;
    return Argb(A(d), Sat(R(d) + (s.sr / 256) * kr / 256), Sat(G(d) + s.sg * kg / 65536), Sat(B(d) + s.sb * kb / 65536));
}

// Column range of one row by the source-bounds table, each bound on its own.
bool RefColumns(int pos, int step, int size, bool vAxis, int* first, int* last)
{
    // Narrows [*first, *last] so that pos + k * step, for every kept column k, leaves room for the
    // footprint on this axis; false means the row misses the source. A negative step divides by a
    // negative number, so the two bounds swap roles. Each call only tightens, so calling once per
    // axis intersects them; first may end above last, which the caller's loop treats as no
    // columns.
    if (step < 0) {
        if (pos < 0)
            return false;
        *first = std::max(*first, (size * 65536 - 0x27FFF - pos) / step);
        *last = std::min(*last, ((vAxis ? 0 : 0x7FFF) - pos) / step);
    } else if (step > 0) {
        if ((pos >> 16) >= size - 1)
            return false;
        *first = std::max(*first, (0x10000 - pos) / step);
        *last = std::min(*last, (size * 65536 - 0x17FFF - pos) / step);
    } else if (pos < 0 || pos >= (size - 1) * 65536) {
        return false;
    }
    return true;
}

void RefRotated(Pixels& dst, int dw, const Pixels& src, int sw, float x, float y, const Rect& sr, const RectD& area,
                const Color& c, int mode, double angle, float cx, float cy)
{
    // du and dv are the per-column source steps in 16.16; at angle 0 they are 65536 and 0, so u
    // advances one source pixel per destination column.
    const double cs = std::cos(angle), sn = std::sin(angle);
    const int du = static_cast<int>(cs * 65536), dv = static_cast<int>(sn * 65536);
    const int left = static_cast<int>(area.x), top = static_cast<int>(area.y);
    // Every nonzero mode takes the additive path.
    const bool additive = mode != 0;
    const bool scale = !additive && !(c == Color::White);
    for (int i = 0; i < area.height; ++i) {
        const int row = top + i;
        const float fx = static_cast<float>(left) - cx - x;
        const float fy = static_cast<float>(row) - cy - y;
        // The row's left edge, taken relative to the placement and centre, is rotated about (cx,
        // cy) and scaled to 16.16.
        const int u = static_cast<int>((fx * cs - fy * sn + cx) * 65536);
        const int v = static_cast<int>((fy * cs + fx * sn + cy) * 65536);
        // Columns are counted from the area's left edge; the inclusive range starts as the whole
        // area width.
        int first = 0, last = static_cast<int>(area.width - 1.0);
        if (!RefColumns(u, du, sr.width, false, &first, &last) || !RefColumns(v, dv, sr.height, true, &first, &last))
            continue;
        for (int k = first; k <= last; ++k) {
            std::uint32_t& d = dst[row * dw + left + k];
            d = RefBlend(d, Sample(src, sw, sr, u + k * du, v + k * dv, scale, c.alpha), c, additive);
        }
    }
}

struct Fixture {
    // srcPixels and dstPixels keep the seeded pixels so the reference works on unmodified copies.
    MemoryImage src, dst;
    Pixels srcPixels, dstPixels;
    Fixture(int sw, int sh, int dw, int dh, unsigned seed, bool palettized = false)
    {
        // The pixel vectors are filled before SetBits reads their data.
        srcPixels = palettized ? FewColourPixels(sw, sh, seed) : MixedPixels(sw, sh, seed);
        src.SetBits(srcPixels.data(), sw, sh, true);
        if (palettized)
            src.Palletize();
        dstPixels = MixedPixels(dw, dh, seed + 1);
        dst.SetBits(dstPixels.data(), dw, dh, true);
    }
};

}  // namespace

// The eight loops (source form x mode x white or tinted) at several angles, positions and centres, with
// the clip cutting the turned rectangle, against the per-pixel reference.
TEST(Rotated, MatchesReference)
{
    // Each placement gives position, angle, centre, source rectangle and clip; two clips cut the
    // turned rectangle.
    struct Placement {
        float x, y;
        double angle;
        float cx, cy;
        Rect srcRect, clip;
    };
    const Placement placements[] = {
        {6, 5, 0.0, 0, 0, Rect(1, 1, 12, 9), Rect(0, 0, 40, 30)},
        {6.5f, 5.25f, 0.0, 0, 0, Rect(0, 0, 14, 11), Rect(0, 0, 40, 30)},
        {10, 8, 0.7, 6, 4.5f, Rect(0, 0, 14, 11), Rect(0, 0, 40, 30)},
        {12.3f, 9.8f, -2.2, 3.5f, 7, Rect(2, 1, 10, 8), Rect(0, 0, 40, 30)},
        {14, 10, 3.14159265358979, 7, 5, Rect(0, 0, 14, 11), Rect(5, 7, 17, 11)},
        {9, 9, 1.5707963267949, 0, 0, Rect(0, 0, 14, 11), Rect(0, 0, 40, 30)},
        {8, 4, -0.3, 20, -3, Rect(3, 2, 9, 7), Rect(10, 0, 30, 20)},
    };
    // The second colour differs from white only in alpha, so it takes the tinted loops.
    const Color colours[] = {Color::White, Color(255, 255, 255, 254), Color(200, 100, 50, 255), Color(90, 90, 90, 128)};
    for (bool palettized : {false, true}) {
        for (const Placement& p : placements) {
            for (const Color& c : colours) {
                for (int mode : {0, 1, 2}) {
                    SCOPED_TRACE(testing::Message() << "palettized " << palettized << " angle " << p.angle << " at "
                                                    << p.x << "," << p.y << " colour " << c.red << "," << c.alpha
                                                    << " mode " << mode);
                    // A fresh fixture per case, so each draw starts from the same seeded
                    // destination.
                    Fixture f(14, 11, 40, 30, 50, palettized);
                    RectD area;
                    ASSERT_TRUE(f.dst.GetRotatedDestRect(p.x, p.y, p.srcRect, p.clip, p.angle, &area, p.cx, p.cy));
                    f.dst.BltRotated(&f.src, p.x, p.y, p.srcRect, p.clip, c, mode, p.angle, p.cx, p.cy);
                    Pixels want = f.dstPixels;
                    RefRotated(want, 40, f.srcPixels, 14, p.x, p.y, p.srcRect, area, c, mode, p.angle, p.cx, p.cy);
                    ASSERT_EQ(Snapshot(f.dst), want);
                    // Each case must change some pixels, so an empty draw cannot pass by matching
                    // an empty reference.
                    EXPECT_NE(want, f.dstPixels);
                    // The colour table must remain after the blit exactly when the source was
                    // palettized.
                    EXPECT_EQ(f.src.colorTable != nullptr, palettized);
                }
            }
        }
    }
}

TEST(Rotated, AngleZeroEdges)
{
    // An opaque white source at integer position: interior pixels from the matching source pixel alone
    // (coverage 254, so 253 per channel); the first and last source columns and the last row are not drawn.
    MemoryImage src, dst;
    const Pixels white(5 * 4, 0xFFFFFFFF);
    src.SetBits(white.data(), 5, 4, true);
    dst.Create(12, 10);
    dst.BltRotated(&src, 3, 2, Rect(0, 0, 5, 4), Rect(0, 0, 12, 10), Color::White, 0, 0.0, 0, 0);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool drawn = x >= 4 && x <= 6 && y >= 2 && y <= 4;
            EXPECT_EQ(Pixel(dst, x, y), drawn ? 0xFFFDFDFDu : 0u) << x << "," << y;
        }
    }

    // Two columns wide: nothing fits.
    MemoryImage thin;
    thin.SetBits(white.data(), 2, 4, true);
    dst.Clear();
    const int count = dst.bitsChangedCount;
    // Two columns leave no column that fits, yet the call still counts as a change.
    dst.BltRotated(&thin, 3, 2, Rect(0, 0, 2, 4), Rect(0, 0, 12, 10), Color::White, 0, 0.0, 0, 0);
    EXPECT_EQ(Snapshot(dst), Pixels(120, 0));
    EXPECT_GT(dst.bitsChangedCount, count);

    // A partially covered pixel over transparent black: alpha a - 1 and 256 * C / a per channel.
    const std::uint32_t half[4] = {0x80FF8040, 0x80FF8040, 0x80FF8040, 0x80FF8040};
    MemoryImage h;
    h.SetBits(half, 2, 2, true);
    MemoryImage one;
    one.Create(4, 4);
    one.BltF(&h, 0.5f, 0.0f, Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White, 0);
    // Sample's weights for u fraction 0.5 (fu = 0x8001) and v on a whole row (fv = 1): only the
    // top two pixels get weight, each with alpha 0x80.
    const std::uint32_t a = ((0x80u * ((65536 - 0x8001u) * 65535 >> 16)) >> 16) + ((0x80u * ((65535u * 0x8001) >> 16)) >> 16);
    // Premultiplied red as RefBlend passes it to Over; green and blue take the same form below.
    const std::uint32_t r = 255 * a / 256;
    EXPECT_EQ(Pixel(one, 1, 0), Argb(a - 1, 256 * r / a, 256 * (128 * a / 256) / a, 256 * (64 * a / 256) / a));
}

TEST(Rotated, NothingOutsideTheClipAndNoFootprintOutsideTheSource)
{
    Fixture f(9, 7, 30, 30, 70);
    const Pixels before = Snapshot(f.dst);
    RectD area;
    // A placement far outside the 30 by 30 destination yields no area.
    EXPECT_FALSE(f.dst.GetRotatedDestRect(50.0f, 50.0f, Rect(0, 0, 9, 7), Rect(0, 0, 30, 30), 0.4, &area, 4, 3));
    const int count = f.dst.bitsChangedCount;
    f.dst.BltRotated(&f.src, 50, 50, Rect(0, 0, 9, 7), Rect(0, 0, 30, 30), Color::White, 0, 0.4, 4, 3);
    EXPECT_EQ(Snapshot(f.dst), before);
    // With no area the destination is neither drawn nor counted as changed, yet the source is
    // still counted as drawn once.
    EXPECT_EQ(f.dst.bitsChangedCount, count);
    EXPECT_EQ(f.src.drawn, 1);

    // Many angles over a source rectangle at the corner of an image exactly its size: every footprint must
    // stay inside (the sanitizer build checks the reads).
    for (int step = 0; step < 64; ++step) {
        const double angle = step * 0.1;
        // 64 steps of 0.1 rad cover a full turn, and step % 2 alternates normal and additive mode.
        f.dst.BltRotated(&f.src, 10.5f, 11.25f, Rect(0, 0, 9, 7), Rect(0, 0, 30, 30), Color(10, 20, 30, 40),
                         step % 2, angle, 4.5f, 3.5f);
    }
}

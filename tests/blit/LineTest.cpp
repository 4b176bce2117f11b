/*
 * Checks the memory line drawers against hand-worked pixels. Plain lines are checked by the set of
 * pixels they walk, and by per-pixel reference formulas for normal and additive drawing.
 * Anti-aliased lines are checked by the weight each pixel and its partner row or column receives.
 * MemoryImage's line methods are checked by how they dispatch. Touched turns a drawn buffer back
 * into coordinates, DrawPlain draws one normal line on a fresh buffer, and RefLinePixel rebuilds
 * the value a normal line should leave from the old destination pixel and the colour.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "BlitTestSupport.h"
#include "engine/blit/MemoryBlitters.h"
#include "engine/graphics/MemoryImage.h"

using namespace Vorn;
using namespace BlitTest;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// The pixels a drawing changed on an image that started transparent black.
PixelSet Touched(const Pixels& px, int w, std::uint32_t background = 0)
{
    // Buffers are row-major with width w, so index i is column i % w and row i / w; with w = 6,
    // index 14 is (2, 2).
    PixelSet out;
    for (std::size_t i = 0; i < px.size(); ++i)
        if (px[i] != background)
            out.insert({static_cast<int>(i) % w, static_cast<int>(i) / w});
    return out;
}

Pixels DrawPlain(int w, int h, double x1, double y1, double x2, double y2, const Color& c, std::uint32_t fill = 0)
{
    // Every call starts from a fresh buffer set to fill, so Touched with the same background sees
    // only what the line drew.
    Pixels px(static_cast<std::size_t>(w) * h, fill);
    Blit::DrawNormalLine(Blit::ArgbView{px.data(), w, w, h}, x1, y1, x2, y2, c);
    return px;
}

// Multiplying by the mask puts c*255 in the mask's channel, half the mask rounds it, and the shift
// divides by 256; for c = 255 and mask 0xFF, (65025 + 127) >> 8 = 254.
std::uint32_t PlaceRef(std::uint32_t c, std::uint32_t m) { return ((c * m + (m >> 1)) >> 8) & m; }
std::uint32_t WeighRef(std::uint32_t d, std::uint32_t m, std::uint32_t w) { return (((d & m) * w + (m >> 1)) >> 8) & m; }

std::uint32_t RefLinePixel(std::uint32_t d, const Color& c)
{
    const std::uint32_t masks[3] = {0xFF0000, 0xFF00, 0xFF};
    const int channels[3] = {c.red, c.green, c.blue};
    // An opaque colour replaces the destination channels outright, with the alpha byte set
    // straight to 0xFF.
    if (c.alpha == 255) {
        std::uint32_t out = 0xFF000000;
        for (int i = 0; i < 3; ++i)
            out |= PlaceRef(channels[i], masks[i]);
        return out;
    }
    // A translucent colour is premultiplied by its alpha (rounding at 128) and added to the
    // destination weighted by 256 - alpha; with alpha 0 each destination channel comes back
    // unchanged, yet the alpha byte still becomes 0xFF.
    std::uint32_t out = 0xFF000000;
    for (int i = 0; i < 3; ++i)
        out += PlaceRef(static_cast<std::uint32_t>((channels[i] * c.alpha + 128) >> 8), masks[i]) +
               WeighRef(d, masks[i], 256 - c.alpha);
    return out;
}

}  // namespace

TEST(PlainLine, PixelsWalked)
{
    struct Case {
        double x1, y1, x2, y2;
        PixelSet want;
    };
    // A shallow line, the same line drawn backwards (same pixels), a diagonal, and a steep line
    // that steps left every other row.
    const Case cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
        {2, 0, 0, 4, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}}},
        // The minor step to row 1 would leave the end points' box (y up to 0.9): the line stops there.
        {0, 0, 3, 0.9, {{0, 0}, {1, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
        EXPECT_EQ(Touched(DrawPlain(6, 6, c.x1, c.y1, c.x2, c.y2, Color::White), 6), c.want);
    }
}

TEST(PlainLine, PixelValues)
{
    const Color colours[] = {Color::White, Color(10, 130, 250, 255), Color(255, 255, 255, 128), Color(90, 3, 200, 17),
                             Color(0, 0, 0, 0)};
    const Pixels dest = MixedPixels(6, 6, 21);
    for (const Color& c : colours) {
        Pixels px = dest;
        // Each colour is drawn over the same destination, so RefLinePixel gets the pixel that was
        // there before.
        Blit::DrawNormalLine(Blit::ArgbView{px.data(), 6, 6, 6}, 0, 0, 4, 2, c);
        for (auto [x, y] : PixelSet{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}})
            EXPECT_EQ(px[y * 6 + x], RefLinePixel(dest[y * 6 + x], c)) << x << "," << y;
    }
    // The 254 traced at PlaceRef: white over transparent black gives 0xFE channels.
    EXPECT_EQ(DrawPlain(6, 6, 0, 0, 4, 2, Color::White)[0], 0xFFFEFEFEu);

    // Additive drawing sets the alpha byte to 0xFF, and a channel already at 0xFF stays there
    // whatever is added.
    Pixels px(6 * 6, 0x80FFFFFF);
    Blit::DrawAdditiveLine(Blit::ArgbView{px.data(), 6, 6, 6}, 0, 0, 4, 2, Color(10, 20, 30, 255));
    EXPECT_EQ(px[0], 0xFFFFFFFFu);
    px.assign(6 * 6, 0xFF102030);
    // A half-alpha colour adds its channels scaled by 128/256: 255 adds 128, 128 adds 64, 2 adds
    // 1.
    Blit::DrawAdditiveLine(Blit::ArgbView{px.data(), 6, 6, 6}, 0, 0, 4, 2, Color(255, 128, 2, 128));
    EXPECT_EQ(px[0], Argb(255, 0x10 + 128, 0x20 + 64, 0x30 + 1));
}

TEST(LineAA, WeightsOfShallowLine)
{
    // The line from (0,0) to (4,0.5) splits coverage between rows 0 and 1: at x = 1..3 the pairs
    // sum to 255 (223+32, 191+64, 159+96), while the end columns get a single weight. Each channel
    // is 255*weight >> 8, so weight 223 gives 222.
    Pixels px(6 * 3, 0xFF000000);
    Blit::DrawNormalLineAA(Blit::ArgbView{px.data(), 6, 6, 3}, 0, 0, 4, 0.5, Color::White);
    const int top[5] = {255, 223, 191, 159, 159};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(px[x], Argb(255, 255 * top[x] >> 8, 255 * top[x] >> 8, 255 * top[x] >> 8)) << x;
    const int below[3] = {32, 64, 96};
    for (int x = 1; x <= 3; ++x)
        EXPECT_EQ(px[6 + x], Argb(255, 255 * below[x - 1] >> 8, 255 * below[x - 1] >> 8, 255 * below[x - 1] >> 8));
    EXPECT_EQ(px[6], 0xFF000000u);
    EXPECT_EQ(px[6 + 4], 0xFF000000u);

    // No partner row below the last row of the image.
    Pixels one(6, 0xFF000000);
    // The last pixel keeps weight 159, and 255*159 >> 8 = 158.
    Blit::DrawNormalLineAA(Blit::ArgbView{one.data(), 6, 6, 1}, 0, 0, 4, 0.5, Color::White);
    EXPECT_EQ(one[4], Argb(255, 158, 158, 158));
}

TEST(LineAA, BlendKeepsAndGrowsAlpha)
{
    // Translucent colour over mixed destinations, against the blend formula with the walk's weights.
    const Color c(200, 40, 90, 150);
    const Pixels dest = MixedPixels(6, 3, 4);
    Pixels px = dest;
    Blit::DrawNormalLineAA(Blit::ArgbView{px.data(), 6, 6, 3}, 0, 0, 4, 0.5, c);
    // In the 6-wide image, indices 0..4 are row 0 and 7..9 are (1..3, 1), with the shallow-line
    // weights.
    const std::pair<int, int> weighted[] = {{0, 255}, {1, 223}, {2, 191}, {3, 159}, {4, 159},
                                            {7, 32},  {8, 64},  {9, 96}};
    const std::uint32_t colour = static_cast<std::uint32_t>(c.ToInt());
    for (auto [i, weight] : weighted) {
        const std::uint32_t d = dest[i];
        // The pixel weight scales the colour's alpha plus one: weight 255 and alpha 150 give
        // 255*151 >> 8 = 150.
        const std::uint32_t a = (weight * (c.alpha + 1)) >> 8;
        const std::uint32_t na = A(d) + (255 - A(d)) * a / 255;
        std::uint32_t want = d;
        // Where the new alpha is 0 the pixel must stay as it was; otherwise the colour's share of
        // the new alpha, scaled to 0..255, mixes colour and destination channels.
        if (na != 0) {
            const std::uint32_t w = a * 255 / na;
            want = na << 24;
            for (std::uint32_t m : {0xFF0000u, 0xFF00u, 0xFFu})
                want |= (((colour & m) * w + (d & m) * (256 - w)) >> 8) & m;
        }
        EXPECT_EQ(px[i], want) << i;
    }
}

TEST(LineAA, DegenerateCases)
{
    // Truncated end points in one pixel: only that pixel.
    Pixels px(4 * 4, 0);
    Blit::DrawNormalLineAA(Blit::ArgbView{px.data(), 4, 4, 4}, 1.2, 1.3, 1.7, 1.9, Color::White);
    EXPECT_EQ(Touched(px, 4), (PixelSet{{1, 1}}));

    // Blend factor 0 on a transparent image leaves every pixel alone.
    px.assign(16, 0);
    Blit::DrawNormalLineAA(Blit::ArgbView{px.data(), 4, 4, 4}, 0, 0, 3, 2.5, Color(255, 255, 255, 0));
    EXPECT_TRUE(Touched(px, 4).empty());
}

// End points in one pixel row (or column) whose fractions run the other way: the line stays on that row
// (column) instead of stepping off it on every pixel and beyond the image.
TEST(LineAA, MinorFractionAgainstDirectionStaysOnItsRow)
{
    Pixels px(12 * 8, 0xFF000000);
    // Both end points truncate to row 6 while y falls from 6.9 to 6.2.
    Blit::DrawNormalLineAA(Blit::ArgbView{px.data(), 12, 12, 8}, 2.5, 6.9, 8.5, 6.2, Color::White);
    for (const auto& [x, y] : Touched(px, 12, 0xFF000000))
        EXPECT_TRUE(y == 6 || y == 7) << x << "," << y;
    for (int x = 2; x <= 8; ++x)
        EXPECT_NE(px[6 * 12 + x], 0xFF000000u) << x;

    Pixels col(6 * 9, 0xFF000000);
    Blit::DrawNormalLineAA(Blit::ArgbView{col.data(), 6, 6, 9}, 4.9, 1.5, 4.2, 7.5, Color::White);
    for (const auto& [x, y] : Touched(col, 6, 0xFF000000))
        EXPECT_TRUE(x == 4 || x == 5) << x << "," << y;
}

// Lines on a row or a column become fills of the rectangle they cover; slanted ones mark the image
// changed whatever the mode, and an unknown mode draws no slanted line.
TEST(MemoryImageLine, Dispatch)
{
    MemoryImage img;
    img.Create(10, 6);
    const Pixels blank = Snapshot(img);

    // Both ends truncate to row 3, and columns 2 to 7 are filled even though the line runs right
    // to left.
    img.DrawLine(7.9, 3.2, 2.1, 3.2, Color::White, DRAWMODE_NORMAL);
    PixelSet row;
    for (int x = 2; x <= 7; ++x)
        row.insert({x, 3});
    EXPECT_EQ(Touched(Snapshot(img), 10), row);

    img.Clear();
    img.DrawLineAA(4.0, 5.5, 4.0, 1.2, Color::White, DRAWMODE_NORMAL);
    EXPECT_EQ(Touched(Snapshot(img), 10), (PixelSet{{4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}}));

    img.Clear();
    // Each count is read just before its call, so the check shows that call alone raised
    // bitsChangedCount, even where no pixel changed.
    int count = img.bitsChangedCount;
    img.DrawLine(0, 0, 4, 2, Color::White, 2);
    EXPECT_EQ(Snapshot(img), blank);
    EXPECT_GT(img.bitsChangedCount, count);

    count = img.bitsChangedCount;
    // Unlike the plain additive line drawn next, this anti-aliased additive call leaves the pixels
    // as they were.
    img.DrawLineAA(0, 0, 4, 2, Color::White, DRAWMODE_ADDITIVE);
    EXPECT_EQ(Snapshot(img), blank);
    EXPECT_GT(img.bitsChangedCount, count);

    img.DrawLine(0, 0, 4, 2, Color::White, DRAWMODE_ADDITIVE);
    EXPECT_EQ(Touched(Snapshot(img), 10), (PixelSet{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
}

/*
 * Checks MemoryImage::Blt against reference per-pixel formulas for normal and additive modes,
 * across plain or palettized sources, opaque or translucent destinations and a fixed set of
 * colours. It then pins single-pixel worked examples, the handling of unsupported modes and source
 * classes, and the clamping of out-of-range colours. MakeSource and MakeDestination build fresh
 * 13x9 and 20x15 images from seeded pixel helpers. SourcePixel reads a source pixel through its
 * colour table when it has one, so the expectations use the colours the blit actually sees.
 */
#include <gtest/gtest.h>

#include "BlitTestSupport.h"
#include "engine/graphics/MemoryImage.h"

using namespace Vorn;
using namespace BlitTest;

namespace {

struct Images {
    MemoryImage src;
    MemoryImage dst;
};

void MakeSource(MemoryImage& img, bool palettized, bool partialAlpha, unsigned seed)
{
    // Palettized sources come from few-colour pixels so that Palletize can succeed; partialAlpha
    // is not used for them.
    const Pixels px = palettized ? FewColourPixels(13, 9, seed) : MixedPixels(13, 9, seed, partialAlpha);
    img.SetBits(px.data(), 13, 9, true);
    if (palettized) {
        ASSERT_TRUE(img.Palletize());
    }
}

void MakeDestination(MemoryImage& img, bool opaque, unsigned seed)
{
    Pixels px = MixedPixels(20, 15, seed);
    // OR-ing in 0xFF000000 keeps each pixel's colour and makes it fully opaque, which the normal
    // test's run step needs.
    if (opaque)
        for (auto& p : px)
            p |= 0xFF000000;
    img.SetBits(px.data(), 20, 15, true);
}

std::uint32_t SourcePixel(const MemoryImage& img, int x, int y)
{
    const int i = y * img.width + x;
    // Both forms are row-major at the image's width; a palettized image holds indices into
    // colorTable instead of colours in mBits.
    return img.colorTable != nullptr ? img.colorTable[img.colorIndices[i]] : img.mBits[i];
}

// The set includes alpha 0, alpha 254 just short of opaque, a translucent colour and non-white
// opaque ones.
const Color kColours[] = {
    Color(255, 255, 255, 255), Color(128, 128, 128, 255), Color(200, 200, 200, 100), Color(255, 0, 0, 255),
    Color(10, 200, 90, 180),   Color(255, 255, 255, 0),   Color(255, 255, 255, 254),
};

}  // namespace

// Every combination of source form, destination opacity and colour against the per-pixel formulas.
TEST(MemoryBlit, NormalBlitMatchesFormulas)
{
    // The 9x6 rectangle from (2,1) lands at (5,4), covering destination columns 5..13 and rows
    // 4..9 inside the 20x15 image, so every pixel outside that area must stay as it was.
    const Rect srcRect(2, 1, 9, 6);
    const int x = 5, y = 4;
    for (bool palettized : {false, true}) {
        for (bool opaque : {false, true}) {
            for (const Color& c : kColours) {
                SCOPED_TRACE(testing::Message() << "palettized " << palettized << " opaque " << opaque << " colour "
                                                << c.red << "," << c.green << "," << c.blue << "," << c.alpha);
                Images im;
                MakeSource(im.src, palettized, true, 7);
                MakeDestination(im.dst, opaque, 11);
                const Pixels before = Snapshot(im.dst);
                // Only an opaque destination with a white colour takes the run step: opaque source
                // pixels are copied, fully transparent ones leave the destination alone, and the
                // rest use the over-opaque formula. Every other combination is held to the general
                // composite.
                const bool runPath = opaque && c == Color::White;

                im.dst.Blt(&im.src, x, y, srcRect, c, DRAWMODE_NORMAL);

                for (int j = 0; j < im.dst.height; ++j) {
                    for (int i = 0; i < im.dst.width; ++i) {
                        const std::uint32_t d = before[j * 20 + i];
                        std::uint32_t want = d;
                        if (i >= x && i < x + srcRect.width && j >= y && j < y + srcRect.height) {
                            // Destination (i, j) maps back to source (srcRect.x + i - x, srcRect.y
                            // + j - y).
                            const std::uint32_t s = SourcePixel(im.src, srcRect.x + i - x, srcRect.y + j - y);
                            if (!runPath)
                                want = RefComposite(d, s, c);
                            else if (A(s) == 255)
                                want = s;
                            else if (A(s) != 0)
                                want = RefBlitOverOpaque(d, s);
                        }
                        ASSERT_EQ(Pixel(im.dst, i, j), want) << "at " << i << "," << j;
                    }
                }
                // Checked after the blit, so drawing from a palettized image is shown not to
                // convert it.
                EXPECT_EQ(im.src.colorTable != nullptr, palettized) << "a palettized source stays palettized";
            }
        }
    }
}

TEST(MemoryBlit, AdditiveBlitMatchesFormulas)
{
    // The 11x7 rectangle from (1,2) placed at (3,6) covers columns 3..13 and rows 6..12.
    const Rect srcRect(1, 2, 11, 7);
    const int x = 3, y = 6;
    for (bool palettized : {false, true}) {
        for (bool partialAlpha : {false, true}) {
            // MakeSource ignores partialAlpha for palettized sources, and the hasAlpha check below
            // expects true for them, so only that case runs.
            if (palettized && !partialAlpha)
                continue;
            for (const Color& c : kColours) {
                SCOPED_TRACE(testing::Message() << "palettized " << palettized << " partial " << partialAlpha
                                                << " colour " << c.red << "," << c.green << "," << c.blue << ","
                                                << c.alpha);
                Images im;
                MakeSource(im.src, palettized, partialAlpha, 3);
                MakeDestination(im.dst, false, 5);
                const Pixels before = Snapshot(im.dst);
                im.dst.Blt(&im.src, x, y, srcRect, c, DRAWMODE_ADDITIVE);
                // RefAdditive takes the partial-alpha flag, so the source's own hasAlpha must
                // match it for the reference to apply.
                ASSERT_EQ(im.src.hasAlpha, partialAlpha);
                for (int j = 0; j < im.dst.height; ++j) {
                    for (int i = 0; i < im.dst.width; ++i) {
                        const std::uint32_t d = before[j * 20 + i];
                        std::uint32_t want = d;
                        if (i >= x && i < x + srcRect.width && j >= y && j < y + srcRect.height)
                            want = RefAdditive(d, SourcePixel(im.src, srcRect.x + i - x, srcRect.y + j - y), c,
                                               partialAlpha);
                        ASSERT_EQ(Pixel(im.dst, i, j), want) << "at " << i << "," << j;
                    }
                }
            }
        }
    }
}

TEST(MemoryBlit, WorkedExamples)
{
    struct Case {
        const char* what;
        std::uint32_t src, dst;
        Color colour;
        int mode;
        std::uint32_t want;
    };
    // Half alpha over opaque white keeps red at 0xFF while green and blue fall to 0x7F; additive
    // 0x80 + 0xA0 goes past a byte and saturates at 0xFF.
    const Case cases[] = {
        {"half red over transparent black", 0x80FF0000, 0x00000000, Color::White, DRAWMODE_NORMAL, 0x80FE0000},
        {"half red over opaque white (run step)", 0x80FF0000, 0xFFFFFFFF, Color::White, DRAWMODE_NORMAL,
         0xFFFF7F7F},
        {"colour alpha 0 changes nothing", 0xFF123456, 0x80654321, Color(255, 255, 255, 0), DRAWMODE_NORMAL,
         0x80654321},
        {"transparent source pixel changes nothing", 0x00FFFFFF, 0x40102030, Color(9, 9, 9, 200), DRAWMODE_NORMAL,
         0x40102030},
        {"additive saturates and keeps destination alpha", 0xFF808080, 0xC0A0A0A0, Color::White, DRAWMODE_ADDITIVE,
         0xC0FFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryImage src, dst;
        // A 1x1 image and rectangle reduce each case to one destination pixel.
        src.SetBits(&c.src, 1, 1, true);
        dst.SetBits(&c.dst, 1, 1, true);
        dst.Blt(&src, 0, 0, Rect(0, 0, 1, 1), c.colour, c.mode);
        EXPECT_EQ(Pixel(dst, 0, 0), c.want);
    }
}

TEST(MemoryBlit, AdditiveAddsTransparentColourOfSourceWithoutPartialAlpha)
{
    // With only alphas 0 and 0xFF the source has no partial alpha, and the first pixel's colour is
    // still added despite its zero alpha: 0x102030 onto black gives 0x102030.
    const std::uint32_t src[2] = {0x00102030, 0xFF010101};
    const std::uint32_t dst[2] = {0xFF000000, 0xFF000000};
    MemoryImage s, d;
    s.SetBits(src, 2, 1, true);
    d.SetBits(dst, 2, 1, true);
    d.Blt(&s, 0, 0, Rect(0, 0, 2, 1), Color::White, DRAWMODE_ADDITIVE);
    EXPECT_EQ(Pixel(d, 0, 0), 0xFF102030u);
    EXPECT_EQ(Pixel(d, 1, 0), 0xFF010101u);
}

// Draw modes other than normal and additive, and sources of another class, draw nothing and leave the
// destination unmarked; the source is marked drawn in every case.
TEST(MemoryBlit, DispatchAndBookkeeping)
{
    const std::uint32_t px = 0xFF112233;
    MemoryImage src, dst;
    src.SetBits(&px, 1, 1, true);
    const std::uint32_t black = 0xFF000000;
    dst.SetBits(&black, 1, 1, true);

    // Mode 2 and a base Image source leave this count unchanged, while each source's drawn counter
    // reads 1 after its first call.
    const int count = dst.bitsChangedCount;
    dst.Blt(&src, 0, 0, Rect(0, 0, 1, 1), Color::White, 2);
    EXPECT_EQ(Pixel(dst, 0, 0), black);
    EXPECT_EQ(dst.bitsChangedCount, count);
    EXPECT_EQ(src.drawn, 1);

    Image other;
    dst.Blt(&other, 0, 0, Rect(0, 0, 1, 1), Color::White, DRAWMODE_NORMAL);
    EXPECT_EQ(other.drawn, 1);
    EXPECT_EQ(dst.bitsChangedCount, count);

    // An opaque source blitted over opaque black in normal mode copies the source pixel and raises
    // the count.
    dst.Blt(&src, 0, 0, Rect(0, 0, 1, 1), Color::White, DRAWMODE_NORMAL);
    EXPECT_EQ(Pixel(dst, 0, 0), px);
    EXPECT_GT(dst.bitsChangedCount, count);

    const std::uint32_t keep = Pixel(dst, 0, 0);
    dst.BltMirror(&src, 0, 0, Rect(0, 0, 1, 1), Color(1, 2, 3, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(Pixel(dst, 0, 0), keep);
}

// Colour channels outside 0..255 are held to that range by the additive operations, which look channel
// sums up in a 512-entry table: they draw as the held colour and never read past the table.
TEST(MemoryBlit, AdditiveColourOutsideChannelRange)
{
    const Color wild(300, -5, 1000, 400);
    const Color held(255, 0, 255, 255);
    // Each call builds fresh images from the same seeds, so the two snapshots differ only by the
    // colour passed in. The blit, line and rotated blit all run in additive mode onto one
    // destination.
    const auto draw = [](const Color& c, bool partialAlpha) {
        MemoryImage src, dst;
        const Pixels sp = MixedPixels(8, 8, 60, partialAlpha);
        const Pixels dp = MixedPixels(16, 16, 61);
        src.SetBits(sp.data(), 8, 8, true);
        dst.SetBits(dp.data(), 16, 16, true);
        dst.Blt(&src, 2, 3, Rect(0, 0, 8, 8), c, DRAWMODE_ADDITIVE);
        dst.DrawLine(1, 1, 14, 9, c, DRAWMODE_ADDITIVE);
        dst.BltRotated(&src, 5, 5, Rect(0, 0, 8, 8), Rect(0, 0, 16, 16), c, DRAWMODE_ADDITIVE, 0.5, 4, 4);
        return Snapshot(dst);
    };
    // Both source forms are compared, because the additive reference depends on whether the source
    // has partial alpha.
    for (bool partialAlpha : {false, true})
        EXPECT_EQ(draw(wild, partialAlpha), draw(held, partialAlpha)) << partialAlpha;
}

/*
 * Tests Graphics against RecordingImage, which logs each call it receives as a text line. The
 * tests cover the starting state, translation and clip applied to fills, lines, images, mirrored,
 * scaled, float and transformed draws, colourising, the state stack, cels, nine-patch boxes,
 * transforms and strings. The last test checks real pixels on a MemoryImage against single-pixel
 * reference fills.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/Font.h"
#include "graphics/RecordingImage.h"

namespace Vorn {
namespace {

using Calls = std::vector<std::string>;
using Testing::RecordingImage;

TEST(Graphics, StartsOnTheWholeDestination)
{
    RecordingImage dest(100, 80);
    Graphics g(&dest);
    EXPECT_EQ(g.clipRect, Rect(0, 0, 100, 80));
    EXPECT_EQ(g.color, Color(0, 0, 0, 255));
    EXPECT_TRUE(g.writeColoredString);
    EXPECT_FALSE(g.colorizeImages);

    // A null destination falls back to the static EmptyImage with an empty clip, so fills reach
    // nothing.
    Graphics none(nullptr);
    EXPECT_EQ(none.destImage, &Graphics::EmptyImage);
    EXPECT_EQ(none.clipRect, Rect(0, 0, 0, 0));
    none.FillRect(0, 0, 10, 10);  // draws nothing, and does not crash

    // GetGraphics returns a new object that the caller owns, which unique_ptr frees.
    std::unique_ptr<Graphics> made(dest.GetGraphics());
    EXPECT_EQ(made->destImage, &dest);
}

TEST(Graphics, TranslationAndClipShapeEveryFill)
{
    struct Case {
        const char* name;
        int tx, ty;
        Rect clip;  // set through SetClipRect, so translated and cut to the destination
        Rect fill;
        std::string expected;
    };
    // The clip is translated and then cut to the destination. In the translated case, (-10, -20)
    // plus (10, 20) gives (0, 0), and the fill at 5,6 lands at 15,26. A fill wholly outside the
    // clip still makes one call, with the empty rect 0,0,0,0.
    const Case cases[] = {
        {"inside", 0, 0, Rect(0, 0, 100, 80), Rect(5, 6, 7, 8), "FillRect 5,6,7,8"},
        {"translated", 10, 20, Rect(-10, -20, 100, 80), Rect(5, 6, 7, 8), "FillRect 15,26,7,8"},
        {"cut by clip", 0, 0, Rect(10, 10, 20, 20), Rect(0, 0, 15, 50), "FillRect 10,10,5,20"},
        {"clip cut by destination", 0, 0, Rect(90, 70, 50, 50), Rect(0, 0, 200, 200), "FillRect 90,70,10,10"},
        {"translated clip", 5, 5, Rect(0, 0, 10, 10), Rect(-5, -5, 100, 100), "FillRect 5,5,10,10"},
        {"outside", 0, 0, Rect(0, 0, 10, 10), Rect(20, 20, 5, 5), "FillRect 0,0,0,0"},
    };
    for (const Case& c : cases) {
        RecordingImage dest(100, 80);
        Graphics g(&dest);
        g.Translate(c.tx, c.ty);
        g.SetClipRect(c.clip);
        g.SetColor(Color(1, 2, 3, 4));
        g.FillRect(c.fill);
        ASSERT_EQ(dest.calls.size(), 1u) << c.name;
        EXPECT_EQ(dest.calls[0], c.expected + " 1,2,3,4 m0") << c.name;
    }
}

TEST(Graphics, TransparentColourSkipsFillsButNotLines)
{
    RecordingImage dest(50, 50);
    Graphics g(&dest);
    // The colour has alpha 0: fills and outlines are skipped, while lines and ClearRect are still
    // passed on.
    g.SetColor(Color(255, 255, 255, 0));
    g.FillRect(1, 1, 5, 5);
    g.DrawRect(1, 1, 5, 5);
    EXPECT_TRUE(dest.calls.empty());
    g.DrawLine(1, 1, 4, 4);
    g.ClearRect(1, 1, 2, 2);
    EXPECT_EQ(dest.calls, (Calls{"DrawLine 1,1 4,4", "ClearRect 1,1,2,2"}));
}

TEST(Graphics, ClipOnlyShrinksAndAnEmptyClipDrawsNothing)
{
    RecordingImage dest(100, 100);
    RecordingImage source(10, 10);
    Graphics g(&dest);
    g.ClipRect(10, 10, 50, 50);
    // ClipRect intersects with the current clip. (10, 10, 50, 50) cut by (0, 0, 30, 200) gives
    // (10, 10, 20, 50), and a disjoint rect leaves (0, 0, 0, 0).
    g.ClipRect(0, 0, 30, 200);
    EXPECT_EQ(g.clipRect, Rect(10, 10, 20, 50));
    g.ClipRect(70, 70, 5, 5);
    EXPECT_EQ(g.clipRect, Rect(0, 0, 0, 0));
    g.DrawImage(&source, 0, 0);
    g.DrawImageRegionMirror(&source, 0, 0, Rect(0, 0, 10, 10), true);
    EXPECT_TRUE(dest.calls.empty());
    g.ClearClipRect();
    EXPECT_EQ(g.clipRect, Rect(0, 0, 100, 100));
}

TEST(Graphics, OutlineInsideTheClipIsOneCallElseFourClippedFills)
{
    RecordingImage dest(40, 40);
    Graphics g(&dest);
    g.Translate(2, 3);
    g.DrawRect(10, 10, 5, 3);
    // An outline wholly inside the clip goes out as one DrawRect, moved by the translation from
    // 10,10 to 12,13.
    EXPECT_EQ(dest.calls, (Calls{"DrawRect 12,13,5,3 0,0,0,255 m0"}));

    dest.calls.clear();
    g.SetClipRect(0, 0, 15, 40);  // the right column x = 15 (17 translated) is outside: an empty fill
    g.DrawRect(10, 10, 5, 3);
    // The translated clip ends at x = 17. The top and bottom rows stay 5 wide, but the right
    // column starts at 17 and gets width 0. The bottom row is at 13 + 3 = 16.
    EXPECT_EQ(dest.calls, (Calls{"FillRect 12,13,5,1 0,0,0,255 m0", "FillRect 12,16,5,1 0,0,0,255 m0",
                                 "FillRect 12,14,1,2 0,0,0,255 m0", "FillRect 17,14,0,2 0,0,0,255 m0"}));
}

TEST(Graphics, LinesAreTranslatedInDoublesAndClipped)
{
    struct Case {
        int x1, y1, x2, y2;
        std::string expected;  // empty: nothing drawn
    };
    // Ends are clipped to the 100x100 destination, 0 to 99. Reversed ends give the same
    // left-to-right result, so 0,150 to 150,0 comes out as 99,51 to 51,99. Lines wholly outside
    // draw nothing.
    const Case cases[] = {
        {-10, 5, 300, 5, "DrawLine 0,5 99,5"},
        {300, 5, -10, 5, "DrawLine 0,5 99,5"},
        {50, -20, 50, 500, "DrawLine 50,0 50,99"},
        {-10, -10, 110, 110, "DrawLine 0,0 99,99"},
        {0, 150, 150, 0, "DrawLine 99,51 51,99"},
        {-5, -1, -1, -5, ""},
        {100, 0, 120, 50, ""},
        {10, 100, 90, 140, ""},
    };
    for (const Case& c : cases) {
        RecordingImage dest(100, 100);
        Graphics g(&dest);
        g.DrawLine(c.x1, c.y1, c.x2, c.y2);
        if (c.expected.empty())
            EXPECT_TRUE(dest.calls.empty()) << c.x1 << "," << c.y1;
        else
            EXPECT_EQ(dest.calls, Calls{c.expected}) << c.x1 << "," << c.y1;
    }

    // A fractional translation truncates image positions but not line ends.
    RecordingImage dest(100, 100);
    RecordingImage source(4, 4);
    Graphics g(&dest);
    g.transX = 0.75f;
    g.DrawLine(1, 2, 5, 2);
    g.DrawImage(&source, 1, 0);
    // The line ends keep the 0.75 (1.75 and 5.75), while the image's x of 1 + 0.75 is truncated to
    // 1.
    EXPECT_EQ(dest.calls, (Calls{"DrawLine 1.75,2 5.75,2", "Blt 1,0 src 0,0,4,4 255,255,255,255 m0"}));
}

TEST(Graphics, ImagesAreCutToTheClipWithTheirSource)
{
    struct Case {
        int x, y;
        Rect src;  // (0, 0, 0, 0) draws the whole image
        std::string expected;
    };
    // The clip spans x 10 to 29 and y 10 to 39. At 5,8, 5 columns and 2 rows are cut, giving src
    // 5,2,11,6 at 10,10. At 25,35, only 5x5 fits. With region (4, 2, 10, 5) at 2,8, 8 columns and
    // 2 rows are cut, leaving src 12,4,2,3.
    const Case cases[] = {
        {20, 20, Rect(), "Blt 20,20 src 0,0,10,8"},
        {12, 12, Rect(), "Blt 12,12 src 0,0,16,8"},
        {5, 8, Rect(), "Blt 10,10 src 5,2,11,6"},
        {25, 35, Rect(), "Blt 25,35 src 0,0,5,5"},
        {2, 8, Rect(4, 2, 10, 5), "Blt 10,10 src 12,4,2,3"},
        {26, 12, Rect(1, 1, 6, 6), "Blt 26,12 src 1,1,4,6"},
        {30, 20, Rect(), ""},
        {0, 0, Rect(16, 0, 1, 8), ""},        // reaches one past the right edge
        {0, 0, Rect(0, 7, 16, 2), ""},        // past the bottom
        {20, 20, Rect(-1, 0, 4, 4), ""},      // negative origins would read before the pixels
        {20, 20, Rect(0, -3, 4, 4), ""},
        {20, 20, Rect(2, 2, -1, 4), ""},
    };
    for (const Case& c : cases) {
        RecordingImage dest(100, 100);
        RecordingImage source(16, 8);
        Graphics g(&dest);
        g.SetClipRect(10, 10, 20, 30);
        // A default Rect equals (0, 0, 0, 0), the case's marker for drawing the whole image.
        if (c.src == Rect())
            g.DrawImage(&source, c.x, c.y);
        else
            g.DrawImageRegion(&source, c.x, c.y, c.src);
        if (c.expected.empty())
            EXPECT_TRUE(dest.calls.empty()) << c.x << "," << c.y;
        else
            EXPECT_EQ(dest.calls, Calls{c.expected + " 255,255,255,255 m0"}) << c.x << "," << c.y;
    }
}

TEST(Graphics, MirroredRegionTakesTheCutFromTheSourcesLeft)
{
    RecordingImage dest(100, 100);
    RecordingImage source(20, 10);
    Graphics g(&dest);
    g.SetClipRect(10, 0, 12, 100);
    g.DrawImageRegionMirror(&source, 5, 0, Rect(2, 1, 10, 5), true);   // left 5 columns cut
    g.DrawImageRegionMirror(&source, 15, 0, Rect(2, 1, 10, 5), true);  // right 3 columns cut
    g.DrawImageRegionMirror(&source, 0, 0, Rect(12, 0, 10, 5), true);  // beyond the right edge
    g.DrawImageRegionMirror(&source, 0, 0, Rect(-2, 0, 10, 5), true);  // before the left edge
    // Mirrored, the destination's left columns come from the source's right. At 5, the 5 columns
    // cut on the destination's left keep the source from x 2, 5 wide. At 15, the 3 columns cut on
    // the right drop the source's leftmost 3, giving src 5,1,7,5.
    EXPECT_EQ(dest.calls, (Calls{"BltMirror 10,0 src 2,1,5,5", "BltMirror 15,0 src 5,1,7,5"}));
}

TEST(Graphics, ScaledImagesStretchAboutTheOrigin)
{
    RecordingImage dest(200, 200);
    RecordingImage source(10, 5);
    Graphics g(&dest);
    g.Translate(10, 0);
    g.SetScale(1.5f, 0.5f, 20, 40);  // origin stored translated: (30, 40)
    g.SetFastStretch(true);
    g.DrawImage(&source, 40, 10);
    g.DrawImageRegion(&source, 3, 1, Rect(2, 1, 3, 3));
    g.DrawImageRegion(&source, 3, 1, Rect(2, 1, 9, 3));  // outside the image: nothing
    // The origin is (20, 40) plus the translation, which is (30, 40). The image at 40 + 10 = 50,
    // 10 goes to x = 30 + (50 - 30) * 1.5 = 60 and y = 40 + (10 - 40) * 0.5 = 25, with size 10 *
    // 1.5 = 15 by 5 * 0.5 = 2.5, shown as 3.
    EXPECT_EQ(dest.calls, (Calls{"StretchBlt 60,25,15,3 src 0,0,10,5 clip 0,0,200,200 fast",
                                 "StretchBlt 4,20,5,2 src 2,1,3,3 clip 0,0,200,200 fast"}));
}

TEST(Graphics, FloatAndTransformedDrawsGetTranslationClipAndColour)
{
    RecordingImage dest(64, 64);
    RecordingImage source(8, 6);
    Graphics g(&dest);
    g.Translate(3, 4);
    g.SetClipRect(0, 0, 20, 20);
    g.SetLinearBlend(true);
    g.DrawImageF(&source, 1.5f, 2.25f);
    g.DrawImageRegionF(&source, 0.5f, 0, Rect(1, 1, 2, 2));
    g.DrawImageRegionF(&source, 0.5f, 0, Rect(7, 1, 2, 2));  // outside the image: nothing
    g.DrawImageRotated(&source, 1, 2, 0.5, 4, 3, nullptr);
    const Rect part(2, 0, 4, 4);
    g.DrawImageRotatedF(&source, 1.5f, 2, 1.0, 0.5f, 0.5f, &part);
    g.DrawImageMatrix(&source, Matrix3(), 1, 2);
    const TriVertex tris[1][3] = {};
    g.DrawTrianglesTex(&source, tris, 1);
    // Float positions get the translation added (1.5 + 3 = 4.5 and 2.25 + 4 = 6.25), and the clip
    // is passed already translated. Triangles are not moved, but the translation is passed with
    // them as t3,4. Only the matrix draw shows the linear blend flag. A region 7 + 2 wide overruns
    // the 8-wide source, so it draws nothing.
    EXPECT_EQ(dest.calls, (Calls{
                              "BltF 4.5,6.25 src 0,0,8,6 clip 3,4,20,20",
                              "BltF 3.5,4 src 1,1,2,2 clip 3,4,20,20",
                              "BltRotated 4,6 src 0,0,8,6 clip 3,4,20,20 a0.5 c4,3",
                              "BltRotated 4.5,6 src 2,0,4,4 clip 3,4,20,20 a1 c0.5,0.5",
                              "BltMatrix 4,6 src 0,0,8,6 clip 3,4,20,20 blend",
                              "BltTrianglesTex 1 clip 3,4,20,20 t3,4",
                          }));
}

TEST(Graphics, ColourisingChoosesTheImageColourAndModeIsPassed)
{
    RecordingImage dest(64, 64);
    RecordingImage source(2, 2);
    Graphics g(&dest);
    g.SetColor(Color(10, 20, 30, 40));
    g.SetDrawMode(DRAWMODE_ADDITIVE);
    g.DrawImage(&source, 0, 0);
    g.SetColorizeImages(true);
    g.DrawImage(&source, 0, 0);
    // Without colourising, images are drawn white and opaque whatever the colour is. With it, they
    // take the Graphics colour. The additive mode, m1, is passed either way.
    EXPECT_EQ(dest.calls, (Calls{"Blt 0,0 src 0,0,2,2 255,255,255,255 m1", "Blt 0,0 src 0,0,2,2 10,20,30,40 m1"}));
}

TEST(Graphics, PushAndPopRestoreTheWholeState)
{
    RecordingImage dest(64, 64);
    Graphics g(&dest);
    // Popping an empty stack changes nothing. Each pop restores translation, clip, colour, draw
    // mode and colourising together.
    g.PopState();  // empty stack: nothing
    g.PushState();
    g.Translate(5, 5);
    g.SetClipRect(0, 0, 10, 10);
    g.SetColor(Color(1, 1, 1));
    g.SetDrawMode(DRAWMODE_ADDITIVE);
    g.PushState();
    g.SetColorizeImages(true);
    g.PopState();
    EXPECT_FALSE(g.colorizeImages);
    EXPECT_EQ(g.clipRect, Rect(5, 5, 10, 10));
    g.PopState();
    EXPECT_EQ(g.transX, 0.0f);
    EXPECT_EQ(g.clipRect, Rect(0, 0, 64, 64));
    EXPECT_EQ(g.color, Color());
    EXPECT_EQ(g.drawMode, DRAWMODE_NORMAL);
    EXPECT_TRUE(g.stateStack.empty());

    g.PushState();
    // Create shares the destination but starts with an empty state stack, even when the source has
    // one pushed.
    std::unique_ptr<Graphics> copy(g.Create());
    EXPECT_TRUE(copy->stateStack.empty());
    EXPECT_EQ(copy->destImage, &dest);
}

TEST(Graphics, CelsOutsideTheGridDrawNothing)
{
    RecordingImage dest(200, 200);
    RecordingImage sheet(30, 20);
    sheet.numCols = 3;
    sheet.numRows = 2;
    Graphics g(&dest);
    g.DrawImageCel(&sheet, 0, 0, 7);
    g.DrawImageCel(&sheet, 0, 0, -1);
    g.DrawImageCelColRow(&sheet, 0, 0, 3, 0);
    g.DrawImageCel(&sheet, 50, 60, 4);
    g.DrawImageCelMirror(&sheet, 50, 60, 2);
    // The 30x20 sheet has 3x2 cels of 10x10. Index 7, index -1 and column 3 fall outside the grid.
    // Cel 4 is column 1, row 1, so src 10,10, and cel 2 mirrored is src 20,0.
    EXPECT_EQ(dest.calls,
              (Calls{"Blt 50,60 src 10,10,10,10 255,255,255,255 m0", "BltMirror 50,60 src 20,0,10,10"}));
}

TEST(Graphics, NinePatchTilesEdgesAndCentre)
{
    RecordingImage dest(200, 200);
    RecordingImage box(10, 10);
    Graphics g(&dest);
    g.DrawImageBox(Rect(5, 5, 30, 10), &box);
    auto count = [&dest](const std::string& text) {
        return std::count_if(dest.calls.begin(), dest.calls.end(),
                             [&text](const std::string& call) { return call.find(text) != std::string::npos; });
    };
    // Corners 3 x 3, middle 4 x 4; the top edge is repeated ceil(24 / 4) = 6 times.
    EXPECT_EQ(count("src 3,0,4,3"), 6);
    EXPECT_EQ(count("src 3,7,4,3"), 6);
    EXPECT_EQ(count("src 0,3,3,4"), 1);
    EXPECT_EQ(count("src 3,3,4,4"), 6);
    EXPECT_EQ(count("Blt 5,5 src 0,0,3,3"), 1);
    EXPECT_EQ(count("Blt 32,12 src 7,7,3,3"), 1);
    EXPECT_EQ(count("Blt 28,8 src 3,3,4,4"), 1);  // the last centre tile is cut by the centre clip
    g.DrawImageBoxRegion(Rect(0, 0, 0, 5), Rect(0, 0, 30, 30), &box);
    // The first box makes 4 corners, 6 + 6 top and bottom tiles, 1 + 1 side tiles for the 4-tall
    // middle, and 6 centre tiles, which is 24. The second call, with a zero-width rect, adds no
    // call.
    EXPECT_EQ(dest.calls.size(), 24u);  // 4 corners, 12 edge tiles, 2 side tiles, 6 centre tiles
}

TEST(Graphics, SimpleTransformsPickTheMatchingBlit)
{
    RecordingImage dest(200, 200);
    RecordingImage source(10, 6);
    Graphics g(&dest);

    Transform2D plain;
    plain.Translate(2, 1);
    g.DrawImageTransform(&source, plain, 50, 50);  // centred: 50 + 2 - 5 + 0.5, 50 + 1 - 3 + 0.5
    g.DrawImageTransformF(&source, plain, 50, 50);

    Transform2D mirror;
    mirror.Scale(-1, 1);
    g.DrawImageTransform(&source, mirror, 50, 50);

    Transform2D scaled;
    scaled.Scale(2, 0.5f);
    g.DrawImageTransform(&source, scaled, 50, 50);

    Transform2D turned;
    turned.RotateRad(0.25f);
    turned.Translate(1, 2);
    g.DrawImageTransformRegionF(&source, turned, Rect(0, 0, 4, 6), 50, 50);

    Transform2D complex;
    complex.Scale(2, 2);
    complex.RotateRad(1);
    g.DrawImageTransformRegion(&source, complex, Rect(0, 0, 4, 4), 7, 8);

    // A plain translation is centred: 50 + 2 - 5 + 0.5 = 47.5, truncated to 47, while the float
    // variant keeps 47.5. Scale (-1, 1) gives a mirror at 50 - 5, 50 - 3. Scale (2, 0.5) gives a
    // 20x3 stretch at 40 and 48. A rotation keeps its angle, with a centre of 2,3, half of the 4x6
    // region. Scale combined with rotation falls back to a matrix draw.
    EXPECT_EQ(dest.calls, (Calls{
                              "Blt 47,48 src 0,0,10,6 255,255,255,255 m0",
                              "BltF 47.5,48.5 src 0,0,10,6 clip 0,0,200,200",
                              "BltMirror 45,47 src 0,0,10,6",
                              "StretchBlt 40,48,20,3 src 0,0,10,6 clip 0,0,200,200",
                              "BltRotated 49.5,49.5 src 0,0,4,6 clip 0,0,200,200 a0.25 c2,3",
                              "BltMatrix 7,8 src 0,0,4,4 clip 0,0,200,200",
                          }));
}

TEST(Graphics, StringsGoToTheFontUntranslatedWithColourAndClip)
{
    struct RecordingFont : Font {
        std::vector<std::string> calls;
        void DrawText(Graphics* g, int x, int y, const std::wstring& text, const Color& c, const Rect& clip) override
        {
            calls.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::string(text.begin(), text.end()) +
                            " " + RecordingImage::C(c) + " " + RecordingImage::R(clip) +
                            (g->transX == 4.0f ? " t4" : ""));
        }
        Font* Clone() override { return new RecordingFont(*this); }
    } font;
    RecordingImage dest(50, 50);
    Graphics g(&dest);
    g.DrawString(L"none", 1, 2);  // no font: nothing
    g.Translate(4, 0);
    g.SetClipRect(0, 0, 10, 10);
    g.SetFont(&font);
    g.SetColor(Color(9, 8, 7));
    g.DrawString(L"hi", 1, 2);
    // The font gets the untranslated 1,2 and the translated clip 4,0,10,10. The translation stays
    // on the Graphics as t4, and nothing reaches the destination image.
    EXPECT_EQ(font.calls, (std::vector<std::string>{"1,2 hi 9,8,7,255 4,0,10,10 t4"}));
    EXPECT_TRUE(dest.calls.empty());
}

// End to end on a memory image: the pixels a translated, clipped fill changes, against a reference.
TEST(Graphics, FillsOnAMemoryImageMatchTheReference)
{
    struct Case {
        int tx, ty;
        Rect clip;
        Rect fill;
        Color colour;
    };
    // The expected value of each covered pixel comes from filling a 1x1 MemoryImage holding the
    // same start pixel with the same colour, so the blend rule is not written out twice. A pixel
    // is covered when it lies in both the translated clip, cut to 8x6, and the translated fill.
    const Case cases[] = {
        {0, 0, Rect(0, 0, 8, 6), Rect(2, 1, 3, 2), Color(200, 100, 50, 255)},
        {3, 2, Rect(-3, -2, 8, 6), Rect(-5, -5, 4, 20), Color(10, 20, 30, 128)},
        {1, 1, Rect(2, 2, 3, 3), Rect(0, 0, 8, 8), Color(255, 255, 255, 64)},
    };
    for (const Case& c : cases) {
        MemoryImage image;
        std::vector<std::uint32_t> start(48);
        for (std::size_t i = 0; i < start.size(); ++i)
            start[i] = (i % 3 == 0) ? 0u : 0xFF000000u | static_cast<std::uint32_t>(i * 0x030507);
        image.SetBits(start.data(), 8, 6, true);
        Graphics g(&image);
        g.Translate(c.tx, c.ty);
        g.SetClipRect(c.clip);
        g.SetColor(c.colour);
        g.FillRect(c.fill);

        const Rect clip = Rect(c.clip.x + c.tx, c.clip.y + c.ty, c.clip.width, c.clip.height).Intersection(Rect(0, 0, 8, 6));
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                const std::uint32_t before = start[static_cast<std::size_t>(y * 8 + x)];
                const bool covered = clip.Contains(x, y) &&
                                     Rect(c.fill.x + c.tx, c.fill.y + c.ty, c.fill.width, c.fill.height).Contains(x, y);
                std::uint32_t expected = before;
                if (covered) {
                    MemoryImage one;
                    one.SetBits(&before, 1, 1, true);
                    one.FillRect(Rect(0, 0, 1, 1), c.colour, DRAWMODE_NORMAL);
                    expected = one.mBits[0];
                }
                EXPECT_EQ(image.mBits[y * 8 + x], expected) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace Vorn

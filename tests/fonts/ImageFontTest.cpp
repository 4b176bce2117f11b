/*
 * Tests ImageFont fonts built either from a text descriptor that uses the PNG glyph strip written
 * in SetUp, or from a width file that uses an in-memory strip. Each test loads a fresh font
 * through Load, which adds extra commands after kBaseDescriptor. The tests then check measuring
 * and kerning, layer choice by tags and point ranges, scaling and cloning, drawing into a
 * MemoryImage, use of the render command pool, and how descriptor errors are reported.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FontTestSupport.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/ImageFont.h"

namespace Vorn {
namespace {

using FontTest::PixelAt;
using FontTest::RecordingHost;
using FontTest::TempFolder;

// Three 8 x 8 glyphs A, B, V with advance 9; kerning AV -2; a shadow layer under the main one
// that only the tag "shadow" turns on.
const char* const kBaseDescriptor =
    "# test font\n"
    "SetDefaultPointSize 16;\n"
    "CreateHorzSpanRectList STRIP (0 0 0 8) (8 8 8);\n"
    "CreateLayer MAIN;\n"
    "LayerSetImage MAIN 'glyphs.png';\n"
    "LayerSetImageMap MAIN ('A' 'B' 'V') STRIP;\n"
    "LayerSetCharWidths MAIN ('A' 'B' 'V' ' ') (9 9 9 5);\n"
    "LayerSetAscent MAIN 8;\n"
    "LayerSetPointSize MAIN 16;\n"
    "LayerSetKerningPairs MAIN ('AV') (-2);\n"
    "CreateLayerFrom SHADOW MAIN;\n"
    "LayerSetBaseOrder SHADOW -1;\n"
    "LayerSetOffset SHADOW (2 2);\n"
    "LayerSetColorMult SHADOW (0 0 0 1);\n"
    "LayerRequireTags SHADOW ('shadow');\n";

class ImageFontFixture : public ::testing::Test {
protected:
    // Each test gets its own folder, which is removed when the fixture is destroyed.
    TempFolder folder{"imagefont"};

    // Three 8-pixel glyphs make a 24 x 8 picture, which matches the three rectangles of STRIP.
    void SetUp() override { ASSERT_FALSE(FontTest::WriteGlyphStrip(folder, "glyphs.png", 3, 8).empty()); }

    std::unique_ptr<ImageFont> Load(const std::string& extra, ResourceHost* host = nullptr)
    {
        const std::string path = folder.Write("font.txt", std::string(kBaseDescriptor) + extra);
        // With a null host, errors are only stored in fontData->error and no popup is shown.
        return std::make_unique<ImageFont>(host, path);
    }
};

TEST_F(ImageFontFixture, LoadsAndMeasuresWithKerning)
{
    auto font = Load("");
    ASSERT_TRUE(font->fontData->loaded) << font->fontData->error;
    EXPECT_EQ(font->PointSize(), 16);
    EXPECT_EQ(font->Ascent(), 8);
    EXPECT_EQ(font->Height(), 8);
    EXPECT_EQ(font->activeLayerList.size(), 1u);
    EXPECT_EQ(font->MeasureString(L"A"), 9);
    // The pair AV gets 9 + 9 - 2 = 16, while VA has no kerning pair and measures 9 + 9 = 18.
    EXPECT_EQ(font->MeasureString(L"AV"), 16);
    EXPECT_EQ(font->MeasureString(L"VA"), 18);
    EXPECT_EQ(font->MeasureCharAfter(L'V', L'A'), 9);  // the base measure ignores kerning
    EXPECT_EQ(font->MeasureString(L"\x0141"), 9);        // low byte 0x41
    // The name is looked up regardless of case, and the expected text places the three spans side
    // by side at x 0, 8 and 16; an unknown name gives an empty string.
    EXPECT_EQ(font->DefineText("strip"), "((0, 0, 8, 8), (8, 0, 8, 8), (16, 0, 8, 8))");
    EXPECT_EQ(font->DefineText("none"), "");
    // Reading the descriptor a second time into data that has already loaded returns false.
    EXPECT_FALSE(font->fontData->ReadDescriptor(nullptr, folder.File("font.txt")));  // read once only

    // One character past the unscaled path: glyph images are shared, not copied.
    EXPECT_FALSE(font->activeLayerList.front().ownsImage);
}

TEST_F(ImageFontFixture, DrawsGlyphsInLayerOrderWithLayerColours)
{
    auto font = Load("");
    ASSERT_TRUE(font->fontData->loaded);
    // Tags are stored upper-cased, so only the upper-case query finds "shadow".
    EXPECT_TRUE(font->InsertTag("shadow"));
    EXPECT_FALSE(font->ContainsTag("shadow"));
    EXPECT_TRUE(font->ContainsTag("SHADOW"));

    MemoryImage target;
    target.Create(40, 20);
    Graphics g(&target);
    g.SetColor(Color(0, 0, 255));
    std::list<Rect> rects;
    int width = 0;
    font->DrawTextCollect(&g, 0, 10, L"AB", Color(255, 0, 0), Rect(0, 0, 40, 20), &rects, &width);

    EXPECT_EQ(width, 18);
    ASSERT_EQ(rects.size(), 4u);  // per character: main, then shadow
    EXPECT_EQ(rects.front().x, 0);
    // The first rectangle is A's main glyph, at x 0 and y = baseline 10 - ascent 8 = 2.
    EXPECT_EQ(rects.front().y, 2);
    // SHADOW has base order -1 and is drawn first, so the red main glyph at x 0..7 covers it.
    EXPECT_TRUE(FontTest::Near(PixelAt(target, 5, 5), 0xFFFF0000u));   // main covers the shadow drawn before it
    EXPECT_TRUE(FontTest::Near(PixelAt(target, 9, 11), 0xFF000000u));  // shadow alone, one pixel past A's shadow corner
    EXPECT_EQ(PixelAt(target, 30, 5), 0u);           // nothing drawn beyond the text
    // The caller's state is left as it was.
    EXPECT_EQ(g.GetColor(), Color(0, 0, 255));
    EXPECT_FALSE(g.GetColorizeImages());

    // EraseTag matches regardless of case, so the second call finds nothing left to erase.
    EXPECT_TRUE(font->EraseTag("Shadow"));
    EXPECT_FALSE(font->EraseTag("shadow"));
    // The shadow adds no advance, and measuring rebuilds the active layers down to MAIN alone.
    EXPECT_EQ(font->MeasureString(L"AB"), 18);
    EXPECT_EQ(font->activeLayerList.size(), 1u);
}

TEST_F(ImageFontFixture, ScalesForOtherPointSizesAndCopiesScaledImages)
{
    auto font = Load("");
    ASSERT_TRUE(font->fontData->loaded);
    font->ChangePointSize(24);
    EXPECT_EQ(font->MeasureString(L"A"), 13);  // (int)(9 * 24 / 16)
    // 8 * 24 / 16 = 12.
    EXPECT_EQ(font->Ascent(), 12);
    EXPECT_EQ(font->Height(), 12);
    const ActiveFontLayer& active = font->activeLayerList.front();
    // Once scaled, the layer holds its own image, unlike the shared image at the unscaled size.
    EXPECT_TRUE(active.ownsImage);
    // B's source rectangle, at x 8 with width 8, is scaled by 24 / 16 = 1.5 to 12 and 12.
    EXPECT_EQ(active.scaledCharImageRects['B'].x, 12);
    EXPECT_EQ(active.scaledCharImageRects['B'].width, 12);

    std::unique_ptr<Font> copy(font->Clone());
    auto* imageCopy = static_cast<ImageFont*>(copy.get());
    // The clone shares the loaded font data and raises its reference count, but gets its own
    // scaled image.
    EXPECT_EQ(imageCopy->fontData, font->fontData);
    EXPECT_EQ(font->fontData->refCount, 2);
    ASSERT_EQ(imageCopy->activeLayerList.size(), 1u);
    EXPECT_NE(imageCopy->activeLayerList.front().scaledImage, active.scaledImage);

    MemoryImage target;
    target.Create(40, 20);
    Graphics g(&target);
    copy->DrawText(&g, 0, 12, L"A", Color(0, 255, 0), Rect(0, 0, 40, 20));
    // At size 24, A covers x 0..11, and rows 0..11 from baseline 12 - ascent 12, so (11, 11) is
    // its last pixel and (12, 11) lies outside it.
    EXPECT_TRUE(FontTest::Near(PixelAt(target, 11, 11), 0xFF00FF00u));
    EXPECT_EQ(PixelAt(target, 12, 11), 0u);
}

TEST_F(ImageFontFixture, OrdersClampToBucketsAndPoolLimitsOneCall)
{
    // Orders -200 and 300 are clamped into buckets 0 and 255; A takes pool slot 0 and B takes slot
    // 1, each at the head of its bucket.
    auto font = Load("LayerSetCharOrders MAIN ('A' 'B') (-200 300);\n");
    ASSERT_TRUE(font->fontData->loaded);
    MemoryImage target;
    target.Create(20, 20);
    Graphics g(&target);
    font->DrawText(&g, 0, 10, L"AB", Color(255, 255, 255), Rect());
    EXPECT_EQ(gRenderHead[0], &gRenderCommandPool[0]);
    EXPECT_EQ(gRenderHead[255], &gRenderCommandPool[1]);

    int width = 0;
    // Each character uses one pool command, so 5000 characters stop at the pool size, and the
    // width counts only those characters at 9 each.
    font->DrawTextCollect(&g, 0, 10, std::wstring(5000, L'B'), Color(255, 255, 255), Rect(), nullptr, &width);
    EXPECT_EQ(width, kRenderCommandPoolSize * 9);
}

TEST_F(ImageFontFixture, LayerColourChannelsStayWithinRange)
{
    // Red becomes 255 * 0.5 - 255, which is below 0 and is clamped to 0; the other channels and
    // the caller's alpha of 128 pass through unchanged.
    auto font = Load("LayerSetColorMult MAIN (0.5 1 1 1);\nLayerSetColorAdd MAIN (-1 0 0 0);\n");
    ASSERT_TRUE(font->fontData->loaded);
    MemoryImage target;
    target.Create(20, 20);
    Graphics g(&target);
    font->DrawText(&g, 0, 10, L"A", Color(255, 255, 255, 128), Rect());
    EXPECT_EQ(gRenderCommandPool[0].color, Color(0, 255, 255, 128));

    auto bright = Load("LayerSetColorAdd MAIN (1 0 0 0);\n");
    bright->DrawText(&g, 0, 10, L"A", Color(255, 0, 0, 128), Rect());
    // Adding a full step to red, which is already 255, is clamped to 255.
    EXPECT_EQ(gRenderCommandPool[0].color, Color(255, 0, 0, 128));
}

TEST_F(ImageFontFixture, PointRangesAndTagsChooseLayers)
{
    // MAIN needs a size of at least 10, and an upper bound of -1 still admits size 100; MAIN is
    // also dropped whenever the tag "plain" is set.
    auto font = Load("LayerPointRange MAIN 10 -1;\nLayerExcludeTags MAIN ('plain');\n");
    ASSERT_TRUE(font->fontData->loaded);
    font->ChangePointSize(100);
    EXPECT_EQ(font->activeLayerList.size(), 1u);  // stale until the next measure
    // 9 * 100 / 16 = 56.25, which truncates to 56; size 9 is below the range, so no layer is
    // active and the measure is 0.
    EXPECT_EQ(font->MeasureString(L"A"), 56);
    font->ChangePointSize(9);
    EXPECT_EQ(font->MeasureString(L"A"), 0);
    font->ChangePointSize(16);
    EXPECT_TRUE(font->InsertTag("plain"));
    EXPECT_TRUE(font->InsertTag("plain"));  // stored upper-cased, so the lower-case query misses it
    EXPECT_EQ(font->tagVector.size(), 2u);
    EXPECT_EQ(font->MeasureString(L"A"), 0);
    // One erase removes both stored copies of the duplicated tag.
    EXPECT_TRUE(font->EraseTag("plain"));
    EXPECT_TRUE(font->tagVector.empty());
    EXPECT_EQ(font->MeasureString(L"A"), 9);
}

TEST_F(ImageFontFixture, CommandErrorsStopTheDescriptor)
{
    struct Case {
        const char* text;
        // An empty error means the descriptor must load; check, if set, inspects the data after
        // loading.
        const char* error;  // empty: loads
        std::function<void(FontData&)> check;
    };
    // at() throws if MAIN is missing, so every check depends on the base layer having been
    // created.
    const auto main = [](FontData& d) -> FontLayer& { return *d.layerMap.at("MAIN"); };
    // These cases show that command names match regardless of case, that a defined number is not
    // accepted where a number is expected but a defined list is, and that commands which ran
    // before a failing one keep their effect; the 'bc' case keeps 'a' at 5, while a size mismatch
    // sets nothing. An alpha of 0.5 gives 127, and kerning 200 is stored as 200 - 256 = -56. Layer
    // names also match regardless of case, and a rectangle at x 20 with width 8 runs past the
    // 24-pixel strip.
    const Case cases[] = {
        {"layersetascent MAIN 12;", "", [&](FontData& d) { EXPECT_EQ(main(d).ascent, 12); }},
        {"LayerSetAscent MAIN 12 13;", "Invalid Number of Parameters", nullptr},
        {"LayerSetAscent MAIN x;", "Invalid Paramater Type", nullptr},
        {"Define SIZE 12; LayerSetAscent MAIN SIZE;", "Invalid Paramater Type", nullptr},
        {"Define OFFS (1 2); LayerSetOffset MAIN OFFS;", "",
         [&](FontData& d) { EXPECT_EQ(main(d).offsetY, 2); }},
        {"LayerSetCharWidths MAIN ('a' 'bc') (5 6);", "Invalid Paramater Type",
         [&](FontData& d) { EXPECT_EQ(main(d).charData['a'].width, 5); }},
        {"LayerSetCharWidths MAIN ('a' 'b') (5);", "List Size Mismatch",
         [&](FontData& d) { EXPECT_EQ(main(d).charData['a'].width, 0); }},
        {"LayerSetColorMult MAIN 0xFF0000;", "",
         [&](FontData& d) { EXPECT_EQ(main(d).colorMult, Color(255, 0, 0, 255)); }},
        {"LayerSetColorMult MAIN (1 0 0 0.5);", "",
         [&](FontData& d) { EXPECT_EQ(main(d).colorMult, Color(255, 0, 0, 127)); }},
        {"LayerSetColorMult MAIN (1 0 0);", "Invalid Paramater Type", nullptr},
        {"LayerSetKerningPairs MAIN ('ab') (200);", "",
         [&](FontData& d) { EXPECT_EQ(main(d).charData['a'].kerningOffsets['b'], -56); }},
        {"LayerSetDrawMode MAIN 2;", "Invalid Paramater Type", nullptr},
        {"LayerSetDrawMode MAIN 1;", "", [&](FontData& d) { EXPECT_EQ(main(d).drawMode, 1); }},
        {"CreateHorzSpanRectList R (0 0 0) (1);", "Invalid Paramater Type", nullptr},
        {"Frobnicate 1;", "Unknown Command", nullptr},
        {"CreateLayer main;", "Layer Already Exists", nullptr},
        {"CreateLayer X; LayerSetImageMap X ('a') ((0 0 1 1));", "Layer image not set", nullptr},
        {"LayerSetImageMap MAIN ('a') ((20 0 8 8));", "Image rectangle out of bounds", nullptr},
        {"LayerSetImage MAIN 'missing.png';", "Failed to Load Image", nullptr},
        {"SetCharMap ('a' 'b') ('A' 'B');", "", [&](FontData& d) { EXPECT_EQ(d.charMap['b'], 'B'); }},
        {"LayerSetAscent MAIN 3; Define X (Y); LayerSetAscent MAIN 4;", "Unable to Dereference \"Y\"",
         [&](FontData& d) { EXPECT_EQ(main(d).ascent, 3); }},
    };
    // Each case rewrites font.txt and loads a new font, so no case sees another case's commands.
    for (const Case& c : cases) {
        auto font = Load(c.text);
        EXPECT_EQ(font->fontData->loaded, std::string(c.error).empty()) << c.text;
        if (*c.error) {
            EXPECT_EQ(font->fontData->error, c.error) << c.text;
        }
        if (c.check)
            c.check(*font->fontData);
    }
}

TEST_F(ImageFontFixture, ErrorsArePoppedUpWithFileAndLine)
{
    RecordingHost host;
    auto font = Load("LayerSetAscent OTHER 12;", &host);
    EXPECT_FALSE(font->fontData->loaded);
    ASSERT_EQ(host.popups.size(), 2u);
    const std::string prefix = "Font Descriptor Error in " + folder.File("font.txt") + "\r\n";
    EXPECT_EQ(host.popups[0], prefix + "Undefined Layer on Line 16:\r\n\r\nLayerSetAscent OTHER 12");
    EXPECT_EQ(host.popups[1], prefix + "Invalid Paramater Type on Line 16:\r\n\r\nLayerSetAscent OTHER 12");
    // A font that did not load measures and draws nothing.
    EXPECT_EQ(font->MeasureString(L"AB"), 0);
}

class WidthFileFont : public ::testing::Test {
protected:
    TempFolder folder{"widthfont"};
    // A 7 x 6 strip holds 'a' (3 pixels wide) and 'b' (4 pixels wide) side by side.
    std::unique_ptr<MemoryImage> strip{FontTest::MakeWhiteStrip(7, 6)};
};

TEST_F(WidthFileFont, ReadsWidthsAndFallsBackBetweenLetterCases)
{
    const std::string path = folder.Write("font.txt", "4 5\na 3\nb 4\n");
    ImageFont font(strip.get(), path);
    ASSERT_TRUE(font.fontData->loaded);
    EXPECT_EQ(font.Ascent(), 5);
    EXPECT_EQ(font.Height(), 6);
    // 'A' falls back to 'a' for 3, 'b' gives 4 and the space gives 4.
    EXPECT_EQ(font.MeasureString(L"Ab "), 3 + 4 + 4);
    const FontLayer& layer = *font.fontData->layerMap.at("");
    // 'b' starts after a's 3 pixels and takes the full strip height of 6.
    EXPECT_EQ(layer.charData['b'].imageRect.x, 3);
    EXPECT_EQ(layer.charData['b'].imageRect.width, 4);
    EXPECT_EQ(layer.charData['b'].imageRect.height, 6);

    MemoryImage target;
    target.Create(20, 10);
    Graphics g(&target);
    // 'B' falls back to 'b' and is drawn at x 1..4 from top row 5 - ascent 5 = 0, so (5, 5) lies
    // outside it.
    font.DrawText(&g, 1, 5, L"B", Color(255, 255, 0), Rect());
    EXPECT_TRUE(FontTest::Near(PixelAt(target, 1, 0), 0xFFFFFF00u));
    EXPECT_TRUE(FontTest::Near(PixelAt(target, 4, 5), 0xFFFFFF00u));
    EXPECT_EQ(PixelAt(target, 5, 5), 0u);

    ImageFont missing(strip.get(), folder.File("absent.txt"));
    // A width file that does not exist leaves the font unloaded.
    EXPECT_FALSE(missing.fontData->loaded);
}

TEST_F(WidthFileFont, ScalesAndCopiesWithoutApplication)
{
    const std::string path = folder.Write("font.txt", "4 5\na 3\nb 4\n");
    ImageFont font(strip.get(), path);
    font.ChangeScale(2.0);
    // At scale 2, (3 + 4) * 2 = 14, and the height is 6 * 2 = 12.
    EXPECT_EQ(font.MeasureString(L"ab"), 14);
    EXPECT_EQ(font.Height(), 12);
    std::unique_ptr<Font> copy(font.Clone());

    MemoryImage target;
    target.Create(30, 20);
    Graphics g(&target);
    copy->DrawText(&g, 0, 10, L"a", Color(255, 255, 255), Rect());
    // The clone keeps the scale: 'a' spans x 0..5, and its rows run from 10 - 10 = 0 to 11, so (5,
    // 11) is inked and (6, 11) is not.
    EXPECT_TRUE(FontTest::Near(PixelAt(target, 5, 11), 0xFFFFFFFFu));
    EXPECT_EQ(PixelAt(target, 6, 11), 0u);
}

}  // namespace
}  // namespace Vorn

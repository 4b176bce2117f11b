/*
 * Tests SysFont, which wraps a platform font handle, together with the platform text drawing
 * underneath it. They check the height formula from points and dpi, fallback when a face is
 * missing, measuring of single-line and multi-line text, cloning, drawing into a MemoryImage with
 * colour and coverage checks, and drawing onto 16-bit and 32-bit display surfaces through
 * DisplayTest::DisplayFixture. The last test blends coverage straight into 16-bit pixels, using
 * both 565 and 555 masks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "FontTestSupport.h"
#include "display/DisplayTestSupport.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/SysFont.h"
#include "platform/fonts/PlatformFont.h"

namespace Vorn {
namespace {

using FontTest::PixelAt;

// The first row (from the top) holding a pixel that differs from `background`; -1 when none.
int FirstInkRow(const std::vector<std::uint32_t>& pixels, int width, std::uint32_t background)
{
    // Scans pixels in storage order; the first differing index divided by the width is the row, so
    // index 130 at width 60 is row 2.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] != background)
            return static_cast<int>(i) / width;
    return -1;
}

TEST(SysFont, AsksForTheCharacterHeightOfItsPointSize)
{
    // The expected magnitude is points * dpi / 72, rounded and then negated; for example, 12 * 96
    // / 72 = 16.
    EXPECT_EQ(SysFont::CharacterHeightFor(12, 96), -16);
    EXPECT_EQ(SysFont::CharacterHeightFor(12, 120), -20);
    EXPECT_EQ(SysFont::CharacterHeightFor(10, 96), -13);  // 13.33 rounds down
    EXPECT_EQ(SysFont::CharacterHeightFor(11, 96), -15);  // 14.67 rounds up
}

TEST(SysFont, FallsBackToAnInstalledFaceAndMeasures)
{
    SysFont font("No Such Face Anywhere", 12);
    // Even an unknown face yields a usable handle.
    ASSERT_NE(font.hFont, nullptr);
    EXPECT_GT(font.Ascent(), 8);
    EXPECT_GT(font.Height(), font.Ascent());
    EXPECT_EQ(font.MeasureString(L""), 0);
    const int a = font.MeasureString(L"a");
    EXPECT_GT(a, 0);
    EXPECT_EQ(font.MeasureString(L"aa"), 2 * a);
    EXPECT_EQ(font.MeasureString(L"aaa\naaaa\na"), 4 * a);  // the widest line
    EXPECT_EQ(font.MeasureChar(L'a'), a);

    SysFont bigger("Arial", 24, true);
    EXPECT_GT(bigger.MeasureString(L"a"), a);
    EXPECT_GT(bigger.Height(), font.Height());
}

TEST(SysFont, CopiesDropTheDrawFlags)
{
    SysFont font("Tahoma", 12);
    // Both flags are set before cloning, so the test sees that the copy resets them while keeping
    // the same metrics under a new handle.
    font.drawShadow = true;
    font.simulateBold = true;
    std::unique_ptr<Font> copy(font.Clone());
    auto* sys = static_cast<SysFont*>(copy.get());
    EXPECT_FALSE(sys->drawShadow);
    EXPECT_FALSE(sys->simulateBold);
    EXPECT_NE(sys->hFont, font.hFont);
    EXPECT_EQ(copy->Ascent(), font.Ascent());
    EXPECT_EQ(copy->Height(), font.Height());
    EXPECT_EQ(copy->MeasureString(L"Hello"), font.MeasureString(L"Hello"));
}

TEST(SysFont, DrawsIntoMemoryWithRecoveredColourAndCoverage)
{
    SysFont font("Arial", 16);
    MemoryImage target;
    target.Create(80, 40);
    // A white background lets edge coverage show up as pale red tints rather than as pure red.
    std::fill(target.GetBits(), target.GetBits() + 80 * 40, 0xFFFFFFFFu);
    target.BitsChanged();
    Graphics g(&target);
    font.DrawText(&g, 3, 25, L"HI", Color(255, 0, 0), Rect());

    std::vector<std::uint32_t> pixels(target.GetBits(), target.GetBits() + 80 * 40);
    int solid = 0;
    int partial = 0;
    for (const std::uint32_t p : pixels) {
        // Red over white: every pixel keeps full red and equal green and blue.
        EXPECT_EQ((p >> 16) & 0xFF, 0xFFu);
        EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
        solid += p == 0xFFFF0000u;
        partial += p != 0xFFFF0000u && p != 0xFFFFFFFFu;
    }
    EXPECT_GT(solid, 10);
    // No ink may appear above the top of the text, which is baseline 25 minus the ascent.
    EXPECT_GE(FirstInkRow(pixels, 80, 0xFFFFFFFFu), 25 - font.Ascent());

    // A shadow adds dark pixels; nothing is drawn without a destination.
    font.drawShadow = true;
    font.DrawText(&g, 3, 25, L"HI", Color(255, 0, 0), Rect());
    EXPECT_TRUE(std::any_of(target.GetBits(), target.GetBits() + 80 * 40,
                            [](std::uint32_t p) { return ((p >> 16) & 0xFF) < 64; }));
    Graphics nowhere(nullptr);
    // A Graphics with no destination image only has to return from the call.
    font.DrawText(&nowhere, 0, 10, L"HI", Color(255, 0, 0), Rect());
}

// The fixture supplies Start, MakeImage, the images list and the display used below.
class SysFontOnSurface : public DisplayTest::DisplayFixture {};

TEST_F(SysFontOnSurface, DrawsOnePixelLowerThanInMemoryAndKeepsLocks)
{
    SysFont font("Arial", 16);
    MemoryImage memory;
    memory.Create(60, 30);
    Graphics memoryGraphics(&memory);
    font.DrawText(&memoryGraphics, 2, 20, L"H", Color(255, 255, 255), Rect(0, 0, 60, 30));
    const std::vector<std::uint32_t> inMemory(memory.GetBits(), memory.GetBits() + 60 * 30);
    // The memory target starts with every pixel 0, so 0 is the background.
    const int memoryTop = FirstInkRow(inMemory, 60, 0);
    ASSERT_GE(memoryTop, 0);

    // Each depth starts a new display, and the images and display are released at the end of the
    // loop so that the next Start begins clean.
    for (const int bits : {16, 32}) {
        ASSERT_EQ(Start(bits), RESULT_OK);
        DDImage* image = MakeImage(std::vector<std::uint32_t>(60 * 30, 0xFF000000u), 60, 30);
        ASSERT_TRUE(image->GenerateDDSurface());
        ASSERT_TRUE(image->LockSurface());
        Graphics g(image);
        font.DrawText(&g, 2, 20, L"H", Color(255, 255, 255), Rect(0, 0, 60, 30));
        // The surface was locked before drawing and still has a lock count of 1 with a surface
        // pointer, so drawing leaves the caller's lock as it was.
        EXPECT_EQ(image->lockCount, 1);
        EXPECT_NE(image->surfaceDesc.surface, nullptr);
        image->UnlockSurface();

        const std::vector<std::uint32_t> onSurface = DisplayTest::ReadSurface(*image);
        // Text on a surface lands one row lower than the same text drawn in memory.
        EXPECT_EQ(FirstInkRow(onSurface, 60, 0), memoryTop + 1) << bits;
        // Read back at 16 bits, white fills the whole 16-bit value, while at 32 bits it fills the
        // low 24 bits.
        const std::uint32_t white = bits == 16 ? 0xFFFFu : 0xFFFFFFu;
        EXPECT_NE(std::count(onSurface.begin(), onSurface.end(), white), 0) << bits;

        // The clip rectangle limits the text.
        DDImage* clipped = MakeImage(std::vector<std::uint32_t>(60 * 30, 0xFF000000u), 60, 30);
        ASSERT_TRUE(clipped->GenerateDDSurface());
        Graphics clippedGraphics(clipped);
        // The clip ends at row memoryTop + 3, so every row from that one down must stay black even
        // though the text reaches lower.
        font.DrawText(&clippedGraphics, 2, 20, L"H", Color(255, 255, 255), Rect(0, 0, 60, memoryTop + 3));
        const std::vector<std::uint32_t> limited = DisplayTest::ReadSurface(*clipped);
        for (std::size_t i = static_cast<std::size_t>((memoryTop + 3) * 60); i < limited.size(); ++i)
            EXPECT_EQ(limited[i], 0u) << bits << " at " << i;
        images.clear();
        display.reset();
    }
}

TEST(PlatformText, BlendsCoverageIntoSixteenBitPixelsWithinTheClip)
{
    Platform::FontRequest request;
    request.face = "DejaVu Sans";
    // A negative height, as produced by SysFont::CharacterHeightFor.
    request.height = -20;
    Platform::SystemFont* font = Platform::CreateSystemFont(request);
    ASSERT_NE(font, nullptr);
    for (const bool layout555 : {false, true}) {
        std::vector<std::uint16_t> pixels(40 * 30, 0);
        Platform::PixelTarget target;
        target.bits = pixels.data();
        target.width = 40;
        target.height = 30;
        // The pitch is in bytes: 40 pixels * 2 bytes = 80.
        target.pitch = 80;
        target.bytesPerPixel = 2;
        // 565 and 555 layouts differ only in the red and green masks; blue takes the low 5 bits in
        // both.
        target.redMask = layout555 ? 0x7C00 : 0xF800;
        target.greenMask = layout555 ? 0x03E0 : 0x07E0;
        target.blueMask = 0x001F;
        Platform::DrawSystemText(font, target, 1, 1, L"W", 0x00FF00, Platform::TextClip{0, 0, 20, 30});
        // A fully covered pixel of pure green over black equals the green mask exactly.
        const std::uint16_t green = static_cast<std::uint16_t>(target.greenMask);
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), green), 0);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const std::uint16_t p = pixels[static_cast<std::size_t>(y * 40 + x)];
                EXPECT_EQ(p & ~target.greenMask, 0u);  // only green blended in
                // The clip ends at x 20, so columns from 20 on must stay untouched.
                if (x >= 20) {
                    EXPECT_EQ(p, 0u);
                }
            }
    }
    Platform::DeleteSystemFont(font);
}

}  // namespace
}  // namespace Vorn

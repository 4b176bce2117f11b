/*
 * Checks that the display starts up correctly. For each desktop depth, 16-bit layout and
 * full-screen request, it checks the pixel format fields, the colour tables, the refresh rate,
 * aspect correction and the error codes and texts it reports. Every case goes through the
 * fixture's Start, which builds a fresh DDInterface on the fixture's headless window and host. The
 * test then reads that interface's public fields directly. A case that builds more than one
 * display resets the previous one first, and it restores any failure injected into
 * DisplayEnvironment before it starts the next display.
 */
#include "DisplayTestSupport.h"

#include "platform/Headless.h"

namespace Vorn::DisplayTest {
namespace {

using namespace Platform;

using DisplayInit = DisplayFixture;

TEST_F(DisplayInit, PixelFormatsGiveShiftsWidthsTablesAndLookups)
{
    // One row per pixel format. The expected shifts, widths and saturation table sizes are listed
    // red, green, blue.
    struct Case {
        int bits;
        bool layout555;
        int shifts[3];
        int widths[3];
        std::size_t tableSizes[3];
    } const cases[] = {
        {16, false, {11, 5, 0}, {5, 6, 5}, {63, 127, 63}},
        {16, true, {10, 5, 0}, {5, 5, 5}, {63, 63, 63}},
        {32, false, {16, 8, 0}, {8, 8, 8}, {511, 511, 511}},
    };
    // Each table size is twice the channel's largest value plus one. For a 5-bit channel that
    // gives 63 entries, and for 8 bits it gives 511.
    for (const Case& c : cases) {
        // ASSERT stops the loop on a failed start, and the streamed errorText shows why Init
        // failed.
        ASSERT_EQ(Start(c.bits, true, c.layout555), RESULT_OK) << display->errorText;
        EXPECT_EQ(display->bitCount, c.bits);
        EXPECT_EQ(display->redShift, c.shifts[0]);
        EXPECT_EQ(display->greenShift, c.shifts[1]);
        EXPECT_EQ(display->blueShift, c.shifts[2]);
        EXPECT_EQ(display->redBits, c.widths[0]);
        EXPECT_EQ(display->greenBits, c.widths[1]);
        EXPECT_EQ(display->blueBits, c.widths[2]);
        EXPECT_EQ(display->redSaturation.size(), c.tableSizes[0]);
        EXPECT_EQ(display->greenSaturation.size(), c.tableSizes[1]);
        EXPECT_EQ(display->blueSaturation.size(), c.tableSizes[2]);
        // The last saturation entry is half the table size, rounded down. For 5-bit red that is 63
        // / 2 = 31, the largest 5-bit value.
        EXPECT_EQ(display->redSaturation.back(), static_cast<int>(c.tableSizes[0] / 2));
        EXPECT_TRUE(gDisplayIsRGB);
        // Destroys this display before the next case constructs its own, so two interfaces never
        // share the window.
        display.reset();
    }
    // Default Start is windowed with a 16-bit 5-6-5 desktop, so green has 6 bits at shift 5.
    ASSERT_EQ(Start(16), RESULT_OK);
    // Full intensity fills all six green bits: 0x7E0 is 63 << 5.
    EXPECT_EQ(display->greenLookup[255], 0x7E0);
    // 0x3E0 is 31 << 5, so input 128 lands on green level 31, not 32.
    EXPECT_EQ(display->greenLookup[128], 0x3E0);
    EXPECT_EQ(display->greenLookup[0], 0);
}

// A windowed desktop that is neither 16- nor 32-bit is refused. The display is left with no
// primary surface and not initialised.
TEST_F(DisplayInit, DesktopOfAnotherDepthIsRefused)
{
    for (int bits : {24, 8}) {
        EXPECT_EQ(Start(bits), RESULT_INVALID_COLORDEPTH);
        EXPECT_EQ(display->errorText, "CreateSurface Windowed Primary: DDERR_INVALIDPIXELFORMAT");
        EXPECT_EQ(display->primarySurface, nullptr);
        EXPECT_FALSE(display->initialized);
        display.reset();
    }
}

// Injected creation failures and full-screen mode requests.
TEST_F(DisplayInit, FailedCreationAndFullScreenModes)
{
    // Every later DirectDrawCreate fails until this is set back. The reset two lines below keeps
    // that failure from reaching the following Starts.
    DisplayEnvironment::SetCreateResult(DDERR_OUTOFMEMORY);
    EXPECT_EQ(Start(32), RESULT_DD_CREATE_FAIL);
    EXPECT_EQ(display->errorText, "DirectDrawCreate: E_OUTOFMEMORY");
    DisplayEnvironment::SetCreateResult(DD_OK);

    // Full screen uses host.fullscreenBits, so a 24-bit request is refused at the mode change
    // rather than at the pixel format check.
    EXPECT_EQ(Start(24, false), RESULT_DISPCHANGE_FAIL);
    EXPECT_EQ(display->errorText, "SetDisplayMode FullScreen: DDERR_UNSUPPORTEDMODE");

    for (int bits : {16, 32}) {
        ASSERT_EQ(Start(bits, false), RESULT_OK) << display->errorText;
        EXPECT_EQ(display->bitCount, bits);
        // Full screen builds a back buffer in secondarySurface, and the primary takes the host's
        // 800 x 600 size.
        ASSERT_NE(display->secondarySurface, nullptr);
        SurfaceDesc desc;
        display->primarySurface->GetSurfaceDesc(&desc);
        EXPECT_EQ(desc.width, 800u);
        EXPECT_EQ(desc.height, 600u);
    }
}

// The reported refresh rate is clamped to 60..100, and millisPerRefresh is 1000 / rate truncated:
// 1000 / 60 = 16, 1000 / 100 = 10, 1000 / 75 = 13. The vsyncUnusable flag is expected exactly when
// the reported rate had to be clamped.
TEST_F(DisplayInit, RefreshRateIsKeptWithinSixtyToAHundred)
{
    const struct {
        int reported;
        int rate;
        int millis;
        bool unusable;
    } cases[] = {{0, 60, 16, true}, {50, 60, 16, true}, {120, 100, 10, true}, {75, 75, 13, false}};
    for (const auto& c : cases) {
        Headless::SetDesktop({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, c.reported);
        // The host callback only ever sets the flag, so each case clears it before starting.
        vsyncUnusable = false;
        ASSERT_EQ(Start(32), RESULT_OK);
        EXPECT_EQ(display->refreshRate, c.rate) << c.reported;
        EXPECT_EQ(display->millisPerRefresh, c.millis) << c.reported;
        EXPECT_EQ(vsyncUnusable, c.unusable) << c.reported;
    }
}

TEST_F(DisplayInit, AspectRatiosAndWindowedCorrection)
{
    // AspectDiffers compares reduced ratios, so 8:6 and 4:3 are equal. A difference is reported in
    // either argument order.
    EXPECT_FALSE(AspectDiffers(Ratio(4, 3), Ratio(4, 3)));
    EXPECT_FALSE(AspectDiffers(Ratio(8, 6), Ratio(4, 3)));
    EXPECT_TRUE(AspectDiffers(Ratio(16, 10), Ratio(4, 3)));
    EXPECT_TRUE(AspectDiffers(Ratio(4, 3), Ratio(16, 10)));

    // With windowed correction to 16:9, displayWidth becomes 600 * 16 / 9 = 1066 after truncation.
    // The 800-wide picture is then centred at (1066 - 800) / 2 = 133.
    host.windowedAspectCorrection = true;
    host.windowedAspect = Ratio(16, 9);
    Rect told;
    // Captures the rectangle passed to the host, which must match presentRect.
    host.setPresentRect = [&](const Rect& r) { told = r; };
    ASSERT_EQ(Start(32), RESULT_OK);
    EXPECT_TRUE(display->aspectCorrected);
    EXPECT_EQ(display->displayWidth, 1066);
    EXPECT_EQ(display->displayHeight, 600);
    EXPECT_EQ(display->presentRect, Rect(133, 0, 800, 600));
    EXPECT_EQ(told, Rect(133, 0, 800, 600));
}

// Redraw fails before Init and after Cleanup. Calling Cleanup twice in a row must not fail.
TEST_F(DisplayInit, CleanupIsRepeatableAndRedrawNeedsInit)
{
    // Built directly rather than through Start, so no desktop depth is set and the environment's
    // default is used.
    display = std::make_unique<DDInterface>(&host);
    EXPECT_FALSE(display->Redraw(nullptr));
    ASSERT_EQ(display->Init(window.get(), true), RESULT_OK);
    EXPECT_EQ(display->initCount, 1);
    ASSERT_NE(display->screenImage, nullptr);
    EXPECT_EQ(display->screenImage->width, 800);
    EXPECT_TRUE(display->Redraw(nullptr));
    display->Cleanup();
    display->Cleanup();
    EXPECT_EQ(display->primarySurface, nullptr);
    EXPECT_FALSE(display->Redraw(nullptr));
}

// Asking for 3D mode with no 3D renderer available makes Init fail with RESULT_3D_FAIL. The
// expected string for that code is also pinned here.
TEST_F(DisplayInit, ThreeDModeReportsNoRenderer)
{
    display = std::make_unique<DDInterface>(&host);
    display->is3D = true;
    EXPECT_EQ(display->Init(window.get(), true), RESULT_3D_FAIL);
    EXPECT_EQ(display->errorText, "3D init error: no 3D renderer");
    EXPECT_EQ(DDInterface::ResultToString(RESULT_3D_FAIL), "RESULT_UNKNOWN");
}

}  // namespace
}  // namespace Vorn::DisplayTest

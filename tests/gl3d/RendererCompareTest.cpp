// The 3D renderer against the software display: the same draw on the same screen, once through each,
// compared pixel by pixel. Both displays run in a real window under a private Xvfb with Mesa.
//
// Tolerance: each colour channel may differ by at most kTolerance (rounding of blends and of filtered
// samples differs between the two); on a 16-bit screen by kTolerance16 more, two steps of a five-bit
// channel (the software display blends 16-bit pixels within their five- and six-bit channels, the
// device blends in eight bits and rounds the result). Pixels on the one-pixel ring around a draw's outline are left out:
// which of them an edge covers is a rasterization rule, not a colour.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/ImageSet.h"
#include "engine/graphics/TextureData.h"
#include "engine/raster/SwRaster.h"
#include "platform/Window.h"
#include "platform/display/DirectDraw.h"
#include "XvfbGl.h"

namespace Vorn {
namespace {

constexpr int kTolerance = 3;
constexpr int kTolerance16 = 16;
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr double kPi = 3.14159265358979323846;

std::vector<std::uint32_t> Gradient(int w, int h, bool alpha)
{
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = alpha ? static_cast<std::uint32_t>(40 + 200 * x / (w - 1)) : 255;
            const auto r = static_cast<std::uint32_t>(255 * x / (w - 1));
            const auto g = static_cast<std::uint32_t>(255 * y / (h - 1));
            const std::uint32_t b = (x / 4 + y / 4) % 2 ? 200 : 30;
            argb[static_cast<std::size_t>(y) * w + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return argb;
}

// Two levels from one texel to the next: where the two displays sample half a texel apart
// (their conventions for rotated and triangle sampling differ), they still agree within the tolerance.
std::vector<std::uint32_t> Smooth(int w, int h, bool alpha)
{
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = alpha ? static_cast<std::uint32_t>(128 + 2 * x) : 255;
            argb[static_cast<std::size_t>(y) * w + x] = a << 24 | static_cast<std::uint32_t>(64 + 2 * x) << 16 |
                                                        static_cast<std::uint32_t>(64 + 2 * y) << 8 | 0x80u;
        }
    return argb;
}

// One display, software or 3D, in the test's window, with the pictures the scene draws.
struct Screen {
    DisplayHost host;
    std::unique_ptr<D3DInterface> renderer;
    std::unique_ptr<DDInterface> display;
    std::vector<std::unique_ptr<DDImage>> pictures;

    Screen(Platform::Window* window, bool threeD)
    {
        host.width = kWidth;
        host.height = kHeight;
        if (threeD)
            renderer = std::make_unique<D3DInterface>();
        display = std::make_unique<DDInterface>(&host, nullptr, renderer.get());
        display->is3D = threeD;
        result = display->Init(window, true);
        if (result != RESULT_OK)
            return;
        GlTest::KeepGlDriversLoaded();
        opaque = Picture(Gradient(32, 32, false), 32, 32);
        opaque->d3dFlags = D3DIMAGEFLAG_FORCE8888;
        translucent = Picture(Gradient(32, 24, true), 32, 24);
        smooth = Picture(Smooth(32, 32, false), 32, 32);
        smooth->d3dFlags = D3DIMAGEFLAG_FORCE8888;
        smoothTranslucent = Picture(Smooth(32, 24, true), 32, 24);
    }

    ~Screen()
    {
        // The display's renderer holds records of the pictures: the display goes first.
        display.reset();
        pictures.clear();
    }

    DDImage* Picture(const std::vector<std::uint32_t>& argb, int w, int h)
    {
        pictures.push_back(std::make_unique<DDImage>(display.get()));
        pictures.back()->SetBits(argb.data(), w, h);
        return pictures.back().get();
    }

    DDImage& ScreenImage() { return *display->GetScreenImage(); }

    std::vector<std::uint32_t> Shown()
    {
        display->Redraw(nullptr);
        std::vector<std::uint32_t> out;
        Platform::SurfaceDesc d;
        if (Platform::Failed(display->drawSurface->Lock(nullptr, &d, Platform::DDLOCK_WAIT | Platform::DDLOCK_READONLY)))
            return out;
        const bool wide = d.pixelFormat.bitCount == 32;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* at = static_cast<std::uint8_t*>(d.surface) + y * d.pitch + (wide ? 4 : 2) * x;
                std::uint32_t v = 0;
                std::memcpy(&v, at, wide ? 4 : 2);
                // 5-6-5 widened by shifting, as the software display's own reading does.
                out.push_back(wide ? v & 0xFFFFFF : (v >> 11 & 0x1F) << 19 | (v >> 5 & 0x3F) << 10 | (v & 0x1F) << 3);
            }
        display->drawSurface->Unlock(nullptr);
        return out;
    }

    int result = RESULT_FAIL;
    DDImage* opaque = nullptr;
    DDImage* translucent = nullptr;
    DDImage* smooth = nullptr;
    DDImage* smoothTranslucent = nullptr;
};

class RendererCompare : public ::testing::Test {
protected:
    void SetUp() override
    {
        VORN_REQUIRE_GL();
        SwRasterInitTable();  // the software display's triangles need it, as the application's wiring does
        Platform::DisplayEnvironment::Reset();
        Platform::WindowDesc desc;
        desc.title = L"3D renderer";
        desc.width = kWidth;
        desc.height = kHeight;
        window = Platform::CreateAppWindow(desc);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        Platform::FailNextTextureLocks(0);
        window.reset();
    }

    std::unique_ptr<Platform::Window> window;
};

struct DrawCase {
    const char* name;
    Rect outline;  // where the draw lands
    std::function<void(Screen&)> draw;
    int ring = 1;  // pixels left out on each side of the outline
};

bool OnRing(const Rect& r, int ring, int x, int y)
{
    const bool nearX = x >= r.x - ring && x < r.x + r.width + ring;
    const bool nearY = y >= r.y - ring && y < r.y + r.height + ring;
    const bool inner = x >= r.x + ring && x < r.x + r.width - ring && y >= r.y + ring && y < r.y + r.height - ring;
    return nearX && nearY && !inner;
}

// How many pixels off the ring differ by more than the tolerance; the first one is described.
int CountDifferences(const std::vector<std::uint32_t>& soft, const std::vector<std::uint32_t>& hard,
                     const Rect& outline, int ring, int tolerance, std::string* first)
{
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (OnRing(outline, ring, x, y))
                continue;
            const std::uint32_t a = soft[static_cast<std::size_t>(y) * kWidth + x];
            const std::uint32_t b = hard[static_cast<std::size_t>(y) * kWidth + x];
            bool differs = false;
            for (int shift = 0; shift < 24; shift += 8)
                differs |= std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) >
                           tolerance;
            if (differs && count++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "at (%d, %d): software %06X, 3D %06X", x, y, a, b);
                *first = text;
            }
        }
    return count;
}

const Color kBackground(48, 64, 80);
const Rect kAll(0, 0, kWidth, kHeight);

class RendererCompareDepth : public RendererCompare, public ::testing::WithParamInterface<int> {};

TEST_P(RendererCompareDepth, DrawsMatchTheSoftwareDisplay)
{
    const int bits = GetParam();
    Platform::DisplayEnvironment::SetDesktopBits(bits);
    const int tolerance = kTolerance + (bits == 16 ? kTolerance16 : 0);
    const Rect& all = kAll;
    const auto triangles = [](Screen& s) {
        // The picture as two triangles, texel for pixel. Triangle corners sit on pixel centres, so each
        // pixel samples on a texel border: the draw filters, as a nearest texel there is a coin toss.
        const std::uint32_t none = 0;
        const TriVertex quad[2][3] = {{{0, 0, 0, 0, none}, {32, 0, 1, 0, none}, {0, 24, 0, 1, none}},
                                      {{32, 0, 1, 0, none}, {32, 24, 1, 1, none}, {0, 24, 0, 1, none}}};
        s.ScreenImage().BltTrianglesTex(s.smoothTranslucent, quad, 2, Rect(0, 0, kWidth, kHeight), Color(255, 255, 255),
                                        DRAWMODE_NORMAL, 30, 40, true);
    };
    const DrawCase cases[] = {
        {"fill", Rect(10, 10, 40, 30),
         [](Screen& s) { s.ScreenImage().FillRect(Rect(10, 10, 40, 30), Color(255, 128, 0, 128), DRAWMODE_NORMAL); }},
        {"additive fill", Rect(10, 10, 40, 30),
         [](Screen& s) { s.ScreenImage().FillRect(Rect(10, 10, 40, 30), Color(64, 32, 16), DRAWMODE_ADDITIVE); }},
        {"opaque blit", Rect(20, 30, 32, 32),
         [](Screen& s) { s.ScreenImage().Blt(s.opaque, 20, 30, Rect(0, 0, 32, 32), Color(255, 255, 255), DRAWMODE_NORMAL); }},
        {"translucent blit", Rect(20, 30, 32, 24),
         [](Screen& s) {
             s.ScreenImage().Blt(s.translucent, 20, 30, Rect(0, 0, 32, 24), Color(255, 255, 255), DRAWMODE_NORMAL);
         }},
        {"part of a picture", Rect(60, 20, 20, 10),
         [](Screen& s) { s.ScreenImage().Blt(s.translucent, 60, 20, Rect(8, 6, 20, 10), Color(255, 255, 255), DRAWMODE_NORMAL); }},
        {"colour-modulated blit", Rect(20, 30, 32, 24),
         [](Screen& s) {
             s.ScreenImage().Blt(s.translucent, 20, 30, Rect(0, 0, 32, 24), Color(255, 128, 64, 160), DRAWMODE_NORMAL);
         }},
        {"additive blit", Rect(20, 30, 32, 24),
         [](Screen& s) {
             s.ScreenImage().Blt(s.translucent, 20, 30, Rect(0, 0, 32, 24), Color(255, 255, 255), DRAWMODE_ADDITIVE);
         }},
        {"mirrored blit", Rect(70, 40, 32, 24),
         [](Screen& s) {
             s.ScreenImage().BltMirror(s.translucent, 70, 40, Rect(0, 0, 32, 24), Color(255, 255, 255), DRAWMODE_NORMAL);
         }},
        {"stretched blit", Rect(10, 10, 64, 48),
         [](Screen& s) {
             s.ScreenImage().StretchBlt(s.translucent, Rect(10, 10, 64, 48), Rect(0, 0, 32, 24), kAll, Color(255, 255, 255),
                                        DRAWMODE_NORMAL, true);
         }},
        {"rotated blit", Rect(40, 40, 32, 32),
         [](Screen& s) {
             s.ScreenImage().BltRotated(s.smooth, 40, 40, Rect(0, 0, 32, 32), kAll, Color(255, 255, 255), DRAWMODE_NORMAL,
                                        kPi / 2, 16, 16);
         },
         2},  // the software display's rotated blit starts a pixel inside the outline
        {"clipped blit", Rect(20, 30, 20, 24),
         [](Screen& s) {
             s.ScreenImage().BltF(s.translucent, 20, 30, Rect(0, 0, 32, 24), Rect(0, 0, 40, kHeight), Color(255, 255, 255),
                                  DRAWMODE_NORMAL);
         }},
        {"mirrored stretch", Rect(10, 10, 64, 48),
         [](Screen& s) {
             s.ScreenImage().StretchBltMirror(s.translucent, Rect(10, 10, 64, 48), Rect(0, 0, 32, 24), kAll,
                                              Color(255, 255, 255), DRAWMODE_NORMAL, true);
         }},
        {"matrix blit", Rect(68, 36, 24, 48),
         [](Screen& s) {
             // Half as wide again, then turned a quarter, centred on (80, 60). The two displays place a
             // centred quad half a pixel apart, so the picture is one without alpha.
             Matrix3 m;
             m.Scale(1.5f, 1.0f);
             m.Rotate(static_cast<float>(kPi / 2));
             s.ScreenImage().BltMatrix(s.smooth, 80, 60, m, kAll, Color(255, 255, 255), DRAWMODE_NORMAL,
                                       Rect(0, 0, 32, 24), true);
         },
         2},
        {"line", Rect(10, 60, 91, 1),
         [](Screen& s) { s.ScreenImage().DrawLine(10, 60, 100, 60, Color(255, 255, 0), DRAWMODE_NORMAL); }},
        {"textured triangles", Rect(30, 40, 32, 24), triangles},
    };
    Screen soft(window.get(), false);
    ASSERT_EQ(soft.result, RESULT_OK) << soft.display->errorText;
    std::vector<std::vector<std::uint32_t>> softFrames;
    for (const DrawCase& c : cases) {
        soft.ScreenImage().FillRect(all, kBackground, DRAWMODE_NORMAL);
        c.draw(soft);
        softFrames.push_back(soft.Shown());
    }
    Screen hard(window.get(), true);
    ASSERT_EQ(hard.result, RESULT_OK) << hard.display->errorText;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        hard.ScreenImage().FillRect(all, kBackground, DRAWMODE_NORMAL);
        cases[i].draw(hard);
        const std::vector<std::uint32_t> shown = hard.Shown();
        ASSERT_EQ(shown.size(), softFrames[i].size());
        std::string first;
        EXPECT_EQ(CountDifferences(softFrames[i], shown, cases[i].outline, cases[i].ring, tolerance, &first), 0)
            << first;
        EXPECT_EQ(D3DInterface::errorText, "");
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenDepths, RendererCompareDepth, ::testing::Values(32, 16),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Bits"; });

TEST_F(RendererCompare, SoftwareDrawingOnTheScreenMixesWithTheRenderersDraws)
{
    Screen hard(window.get(), true);
    ASSERT_EQ(hard.result, RESULT_OK) << hard.display->errorText;
    DDImage& screen = hard.ScreenImage();
    screen.FillRect(Rect(0, 0, kWidth, kHeight), kBackground, DRAWMODE_NORMAL);
    // A surface copy from an opaque picture's own surface is a blit on the draw surface, not a draw.
    hard.opaque->d3dFlags = 0;
    ASSERT_NE(hard.opaque->GetSurface(), nullptr);
    screen.Blt(hard.opaque, 4, 4, Rect(0, 0, 32, 32), Color(255, 255, 255), DRAWMODE_NORMAL);
    screen.FillRect(Rect(20, 20, 40, 40), Color(255, 0, 0, 128), DRAWMODE_NORMAL);
    const std::vector<std::uint32_t> shown = hard.Shown();
    const std::uint32_t underBoth = shown[static_cast<std::size_t>(25) * kWidth + 25];
    const std::uint32_t picture = 0xFF000000u | Gradient(32, 32, false)[static_cast<std::size_t>(21) * 32 + 21];
    // Half red over the picture's pixel: the fill landed on top of the copied picture.
    const int red = static_cast<int>(underBoth >> 16 & 0xFF);
    const int expectedRed = (255 * 128 + static_cast<int>(picture >> 16 & 0xFF) * 127) / 255;
    EXPECT_NEAR(red, expectedRed, kTolerance);
    EXPECT_EQ(shown[static_cast<std::size_t>(100) * kWidth + 100], kBackground.ToInt() & 0xFFFFFFu);
}

TEST_F(RendererCompare, FailedTextureLockIsRetriedAndPurgedBitsComeBackFromTextures)
{
    Screen hard(window.get(), true);
    ASSERT_EQ(hard.result, RESULT_OK) << hard.display->errorText;
    DDImage& screen = hard.ScreenImage();
    const Rect all(0, 0, kWidth, kHeight);

    Platform::FailNextTextureLocks(1);
    screen.FillRect(all, kBackground, DRAWMODE_NORMAL);
    screen.Blt(hard.opaque, 0, 0, Rect(0, 0, 32, 32), Color(255, 255, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(D3DInterface::errorText.rfind("Lock Texture: ", 0), 0u) << D3DInterface::errorText;
    hard.display->Redraw(nullptr);  // the error ends 3D for the display; the renderer itself carries on
    hard.display->is3D = true;
    const auto* record = static_cast<TextureData*>(hard.opaque->d3dData);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->bitsChangedCount, hard.opaque->bitsChangedCount) << "the failed piece is still to upload";

    screen.FillRect(all, kBackground, DRAWMODE_NORMAL);
    screen.Blt(hard.opaque, 0, 0, Rect(0, 0, 32, 32), Color(255, 255, 255), DRAWMODE_NORMAL);
    const std::vector<std::uint32_t> shown = hard.Shown();
    const std::vector<std::uint32_t> source = Gradient(32, 32, false);
    EXPECT_EQ(shown[static_cast<std::size_t>(5) * kWidth + 9], source[5 * 32 + 9] & 0xFFFFFF);
    EXPECT_EQ(record->bitsChangedCount, hard.opaque->bitsChangedCount);

    // With its pixels purged, the picture reads them back from its textures.
    hard.opaque->PurgeBits();
    const std::uint32_t* bits = hard.opaque->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[7 * 32 + 3], source[7 * 32 + 3]);
}

}  // namespace
}  // namespace Vorn

namespace Vorn {
namespace {

TEST_F(RendererCompare, PicturesThatGaveTheirPixelsToTexturesKeepThemAcrossASwitchToSoftware)
{
    Screen screen(window.get(), true);
    ASSERT_EQ(screen.result, RESULT_OK) << screen.display->errorText;
    GetImageSet().SetIs3DAccelerated(true);  // as the application's wiring has it while the display is 3D
    const std::vector<std::uint32_t> source = Gradient(32, 24, true);
    DDImage* purged = screen.Picture(source, 32, 24);
    purged->purgeBits = true;  // the first textured draw frees its pixels
    purged->d3dFlags = D3DIMAGEFLAG_FORCE8888;
    screen.ScreenImage().Blt(purged, 0, 0, Rect(0, 0, 32, 24), Color(255, 255, 255), DRAWMODE_NORMAL);
    ASSERT_NE(purged->d3dData, nullptr);

    screen.display->is3D = false;
    GetImageSet().SetIs3DAccelerated(false);
    ASSERT_EQ(screen.display->Init(window.get(), true), RESULT_OK);
    EXPECT_EQ(purged->d3dData, nullptr);
    const std::uint32_t* bits = purged->GetBits();
    for (const int i : {0, 5 * 32 + 7, 23 * 32 + 31})
        EXPECT_EQ(bits[i], source[static_cast<std::size_t>(i)]) << i;
}

}  // namespace
}  // namespace Vorn

namespace Vorn {
namespace {

std::uint32_t At(const std::vector<std::uint32_t>& frame, int x, int y)
{
    return frame[static_cast<std::size_t>(y) * kWidth + x];
}

TEST_F(RendererCompare, ScenesPolygonsAndTheMinimisedWindow)
{
    Screen screen(window.get(), true);
    ASSERT_EQ(screen.result, RESULT_OK) << screen.display->errorText;
    D3DInterface& renderer = *screen.renderer;
    DDImage& image = screen.ScreenImage();
    const std::uint32_t background = static_cast<std::uint32_t>(kBackground.ToInt()) & 0xFFFFFF;
    image.FillRect(kAll, kBackground, DRAWMODE_NORMAL);
    ASSERT_TRUE(renderer.sceneBegun);

    // Polygons: none below three points; a triangle fan as given, and one cut at a clip rectangle.
    const Point two[2] = {Point(0, 0), Point(50, 50)};
    EXPECT_FALSE(renderer.FillPoly(two, 2, nullptr, Color(255, 0, 0), DRAWMODE_NORMAL, 0, 0));
    const Point triangle[3] = {Point(10, 10), Point(50, 10), Point(10, 50)};
    EXPECT_TRUE(renderer.FillPoly(triangle, 3, nullptr, Color(255, 0, 0), DRAWMODE_NORMAL, 0, 0));
    const Rect clip(100, 10, 10, 10);
    EXPECT_TRUE(renderer.FillPoly(triangle, 3, &clip, Color(0, 255, 0), DRAWMODE_NORMAL, 90, 0));
    std::vector<std::uint32_t> shown = screen.Shown();
    EXPECT_EQ(At(shown, 15, 15), 0xFF0000u);
    EXPECT_EQ(At(shown, 45, 45), background);
    EXPECT_EQ(At(shown, 105, 15), 0x00FF00u);
    EXPECT_EQ(At(shown, 105, 25), background) << "below the clip rectangle";
    EXPECT_FALSE(renderer.sceneBegun) << "presenting ends the scene";

    // Flush without a scene keeps a pending error as it is.
    D3DInterface::errorText = "kept";
    renderer.Flush();
    EXPECT_EQ(D3DInterface::errorText, "kept");
    D3DInterface::errorText.clear();

    // While the window is minimised no scene begins and nothing is drawn; afterwards drawing resumes.
    bool minimised = true;
    renderer.isMinimised = [&minimised] { return minimised; };
    image.FillRect(Rect(0, 0, 20, 20), Color(0, 0, 255), DRAWMODE_NORMAL);
    EXPECT_FALSE(renderer.sceneBegun);
    minimised = false;
    image.FillRect(Rect(20, 0, 20, 20), Color(0, 0, 255), DRAWMODE_NORMAL);
    EXPECT_TRUE(renderer.sceneBegun);
    shown = screen.Shown();
    EXPECT_EQ(At(shown, 15, 15), 0xFF0000u) << "the minimised draw left the picture alone";
    EXPECT_EQ(At(shown, 25, 5), 0x0000FFu);
}

}  // namespace
}  // namespace Vorn

// A 3D frame reaches a window that takes GL drawing straight from the GPU: the frame is not read back
// into memory and copied on the way, yet is there whenever something reads the screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "XvfbGl.h"
#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/raster/SwRaster.h"
#include "platform/Window.h"
#include "platform/display/DirectDraw.h"

#if defined(VORN_GL3D_SCREENSHOT)
#include "tests/smoke/XScreenshot.h"
#endif

namespace Vorn {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

std::uint32_t PixelOf(Platform::DrawSurface* surface, int x, int y)
{
    Platform::SurfaceDesc d;
    if (Platform::Failed(surface->Lock(nullptr, &d, Platform::DDLOCK_WAIT | Platform::DDLOCK_READONLY)))
        return 0xDEADBEEF;
    std::uint32_t v = 0;
    std::memcpy(&v, static_cast<std::uint8_t*>(d.surface) + y * d.pitch + 4 * x, 4);
    surface->Unlock(nullptr);
    return v & 0xFFFFFF;
}

TEST(DirectPresent, AThreeDFrameGoesToTheWindowWithoutTheSoftwareWay)
{
    VORN_REQUIRE_GL();
    SwRasterInitTable();
    Platform::DisplayEnvironment::Reset();
    Platform::WindowDesc desc;
    desc.title = L"direct present";
    desc.width = kWidth;
    desc.height = kHeight;
    const std::unique_ptr<Platform::Window> window = Platform::CreateAppWindow(desc);
    ASSERT_NE(window, nullptr);
    window->Show();
    {
        DisplayHost host;
        host.width = kWidth;
        host.height = kHeight;
        auto renderer = std::make_unique<D3DInterface>();
        auto display = std::make_unique<DDInterface>(&host, nullptr, renderer.get());
        display->is3D = true;
        ASSERT_EQ(display->Init(window.get(), true), RESULT_OK) << display->errorText;
        GlTest::KeepGlDriversLoaded();
        if (window->Native() == nullptr)
            GTEST_SKIP() << "no window";

        display->GetScreenImage()->FillRect(Rect(0, 0, kWidth, kHeight), Color(200, 40, 40), DRAWMODE_NORMAL);
        display->GetScreenImage()->FillRect(Rect(0, 0, kWidth / 2, kHeight / 2), Color(40, 40, 200), DRAWMODE_NORMAL);
        ASSERT_TRUE(display->Redraw(nullptr));
        // The primary surface never received the frame: it went to the window from the GPU.
        EXPECT_EQ(PixelOf(display->primarySurface, kWidth - 10, kHeight - 10), 0u);
        // Reading the screen (a screenshot) still finds the frame.
        EXPECT_NEAR(static_cast<int>(PixelOf(display->drawSurface, kWidth - 10, kHeight - 10) >> 16 & 0xFF), 200, 2);
        EXPECT_NEAR(static_cast<int>(PixelOf(display->drawSurface, 10, 10) & 0xFF), 200, 2);

#if defined(VORN_GL3D_SCREENSHOT)
        Platform::Message message;
        while (Platform::PeekMessage(message))
            Platform::DispatchMessage(message);
        const Platform::Rect32 at = window->Bounds();
        Smoke::Screenshot shot;
        ASSERT_TRUE(Smoke::TakeScreenshot(shot));
        // The picture stands the right way up in the window: blue at the top left, red at the bottom right.
        const Smoke::Rgb topLeft = shot.At(at.x + 10, at.y + 10);
        const Smoke::Rgb bottomRight = shot.At(at.x + kWidth - 10, at.y + kHeight - 10);
        EXPECT_NEAR(topLeft.b, 200, 2);
        EXPECT_NEAR(topLeft.r, 40, 2);
        EXPECT_NEAR(bottomRight.r, 200, 2);
        EXPECT_NEAR(bottomRight.b, 40, 2);
#endif
        display.reset();
    }
}

}  // namespace
}  // namespace Vorn

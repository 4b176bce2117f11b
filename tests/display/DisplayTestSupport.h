/*
 * Shared test fixture and surface helpers for the display tests. SetUp selects the headless
 * backend and resets its state and the DirectDraw environment. It then installs a fake clock,
 * opens an 800 x 600 window and prepares a DisplayHost whose vsync-unusable callback sets a
 * fixture flag. Start configures the fake desktop or full-screen depth and builds a new
 * DDInterface on that window. MakeImage creates DDImages owned by the fixture. ReadSurface and
 * WriteSurface lock an image's surface and walk it row by row using the surface pitch. TearDown
 * destroys images, then the display, then the window, before clearing the clock and environment.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/Window.h"
#include "platform/display/DirectDraw.h"

namespace Vorn::DisplayTest {

// A headless window, a display host and a display, torn down in the right order.
class DisplayFixture : public ::testing::Test {
protected:
    // The backend is selected before its state is reset and before the window is created, so the
    // window belongs to the headless backend.
    void SetUp() override
    {
        Platform::SelectBackend(Platform::BackendKind::Headless);
        Platform::Headless::Reset();
        Platform::DisplayEnvironment::Reset();
        // The fixture's FakeClock becomes the time source, so tests can advance time themselves
        // with clock.Advance.
        Platform::SetClockSource(&clock);
        Platform::WindowDesc desc;
        desc.title = L"display";
        desc.width = 800;
        desc.height = 600;
        window = Platform::CreateAppWindow(desc);
        host.width = 800;
        host.height = 600;
        // The display reports an unusable vsync through this callback. Tests read the flag and
        // clear it themselves.
        host.setVSyncUnusable = [this] { vsyncUnusable = true; };
    }

    // Destruction order matters. Each image was built with the display pointer, and the display
    // was initialised with the window pointer. Queued window messages are drained so none reach
    // the next test.
    void TearDown() override
    {
        images.clear();
        display.reset();
        window.reset();
        Platform::Message drained;
        while (Platform::PeekMessage(drained)) {
        }
        // The clock member dies with the fixture, so it is unhooked here.
        Platform::SetClockSource(nullptr);
        Platform::DisplayEnvironment::Reset();
    }

    // Windowed on a desktop of the given depth (16 means 5-6-5 unless layout555), or full screen.
    int Start(int bits, bool windowed = true, bool layout555 = false)
    {
        // True selects the 5-6-5 sixteen-bit layout. It is set even for 32-bit runs.
        Platform::DisplayEnvironment::SetSixteenBitLayout(!layout555);
        // Only windowed starts take their depth from the desktop. Full screen uses
        // host.fullscreenBits, which is set every time.
        if (windowed)
            Platform::DisplayEnvironment::SetDesktopBits(bits);
        host.fullscreenBits = bits;
        // Replacing the unique_ptr destroys any previous display only after the new one is
        // constructed.
        display = std::make_unique<DDInterface>(&host);
        return display->Init(window.get(), windowed);
    }

    // A display image holding the pixels, on its own surface when it is opaque.
    DDImage* MakeImage(const std::vector<std::uint32_t>& argb, int w, int h)
    {
        // The vector owns the images. Returned pointers stay valid when the vector grows, because
        // only the unique_ptrs move.
        images.push_back(std::make_unique<DDImage>(display.get()));
        DDImage* image = images.back().get();
        image->SetBits(argb.data(), w, h);
        return image;
    }

    Platform::FakeClock clock;
    std::unique_ptr<Platform::Window> window;
    DisplayHost host;
    std::unique_ptr<DDInterface> display;
    std::vector<std::unique_ptr<DDImage>> images;
    bool vsyncUnusable = false;
};

// The surface's pixels, row by row, as 16- or 32-bit values.
inline std::vector<std::uint32_t> ReadSurface(DDImage& image)
{
    // Returns an empty vector if the surface cannot be locked.
    std::vector<std::uint32_t> out;
    if (!image.LockSurface())
        return out;
    const auto& d = image.surfaceDesc;
    const auto* base = static_cast<const std::uint8_t*>(d.surface);
    for (std::uint32_t y = 0; y < d.height; ++y) {
        // Rows advance by pitch, which can exceed width times the pixel size, so padding is
        // skipped.
        const std::uint8_t* row = base + static_cast<std::size_t>(y) * d.pitch;
        for (std::uint32_t x = 0; x < d.width; ++x)
            out.push_back(d.pixelFormat.bitCount == 16 ? reinterpret_cast<const std::uint16_t*>(row)[x]
                                                       : reinterpret_cast<const std::uint32_t*>(row)[x]);
    }
    // Unlocks before returning, so the surface can be drawn on or locked again.
    image.UnlockSurface();
    return out;
}

inline void WriteSurface(DDImage& image, const std::vector<std::uint32_t>& pixels)
{
    // A failed lock aborts the calling test here, because ASSERT in a void function returns early.
    ASSERT_TRUE(image.LockSurface());
    const auto& d = image.surfaceDesc;
    auto* base = static_cast<std::uint8_t*>(d.surface);
    std::size_t i = 0;
    for (std::uint32_t y = 0; y < d.height; ++y) {
        // The pixels are consumed in row order and must hold at least width * height values. In
        // 16-bit surfaces only the low 16 bits of each value are kept.
        std::uint8_t* row = base + static_cast<std::size_t>(y) * d.pitch;
        for (std::uint32_t x = 0; x < d.width; ++x, ++i) {
            if (d.pixelFormat.bitCount == 16)
                reinterpret_cast<std::uint16_t*>(row)[x] = static_cast<std::uint16_t>(pixels[i]);
            else
                reinterpret_cast<std::uint32_t*>(row)[x] = pixels[i];
        }
    }
    image.UnlockSurface();
}

}  // namespace Vorn::DisplayTest

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/Backend.h"
#include "platform/Headless.h"
#include "platform/Window.h"
#include "platform/display/DirectDraw.h"

namespace Vorn::Platform {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// What a window keeps of the display's frames (a view of the primary surface's pixels) across what the
// display does to that memory between frames: it always holds the frame last presented to it.
class ShownFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SelectBackend(BackendKind::Headless);
        Headless::Reset();
        DisplayEnvironment::Reset();
        WindowDesc desc;
        desc.title = L"shown frame";
        desc.width = kWidth;
        desc.height = kHeight;
        window = CreateAppWindow(desc);
        ASSERT_EQ(DirectDraw::Create(&draw), DD_OK);
    }
    void TearDown() override
    {
        for (DrawSurface* s : {back, primary, picture})
            if (s != nullptr)
                s->Release();
        if (draw != nullptr)
            draw->Release();
        DisplayEnvironment::Reset();
    }

    void StartWindowed(int bits)
    {
        DisplayEnvironment::SetDesktopBits(bits);
        ASSERT_EQ(draw->SetCooperativeLevel(window.get(), DDSCL_NORMAL), DD_OK);
        SurfaceDesc desc;
        desc.flags = DDSD_CAPS;
        desc.caps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(draw->CreateSurface(&desc, &primary), DD_OK);
        MakePicture();
    }
    void StartFullScreen()
    {
        ASSERT_EQ(draw->SetCooperativeLevel(window.get(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        ASSERT_EQ(draw->SetDisplayMode(kWidth, kHeight, 32), DD_OK);
        SurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.backBufferCount = 1;
        ASSERT_EQ(draw->CreateSurface(&desc, &primary), DD_OK);
        ASSERT_EQ(primary->GetAttachedSurface(DDSCAPS_BACKBUFFER, &back), DD_OK);
        MakePicture();
    }
    void MakePicture()
    {
        SurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.caps = DDSCAPS_OFFSCREENPLAIN;
        desc.width = kWidth;
        desc.height = kHeight;
        ASSERT_EQ(draw->CreateSurface(&desc, &picture), DD_OK);
    }

    // Fills the surface through a lock with a pattern of `shade`, in the surface's own format.
    static void Fill(DrawSurface* surface, std::uint32_t shade)
    {
        SurfaceDesc desc;
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY), DD_OK);
        for (std::uint32_t y = 0; y < desc.height; ++y)
            for (std::uint32_t x = 0; x < desc.width; ++x) {
                std::uint8_t* p = static_cast<std::uint8_t*>(desc.surface) + y * static_cast<std::uint32_t>(desc.pitch);
                if (desc.pixelFormat.bitCount == 32) {
                    const std::uint32_t v = Pattern(shade, x, y);
                    std::memcpy(p + x * 4, &v, 4);
                } else {
                    const auto v = static_cast<std::uint16_t>(Pattern(shade, x, y));
                    std::memcpy(p + x * 2, &v, 2);
                }
            }
        surface->Unlock(nullptr);
    }
    static std::uint32_t Pattern(std::uint32_t shade, std::uint32_t x, std::uint32_t y)
    {
        return (shade * 0x010203u + x * 0x0401u + y * 0x020000u) & 0xFFFFFFu;
    }
    // The picture drawn with `shade` onto `to` by a plain copy (a present, when `to` is the primary).
    void Draw(DrawSurface* to, std::uint32_t shade)
    {
        Fill(picture, shade);
        const RectL whole{0, 0, kWidth, kHeight};
        ASSERT_EQ(to->Blt(&whole, picture, &whole, DDBLT_WAIT, nullptr), DD_OK);
    }
    // Whether the window holds the 32-bit picture of `shade`.
    ::testing::AssertionResult Shows(std::uint32_t shade) const
    {
        const Headless::FrameCopy frame = Headless::LastFrame(window.get());
        if (frame.width != kWidth || frame.height != kHeight)
            return ::testing::AssertionFailure() << "a frame of " << frame.width << " x " << frame.height;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (frame.pixels[static_cast<std::size_t>(y) * kWidth + x] != Pattern(shade, x, y))
                    return ::testing::AssertionFailure()
                           << "not the frame of shade " << shade << " at " << x << "," << y;
        return ::testing::AssertionSuccess();
    }
    static void Pump()
    {
        Message m;
        while (PeekMessage(m)) {
        }
    }

    std::unique_ptr<Window> window;
    DirectDraw* draw = nullptr;
    DrawSurface* primary = nullptr;
    DrawSurface* back = nullptr;
    DrawSurface* picture = nullptr;
};

TEST_F(ShownFrameTest, APrimaryWrittenThroughALockIsShownOnlyWhenPresented)
{
    StartWindowed(32);
    Draw(primary, 1);
    ASSERT_TRUE(Shows(1));
    SurfaceDesc desc;
    ASSERT_EQ(primary->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY), DD_OK);
    std::memset(desc.surface, 0x5A, static_cast<std::size_t>(desc.pitch) * 4);
    EXPECT_TRUE(Shows(1));
    primary->Unlock(nullptr);
    EXPECT_TRUE(Shows(1));
    Draw(primary, 2);
    EXPECT_TRUE(Shows(2));
}

// The primary (and the display) released: the window keeps the last frame; a new display of another
// depth shows its frames whole.
TEST_F(ShownFrameTest, TheLastFrameOutlivesThePrimaryAndANewDisplayShowsItsOwn)
{
    StartWindowed(32);
    Draw(primary, 3);
    primary->Release();
    primary = nullptr;
    picture->Release();
    picture = nullptr;
    draw->Release();
    draw = nullptr;
    EXPECT_TRUE(Shows(3));

    ASSERT_EQ(DirectDraw::Create(&draw), DD_OK);
    StartWindowed(16);
    Draw(primary, 4);
    const Headless::FrameCopy frame = Headless::LastFrame(window.get());
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    const std::uint32_t v = Pattern(4, 5, 6) & 0xFFFF;
    const std::uint32_t r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
    EXPECT_EQ(frame.pixels[6 * kWidth + 5], ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2));
}

// The window goes first: the primary released afterwards finds nothing of it.
TEST_F(ShownFrameTest, AWindowGoneBeforeThePrimaryIsNotReached)
{
    StartWindowed(32);
    Draw(primary, 5);
    const Window* gone = window.get();
    window.reset();
    primary->Release();
    primary = nullptr;
    EXPECT_EQ(Headless::LastFrame(gone).width, 0);
}

// Pages flipped: the page shown stays shown while the next is drawn into the memory it had, on this
// thread's flip and on another's (shown at the next pump).
TEST_F(ShownFrameTest, AFlippedPageStaysShownWhileTheNextIsDrawn)
{
    StartFullScreen();
    Draw(back, 6);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    ASSERT_TRUE(Shows(6));
    Draw(back, 7);
    EXPECT_TRUE(Shows(6));
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_TRUE(Shows(7));

    Draw(back, 8);
    std::thread([this] { EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK); }).join();
    Draw(back, 9);
    EXPECT_TRUE(Shows(7));
    Pump();
    EXPECT_TRUE(Shows(8));
}

}  // namespace
}  // namespace Vorn::Platform

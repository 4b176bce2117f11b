/*
 * Checks how rendered frames reach the headless window. The Present fixture reads the window's
 * last frame and computes, through Shown, the value an opaque fill should show at the current
 * depth. The tests cover windowed and full-screen presentation, video-only drawing, lost surfaces,
 * and the software cursor drawn into each frame and moved between frames or from another thread.
 * They also cover partial frame updates, exact widening of 16-bit pixels, blits onto the primary
 * surface and letterboxing after a resize. TearFree turns on vsync waiting. It drives the display
 * through a scripted scan-line source and the fake clock, so the fallbacks and time limits can be
 * checked without real hardware.
 */
#include "DisplayTestSupport.h"

#include <thread>

namespace Vorn::DisplayTest {
namespace {

using namespace Platform;

class Present : public DisplayFixture {
protected:
    // Returns a fixed marker value for coordinates outside the last frame, so comparisons against
    // expected colours fail instead of reading past the buffer.
    std::uint32_t FramePixel(int x, int y)
    {
        const Headless::FrameCopy frame = Headless::LastFrame(window.get());
        if (x >= frame.width || y >= frame.height)
            return 0xDEADBEEF;
        return frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
    }
    // The present count only grows when something reaches the window, so tests compare it before
    // and after an action.
    int PresentCount() { return Headless::LastFrame(window.get()).presentCount; }

    // How an opaque fill of this colour appears in the window: 32-bit fills store c * 255 / 256, 16-bit
    // fills full 5- or 6-bit intensity, which the window widens back to 8 bits.
    std::uint32_t Shown(const Color& c) const
    {
        // Worked 32-bit example: 255 * 255 / 256 = 254. Worked 16-bit example with a 5-bit
        // channel: m = 31 << 8. Input 255 gives part = (255 * m + m) >> 8 masked, which is m, so
        // cut = 31. The widened value is (31 << 3) | 7 = 255. Input 0 gives part = m >> 8 masked,
        // which is 0.
        const int channels[3] = {c.red, c.green, c.blue};
        std::uint32_t v = 0;
        for (int q = 0; q < 3; ++q) {
            std::uint32_t ch;
            if (display->bitCount == 32) {
                ch = static_cast<std::uint32_t>(channels[q] * 255 / 256);
            } else {
                const int bits = q == 1 ? display->greenBits : (q == 0 ? display->redBits : display->blueBits);
                const std::uint32_t m = ((1u << bits) - 1) << 8;
                const std::uint32_t part = ((static_cast<std::uint32_t>(channels[q]) * m + m) >> 8) & m;
                const std::uint32_t cut = part >> 8;
                // The top bits are repeated into the low bits, so full intensity widens to 255 and
                // zero stays zero.
                ch = ((cut << (8 - bits)) | (cut << (8 - bits) >> bits)) & 0xFF;
            }
            // Red goes to bits 16..23, green to 8..15 and blue to 0..7. No alpha is set.
            v |= ch << (16 - 8 * q);
        }
        return v;
    }

    void FillScreen(const Color& c)
    {
        // Fills the whole screen image in normal drawing mode.
        display->GetScreenImage()->FillRect(Rect(0, 0, display->width, display->height), c, DRAWMODE_NORMAL);
    }

    // An 8 x 8 opaque red cursor picture.
    MemoryImage* RedCursor()
    {
        // The same cursor member is refilled and returned on every call, so SetCursorImage can
        // detect a repeat.
        const std::vector<std::uint32_t> red(64, 0xFFFF0000);
        cursor.SetBits(red.data(), 8, 8);
        return &cursor;
    }

    MemoryImage cursor;
};

TEST_F(Present, WindowedFramesReachTheWindowInBothDepths)
{
    // The same fill must look the same in both depths, and every corner of the 800 x 600 frame
    // must carry it.
    for (int bits : {32, 16}) {
        ASSERT_EQ(Start(bits), RESULT_OK);
        FillScreen(Color(0, 0, 255));
        ASSERT_TRUE(display->Redraw(nullptr));
        const Headless::FrameCopy frame = Headless::LastFrame(window.get());
        EXPECT_EQ(frame.width, 800);
        EXPECT_EQ(frame.height, 600);
        EXPECT_EQ(FramePixel(0, 0), Shown(Color(0, 0, 255))) << bits;
        EXPECT_EQ(FramePixel(799, 599), Shown(Color(0, 0, 255))) << bits;
        // The display goes before the next depth's Start.
        display.reset();
    }
}

// Full screen: each Redraw flips the chain once. Turning off page flipping mid-run sends the frame
// straight to the primary.
TEST_F(Present, FullScreenFlipsTheChain)
{
    ASSERT_EQ(Start(32, false), RESULT_OK);
    FillScreen(Color(0, 0, 255));
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_EQ(FramePixel(10, 10), Shown(Color(0, 0, 255)));
    // After the flip the back buffer holds what was shown before (black).
    SurfaceDesc back;
    // The back buffer is locked directly to see what the flip left behind. It is unlocked before
    // the next fill.
    ASSERT_EQ(display->secondarySurface->Lock(nullptr, &back, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(static_cast<const std::uint32_t*>(back.surface)[0], 0u);
    display->secondarySurface->Unlock(nullptr);
    const int shown = PresentCount();
    FillScreen(Color(255, 0, 0));
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_EQ(FramePixel(10, 10), Shown(Color(255, 0, 0)));
    // Each Redraw presents exactly once.
    EXPECT_EQ(PresentCount(), shown + 1);

    // With flipping not allowed the frame goes straight to the primary surface.
    host.pageFlippingAllowed = false;
    FillScreen(Color(0, 255, 0));
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_EQ(FramePixel(10, 10), Shown(Color(0, 255, 0)));
}

// In video-only mode the screen image is the secondary surface itself and has no software bit
// buffer.
TEST_F(Present, VideoOnlyDrawingPresentsTheVideoSurface)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    display->SetVideoOnlyDraw(true);
    DDImage* screen = display->GetScreenImage();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->videoOnly);
    EXPECT_TRUE(screen->wantVideoMemory);
    EXPECT_EQ(screen->surface, display->secondarySurface);
    // Software fills never touch video-only memory; a direct write does, and is what gets shown.
    screen->FillRect(Rect(0, 0, 800, 600), Color(255, 0, 0), DRAWMODE_NORMAL);
    // The software fill left the surface untouched, so it still reads zero.
    EXPECT_EQ(ReadSurface(*screen)[0], 0u);
    WriteSurface(*screen, std::vector<std::uint32_t>(800 * 600, 0x123456));
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_EQ(FramePixel(400, 300), 0x123456u);
    EXPECT_EQ(screen->GetBits(), nullptr);
}

// A lost surface fails the frame with a named error until Init is called again on the same
// display. Init then counts a second initialisation.
TEST_F(Present, LostDisplayFailsTheFrameUntilReinitialised)
{
    ASSERT_EQ(Start(16), RESULT_OK);
    FillScreen(Color(255, 255, 255));
    DisplayEnvironment::LoseAllSurfaces();
    EXPECT_FALSE(display->Redraw(nullptr));
    EXPECT_EQ(display->errorText, "Redraw Windowed: DDERR_SURFACELOST");
    ASSERT_EQ(display->Init(window.get(), true), RESULT_OK);
    EXPECT_EQ(display->initCount, 2);
    FillScreen(Color(255, 255, 255));
    EXPECT_TRUE(display->Redraw(nullptr));
    EXPECT_EQ(FramePixel(5, 5), Shown(Color(255, 255, 255)));

    // The full-screen path reports the loss from its flip, so its error text differs.
    ASSERT_EQ(Start(32, false), RESULT_OK);
    DisplayEnvironment::LoseAllSurfaces();
    EXPECT_FALSE(display->Redraw(nullptr));
    EXPECT_EQ(display->errorText, "Redraw FullScreen Flip: DDERR_SURFACELOST");
}

// The cursor is composed only into the presented frame. The draw surface keeps the background
// under it.
TEST_F(Present, CursorIsDrawnIntoTheFrameAndTheDrawBufferStaysClean)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    EXPECT_TRUE(display->SetCursorImage(RedCursor()));
    // Setting the same image again returns false.
    EXPECT_FALSE(display->SetCursorImage(&cursor));
    display->cursorX = 100;
    display->cursorY = 100;
    FillScreen(Color(0, 0, 255));
    ASSERT_TRUE(display->Redraw(nullptr));
    // The picture sits centred in its 64 x 64 area: columns and rows 96..103.
    EXPECT_EQ(FramePixel(96, 96), 0xFF0000u);
    EXPECT_EQ(FramePixel(103, 103), 0xFF0000u);
    EXPECT_EQ(FramePixel(95, 100), Shown(Color(0, 0, 255)));
    EXPECT_EQ(FramePixel(104, 100), Shown(Color(0, 0, 255)));
    EXPECT_TRUE(display->cursorShown);
    const auto drawn = ReadSurface(*display->GetScreenImage());
    // The stored 32-bit fill equals the shown value, so the draw buffer still holds blue at the
    // cursor's centre.
    EXPECT_EQ(drawn[100 * 800 + 100], Shown(Color(0, 0, 255)));
}

// Each move must show the cursor only at its new square, with the old spot restored to background.
// The check covers a 6-pixel margin around both positions.
TEST_F(Present, CursorMovesOnTheScreenWithoutHolesOrDoubles)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    display->SetCursorImage(RedCursor());
    display->cursorX = 100;
    display->cursorY = 100;
    FillScreen(Color(0, 0, 255));
    ASSERT_TRUE(display->Redraw(nullptr));

    struct Move {
        int x, y;
    } const moves[] = {{104, 102}, {300, 300}, {300, 340}};  // overlapping, far, just past the area's edge
    int prevX = 100, prevY = 100;
    for (const Move& m : moves) {
        // SetCursorPos presents by itself, without a Redraw, so the frame read right after it
        // already shows the move.
        display->SetCursorPos(m.x, m.y);
        EXPECT_EQ(display->cursorDrawnX, m.x);
        const Headless::FrameCopy frame = Headless::LastFrame(window.get());
        for (int y = std::min(prevY, m.y) - 6; y <= std::max(prevY, m.y) + 6; ++y) {
            for (int x = std::min(prevX, m.x) - 6; x <= std::max(prevX, m.x) + 6; ++x) {
                // The picture covers x - 4 to x + 3 and y - 4 to y + 3 around the cursor position.
                const bool inCursor = x >= m.x - 4 && x < m.x + 4 && y >= m.y - 4 && y < m.y + 4;
                ASSERT_EQ(frame.pixels[static_cast<std::size_t>(y) * frame.width + x], inCursor ? 0xFF0000u : Shown(Color(0, 0, 255)))
                    << "after moving to " << m.x << "," << m.y << " at " << x << "," << y;
            }
        }
        prevX = m.x;
        prevY = m.y;
    }
    // Without a picture the next move only marks the cursor as hidden.
    display->SetCursorImage(nullptr);
    // With no picture set, the move only marks the cursor as hidden.
    display->SetCursorPos(10, 10);
    EXPECT_FALSE(display->cursorShown);
}

TEST_F(Present, CursorMovesFromAnotherThreadShowAtTheNextPump)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    display->SetCursorImage(RedCursor());
    display->cursorX = 100;
    display->cursorY = 100;
    FillScreen(Color(0, 0, 255));
    ASSERT_TRUE(display->Redraw(nullptr));
    const int shown = PresentCount();
    // Joining the thread makes sure the move has been recorded before the present count is
    // checked.
    std::thread([this] { display->SetCursorPos(400, 300); }).join();
    EXPECT_EQ(PresentCount(), shown);  // windows are only shown from the display's own thread
    Message m;
    // Pumping messages on this thread performs the pending present. The new spot then shows red
    // and the old spot shows background.
    while (PeekMessage(m)) {
    }
    EXPECT_GT(PresentCount(), shown);
    EXPECT_EQ(FramePixel(400, 300), 0xFF0000u);
    EXPECT_EQ(FramePixel(100, 100), Shown(Color(0, 0, 255)));
}

// While redrawing is set, SetCursorPos stores the position but neither draws nor presents.
TEST_F(Present, CursorWhileRedrawingOnlyRecordsThePosition)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    display->SetCursorImage(RedCursor());
    display->redrawing = true;
    const int shown = PresentCount();
    display->SetCursorPos(50, 60);
    EXPECT_EQ(display->cursorX, 50);
    EXPECT_EQ(display->cursorY, 60);
    EXPECT_FALSE(display->cursorShown);
    EXPECT_EQ(PresentCount(), shown);
    // The flag is cleared so later Redraws and teardown behave normally.
    display->redrawing = false;
}

// Frames after the first send only the rows that changed; what the window holds must still be the whole
// picture, in both depths and after the picture stood still for a frame.
TEST_F(Present, LaterFramesKeepTheWholePictureWhenOnlyPartsChange)
{
    for (const int bits : {32, 16}) {
        ASSERT_EQ(Start(bits), RESULT_OK);
        FillScreen(Color(0, 0, 255));
        // Three Redraws must give exactly three presents, including the one where nothing changed.
        const int before = PresentCount();
        ASSERT_TRUE(display->Redraw(nullptr));
        display->GetScreenImage()->FillRect(Rect(100, 300, 50, 20), Color(255, 0, 0), DRAWMODE_NORMAL);
        ASSERT_TRUE(display->Redraw(nullptr));
        ASSERT_TRUE(display->Redraw(nullptr));  // nothing changed in between: shown again all the same
        EXPECT_EQ(PresentCount(), before + 3) << bits;
        EXPECT_EQ(FramePixel(120, 310), Shown(Color(255, 0, 0))) << bits;
        EXPECT_EQ(FramePixel(10, 10), Shown(Color(0, 0, 255))) << bits;
        EXPECT_EQ(FramePixel(120, 599), Shown(Color(0, 0, 255))) << bits;
        // The column just left of the red rectangle must still show the background.
        EXPECT_EQ(FramePixel(99, 310), Shown(Color(0, 0, 255))) << bits;
        // Another source shown in between (a plain frame) does not leave its rows behind.
        const std::vector<std::uint32_t> black(800 * 600, 0);
        // A frame shown directly through the window replaces the window's picture.
        ASSERT_TRUE(window->Present(FrameView{black.data(), 800, 600, 800 * 4}));
        display->GetScreenImage()->FillRect(Rect(0, 0, 10, 10), Color(0, 255, 0), DRAWMODE_NORMAL);
        ASSERT_TRUE(display->Redraw(nullptr));
        EXPECT_EQ(FramePixel(5, 5), Shown(Color(0, 255, 0))) << bits;
        // A row the display did not change since its last frame must still be shown after the
        // direct present.
        EXPECT_EQ(FramePixel(400, 500), Shown(Color(0, 0, 255))) << bits;
        // The display goes before the next depth's Start.
        display.reset();
    }
}

// Every 16-bit pixel value, in both layouts, reaches the window widened by repeating each channel's top
// bits; rows of every length around the eight-pixel steps.
TEST_F(Present, EverySixteenBitValueIsWidenedExactly)
{
    for (const bool is565 : {true, false}) {
        const int greenBits = is565 ? 6 : 5;
        // Worked example: 5 bits, v = 31 gives (31 << 3) | (31 >> 2) = 248 | 7 = 255. For 6 bits,
        // v = 63 gives 252 | 3 = 255.
        const auto widen = [](std::uint32_t v, int bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); };
        for (const int width : {800, 7, 8, 9, 15, 17}) {
            // Rounds up so that every one of the 65536 values appears. For width 800 that is 82
            // rows, or 65600 pixels.
            const int height = (65536 + width - 1) / width;
            std::vector<std::uint16_t> rows(static_cast<std::size_t>(width) * height);
            for (std::size_t i = 0; i < rows.size(); ++i)
                rows[i] = static_cast<std::uint16_t>(i);
            ASSERT_TRUE(window->Present(FrameView{rows.data(), width, height, width * 2,
                                                  is565 ? FrameFormat::R5G6B5 : FrameFormat::X1R5G5B5}));
            const Headless::FrameCopy frame = Headless::LastFrame(window.get());
            ASSERT_EQ(frame.pixels.size(), rows.size());
            int wrong = 0;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const std::uint32_t v = rows[i];
                // Red sits above green, at bit 11 in 5-6-5 and bit 10 in 5-5-5. Green is 6 or 5
                // bits wide, and blue is the low 5 bits.
                const std::uint32_t r = (v >> (5 + greenBits)) & 0x1F, g = (v >> 5) & ((1u << greenBits) - 1),
                                    b = v & 0x1F;
                wrong += frame.pixels[i] != (widen(r, 5) << 16 | widen(g, greenBits) << 8 | widen(b, 5)) ? 1 : 0;
            }
            EXPECT_EQ(wrong, 0) << (is565 ? "565 " : "555 ") << width;
        }
    }
}

// Surface rows as stored (16- or 32-bit values), whole pitch width.
std::vector<std::uint32_t> SurfaceWords(DrawSurface* surface)
{
    std::vector<std::uint32_t> out;
    SurfaceDesc d;
    // Locks read-only and returns an empty vector if the lock fails.
    if (Failed(surface->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY)))
        return out;
    for (std::uint32_t y = 0; y < d.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(d.surface) + static_cast<std::size_t>(y) * d.pitch;
        for (std::uint32_t x = 0; x < d.width; ++x)
            out.push_back(d.pixelFormat.bitCount == 16 ? reinterpret_cast<const std::uint16_t*>(row)[x]
                                                       : reinterpret_cast<const std::uint32_t*>(row)[x]);
    }
    surface->Unlock(nullptr);
    return out;
}

// Plain copies onto the primary are made while the window takes the frame, a band at a time: every row
// of the copy must reach the primary, the rows below the window's frame too, and the window must show
// the primary's corner. Copies of whole frames, across the window's bottom edge, wholly below it, one
// row, against the right edge, and one made on another thread (shown at the next pump), in both depths.
TEST_F(Present, CopiesOntoThePrimaryReachEveryRowAndTheWindow)
{
    // The desktop is 1024 x 768, so the primary is larger than the 800 x 600 window. The window
    // shows only its top-left 800 x 600.
    Headless::SetDesktop({0, 0, 1024, 768}, {0, 0, 1024, 740}, 60);
    struct Case {
        RectL src, dest;
        bool otherThread;
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, {0, 0, 800, 600}, false},     {{0, 0, 800, 600}, {200, 150, 1000, 750}, false},
        {{10, 20, 310, 60}, {700, 700, 1000, 740}, false}, {{5, 599, 795, 600}, {0, 599, 790, 600}, false},
        {{3, 7, 40, 600}, {987, 131, 1024, 724}, false},  {{0, 0, 800, 600}, {100, 1, 900, 601}, true},
        {{0, 0, 800, 600}, {0, 0, 800, 600}, false},
    };
    for (const int bits : {32, 16}) {
        ASSERT_EQ(Start(bits), RESULT_OK);
        auto* primary = static_cast<DrawSurface*>(display->primarySurface);
        auto* draw = static_cast<DrawSurface*>(display->drawSurface);
        SurfaceDesc desc;
        ASSERT_EQ(primary->GetSurfaceDesc(&desc), DD_OK);
        ASSERT_EQ(desc.width, 1024u);
        ASSERT_EQ(desc.height, 768u);
        // 16-bit surfaces keep only the low 16 bits, so the random pixels are masked to match.
        const std::uint32_t mask = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
        std::uint32_t seed = 12345;
        for (const Case& c : cases) {
            // New pixels in the draw surface every time, so a row left out shows.
            std::vector<std::uint32_t> picture(800 * 600);
            for (auto& p : picture) {
                // A linear congruential step gives reproducible pseudo-random pixels.
                seed = seed * 1664525u + 1013904223u;
                p = (seed >> 5) & mask;
            }
            WriteSurface(*display->GetScreenImage(), picture);
            // Everything outside the destination rectangle is expected to stay as the primary held
            // it.
            std::vector<std::uint32_t> expected = SurfaceWords(primary);
            ASSERT_EQ(expected.size(), 1024u * 768u);
            for (int y = c.dest.top; y < c.dest.bottom; ++y)
                for (int x = c.dest.left; x < c.dest.right; ++x)
                    expected[static_cast<std::size_t>(y) * 1024 + x] =
                        picture[static_cast<std::size_t>(c.src.top + y - c.dest.top) * 800 + c.src.left + x - c.dest.left];
            const int shownBefore = PresentCount();
            // Starts as a failure code, so a copy that never ran fails the assertion.
            HRESULT hr = DDERR_GENERIC;
            const auto copy = [&] { hr = primary->Blt(&c.dest, draw, &c.src, DDBLT_WAIT, nullptr); };
            if (c.otherThread)
                std::thread(copy).join();
            else
                copy();
            ASSERT_EQ(hr, DD_OK);
            EXPECT_TRUE(SurfaceWords(primary) == expected) << bits << " copy to " << c.dest.left << "," << c.dest.top;
            // A copy made on another thread is not presented until this thread pumps its messages.
            if (c.otherThread) {
                EXPECT_EQ(PresentCount(), shownBefore);
                Message m;
                while (PeekMessage(m)) {
                }
            }
            // Each copy presents exactly once, whichever thread made it.
            EXPECT_EQ(PresentCount(), shownBefore + 1) << bits;
            const Headless::FrameCopy frame = Headless::LastFrame(window.get());
            ASSERT_EQ(frame.width, 800);
            ASSERT_EQ(frame.height, 600);
            int wrong = 0;
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x) {
                    // The window frame is read against the primary's 1024-wide rows.
                    const std::uint32_t v = expected[static_cast<std::size_t>(y) * 1024 + x];
                    // 16-bit 5-6-5 values are widened by repeating each channel's top bits. Red is
                    // (v >> 11) << 3 with its top 3 bits below it, green is 6 bits << 2 with its
                    // top 2 bits, and blue is 5 bits << 3 with its top 3 bits.
                    const std::uint32_t shown =
                        bits == 32 ? v & 0xFFFFFFu
                                   : ((v >> 11) << 3 | (v >> 13)) << 16 | (((v >> 5) & 0x3F) << 2 | ((v >> 9) & 3)) << 8 |
                                         ((v & 0x1F) << 3 | ((v >> 2) & 7));
                    wrong += frame.pixels[static_cast<std::size_t>(y) * 800 + x] != shown ? 1 : 0;
                }
            EXPECT_EQ(wrong, 0) << bits << " copy to " << c.dest.left << "," << c.dest.top;
        }
        display.reset();
    }
}

// A window resized from outside keeps the whole picture and its shape, with bars on two sides, and the
// mouse maps back into the picture through the same rectangle.
TEST_F(Present, AWindowResizedFromOutsideShowsTheWholePictureLetterboxed)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    FillScreen(Color(0, 0, 255));
    struct Case {
        int width, height;
        Rect32 shown;
    };
    // Worked example: a 1000 x 700 window gives 700 * 800 / 600 = 933 wide, at x = (1000 - 933) /
    // 2 = 33. A 500 x 400 window gives 375 high, at y = 12.
    for (const Case& c : {Case{1000, 700, {33, 0, 933, 700}}, Case{500, 400, {0, 12, 500, 375}},
                          Case{800, 600, {0, 0, 800, 600}}, Case{1920, 1080, {240, 0, 1440, 1080}}}) {
        // Size and click messages are queued as if the window system sent them, and are processed
        // at the next pump.
        Headless::PushWindowSystemMessage(window.get(), Msg::Size, SizeKind::Restored,
                                          MakePointParam(c.width, c.height));
        // The corners of the shown picture, its centre and a point on a bar, in the window's coordinates.
        const int right = c.shown.x + c.shown.width - 1, bottom = c.shown.y + c.shown.height - 1;
        for (const auto& [x, y] : {std::pair{c.shown.x, c.shown.y}, std::pair{right, bottom},
                                   std::pair{c.shown.x + c.shown.width / 2, c.shown.y + c.shown.height / 2}})
            Headless::PushWindowSystemMessage(window.get(), Msg::LButtonDown, 0, MakePointParam(x, y));
        std::vector<std::pair<int, int>> clicks;
        bool sizeSeen = false;
        Message m;
        while (PeekMessage(m)) {
            sizeSeen |= m.message == Msg::Size;
            if (m.message == Msg::LButtonDown)
                clicks.emplace_back(PointParamX(m.lParam), PointParamY(m.lParam));
        }
        // The size message is consumed inside the window code and never reaches the message loop.
        EXPECT_FALSE(sizeSeen) << c.width;  // the window's own business, not the program's
        ASSERT_TRUE(display->Redraw(nullptr));
        const Headless::FrameCopy frame = Headless::LastFrame(window.get());
        EXPECT_EQ(frame.width, 800) << c.width;
        EXPECT_EQ(frame.height, 600) << c.width;
        // The frame stays 800 x 600 and is drawn into the shown rectangle, which lies within a
        // window of the new size.
        EXPECT_EQ(frame.shownWidth, c.width);
        EXPECT_EQ(frame.shownHeight, c.height);
        EXPECT_EQ(frame.shown.x, c.shown.x) << c.width;
        EXPECT_EQ(frame.shown.y, c.shown.y) << c.width;
        EXPECT_EQ(frame.shown.width, c.shown.width) << c.width;
        EXPECT_EQ(frame.shown.height, c.shown.height) << c.width;
        EXPECT_EQ(FramePixel(799, 599), Shown(Color(0, 0, 255)));
        EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{0, 0}, {799, 599}, {400, 300}})) << c.width;
    }
}

class TearFree : public Present {
protected:
    // Turns on vsync waiting with soft vsync off, so windowed presents query the scan line.
    void SetUp() override
    {
        Present::SetUp();
        host.waitForVSync = true;
        host.softVSyncWhenWindowed = false;
    }
};

TEST_F(TearFree, WithoutScanLinesTheVerticalBlankWaitTakesOverAfterThreeFrames)
{
    int queries = 0;
    // Every scan-line query fails.
    DisplayEnvironment::SetScanLineSource([&](std::uint32_t*) {
        ++queries;
        return DDERR_UNSUPPORTED;
    });
    ASSERT_EQ(Start(32), RESULT_OK);
    for (int frame = 1; frame <= 5; ++frame) {
        FillScreen(Color(frame * 40, 0, 0));
        ASSERT_TRUE(display->Redraw(nullptr));
        EXPECT_EQ(FramePixel(400, 500), Shown(Color(frame * 40, 0, 0)));
    }
    // After three failures no more queries are made, so frames 4 and 5 add neither queries nor
    // failures.
    EXPECT_EQ(display->vsyncFailures, 3);
    EXPECT_EQ(queries, 3);
}

TEST_F(TearFree, BeamNeverSeenAboveTheSplitGivesUpAfterTheTimeLimit)
{
    // Each query advances the fake clock by 10 ms and reports a line below the screen, so the wait
    // can only end by its time limit.
    DisplayEnvironment::SetScanLineSource([&](std::uint32_t* line) {
        clock.Advance(10);
        *line = 5000;  // below the screen
        return DD_OK;
    });
    ASSERT_EQ(Start(32), RESULT_OK);
    const std::uint32_t start = GetTicks();
    FillScreen(Color(0, 255, 0));
    ASSERT_TRUE(display->Redraw(nullptr));
    EXPECT_EQ(display->vsyncFailures, 1);
    // The wait gives up after between 200 and 300 ms of fake time and counts one failure. The
    // frame still reaches the window.
    EXPECT_GE(GetTicks() - start, 200u);
    EXPECT_LT(GetTicks() - start, 300u);
    EXPECT_EQ(FramePixel(0, 599), Shown(Color(0, 255, 0)));
}

TEST_F(TearFree, SplitPresentationFollowsTheBeamAndTheSecondWaitIsBounded)
{
    // The beam passes the split line, then the query breaks down for good.
    const std::vector<std::uint32_t> lines = {100, 250, 400};
    std::size_t next = 0;
    // Each query advances the clock by 1 ms. After the three scripted lines the query fails for
    // good.
    DisplayEnvironment::SetScanLineSource([&](std::uint32_t* line) {
        clock.Advance(1);
        if (next < lines.size()) {
            *line = lines[next++];
            return DD_OK;
        }
        return DDERR_UNSUPPORTED;
    });
    ASSERT_EQ(Start(32), RESULT_OK);
    FillScreen(Color(0, 0, 255));
    ASSERT_TRUE(display->Redraw(nullptr));
    // Passing the split line counts as success even though the second wait ends on a failing
    // query. The whole picture, top and bottom, is shown.
    EXPECT_EQ(display->vsyncFailures, 0);
    EXPECT_EQ(FramePixel(0, 0), Shown(Color(0, 0, 255)));
    EXPECT_EQ(FramePixel(0, 599), Shown(Color(0, 0, 255)));
}

}  // namespace
}  // namespace Vorn::DisplayTest

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "engine/app/DisplayWiring.h"
#include "engine/debug/DebugTools.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageLib.h"
#include "engine/widgets/WidgetAppWiring.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Headless.h"
#include "platform/Messages.h"
#include "platform/display/DirectDraw.h"

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;

class WiredApp : public VornAppBase {
public:
    WiredApp()
    {
        mWidth = 800;
        mHeight = 600;
        widgets = InstallWidgetManager(this);
        display = InstallSoftwareDisplay(*this);
        tools = InstallDebugTools(*this);
    }
    bool HandleChangeDir(const std::string&) override { return true; }

    WidgetManager* widgets = nullptr;
    SoftwareDisplaySeam* display = nullptr;
    DebugTools* tools = nullptr;
};

// Fills its rectangle with a colour that changes with every draw, and may reach out of it.
class Patch : public Widget {
public:
    Patch(int atX, int atY, int w, int h, int seed)
    {
        x = atX;
        y = atY;
        width = w;
        height = h;
        shade = seed;
    }
    void Draw(Graphics* g) override
    {
        shade = (shade * 37 + 11) % 251;
        g->SetColor(Color(shade, 255 - shade, (shade * 3) % 256));
        g->FillRect(0, 0, width, height);
        g->SetColor(Color(255 - shade, shade / 2, 90));
        g->FillRect(width / 4, height / 4, width / 2, height / 2);
        if (reachOut) {
            // A widget may draw beyond its rectangle by setting a clip of its own.
            g->SetClipRect(-20, -20, width + 40, height + 40);
            g->SetColor(Color(shade, 30, 200));
            g->FillRect(-20, -20, width + 40, 8);
        }
    }
    int shade = 0;
    bool reachOut = false;
};

class DirtyPresentTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Platform::DisplayEnvironment::Reset();
        app = std::make_unique<WiredApp>();
        app->Init();
        for (Patch* p : {&background, &small, &other, &edge})
            app->widgets->AddWidget(p);
        background.MarkDirty();
        Present();
    }
    void TearDown() override
    {
        for (Patch* p : {&background, &small, &other, &edge})
            app->widgets->RemoveWidget(p);
        app.reset();
        SetWidgetAppServices(WidgetAppServices());
        Platform::DisplayEnvironment::Reset();
        AppFixture::TearDown();
    }

    // One pass of the main loop's redraw, presented.
    void Present()
    {
        clock.Advance(20);
        app->mForceRedraw = true;
        ASSERT_TRUE(app->Redraw());
    }

    DDInterface& Display() { return app->display->Display(); }
    Platform::Headless::FrameCopy Frame() const { return Platform::Headless::LastFrame(app->mMainWindow.get()); }

    // The draw surface's pixels as 0x00RRGGBB.
    std::vector<uint32_t> ScreenPixels()
    {
        Platform::DrawSurface* surface = Display().drawSurface;
        Platform::SurfaceDesc desc;
        std::vector<uint32_t> pixels;
        if (Platform::Failed(surface->Lock(nullptr, &desc, Platform::DDLOCK_READONLY | Platform::DDLOCK_WAIT)))
            return pixels;
        EXPECT_EQ(desc.pixelFormat.bitCount, 32u);
        for (uint32_t y = 0; y < desc.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.surface) +
                                                                static_cast<size_t>(y) * desc.pitch);
            for (uint32_t x = 0; x < desc.width; ++x)
                pixels.push_back(row[x] & 0xFFFFFFu);
        }
        surface->Unlock(nullptr);
        return pixels;
    }

    void ExpectWindowShowsTheScreen()
    {
        const Platform::Headless::FrameCopy frame = Frame();
        ASSERT_EQ(frame.width, 800);
        ASSERT_EQ(frame.height, 600);
        const std::vector<uint32_t> screen = ScreenPixels();
        ASSERT_EQ(screen.size(), frame.pixels.size());
        size_t differing = 0;
        for (size_t i = 0; i < screen.size(); ++i)
            differing += screen[i] != frame.pixels[i];
        EXPECT_EQ(differing, 0u);
    }

    Platform::RectL LastCopied() const { return app->display->Display().lastPresentSrc; }

    std::unique_ptr<WiredApp> app;
    Patch background{0, 0, 800, 600, 3};
    Patch small{120, 200, 40, 30, 7};
    Patch other{600, 450, 64, 64, 19};
    Patch edge{780, 590, 50, 50, 23};  // partly off the screen
};

bool SameRect(const Platform::RectL& a, const Platform::RectL& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A sequence of frames where a few widgets change: each goes out as the rectangle drawn, and the window
// shows the whole screen after every one. Widgets drawn together, one off the edge, one reaching beyond
// its rectangle and the whole background are among them.
TEST_F(DirtyPresentTest, PartialFramesKeepTheWindowEqualToTheScreen)
{
    ExpectWindowShowsTheScreen();
    struct Step {
        std::vector<Patch*> dirty;
        Platform::RectL copied;
    };
    const std::vector<Step> steps = {
        {{&small}, {120, 200, 160, 230}},
        {{&other}, {600, 450, 664, 514}},
        {{&small, &other}, {120, 200, 664, 514}},
        {{&edge}, {780, 590, 800, 600}},
        {{&small}, {120, 200, 160, 230}},
        {{&background}, {0, 0, 800, 600}},
        {{&other, &edge}, {600, 450, 800, 600}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const long long rowsBefore = Frame().rowsTaken, pixelsBefore = Frame().pixelsTaken;
        for (Patch* p : steps[i].dirty)
            p->MarkDirty();
        Present();
        const Platform::RectL& c = steps[i].copied;
        EXPECT_TRUE(SameRect(LastCopied(), c));
        EXPECT_EQ(Frame().rowsTaken - rowsBefore, c.bottom - c.top);
        // Only the columns drawn in, not the whole width of those rows.
        EXPECT_EQ(Frame().pixelsTaken - pixelsBefore, static_cast<long long>(c.bottom - c.top) * (c.right - c.left));
        ExpectWindowShowsTheScreen();
    }

    small.reachOut = true;
    small.MarkDirty();
    Present();
    EXPECT_TRUE(SameRect(LastCopied(), {100, 180, 180, 250}));
    ExpectWindowShowsTheScreen();
}

// With nothing drawn the window takes nothing, whether the loop presents for a forced redraw or for its
// once-a-second present; the draw pass leaves the screen unlocked.
TEST_F(DirtyPresentTest, AStillScreenCopiesNothing)
{
    small.MarkDirty();
    Present();
    const Platform::Headless::FrameCopy before = Frame();
    const int locksBefore = app->display->ScreenImage()->lockCount;

    Present();
    clock.Advance(1500);
    EXPECT_TRUE(app->Redraw());
    EXPECT_FALSE(app->widgets->DrawScreen());

    const Platform::Headless::FrameCopy after = Frame();
    EXPECT_EQ(after.presentCount, before.presentCount + 2);
    EXPECT_EQ(after.rowsTaken, before.rowsTaken);
    EXPECT_EQ(after.pixelsTaken, before.pixelsTaken);
    EXPECT_EQ(app->display->ScreenImage()->lockCount, locksBefore);
    ExpectWindowShowsTheScreen();
}

// What the primary surface may hold beside the last frame makes the whole frame go: a new mode, a lost and
// restored display, a cursor the display draws itself (and the first frame without it), the frame rate
// overlay. The frame after is partial again.
TEST_F(DirtyPresentTest, WhatCannotBePresentedInPartGoesWhole)
{
    const Platform::RectL whole{0, 0, 800, 600};
    const auto frameOfSmall = [&](const Platform::RectL& copied) {
        small.MarkDirty();
        Present();
        EXPECT_TRUE(SameRect(LastCopied(), copied));
        ExpectWindowShowsTheScreen();
    };
    const Platform::RectL ofSmall{120, 200, 160, 230};
    app->mActive = true;

    {
        SCOPED_TRACE("mode set again");
        app->SwitchScreenMode(true, false, true);
        frameOfSmall(whole);
        frameOfSmall(ofSmall);
    }
    {
        SCOPED_TRACE("display restored");
        Platform::DisplayEnvironment::LoseAllSurfaces();
        // The first present finds the display lost and brings it back.
        const int inits = Display().initCount;
        app->PresentScreen(nullptr);
        ASSERT_EQ(Display().initCount, inits + 1);
        app->PresentScreen(nullptr);
        frameOfSmall(whole);
        frameOfSmall(ofSmall);
    }
    {
        SCOPED_TRACE("software cursor");
        MemoryImage cursor;
        const std::vector<uint32_t> red(64, 0xFFFF0000);
        cursor.SetBits(red.data(), 8, 8);
        Display().SetCursorImage(&cursor);
        Display().SetCursorPos(140, 210);
        small.MarkDirty();
        Present();
        EXPECT_TRUE(SameRect(LastCopied(), whole));
        Display().SetCursorPos(400, 300);
        Display().SetCursorImage(nullptr);
        // The cursor's last picture leaves the window with the first frame without it.
        frameOfSmall(whole);
        frameOfSmall(ofSmall);
    }
    {
        SCOPED_TRACE("frame rate overlay");
        app->showFps = true;
        small.MarkDirty();
        Present();
        EXPECT_TRUE(SameRect(LastCopied(), whole));
        ExpectWindowShowsTheScreen();
        app->showFps = false;
        frameOfSmall(ofSmall);
    }
}

// In full screen, too, a frame goes out as the rectangle drawn once the shown page holds the last frame
// (straight onto it, not by a flip); the window takes only that part and shows the whole screen. The first
// frame after each switch of mode is whole.
TEST_F(DirtyPresentTest, FullScreenFramesGoInPartAfterTheFirst)
{
    app->mActive = true;
    const Platform::RectL whole{0, 0, 800, 600};
    for (const bool windowed : {false, true, false}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        app->SwitchScreenMode(windowed, false, true);
        ASSERT_EQ(Display().windowed, windowed);
        small.MarkDirty();
        Present();
        EXPECT_TRUE(SameRect(LastCopied(), whole));
        ExpectWindowShowsTheScreen();
        for (Patch* p : {&small, &other, &edge}) {
            const long long pixelsBefore = Frame().pixelsTaken;
            p->MarkDirty();
            Present();
            const Platform::RectL& c = LastCopied();
            EXPECT_FALSE(SameRect(c, whole));
            EXPECT_EQ(Frame().pixelsTaken - pixelsBefore, static_cast<long long>(c.bottom - c.top) * (c.right - c.left));
            ExpectWindowShowsTheScreen();
        }
    }
}

// With the display's own cursor the window shows after a partial frame exactly what a whole frame would
// show: the cursor at its new place and nothing left at its old one, whether it moved between frames, with
// a frame, onto the drawn part or partly off the screen; in a window and in full screen.
TEST_F(DirtyPresentTest, PartialFramesCarryTheDisplaysCursor)
{
    app->mActive = true;
    MemoryImage cursor;
    std::vector<uint32_t> arrow(12 * 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x <= y * 3 / 4; ++x)
            arrow[static_cast<size_t>(y) * 12 + x] = 0xFFFF2020u;
    cursor.SetBits(arrow.data(), 12, 16);
    for (const bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        app->SwitchScreenMode(windowed, false, true);
        Display().SetCursorImage(&cursor);
        Display().SetCursorPos(140, 210);
        small.MarkDirty();
        Present();
        struct Step {
            int x, y;        // where the cursor goes before the frame
            bool moveBetween;  // moved on the shown screen before the frame, or only with it
            Patch* dirty;
        };
        const Step steps[] = {{300, 300, true, &small}, {130, 205, false, &small}, {620, 470, true, &other},
                              {795, 595, false, &edge},  {10, 10, true, &other},   {12, 14, false, &small}};
        for (const Step& step : steps) {
            SCOPED_TRACE(std::to_string(step.x) + "," + std::to_string(step.y));
            if (step.moveBetween) {
                Display().SetCursorPos(step.x, step.y);
            } else {
                Display().cursorX = step.x;
                Display().cursorY = step.y;
            }
            step.dirty->MarkDirty();
            Present();
            ASSERT_FALSE(SameRect(LastCopied(), {0, 0, 800, 600}));
            const std::vector<uint32_t> partial = Frame().pixels;
            ASSERT_TRUE(Display().Redraw(nullptr));
            const std::vector<uint32_t> whole = Frame().pixels;
            ASSERT_EQ(partial.size(), whole.size());
            size_t differing = 0;
            for (size_t i = 0; i < whole.size(); ++i)
                differing += partial[i] != whole[i];
            EXPECT_EQ(differing, 0u);
        }
        Display().SetCursorImage(nullptr);
    }
}

// The debug key's screenshot after partial frames is the frame the window shows.
TEST_F(DirtyPresentTest, TheScreenshotEqualsThePresentedFrame)
{
    for (Patch* p : {&small, &other, &small}) {
        p->MarkDirty();
        Present();
    }
    ASSERT_FALSE(SameRect(LastCopied(), {0, 0, 800, 600}));
    app->TakeScreenshot();
    fs::path shot;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(GetAppDataFolder()) / "_screenshots"))
        shot = entry.path();
    ASSERT_EQ(shot.extension(), ".png");
    std::unique_ptr<ImageLib::Image> read(ImageLib::GetPNGImage(shot.string()));
    ASSERT_NE(read, nullptr);
    const Platform::Headless::FrameCopy frame = Frame();
    ASSERT_EQ(read->width, frame.width);
    ASSERT_EQ(read->height, frame.height);
    size_t differing = 0;
    for (size_t i = 0; i < frame.pixels.size(); ++i)
        differing += read->bits[i] != (0xFF000000u | frame.pixels[i]);
    EXPECT_EQ(differing, 0u);
}

}  // namespace
}  // namespace Vorn::Testing

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <memory>
#include <vector>

#include "app/AppTestSupport.h"
#include "engine/app/DisplayWiring.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/WidgetAppWiring.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/display/DirectDraw.h"

namespace Vorn::Testing {
namespace {

// A headless application with the widget manager and the software display installed, as the game has.
class WiredApp : public VornAppBase {
public:
    WiredApp()
    {
        mWidth = 800;
        mHeight = 600;
        widgets = InstallWidgetManager(this);
        display = InstallSoftwareDisplay(*this);
    }
    bool HandleChangeDir(const std::string&) override { return true; }

    WidgetManager* widgets = nullptr;
    SoftwareDisplaySeam* display = nullptr;
};

// A full-screen widget that draws whatever the test gives it.
class PaintWidget : public Widget {
public:
    PaintWidget()
    {
        width = 800;
        height = 600;
    }
    void Draw(Graphics* g) override { paint(g); }

    std::function<void(Graphics*)> paint;
};

class DisplayWiringTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Platform::DisplayEnvironment::Reset();
    }
    void TearDown() override
    {
        app.reset();
        SetWidgetAppServices(WidgetAppServices());
        Platform::DisplayEnvironment::Reset();
        AppFixture::TearDown();
    }

    WiredApp& Start(const std::function<void(WiredApp&)>& before = nullptr)
    {
        app = std::make_unique<WiredApp>();
        if (before)
            before(*app);
        app->Init();
        return *app;
    }

    uint32_t FramePixel(int x, int y) const
    {
        const Platform::Headless::FrameCopy frame = Platform::Headless::LastFrame(app->mMainWindow.get());
        if (x >= frame.width || y >= frame.height)
            return 0xDEADBEEF;
        return frame.pixels[static_cast<size_t>(y) * frame.width + x] & 0xFFFFFF;
    }

    std::unique_ptr<WiredApp> app;
};

// How an opaque fill shows on a 32-bit screen: each channel is stored as c * 255 / 256.
uint32_t Shown32(int r, int g, int b)
{
    const auto ch = [](int c) { return static_cast<uint32_t>(c * 255 / 256); };
    return ch(r) << 16 | ch(g) << 8 | ch(b);
}

// Every initialisation, the first and the one of a mode switch, hands the widget manager the screen
// image that lies on the display's draw surface, and the image set is the display's.
TEST_F(DisplayWiringTest, EachInitialisationGivesTheWidgetsTheDisplaysScreen)
{
    Start();
    DDInterface& display = app->display->Display();
    EXPECT_EQ(app->Display(), app->display);
    EXPECT_EQ(&GetImageSet(), &app->display->Images());
    EXPECT_EQ(&GetImageSet().GetLock(), &display.critSect);
    EXPECT_NE(SwRasterVariantTable[0], nullptr);

    for (const bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        if (!windowed)
            app->SwitchScreenMode(false, false, false);
        ASSERT_TRUE(display.initialized);
        EXPECT_EQ(display.windowed, windowed);
        DDImage* screen = app->display->ScreenImage();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->display, &display);
        EXPECT_EQ(screen->GetSurface(), display.drawSurface);
        EXPECT_EQ(app->widgets->screenImage, screen);
        EXPECT_TRUE(GetImageSet().Contains(screen));
    }
}

// A frame drawn by a widget through the main loop's redraw reaches the window, with the screen locked
// once for the whole pass.
TEST_F(DisplayWiringTest, AWidgetsFrameReachesTheWindow)
{
    Start();
    PaintWidget widget;
    int lockDepthWhileDrawing = -1;
    widget.paint = [&](Graphics* g) {
        lockDepthWhileDrawing = app->display->ScreenImage()->lockCount;
        g->SetColor(Color(0, 0, 0));
        g->FillRect(0, 0, 800, 600);
        g->SetColor(Color(255, 0, 0));
        g->FillRect(100, 100, 200, 150);
        g->SetColor(Color(0, 255, 0));
        g->FillRect(500, 300, 100, 100);
    };
    app->widgets->AddWidget(&widget);
    widget.MarkDirty();

    EXPECT_TRUE(app->Redraw());
    EXPECT_GT(lockDepthWhileDrawing, 0);
    EXPECT_EQ(app->display->ScreenImage()->lockCount, 0);
    EXPECT_EQ(Platform::Headless::LastFrame(app->mMainWindow.get()).presentCount, 1);
    EXPECT_EQ(FramePixel(100, 100), Shown32(255, 0, 0));
    EXPECT_EQ(FramePixel(299, 249), Shown32(255, 0, 0));
    EXPECT_EQ(FramePixel(550, 350), Shown32(0, 255, 0));
    EXPECT_EQ(FramePixel(300, 250), 0u);
    EXPECT_EQ(FramePixel(799, 599), 0u);
    app->widgets->RemoveWidget(&widget);
}

// The image set's new images are display images on the application's display.
TEST_F(DisplayWiringTest, TheImageSetMakesDisplayImages)
{
    Start();
    ImageSet& set = GetImageSet();
    MemoryImage source;
    const std::vector<uint32_t> pixels(16, 0xFF204060);
    source.SetBits(pixels.data(), 4, 4);
    EXPECT_TRUE(set.Contains(&source));

    std::unique_ptr<MemoryImage> copy(set.CopyImage(&source));
    auto* copied = dynamic_cast<DDImage*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->display, &app->display->Display());
    EXPECT_EQ(copied->width, 4);

    bool created = false;
    SharedImageRef made = set.GetSharedImage("!drawn", "", &created);
    EXPECT_TRUE(created);
    auto* shared = dynamic_cast<DDImage*>(made.GetDDImage());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->display, &app->display->Display());
}

// The application's settings reach the display: full screen takes the "FullscreenBits" depth, and the
// desktop gets its own mode back when the application shuts down.
TEST_F(DisplayWiringTest, FullScreenTakesTheApplicationsDepthAndGivesTheModeBack)
{
    Platform::DisplayEnvironment::SetDesktopBits(32);
    Start([](WiredApp& a) {
        a.mWindowed = false;
        a.mFullscreenBits = 16;
    });
    DDInterface& display = app->display->Display();
    ASSERT_FALSE(display.windowed);
    EXPECT_EQ(display.bitCount, 16);
    EXPECT_EQ(display.directDraw->ScreenFormat().bitCount, 16u);

    app->Shutdown();
    EXPECT_EQ(display.directDraw->ScreenFormat().bitCount, 32u);
}

// A refresh rate the display cannot pace by marks vsync unusable on the application.
TEST_F(DisplayWiringTest, AnUnusableRefreshRateReachesTheApplication)
{
    Platform::Headless::SetDesktop({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 50);
    Start();
    EXPECT_EQ(app->display->Display().refreshRate, 60);
    EXPECT_TRUE(app->mVSyncUnusable);
}

// A failed initialisation deletes the old screen image; the widget manager must not keep drawing into it.
// The next successful one gives it the new screen.
TEST_F(DisplayWiringTest, AFailedInitialisationLeavesTheWidgetsNoScreen)
{
    Start();
    Platform::DisplayEnvironment::SetDesktopBits(24);
    EXPECT_EQ(app->display->Init(app->mMainWindow.get(), true), RESULT_INVALID_COLORDEPTH);
    EXPECT_EQ(app->widgets->screenImage, nullptr);
    EXPECT_FALSE(app->widgets->DrawScreen());

    Platform::DisplayEnvironment::SetDesktopBits(32);
    ASSERT_EQ(app->display->Init(app->mMainWindow.get(), true), RESULT_OK);
    EXPECT_NE(app->widgets->screenImage, nullptr);
    EXPECT_EQ(app->widgets->screenImage, app->display->ScreenImage());
}

// The application deletes its image-set seam before its display: shared images go while the display is
// there, and images that outlive the application (globals freed late) no longer reach the display or
// the set.
TEST_F(DisplayWiringTest, ImagesOutlivingTheApplicationAreLetGo)
{
    Start();
    ImageSet* appSet = &GetImageSet();
    MemoryImage source;
    const std::vector<uint32_t> pixels(4, 0xFFFFFFFF);
    source.SetBits(pixels.data(), 2, 2);
    std::unique_ptr<MemoryImage> late(appSet->CopyImage(&source));
    auto* lateImage = dynamic_cast<DDImage*>(late.get());
    ASSERT_NE(lateImage, nullptr);
    ASSERT_TRUE(lateImage->GenerateDDSurface());
    {
        SharedImageRef kept = appSet->GetSharedImage("!kept", "", nullptr);
        ASSERT_NE(kept.GetDDImage(), nullptr);
    }

    app.reset();
    EXPECT_NE(&GetImageSet(), appSet);
    EXPECT_EQ(lateImage->display, nullptr);
    EXPECT_TRUE(GetImageSet().Contains(lateImage));
    late.reset();
    EXPECT_TRUE(GetImageSet().Contains(&source));
}


// While the display is lost, a present of the active application initialises it again; the next frame
// reaches the window.
TEST_F(DisplayWiringTest, AnActiveApplicationBringsALostDisplayBack)
{
    Start();
    DDInterface& display = app->display->Display();
    app->mActive = true;
    PaintWidget widget;
    widget.paint = [](Graphics*) {};
    app->widgets->AddWidget(&widget);
    app->widgets->DrawScreen();
    ASSERT_FALSE(widget.dirty);

    const int inits = display.initCount;
    Platform::DisplayEnvironment::LoseAllSurfaces();
    app->PresentScreen(nullptr);
    EXPECT_EQ(display.initCount, inits + 1);
    ASSERT_NE(app->display->ScreenImage(), nullptr);
    EXPECT_EQ(app->widgets->screenImage, app->display->ScreenImage());
    // The new screen starts empty: everything is drawn again.
    EXPECT_TRUE(widget.dirty);
    app->widgets->RemoveWidget(&widget);

    Graphics g(app->display->ScreenImage());
    g.SetColor(Color(0, 0, 255));
    g.FillRect(0, 0, 800, 600);
    const int shown = Platform::Headless::LastFrame(app->mMainWindow.get()).presentCount;
    app->PresentScreen(nullptr);
    EXPECT_EQ(Platform::Headless::LastFrame(app->mMainWindow.get()).presentCount, shown + 1);
    EXPECT_EQ(FramePixel(400, 300), Shown32(0, 0, 255));
}

// An inactive window tries at most once a second, a minimised one not at all.
TEST_F(DisplayWiringTest, AnInactiveWindowTriesOnceASecondAndAMinimisedOneNever)
{
    Start();
    DDInterface& display = app->display->Display();
    app->mActive = false;
    Platform::DisplayEnvironment::SetCreateResult(Platform::DDERR_GENERIC);
    Platform::DisplayEnvironment::LoseAllSurfaces();
    app->PresentScreen(nullptr);
    ASSERT_FALSE(display.initialized);
    EXPECT_EQ(app->widgets->screenImage, nullptr);

    Platform::DisplayEnvironment::SetCreateResult(Platform::DD_OK);
    clock.Advance(900);
    app->PresentScreen(nullptr);
    EXPECT_FALSE(display.initialized);

    clock.Advance(200);
    app->mMinimised = true;
    app->PresentScreen(nullptr);
    EXPECT_FALSE(display.initialized);

    app->mMinimised = false;
    app->PresentScreen(nullptr);
    EXPECT_TRUE(display.initialized);
    EXPECT_EQ(app->widgets->screenImage, app->display->ScreenImage());
}

// A window that the desktop can no longer hold, or a desktop depth that a window cannot show, sends the
// active application to full screen for the rest of the run.
TEST_F(DisplayWiringTest, ALostWindowThatCannotComeBackGoesFullScreen)
{
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"smaller desktop", [] { Platform::Headless::SetDesktop({0, 0, 800, 600}, {0, 0, 800, 560}, 60); }},
        {"24-bit desktop", [] { Platform::DisplayEnvironment::SetDesktopBits(24); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Start();
        app->mActive = true;
        change();
        Platform::DisplayEnvironment::LoseAllSurfaces();
        app->PresentScreen(nullptr);
        EXPECT_TRUE(app->mWindowedRefused);
        EXPECT_FALSE(app->mWindowedWindow);
        EXPECT_FALSE(app->display->Display().windowed);
        EXPECT_TRUE(app->display->Display().initialized);
        EXPECT_EQ(app->widgets->screenImage, app->display->ScreenImage());
        app.reset();
        Platform::Headless::Reset();
        Platform::DisplayEnvironment::Reset();
    }
}

// When full screen was refused as well, a window that no longer fits ends the run with a message.
TEST_F(DisplayWiringTest, NoModeLeftEndsTheRunWithAMessage)
{
    Start();
    app->mActive = true;
    app->mFullScreenRefused = true;
    Platform::Headless::SetDesktop({0, 0, 800, 600}, {0, 0, 800, 560}, 60);
    Platform::DisplayEnvironment::LoseAllSurfaces();
    app->PresentScreen(nullptr);
    EXPECT_TRUE(app->mShutDown);
    const auto boxes = Platform::Headless::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Please set your desktop color depth to 16 bit.");
}

}  // namespace

// A cursor kind with a software cursor image is drawn by the display while the pointer is over the
// game and custom cursors are on; anywhere else the display draws no cursor.
TEST_F(DisplayWiringTest, CustomCursorImagesGoToTheDisplay)
{
    Start();
    MemoryImage arrow;
    arrow.Create(8, 8);
    app->mCustomCursorImages[CURSOR_HAND] = &arrow;
    DDInterface& display = app->display->Display();

    app->mMouseInWindow = true;
    app->SetCursor(CURSOR_HAND);
    EXPECT_EQ(display.cursorImage, nullptr) << "custom cursors are off";

    app->EnableCustomCursors(true);
    EXPECT_EQ(display.cursorImage, &arrow);
    EXPECT_FALSE(app->mSystemCursorShowing);

    app->mMouseInWindow = false;
    app->EnforceCursor();
    EXPECT_EQ(display.cursorImage, nullptr);
    EXPECT_TRUE(app->mSystemCursorShowing);

    app->mMouseInWindow = true;
    app->SetCursor(CURSOR_POINTER);
    EXPECT_EQ(display.cursorImage, nullptr) << "the pointer kind has no image";
    app->mCustomCursorImages[CURSOR_HAND] = nullptr;
}

}  // namespace Vorn::Testing

// The main loop's screen-saver watch: a windowed game goes quiet once the desktop's saver would start
// (no update, no draw, no present) and comes back on input; full screen, the screen-saver mode and a
// desktop without a screen saver never engage.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "platform/ScreenSaver.h"

namespace Vorn::Testing {
namespace {

class WatchedRoot : public CountingWidgetRoot {
public:
    bool DrawScreen() override
    {
        ++draws;
        return CountingWidgetRoot::DrawScreen();
    }
    void MarkAllDirty() override { ++markedDirty; }
    int draws = 0;
    int markedDirty = 0;
};

class WatchedApp : public VornAppBase {
public:
    explicit WatchedApp(Platform::FakeClock& clock)
    {
        mWidth = 800;
        mHeight = 600;
        auto root = std::make_unique<WatchedRoot>();
        widgets = root.get();
        SetWidgetRootSeam(std::move(root));
        auto screen = std::make_unique<TimedDisplay>(clock);
        display = screen.get();
        SetDisplaySeam(std::move(screen));
    }
    bool HandleChangeDir(const std::string&) override { return true; }

    WatchedRoot* widgets = nullptr;
    TimedDisplay* display = nullptr;
};

struct Counts {
    int updates;
    int draws;
    int presents;
};

class ScreenSaverWatchTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Platform::Headless::ResetScreenSaver();
    }
    void TearDown() override
    {
        Platform::Headless::ResetScreenSaver();
        AppFixture::TearDown();
    }

    // The loaded game as its main loop runs it, the last input at the start.
    std::unique_ptr<WatchedApp> MakeApp()
    {
        auto app = std::make_unique<WatchedApp>(clock);
        app->Init();
        app->mLoadingFinished = true;
        app->mLoadingCompleted = true;
        app->mMainLoopRunning = true;
        app->mLastInputTick = clock.Now();
        app->lastTimerTick = clock.Now();
        return app;
    }

    // Loop steps until the fake clock has moved by the given time; a loop that spins lets a
    // millisecond pass every few steps.
    void RunFor(WatchedApp& app, uint32_t ms)
    {
        const uint32_t end = clock.Now() + ms;
        int idle = 0;
        for (int guard = 0; static_cast<int32_t>(clock.Now() - end) < 0 && guard < 2000000; ++guard) {
            const uint32_t before = clock.Now();
            app.UpdateAppStep(nullptr);
            idle = clock.Now() == before ? idle + 1 : 0;
            if (idle >= 8) {
                clock.Advance(1);
                idle = 0;
            }
        }
    }

    static Counts CountsOf(const WatchedApp& app)
    {
        return {app.mUpdateCount, app.widgets->draws, app.display->presents};
    }

    static void SetDesktopSaver(int timeoutSeconds)
    {
        Platform::ScreenSaverSettings settings;
        settings.reported = true;
        settings.enabled = timeoutSeconds > 0;
        settings.timeoutSeconds = timeoutSeconds;
        Platform::Headless::SetScreenSaver(settings);
    }
};

// A five-second saver engages the watch two seconds early, within a check (a second) of that.
TEST_F(ScreenSaverWatchTest, EngagesAfterTheTimeoutAndInputClearsIt)
{
    SetDesktopSaver(5);
    auto app = MakeApp();
    RunFor(*app, 2500);
    EXPECT_FALSE(app->mScreenSaverWatch.Engaged());
    RunFor(*app, 2000);
    ASSERT_TRUE(app->mScreenSaverWatch.Engaged());

    const Counts quiet = CountsOf(*app);
    const uint32_t sleptBefore = clock.TotalSlept();
    RunFor(*app, 5000);
    EXPECT_TRUE(app->mScreenSaverWatch.Engaged());
    const Counts later = CountsOf(*app);
    EXPECT_EQ(later.updates, quiet.updates);
    EXPECT_EQ(later.draws, quiet.draws);
    EXPECT_EQ(later.presents, quiet.presents);
    // Waiting costs no work: the loop sleeps between frames instead of spinning.
    EXPECT_GT(clock.TotalSlept() - sleptBefore, 4000u);

    // A key press: the next check lets go and the whole screen is drawn again.
    const int dirtyBefore = app->widgets->markedDirty;
    Platform::PostMessage(app->mMainWindow.get(), Platform::Msg::KeyDown, 'A', 0);
    RunFor(*app, 1100);
    EXPECT_FALSE(app->mScreenSaverWatch.Engaged());
    EXPECT_GT(app->widgets->markedDirty, dirtyBefore);
    const Counts back = CountsOf(*app);
    RunFor(*app, 1000);
    EXPECT_GT(app->mUpdateCount, back.updates + 50);
    EXPECT_GT(app->display->presents, back.presents);
}

// Where the desktop tells its own idle time, that time decides; a saver that is showing keeps the
// watch engaged whatever the idle time says.
TEST_F(ScreenSaverWatchTest, TheDesktopIdleTimeDecidesWhereTheDesktopTellsIt)
{
    SetDesktopSaver(60);
    auto app = MakeApp();
    Platform::Headless::SetDesktopIdle(59000);
    RunFor(*app, 1500);
    EXPECT_TRUE(app->mScreenSaverWatch.Engaged());

    Platform::Headless::SetScreenSaverRunning(true);
    Platform::Headless::SetDesktopIdle(0);
    RunFor(*app, 1500);
    EXPECT_TRUE(app->mScreenSaverWatch.Engaged());

    Platform::Headless::SetScreenSaverRunning(false);
    RunFor(*app, 1500);
    EXPECT_FALSE(app->mScreenSaverWatch.Engaged());
}

TEST_F(ScreenSaverWatchTest, NeverEngagesInFullScreenInScreenSaverModeOrWithoutADesktopSaver)
{
    struct Case {
        const char* name;
        bool reported;
        bool windowed;
        bool screenSaverMode;
    } cases[] = {
        {"full screen", true, false, false},
        {"screen-saver mode", true, true, true},
        {"no screen saver reported", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Headless::ResetScreenSaver();
        if (c.reported)
            SetDesktopSaver(3);
        auto app = MakeApp();
        app->mWindowedWindow = c.windowed;
        app->mScreenSaver = c.screenSaverMode;
        RunFor(*app, 4000);
        const int updates = app->mUpdateCount;
        RunFor(*app, 2000);
        EXPECT_FALSE(app->mScreenSaverWatch.Engaged());
        EXPECT_GT(app->mUpdateCount, updates + 150);
        // The desktop's saver itself may start only over a loaded game in a window.
        EXPECT_EQ(Platform::Headless::DesktopScreenSaverAllowed(), c.windowed && !c.screenSaverMode);
    }
}

// A switch to full screen while the watch is engaged lets the game run again at once.
TEST_F(ScreenSaverWatchTest, SwitchingToFullScreenLetsGo)
{
    SetDesktopSaver(3);
    auto app = MakeApp();
    RunFor(*app, 3000);
    ASSERT_TRUE(app->mScreenSaverWatch.Engaged());
    EXPECT_TRUE(Platform::Headless::DesktopScreenSaverAllowed());
    app->mWindowedWindow = false;
    RunFor(*app, 1100);
    EXPECT_FALSE(app->mScreenSaverWatch.Engaged());
    EXPECT_FALSE(Platform::Headless::DesktopScreenSaverAllowed());
}

} // namespace
} // namespace Vorn::Testing

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>
#include <thread>

#include "AppTestSupport.h"
#include "platform/Threads.h"
#include "support/Watchdog.h"

namespace Vorn::Testing {
namespace {

// A headless application whose loop is driven step by step.
class LoopApp : public VornAppBase {
public:
    LoopApp(Platform::FakeClock& clock, int refresh)
    {
        mWidth = 800;
        mHeight = 600;
        auto root = std::make_unique<CountingWidgetRoot>();
        widgets = root.get();
        SetWidgetRootSeam(std::move(root));
        auto display = std::make_unique<TimedDisplay>(clock);
        display->rate = refresh;
        this->display = display.get();
        SetDisplaySeam(std::move(display));
    }
    bool HandleChangeDir(const std::string&) override { return true; }

    // Loading already done, as after the loading screen.
    void FinishLoading()
    {
        mLoadingFinished = true;
        mLoadingCompleted = true;
    }

    CountingWidgetRoot* widgets = nullptr;
    TimedDisplay* display = nullptr;
};

class MainLoopTest : public AppFixture {
protected:
    std::unique_ptr<LoopApp> MakeApp(int refresh = 100)
    {
        auto app = std::make_unique<LoopApp>(clock, refresh);
        app->Init();
        app->FinishLoading();
        return app;
    }

    // One loop step; a loop that spins without sleeping still lets time pass, a millisecond per
    // few steps, as a real one does.
    static void Step(LoopApp& app, Platform::FakeClock& clock, int& idleSteps)
    {
        const uint32_t before = clock.Now();
        app.UpdateAppStep(nullptr);
        idleSteps = clock.Now() == before ? idleSteps + 1 : 0;
        if (idleSteps >= 8) {
            clock.Advance(1);
            idleSteps = 0;
        }
    }

    // Runs loop steps until the fake clock has moved by the given time.
    static void RunFor(LoopApp& app, Platform::FakeClock& clock, uint32_t ms)
    {
        const uint32_t end = clock.Now() + ms;
        int idle = 0;
        for (int guard = 0; static_cast<int32_t>(clock.Now() - end) < 0 && guard < 1000000; ++guard)
            Step(app, clock, idle);
    }
};

TEST_F(MainLoopTest, PlainModeRunsOneHundredUpdatesPerSecond)
{
    auto app = MakeApp();
    RunFor(*app, clock, 2000);
    EXPECT_NEAR(app->mUpdateCount, 200, 2);
}

// The millisecond counter wraps after 49.7 days; timing goes on across the wrap.
TEST_F(MainLoopTest, TimingContinuesAcrossTheTickWrap)
{
    clock.Set(0xFFFFFFFFu - 500);
    auto app = MakeApp();
    RunFor(*app, clock, 1000);
    EXPECT_NEAR(app->mUpdateCount, 100, 2);
    EXPECT_GE(app->display->presents, 1);
    const int presentsBefore = app->display->presents;
    RunFor(*app, clock, 1000);
    EXPECT_GT(app->display->presents, presentsBefore);
}

// After a stall only 200 ms are owed: they are paid at once, never more than ten updates
// between two frames, and then the loop sleeps again.
TEST_F(MainLoopTest, CatchUpAfterStallIsCappedAndInterleavedWithFrames)
{
    auto app = MakeApp();
    RunFor(*app, clock, 500);

    std::vector<int> updatesAtPresent;
    struct RecordingDisplay : TimedDisplay {
        RecordingDisplay(Platform::FakeClock& c, LoopApp*& a, std::vector<int>& log) : TimedDisplay(c), app(a), log(log) {}
        bool Present(const Rect* clip) override
        {
            log.push_back(app->mUpdateCount);
            return TimedDisplay::Present(clip);
        }
        LoopApp*& app;
        std::vector<int>& log;
    };
    LoopApp* raw = app.get();
    app->SetDisplaySeam(std::make_unique<RecordingDisplay>(clock, raw, updatesAtPresent));

    clock.Advance(500);
    const int before = app->mUpdateCount;
    const uint32_t sleptBefore = clock.TotalSlept();
    for (int guard = 0; clock.TotalSlept() == sleptBefore && guard < 10000; ++guard)
        app->UpdateAppStep(nullptr);

    const int caughtUp = app->mUpdateCount - before;
    EXPECT_GE(caughtUp, 19);
    EXPECT_LE(caughtUp, 21);
    ASSERT_GE(updatesAtPresent.size(), 2u);
    int previous = before;
    for (const int count : updatesAtPresent) {
        EXPECT_LE(count - previous, 10);
        previous = count;
    }
}

// Test and benchmark runs may draw one frame in so many, or none; the updates keep their pace either way.
TEST_F(MainLoopTest, HeadlessRunsDrawOneFrameInSoManyOrNone)
{
    struct DrawCountingRoot : CountingWidgetRoot {
        bool DrawScreen() override
        {
            ++draws;
            return CountingWidgetRoot::DrawScreen();
        }
        int draws = 0;
    };
    struct Case {
        const char* what;
        int drawOneFrameIn;
        int draws;
        int tolerance;
    };
    const Case cases[] = {
        {"every frame, as a window draws", 1, 200, 2},
        {"one in five", 5, 40, 1},
        {"none", 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto app = MakeApp();
        auto root = std::make_unique<DrawCountingRoot>();
        DrawCountingRoot* const counting = root.get();
        app->SetWidgetRootSeam(std::move(root));
        app->mDrawOneFrameIn = c.drawOneFrameIn;
        RunFor(*app, clock, 2000);
        EXPECT_NEAR(app->mUpdateCount, 200, 2) << c.what;
        EXPECT_NEAR(counting->draws, c.draws, c.tolerance) << c.what;
    }
}

// At 60 Hz each frame owes 1.6666666 updates: whole updates run 2, 2, 1 in some order and every
// frame gets the fractional update with that step.
TEST_F(MainLoopTest, SmoothModeAtSixtyHertzRunsFiveUpdatesPerThreeFrames)
{
    auto app = MakeApp(60);
    app->mSmoothUpdates = true;
    ASSERT_TRUE(app->mWindowedWindow);

    std::vector<int> updatesAtPresent;
    struct RecordingDisplay : TimedDisplay {
        RecordingDisplay(Platform::FakeClock& c, LoopApp* a, std::vector<int>& log) : TimedDisplay(c), app(a), log(log)
        {
            rate = 60;
        }
        bool Present(const Rect* clip) override
        {
            log.push_back(app->mUpdateCount);
            return TimedDisplay::Present(clip);
        }
        LoopApp* app;
        std::vector<int>& log;
    };
    app->SetDisplaySeam(std::make_unique<RecordingDisplay>(clock, app.get(), updatesAtPresent));
    RunFor(*app, clock, 3000);

    ASSERT_GT(updatesAtPresent.size(), 150u) << app->mUpdateCount << " updates";
    std::vector<int> perFrame;
    for (size_t i = 1; i < updatesAtPresent.size(); ++i)
        perFrame.push_back(updatesAtPresent[i] - updatesAtPresent[i - 1]);
    for (size_t i = 10; i + 3 <= perFrame.size(); i += 3) {
        EXPECT_EQ(perFrame[i] + perFrame[i + 1] + perFrame[i + 2], 5) << "frames from " << i;
        for (size_t k = i; k < i + 3; ++k)
            EXPECT_TRUE(perFrame[k] == 1 || perFrame[k] == 2) << "frame " << k;
    }
    ASSERT_FALSE(app->widgets->fractions.empty());
    for (const float step : app->widgets->fractions)
        EXPECT_EQ(step, static_cast<float>(1000.0 / (10 * 60)));
    EXPECT_NEAR(app->mUpdateCount, 300, 4);
}

// Full screen smooth mode trusts the display to pace frames; when a hundred updates keep
// taking 800 ms or less, three times in a row, the display is judged not to wait for vsync.
TEST_F(MainLoopTest, VSyncJudgedUnusableOnlyWhenTheDisplayDoesNotPace)
{
    struct Case {
        uint32_t presentMs;
        bool unusable;
    };
    for (const Case c : {Case{0, true}, Case{16, false}}) {
        auto app = std::make_unique<LoopApp>(clock, 60);
        app->mWindowed = false;
        app->display->presentMs = c.presentMs;
        app->Init();
        app->FinishLoading();
        app->mSmoothUpdates = true;
        ASSERT_FALSE(app->mWindowedWindow);
        int idle = 0;
        for (int guard = 0; app->mUpdateCount < 1000 && guard < 100000; ++guard)
            Step(*app, clock, idle);
        EXPECT_EQ(app->mVSyncUnusable, c.unusable)
            << "present takes " << c.presentMs << " ms; updates " << app->mUpdateCount << ", frames " << app->mDrawCount;
        app.reset();
        Platform::ForgetCachedSettings();
    }
}

// A widget queued for deletion inside a nested (modal) loop is deleted by that loop; one queued
// by the outer level waits until control is back there.
TEST_F(MainLoopTest, DeferredDeletionWaitsForItsLoopDepth)
{
    struct NestingApp : LoopApp {
        using LoopApp::LoopApp;
        void UpdateFrame() override
        {
            LoopApp::UpdateFrame();
            if (phase == 0) {
                phase = 1;
                DeferDeleteWidget(outer);
                UpdateApp();
                destroyedAfterNestedLoop = widgets->destroyed;
            } else if (phase == 1) {
                phase = 2;
                DeferDeleteWidget(inner);
            }
        }
        int phase = 0;
        Widget* outer = reinterpret_cast<Widget*>(0x1000);
        Widget* inner = reinterpret_cast<Widget*>(0x2000);
        std::vector<Widget*> destroyedAfterNestedLoop;
    };
    NestingApp app(clock, 100);
    app.Init();
    app.FinishLoading();
    {
        // The nested loop returns only once it has run an update.
        const Watchdog watchdog(std::chrono::seconds(20), "the steps around the nested loop");
        for (int guard = 0; app.phase < 2 && guard < 1000; ++guard)
            app.UpdateAppStep(nullptr);
    }
    ASSERT_EQ(app.phase, 2);
    EXPECT_EQ(app.destroyedAfterNestedLoop, std::vector<Widget*>{app.inner});
    EXPECT_EQ(app.widgets->destroyed, (std::vector<Widget*>{app.inner, app.outer}));
    EXPECT_EQ(app.mLoopDepth, 0);
}

// Shutdown asked for by the loading thread only sets a flag; the main thread shuts down at its
// next step, runs the game's OnShutdown itself, and Start returns after the loader ended.
TEST_F(MainLoopTest, ShutdownFromAnotherThreadRunsOnTheMainThread)
{
    struct ThreadApp : LoopApp {
        using LoopApp::LoopApp;
        void LoadingThreadProc() override
        {
            mLoadingTotal = 4;
            mLoadingDone = 2;
            progressDuringLoading = GetLoadingProgress();
            Shutdown();
            // Only the request is this thread's to see: the main thread may already have acted on it
            // (where the shutdown ran is checked through OnShutdown).
            flagSetByLoader = mShutdownRequested.load();
        }
        void OnShutdown() override { shutdownThread = Platform::CurrentThreadId(); }
        double progressDuringLoading = -1;
        std::atomic<bool> flagSetByLoader{false};
        std::atomic<uint32_t> shutdownThread{0};
    };
    ThreadApp app(clock, 100);
    EXPECT_EQ(app.GetLoadingProgress(), 0.0);
    app.Init();
    {
        const Watchdog watchdog(std::chrono::seconds(20), "the run whose loading thread asked for the shutdown");
        app.Start();
    }
    EXPECT_TRUE(app.mShutDown);
    EXPECT_TRUE(app.flagSetByLoader);
    EXPECT_EQ(app.shutdownThread, Platform::CurrentThreadId());
    EXPECT_TRUE(app.mLoadingFinished);
    EXPECT_DOUBLE_EQ(app.progressDuringLoading, 0.5);
    EXPECT_FALSE(app.mCursorThreadRunning);
}

// The window system going away mid-run (the X server ending) ends the program the way a closed
// window does: the game's shutdown runs on the main thread and the cursor thread is stopped.
TEST_F(MainLoopTest, LosingTheDisplayEndsTheRunAsACloseDoes)
{
    struct LostApp : LoopApp {
        using LoopApp::LoopApp;
        void UpdateFrame() override
        {
            LoopApp::UpdateFrame();
            if (mUpdateCount == 5 && !mShutDown) {
                cursorThreadWasRunning = mCursorThreadRunning;
                Platform::RunDisplayLostHandler();
                cursorThreadStopped = !mCursorThreadRunning;
            }
        }
        void OnShutdown() override { shutdownThread = Platform::CurrentThreadId(); }
        bool cursorThreadWasRunning = false;
        bool cursorThreadStopped = false;
        uint32_t shutdownThread = 0;
    };
    LostApp app(clock, 100);
    app.FinishLoading();
    app.Init();
    testing::internal::CaptureStderr();
    {
        const Watchdog watchdog(std::chrono::seconds(20), "the run that lost the display");
        app.Start();
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("connection to the display was lost"), std::string::npos);
    EXPECT_TRUE(app.mShutDown);
    EXPECT_EQ(app.shutdownThread, Platform::CurrentThreadId());
    EXPECT_TRUE(app.cursorThreadWasRunning);
    EXPECT_TRUE(app.cursorThreadStopped);
}

// The loss comes out of a call to the window system, which the main thread can make while holding a
// lock the cursor thread is waiting for (a present holds the display's): the ending does not wait for
// the cursor thread for good, and the settings are still written.
TEST_F(MainLoopTest, LosingTheDisplayWhileHoldingTheCursorThreadsLockStillEndsTheRun)
{
    // A display whose cursor the cursor thread reads under a lock of the display's.
    struct LockedCursorDisplay : TimedDisplay {
        using TimedDisplay::TimedDisplay;
        void GetCursorPos(int& x, int& y) const override
        {
            cursorThreadCame = true;
            const std::lock_guard lock(presenting);
            TimedDisplay::GetCursorPos(x, y);
        }
        mutable std::mutex presenting;
        mutable std::atomic<bool> cursorThreadCame{false};
    };
    struct LostApp : LoopApp {
        LostApp(Platform::FakeClock& clock, int refresh) : LoopApp(clock, refresh)
        {
            auto locked = std::make_unique<LockedCursorDisplay>(clock);
            lockedDisplay = locked.get();
            display = locked.get();
            SetDisplaySeam(std::move(locked));
        }
        void UpdateFrame() override
        {
            LoopApp::UpdateFrame();
            if (mUpdateCount == 5 && !mShutDown) {
                const std::lock_guard lock(lockedDisplay->presenting);
                lockedDisplay->cursorThreadCame = false;
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (!lockedDisplay->cursorThreadCame && std::chrono::steady_clock::now() < limit)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                cursorThreadWaited = lockedDisplay->cursorThreadCame;
                const Watchdog watchdog(std::chrono::seconds(10), "the ending after the display was lost");
                Platform::RunDisplayLostHandler();
            }
        }
        void WriteSettings() override
        {
            settingsWrittenAtTheEnd = mShutDown;
            LoopApp::WriteSettings();
        }
        LockedCursorDisplay* lockedDisplay = nullptr;
        bool cursorThreadWaited = false;
        bool settingsWrittenAtTheEnd = false;
    };
    LostApp app(clock, 100);
    app.FinishLoading();
    app.Init();
    testing::internal::CaptureStderr();
    {
        const Watchdog watchdog(std::chrono::seconds(20), "the run that lost the display while holding the lock");
        app.Start();
    }
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(app.cursorThreadWaited) << "the cursor thread never came for the display's lock";
    EXPECT_TRUE(app.mShutDown);
    EXPECT_TRUE(app.settingsWrittenAtTheEnd);
}

TEST(LoadingProgressTest, FollowsTheLoaderAndIsWholeOnceCompleted)
{
    VornAppBase app;
    app.mLoadingTotal = 4;
    app.mLoadingDone = 3;
    EXPECT_EQ(app.GetLoadingProgress(), 0.0) << "not started";
    app.mLoadingStarted = true;
    EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 0.75);
    app.mLoadingDone = 9;
    EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 1.0);
    app.mLoadingTotal = 0;
    EXPECT_EQ(app.GetLoadingProgress(), 0.0);
    app.mLoadingTotal = 10;
    app.mLoadingDone = 1;
    app.mLoadingCompleted = true;
    EXPECT_EQ(app.GetLoadingProgress(), 1.0);
    app.mLoadingStarted = false; // no thread was really started, so none is waited for
}

} // namespace
} // namespace Vorn::Testing

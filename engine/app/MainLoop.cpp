/*
 * Runs the application's main loop: Start drives UpdateApp until shutdown, and each UpdateAppStep
 * advances a cycle kept in mUpdateState (0 pumps window, demo and deferred messages; 1 runs one
 * update when its time is owed; 2 pays catch-up updates; 3 returns to 0). When mStepMode is
 * nonzero, the states after 0 alternate one update-and-redraw with one frame-time sleep. Owed time
 * collects in mTimeAccumulator through AddElapsedTime, and Process spends it on updates, then on a
 * redraw or a sleep. Redraw draws the widget root, paces presents and feeds presentation time back
 * into the accumulator. Deletions requested during a step wait in a queue keyed by loop depth, so
 * a nested loop leaves an outer level's entries alone.
 */
#include "engine/app/VornAppBase.h"

#include <algorithm>
#include <cmath>

#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Common.h"
#include "platform/Clock.h"
#include "platform/ScreenSaver.h"
#include "platform/Threads.h"

namespace Vorn {

namespace {

// Cap on owed time: after a stall, at most this much is caught up, e.g. about 20 updates with a 10
// ms frame time, rather than one long burst.
constexpr double kMaxOwedMilliseconds = 200.0;

} // namespace

void VornAppBase::SleepFor(uint32_t milliseconds) { Platform::SleepMs(milliseconds); }

void VornAppBase::Start()
{
    if (mShutDown)
        return;
    Platform::SetDisplayLostHandler([this] { EndAfterDisplayLost(); });
    StartCursorThread();
    if (mStartLoadingAutomatically)
        StartLoadingThread();
    if (mMainWindow) {
        mMainWindow->Show();
        mMainWindow->BringToFront();
    }

    // Input and timer ticks start at the loop's start, so the first idle and timer intervals are
    // not measured from zero.
    const uint32_t startTime = Platform::GetTicks();
    mMainLoopRunning = true;
    mLastInputTick = startTime;
    lastTimerTick = startTime;

    MainLoop();
    DeleteDeferredWidgets();
    mMainLoopRunning = false;

    // The loader is joined before statistics and settings are written, so no loading work runs
    // alongside OnMainLoopEnded and WriteSettings.
    WaitForLoadingThread();
    WriteRunStatistics(startTime);
    OnMainLoopEnded();
    WriteSettings();
}

void VornAppBase::WriteRunStatistics(uint32_t startTime)
{
    // Ticks are unsigned, so the subtraction stays right across a counter wrap.
    const double seconds = (Platform::GetTicks() - startTime) / 1000.0;
    DebugOutput(StrFormat("Seconds       = %g\r\n", seconds));
    DebugOutput(StrFormat("Sleep Count   = %d\r\n", mSleepCount));
    DebugOutput(StrFormat("Update Count  = %d\r\n", mUpdateCount));
    DebugOutput(StrFormat("Draw Count    = %d\r\n", mDrawCount.load()));
    DebugOutput(StrFormat("Draw Time     = %d\r\n", mDrawTimeTotal));
    DebugOutput(StrFormat("Screen Blt    = %d\r\n", mLastPresentDuration));
    // The average is draws per second of drawing time plus the last present's duration; it is
    // skipped when that sum is zero, to avoid dividing by it.
    const int drawTime = mDrawTimeTotal + mLastPresentDuration;
    if (drawTime > 0)
        DebugOutput(StrFormat("Avg FPS       = %d\r\n", mDrawCount.load() * 1000 / drawTime));
}

// Clearing mLeaveLoops here lets a request that ends nested UpdateApp calls stop only those, while
// this outermost loop carries on until shutdown.
void VornAppBase::MainLoop()
{
    while (!mShutDown) {
        if (mLeaveLoops)
            mLeaveLoops = false;
        UpdateApp();
    }
}

// Repeats single steps until one of them ran a frame update, or returns false at once when
// mLeaveLoops is set; only the Process path of a step reports an update, so steps that only pump
// messages, draw or sleep do not end it.
bool VornAppBase::UpdateApp()
{
    for (;;) {
        bool updated = false;
        if (!UpdateAppStep(&updated))
            return false;
        if (updated)
            return true;
    }
}

bool VornAppBase::UpdateAppStep(bool* updated)
{
    if (updated)
        *updated = false;
    if (mLeaveLoops)
        return false;
    // State 3 ends a cycle, and the next step starts over by pumping messages.
    if (mUpdateState == 3)
        mUpdateState = 0;
    // mLoopDepth counts nested steps, so DeleteDeferredWidgets can tell which queued deletions
    // belong to this level.
    ++mLoopDepth;

    if (mUpdateState == 0) {
        Platform::Message message;
        while (!mShutDown && Platform::PeekMessage(message))
            Platform::DispatchMessage(message);
        mDemo->ProcessDemoCommands();
        // The cycle moves on to updating only when no deferred messages were waiting before this
        // pass; otherwise state 0 repeats, so messages queued while those were handled get pumped
        // first.
        const bool wasEmpty = mDeferredMessages.empty();
        ProcessDeferredMessages(true);
        if (wasEmpty)
            mUpdateState = 1;
    } else if (mStepMode == 0) {
        // Process reports no update itself; a change in mUpdateCount is how the step knows a frame
        // ran.
        const int before = mUpdateCount;
        Process(true);
        if (updated && mUpdateCount != before)
            *updated = true;
    } else if (mStepMode == 2) {
        // Mode 2 sleeps one frame time after mode 1's single update and ends the cycle.
        SleepFor(static_cast<uint32_t>(mFrameTime));
        mUpdateState = 3;
    } else {
        // Switching to mode 2 before updating means each update-and-redraw is followed by exactly
        // one sleep step.
        mStepMode = 2;
        TryUpdateFrame();
        UpdateFrameFraction(1.0f);
        Redraw();
    }

    --mLoopDepth;
    return true;
}

void VornAppBase::ResetTiming(bool suppressCatchUp)
{
    mLastTimingSample = Platform::GetTicks();
    mTimeAccumulator = 0.0;
    // 1000 ms of suppression: PayCatchUp drops owed time until AddElapsedTime has counted that
    // much wall time down.
    if (suppressCatchUp)
        mCatchUpSuppression = 1000;
}

void VornAppBase::AddElapsedTime()
{
    const uint32_t now = Platform::GetTicks();
    // The first sample only records the time, since there is no earlier tick to measure from.
    if (mLastTimingSample != 0) {
        const uint32_t elapsed = now - mLastTimingSample;
        // Example: 150 ms owed plus 80 ms elapsed gives 230, which is capped to 200.
        mTimeAccumulator = std::min(mTimeAccumulator + elapsed, kMaxOwedMilliseconds);
        // The elapsed time is clamped to 2^30 before the cast to int, so a huge gap cannot turn
        // negative, and the countdown stops at zero.
        if (mCatchUpSuppression > 0)
            mCatchUpSuppression = std::max(0, mCatchUpSuppression - static_cast<int>(std::min<uint32_t>(elapsed, 1u << 30)));
    }
    mLastTimingSample = now;
}

void VornAppBase::RunFullSpeedDemo()
{
    // Sound is muted once for the fast run, though not while single stepping, and it is restored
    // when the run ends.
    if (!demoMutedForSpeed && !demoSingleStep) {
        demoMutedForSpeed = true;
        Mute(true);
    }
    if (!mFullSpeedTickSet) {
        mFullSpeedRedrawTick = Platform::GetTicks();
        mFullSpeedTickSet = true;
    }
    while (playingDemo && (mUpdateCount < demoJumpTarget || demoFastForward)) {
        // Timing restarts on every pass, so the wall time spent running ahead is never owed
        // afterwards.
        ResetTiming(false);
        const int before = mUpdateCount;
        // Smooth mode steps by refresh periods: with a 10 ms frame time at 60 Hz, the step is
        // 1000/600, about 1.667 updates per pass.
        const float updateStep = mSmoothUpdates ? static_cast<float>(1000.0 / (mFrameTime * refreshRate)) : 1.0f;
        if (TryUpdateFrame()) {
            // The fraction carries over: 0 + 1.667 − 1 = 0.667 runs no extra update, and the next
            // pass reaches 1.333, which runs one extra update and leaves 0.333.
            mUpdateAccumulator += updateStep;
            mUpdateAccumulator -= 1.0;
            DeleteDeferredWidgets();
            while (mUpdateAccumulator >= 1.0) {
                mDemo->ProcessDemoCommands();
                if (!TryUpdateFrame())
                    break;
                DeleteDeferredWidgets();
                mUpdateAccumulator -= 1.0;
            }
            UpdateFrameFraction(updateStep);
            DeleteDeferredWidgets();
        }
        // No update ran, so the demo cannot advance yet; the cycle ends and messages are pumped
        // before the next try.
        if (mUpdateCount == before) {
            mUpdateState = 3;
            return;
        }
        // While running ahead there is at most one redraw a second, or one per single step;
        // returning lets the message pump run in between.
        if (Platform::GetTicks() - mFullSpeedRedrawTick >= 1000 || demoSingleStep) {
            demoSingleStep = false;
            mFullSpeedRedrawTick = Platform::GetTicks();
            Redraw();
            return;
        }
    }
    // Sounds started during the fast run are stopped before sound comes back.
    if (demoMutedForSpeed) {
        demoMutedForSpeed = false;
        if (mSoundManager)
            mSoundManager->StopAllInstances();
        Unmute(true);
    }
}

void VornAppBase::CheckVSync(uint32_t now)
{
    ++mUpdatesSinceVSyncCheck;
    // A check happens after (frame time + 999) / frame time updates, about one nominal second's
    // worth, e.g. about 100 with a 10 ms frame time.
    if (mUpdatesSinceVSyncCheck < (mFrameTime + 999) / mFrameTime)
        return;
    // If those updates took over 800 ms, misses reset; three checks in a row that came faster set
    // mVSyncUnusable, which turns off vsync locking in Process.
    if (now - mVSyncCheckTime > 800) {
        mVSyncMisses = 0;
    } else if (++mVSyncMisses >= 3) {
        mVSyncUnusable = true;
    }
    mVSyncCheckTime = now;
    mUpdatesSinceVSyncCheck = 0;
}

void VornAppBase::PayCatchUp(float updateStep, double frameLength, bool vsyncLocked)
{
    // Runs the extra updates owed by the fractional step, with the same arithmetic as
    // RunFullSpeedDemo, then charges one frame length to the owed time.
    mUpdateAccumulator += updateStep;
    mUpdateAccumulator -= 1.0;
    DeleteDeferredWidgets();
    while (mUpdateAccumulator >= 1.0) {
        mDemo->ProcessDemoCommands();
        ++mUpdatesWithoutDraw;
        if (!TryUpdateFrame())
            break;
        DeleteDeferredWidgets();
        mUpdateAccumulator -= 1.0;
    }
    UpdateFrameFraction(updateStep);
    DeleteDeferredWidgets();
    // Locked pacing takes 0.2 ms more per frame and stops at zero instead of going into debt.
    if (vsyncLocked) {
        const double owed = mTimeAccumulator - frameLength - static_cast<double>(0.2f);
        mTimeAccumulator = owed > 0 ? owed : 0.0;
    } else {
        mTimeAccumulator -= frameLength;
    }
    // While catch-up is suppressed, owed time is dropped entirely.
    if (mCatchUpSuppression > 0)
        mTimeAccumulator = 0.0;
}

bool VornAppBase::Process(bool allowSleep)
{
    if (mShutdownRequested)
        Shutdown();

    // A demo that is jumping ahead or fast-forwarding runs in RunFullSpeedDemo; while it still has
    // ground to cover, the rest of the step is skipped.
    if (playingDemo && (mUpdateCount < demoJumpTarget || demoFastForward)) {
        RunFullSpeedDemo();
        if (playingDemo && (mUpdateCount < demoJumpTarget || demoFastForward)) {
            DeleteDeferredWidgets();
            return true;
        }
    }

    // A paused or stopped demo does nothing this step except end the cycle.
    if (demoPaused || demoSpeed <= 0) {
        mUpdateState = 3;
        DeleteDeferredWidgets();
        return true;
    }

    // A display that reports no refresh rate is paced as the fixed step's 100 Hz, which keeps
    // the smooth-mode step finite.
    const int rate = refreshRate > 0 ? refreshRate : 100;
    // Example: smooth mode at 60 Hz and speed 1 gives 16.67 ms per frame; fixed mode at speed 2
    // halves the frame time.
    const double frameLength = mSmoothUpdates ? (1000.0 / rate) / demoSpeed : mFrameTime / demoSpeed;
    const float updateStep = mSmoothUpdates ? static_cast<float>(1000.0 / (mFrameTime * rate)) : 1.0f;
    // Vsync locking lets presentation pace the frames, and only in smooth mode outside demos,
    // after a drawn frame, with usable vsync, either full screen or windowed with real vsync.
    const bool vsyncLocked = mSmoothUpdates && !playingDemo && !mLastRedrawSkipped && !mVSyncUnusable &&
                             (!mWindowedWindow || (mWaitForVSync && !mSoftVSyncWhenWindowed));

    const uint32_t now = Platform::GetTicks();
    uint32_t slept = 0;
    // Locked pacing collects its time after each present in Redraw instead.
    if (!vsyncLocked)
        AddElapsedTime();

    bool done = false;
    if (mUpdateState == 1) {
        ++mUpdatesWithoutDraw;
        // After ceil(10 × speed) updates without a draw, e.g. 10 at speed 1, the pass draws
        // instead of updating, but only once loading has completed.
        const bool drawFirst =
            mUpdatesWithoutDraw >= static_cast<int>(std::ceil(10.0 * demoSpeed)) && mLoadingCompleted;
        if (!drawFirst) {
            // Locked pacing updates once per drawn frame, or again once three quarters of a frame
            // is owed; unlocked pacing updates only when a whole frame is owed.
            const bool due = vsyncLocked ? (!mUpdatedSinceDraw || mTimeAccumulator >= static_cast<int>(frameLength * 0.75))
                                         : mTimeAccumulator >= frameLength;
            if (due) {
                if (!playingDemo && demoSpeed == 1.0)
                    CheckVSync(now);
                const bool ran = TryUpdateFrame();
                mUpdatedSinceDraw = true;
                // Nothing runs while the screen saver would show: the owed time is let go, so that
                // the loop sleeps between its frames instead of asking again at once.
                if (!ran && mScreenSaverWatch.Engaged())
                    mTimeAccumulator = 0.0;
                if (ran) {
                    mUpdateState = 2;
                    done = true;
                }
            }
        }
    } else if (mUpdateState == 2) {
        mUpdateState = 3;
        PayCatchUp(updateStep, frameLength, vsyncLocked);
        done = true;
    }

    // Nothing was updated: draw if an update is waiting to be shown, or else sleep off what
    // remains of the frame.
    if (!done) {
        mUpdateState = 3;
        mUpdatesWithoutDraw = 0;
        if (mUpdatedSinceDraw) {
            Redraw();
        } else {
            const int wait = static_cast<int>(frameLength - mTimeAccumulator);
            if (wait > 0) {
                // Without leave to sleep, Process returns false with the state already at 3.
                if (!allowSleep)
                    return false;
                ++mSleepCount;
                SleepFor(static_cast<uint32_t>(wait));
                slept += static_cast<uint32_t>(wait);
            }
        }
    }

    // While the loader has priority, the loop sleeps twice its own working time minus what it
    // already slept, up to 250 ms: 10 ms of work and no sleep gives 20 ms.
    if (mYieldToLoading) {
        const int spent = static_cast<int>(Platform::GetTicks() - now - slept);
        const int yield = std::min(2 * spent - static_cast<int>(slept), 250);
        if (yield >= 0) {
            if (!allowSleep)
                return false;
            SleepFor(static_cast<uint32_t>(yield));
        }
    }

    DeleteDeferredWidgets();
    return true;
}

bool VornAppBase::TryUpdateFrame()
{
    if (mScreenSaverWatch.Engaged())
        return false;
    if (playingDemo) {
        // During playback, loading counts as completed only once the demo recorded it, so the
        // replay meets it at the same update.
        if (mLoadingFinished && !mLoadingCompleted && demoLoadingCompleted) {
            mLoadingCompleted = true;
            Platform::SetCurrentThreadPriority(Platform::ThreadPriority::Normal);
            mYieldToLoading = false;
            OnLoadingCompleted();
        }
        // No update runs while the live and recorded loading states differ, or when mUpdateCount
        // equals demoLastCommandUpdate.
        if (mLoadingCompleted != demoLoadingCompleted || mUpdateCount == demoLastCommandUpdate)
            return false;
        UpdateFrame();
        return true;
    }
    // The first update after loading finishes restores normal priority and stops yielding; when
    // recording, it also marks that point in the demo.
    if (mLoadingFinished && !mLoadingCompleted) {
        Platform::SetCurrentThreadPriority(Platform::ThreadPriority::Normal);
        mLoadingCompleted = true;
        mYieldToLoading = false;
        OnLoadingCompleted();
        if (recordingDemo)
            mDemo->RecordLoadingCompleted();
    }
    UpdateFrame();
    return true;
}

void VornAppBase::UpdateFrame()
{
    ++mUpdateCount;
    // While minimised the widgets skip their update, but the count, music fades, audio and shared
    // images still advance.
    if (!mMinimised && mWidgetRoot->UpdateFrame())
        ++mChangedUpdates;
    if (mMusicInterface)
        mMusicInterface->UpdateFades();
    mAudio->AfterUpdate(mFrameTime);
    mImages->CleanSharedImages();
}

void VornAppBase::UpdateFrameFraction(float step)
{
    if (mSmoothUpdates && !mMinimised)
        mWidgetRoot->UpdateFrameFraction(step);
}

bool VornAppBase::Redraw()
{
    // A lost display still gets a present call with no clip, but nothing is drawn.
    if (mDisplayLost) {
        PresentScreen(nullptr);
        mUpdatedSinceDraw = false;
        mLastRedrawSkipped = true;
        return false;
    }
    if (showFps && mDebugTools)
        mDebugTools->UpdateOverlays();
    const uint32_t now = Platform::GetTicks();
    // Screen-saver checks run at most once a second.
    if (now - mLastScreenSaverCheck > 1000) {
        mLastScreenSaverCheck = now;
        WatchScreenSaver(now);
    }
    if (mScreenSaverWatch.Engaged()) {
        mUpdatedSinceDraw = false;
        mLastRedrawSkipped = true;
        return false;
    }
    mDrawing = true;
    // DrawScreen runs only on frames DrawThisFrame picks, and its result tells whether anything
    // changed.
    const bool changed = DrawThisFrame() && mWidgetRoot->DrawScreen();
    mDrawing = false;

    // A present goes out when something changed, when a second has passed since the last one, or
    // when one is forced, and only once mNextDrawTime is reached; the signed difference keeps that
    // right across tick wrap.
    const bool presentDue = changed || now - mLastPresentTime >= 1000 || mForceRedraw;
    if (presentDue && static_cast<int32_t>(now - mNextDrawTime) >= 0) {
        mLastRedrawSkipped = false;
        ++mDrawCount;
        mDrawTimeTotal += static_cast<int>(Platform::GetTicks() - now);
        if (showFps && mDebugTools)
            mDebugTools->DrawOverlays();
        // Software vsync in a window sleeps until one refresh period has passed since the last
        // present.
        if (mWaitForVSync && mWindowedWindow && mSoftVSyncWhenWindowed) {
            const uint32_t sincePresent = Platform::GetTicks() - mLastPresentTime;
            const int perRefresh = mDisplay->MillisecondsPerRefresh();
            if (static_cast<int>(sincePresent) < perRefresh)
                SleepFor(static_cast<uint32_t>(perRefresh - static_cast<int>(sincePresent)));
        }
        const uint32_t t1 = Platform::GetTicks();
        mLastPresentTime = t1;
        // Only what the widgets drew since the last present need go out; the frame rate overlay draws
        // outside their areas.
        Rect drawnArea;
        const bool areaKnown = mWidgetRoot->TakeDrawnArea(&drawnArea) && !(showFps && mDebugTools);
        PresentScreen(areaKnown ? &drawnArea : nullptr);
        // The time spent presenting becomes owed time too, and this is what vsync-locked pacing
        // runs on.
        AddElapsedTime();
        const uint32_t t2 = Platform::GetTicks();
        mLastPresentDuration = static_cast<int>(t2 - t1);
        // While loading, draws are spaced by the redraw's own time (at least 15 ms) plus 35 ms: a
        // 5 ms redraw schedules the next one 50 ms later, and a schedule that has fallen behind
        // resets to now.
        if (mLoadingStarted && !mLoadingFinished) {
            mNextDrawTime += std::max<uint32_t>(t2 - now, 15) + 35;
            if (static_cast<int32_t>(mNextDrawTime - t2) < 0)
                mNextDrawTime = t2;
        } else {
            mNextDrawTime = t2;
        }
        mUpdatedSinceDraw = false;
        mForceRedraw = false;
        return true;
    }
    mUpdatedSinceDraw = false;
    mLastRedrawSkipped = true;
    return false;
}

// A value of 1 draws every frame, N above 1 draws every Nth call (3, 6, 9 for N = 3), and 0 or
// less never draws.
bool VornAppBase::DrawThisFrame()
{
    if (mDrawOneFrameIn == 1)
        return true;
    return mDrawOneFrameIn > 0 && ++mFramesPassed % mDrawOneFrameIn == 0;
}

void VornAppBase::WatchScreenSaver(uint32_t now)
{
    // The desktop's saver may start over a loaded game in a window, never over a loading screen or
    // full screen.
    const bool allowSaver = mWindowedWindow && !mScreenSaver && mLoadingCompleted;
    // The desktop setting is changed only when the decision flips.
    if (allowSaver != mDesktopSaverAllowed) {
        mDesktopSaverAllowed = allowSaver;
        Platform::AllowDesktopScreenSaver(allowSaver);
    }
    // Only a game in a window waits for the desktop's saver; full screen and the screen-saver mode
    // never engage, and a watch engaged before a switch to full screen lets go at once.
    if (mScreenSaver || !mWindowedWindow) {
        if (mScreenSaverWatch.Engaged()) {
            mScreenSaverWatch = ScreenSaverWatch();
            mWidgetRoot->MarkAllDirty();
        }
        return;
    }
    mScreenSaverWatch.Check(now, mLastInputTick, [this] { mWidgetRoot->MarkAllDirty(); });
}

// Each deletion remembers the loop depth at which it was requested.
void VornAppBase::DeferDeleteWidget(Widget* widget) { mDeferredDeletions.emplace_back(mLoopDepth, widget); }

void VornAppBase::DeleteDeferredWidgets()
{
    // Entries queued by an outer loop level wait until control is back at that level.
    for (auto it = mDeferredDeletions.begin(); it != mDeferredDeletions.end();) {
        // Example: a widget queued at depth 1 while a nested loop runs at depth 2 is kept until
        // deletion runs at depth 1 again.
        if (it->first >= mLoopDepth) {
            Widget* widget = it->second;
            it = mDeferredDeletions.erase(it);
            mWidgetRoot->DestroyWidget(widget);
        } else {
            ++it;
        }
    }
}

} // namespace Vorn

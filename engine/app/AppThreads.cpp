/*
 * Runs VornAppBase's loading and cursor threads. StartLoadingThread runs LoadingThreadProc once,
 * logs the load time and then sets mLoadingFinished. GetLoadingProgress reads the counters that
 * loading updates, and WaitForLoadingThread polls the finished flag before joining. The cursor
 * thread polls the pointer every 10 ms until mShutDown. Under mWindowLock it moves the display
 * cursor itself unless a present came recently enough to pick up the new position.
 */
#include <chrono>

#include "engine/app/VornAppBase.h"
#include "engine/util/Common.h"
#include "platform/Clock.h"
#include "platform/Threads.h"

namespace Vorn {

void VornAppBase::StartLoadingThread()
{
    if (mLoadingStarted)
        return;
    // The calling thread's priority is raised and mLoadingStarted is set before the thread exists,
    // so a second call returns at once and progress already counts as started.
    mYieldToLoading = true;
    Platform::SetCurrentThreadPriority(Platform::ThreadPriority::AboveNormal);
    mLoadingStarted = true;
    mLoadingThread = Platform::StartThread("loading", [this] {
        LoadingThreadProc();
        DebugOutput(StrFormat("Resource Loading Time: %d\r\n", static_cast<int>(Platform::GetTicks() - mLoadTick)));
        mLoadingFinished = true;
    });
}

double VornAppBase::GetLoadingProgress()
{
    if (mLoadingCompleted)
        return 1.0;
    // mLoadingTotal is read once so the zero check and the division see the same value; 30 of 120
    // gives 0.25, and overshoot is capped at 1.0.
    const int total = mLoadingTotal;
    if (!mLoadingStarted || total == 0)
        return 0.0;
    const double progress = static_cast<double>(mLoadingDone) / total;
    return progress > 1.0 ? 1.0 : progress;
}

void VornAppBase::WaitForLoadingThread()
{
    // Returns at once if loading never started; otherwise it polls every 20 ms and joins only
    // after the thread has signalled.
    while (mLoadingStarted && !mLoadingFinished)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (mLoadingThread.joinable())
        mLoadingThread.join();
}

void VornAppBase::StartCursorThread()
{
    if (mCursorThreadRunning)
        return;
    // Set before the thread starts so that repeated calls do not start a second thread.
    mCursorThreadRunning = true;
    Platform::SetCurrentThreadPriority(Platform::ThreadPriority::AboveNormal);
    mCursorThread = Platform::StartThread("cursor", [this] { CursorThreadProc(); });
}

void VornAppBase::CursorThreadProc()
{
    Platform::SetCurrentThreadPriority(Platform::ThreadPriority::AboveNormal);
    int lastX = 0;
    int lastY = 0;
    // Polls on wall-clock time whatever clock the main loop runs on.
    while (!mShutDown) {
        // Starts from the demo mouse position, which is replaced by the published pointer unless a
        // demo is playing.
        int x = demoMouseX;
        int y = demoMouseY;
        {
            ScopedCriticalSection lock(mWindowLock);
            // The window system belongs to the main thread, which publishes the pointer each pump.
            if (!playingDemo && mMainWindow)
                Platform::GetPublishedCursorPos(mMainWindow.get(), x, y);
            // Once anything has been drawn, the comparison is against what the display holds, so a
            // position set elsewhere is not set again.
            if (mDrawCount != 0)
                mDisplay->GetCursorPos(lastX, lastY);
            if (x != lastX || y != lastY) {
                // Right after a present the next one picks the position up; otherwise move now.
                const uint32_t sincePresent = Platform::GetTicks() - mLastPresentTime;
                // Unsigned subtraction survives tick wrap-around. At 60 Hz the threshold is 16 + 5
                // = 21 ms. When it is not passed, lastX/lastY stay old and the next poll tries
                // again.
                if (static_cast<int>(sincePresent) > mDisplay->MillisecondsPerRefresh() + 5) {
                    mDisplay->SetCursorPos(x, y);
                    lastX = x;
                    lastY = y;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Cleared on exit so StartCursorThread can start the thread again.
    mCursorThreadRunning = false;
}

} // namespace Vorn

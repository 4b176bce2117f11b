/*
 * Routes platform window messages into the application, handling a few at once and queueing the
 * rest for the main loop. WindowProc first lets the screen-saver filter take a message, then
 * answers paint, cursor, system-command and similar messages itself. Input, timer, size and
 * display messages are added to mDeferredMessages by QueueMessage, which merges repeats.
 * ProcessDeferredMessages later drains that queue and records each message when a demo is being
 * recorded. It also skips HandleDeferredMessage during playback, so only a close of the app's own
 * window still has an effect then.
 */
#include "engine/app/VornAppBase.h"

#include <cstdint>

#include "engine/app/DemoDialogs.h"
#include "engine/util/Common.h"
#include "platform/Clock.h"

namespace Vorn {

namespace {

using Platform::LParam;
using Platform::MsgResult;
using Platform::WParam;
namespace Msg = Platform::Msg;

// Lists the messages that go through the deferred queue instead of being acted on inside the
// window procedure.
bool IsQueuedKind(uint32_t message)
{
    switch (message) {
    case Msg::Move:
    case Msg::Size:
    case Msg::Close:
    case Msg::ActivateApp:
    case Msg::SysColorChange:
    case Msg::DisplayChange:
    case Msg::KeyDown:
    case Msg::KeyUp:
    case Msg::Char:
    case Msg::SysKeyDown:
    case Msg::SysKeyUp:
    case Msg::Timer:
    case Msg::MouseWheel:
        return true;
    default:
        // Relies on the mouse message constants being contiguous, so every message between
        // MouseMove and MButtonUp, double clicks included, counts as queued.
        return message >= Msg::MouseMove && message <= Msg::MButtonUp;
    }
}

bool IsKeyMessage(uint32_t message)
{
    return message == Msg::KeyDown || message == Msg::SysKeyDown || message == Msg::KeyUp || message == Msg::SysKeyUp;
}

// Both kinds get the same handling later, so QueueMessage keeps at most one of them in the queue.
bool IsDisplaySettingsChange(uint32_t message) { return message == Msg::SysColorChange || message == Msg::DisplayChange; }

// Only the normal placement is remembered: a maximised or minimised window's position is not
// where the user put it.
bool IsShownNormally(const Platform::Window& window)
{
    return window.IsVisible() && !window.IsMinimised() && !window.IsMaximised();
}

// Debug texts number windows as handles; the low bits of the address serve as that number.
int WindowHandleNumber(const Platform::Window* window)
{
    // The mask clears the sign bit, so the printed number is never negative; two windows can share
    // a number.
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(window) & 0x7FFFFFFF);
}

} // namespace

MsgResult VornAppBase::WindowProc(Platform::Window* window, uint32_t message, WParam wParam, LParam lParam)
{
    // A window with no app in its user data, or a null window, gets only default handling.
    auto* app = static_cast<VornAppBase*>(window ? window->UserData() : nullptr);
    if (!app)
        return Platform::DefaultWindowProc(window, message, wParam, lParam);

    // A true return from the screen-saver filter means it consumed the message and filled result.
    if (app->IsScreenSaver()) {
        MsgResult result = 0;
        if (app->ScreenSaverWindowProc(window, message, wParam, lParam, &result))
            return result;
    }

    switch (message) {
    case Msg::Destroy:
        DebugOutput(StrFormat("DESTROYED HWND: %d\r\n", WindowHandleNumber(window)));
        break;
    case Msg::Enable:
        // A zero wParam means the window is being disabled; AllowWindowRestore reads this flag.
        app->mWindowDisabled = wParam == 0;
        break;
    case Msg::Paint:
        // Once initialised and not crashed, a paint is answered with 0 and drawn by PresentScreen
        // only while the main loop runs; otherwise it falls to default handling.
        if (app->mInitialised && !app->mCrashed) {
            if (app->mMainLoopRunning)
                app->PresentScreen(nullptr);
            return 0;
        }
        break;
    case Msg::QueryOpen:
        if (!app->AllowWindowRestore())
            return 0;
        break;
    case Msg::EraseBackground:
        // Claims the background is erased so the default erase never runs.
        return 1;
    case Msg::SetCursor:
        if (!app->mCrashed)
            app->EnforceCursor();
        // Returning 1 keeps default cursor handling from replacing what EnforceCursor set.
        return 1;
    case Msg::EndSession:
        app->Shutdown();
        break;
    case Msg::NcLButtonDown: {
        // The default handling finishes before timing is reset, so the reset starts from the
        // moment that handling returned.
        const MsgResult result = Platform::DefaultWindowProc(window, message, wParam, lParam);
        app->ResetTiming(false);
        return result;
    }
    case Msg::SysChar:
        // Swallows 'r', 'R' and carriage return as system characters; any other character goes to
        // default handling.
        if (app->FilterSysChar(static_cast<int>(wParam)))
            return 0;
        break;
    case Msg::SysCommand: {
        // The low four bits are masked off before the command is compared.
        const WParam command = wParam & 0xFFF0;
        if (command == Platform::SysCmd::MonitorPower) {
            // The tick is stored even when power-down is allowed; ScreenSaverWindowProc uses it to
            // ignore activation noise for 1000 ms afterwards.
            app->mLastMonitorPowerTick = Platform::GetTicks();
            if (!app->mAllowMonitorPowerDown || !app->mLoadingCompleted)
                return 0;
        } else if (command == Platform::SysCmd::ScreenSave) {
            // Returning 0 blocks the screen saver until loading completes and whenever
            // mWindowedWindow is unset.
            if (!app->mLoadingCompleted || !app->mWindowedWindow)
                return 0;
        }
        break;
    }
    default:
        break;
    }

    // During demo playback real activation never changes mActive.
    if (message == Msg::ActivateApp && !app->playingDemo && window == app->mMainWindow.get())
        app->mActive = wParam != 0;

    // While a system dialog shows, nothing is queued and the message goes straight to default
    // handling.
    if (IsQueuedKind(message) && !app->mSystemDialogShowing) {
        // Modifier state is tracked at once rather than on dequeue, so HandleHotKey sees the
        // current press of Ctrl or Alt itself.
        if (IsKeyMessage(message) && (wParam == static_cast<WParam>(Platform::Key::Control) ||
                                      wParam == static_cast<WParam>(Platform::Key::Menu))) {
            const bool down = message == Msg::KeyDown || message == Msg::SysKeyDown;
            if (wParam == static_cast<WParam>(Platform::Key::Control))
                app->mCtrlDown = down;
            else
                app->mAltDown = down;
        }
        if ((message == Msg::KeyDown || message == Msg::SysKeyDown) &&
            app->HandleHotKey(static_cast<int>(wParam), app->mCtrlDown, app->mAltDown))
            return 0;
        // In playback, live keys drive playback controls, because HandleDeferredMessage is skipped
        // for every queued message then.
        if (app->playingDemo) {
            if (message == Msg::Char)
                app->HandlePlaybackKey(static_cast<wchar_t>(wParam));
            else if (message == Msg::KeyDown)
                app->HandleDebugKey(static_cast<int>(wParam));
        }
        // The follow-up cases below run whether or not QueueMessage kept the message.
        app->QueueMessage(window, message, wParam, lParam);
        switch (message) {
        case Msg::Size:
            // This flag follows the size message at once, while mMinimised changes only when the
            // queued copy is handled.
            app->mMinimisedBySize = wParam == Platform::SizeKind::Minimised;
            break;
        case Msg::SysKeyDown:
            // Every system key except F4 is answered here, so default handling sees only F4.
            if (static_cast<int>(wParam) != Platform::Key::F4)
                return 0;
            break;
        case Msg::Close:
            // A close never reaches default handling; the queued copy leads to Shutdown when it is
            // processed.
            app->OnCloseRequest();
            return 0;
        default:
            break;
        }
    }

    // A zero mNotifyMessage means no notify message is set, so nothing is matched against it.
    if (message == app->mNotifyMessage && app->mNotifyMessage != 0 && window == app->mMainWindow.get()) {
        app->HandleNotifyMessage(wParam, lParam);
        return 0;
    }
    return Platform::DefaultWindowProc(window, message, wParam, lParam);
}

bool VornAppBase::QueueMessage(Platform::Window* window, uint32_t message, WParam wParam, LParam lParam)
{
    if (!mDeferredMessages.empty()) {
        const uint32_t last = mDeferredMessages.back().message;
        // Nothing follows a close; repeated timer ticks and display-settings changes merge.
        if (last == Msg::Close)
            return false;
        if (message == Msg::Timer && last == Msg::Timer)
            return false;
    }
    // A display-settings change is dropped if either kind is already anywhere in the queue.
    if (IsDisplaySettingsChange(message)) {
        for (const DeferredMessage& queued : mDeferredMessages) {
            if (IsDisplaySettingsChange(queued.message))
                return false;
        }
    }
    mDeferredMessages.push_back({window, message, wParam, lParam});
    return true;
}

void VornAppBase::HandlePlaybackKey(wchar_t character)
{
    // Indexed by character minus '4': '4' gives 120000 ms back and '9' gives 5000 ms.
    static const int kJumpBackMilliseconds[] = {120000, 90000, 60000, 30000, 10000, 5000};
    switch (character) {
    // Speed scales by 1.5 each press, so '+' then '-' returns to the same speed up to rounding,
    // and '=' resets it exactly.
    case L'+': demoSpeed *= 1.5; break;
    case L'-': demoSpeed /= 1.5; break;
    case L'=': demoSpeed = 1.0; break;
    case L'0': demoJumpTarget = demoLength; break;
    case L'J':
    case L'j': ShowDemoJumpDialog(); break;
    case L'L':
    case L'l': ShowDemoMarkerListDialog(); break;
    case L'M':
    case L'm': demoFastForward = true; break;
    case L'N':
    case L'n':
        // Targets the next update and marks single-stepping.
        demoJumpTarget = mUpdateCount + 1;
        demoSingleStep = true;
        break;
    case L'P':
    case L'p':
        demoPaused = !demoPaused;
        // The timing sample and accumulator restart so the time spent paused or unpaused is not
        // counted as elapsed.
        mLastTimingSample = Platform::GetTicks();
        mTimeAccumulator = 0.0;
        break;
    case L'S':
    case L's': ToggleSound(); break;
    default:
        if (character >= L'4' && character <= L'9')
            demoJumpTarget = demoLength - kJumpBackMilliseconds[character - L'4'] / mFrameTime;
        break;
    }
}

void VornAppBase::HandleNotifyMessage(WParam wParam, LParam)
{
    // Only a zero wParam brings the main window forward; any other value is ignored.
    if (wParam != 0 || !mMainWindow)
        return;
    if (mMainWindow->IsMinimised())
        mMainWindow->Restore();
    mMainWindow->BringToFront();
}

bool VornAppBase::AllowWindowRestore() { return !mWindowDisabled; }

void VornAppBase::ClearKeysDown()
{
    // Clears the widgets' held keys together with the Ctrl and Alt flags so no key stays logically
    // pressed.
    mWidgetRoot->ClearKeysDown();
    mCtrlDown = false;
    mAltDown = false;
}

void VornAppBase::UpdateFocus()
{
    // The app has focus only while active and not minimised; nothing happens unless that changes.
    const bool focus = mActive && !mMinimised;
    if (focus == mHasFocus)
        return;
    mHasFocus = focus;
    if (focus) {
        // Only a mute that losing the focus made is undone: the first focus of a run follows no
        // loss, and unmuting there would cancel the user's own mute kept from the last run.
        if (mFocusLossMuted) {
            mFocusLossMuted = false;
            Unmute(true);
        }
        mWidgetRoot->AppGotFocus();
        GotFocus();
    } else {
        // mFocusLossMuted marks that this mute came from losing focus, so regaining focus undoes
        // only this one.
        if (mMuteOnLostFocus) {
            mFocusLossMuted = true;
            Mute(true);
        }
        mWidgetRoot->AppLostFocus();
        LostFocus();
        // Capture is released at both the platform and widget levels so no drag survives the focus
        // loss.
        Platform::ReleaseCapture();
        mWidgetRoot->ReleaseMouseCapture();
    }
}

// With onlyOne set a single message is handled; the result is true while messages remain queued.
bool VornAppBase::ProcessDeferredMessages(bool onlyOne)
{
    while (!mDeferredMessages.empty()) {
        // The message is copied before pop_front, which destroys the queued element.
        const DeferredMessage message = mDeferredMessages.front();
        mDeferredMessages.pop_front();
        if (recordingDemo && !mShutDown)
            mDemo->RecordMessage({message.window, message.message, message.wParam, message.lParam});
        // In playback live messages are consumed without effect, apart from the close check below.
        if (!playingDemo)
            HandleDeferredMessage(message);
        const bool ownWindow = message.window == mMainWindow.get() || message.window == mInvisibleWindow.get();
        // A close of the main or invisible window shuts down even during playback and sets
        // demoCloseRequested.
        if (message.message == Msg::Close && ownWindow) {
            demoCloseRequested = true;
            Shutdown();
        }
        if (onlyOne)
            break;
    }
    return !mDeferredMessages.empty();
}

void VornAppBase::HandleDeferredMessage(const DeferredMessage& message)
{
    const bool isMain = message.window == mMainWindow.get();
    switch (message.message) {
    case Msg::KeyDown:
    case Msg::SysKeyDown: {
        mLastInputTick = lastTimerTick;
        const int key = static_cast<int>(message.wParam);
        // Alt+Enter toggles windowed mode unless either mode is refused, and is never passed to
        // widgets.
        if (message.message == Msg::SysKeyDown && key == Platform::Key::Return) {
            if (!mWindowedRefused && !mFullScreenRefused) {
                SetWindowed(!mWindowed);
                ClearKeysDown();
            }
            break;
        }
        // Ctrl+Alt+D toggles debug keys, reading modifiers from the widget root; the 'D' press
        // still continues to debug keys and widgets.
        if (key == 'D' && mWidgetRoot->IsKeyDown(Platform::Key::Control) && mWidgetRoot->IsKeyDown(Platform::Key::Menu))
            ToggleDebugKeys();
        if (debugKeysEnabled && HandleDebugKey(key))
            break;
        mWidgetRoot->KeyDown(key);
        break;
    }
    case Msg::KeyUp:
    case Msg::SysKeyUp:
        mLastInputTick = lastTimerTick;
        mWidgetRoot->KeyUp(static_cast<int>(message.wParam));
        break;
    case Msg::Char:
        mLastInputTick = lastTimerTick;
        // Only the low 16 bits are used as the character.
        mWidgetRoot->KeyChar(static_cast<wchar_t>(message.wParam & 0xFFFF));
        break;
    case Msg::Move:
        if (isMain && mWindowed && IsShownNormally(*mMainWindow)) {
            const Platform::Rect32 bounds = mMainWindow->Bounds();
            mPreferredX = bounds.x;
            mPreferredY = bounds.y;
        }
        break;
    case Msg::Size: {
        const bool minimised = message.wParam == Platform::SizeKind::Minimised;
        // Mute and unmute follow only a change of minimised state on the main window, and never
        // after shutdown.
        if (isMain && !mShutDown && minimised != mMinimised) {
            mMinimised = minimised;
            if (minimised) {
                if (mMuteOnLostFocus)
                    Mute(true);
            } else {
                if (mMuteOnLostFocus)
                    Unmute(true);
                mWidgetRoot->MarkAllDirty();
            }
        }
        // Focus is re-checked on every size message, including other windows'.
        UpdateFocus();
        if (message.wParam == Platform::SizeKind::Maximised)
            SetWindowed(false);
        break;
    }
    case Msg::SysColorChange:
    case Msg::DisplayChange:
        mWidgetRoot->SysColorChangedTree();
        mWidgetRoot->MarkAllDirty();
        break;
    case Msg::ActivateApp:
        if (isMain && !mCrashed && !mShutDown) {
            UpdateFocus();
            if (mActive && !mWindowed)
                mWidgetRoot->MarkAllDirty();
            CheckURLOpenAfterActivation();
        }
        break;
    case Msg::Timer:
        if (!mCrashed && mMainLoopRunning) {
            const uint32_t now = Platform::GetTicks();
            // A gap above 500 ms marks a resume; ticks at 1000 then 1700 set timerResumeTick to
            // 1700. Unsigned subtraction keeps this right across tick wraparound.
            if (now - lastTimerTick > 500)
                timerResumeTick = now;
            lastTimerTick = now;
            CheckURLOpenOnTimer(now);
            const bool inside = mMainWindow && Platform::IsCursorOverWindow(mMainWindow.get());
            // Mouse exit is detected only here by polling; entry is also noticed by
            // HandleDeferredMouse.
            if (inside != mMouseInWindow) {
                if (recordingDemo && !mShutDown)
                    mDemo->RecordMouseInWindow(inside);
                if (!inside) {
                    int x = 0, y = 0;
                    // The cursor position is mapped to logical coordinates before MouseExit
                    // receives it.
                    Platform::GetCursorPos(mMainWindow.get(), x, y);
                    mWidgetRoot->MapMouseToLogical(x, y);
                    mWidgetRoot->MouseExit(x, y);
                }
                mMouseInWindow = inside;
                EnforceCursor();
            }
        }
        break;
    case Msg::MouseWheel:
        // Each 120 units is one step, truncated toward zero, so a delta of 60 gives 0.
        mWidgetRoot->MouseWheel(static_cast<signed char>(Platform::WheelParamDelta(message.wParam) / 120));
        break;
    default:
        if (message.message >= Msg::MouseMove && message.message <= Msg::MButtonUp && !mCrashed)
            HandleDeferredMouse(message);
        break;
    }
}

void VornAppBase::HandleDeferredMouse(const DeferredMessage& message)
{
    int x = Platform::PointParamX(message.lParam);
    int y = Platform::PointParamY(message.lParam);
    mWidgetRoot->MapMouseToLogical(x, y);
    // Any mouse message counts as input, at the last timer tick.
    mLastInputTick = lastTimerTick;
    mWidgetRoot->MouseMove(x, y);
    // The first mouse message after an exit marks the mouse as inside and records that when
    // recording a demo.
    if (!mMouseInWindow) {
        if (recordingDemo)
            mDemo->RecordMouseInWindow(true);
        mMouseInWindow = true;
        EnforceCursor();
    }
    // A release frees the capture only when no other button is still held.
    auto releaseUnlessHeld = [this](int buttonBit) {
        // The masks are 1 for left, 2 for right and 4 for middle; releasing left while right is
        // held leaves 2 set, so capture stays.
        if ((mWidgetRoot->DownButtons() & ~buttonBit) == 0)
            Platform::ReleaseCapture();
    };
    switch (message.message) {
    case Msg::LButtonDown:
        Platform::SetCapture(message.window);
        // Click counts: positive for left, negative for right, 3 for middle, with magnitude 2 for
        // a double click.
        mWidgetRoot->MouseDown(x, y, 1);
        break;
    case Msg::LButtonDblClk:
        Platform::SetCapture(message.window);
        mWidgetRoot->MouseDown(x, y, 2);
        break;
    case Msg::RButtonDown:
        Platform::SetCapture(message.window);
        mWidgetRoot->MouseDown(x, y, -1);
        break;
    case Msg::RButtonDblClk:
        Platform::SetCapture(message.window);
        mWidgetRoot->MouseDown(x, y, -2);
        break;
    case Msg::MButtonDown:
        Platform::SetCapture(message.window);
        mWidgetRoot->MouseDown(x, y, 3);
        break;
    case Msg::LButtonUp:
        releaseUnlessHeld(1);
        mWidgetRoot->MouseUp(x, y, 1);
        break;
    case Msg::RButtonUp:
        releaseUnlessHeld(2);
        mWidgetRoot->MouseUp(x, y, -1);
        break;
    case Msg::MButtonUp:
        releaseUnlessHeld(4);
        mWidgetRoot->MouseUp(x, y, 3);
        break;
    default:
        break;
    }
}

bool VornAppBase::ScreenSaverWindowProc(Platform::Window* window, uint32_t message, WParam wParam, LParam lParam,
                                        MsgResult* result)
{
    // Once a close has been posted, every message takes the normal path.
    if (mSaverClosing)
        return false;
    bool end = false;
    switch (message) {
    case Msg::Create:
        // The first create stores the cursor position as the baseline for later moves.
        if (!mSaverCreateSeen) {
            mSaverCreateSeen = true;
            Platform::GetCursorPos(window, mSaverMouseX, mSaverMouseY);
        }
        return false;
    case Msg::SysCommand: {
        const WParam command = wParam & 0xFFF0;
        // These system commands are answered with 0 while the screen saver runs.
        if (command == Platform::SysCmd::ScreenSave || command == Platform::SysCmd::Close ||
            command == Platform::SysCmd::NextWindow || command == Platform::SysCmd::PrevWindow) {
            *result = 0;
            return true;
        }
        return false;
    }
    case Msg::MouseMove: {
        const int x = Platform::PointParamX(lParam);
        const int y = Platform::PointParamY(lParam);
        if (x != mSaverMouseX || y != mSaverMouseY) {
            mSaverMouseX = x;
            mSaverMouseY = y;
            ++mSaverMoves;
        }
        // Up to three position changes are tolerated; the fourth distinct move ends the saver.
        if (mSaverMoves <= 3) {
            *result = 0;
            return true;
        }
        end = true;
        break;
    }
    case Msg::LButtonDown:
    case Msg::RButtonDown:
    case Msg::MButtonDown:
    case Msg::KeyDown:
    case Msg::SysKeyDown:
    case Msg::Close:
        end = true;
        break;
    case Msg::Activate:
    case Msg::ActivateApp:
    case Msg::NcActivate:
        // Only a deactivation, a zero wParam, ends the saver.
        end = wParam == 0;
        break;
    default:
        break;
    }
    // Only messages to the main window can end the saver.
    if (!end || window != mMainWindow.get())
        return false;
    const bool ignorable = message == Msg::Activate || message == Msg::ActivateApp || message == Msg::NcActivate ||
                           message == Msg::Close || message == Msg::MouseMove;
    // Activation, close and move messages within 1000 ms of a monitor power command do not end the
    // saver.
    if (ignorable && Platform::GetTicks() - mLastMonitorPowerTick < 1000)
        return false;
    mSaverClosing = true;
    // The close is posted rather than handled here; mSaverClosing stops further posts, and false
    // lets this message continue through normal handling.
    Platform::PostMessage(window, Msg::Close, 0, 0);
    return false;
}

} // namespace Vorn

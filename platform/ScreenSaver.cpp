/*
 * Answers questions about the desktop's screen saver from one of two sources, chosen on each call
 * by the active backend. Under the headless backend every function reads or writes a mutex-guarded
 * struct that the Headless setters fill. Otherwise settings and idle time come from the X
 * screen-saver extension over a display connection opened lazily on first use, and allowing or
 * holding off the saver goes through SDL. When no X connection can be made, settings come back
 * unreported and the idle time empty.
 */
#include "platform/ScreenSaver.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <mutex>

#include "platform/Backend.h"

namespace Vorn::Platform {

namespace {

struct HeadlessScreenSaver {
    std::mutex lock;
    ScreenSaverSettings settings;
    // Empty means the headless desktop reports no idle time, which is also the reset state.
    std::optional<uint32_t> idle;
    bool running = false;
    // Only recorded: AllowDesktopScreenSaver sets it under the headless backend and
    // DesktopScreenSaverAllowed reads it.
    bool allowed = false;
};

HeadlessScreenSaver& HeadlessState()
{
    static HeadlessScreenSaver state;
    return state;
}

// A connection of its own to the X server the window library uses, opened on first use and only
// where that library runs on X11 and the server has the screen-saver extension. The program's
// handler of a lost connection covers it as it covers the window library's (the handler is one for
// the whole process). Asked on the main thread only.
class XScreenSaverQuery {
public:
    // One instance for the process, built on the first call.
    static XScreenSaverQuery& Get()
    {
        static XScreenSaverQuery query;
        return query;
    }

    bool Available()
    {
        if (!mTried) {
            // Set before Open, so a failed open is attempted once and never retried.
            mTried = true;
            Open();
        }
        return mDisplay != nullptr;
    }

    ScreenSaverSettings Settings()
    {
        ScreenSaverSettings settings;
        if (!Available())
            return settings;
        int timeout = 0, interval = 0, preferBlanking = 0, allowExposures = 0;
        XGetScreenSaver(mDisplay, &timeout, &interval, &preferBlanking, &allowExposures);
        settings.reported = true;
        // A timeout of 0 means the saver is off: 600 gives enabled with 600 seconds, while 0 gives
        // reported but disabled with 0 seconds.
        settings.enabled = timeout > 0;
        settings.timeoutSeconds = timeout > 0 ? timeout : 0;
        return settings;
    }

    // Of the default screen: the idle time and whether the saver is on.
    bool Query(uint32_t& idle, bool& running)
    {
        // mInfo is checked as well, since XScreenSaverAllocInfo can return null.
        if (!Available() || mInfo == nullptr)
            return false;
        if (XScreenSaverQueryInfo(mDisplay, DefaultRootWindow(mDisplay), mInfo) == 0)
            return false;
        // The extension reports idle time in milliseconds; it is narrowed here to 32 bits.
        idle = static_cast<uint32_t>(mInfo->idle);
        running = mInfo->state == ScreenSaverOn;
        return true;
    }

private:
    void Open()
    {
        // Only the SDL backend with its video subsystem initialised and running on the x11 driver
        // gets a connection; with any other driver mDisplay stays null.
        if (ActiveBackend() != BackendKind::Sdl || SDL_WasInit(SDL_INIT_VIDEO) == 0)
            return;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || SDL_strcmp(driver, "x11") != 0)
            return;
        // A null name opens the display named by the DISPLAY environment variable.
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        int eventBase = 0, errorBase = 0;
        if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
            // Closed when the extension is missing, so mDisplay stays null and Available reports
            // false.
            XCloseDisplay(display);
            return;
        }
        mDisplay = display;
        // One info struct, allocated once and reused by every Query.
        mInfo = XScreenSaverAllocInfo();
    }

    bool mTried = false;
    Display* mDisplay = nullptr;
    XScreenSaverInfo* mInfo = nullptr;
};

} // namespace

ScreenSaverSettings ReadScreenSaverSettings()
{
    if (ActiveBackend() == BackendKind::Headless) {
        HeadlessScreenSaver& state = HeadlessState();
        const std::lock_guard<std::mutex> hold(state.lock);
        return state.settings;
    }
    return XScreenSaverQuery::Get().Settings();
}

std::optional<uint32_t> DesktopIdleMilliseconds()
{
    if (ActiveBackend() == BackendKind::Headless) {
        HeadlessScreenSaver& state = HeadlessState();
        const std::lock_guard<std::mutex> hold(state.lock);
        return state.idle;
    }
    uint32_t idle = 0;
    bool running = false;
    // Any failure to query, including having no X connection, reports no idle time rather than
    // zero.
    if (!XScreenSaverQuery::Get().Query(idle, running))
        return std::nullopt;
    return idle;
}

bool ScreenSaverRunning()
{
    if (ActiveBackend() == BackendKind::Headless) {
        HeadlessScreenSaver& state = HeadlessState();
        const std::lock_guard<std::mutex> hold(state.lock);
        return state.running;
    }
    uint32_t idle = 0;
    bool running = false;
    // False both when the saver is off and when the desktop cannot be asked.
    return XScreenSaverQuery::Get().Query(idle, running) && running;
}

void AllowDesktopScreenSaver(bool allowed)
{
    if (ActiveBackend() == BackendKind::Headless) {
        HeadlessScreenSaver& state = HeadlessState();
        const std::lock_guard<std::mutex> hold(state.lock);
        state.allowed = allowed;
        return;
    }
    // Before SDL's video subsystem is initialised the call does nothing.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

namespace Headless {

bool DesktopScreenSaverAllowed()
{
    HeadlessScreenSaver& state = HeadlessState();
    const std::lock_guard<std::mutex> hold(state.lock);
    return state.allowed;
}

void SetScreenSaver(const ScreenSaverSettings& settings)
{
    HeadlessScreenSaver& state = HeadlessState();
    const std::lock_guard<std::mutex> hold(state.lock);
    state.settings = settings;
}

void SetDesktopIdle(std::optional<uint32_t> idleMilliseconds)
{
    HeadlessScreenSaver& state = HeadlessState();
    const std::lock_guard<std::mutex> hold(state.lock);
    state.idle = idleMilliseconds;
}

void SetScreenSaverRunning(bool running)
{
    HeadlessScreenSaver& state = HeadlessState();
    const std::lock_guard<std::mutex> hold(state.lock);
    state.running = running;
}

// Back to the defaults: settings unreported, no idle time, not running and not allowed.
void ResetScreenSaver()
{
    HeadlessScreenSaver& state = HeadlessState();
    const std::lock_guard<std::mutex> hold(state.lock);
    state.settings = ScreenSaverSettings{};
    state.idle.reset();
    state.running = false;
    state.allowed = false;
}

} // namespace Headless

} // namespace Vorn::Platform

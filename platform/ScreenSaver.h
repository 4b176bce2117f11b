#pragma once

// What the desktop says about its screen saver: whether it has one and after how long it starts,
// how long the user has left the desktop alone, and whether it is running now. A desktop that
// tells nothing (no X server, a display server without the screen-saver extension, the headless
// backend unless a test says otherwise) reports no screen saver.

#include <cstdint>
#include <optional>

namespace Vorn::Platform {

struct ScreenSaverSettings {
    bool reported = false;  // the desktop has a screen saver it tells about
    bool enabled = false;   // it starts after the timeout
    int timeoutSeconds = 0;
};

ScreenSaverSettings ReadScreenSaverSettings();
// Milliseconds since the last input anywhere on the desktop; nothing when the desktop does not tell.
std::optional<uint32_t> DesktopIdleMilliseconds();
// The desktop's screen saver is showing now.
bool ScreenSaverRunning();
// Lets the desktop's screen saver start while the program runs, or holds it off (the window library
// holds it off until told otherwise).
void AllowDesktopScreenSaver(bool allowed);

namespace Headless {

// What the headless desktop reports; Reset goes back to "no screen saver, no idle time".
void SetScreenSaver(const ScreenSaverSettings& settings);
void SetDesktopIdle(std::optional<uint32_t> idleMilliseconds);
void SetScreenSaverRunning(bool running);
// What the program last said about the desktop's screen saver (false until it said anything).
bool DesktopScreenSaverAllowed();
void ResetScreenSaver();

} // namespace Headless

} // namespace Vorn::Platform

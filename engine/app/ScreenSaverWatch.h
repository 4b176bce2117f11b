#pragma once

// The screen-saver watch of the main loop: a windowed game stops updating, drawing and presenting
// while the desktop's screen saver would be showing, so that it neither keeps the machine busy
// behind the saver nor keeps the saver from starting.

#include <cstdint>
#include <functional>

namespace Vorn {

class ScreenSaverWatch {
public:
    // One check, at most once a second from the frame. `lastInputTick` is the tick of the game's own
    // last input; the desktop's idle time replaces it where the desktop tells it. A check that finds
    // the user back clears the watch and calls `markAllDirty`.
    void Check(uint32_t now, uint32_t& lastInputTick, const std::function<void()>& markAllDirty);
    bool Engaged() const { return mEngaged; }

private:
    bool mEngaged = false;
    bool mSettingsRead = false;
    uint32_t mLastSettingsRead = 0;
    uint32_t mTimeoutMs = 60000;
    bool mEnabled = true;
};

} // namespace Vorn

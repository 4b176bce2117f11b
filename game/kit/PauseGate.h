#pragma once
// A screen's pause. Pauses nest; once the last one ends after the screen lost the focus, the screen
// waits a moment before it runs again, longer in full screen, where the display has to come back.

namespace Vorn {

struct PauseGate {
    // The cool-down counts up to this, one a tick while nothing pauses the screen.
    static constexpr int kCooldownDone = 25;

    int count = 0;
    int cooldown = kCooldownDone;

    void Pause() { ++count; }

    // Ends one pause; false while others remain.
    bool Resume(bool afterFocusLoss, bool windowed)
    {
        --count;
        if (count > 0)
            return false;
        count = 0;
        if (afterFocusLoss)
            cooldown = windowed ? 0 : -75;
        return true;
    }

    // One tick of the cool-down; true when it moved.
    bool StepCooldown()
    {
        if (count != 0 || cooldown >= kCooldownDone)
            return false;
        ++cooldown;
        return true;
    }

    bool IsPaused() const { return count > 0; }
    bool IsCoolingDown() const { return cooldown < kCooldownDone; }
    // Paused or cooling down: the screen neither plays nor animates.
    bool IsHeld() const { return IsPaused() || IsCoolingDown(); }
};

}  // namespace Vorn

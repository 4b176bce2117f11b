/*
 * Tests PauseGate, which counts nested pauses: Resume reports true only when the count reaches
 * zero. Resume's first argument set to true starts a cool-down after the pause ends. The cool-down
 * keeps IsHeld true while StepCooldown returns true, for 25 steps windowed and 100 in full screen.
 * Another Pause during the cool-down stops StepCooldown from advancing.
 */
#include <gtest/gtest.h>

#include "game/kit/PauseGate.h"

namespace Vorn {
namespace {

TEST(PauseGateTest, PausesNestAndOnlyTheLastResumeEndsThem)
{
    PauseGate gate;
    gate.Pause();
    gate.Pause();
    // The first of two resumes returns false, and the screen stays held.
    EXPECT_FALSE(gate.Resume(false, true));
    EXPECT_TRUE(gate.IsHeld());
    EXPECT_TRUE(gate.Resume(false, true));
    EXPECT_FALSE(gate.IsHeld());

    // A resume without a pause leaves nothing owed: the next pause holds the screen again.
    EXPECT_TRUE(gate.Resume(false, true));
    EXPECT_FALSE(gate.IsPaused());
    gate.Pause();
    EXPECT_TRUE(gate.IsPaused());
}

TEST(PauseGateTest, AResumeAfterAFocusLossHoldsTheScreenLongerInFullScreen)
{
    struct Case {
        bool windowed;
        int ticksHeld;
    };
    for (const Case c : {Case{true, 25}, Case{false, 100}}) {
        PauseGate gate;
        gate.Pause();
        gate.Resume(true, c.windowed);
        EXPECT_FALSE(gate.IsPaused());
        int ticks = 0;
        // Counts the steps that return true while the gate is still held; the step that ends the
        // cool-down is not counted.
        while (gate.IsHeld() && gate.StepCooldown())
            ++ticks;
        EXPECT_EQ(ticks, c.ticksHeld) << "windowed " << c.windowed;
        EXPECT_FALSE(gate.IsHeld());
        EXPECT_FALSE(gate.StepCooldown());
    }
}

TEST(PauseGateTest, TheCoolDownWaitsWhileAnotherPauseHolds)
{
    PauseGate gate;
    gate.Pause();
    gate.Resume(true, true);
    // One step of the cool-down is taken here, before the second pause.
    ASSERT_TRUE(gate.StepCooldown());
    gate.Pause();
    // While the second pause holds, a step does not advance, yet the cool-down stays pending.
    EXPECT_FALSE(gate.StepCooldown());
    EXPECT_TRUE(gate.IsCoolingDown());
    // A plain resume keeps the cool-down where it was.
    gate.Resume(false, true);
    int ticks = 0;
    while (gate.StepCooldown())
        ++ticks;
    // The step taken before the second pause was not counted in this loop.
    EXPECT_EQ(ticks, PauseGate::kCooldownDone - 1);
}

}  // namespace
}  // namespace Vorn

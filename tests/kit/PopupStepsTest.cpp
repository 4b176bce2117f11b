/*
 * Tests two popup helpers. ForEachShowing calls the function only on popups whose done flag is
 * false, in array order. PulseByEmphasis turns the pulse on from emphasis 2, with a peak of 1.25
 * up to 3, 1.5 from 4 to 9 and 2.0 from 10, always at rate 0.025.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/kit/PopupSteps.h"

namespace Vorn {
namespace {

TEST(PopupSteps, OnlyThePopupsStillShowingAreStepped)
{
    // Default popups must count as done, since only the two cleared here are visited.
    ScorePopup ring[5];
    ring[1].done = false;
    ring[4].done = false;
    std::vector<const ScorePopup*> stepped;
    ForEachShowing(ring, [&stepped](ScorePopup& popup) { stepped.push_back(&popup); });
    EXPECT_EQ(stepped, (std::vector<const ScorePopup*>{&ring[1], &ring[4]}));
}

TEST(PopupSteps, TheEmphasisChoosesThePulse)
{
    struct Case {
        int emphasis;
        bool pulses;
        float peak;
    };
    // Each pair of neighbouring values straddles a bound, and INT_MIN and INT_MAX check the two
    // open ends.
    const std::vector<Case> cases = {
        {INT_MIN, false, 0.0f}, {0, false, 0.0f},  {1, false, 0.0f},  {2, true, 1.25f},      {3, true, 1.25f},
        {4, true, 1.5f},        {9, true, 1.5f},   {10, true, 2.0f},  {INT_MAX, true, 2.0f},
    };
    for (const Case& c : cases) {
        ScorePopup popup;
        PulseByEmphasis(popup, c.emphasis);
        EXPECT_EQ(popup.pulse.on, c.pulses) << c.emphasis;
        if (c.pulses) {
            EXPECT_EQ(popup.pulse.peak, c.peak) << c.emphasis;
            EXPECT_EQ(popup.pulse.rate, 0.025f) << c.emphasis;
        }
    }
}

}  // namespace
}  // namespace Vorn

#pragma once
// What the boards and games do alike to their score pop-ups.

#include <cstddef>

#include "game/kit/ScorePopup.h"

namespace Vorn {

// A ring of pop-ups: one that is done rests until it is taken again, so each step goes only to those
// still showing.
template <std::size_t N, class Step>
void ForEachShowing(ScorePopup (&ring)[N], Step step)
{
    for (ScorePopup& popup : ring) {
        if (!popup.done)
            step(popup);
    }
}

// The pulse of a pop-up whose points stand out: from an emphasis of 10 the most, from 4 more, from 2 a
// little, below 2 none.
inline void PulseByEmphasis(ScorePopup& popup, int emphasis)
{
    struct Pulse {
        int least;
        float peak;
    };
    constexpr Pulse kPulses[] = {{10, 2.0f}, {4, 1.5f}, {2, 1.25f}};
    for (const Pulse& pulse : kPulses) {
        if (emphasis >= pulse.least) {
            popup.StartPulse(pulse.peak, 0.025f);
            return;
        }
    }
}

}  // namespace Vorn

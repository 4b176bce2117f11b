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

// The three steps every ring takes each frame, in the same order of slots.
template <std::size_t N>
void UpdateShowing(ScorePopup (&ring)[N], float dt)
{
    ForEachShowing(ring, [dt](ScorePopup& popup) { popup.Update(dt); });
}

template <std::size_t N>
void SparkleShowing(ScorePopup (&ring)[N])
{
    ForEachShowing(ring, [](ScorePopup& popup) { popup.SpawnSparkles(); });
}

template <std::size_t N>
void DrawShowing(ScorePopup (&ring)[N], Graphics* g)
{
    ForEachShowing(ring, [g](ScorePopup& popup) { popup.Draw(g); });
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

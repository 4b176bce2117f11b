#pragma once
// The shake of the whole screen after a heavy hit: its strength swells and dies away over a hundred
// ticks while a phase drives the wobble. The board that shakes turns the two into its own offset.

#include "game/kit/Curves.h"

namespace Vorn {

struct ScreenShake {
    // Rises from 0 to its top at a third of the shake and falls back to 0 at its end.
    ScreenShake();

    void Start(float startPhase)
    {
        t = 0.0f;
        phase = startPhase;
    }
    bool Active() const { return t >= 0.0f; }
    // One tick on; the shake stops once t reaches 1.
    void Tick();
    // The strength at this point of the shake.
    float Strength() const { return curve.EvaluateX(t); }

    float t = -1.0f;  // 0..1 through the shake; negative: still
    float phase = 0.0f;
    CubicBezier2D curve;
};

}  // namespace Vorn

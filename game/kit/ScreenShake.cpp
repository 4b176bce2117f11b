/*
 * Steps the shake; once t reaches 1 it becomes -1, which Active reads as stopped.
 */
#include "game/kit/ScreenShake.h"

namespace Vorn {

ScreenShake::ScreenShake()
{
    curve.SetPoint(0, 0.0f, 0.0f);
    curve.SetPoint(1, 1.0f, 0.0f);
    curve.SetPoint(2, 0.0f, 0.0f);
    curve.SetPoint(3, 0.0f, 0.0f);
}

void ScreenShake::Tick()
{
    if (!Active())
        return;
    t += 0.01f;
    phase += 0.2f;
    if (t >= 1.0f)
        t = -1.0f;
}

}  // namespace Vorn

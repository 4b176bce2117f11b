#include "game/kit/StockSelector.h"

#include <cmath>

#include "game/kit/FrameDrawing.h"
#include "game/kit/MainBoard.h"

namespace Vorn {

namespace {

// One step of size toward target; a step that would pass it, or end within drift of it, lands on it.
float StepToward(float value, float target, float size, float drift)
{
    if (std::fabs(target - value) <= size + drift)
        return target;
    return value < target ? value + size : value - size;
}

}  // namespace

void StockSelector::Step(int inUse)
{
    FrameDrawing::AimSelector(inUse, MainBoard::kSmallIconScale, target, iconTargetScales);
    for (int i = 0; i < 3; ++i)
        iconScales[i] = StepToward(iconScales[i], iconTargetScales[i], 0.01f, drift);
    angle = MainBoard::TurnSelectorToward(angle, target, drift);
}

}  // namespace Vorn

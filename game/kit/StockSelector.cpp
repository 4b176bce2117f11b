#include "game/kit/StockSelector.h"

#include <algorithm>

#include "game/kit/FrameDrawing.h"
#include "game/kit/MainBoard.h"

namespace Vorn {

namespace {

// One step of size toward target without passing it.
float StepToward(float value, float target, float size)
{
    if (value < target)
        return std::min(value + size, target);
    return std::max(value - size, target);
}

}  // namespace

void StockSelector::Step(int inUse, float drift)
{
    FrameDrawing::AimSelector(inUse, MainBoard::kSmallIconScale, target, iconTargetScales);
    for (int i = 0; i < 3; ++i)
        iconScales[i] = StepToward(iconScales[i], iconTargetScales[i], 0.01f);
    angle = MainBoard::TurnSelectorToward(angle, target, drift);
}

}  // namespace Vorn

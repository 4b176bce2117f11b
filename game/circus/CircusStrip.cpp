#include "game/circus/CircusStrip.h"

#include <algorithm>
#include <cmath>

#include "game/kit/FrameHelp.h"

namespace Vorn {

namespace {

constexpr float kTurnStep = 0.01f;
constexpr float kScaleStep = 0.01f;

}  // namespace

float TurnCarouselToward(float angle, float target)
{
    if (angle == target)
        return target;
    const float direct = target - angle;
    // The direct way, or round through 0 or 1 when that is shorter.
    float way = direct;
    if (direct > 0.5f)
        way = direct - 1.0f;
    else if (direct < -0.5f)
        way = direct + 1.0f;
    if (std::fabs(way) <= kTurnStep)
        return target;
    float next = angle + (way > 0.0f ? kTurnStep : -kTurnStep);
    if (next >= 1.0f)
        next -= 1.0f;
    else if (next < 0.0f)
        next += 1.0f;
    return next;
}

float StepIconScale(float scale, float target)
{
    if (scale < target)
        return std::min(scale + kScaleStep, target);
    return std::max(scale - kScaleStep, target);
}

int CarouselIconAlpha(float scale, bool emptyStock)
{
    const float fade = emptyStock ? 160.0f : 82.0f;
    const int alpha = 255 - static_cast<int>((1.0f - scale) * fade / 0.33f);
    return std::clamp(alpha, 0, 255);
}

int StripHelpAt(int x, int y)
{
    if (FrameHelp::InBox(x, y, 158, 319, 500, 576))
        return STRIP_HELP_GLOVES;
    if (FrameHelp::InBox(x, y, 351, 449, 484, 558))
        return STRIP_HELP_POWER_PUNCH;
    if (FrameHelp::InBox(x, y, 487, 526, 524, 580) || FrameHelp::InBox(x, y, 599, 638, 523, 580))
        return STRIP_HELP_AUTO_SHOOT;
    return STRIP_HELP_NONE;
}

}  // namespace Vorn

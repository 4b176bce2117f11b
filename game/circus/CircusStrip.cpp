#include "game/circus/CircusStrip.h"

#include <algorithm>
#include <cmath>

#include "game/kit/FrameHelp.h"

namespace Vorn {

namespace {

constexpr float kTurnStep = 0.01f;
constexpr float kScaleStep = 0.01f;
// Hundredths summed in floats drift a little off the sums they should make: a step that comes within
// this much more than a hundredth of its target lands on it, so that a third of a turn takes 33 steps
// and the icons' quarter of a size 25, not one more.
constexpr float kDrift = 0.0001f;

}  // namespace

// The carousel keeps a turn of its own beside the kit's StockSelector. It folds the plain difference of
// the two turns into [-0.5, 0.5]; the kit measures the way upward as fmod(target - angle + 1, 1), and
// adding the 1 rounds off the difference's last bits. A turn from one glove's place to another's lands on
// the same step either way, but a turn that changes course part way can leave the carousel a hair over
// half a turn from its new target (a quarter toward the large gloves, nine hundredths back, then on to
// the golden ones): the carousel goes round the other way, while the kit's rounded measure makes it an
// exact half and goes straight on. After long enough back and forth the two also land a step apart.
// The angle is drawn every frame, so the kit's turn would change the frames of a recorded game.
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
    if (std::fabs(way) <= kTurnStep + kDrift)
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
    if (std::fabs(target - scale) <= kScaleStep + kDrift)
        return target;
    return scale < target ? scale + kScaleStep : scale - kScaleStep;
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

/*
 * Picks the aim cursor: a running multi or auto aim shows its picture and gauge, else the scope's
 * picture.
 */
#include "game/kit/AimLook.h"

#include <algorithm>

#include "game/catalogue/Catalogue.h"

namespace Vorn {

AimLook ChooseAimLook(int runningAim, int ticksLeft, int scope)
{
    // 1000 ticks give cel 35; under 56 ticks clamps to 0.
    const int gaugeCel = std::max(ticksLeft * 36 / 1000 - 1, 0);
    if (runningAim == 2)
        return {IMAGE_MULTI_AIM, IMAGE_MULTI_AIM_TIME, gaugeCel};
    if (runningAim == 1)
        return {IMAGE_AUTO_AIM, IMAGE_AUTO_AIM_TIME, gaugeCel};
    if (scope == 2)
        return {IMAGE_BIG_BIG_AIM, nullptr, 0};
    return {scope == 1 ? IMAGE_BIG_AIM : IMAGE_NORMAL_AIM, nullptr, 0};
}

}  // namespace Vorn

#include "game/cake/CakeThrow.h"

namespace Vorn {

CakeFlightScale CakeFlightScaleOf(int size)
{
    switch (size) {
    case kLargeCakeSize: return {0.75f, 0.1f};
    case kSuperCakeSize: return {1.0f, 0.15f};
    case kWeddingCakeSize: return {2.0f, 0.7f};
    default: return {0.5f, 0.05f};
    }
}

float CakeThrowStep(int size)
{
    switch (size) {
    case kLargeCakeSize: return kLargeCakeStep;
    case kSuperCakeSize: return kSuperCakeStep;
    case kNormalCakeSize: return kNormalCakeStep;
    default: return Smash().progressStep;
    }
}

CakeSmash::CakeSmash(int atX, int atY, int cakeSize, Peeper* meantFor, bool onWallTop)
    : x(atX), y(atY), size(cakeSize), target(meantFor), overWallTop(onWallTop)
{
}

}  // namespace Vorn

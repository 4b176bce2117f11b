#include "game/kit/Shots.h"

namespace Vorn {

void Smash::Freeze()
{
    // Through the virtual getters, so the point a subclass follows right now is the one kept.
    frozenX = GetX();
    frozenY = GetY();
    frozen = true;
}

}  // namespace Vorn

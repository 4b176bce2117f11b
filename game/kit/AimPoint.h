#pragma once
// Where a board aims: at the game's own pointer while it has one, else at the last mouse position the
// board itself was told of.

#include "game/kit/Transition.h"

namespace Vorn {

inline void AimAtPointer(const TheMouse* cursor, int mouseX, int mouseY, int& aimX, int& aimY)
{
    if (cursor != nullptr) {
        aimX = cursor->mouseX;
        aimY = cursor->mouseY;
    } else {
        aimX = mouseX;
        aimY = mouseY;
    }
}

}  // namespace Vorn

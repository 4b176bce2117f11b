#pragma once
// The helpers the circus board's source files share: the boards' own (sounds, drawing that passes over a
// missing picture) and the pickups lying at a prop.

#include <vector>

#include "game/app/GameApp.h"
#include "game/circus/Obstacle.h"
#include "game/kit/BoardSupport.h"

namespace Vorn::CircusBoardSupport {

using namespace BoardSupport;

// The pickups lying at a prop, copied out so that the prop's list may change while they are visited.
inline std::vector<Pickup*> PickupsOf(const Obstacle* obstacle)
{
    std::vector<Pickup*> found;
    SList<Pickup*>::Iterator it(obstacle->pickups);
    if (obstacle->pickups.IsEmpty())
        return found;
    do {
        found.push_back(it.Get());
    } while (it.Next());
    return found;
}

}  // namespace Vorn::CircusBoardSupport

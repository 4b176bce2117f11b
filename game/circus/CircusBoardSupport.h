#pragma once
// The pickups lying at a prop, as the circus board and the tests that play it visit them.

#include <vector>

#include "game/circus/Obstacle.h"

namespace Vorn::CircusBoardSupport {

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

#pragma once
// Which pickup an aim takes: the boards with a plain pickup list ask this before they look for targets.

#include <list>

namespace Vorn {

class Pickup;

// A pickup whose picture is under (x, y) wins; else one within the aim's reach (the pickups' mask cel
// reach) of it; the later in the list wins among equals. *exact says whether the picture itself was hit.
Pickup* PickupUnderAim(const std::list<Pickup*>& pickups, int x, int y, int reach, bool* exact);

}  // namespace Vorn

/*
 * Scans the list with HitTest, first on mask cel 0 for the picture, then on the reach cel only
 * when nothing was hit.
 */
#include "game/kit/PickupUnderAim.h"

#include "game/kit/Pickup.h"

namespace Vorn {

namespace {

Pickup* LastPickupAt(const std::list<Pickup*>& pickups, int x, int y, int maskCel)
{
    Pickup* found = nullptr;
    // Each hit replaces the last one, so the latest match in the list wins.
    for (Pickup* pickup : pickups) {
        if (pickup->HitTest(x, y, maskCel))
            found = pickup;
    }
    return found;
}

}  // namespace

Pickup* PickupUnderAim(const std::list<Pickup*>& pickups, int x, int y, int reach, bool* exact)
{
    Pickup* const picture = LastPickupAt(pickups, x, y, 0);
    *exact = picture != nullptr;
    return *exact ? picture : LastPickupAt(pickups, x, y, reach);
}

}  // namespace Vorn

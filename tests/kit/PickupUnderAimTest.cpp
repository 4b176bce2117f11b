/*
 * Tests PickupUnderAim, which returns the pickup under a point from a list. A hit on a picture
 * mask (slot 0) beats a hit on a reach mask. Among equal hits the later pickup wins, and *exact
 * reports whether the hit was on a picture. The fixture makes each pickup a 4-pixel picture inside
 * a 20-pixel reach, both wholly opaque, with their top-left corners at the given corner.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>

#include "game/kit/HitMask.h"
#include "game/kit/Pickup.h"
#include "game/kit/PickupUnderAim.h"

namespace Vorn {
namespace {

// A square mask of the side, every byte a hit.
HitMask SquareMask(int side)
{
    HitMask mask;
    mask.width = side;
    mask.height = side;
    // Every one of the side * side bytes is 255, so every point of the square is a hit.
    mask.data.assign(static_cast<std::size_t>(side * side), 255);
    return mask;
}

// Pickups whose masks, placed as a pickup places them, are a 4-pixel picture (cel 0) inside a 20-pixel
// reach (cel 1), both with their top-left corner at the pickup's corner less the mask margin.
class PickupUnderAimTest : public ::testing::Test {
protected:
    HitMask picture = SquareMask(4);
    HitMask reach = SquareMask(20);
    // owned keeps the pickups alive for the test, while pickups is the list of raw pointers that
    // PickupUnderAim reads.
    std::list<std::unique_ptr<Pickup>> owned;
    std::list<Pickup*> pickups;

    Pickup* Add(int left, int top)
    {
        owned.push_back(std::make_unique<Pickup>(nullptr, PICKUP_FAST_BONUS));
        Pickup* const pickup = owned.back().get();
        // Every slot is cleared first, so only slots 0 and 1 hold masks.
        for (HitMask*& mask : pickup->hitMasks)
            mask = nullptr;
        pickup->hitMasks[0] = &picture;
        pickup->hitMasks[1] = &reach;
        // The margin is added here because a pickup places its masks at its position less
        // kMaskMargin, which puts the corners at (left, top).
        pickup->x = static_cast<float>(left + Pickup::kMaskMargin);
        pickup->y = static_cast<float>(top + Pickup::kMaskMargin);
        pickups.push_back(pickup);
        return pickup;
    }
};

TEST_F(PickupUnderAimTest, ThePictureWinsOverTheReachAndTheLaterPickupAmongEquals)
{
    Pickup* const first = Add(0, 0);
    Pickup* const overlapping = Add(2, 2);
    Pickup* const far = Add(100, 100);
    struct Case {
        const char* name;
        int x, y;
        Pickup* expected;
        bool exact;
    };
    // (1, 1) lies on the first picture (0..3) and only in the overlapping pickup's reach (2..21),
    // so the picture wins over the later pickup. (3, 3) lies on both pictures, so the later one
    // wins. (0, 19) is still inside the first reach (0..19) but left of the second.
    const Case cases[] = {
        {"on the first picture, in the second's reach", 1, 1, first, true},
        {"on both pictures", 3, 3, overlapping, true},
        {"in both reaches only", 10, 10, overlapping, false},
        {"in the first reach only", 0, 19, first, false},
        {"on the far picture", 101, 101, far, true},
        {"nowhere", 60, 60, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded with the opposite of the expected value, which proves the call wrote it.
        bool exact = !c.exact;
        EXPECT_EQ(PickupUnderAim(pickups, c.x, c.y, 1, &exact), c.expected);
        EXPECT_EQ(exact, c.exact);
    }
}

TEST_F(PickupUnderAimTest, AReachWithoutMasksTakesOnlyPictures)
{
    Pickup* const only = Add(0, 0);
    bool exact = false;
    // Slot 3 was left null by Add, so no reach is found. Only a point on the picture, such as (2,
    // 2), finds the pickup.
    EXPECT_EQ(PickupUnderAim(pickups, 10, 10, 3, &exact), nullptr);
    EXPECT_FALSE(exact);
    EXPECT_EQ(PickupUnderAim(pickups, 2, 2, 3, &exact), only);
    EXPECT_TRUE(exact);
}

}  // namespace
}  // namespace Vorn

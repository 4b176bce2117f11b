// A punch that lands exactly on the point a head turns about has no direction of its own: it stays
// on that point however the head turns, and lands there.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "circustargets/CircusTestSupport.h"
#include "game/circus/ObstacleKinds.h"
#include "game/circus/SpringClown.h"
#include "game/circus/SwingingClown.h"

namespace Vorn::CircusTest {
namespace {

// Stands a clown on a side wall and punches the exact whole-pixel point of its head. The resulting
// head smash must have zero distance and a finite angle. It must report the head's position while
// the clown is turned to three other angles, and take the clown's last hit when applied. The
// fixture adds nothing to CircusFixture.
class PunchAtTheCentre : public CircusFixture {};

TEST_F(PunchAtTheCentre, AHeadPunchAtTheHeadsOwnPointStaysThereAsTheHeadTurns)
{
    SideWallObstacle wall(&board, 270.0f);
    wall.SetPosition(400, 500);
    auto* const clown = new ClownThree(1.0f);
    wall.AttachTarget(clown);
    // Fifty updates of 1.0 cover the clown's rising, so it stands before it is punched.
    for (int i = 0; i < 50; ++i)
        clown->Update(1.0f);
    ASSERT_EQ(clown->GetState(), SpringClown::STATE_STANDING);
    const float headX = clown->GetHeadX();
    const float headY = clown->GetHeadY();
    // The punch is made at the truncated coordinates, so a fractional head position would put it
    // off the turning point and make its distance non-zero.
    ASSERT_EQ(headX, std::trunc(headX)) << "the head must stand on a whole pixel for an exact hit";
    ASSERT_EQ(headY, std::trunc(headY));

    bool touched = false;
    std::unique_ptr<Smash> smash(
        clown->CreateSmashAt(static_cast<int>(headX), static_cast<int>(headY), 1, false, true, 0, &touched));
    ASSERT_NE(smash, nullptr);
    auto* const head = dynamic_cast<SpringClownSmash*>(smash.get());
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->distance, 0.0f);
    // With zero distance there is nothing to take an angle from, yet the stored angle must still
    // not be NaN or infinite.
    EXPECT_TRUE(std::isfinite(head->offsetAngle));
    EXPECT_EQ(smash->GetX(), static_cast<int>(headX));
    EXPECT_EQ(smash->GetY(), static_cast<int>(headY));
    for (const float angle : {180.0f, 225.0f, 300.0f}) {
        clown->SetAngle(angle);
        EXPECT_EQ(smash->GetX(), static_cast<int>(clown->GetHeadX())) << angle;
        EXPECT_EQ(smash->GetY(), static_cast<int>(clown->GetHeadY())) << angle;
    }
    // The clown is turned back to the angle it stood at before the punch lands.
    clown->SetAngle(270.0f);
    smash->Apply();
    EXPECT_EQ(clown->GetHitsLeft(), 0) << "the punch lands on the head";
}

}  // namespace
}  // namespace Vorn::CircusTest

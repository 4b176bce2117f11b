// The biker and the stilt walker: crossing the board, the biker's jump under the cursor, and their
// mirrored hit tests.

#include <cmath>
#include <memory>
#include <string>

#include "balloon/BalloonTestSupport.h"
#include "game/balloon/BalloonPassersBy.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::BalloonTest {
namespace {

// The biker and stilt walker masks are static. They are cleared after each test so they never
// point at masks that were freed when the test ended.
class PassersBy : public BalloonFixture {
protected:
    void TearDown() override
    {
        Biker::hitMask = nullptr;
        StiltWalker::hitMask = nullptr;
        BalloonFixture::TearDown();
    }

    // Starts the biker and runs him to the middle of the screen with the cursor far away.
    static void RideToMiddle(Biker* biker, bool fromLeft)
    {
        biker->Start(fromLeft);
        for (int i = 0; i < 5000 && std::fabs(biker->x - 340.0f) > 5.0f; ++i)
            biker->Update(-1000, 1.0f);
    }
};

TEST_F(PassersBy, BothStartOffTheSideTheyComeFrom)
{
    struct Case {
        bool fromLeft;
        float x;
        float speed;
        int direction;
    };
    // A biker from the left starts one width (120) off screen; a biker from the right starts at
    // 800. The speed sign and the direction value, 2 or 1, both follow the side he came from.
    const Case bikers[] = {{true, -120.0f, 0.75f, 2}, {false, 800.0f, -0.75f, 1}};
    for (const Case& c : bikers) {
        Biker biker;
        EXPECT_FALSE(biker.IsActive());
        biker.Start(c.fromLeft);
        EXPECT_FLOAT_EQ(biker.x, c.x);
        EXPECT_FLOAT_EQ(biker.y, 260.0f);
        EXPECT_FLOAT_EQ(biker.speed, c.speed);
        EXPECT_EQ(biker.direction, c.direction);
    }
    // The walker starts 130 off screen, his width, and rides higher, at y 169.
    const Case walkers[] = {{true, -130.0f, 0.75f, 2}, {false, 800.0f, -0.75f, 1}};
    for (const Case& c : walkers) {
        StiltWalker walker;
        walker.Start(c.fromLeft);
        EXPECT_FLOAT_EQ(walker.x, c.x);
        EXPECT_FLOAT_EQ(walker.y, 169.0f);
        EXPECT_EQ(walker.direction, c.direction);
    }
}

TEST_F(PassersBy, TheyCrossAndStopPastTheFarEdge)
{
    for (const bool fromLeft : {true, false}) {
        SCOPED_TRACE(fromLeft ? "from the left" : "from the right");
        Biker biker;
        biker.Start(fromLeft);
        StiltWalker walker;
        walker.Start(fromLeft);
        int updates = 0;
        // The 10000 cap stops the loop if either of them never leaves.
        while ((biker.IsActive() || walker.IsActive()) && updates < 10000) {
            biker.Update(-1000, 1.0f);
            walker.Update(1.0f);
            ++updates;
        }
        EXPECT_FALSE(biker.IsActive());
        EXPECT_FALSE(walker.IsActive());
        if (fromLeft) {
            EXPECT_GE(biker.x, 800.0f);
            EXPECT_GE(walker.x, 800.0f);
        } else {
            EXPECT_LT(biker.x, -120.0f);
            EXPECT_LT(walker.x, -130.0f);
        }
        const float stoppedAt = biker.x;
        // Once inactive, the biker no longer moves on Update.
        biker.Update(-1000, 1.0f);
        EXPECT_FLOAT_EQ(biker.x, stoppedAt);
    }
}

TEST_F(PassersBy, TheBikerJumpsOnlyWithTheCursorStrictlyOverHim)
{
    struct Case {
        int offset;  // cursor x relative to the biker's left edge
        bool jumps;
    };
    // He jumps only when the cursor is strictly inside his 120-pixel span. That means offsets 1 to
    // 119: not 0, and not 120.
    const Case cases[] = {{-10, false}, {0, false}, {1, true}, {60, true}, {119, true}, {120, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("cursor at +" + std::to_string(c.offset));
        Biker biker;
        RideToMiddle(&biker, false);
        // His x is set to exactly 340, so the offsets are measured from a known left edge.
        biker.x = 340.0f;
        biker.Update(340 + c.offset, 1.0f);
        EXPECT_EQ(biker.jumping, c.jumps);
    }
}

TEST_F(PassersBy, AJumpLastsSixtyThreeUpdatesRisesOneSixtyAndHalvesTheSpeed)
{
    Biker jumper;
    RideToMiddle(&jumper, true);
    // The copy starts in the same state but never sees the cursor. It serves as an unjumping
    // reference for how far the biker moves per update.
    Biker rider = jumper;
    int updates = 0;
    float highest = 260.0f;
    bool halfSpeed = true;
    do {
        const float jumperX = jumper.x;
        const float riderX = rider.x;
        // Keeping the cursor 60 past his left edge keeps him under it for the whole jump.
        jumper.Update(static_cast<int>(jumper.x) + 60, 1.0f);
        rider.Update(-1000, 1.0f);
        ++updates;
        // A smaller y is higher on screen, so the minimum is the peak of the jump: about 100,
        // which is 160 above 260.
        highest = std::min(highest, jumper.y);
        if (jumper.jumping)
            halfSpeed = halfSpeed && std::fabs((jumper.x - jumperX) * 2.0f - (rider.x - riderX)) < 1e-4f;
    } while (jumper.jumping && updates < 1000);
    EXPECT_EQ(updates, 63);
    EXPECT_TRUE(Played(SOUND_BIKE));
    EXPECT_NEAR(highest, 100.0f, 0.05f);
    EXPECT_TRUE(halfSpeed);
    EXPECT_FLOAT_EQ(jumper.y, 260.0f);
    // After landing, the cooldown is at least 50 and less than 150.
    EXPECT_GE(jumper.jumpCooldown, 50.0f);
    EXPECT_LT(jumper.jumpCooldown, 150.0f);
}

TEST_F(PassersBy, TheBikerWaitsOutHisCooldownBeforeJumpingAgain)
{
    Biker biker;
    RideToMiddle(&biker, false);
    int update = 0;
    int firstLanding = -1;
    int secondJump = -1;
    float cooldown = 0.0f;
    while (update < 1000 && secondJump < 0) {
        const bool wasJumping = biker.jumping;
        biker.Update(static_cast<int>(biker.x) + 60, 1.0f);
        ++update;
        if (wasJumping && !biker.jumping) {
            firstLanding = update;
            cooldown = biker.jumpCooldown;
        } else if (firstLanding > 0 && !wasJumping && biker.jumping) {
            secondJump = update;
        }
    }
    ASSERT_GT(firstLanding, 0);
    ASSERT_GT(secondJump, 0);
    // With the cursor held over him, the next jump comes the truncated cooldown plus one updates
    // after landing. For example, a cooldown of 80.5 gives 81 updates.
    EXPECT_EQ(secondJump - firstLanding, static_cast<int>(cooldown) + 1);
}

TEST_F(PassersBy, TheWheelCelStaysInRangeForEveryStep)
{
    // The steps go up to 500, so the wheel frame must wrap back below 4 even after a single large
    // advance.
    for (const float step : {0.5f, 1.0f, 3.3f, 40.0f, 500.0f}) {
        SCOPED_TRACE("step " + std::to_string(step));
        Biker biker;
        biker.Start(true);
        for (int i = 0; i < 50 && biker.IsActive(); ++i) {
            biker.Update(-1000, step);
            ASSERT_GE(biker.wheelFrame, 0.0f);
            ASSERT_LT(biker.wheelFrame, 4.0f);
        }
    }
}

TEST_F(PassersBy, HitsUseTheMaskMirroredWhenHeadingRight)
{
    // Each mask is opaque only in its left half: below 60 for the biker's 120 width, and below 65
    // for the walker's 130 width.
    auto mask = MakeMask(120, 280, [](int x, int) { return x < 60; });
    auto tallMask = MakeMask(130, 371, [](int x, int) { return x < 65; });
    Biker::hitMask = mask.get();
    StiltWalker::hitMask = tallMask.get();
    struct Case {
        bool fromLeft;
        int relativeX;
        bool hit;
    };
    const Case cases[] = {{false, 10, true}, {false, 110, false}, {true, 10, false}, {true, 110, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fromLeft ? "from the left " : "from the right ") + std::to_string(c.relativeX));
        Biker biker;
        // A biker that has not been started hits nothing.
        EXPECT_FALSE(biker.HitTest(10, 270));
        biker.Start(c.fromLeft);
        biker.x = 300.0f;
        EXPECT_EQ(biker.HitTest(300 + c.relativeX, 300), c.hit);
        // At y 250 the point is above the biker, who sits at y 260, so it misses even inside the
        // opaque columns.
        EXPECT_FALSE(biker.HitTest(300 + c.relativeX, 250));
        StiltWalker walker;
        walker.Start(c.fromLeft);
        walker.x = 300.0f;
        EXPECT_EQ(walker.HitTest(300 + c.relativeX, 200), c.hit);
    }
}

TEST_F(PassersBy, TheStiltWalkerStepsThroughHisWalkingCels)
{
    StiltWalker walker;
    walker.Start(false);
    walker.x = 500.0f;
    // A speed of -1.5 makes the walking animation run at its fastest.
    walker.speed = -1.5f;  // fast enough to play the animation at its cap
    walker.swayPhase = 0.0f;
    int cels[6] = {};
    int previous = walker.walkAnim.GetCel();
    cels[0] = previous;
    int seen = 1;
    // This records the first six cels in the order they appear, counting the starting cel, and
    // stops after 200 updates.
    for (int i = 0; i < 200 && seen < 6; ++i) {
        walker.Update(1.0f);
        const int cel = walker.walkAnim.GetCel();
        if (cel != previous) {
            cels[seen++] = cel;
            previous = cel;
        }
    }
    // The walk does not simply count upward: it goes 0 to 3, back to 2, and then on to 4.
    const int expected[6] = {0, 1, 2, 3, 2, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cels[i], expected[i]) << "frame " << i;
}

}  // namespace
}  // namespace Vorn::BalloonTest

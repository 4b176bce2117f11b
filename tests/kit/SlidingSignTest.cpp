#include <gtest/gtest.h>

#include "game/kit/SlidingSign.h"

namespace Vorn {
namespace {

// Without a picture a sign is zero wide: it enters at x 0 and leaves at the screen's right edge.
TEST(SlidingSignTest, ComesInToTheCentreLeaningBackAndArrivesOnce)
{
    SlidingSign sign;
    sign.SetEntry(nullptr);
    EXPECT_EQ(sign.x, 0.0f);
    EXPECT_EQ(sign.t, 0.0f);
    int steps = 1;
    float lastX = sign.x;
    while (!sign.StepIn(1.0f)) {
        ASSERT_LT(steps++, 1000);
        EXPECT_GT(sign.x, lastX);
        EXPECT_LT(sign.shear, 0.0f);
        EXPECT_GT(sign.speed, 0.0f);
        lastX = sign.x;
    }
    // 0.015 a step: the 67th step passes the end and is held there.
    EXPECT_EQ(steps, 67);
    EXPECT_EQ(sign.t, 1.0f);
    EXPECT_EQ(sign.x, 400.0f);
    EXPECT_EQ(sign.shear, 0.0f);
    EXPECT_TRUE(sign.StepIn(1.0f));  // stays at the end
    EXPECT_EQ(sign.t, 1.0f);
}

TEST(SlidingSignTest, LeavesPastTheRightEdgeLeaningForwardAfterResting)
{
    SlidingSign sign;
    sign.SetEntry(nullptr);
    while (!sign.StepIn(2.0f)) {
    }
    sign.Rest();
    EXPECT_EQ(sign.shear, 0.0f);
    EXPECT_EQ(sign.speed, 0.0f);
    sign.SetExit(nullptr);
    EXPECT_EQ(sign.t, 0.0f);
    int steps = 0;
    while (!sign.StepOut(1.0f)) {
        ASSERT_LT(steps++, 1000);
        EXPECT_GT(sign.shear, 0.0f);
        EXPECT_LE(sign.shear, SlidingSign::kShearAtEdge);
    }
    EXPECT_EQ(sign.x, 800.0f);
    EXPECT_EQ(sign.shear, SlidingSign::kShearAtEdge);
}

TEST(SlidingSignTest, SpeedIsHalfTheCurvesSlopeScaledByTheStep)
{
    QuadBezier1D curve;
    curve.SetStart(0.0f);
    curve.SetControl(400.0f);
    curve.SetEnd(400.0f);
    EXPECT_FLOAT_EQ(SignSpeed(curve, 0.0f, 1.0f), 400.0f * 0.015f);
    EXPECT_FLOAT_EQ(SignSpeed(curve, 0.0f, 2.0f), 2.0f * 400.0f * 0.015f);
    EXPECT_FLOAT_EQ(SignSpeed(curve, 1.0f, 1.0f), 0.0f);  // flat at the centre
}

}  // namespace
}  // namespace Vorn

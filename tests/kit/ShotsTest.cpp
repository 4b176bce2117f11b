/*
 * Tests the Smash shot base and Target defaults. A plain Smash reports position 0, 0, no target,
 * not frozen, progress 0 and step 0.04. FollowingShot shows that Freeze, called through the base,
 * keeps the point the shot held at that moment, and that the subclass skips Apply once frozen. The
 * last test checks Target's fixed answers and that Draw reaches an override.
 */
#include <gtest/gtest.h>

#include "game/kit/Shots.h"

namespace Vorn {
namespace {

TEST(Shots, BaseShotAimsNowhere)
{
    Smash shot;
    EXPECT_EQ(shot.GetX(), 0);
    EXPECT_EQ(shot.GetY(), 0);
    EXPECT_EQ(shot.GetTarget(), nullptr);
    EXPECT_FALSE(shot.IsBalloonSmash());
    EXPECT_FALSE(shot.frozen);
    EXPECT_FLOAT_EQ(shot.progressStep, 0.04f);
    EXPECT_FLOAT_EQ(shot.progress, 0.0f);
    // On the base, Apply and Release are callable and leave the shot unfrozen.
    shot.Apply();
    shot.Release();
    EXPECT_FALSE(shot.frozen);
}

// A shot that follows a moving point until it is frozen, as the boards' shots at moving targets do.
class FollowingShot : public Smash {
public:
    int* targetX;
    int* targetY;
    int applied = 0;

    FollowingShot(int* x, int* y) : targetX(x), targetY(y) {}
    // While frozen, the shot reports frozenX and frozenY instead of reading the target.
    int GetX() override { return frozen ? frozenX : *targetX; }
    int GetY() override { return frozen ? frozenY : *targetY; }
    void* GetTarget() override { return targetX; }
    void Apply() override
    {
        if (!frozen)
            ++applied;
    }
};

TEST(Shots, FreezeKeepsThePointOfTheMoment)
{
    int x = 120;
    int y = 340;
    FollowingShot shot(&x, &y);
    x = 130;
    EXPECT_EQ(shot.GetX(), 130) << "unfrozen, the shot follows its target";
    Smash& base = shot;
    // Called through the base, yet frozenX and frozenY come out as 130 and 340, the values at this
    // moment; the later moves of x and y do not change them.
    base.Freeze();
    x = 500;
    y = 10;
    EXPECT_TRUE(shot.frozen);
    EXPECT_EQ(base.GetX(), 130);
    EXPECT_EQ(base.GetY(), 340);
    base.Apply();
    // Apply on a frozen shot adds nothing to applied.
    EXPECT_EQ(shot.applied, 0);
}

class DrawCountingTarget : public Target {
public:
    int draws = 0;
    void Draw(Graphics*) override { ++draws; }
};

TEST(Shots, TargetDefaultsAndDrawThroughTheBase)
{
    Target plain;
    EXPECT_TRUE(plain.AlwaysTrue());
    EXPECT_FALSE(plain.AlwaysFalse(3, 4));
    plain.DoNothing();
    plain.Draw(nullptr);

    DrawCountingTarget counted;
    Target* asTarget = &counted;
    // The call through a Target pointer reaches the override, so draws becomes 1.
    asTarget->Draw(nullptr);
    EXPECT_EQ(counted.draws, 1);
}

}  // namespace
}  // namespace Vorn

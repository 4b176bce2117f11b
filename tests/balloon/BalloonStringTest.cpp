// The balloon's string: its layout, the directions it settles into, the scale animation, and that the
// simulation stays finite and in one piece for every frame step the smooth update can hand it.

#include <cmath>
#include <string>

#include "balloon/BalloonTestSupport.h"
#include "game/balloon/Balloon.h"

namespace Vorn::BalloonTest {
namespace {

// String tests need nothing beyond the shared fixture.
class BalloonString : public BalloonFixture {};

// Straight-line distance between two string points, used to check segment lengths.
float Distance(const BalloonStringPoint& a, const BalloonStringPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST_F(BalloonString, LaidOutStraightTheKnotIsOneSegmentPerGapAboveTheAnchor)
{
    struct Case {
        int points;
        float scale;
        float expectedLength;
    };
    const Case cases[] = {
        {14, 1.0f, 416.0f},  // the default: 13 segments of 32
        {7, 1.0f, 192.0f},
        {5, 0.5f, 64.0f},
        {15, 1.0f, 448.0f},
        {1, 1.0f, 0.0f},
        {20, 1.0f, 448.0f},  // never more than 15 points
    };
    // The knot sits (min(points, 15) - 1) segments of 32 * scale above the anchor. For example, 14
    // points give 13 * 32 = 416, 5 points at 0.5 give 4 * 16 = 64, 20 points clamp to 15 and give
    // 448, and a single point leaves the knot on the anchor.
    for (const Case& c : cases) {
        SCOPED_TRACE("points " + std::to_string(c.points));
        Balloon balloon;
        // The scale is set before InitString so the layout already uses the scaled segment length.
        balloon.SetStringScale(c.scale);
        balloon.InitString(c.points, 100.0f, 500.0f, 0.0f, -1.0f);
        EXPECT_LE(balloon.pointCount, Balloon::kMaxStringPoints);
        EXPECT_FLOAT_EQ(balloon.knotX, 100.0f);
        EXPECT_FLOAT_EQ(balloon.knotY, 500.0f - c.expectedLength);
        EXPECT_FLOAT_EQ(balloon.anchorY, 500.0f);
    }
}

TEST_F(BalloonString, TheAngleFollowsTheStringDirection)
{
    struct Case {
        float dirX;
        float dirY;
        float angle;
    };
    // Screen y grows downward; 0 is straight up and positive angles turn counterclockwise.
    const Case cases[] = {
        {0.0f, -1.0f, 0.0f}, {-1.0f, 0.0f, 90.0f}, {1.0f, 0.0f, -90.0f}, {0.0f, 1.0f, 180.0f}, {-1.0f, -1.0f, 45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dirX) + ", " + std::to_string(c.dirY));
        Balloon balloon;
        balloon.topDirX = c.dirX;
        balloon.topDirY = c.dirY;
        balloon.InitString(6, 300.0f, 300.0f, c.dirX, c.dirY);
        balloon.MoveAnchor(300.0f, 300.0f, c.dirX, c.dirY);
        ASSERT_TRUE(balloon.Update(1.0f));
        // The angle follows the string direction. For example, (-1, -1) leans up and left and
        // gives 45, and (0, 1) points down and gives 180.
        EXPECT_NEAR(balloon.GetAngle(), c.angle, 0.01f);
    }
}

// The body hangs from the knot: the knot offset turns with the balloon.
TEST_F(BalloonString, TheCentreSitsAtTheKnotOffsetTurnedByTheAngle)
{
    Balloon* balloon = MakePlainBalloon();  // knot offset (2, 25)
    balloon->topDirX = -1.0f;
    balloon->topDirY = 0.0f;
    balloon->InitString(6, 300.0f, 300.0f, -1.0f, 0.0f);
    balloon->MoveAnchor(300.0f, 300.0f, -1.0f, 0.0f);
    ASSERT_TRUE(balloon->Update(1.0f));
    ASSERT_NEAR(balloon->GetAngle(), 90.0f, 0.01f);
    // Turned a quarter counterclockwise, "below the centre" points right along the string.
    EXPECT_NEAR(balloon->GetCentreX(), balloon->knotX - 25.0f, 0.01f);
    EXPECT_NEAR(balloon->GetCentreY(), balloon->knotY + 2.0f, 0.01f);
    delete balloon;
}

TEST_F(BalloonString, MovingTheAnchorOfAFreeBalloonChangesNothing)
{
    Balloon balloon;
    HoldAt(&balloon, 200.0f, 400.0f);
    // After Release, the stored bottom direction reads (0, -4) although HoldAt passed (0, -1). The
    // check is that MoveAnchor then changes neither it nor the anchor.
    balloon.Release();
    balloon.MoveAnchor(10.0f, 20.0f, 3.0f, -1.0f);
    EXPECT_FLOAT_EQ(balloon.anchorX, 200.0f);
    EXPECT_FLOAT_EQ(balloon.anchorY, 400.0f);
    EXPECT_FLOAT_EQ(balloon.bottomDirX, 0.0f);
    EXPECT_FLOAT_EQ(balloon.bottomDirY, -4.0f);
}

TEST_F(BalloonString, APoppedHeldStringHangsFromTheHandWhateverTheOwnerAsks)
{
    Balloon* balloon = MakePlainBalloon();
    HoldAt(balloon, 200.0f, 400.0f);
    balloon->Pop(false);
    // The anchor still follows the hand, but both string ends are forced to hang straight down as
    // (0, 4), whatever lean the owner asks for.
    balloon->MoveAnchor(210.0f, 400.0f, 3.0f, -1.0f);
    EXPECT_FLOAT_EQ(balloon->anchorX, 210.0f);
    EXPECT_FLOAT_EQ(balloon->bottomDirX, 0.0f);
    EXPECT_FLOAT_EQ(balloon->bottomDirY, 4.0f);
    EXPECT_FLOAT_EQ(balloon->topDirY, 4.0f);
    delete balloon;
}

TEST_F(BalloonString, PullingTheStringInStraightensIt)
{
    struct Case {
        const char* name;
        float factor;
        bool straight;
    };
    const Case cases[] = {{"pulled in", 0.01f, true}, {"let out", 1.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Balloon balloon;
        // The top leans left (-2) while the bottom leans right (3, -1). Pulling to 0.01 of the
        // length over 200 ticks averages the two, so every point gets one target direction;
        // letting out to 1.5 keeps them different.
        balloon.SetTopDirectionX(-2.0f);
        balloon.InitString(7, 400.0f, 400.0f, 3.0f, -1.0f);
        balloon.AnimateStringScale(c.factor, 200);
        balloon.MoveAnchor(400.0f, 400.0f, 3.0f, -1.0f);
        ASSERT_TRUE(balloon.Update(1.0f));
        // The leaning ends averaged: every point aims the same way while the string shortens.
        bool allSame = true;
        for (int i = 1; i < balloon.pointCount; ++i)
            allSame = allSame && balloon.points[i].targetDirX == balloon.points[0].targetDirX &&
                      balloon.points[i].targetDirY == balloon.points[0].targetDirY;
        EXPECT_EQ(allSame, c.straight);
    }
}

TEST_F(BalloonString, TheScaleAnimationEndsExactlyOnItsTarget)
{
    struct Case {
        float from;
        float to;
        int ticks;
    };
    // 149 ticks is an odd count, 1.0 to 1.0 is no change at all, and 0 ticks must not turn into an
    // infinite rate.
    const Case cases[] = {{0.01f, 1.1f, 100}, {1.1f, 0.01f, 149}, {1.0f, 1.0f, 50}, {0.5f, 2.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Balloon balloon;
        balloon.SetStringScale(c.from);
        HoldAt(&balloon, 400.0f, 500.0f);
        balloon.AnimateStringScale(c.to, c.ticks);
        // scaleRate must stay finite even with 0 ticks, where a plain division by the tick count
        // would not be.
        ASSERT_TRUE(std::isfinite(balloon.scaleRate));
        // After ticks - 1 updates the animation must still be running whenever there is a real
        // change over more than one tick. Two more updates must end it with segmentLength exactly
        // 32 times the target, with no overshoot or drift.
        ASSERT_TRUE(Run(&balloon, c.ticks > 1 ? c.ticks - 1 : 0));
        if (c.ticks > 1 && c.from != c.to) {
            EXPECT_TRUE(balloon.IsStringScaleAnimating());
        }
        ASSERT_TRUE(Run(&balloon, 2));
        EXPECT_FALSE(balloon.IsStringScaleAnimating());
        EXPECT_FLOAT_EQ(balloon.segmentLength, 32.0f * c.to);
    }
}

TEST_F(BalloonString, TheRiseSpeedMultipliesTheDifficultyAndLevelFactors)
{
    struct Case {
        float difficulty;
        float level;
        float factor;
    };
    const Case cases[] = {{0.75f, 1.0f, 1.0f}, {1.3f, 1.2f, 0.6f}, {1.05f, 0.8f, 1.0f}};
    const float savedDifficulty = gSpeedFactor;
    const float savedLevel = LevelSpeedFactor;
    for (const Case& c : cases) {
        gSpeedFactor = c.difficulty;
        LevelSpeedFactor = c.level;
        Balloon balloon;
        balloon.SetRiseSpeed(c.factor);
        // Example: 1.3 * 0.6 * 1.2 = 0.936.
        EXPECT_FLOAT_EQ(balloon.riseSpeed, c.difficulty * c.factor * c.level);
    }
    // Both globals are restored so later tests see the speed factors they had before.
    gSpeedFactor = savedDifficulty;
    LevelSpeedFactor = savedLevel;
}

// ---- staying finite ----

enum class Motion { WALKING, PULLED_IN, ENDS_OPPOSED, POPPED, RISING, DEFLATING };

// Names used in failure traces; "?" covers a value outside the enum.
const char* NameOf(Motion motion)
{
    switch (motion) {
    case Motion::WALKING: return "walking";
    case Motion::PULLED_IN: return "pulled in";
    case Motion::ENDS_OPPOSED: return "ends opposed";
    case Motion::POPPED: return "popped";
    case Motion::RISING: return "rising";
    case Motion::DEFLATING: return "deflating";
    }
    return "?";
}

// Its ASSERTs return only from this helper, so callers check HasFatalFailure afterwards.
void ExpectFiniteAndWhole(const Balloon& balloon, const std::string& where)
{
    SCOPED_TRACE(where);
    ASSERT_TRUE(std::isfinite(balloon.knotX) && std::isfinite(balloon.knotY));
    ASSERT_TRUE(std::isfinite(balloon.centreX) && std::isfinite(balloon.centreY));
    ASSERT_TRUE(std::isfinite(balloon.GetAngle()));
    ASSERT_TRUE(std::isfinite(balloon.tilt));
    for (int i = 0; i < balloon.pointCount; ++i) {
        const BalloonStringPoint& point = balloon.points[i];
        ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << "point " << i;
        ASSERT_TRUE(std::isfinite(point.dirX) && std::isfinite(point.dirY)) << "point " << i;
        if (i > 0) {
            // Segments keep their length: the string neither tears nor collapses.
            ASSERT_NEAR(Distance(balloon.points[i - 1], point), balloon.segmentLength,
                        balloon.segmentLength * 0.001f + 0.001f)
                << "point " << i;
        }
    }
}

TEST_F(BalloonString, TheSimulationStaysFiniteForEveryFrameStep)
{
    // The steps run from a zero step to 1000, far beyond a single frame, and each is tried on
    // every motion.
    const float steps[] = {0.0f, 0.1f, 0.5f, 1.0f, 1.6667f, 3.3333f, 10.0f, 50.0f, 100.0f, 150.0f, 250.0f, 1000.0f};
    const Motion motions[] = {Motion::WALKING, Motion::PULLED_IN, Motion::ENDS_OPPOSED,
                              Motion::POPPED,  Motion::RISING,    Motion::DEFLATING};
    for (const Motion motion : motions) {
        for (const float step : steps) {
            const std::string where = std::string(NameOf(motion)) + " at step " + std::to_string(step);
            Balloon* balloon = MakePlainBalloon();
            // A cloud row of -1 makes the pop in the POPPED case throw no clouds.
            balloon->cloudColour = -1;
            balloon->targetTilt = motion == Motion::WALKING ? 150.0f : 0.0f;
            balloon->SetTopDirectionX(motion == Motion::WALKING ? -1.5f : 0.0f);
            // ENDS_OPPOSED uses a short string whose bottom points down (4) while the top points
            // up.
            const int points = motion == Motion::ENDS_OPPOSED ? 4 : 9;
            const float bottomY = motion == Motion::ENDS_OPPOSED ? 4.0f : -1.0f;
            balloon->InitString(points, 400.0f, 500.0f, 0.0f, bottomY);
            if (motion == Motion::PULLED_IN)
                balloon->AnimateStringScale(0.01f, 120);
            if (motion == Motion::POPPED)
                balloon->Pop(false);
            if (motion == Motion::RISING)
                balloon->Release();
            if (motion == Motion::DEFLATING)
                balloon->StartDeflating();
            for (int update = 0; update < 300; ++update) {
                // A walker's lean swings back and forth.
                const float lean = motion == Motion::WALKING ? 3.0f * std::sin(update * 0.3f) : 0.0f;
                balloon->MoveAnchor(400.0f + update, 500.0f, lean, bottomY);
                // Update returning false means the balloon has left, and nothing more can be
                // checked.
                if (!balloon->Update(step))
                    break;
                ExpectFiniteAndWhole(*balloon, where + ", update " + std::to_string(update));
                if (HasFatalFailure())
                    break;
            }
            delete balloon;
            if (HasFatalFailure())
                return;
        }
    }
}

}  // namespace
}  // namespace Vorn::BalloonTest

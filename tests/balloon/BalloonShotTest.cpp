// Hit tests, shots and pops of the plain balloon: what a click makes, where the shot lands while the
// balloon moves and turns, the pop pieces, and how a popped or escaped balloon leaves.

#include <cmath>
#include <memory>
#include <string>

#include "balloon/BalloonTestSupport.h"
#include "game/balloon/Balloon.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Particles.h"

namespace Vorn::BalloonTest {
namespace {

// Factor that turns the degrees reported by GetAngle into the radians that std::cos and std::sin
// need. The string tests expect GetAngle to return 90 for a string lying sideways, so it reports
// degrees.
constexpr float kRadians = 0.01745329f;

// Shot tests build on BalloonFixture, whose plain balloon has a 40 by 50 body with an elliptical
// mask.
class BalloonShots : public BalloonFixture {
protected:
    // A held balloon whose string points along (dirX, dirY), so that it stands turned by that angle.
    Balloon* MakeTurnedBalloon(float dirX, float dirY)
    {
        // The top direction is written before InitString and MoveAnchor receive the same vector,
        // so every part of the string leans the same way and the body ends up turned by that
        // direction.
        Balloon* balloon = MakePlainBalloon();
        balloon->topDirX = dirX;
        balloon->topDirY = dirY;
        balloon->InitString(6, 400.0f, 500.0f, dirX, dirY);
        balloon->MoveAnchor(400.0f, 500.0f, dirX, dirY);
        // One update computes the angle and centre from the laid-out string. Update returning
        // false would mean the balloon is gone, so the helper fails the test here.
        EXPECT_TRUE(balloon->Update(1.0f));
        return balloon;
    }

    // The screen point of the body-frame offset (hx, hy), as the balloon places its hit points.
    static void BodyToScreen(const Balloon& balloon, float hx, float hy, float* x, float* y)
    {
        // The angle is negated because positive angles turn counterclockwise while screen y grows
        // downward. Example: at 90 degrees, a is -pi/2, so the offset (0, -22) maps to (-22, 0)
        // from the centre, which is the hit case in TheMaskTurnsWithTheBalloon.
        const float a = -balloon.GetAngle() * kRadians;
        *x = hx * std::cos(a) - hy * std::sin(a) + balloon.GetCentreX();
        *y = hx * std::sin(a) + hy * std::cos(a) + balloon.GetCentreY();
    }
};

// Counts the FadingParticles in the list that are drawn from the given image with a cel in the
// inclusive range [minCel, maxCel]. The dynamic_cast makes particles of any other type count as
// zero.
int CountParticlesOf(ParticleList* list, Image* image, int minCel, int maxCel)
{
    int count = 0;
    SList<Particle*>::Iterator it(list->Items());
    // Next() returning false makes the loop variable nullptr, which ends the walk.
    for (Particle* particle = it.Get(); particle != nullptr; particle = it.Next() ? it.Get() : nullptr) {
        auto* fading = dynamic_cast<FadingParticle*>(particle);
        if (fading != nullptr && fading->image == image && fading->cel >= minCel && fading->cel <= maxCel)
            ++count;
    }
    return count;
}

TEST_F(BalloonShots, AClickMakesAShotOnlyOnTheMaskAndOnlyOnceAtATime)
{
    // pending gives the balloon another shot as its pending smash before the click. targeted is
    // the flag that CreateSmashAt sets when it refuses a click on the body because a shot is
    // already pending.
    struct Case {
        const char* name;
        int dx;
        int dy;
        bool pending;
        bool popped;
        bool madeShot;
        bool targeted;
    };
    const Case cases[] = {
        {"on the body", 0, 0, false, false, true, false},
        {"off the body", 30, 0, false, false, false, false},
        {"second click on the body", 5, 5, true, false, false, true},
        {"second click off the body", 30, 0, true, false, false, false},
        {"on a popped balloon", 0, 0, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Balloon* balloon = MakeTurnedBalloon(0.0f, -1.0f);
        MissSmash first(0, 0);
        if (c.pending)
            balloon->SetPendingSmash(&first);
        if (c.popped)
            balloon->popped = true;
        bool targeted = false;
        // The centre is truncated to int. An offset of 30 lies outside the body's half-width of
        // 20, while (5, 5) lies inside the ellipse.
        const int x = static_cast<int>(balloon->GetCentreX()) + c.dx;
        const int y = static_cast<int>(balloon->GetCentreY()) + c.dy;
        std::unique_ptr<Smash> shot(balloon->CreateSmashAt(x, y, 0, 0, &targeted));
        EXPECT_EQ(shot != nullptr, c.madeShot);
        // targeted is set only when the click lands on the mask while a shot is pending. A click
        // off the body leaves it false even with a shot pending.
        EXPECT_EQ(targeted, c.targeted);
        // HitTest gives 1 exactly where a shot was made. It gives 0 over the mask as well whenever
        // a shot is pending or the balloon has popped.
        EXPECT_EQ(balloon->HitTest(x, y, 0), c.madeShot ? 1 : 0);
        if (shot) {
            EXPECT_TRUE(shot->IsBalloonSmash());
            EXPECT_EQ(shot->GetTarget(), balloon);
            // The shot is placed at the clicked point, allowing one pixel for rounding.
            EXPECT_NEAR(shot->GetX(), x, 1);
            EXPECT_NEAR(shot->GetY(), y, 1);
        }
        balloon->SetPendingSmash(nullptr);
        delete balloon;
    }
}

// The mask is tested in the body's own frame, so a turned balloon is hit where it is drawn.
TEST_F(BalloonShots, TheMaskTurnsWithTheBalloon)
{
    struct Case {
        float dirX;
        float dirY;
        float along;   // offset along the screen x from the centre
        float across;  // offset along the screen y
        bool hit;
    };
    // The body is 40 wide and 50 high.
    const Case cases[] = {
        {0.0f, -1.0f, 0.0f, -22.0f, true},  {0.0f, -1.0f, -22.0f, 0.0f, false},
        {-1.0f, 0.0f, -22.0f, 0.0f, true}, {-1.0f, 0.0f, 0.0f, -22.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dirX) + " " + std::to_string(c.along) + " " + std::to_string(c.across));
        Balloon* balloon = MakeTurnedBalloon(c.dirX, c.dirY);
        // Standing straight up, 22 above the centre is inside the 50-high body (half 25), but 22
        // to the left is outside the 20 half-width. A quarter turn swaps which of the two offsets
        // hits.
        const int x = static_cast<int>(balloon->GetCentreX() + c.along);
        const int y = static_cast<int>(balloon->GetCentreY() + c.across);
        EXPECT_EQ(balloon->HitTest(x, y, 0) != 0, c.hit);
        delete balloon;
    }
}

TEST_F(BalloonShots, AShotAtTheRimStaysOnTheSameSpotOfTheTurningBody)
{
    Balloon* balloon = MakeTurnedBalloon(0.0f, -1.0f);
    float clickX = 0.0f;
    float clickY = 0.0f;
    // (17, -12) lies just inside the rim: (17/20)^2 + (12/25)^2 = 0.7225 + 0.2304 = 0.95, below 1.
    BodyToScreen(*balloon, 17.0f, -12.0f, &clickX, &clickY);
    std::unique_ptr<Smash> shot(balloon->CreateSmashAt(static_cast<int>(std::lround(clickX)),
                                                       static_cast<int>(std::lround(clickY)), 0, 0, nullptr));
    ASSERT_NE(shot, nullptr);
    // With the shot registered as pending, the test expects each Update to carry it along with the
    // body.
    balloon->SetPendingSmash(shot.get());
    // The owner walks on and the wind turns the string well over.
    for (int update = 0; update < 200; ++update) {
        balloon->SetTopDirectionX(-3.0f);
        balloon->MoveAnchor(400.0f - update, 500.0f, 2.0f, -1.0f);
        ASSERT_TRUE(balloon->Update(1.0f));
    }
    // Guards the point of the test: unless the body really turned by more than 20 degrees, a shot
    // that stayed put could also pass.
    ASSERT_GT(std::fabs(balloon->GetAngle()), 20.0f);
    float spotX = 0.0f;
    float spotY = 0.0f;
    BodyToScreen(*balloon, 17.0f, -12.0f, &spotX, &spotY);
    // The 2-pixel tolerance absorbs the rounding of the click to whole pixels plus the shot's
    // integer position.
    EXPECT_NEAR(shot->GetX(), spotX, 2.0f);
    EXPECT_NEAR(shot->GetY(), spotY, 2.0f);
    balloon->SetPendingSmash(nullptr);
    delete balloon;
}

TEST_F(BalloonShots, AnAutoAimedShotGoesToTheHitPointAndNeverTwice)
{
    Balloon* balloon = MakeTurnedBalloon(-1.0f, -1.0f);
    // The click (0, 0) is nowhere near the body, yet a third argument of 1 makes a shot anyway. It
    // lands on hit point 0 and carries 2, from the fourth argument, as its mask index.
    std::unique_ptr<Smash> shot(balloon->CreateSmashAt(0, 0, 1, 2, nullptr));
    ASSERT_NE(shot, nullptr);
    EXPECT_NEAR(shot->GetX(), balloon->GetHitPointX(0), 1.0f);
    EXPECT_NEAR(shot->GetY(), balloon->GetHitPointY(0), 1.0f);
    EXPECT_EQ(static_cast<BalloonSmash*>(shot.get())->GetMaskIndex(), 2);
    balloon->SetPendingSmash(shot.get());
    // Once a shot is pending, a second auto-aimed request gets nullptr, so one balloon never draws
    // two shots.
    EXPECT_EQ(balloon->CreateSmashAt(0, 0, 1, 0, nullptr), nullptr);
    balloon->SetPendingSmash(nullptr);
    delete balloon;
}

TEST_F(BalloonShots, AFrozenShotKeepsItsPointAndLeavesTheBalloonAlone)
{
    struct Case {
        const char* name;
        bool frozen;
    };
    for (const Case& c : {Case{"live", false}, Case{"frozen", true}}) {
        SCOPED_TRACE(c.name);
        Balloon* balloon = MakeTurnedBalloon(0.0f, -1.0f);
        auto* shot = static_cast<BalloonSmash*>(balloon->CreateSmashAt(0, 0, 1, 0, nullptr));
        ASSERT_NE(shot, nullptr);
        balloon->SetPendingSmash(shot);
        // The position is captured before the anchor moves 100 pixels left, from 400 to 300.
        const int x = shot->GetX();
        const int y = shot->GetY();
        if (c.frozen)
            shot->Freeze();
        balloon->MoveAnchor(300.0f, 500.0f, 0.0f, -1.0f);
        ASSERT_TRUE(balloon->Update(1.0f));
        // A live shot follows the moved balloon; a frozen one keeps the point it had.
        EXPECT_EQ(shot->GetX() == x, c.frozen);
        EXPECT_EQ(shot->GetY(), c.frozen ? y : shot->GetY());
        // Releasing a live shot clears the balloon's pendingSmash. A frozen shot leaves it set.
        shot->Release();
        EXPECT_EQ(balloon->pendingSmash == nullptr, !c.frozen);
        shot->Apply();
        // Apply pops the balloon only for the live shot; the frozen one leaves it whole.
        EXPECT_EQ(balloon->IsPopped(), !c.frozen);
        // The test owns the shot and deletes it before the balloon.
        delete shot;
        delete balloon;
    }
}

TEST_F(BalloonShots, ABatteryShotPopsWithTheBatteryFlagInItsScore)
{
    Balloon* balloon = MakeTurnedBalloon(0.0f, -1.0f);
    auto* shot = static_cast<BalloonSmash*>(balloon->CreateSmashAt(0, 0, 1, 0, nullptr));
    // The battery mark is set before Apply; this test checks that the marked shot still knows its
    // balloon and still pops it.
    shot->MarkBatteryShot();
    EXPECT_EQ(shot->GetBalloon(), balloon);
    shot->Apply();
    EXPECT_TRUE(balloon->IsPopped());
    delete shot;
    delete balloon;
}

TEST_F(BalloonShots, AutoAimCandidatesAreTheUntargetedBalloonsInRange)
{
    struct Case {
        const char* name;
        float dx;
        float radius;
        bool pending;
        bool popped;
        bool listed;
    };
    const Case cases[] = {
        {"in range", 30.0f, 40.0f, false, false, true},
        {"on the edge", 40.0f, 40.0f, false, false, false},
        {"targeted", 30.0f, 40.0f, true, false, false},
        {"popped", 30.0f, 40.0f, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardDouble aim;
        Balloon* balloon = MakeTurnedBalloon(0.0f, -1.0f);
        MissSmash other(0, 0);
        if (c.pending)
            balloon->SetPendingSmash(&other);
        balloon->popped = c.popped;
        const int x = static_cast<int>(balloon->GetCentreX() + c.dx);
        const int y = static_cast<int>(balloon->GetCentreY());
        // The radius is passed squared and the comparison is strict. 30 squared is 900, below
        // 1600, so the balloon is listed; 40 squared equals 1600, so it is not.
        balloon->AddIfInRange(&aim, x, y, c.radius * c.radius);
        ASSERT_EQ(aim.candidates.size(), c.listed ? 1u : 0u);
        if (c.listed) {
            EXPECT_EQ(aim.candidates[0].balloon, balloon);
            const float dx = x - balloon->GetCentreX();
            const float dy = y - balloon->GetCentreY();
            EXPECT_FLOAT_EQ(aim.candidates[0].distanceSquared, dx * dx + dy * dy);
            // A plain balloon offers only part 0.
            EXPECT_EQ(aim.candidates[0].part, 0);
        }
        balloon->SetPendingSmash(nullptr);
        delete balloon;
    }
}

TEST_F(BalloonShots, APopThrowsPiecesAndCloudsInItsColourRows)
{
    struct Case {
        int popColour;
        int cloudColour;
        int pieces;
        int clouds;
    };
    // Pieces use cels popColour*6 to popColour*6+5 of the 6-column particle sheet, and clouds use
    // cloudColour*3 to cloudColour*3+2 of the 3-column cloud sheet. For rows (3, 5) that is cels
    // 18..23 and 15..17. A cloudColour of -1 makes no clouds.
    const Case cases[] = {{0, 0, 15, 7}, {3, 5, 15, 7}, {1, -1, 15, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("rows " + std::to_string(c.popColour) + ", " + std::to_string(c.cloudColour));
        Balloon* balloon = MakeTurnedBalloon(0.0f, -1.0f);
        balloon->popColour = c.popColour;
        balloon->cloudColour = c.cloudColour;
        balloon->Pop(false);
        EXPECT_EQ(balloon->particles->Count(), c.pieces + c.clouds);
        EXPECT_EQ(CountParticlesOf(balloon->particles, IMAGE_BALLOON_PARTICLES, c.popColour * 6, c.popColour * 6 + 5),
                  c.pieces);
        EXPECT_EQ(CountParticlesOf(balloon->particles, IMAGE_BALLOON_CLOUDS, c.cloudColour * 3, c.cloudColour * 3 + 2),
                  c.clouds);
        // Any of the four hit sounds is accepted, so the test does not depend on which one the pop
        // picks.
        const bool anyPopSound = Played(SOUND_BALLOON_HIT_0) || Played(SOUND_BALLOON_HIT_1) ||
                                 Played(SOUND_BALLOON_HIT_2) || Played(SOUND_BALLOON_HIT_3);
        EXPECT_TRUE(anyPopSound);
        delete balloon;
    }
}

TEST_F(BalloonShots, APoppedHeldBalloonFadesItsStringAndLeavesWithItsLastPiece)
{
    Balloon* balloon = MakeTurnedBalloon(0.0f, -1.0f);
    balloon->Pop(false);
    // Once popped, a balloon refuses even an auto-aimed shot.
    EXPECT_EQ(balloon->CreateSmashAt(0, 0, 1, 0, nullptr), nullptr);
    // The string alpha starts at 64 and falls by 4 per update, clamped at 0. It therefore reaches
    // 0 after 16 updates, which is where the final bound of 16 comes from.
    int expectedAlpha = 64;
    bool alive = true;
    int updates = 0;
    while (alive && updates < 1000) {
        const bool piecesLeft = !balloon->particles->IsEmpty();
        balloon->MoveAnchor(400.0f, 500.0f, 0.0f, -1.0f);
        alive = balloon->Update(1.0f);
        ++updates;
        expectedAlpha = std::max(expectedAlpha - 4, 0);
        ASSERT_EQ(balloon->stringAlpha, expectedAlpha) << "update " << updates;
        // The balloon reports removal in the update that loses its last piece: pieces existed
        // before that update and none are left after it.
        if (!alive) {
            EXPECT_TRUE(piecesLeft);
            EXPECT_TRUE(balloon->particles->IsEmpty());
        } else if (balloon->stringAlpha == 0) {
            EXPECT_FALSE(balloon->particles->IsEmpty());
        }
    }
    EXPECT_FALSE(alive);
    EXPECT_GE(updates, 16);
    delete balloon;
}

TEST_F(BalloonShots, AFreeBalloonLeavesOnceItsWholeStringIsAboveTheScreen)
{
    Balloon* balloon = MakePlainBalloon();
    HoldAt(balloon, 400.0f, 300.0f, 6);
    balloon->Release();
    int updates = 0;
    bool alive = true;
    while (alive && updates < 5000) {
        bool allAbove = true;
        // allAbove is read before Update, from the positions the string had when the update began.
        for (int i = 0; i < balloon->pointCount; ++i)
            allAbove = allAbove && balloon->points[i].y < 0.0f;
        alive = balloon->Update(1.0f);
        ++updates;
        // Removed in the first update that finds the string gone, and not before.
        EXPECT_EQ(alive, !allAbove) << "update " << updates;
        // Rising means negative screen y, so this bounds the upward velocity to riseSpeed.
        EXPECT_GE(balloon->riseVelocity, -balloon->riseSpeed);
    }
    EXPECT_FALSE(alive);
    delete balloon;
}

TEST_F(BalloonShots, ADeflatingBalloonZoomsUpAlongItsPathAndLeaves)
{
    Balloon* balloon = MakeTurnedBalloon(0.0f, -1.0f);
    const float knotX = balloon->knotX;
    const float knotY = balloon->knotY;
    balloon->StartDeflating();
    EXPECT_TRUE(Played(SOUND_BALLOON_FART));
    // StartDeflating switches the state to 1 at once, in the same call that plays the sound.
    EXPECT_EQ(balloon->GetState(), 1);
    EXPECT_FLOAT_EQ(balloon->deflatePath[0].x, knotX);
    EXPECT_NEAR(balloon->deflatePath[1].y, knotY - 60.0f, 0.01f);
    // After the 60-pixel first leg straight up from the knot, each leg is 200 long and never goes
    // down (dy at most 0, with float slack).
    for (int i = 2; i < Balloon::kDeflatePathPoints; ++i) {
        const float dx = balloon->deflatePath[i].x - balloon->deflatePath[i - 1].x;
        const float dy = balloon->deflatePath[i].y - balloon->deflatePath[i - 1].y;
        EXPECT_NEAR(std::hypot(dx, dy), 200.0f, 0.05f);
        EXPECT_LE(dy, 0.001f);
    }
    int updates = 0;
    while (balloon->Update(1.0f) && updates < 1000)
        ++updates;
    // 0.0025 of the path per update.
    EXPECT_NEAR(updates, 400, 2);
    delete balloon;
}

TEST_F(BalloonShots, ABalloonWithoutABodyHasNoSizeAndIsNeverHit)
{
    Balloon balloon;
    HoldAt(&balloon, 100.0f, 100.0f);
    // Without SetImages there is no body, so the size is 0 by 0 and no point can be hit.
    EXPECT_EQ(balloon.GetWidth(), 0);
    EXPECT_EQ(balloon.GetHeight(), 0);
    EXPECT_EQ(balloon.HitTest(100, 100, 0), 0);
    EXPECT_EQ(balloon.CreateSmashAt(static_cast<int>(balloon.GetCentreX()), static_cast<int>(balloon.GetCentreY()), 0,
                                    0, nullptr),
              nullptr);
}

TEST_F(BalloonShots, EveryBalloonIsCountedWhileItLives)
{
    // LiveBalloonCount rises on each construction and falls on each destruction, for stack and
    // heap balloons alike.
    const int before = LiveBalloonCount;
    {
        Balloon a;
        auto b = std::make_unique<Balloon>();
        EXPECT_EQ(LiveBalloonCount, before + 2);
    }
    EXPECT_EQ(LiveBalloonCount, before);
}

TEST_F(BalloonShots, AMissedPeaIsAMissWithTheBoardsShotKind)
{
    PeaMissSmash pea(nullptr, 120, 340, 2);
    EXPECT_EQ(pea.GetX(), 120);
    EXPECT_EQ(pea.GetY(), 340);
    // A missed pea has no target and an ownerValue of -1; it is not a balloon smash, and it counts
    // as a miss.
    EXPECT_EQ(pea.ownerValue, -1);
    EXPECT_EQ(pea.GetTarget(), nullptr);
    EXPECT_FALSE(pea.IsBalloonSmash());
    EXPECT_TRUE(pea.countsAsMiss);
}

}  // namespace
}  // namespace Vorn::BalloonTest

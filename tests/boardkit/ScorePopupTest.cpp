/*
 * Tests ScorePopup with a live particle list. Text and image popups are driven by Update(1.0f);
 * some tests also call SpawnSparkles every tick. The checks cover a single arrival report, fading
 * without a hold, finite sparkle velocities around a zero-sized image, and the star ring count for
 * each burst level.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "boardkit/BoardKitFixture.h"
#include "game/kit/Particles.h"
#include "game/kit/ScorePopup.h"

namespace Vorn::BoardKitTest {
namespace {

using ScorePopupTest = BoardKitFixture;

// Walks the list with its iterator and reads each particle as a MovingFadingParticle. It checks
// all four velocity components for NaN or infinity.
bool AllVelocitiesFinite(ParticleList& particles)
{
    bool finite = true;
    SList<Particle*>::Iterator it(particles.Items());
    for (Particle* p = it.Get(); p != nullptr; p = it.Next() ? it.Get() : nullptr) {
        const auto* moving = static_cast<MovingFadingParticle*>(p);
        finite = finite && std::isfinite(moving->vx) && std::isfinite(moving->vy) && std::isfinite(moving->endVx) &&
                 std::isfinite(moving->endVy);
    }
    return finite;
}

TEST_F(ScorePopupTest, FlyingPopupReportsItsValueOnceOnArrival)
{
    ParticleList particles;
    ScorePopup popup;
    popup.SetParticleList(&particles);
    popup.StartText(nullptr, L"1,250", 300.0f, 200.0f, 200, 20, Color(255, 255, 255), false);
    popup.FlyTo(70.0f, 564.0f);
    popup.SetBurst(4, Color(255, 200, 100));
    popup.SetArrivalValue(1250);
    int reports = 0;
    int value = 0;
    for (int tick = 0; tick < 400; ++tick) {
        // Update returns nonzero only on the tick the popup arrives, and then it returns the value
        // set with SetArrivalValue.
        if (const int arrived = popup.Update(1.0f); arrived != 0) {
            ++reports;
            value = arrived;
        }
        popup.SpawnSparkles();
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(value, 1250);
    EXPECT_TRUE(popup.done);
    EXPECT_TRUE(AllVelocitiesFinite(particles));
}

TEST_F(ScorePopupTest, PopupWithNoHoldFadesFromItsFirstUpdate)
{
    ScorePopup popup;
    popup.StartText(nullptr, L"50", 100.0f, 100.0f, 200, 0, Color(255, 255, 255), false);
    popup.Update(1.0f);
    // One whole-tick update already lowers alpha to 196 and moves the popup up half a pixel.
    EXPECT_FLOAT_EQ(popup.alpha, 196.0f);
    EXPECT_FLOAT_EQ(popup.y, 99.5f);
}

TEST_F(ScorePopupTest, SparklesAroundAPointPopupStayFinite)
{
    // A caption without size throws every sparkle exactly at its centre: no direction to lean along.
    Image* const dot = MakeImage(0, 0);
    ParticleList particles;
    ScorePopup popup;
    popup.SetParticleList(&particles);
    popup.StartImage(dot, 400.0f, 300.0f, 0);
    popup.SetBurst(4, Color(255, 255, 255));
    for (int tick = 0; tick < 50; ++tick) {
        popup.Update(1.0f);
        popup.SpawnSparkles();
    }
    ASSERT_FALSE(particles.IsEmpty());
    EXPECT_TRUE(AllVelocitiesFinite(particles));
}

TEST_F(ScorePopupTest, StarRingSizeFollowsTheBurstLevel)
{
    struct Case {
        int level;
        int stars;
    };
    // A burst level of 2 gives no ring, 3 gives 30 stars and 4 gives 45.
    for (const Case c : {Case{2, 0}, Case{3, 30}, Case{4, 45}}) {
        ParticleList particles;
        ScorePopup popup;
        popup.SetParticleList(&particles);
        popup.StartImage(IMAGE_GOAL_REACHED, 400.0f, 300.0f, 0);
        popup.SetBurst(c.level, Color(255, 255, 255));
        popup.ArmBurst(IMAGE_STAR);
        for (int tick = 0; tick < 30; ++tick)
            popup.Update(1.0f);  // no per-tick sparkles: only the ring reaches the list
        EXPECT_EQ(particles.Count(), c.stars) << c.level;
    }
}

}  // namespace
}  // namespace Vorn::BoardKitTest

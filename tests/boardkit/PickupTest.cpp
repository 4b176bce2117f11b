/*
 * Drives single Pickup items without a board. Step gives each tick an aim point and reads the
 * kAlive, kCollected or kGone status that Tick returns. The tests pin down several behaviours: the
 * 31-pixel collect radius and the magnet beyond it, landed items, the delay before a token under
 * the aim can be collected, and click-only bonuses hit-tested against their masks. They also cover
 * the appearance report, expiry, lifetime shortening, the disappear sound, the collect burst and
 * the live-item counter. Most items get a null listener; only the report test passes one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "boardkit/BoardKitFixture.h"
#include "engine/widgets/BonusListener.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"

namespace Vorn::BoardKitTest {
namespace {

using PickupTest = BoardKitFixture;

// Counts the OnBonusAppeared calls it receives, so a test can check how many times an item
// reports.
class CountingListener : public BonusListener {
public:
    void OnBonusAppeared(Pickup*) override { ++reports; }
    int reports = 0;
};

// One board tick: the fractional update of one tick, then the tick.
int Step(Pickup& pickup, int aimX, int aimY)
{
    // The frame fraction is always a whole tick here, so one Step is one full board tick.
    pickup.Update(1.0f, aimX, aimY);
    return pickup.Tick();
}

TEST_F(PickupTest, AimWithinThirtyOnePixelsCollectsFartherOnlyPulls)
{
    struct Case {
        int distance;
        bool collected;
        bool pulled;
    };
    // Distances are measured across from the item's centre. At 31 the item is collected, at 32 it
    // is only pulled toward the aim, and at 174 it neither moves nor is collected.
    for (const Case c : {Case{31, true, false}, Case{32, false, true}, Case{174, false, false}}) {
        Pickup token(nullptr, PICKUP_YELLOW_TOKEN);
        token.SetCenter(300.0f, 300.0f);
        token.progress = 1.0f;  // long in flight, the magnet works at full strength
        const float startX = token.x;
        // The aim sits c.distance pixels right of the centre at the same height, so a pulled
        // item's x grows.
        const int aimX = static_cast<int>(token.x) + token.width / 2 + c.distance;
        const int aimY = static_cast<int>(token.y) + token.height / 2;
        const int tick = Step(token, aimX, aimY);
        EXPECT_EQ(tick == Pickup::kCollected, c.collected) << c.distance;
        EXPECT_EQ(token.x > startX, c.pulled) << c.distance;
    }
}

TEST_F(PickupTest, LandedItemWithTheAimBelowItsFloorStaysPut)
{
    Pickup token(nullptr, PICKUP_RED_TOKEN);
    token.SetCenter(300.0f, 300.0f);
    // The floor is placed so the item already rests on it.
    token.SetFloor(token.y + static_cast<float>(token.floorOffset));
    token.progress = 1.0f;
    token.landed = true;
    const float startX = token.x;
    const float startY = token.y;
    // The aim is 200 below the centre and 60 across. The test expects the item neither to move nor
    // to be collected. At 30 across with the same aim height, the next step does collect it.
    EXPECT_EQ(Step(token, static_cast<int>(token.GetCenterX()) + 60, 500), Pickup::kAlive);
    EXPECT_EQ(token.x, startX);
    EXPECT_EQ(token.y, startY);
    EXPECT_EQ(Step(token, static_cast<int>(token.GetCenterX()) + 30, 500), Pickup::kCollected);
}

TEST_F(PickupTest, TokenUnderTheAimWaitsAQuarterOfItsFlight)
{
    Pickup token(nullptr, PICKUP_GREEN_TOKEN);
    token.SetCenter(400.0f, 300.0f);
    int collectedAt = -1;
    // The aim stays on the token's centre from the first tick, but the first collecting tick is
    // expected between 25 and 27.
    for (int tick = 1; tick <= 40 && collectedAt < 0; ++tick) {
        if (Step(token, 400, 300) == Pickup::kCollected)
            collectedAt = tick;
    }
    EXPECT_GE(collectedAt, 25);
    EXPECT_LE(collectedAt, 27);
}

TEST_F(PickupTest, SpeedBonusIsCollectedOnlyByAClickOnIt)
{
    Pickup bonus(nullptr, PICKUP_FAST_BONUS);
    bonus.SetCenter(400.0f, 300.0f);
    // Three hundred ticks with the aim on the bonus's centre never collect it; only HitTest
    // decides.
    for (int tick = 0; tick < 300; ++tick)
        ASSERT_NE(Step(bonus, static_cast<int>(bonus.GetCenterX()), static_cast<int>(bonus.GetCenterY())),
                  Pickup::kCollected);
    EXPECT_TRUE(bonus.HitTest(static_cast<int>(bonus.GetCenterX()), static_cast<int>(bonus.GetCenterY()), 0));
    // A point 200 pixels right of the corner is outside the mask.
    EXPECT_FALSE(bonus.HitTest(static_cast<int>(bonus.x) + 200, static_cast<int>(bonus.y), 0));
    Pickup token(nullptr, PICKUP_BLUE_TOKEN);
    token.SetCenter(400.0f, 300.0f);
    EXPECT_FALSE(token.HitTest(400, 300, 0));  // tokens have no masks
}

TEST_F(PickupTest, ListenerHearsOnceHalfwayUnlessTheItemLandsFirst)
{
    struct Case {
        float floorBelow;  // distance from the item's resting point to its floor line
        int reports;
    };
    // The same 150 ticks with the aim far away at 0,0. With the floor 1000 below, the item reports
    // exactly once; with the floor 2 below, it lands first and never reports.
    for (const Case c : {Case{1000.0f, 1}, Case{2.0f, 0}}) {
        CountingListener listener;
        Pickup ticket(&listener, PICKUP_BALLOON_MINI_TICKET);
        ticket.SetCenter(400.0f, 100.0f);
        ticket.SetStartVelocity(0.0f, 1.0f);
        ticket.SetEndVelocity(0.0f, 1.0f);
        ticket.SetFloor(ticket.y + static_cast<float>(ticket.floorOffset) + c.floorBelow);
        for (int tick = 0; tick < 150; ++tick)
            Step(ticket, 0, 0);
        EXPECT_EQ(listener.reports, c.reports) << c.floorBelow;
    }
}

TEST_F(PickupTest, ExpiredItemShrinksAwayAndCannotBeCollected)
{
    Pickup ticket(nullptr, PICKUP_CAKE_MINI_TICKET);
    ticket.SetCenter(400.0f, 300.0f);
    ticket.progress = 1.0f;
    ticket.Expire();
    int alive = 0;
    // Counts the steps that still return kAlive after Expire. The aim is on the centre, yet the
    // item is never collected.
    while (alive < 100 && Step(ticket, 400, 300) == Pickup::kAlive)
        ++alive;
    EXPECT_GE(alive, 19);
    EXPECT_LE(alive, 20);
    // Once the shrink is over, a bare Tick without Update also reports kGone.
    EXPECT_EQ(ticket.Tick(), Pickup::kGone);
    EXPECT_FALSE(ticket.collected);
}

TEST_F(PickupTest, ShortenedLifetimeKeepsTheKindsShare)
{
    struct Case {
        int kind;
        bool dropping;
        float share;
    };
    // The share depends on kind and on dropping. A yellow token keeps 0.5 while dropping and 0.25
    // otherwise; a circus ticket keeps 0.75 and 0.5. Large gloves keep 0.3. For example, a yellow
    // token that is not dropping goes from 400 to 100.
    for (const Case c : {Case{PICKUP_YELLOW_TOKEN, true, 0.5f}, Case{PICKUP_YELLOW_TOKEN, false, 0.25f},
                         Case{PICKUP_CIRCUS_MINI_TICKET, false, 0.5f}, Case{PICKUP_CIRCUS_MINI_TICKET, true, 0.75f},
                         Case{PICKUP_LARGE_GLOVES, false, 0.3f}}) {
        Pickup pickup(nullptr, c.kind);
        if (c.dropping)
            pickup.StartDropping();
        const float before = pickup.lifetime;
        pickup.ShortenLifetime();
        EXPECT_FLOAT_EQ(pickup.lifetime, before * c.share) << c.kind << " dropping " << c.dropping;
    }
}

TEST_F(PickupTest, LifetimeEndsWithTheDisappearSoundThenTheItemIsGone)
{
    Pickup slot(nullptr, PICKUP_SLOT_MACHINE);
    EXPECT_FLOAT_EQ(slot.scale, 0.25f);
    EXPECT_GE(slot.lifetime, 300.0f);
    EXPECT_LT(slot.lifetime, 500.0f);
    ParticleList sparkles;
    slot.SetParticleList(&sparkles);
    int ticks = 0;
    // Aiming far off screen means the slot machine is never collected. It must run out on its own,
    // between 301 and 529 ticks.
    while (ticks < 1000 && Step(slot, -1000, -1000) != Pickup::kGone)
        ++ticks;
    EXPECT_TRUE(Played(SOUND_BONUS_DISAPPEAR));
    EXPECT_GT(ticks, 300);
    EXPECT_LT(ticks, 530);
    EXPECT_FALSE(sparkles.IsEmpty());  // the slot machine sparkles while it waits
}

TEST_F(PickupTest, CollectBurstThrowsStarsAndPlaysTheKindsSound)
{
    ParticleList particles;
    Pickup token(nullptr, PICKUP_YELLOW_TOKEN);
    token.SetParticleList(&particles);
    token.SpawnCollectBurst();
    // One burst adds 30 particles. It plays the token sound but not the ticket sound; the distinct
    // ids from SetUp make that check possible.
    EXPECT_EQ(particles.Count(), 30);
    EXPECT_TRUE(Played(SOUND_TOKEN));
    EXPECT_FALSE(Played(SOUND_TICKET));
}

TEST_F(PickupTest, LiveCountFollowsTheItems)
{
    // Checked relative to the starting value, so pickups alive elsewhere do not matter. Heap and
    // stack items both count, and both uncount when destroyed.
    const int before = LivePickupCount;
    {
        auto first = std::make_unique<Pickup>(nullptr, PICKUP_SUPER_CAKE);
        Pickup second(nullptr, PICKUP_POWER_PUNCH);
        EXPECT_EQ(LivePickupCount, before + 2);
    }
    EXPECT_EQ(LivePickupCount, before);
}

}  // namespace
}  // namespace Vorn::BoardKitTest

/*
 * Checks the base particle kit. ParticleList updates, draws, removes and deletes particles. The
 * tests also cover the fading, moving, spinning and animated particle types, and the burst helpers
 * that fill a list with sparks. ProbeParticle scripts a lifetime and counts updates, draws and
 * deletions, so the list's walk can be observed directly. DrawLog records every draw call with its
 * kind, mode, colour and rectangle, so drawn values can be compared exactly. The burst fixture
 * seeds both random generators, so the random speeds, delays and cels fall the same way on every
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "DrawLog.h"
#include "engine/graphics/Graphics.h"
#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/kit/Particles.h"

namespace Vorn::KitFxTest {
namespace {

// Used to fold burst angles into quarter-turn sectors.
constexpr float kPi = 3.14159265f;

// A particle whose life is scripted: it lives for `lifetime` of its own updates and counts what the
// list does with it.
class ProbeParticle : public Particle {
public:
    ProbeParticle(int lifetime, int* deletions) : Particle(0, 0), lifetime(lifetime), deletions(deletions) {}
    // Counting deletions through a shared int lets a test see whether the list deleted each
    // particle exactly once; a null pointer turns the counting off.
    ~ProbeParticle() override
    {
        if (deletions != nullptr)
            ++*deletions;
    }
    // The count rises before the check, so a lifetime of 1 dies in its first update. onUpdate runs
    // while the list is mid-walk, which lets a test add particles from inside an update.
    bool Update() override
    {
        ++updates;
        if (onUpdate)
            onUpdate();
        return updates < lifetime;
    }
    void Draw(Graphics*) override { ++draws; }

    int lifetime;
    int* deletions;
    int updates = 0;
    int draws = 0;
    std::function<void()> onUpdate;
};

std::vector<Particle*> Contents(ParticleList& list)
{
    std::vector<Particle*> out;
    if (list.IsEmpty())
        return out;
    SList<Particle*>::Iterator it(list.Items());
    do
        out.push_back(it.Get());
    while (it.Next());
    return out;
}

// A particle of another type fails the check but is still pushed as null, so positions stay
// aligned with the list order.
template <typename T>
std::vector<T*> ContentsAs(ParticleList& list)
{
    std::vector<T*> out;
    for (Particle* p : Contents(list)) {
        T* typed = dynamic_cast<T*>(p);
        EXPECT_NE(typed, nullptr);
        out.push_back(typed);
    }
    return out;
}

// Runs the particle's own updates (outside a list) until it dies; the number of the update that killed it.
int UpdatesUntilDeath(Particle& particle, int limit = 2000)
{
    for (int update = 1; update <= limit; ++update) {
        if (!particle.Update())
            return update;
    }
    return -1;
}

class ParticleDrawTest : public ::testing::Test {
protected:
    // Sheet of 16-pixel cels, 4 across and 2 down, giving 8 cels.
    ParticleDrawTest() { MakeSheet(sheet, 16, 16, 4, 2); }

    // The returned reference points into the log and is only good until the next DrawOnce, so a
    // test that keeps a call copies it. The static empty call gives the caller something valid to
    // read when nothing was drawn.
    const DrawCall& DrawOnce(Particle& particle)
    {
        screen.calls.clear();
        Graphics g(&screen);
        particle.Draw(&g);
        EXPECT_EQ(screen.calls.size(), 1u);
        static const DrawCall none{};
        return screen.calls.empty() ? none : screen.calls.back();
    }

    Image sheet;
    DrawLog screen{800, 600};
};

// ---- the list ----

TEST(ParticleListTest, DelayedParticlesWaitAndAreHiddenUnlessAskedToShow)
{
    ParticleList list;
    DrawLog screen(800, 600);
    Graphics g(&screen);
    // Updating an empty list has to be harmless.
    list.Update();  // an empty list
    EXPECT_TRUE(list.IsEmpty());

    auto* hidden = new ProbeParticle(100, nullptr);
    hidden->delay = 3;
    auto* shown = new ProbeParticle(100, nullptr);
    shown->delay = 3;
    shown->drawWhileDelayed = true;
    list.Add(hidden);
    list.Add(shown);

    // Each step draws a frame, then updates.
    const int expectedDraws[] = {0, 0, 0, 1};
    // A delay of 3 counts down to 2, 1 and 0 over three updates while the particle's own Update is
    // skipped. The fourth update is its first, and the fourth frame, drawn at delay 0, is the
    // first one that shows it.
    const int expectedDelay[] = {2, 1, 0, 0};
    const int expectedUpdates[] = {0, 0, 0, 1};
    for (int step = 0; step < 4; ++step) {
        list.Draw(&g);
        EXPECT_EQ(hidden->draws, expectedDraws[step]) << "frame " << step + 1;
        list.Update();
        EXPECT_EQ(hidden->delay, expectedDelay[step]) << "update " << step + 1;
        EXPECT_EQ(hidden->updates, expectedUpdates[step]) << "update " << step + 1;
    }
    // drawWhileDelayed makes the list draw the particle on every frame, delay or not.
    EXPECT_EQ(shown->draws, 4);
}

TEST(ParticleListTest, DeadParticlesLeaveAndAreDeletedOnceEachWithTheRestKeptInOrder)
{
    int deletions = 0;
    {
        ParticleList list;
        auto* a = new ProbeParticle(1, &deletions);
        auto* b = new ProbeParticle(5, &deletions);
        auto* c = new ProbeParticle(1, &deletions);
        auto* d = new ProbeParticle(5, &deletions);
        list.Add(a);
        list.Add(b);
        list.Add(c);
        list.Add(d);
        // a and c, with a lifetime of 1, both die in this first update. The list must remove and
        // delete both without skipping the survivor between them.
        list.Update();
        EXPECT_EQ(deletions, 2) << "both particles that died in the same update";
        EXPECT_EQ(Contents(list), (std::vector<Particle*>{b, d}));
        list.Update();
        EXPECT_EQ(b->updates, 2);
        EXPECT_EQ(d->updates, 2);
    }
    EXPECT_EQ(deletions, 4) << "the list's destructor deletes what is left";
}

TEST(ParticleListTest, ParticlesSpawnedDuringTheWalkAtTheTailRunInItAtTheHeadNot)
{
    ParticleList list;
    auto* spawner = new ProbeParticle(100, nullptr);
    ProbeParticle* atTail = nullptr;
    ProbeParticle* atHead = nullptr;
    // The guard makes the spawner add its two particles only once, in its first update.
    spawner->onUpdate = [&] {
        if (atTail != nullptr)
            return;
        atTail = new ProbeParticle(100, nullptr);
        atHead = new ProbeParticle(100, nullptr);
        // Add puts a particle at the tail, which the current walk still reaches; AddBehind puts it
        // at the head, which the walk has already passed.
        list.Add(atTail);
        list.AddBehind(atHead);
    };
    list.Add(spawner);
    list.Update();
    EXPECT_EQ(atTail->updates, 1);
    EXPECT_EQ(atHead->updates, 0);
    EXPECT_EQ(Contents(list), (std::vector<Particle*>{atHead, spawner, atTail})) << "drawing order";
}

TEST(ParticleListTest, DeleteAllEmptiesTheList)
{
    int deletions = 0;
    ParticleList list;
    for (int i = 0; i < 3; ++i)
        list.AddBehind(new ProbeParticle(10, &deletions));
    list.DeleteAll();
    EXPECT_EQ(deletions, 3);
    EXPECT_TRUE(list.IsEmpty());
    // Updating after DeleteAll must find a list that is truly empty.
    list.Update();
}

// ---- fading ----

TEST(FadingParticleTest, LifetimesFollowFadeSpeedHoldAndFadeIn)
{
    Image sheet;
    MakeSheet(sheet, 8, 8, 1, 1);
    struct Case {
        const char* what;
        int fadeSpeed;
        int hold;
        bool fadeIn;
        int diesInUpdate;
    };
    // Speed 1 takes 255 updates to reach 0 and dies in the next. Speed 5 reaches 0 after 51
    // updates and dies in the 52nd. A fade-in at 10 rises 20 per update to 255 in 13 updates, then
    // falls 10 per update and goes below 0 in the 26th, for 13 + 26 = 39.
    const Case cases[] = {
        {"speed 1, from 255 to below 0", 1, 0, false, 256},
        {"speed 1 after a hold of 10", 1, 10, false, 266},
        {"speed 5", 5, 0, false, 52},
        {"fade-in at 10: 13 updates up, 26 down", 10, 0, true, 39},
        {"fade-in ignores the hold", 10, 50, true, 39},
    };
    for (const Case& c : cases) {
        FadingParticle particle(0, 0, &sheet);
        particle.SetFadeSpeed(c.fadeSpeed);
        particle.SetHoldTime(c.hold);
        if (c.fadeIn)
            particle.SetFadeIn(true);
        EXPECT_EQ(UpdatesUntilDeath(particle), c.diesInUpdate) << c.what;
        // Alpha is left at 0 on death, never negative.
        EXPECT_EQ(particle.alpha, 0) << c.what;
    }
}

TEST(FadingParticleTest, FadeInRisesByTwiceTheSpeedThenFallsBySpeed)
{
    Image sheet;
    MakeSheet(sheet, 8, 8, 1, 1);
    FadingParticle particle(0, 0, &sheet);
    particle.SetFadeSpeed(10);
    particle.SetFadeIn(true);
    EXPECT_EQ(particle.alpha, 0);
    std::vector<int> alphas;
    for (int i = 0; i < 15; ++i) {
        particle.Update();
        alphas.push_back(particle.alpha);
    }
    // Alpha rises 20 per update until the 13th clamps it at 255, then falls 10 per update.
    const std::vector<int> expected = {20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 255, 245, 235};
    EXPECT_EQ(alphas, expected);
}

TEST(FadingParticleTest, TheLastFrameBeforeDeathIsDrawnAtAlphaZero)
{
    ParticleList list;
    Image sheet;
    MakeSheet(sheet, 8, 8, 1, 1);
    DrawLog screen(800, 600);
    Graphics g(&screen);
    list.Add(new FadingParticle(10, 20, &sheet));
    for (int i = 0; i < 255; ++i)
        list.Update();
    // After 255 updates alpha has only reached 0, so the particle is still listed and one more
    // frame is drawn.
    ASSERT_EQ(list.Count(), 1);
    list.Draw(&g);
    ASSERT_EQ(screen.calls.size(), 1u);
    EXPECT_EQ(screen.calls[0].color.alpha, 0);
    list.Update();
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(ParticleDrawTest, PulseSwingsTheDrawnAlphaAndShrinksAsTheParticleFades)
{
    FadingParticle particle(0, 0, &sheet);
    particle.SetPulse(40, 8);
    // The long hold stops alpha from falling during the 40 updates, so only the pulse changes what
    // is drawn.
    particle.SetHoldTime(1000);
    // The pulse lowers the starting alpha by its amplitude, 255 - 40 = 215. The swing of up to 40
    // either way then stays within 175 to 255, moving at most 8 per update.
    EXPECT_EQ(particle.alpha, 215);
    std::vector<int> drawn;
    for (int i = 0; i < 40; ++i) {
        particle.Update();
        drawn.push_back(DrawOnce(particle).color.alpha);
    }
    EXPECT_EQ(*std::min_element(drawn.begin(), drawn.end()), 175);
    EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), 255);
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_LE(std::abs(drawn[i] - drawn[i - 1]), 8) << "step " << i;

    // Below the amplitude the swing is scaled by alpha / amplitude.
    particle.alpha = 20;
    particle.pulse.offset = 40;
    EXPECT_EQ(DrawOnce(particle).color.alpha, 20 + 40 * 20 / 40);
    particle.pulse.offset = -30;
    EXPECT_EQ(DrawOnce(particle).color.alpha, 20 - 30 * 20 / 40);
}

TEST_F(ParticleDrawTest, FadeColourBlendsWithTheDrawnAlpha)
{
    FadingParticle particle(0, 0, &sheet);
    particle.SetColor(Color(255, 255, 255));
    particle.SetFadeColor(Color(255, 0, 0));
    struct Case {
        int alpha;
        Color expected;
    };
    // The drawn colour runs from the particle's colour at full alpha to the fade colour at none.
    // Green and blue go from 255 toward 0 in step with alpha: 255 * 128 / 255 = 128 at alpha 128.
    const Case cases[] = {
        {255, Color(255, 255, 255, 255)},
        {128, Color(255, 128, 128, 128)},
        {1, Color(255, 1, 1, 1)},
        {0, Color(255, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        particle.alpha = c.alpha;
        const DrawCall& call = DrawOnce(particle);
        EXPECT_EQ(call.color, c.expected) << "alpha " << c.alpha;
    }
}

TEST_F(ParticleDrawTest, PlacementUnscaledByTheCornerScaledAboutTheCentre)
{
    FadingParticle particle(100.7f, 50.2f, &sheet);
    particle.cel = 5;
    particle.SetAdditive(true);
    const DrawCall plain = DrawOnce(particle);
    EXPECT_EQ(plain.kind, DrawCall::BLT);
    // Unscaled, the cel's top-left corner sits at the truncated point: 100.7 gives 100 and 50.2
    // gives 50.
    EXPECT_EQ(plain.x, 100.0f);
    EXPECT_EQ(plain.y, 50.0f);
    EXPECT_EQ(plain.rect, sheet.GetCelRect(5));
    EXPECT_EQ(plain.drawMode, DRAWMODE_ADDITIVE);

    // Scale 2 at full alpha, 0 at none: at alpha 255 the 16-pixel cel covers 32 pixels about (100, 50).
    FadingParticle scaled(100.0f, 50.0f, &sheet);
    scaled.SetScale(2.0f, 0.0f);
    const DrawCall full = DrawOnce(scaled);
    EXPECT_EQ(full.kind, DrawCall::STRETCH);
    // At alpha 255 the scale is 2, so the 16-pixel cel stretches to 32, and 100 - 32 / 2 = 84, 50
    // - 32 / 2 = 34.
    EXPECT_EQ(full.rect, Rect(84, 34, 32, 32));
    EXPECT_EQ(full.drawMode, DRAWMODE_NORMAL);
}

// ---- moving ----

TEST(MovingFadingParticleTest, VelocityBlendsTowardTheEndVelocity)
{
    Image sheet;
    MakeSheet(sheet, 8, 8, 1, 1);
    MovingFadingParticle particle(&sheet, 10, 10);
    particle.SetVelocity(2, 0);
    particle.SetEndVelocity(0, 2);
    particle.SetVelocityBlendRate(0.5f);
    // The first update moves by the start velocity (2, 0) and then raises the blend by 0.5. The
    // second moves by the halfway velocity (1, 1), and every later update by the end velocity (0,
    // 2).
    const float expected[][2] = {{12, 10}, {13, 11}, {13, 13}, {13, 15}};
    for (const auto& point : expected) {
        ASSERT_TRUE(particle.Update());
        EXPECT_FLOAT_EQ(particle.x, point[0]);
        EXPECT_FLOAT_EQ(particle.y, point[1]);
    }
    EXPECT_FLOAT_EQ(particle.blend, 1.0f) << "the blend stops at the end velocity";
}

TEST(MovingFadingParticleTest, SetVelocityAlsoSetsTheEndVelocity)
{
    Image sheet;
    MakeSheet(sheet, 8, 8, 1, 1);
    MovingFadingParticle particle(&sheet, 0, 0);
    particle.SetEndVelocity(5, 5);
    // Set last, the velocity also replaces the end velocity of (5, 5), so every update moves by
    // (1, -1).
    particle.SetVelocity(1, -1);
    for (int i = 0; i < 3; ++i)
        particle.Update();
    EXPECT_FLOAT_EQ(particle.x, 3);
    EXPECT_FLOAT_EQ(particle.y, -3);
}

TEST(RMFParticleTest, SpinsEveryUpdateAndIgnoresThePulseWhenDrawn)
{
    Image sheet;
    MakeSheet(sheet, 16, 16, 1, 1);
    RMFParticle particle(&sheet, 50, 50, 0.5f, 0.25f);
    particle.SetPulse(40, 8);
    particle.SetHoldTime(10);
    particle.Update();
    particle.Update();
    // Two updates give an angle of 1.0, that is 0.5 per update.
    EXPECT_FLOAT_EQ(particle.angle, 1.0f);
    DrawLog screen(800, 600);
    Graphics g(&screen);
    particle.Draw(&g);
    ASSERT_EQ(screen.calls.size(), 1u);
    // 215 is 255 lowered by the pulse amplitude of 40, with no swing added.
    EXPECT_EQ(screen.calls[0].color.alpha, 215) << "alpha without the pulse offset";
}

// ---- animation ----

TEST(AnimationParticleTest, CentresOnThePointAndLivesAsLongAsItsAnimation)
{
    Image sheet;
    MakeSheet(sheet, 21, 11, 3, 1);
    FrameAnimation animation;
    animation.SetImage(&sheet);
    animation.AddFrame(0, 2);
    animation.AddFrame(1, 2);
    AnimationParticle particle(100, 100, animation);
    // The point is moved up and left by half the cel: 21 / 2 truncates to 10 and 11 / 2 to 5.
    EXPECT_FLOAT_EQ(particle.x, 90) << "half of 21, truncated";
    EXPECT_FLOAT_EQ(particle.y, 95);
    // Two frames of 2 updates each end the animation, and with it the particle, in update 4.
    EXPECT_EQ(UpdatesUntilDeath(particle), 4);
}

TEST(AnimationParticleTest, FallingParticleDiesBelowTheScreenOrWithItsAnimation)
{
    Image sheet;
    MakeSheet(sheet, 10, 10, 1, 1);
    FrameAnimation looping;
    looping.SetImage(&sheet);
    looping.AddFrame(0, 5);
    looping.EnableLooping();
    FrameAnimation once;
    once.SetImage(&sheet);
    once.AddFrame(0, 3);

    struct Case {
        const char* what;
        const FrameAnimation* animation;
        float startY;
        int diesInUpdate;
    };
    const Case cases[] = {
        {"crosses y 800 in its first update", &looping, 799.5f + 5.0f, 1},
        {"reaches 800 exactly and lives on", &looping, 799.0f + 5.0f, 2},
        {"its animation ends first", &once, 100.0f, 3},
    };
    for (const Case& c : cases) {
        FallingAnimationParticle particle(20, c.startY);
        particle.SetAnimation(*c.animation);
        EXPECT_EQ(UpdatesUntilDeath(particle), c.diesInUpdate) << c.what;
    }
    FallingAnimationParticle drifting(20, 100);
    drifting.SetAnimation(looping);
    drifting.SetFallSpeed(3);
    drifting.Update();
    // Centring places the particle at (15, 95); after one update at fall speed 3 the test expects
    // (16, 98).
    EXPECT_FLOAT_EQ(drifting.x, 16);
    EXPECT_FLOAT_EQ(drifting.y, 98);
}

// ---- bursts ----

class BurstTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SeedRandom(4357);
        CRandSeed(1);
        // Cels are 12 by 10 pixels, 4 across and 2 down, so valid cels are below 8.
        MakeSheet(sheet, 12, 10, 4, 2);
    }
    Image sheet;
    ParticleList list;
};

TEST_F(BurstTest, RingBurstSpreadsOneParticlePerSectorAroundTheCelCentre)
{
    list.AddRingBurst(200, 100, &sheet, 4, 2.0f, 0, 0);
    const auto particles = ContentsAs<MovingFadingParticle>(list);
    ASSERT_EQ(particles.size(), 4u);
    std::vector<int> sectors;
    for (const MovingFadingParticle* p : particles) {
        // The burst is placed so that cel centres sit on (200, 100): 200 - 12 / 2 = 194 and 100 -
        // 10 / 2 = 95.
        EXPECT_FLOAT_EQ(p->x, 194);
        EXPECT_FLOAT_EQ(p->y, 95);
        float angle = std::atan2(p->vy, p->vx);
        if (angle < 0)
            angle += 2 * kPi;
        // An angle in [0, 2π) divided by a quarter turn gives sectors 0 to 3.
        sectors.push_back(static_cast<int>(angle / (kPi / 2)));
        const float speed = std::hypot(p->vx, p->vy);
        EXPECT_GE(speed, 0.75f * 4.0f) << "between 3/4 and 5/4 of the square of the speed";
        EXPECT_LE(speed, 1.25f * 4.0f);
        EXPECT_GE(p->delay, 0);
        EXPECT_LT(p->delay, 10);
        EXPECT_FALSE(p->additive);
        EXPECT_GE(p->fadeSpeed, 3);
        EXPECT_LE(p->fadeSpeed, 5);
        EXPECT_LT(p->cel, 8);
    }
    // Added behind each other, so the first particle made ends up last in the list.
    EXPECT_EQ(sectors, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(BurstTest, FallingBurstPlacesOnTheRingOrWithinIt)
{
    struct Case {
        float radius;
        bool exact;
    };
    // A positive radius puts each particle exactly on the ring; a negative one scatters them
    // strictly inside it.
    for (const Case c : {Case{16.0f, true}, Case{-16.0f, false}}) {
        list.DeleteAll();
        list.AddFallingBurst(300, 200, &sheet, 40, 1.0f, 0, 0, c.radius, Color(10, 20, 30));
        const auto particles = ContentsAs<MovingFadingParticle>(list);
        ASSERT_EQ(particles.size(), 40u);
        for (const MovingFadingParticle* p : particles) {
            const float distance = std::hypot(p->x - 300, p->y - 200);
            if (c.exact) {
                EXPECT_NEAR(distance, 16.0f, 1e-3f);
            } else {
                EXPECT_LT(distance, 16.0f);
            }
            EXPECT_TRUE(p->additive);
            EXPECT_EQ(p->colour, Color(10, 20, 30));
            EXPECT_FLOAT_EQ(p->endVy, 2.0f) << "falls away";
        }
    }
}

TEST_F(BurstTest, FireworksBurstFadesInFromTheBaseCels)
{
    list.AddFireworksBurst(100, 100, &sheet, 4, 20, 1.5f, 0.5f, 0);
    const auto particles = ContentsAs<MovingFadingParticle>(list);
    ASSERT_EQ(particles.size(), 20u);
    for (const MovingFadingParticle* p : particles) {
        EXPECT_GE(p->cel, 4);
        EXPECT_LT(p->cel, 8);
        EXPECT_TRUE(p->fadeIn);
        EXPECT_EQ(p->alpha, 0);
        EXPECT_TRUE(p->additive);
        // Every spark starts 1 pixel from the burst point, with cels counted from the base cel of
        // 4 up to the sheet's 8.
        EXPECT_NEAR(std::hypot(p->x - 100, p->y - 100), 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(p->endVy, 1.0f);
    }
}

}  // namespace
}  // namespace Vorn::KitFxTest

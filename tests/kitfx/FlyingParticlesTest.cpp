/*
 * Checks the kit's flying particles: tokens, trails, stars, fireworks rockets and falling hearts.
 * Each is driven by calling Update until it returns false. SetUp seeds both random generators and
 * points the catalogue's image globals at sheets owned by the fixture, so spark counts, delays and
 * cels repeat on every run; TearDown clears those globals again. Whatever a particle sprays lands
 * in the shared `sparks` list, which the helpers flatten and filter by dynamic type. The receiver
 * structs record what a particle hands to its listener when it arrives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "DrawLog.h"
#include "engine/graphics/Graphics.h"
#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/FlyingParticles.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::KitFxTest {
namespace {

// Keeps every value in arrival order, so a test can compare the whole sequence, including an empty
// one when nothing was handed over.
struct TrailReceiver : TrailListener {
    void TrailArrived(int value) override { values.push_back(value); }
    std::vector<int> values;
};

// Counts arrivals; a count of 0 shows that the board was never told.
struct StarReceiver : StarListener {
    void StarArrived() override { ++arrivals; }
    int arrivals = 0;
};

// Records freed slot numbers in order, so a test can tell a single free from a repeated one.
struct SlotReceiver : FireworkSlotListener {
    void FreeFireworkSlot(int slot) override { freed.push_back(slot); }
    std::vector<int> freed;
};

// The do-while reads the iterator's current item before asking for the next one, so an empty list
// has to be turned away first.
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

// The number of the update in which the particle died.
int UpdatesUntil(Particle& particle, int limit = 2000)
{
    // The first call counts as update 1, so a particle that dies at once gives 1; -1 means it
    // outlived all `limit` updates.
    for (int update = 1; update <= limit; ++update) {
        if (!particle.Update())
            return update;
    }
    return -1;
}

// Sparks of an explosion fade in; the trail a rocket leaves does not.
int CountFadingInSparks(ParticleList& list)
{
    int count = 0;
    for (Particle* p : Contents(list)) {
        // Only MovingFadingParticle has fadeIn; particles of other types, such as a rocket's
        // FadingParticle trail, never count.
        auto* spark = dynamic_cast<MovingFadingParticle*>(p);
        if (spark != nullptr && spark->fadeIn)
            ++count;
    }
    return count;
}

// The sprite sheets the flying particles take from the catalogue, as small stand-ins.
class FlyingParticlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixed seeds make the random sprays repeat, which lets tests assert exact sets and counts
        // such as the per-update spark counts.
        SeedRandom(4357);
        CRandSeed(1);
        MakeSheet(star4, 8, 8, 5, 1);
        MakeSheet(tokens, 20, 20, 4, 1);
        // Fireworks cels are 10 by 12, which the aimed rocket test halves to 5 and 6 for its
        // corner offsets; the sheet's 8 cels bound the explosion sparks' cels below 8.
        MakeSheet(fireworks, 10, 12, 8, 1);
        MakeSheet(heart, 30, 24, 2, 1);
        MakeSheet(largeStar, 64, 64, 1, 1);
        IMAGE_STAR_4 = &star4;
        IMAGE_TOKENS = &tokens;
        IMAGE_TOKENS_GLOW = &tokens;
        IMAGE_FIREWORKS = &fireworks;
        IMAGE_HEART_ANIM = &heart;
        IMAGE_IF_STAR_LARGE = &largeStar;
        // Both globals outlive a single test; resetting them stops one test's arrival flash or
        // counter position from reaching the next.
        TokenFlashLevel = 0;
        TrailTargetY = 0.0f;
    }
    void TearDown() override
    {
        // The pointers would otherwise dangle into images that are destroyed with this fixture.
        IMAGE_STAR_4 = IMAGE_TOKENS = IMAGE_TOKENS_GLOW = IMAGE_FIREWORKS = IMAGE_HEART_ANIM = IMAGE_IF_STAR_LARGE =
            nullptr;
    }

    Image star4, tokens, fireworks, heart, largeStar;
    ParticleList sparks;
};

TEST_F(FlyingParticlesTest, TokenArrivesOnSchedulePutsItsBurstUnderEverythingAndFlashesTheCounter)
{
    TokenParticle token(100, 400, 2);
    token.SetParticleList(&sparks);
    // At 0.03 per update, t is 0.99 after 33 updates and would be 1.02 after the 34th; the test
    // expects that update to end the flight with t held at 1.
    token.SetSpeed(0.03f);
    token.SetColor(255, 200, 0);
    token.SetPath(700, 30, 400, 300, 0.75f);
    for (int update = 1; update <= 33; ++update)
        ASSERT_TRUE(token.Update()) << "update " << update;
    EXPECT_EQ(TokenFlashLevel, 0);
    // The sparkles sprayed in flight are counted before arrival, so the burst added afterwards can
    // be told apart from them.
    const int sprayed = sparks.Count();
    EXPECT_GT(sprayed, 0) << "sparkles on the way";
    EXPECT_FALSE(token.Update()) << "t reaches 1.02 in update 34";
    EXPECT_EQ(token.t, 1.0f);
    EXPECT_EQ(TokenFlashLevel, 255);

    const std::vector<Particle*> all = Contents(sparks);
    // Arrival adds exactly kBurstCount sparkles, and the loop below expects them at the front of
    // the list, which puts them under everything drawn later.
    ASSERT_EQ(static_cast<int>(all.size()), sprayed + TokenParticle::kBurstCount);
    for (int i = 0; i < TokenParticle::kBurstCount; ++i) {
        auto* sparkle = dynamic_cast<MovingFadingParticle*>(all[i]);
        ASSERT_NE(sparkle, nullptr);
        EXPECT_TRUE(sparkle->fadeIn) << "burst sparkle " << i;
        EXPECT_GE(sparkle->delay, 0);
        EXPECT_LE(sparkle->delay, 5);
        EXPECT_EQ(sparkle->colour, Color(255, 200, 0));
        // Each burst sparkle starts within 24 pixels of where the token ended; 1e-3 covers float
        // rounding.
        EXPECT_LE(std::hypot(sparkle->x - token.x, sparkle->y - token.y), 24.0f + 1e-3f);
    }
}

TEST_F(FlyingParticlesTest, TokenPathRunsFromTheStartOverTheMiddleToTheEnd)
{
    TokenParticle token(100, 400, 0);
    token.SetParticleList(&sparks);
    token.SetPath(700, 30, 250, 999, 0.75f);
    EXPECT_EQ(token.path.x0, 100);
    EXPECT_EQ(token.path.y0, 400);
    EXPECT_EQ(token.path.x1, 250);
    // The middle point keeps the given x but, as this test expects, takes the y halfway between
    // the ends: (400 + 30) / 2 = 215, so the 999 passed in does not appear.
    EXPECT_EQ(token.path.y1, 215);
    EXPECT_EQ(token.path.x2, 700);
    EXPECT_EQ(token.path.y2, 30);
}

TEST_F(FlyingParticlesTest, TokenGlowsUpAsTheTokenFadesOnTheWay)
{
    TokenParticle token(100, 100, 3);
    // Halfway there, the body is expected at alpha 128 and the additive glow at grey 127; the two
    // add up to full brightness as the body fades.
    token.t = 0.5f;
    DrawLog screen(800, 600);
    Graphics g(&screen);
    token.Draw(&g);
    ASSERT_EQ(screen.calls.size(), 2u);
    const DrawCall& glow = screen.calls[0];
    const DrawCall& body = screen.calls[1];
    EXPECT_EQ(glow.drawMode, DRAWMODE_ADDITIVE);
    EXPECT_EQ(glow.color, Color(127, 127, 127, 255));
    EXPECT_EQ(body.drawMode, DRAWMODE_NORMAL);
    EXPECT_EQ(body.color, Color(255, 255, 255, 128));
    EXPECT_EQ(body.rect, tokens.GetCelRect(3));
    // The body is centred on the token's point: 100 minus half of the 20-pixel token cel gives 90.
    EXPECT_EQ(body.x, 90);
    EXPECT_EQ(body.y, 90);
}

TEST_F(FlyingParticlesTest, TrailHandsItsValueToTheTargetsThatWantIt)
{
    struct Case {
        const char* what;
        int value;
        bool cake;
        std::vector<int> expectCake;
        std::vector<int> expectBalloon;
    };
    const Case cases[] = {
        {"points to the cake game", 50, true, {50}, {}},
        {"time bonus to the cake game", -5, true, {-5}, {}},
        {"points to the balloon game", 20, false, {}, {20}},
        {"nothing to hand over", 0, true, {}, {}},
    };
    for (const Case& c : cases) {
        TrailReceiver cake;
        TrailReceiver balloon;
        TrailParticle trail;
        trail.SetPath(0, 0, 50, 50, 100, 100);
        // At 0.25 per update t reaches 1 in update 4, the update the test expects for every case,
        // including a value of 0 that hands nothing over.
        trail.SetSpeed(0.25f);
        if (c.cake)
            trail.SetCakeMiniGameTarget(c.value, &cake);
        else
            trail.SetBalloonMiniGameTarget(c.value, &balloon);
        EXPECT_EQ(UpdatesUntil(trail), 4) << c.what;
        EXPECT_EQ(cake.values, c.expectCake) << c.what;
        EXPECT_EQ(balloon.values, c.expectBalloon) << c.what;
    }
}

TEST_F(FlyingParticlesTest, CakeTrailFollowsTheMovingCounterExceptForATimeBonus)
{
    TrailReceiver cake;
    struct Case {
        int value;
        float expectedEndY;
    };
    for (const Case c : {Case{10, 345.0f}, Case{-3, 100.0f}}) {
        TrailParticle trail;
        trail.SetPath(0, 0, 50, 50, 100, 100);
        trail.SetCakeMiniGameTarget(c.value, &cake);
        // The global is set only after the target is chosen, which shows that the update reads it;
        // a negative value, the time bonus, keeps its own end y of 100.
        TrailTargetY = 345.0f;
        trail.Update();
        EXPECT_EQ(trail.path.y2, c.expectedEndY) << "value " << c.value;
        EXPECT_EQ(trail.path.x2, 100.0f);
    }
}

TEST_F(FlyingParticlesTest, TrailSpraysUpToItsMaximumAndBurstsOnArrival)
{
    TrailParticle trail;
    trail.SetPath(0, 300, 400, 0, 700, 50);
    // The third argument caps the sparks sprayed per update at 2; star4 has 5 cels, hence the cel
    // check below.
    trail.SetSparks(&star4, &sparks, 2, Color(0, 255, 0));
    trail.SetNarrowSpread();
    // At 0.005 per update, 150 updates reach only t = 0.75, so the trail is still alive for every
    // update asserted here.
    trail.SetSpeed(0.005f);
    std::set<int> perTick;
    for (int i = 0; i < 150; ++i) {
        const int before = sparks.Count();
        ASSERT_TRUE(trail.Update());
        perTick.insert(sparks.Count() - before);
    }
    // Over 150 updates every count from 0 to the cap of 2 appears, and none above it.
    EXPECT_EQ(perTick, (std::set<int>{0, 1, 2}));
    for (Particle* p : Contents(sparks)) {
        auto* spark = dynamic_cast<MovingFadingParticle*>(p);
        ASSERT_NE(spark, nullptr);
        EXPECT_TRUE(spark->additive);
        EXPECT_LT(spark->cel, 5);
    }

    TrailParticle bursting;
    bursting.SetPath(0, 0, 10, 10, 200, 150);
    bursting.SetSparks(&star4, &sparks, 0, Color(0, 255, 0));
    bursting.EnableArrivalBurst();
    // At 0.5 per update the trail lives through one update and arrives in the second.
    bursting.SetSpeed(0.5f);
    // Clearing the first trail's sparks leaves only this trail's output in the list, so the count
    // checks the burst alone.
    sparks.DeleteAll();
    EXPECT_TRUE(bursting.Update());
    EXPECT_TRUE(sparks.IsEmpty()) << "no sparks with a maximum of 0";
    EXPECT_FALSE(bursting.Update());
    EXPECT_EQ(sparks.Count(), TrailParticle::kArrivalBurstCount);
    for (Particle* p : Contents(sparks))
        EXPECT_LT(std::hypot(p->x - 200, p->y - 150), 16.0f);
}

TEST_F(FlyingParticlesTest, StarTellsOnlyTheFirstBoardItWasAimedAt)
{
    struct Case {
        const char* what;
        bool balloon, cake, circus;
        int expectBalloon, expectCake, expectCircus;
    };
    const Case cases[] = {
        {"balloon and cake", true, true, false, 1, 0, 0},
        {"cake and circus", false, true, true, 0, 1, 0},
        {"circus", false, false, true, 0, 0, 1},
        {"nobody", false, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StarReceiver balloon, cake, circus;
        StarParticle star;
        star.SetPath(400, 300, 600, 700, 20);
        EXPECT_EQ(star.x, 400);
        EXPECT_EQ(star.y, 300);
        // Targets are set in the order balloon, cake, circus; the cases expect only the first one
        // set to be told: balloon before cake, cake before circus.
        if (c.balloon)
            star.SetBalloonBoardTarget(&balloon);
        if (c.cake)
            star.SetCakeBoardTarget(&cake);
        if (c.circus)
            star.SetCircusBoardTarget(&circus);
        // Starting at 1 counts the final call that returns false; the test allows the flight to
        // end in update 100 or 101.
        int updates = 1;
        while (star.Update())
            ++updates;
        EXPECT_GE(updates, 100) << c.what;
        EXPECT_LE(updates, 101) << c.what;
        EXPECT_EQ(balloon.arrivals, c.expectBalloon) << c.what;
        EXPECT_EQ(cake.arrivals, c.expectCake) << c.what;
        EXPECT_EQ(circus.arrivals, c.expectCircus) << c.what;
    }
}

TEST_F(FlyingParticlesTest, RocketLeavesATrailAndExplodesIntoSixtySparksOnceFaded)
{
    // Once added, the list owns the rocket and deletes it when it dies, so afterwards the pointer
    // is only compared, never dereferenced.
    auto* rocket = new FireworksParticle(&sparks, 300, 400);
    rocket->cel = 4;
    rocket->SetVelocity(1, -3);
    rocket->SetEndVelocity(2, 0);
    // As the fading tests show, fade speed 5 takes alpha from 255 below 0 in update 52. The rocket
    // therefore only leaves a trail for 51 updates, and the 52nd brings the explosion.
    rocket->SetFadeSpeed(5);
    sparks.Add(rocket);
    for (int update = 1; update <= 51; ++update) {
        sparks.Update();
        ASSERT_EQ(CountFadingInSparks(sparks), 0) << "update " << update;
    }
    const std::vector<Particle*> before = Contents(sparks);
    ASSERT_NE(std::find(before.begin(), before.end(), rocket), before.end());
    // A trail particle fades out in 32 updates, so the trails of the last 32 updates are left.
    EXPECT_EQ(static_cast<int>(before.size()), 1 + 32);
    for (Particle* p : before) {
        if (p == rocket)
            continue;
        auto* trail = dynamic_cast<FadingParticle*>(p);
        ASSERT_NE(trail, nullptr);
        // Each trail particle copies the rocket's cel, 4, and is drawn additively.
        EXPECT_EQ(trail->cel, 4);
        EXPECT_TRUE(trail->additive);
    }

    sparks.Update();
    // The explosion comes in update 52, and its sparks take cels 4 to 7 of the fireworks sheet,
    // starting from the rocket's cel.
    EXPECT_EQ(CountFadingInSparks(sparks), 60);
    for (Particle* p : Contents(sparks)) {
        EXPECT_NE(p, rocket) << "the rocket has gone";
        auto* spark = dynamic_cast<MovingFadingParticle*>(p);
        if (spark != nullptr && spark->fadeIn) {
            EXPECT_GE(spark->cel, 4);
            EXPECT_LT(spark->cel, 8);
        }
    }
}

TEST_F(FlyingParticlesTest, ExplosionBangsWithOneOfTheThreeSounds)
{
    // The GameApp supplies the sound player that the explosion plays through.
    GameApp app;
    const int bangs[] = {10, 11, 12};
    SOUND_FIREWORKS_0 = bangs[0];
    SOUND_FIREWORKS_1 = bangs[1];
    SOUND_FIREWORKS_2 = bangs[2];
    auto* rocket = new FireworksParticle(&sparks, 500, 100);
    // A fade speed of 300 exceeds the full alpha of 255, so the rocket explodes in its first
    // update.
    rocket->SetFadeSpeed(300);
    sparks.Add(rocket);
    sparks.Update();
    int played = 0;
    // The player has never been updated, so a bang played now is recorded at tick 0. Exactly one
    // of the three ids should show that tick.
    for (int id : bangs)
        played += app.soundPlayer->LastPlayedTick(id) == 0 ? 1 : 0;
    EXPECT_EQ(played, 1);
    // The sound ids are globals; zeroing them keeps these ids out of later tests.
    SOUND_FIREWORKS_0 = SOUND_FIREWORKS_1 = SOUND_FIREWORKS_2 = 0;
}

TEST_F(FlyingParticlesTest, AimedRocketOvershootsTheTargetThenSettlesOnItAndFreesItsSlot)
{
    SlotReceiver map;
    // The rocket's x and y are its cel's top-left corner, so the start point (100, 500) is half a
    // 10 by 12 fireworks cel away from them.
    AimedFireworksParticle rocket(&map, 3, &sparks, 2, 100, 500, 300, 200, 0.25f);
    const float halfWidth = 5, halfHeight = 6;
    EXPECT_EQ(rocket.x, 100 - halfWidth);
    EXPECT_EQ(rocket.y, 500 - halfHeight);
    std::vector<float> ys;
    // At 0.25 per update, the third update reaches t = 0.75, where the rocket is expected 37.5
    // pixels above the target's corner; the fourth reaches t = 1 and ends the flight.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(rocket.Update());
        ys.push_back(rocket.y);
    }
    EXPECT_FLOAT_EQ(ys[2], 200 - halfHeight - 37.5f) << "the highest point, at t = 0.75";
    EXPECT_LT(ys[2], ys[1]);
    EXPECT_EQ(sparks.Count(), 3) << "one trail particle per update";
    EXPECT_TRUE(map.freed.empty());

    // On arrival the rocket sits exactly on the target, frees slot 3 once, and bursts into 60
    // fade-in sparks.
    EXPECT_FALSE(rocket.Update());
    EXPECT_FLOAT_EQ(rocket.x, 300 - halfWidth);
    EXPECT_FLOAT_EQ(rocket.y, 200 - halfHeight);
    EXPECT_EQ(map.freed, (std::vector<int>{3}));
    EXPECT_EQ(CountFadingInSparks(sparks), 60);
}

TEST_F(FlyingParticlesTest, FallingHeartDiesOnceBelowTheScreenByItsHeightAndGrowsItsSwing)
{
    // The heart may fall until it is one full sheet height, here 24 pixels, below the 600-pixel
    // screen.
    const float limit = 600.0f + heart.height;
    struct Case {
        float startY;
        int diesInUpdate;
    };
    const Case cases[] = {
        {limit - 0.2f, 1},
        {limit - 0.5f, 2},
        {limit - 4.0f + 0.01f, 10},
    };
    for (const Case& c : cases) {
        FallingHeartParticle particle(100, c.startY);
        // Fixing phase gives every case the same starting swing, so only startY sets the death
        // update.
        particle.phase = 1.3f;
        EXPECT_EQ(UpdatesUntil(particle), c.diesInUpdate) << "from y " << c.startY;
    }
    FallingHeartParticle growing(100, 0);
    // 400 updates are enough for size to reach kMaxSize; the test expects it to stop there rather
    // than pass it.
    for (int i = 0; i < 400; ++i)
        growing.Update();
    EXPECT_FLOAT_EQ(growing.size, FallingHeartParticle::kMaxSize);
}

}  // namespace
}  // namespace Vorn::KitFxTest

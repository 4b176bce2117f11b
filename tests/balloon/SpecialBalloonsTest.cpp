// The balloons that take more than one shot: the dog's three parts, and the Glimbo and star balloons
// that take a first hit, deflate unless hit again in time, and pop at the second.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "balloon/BalloonTestSupport.h"
#include "game/balloon/BalloonHolder.h"
#include "game/balloon/SpecialBalloons.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::BalloonTest {
namespace {

// The dog's parts as discs around their hit points, in the 104 x 108 picture.
struct PartDisc {
    int x;
    int y;
    int r;
};
// Centres and radii in picture pixels, one per part; the discs do not overlap, so each point
// answers with at most one part.
constexpr PartDisc kDogParts[DogBalloon::kParts] = {{30, 40, 15}, {34, 100, 7}, {70, 82, 12}};

class SpecialBalloons : public BalloonFixture {
protected:
    // Installs hand-made masks in place of the data set's. Each reach gets the same mask, so reach
    // never widens a hit in these tests.
    void SetUp() override
    {
        BalloonFixture::SetUp();
        for (int part = 0; part < DogBalloon::kParts; ++part) {
            const PartDisc disc = kDogParts[part];
            // A point hits when its squared distance to the centre is at most r squared. For part
            // 1 (34, 100, r 7), (40, 100) gives 36 ≤ 49 and hits, while (42, 100) gives 64 > 49
            // and misses.
            dogMasks[part] = MakeMask(104, 108, [disc](int x, int y) {
                return (x - disc.x) * (x - disc.x) + (y - disc.y) * (y - disc.y) <= disc.r * disc.r;
            });
            for (int reach = 0; reach < 4; ++reach)
                DogBalloon::partMasks[part][reach] = dogMasks[part].get();
        }
        wholeMask = MakeEllipseMask(84, 88);
        damagedMask = MakeEllipseMask(72, 98);
        for (int reach = 0; reach < 4; ++reach) {
            // Glimbo and star share one whole ellipse of 84 x 88 and one damaged ellipse of 72 x
            // 98.
            GlimboBalloon::wholeMasks[reach] = StarBalloon::wholeMasks[reach] = wholeMask.get();
            GlimboBalloon::damagedMasks[reach] = StarBalloon::damagedMasks[reach] = damagedMask.get();
        }
    }

    // The static arrays only borrow masks owned by this fixture's unique_ptrs, which are destroyed
    // after the test. The pointers are cleared first so that no later test or suite finds them
    // dangling.
    void TearDown() override
    {
        for (auto& masks : DogBalloon::partMasks)
            for (HitMask*& mask : masks)
                mask = nullptr;
        for (int reach = 0; reach < 4; ++reach) {
            GlimboBalloon::wholeMasks[reach] = StarBalloon::wholeMasks[reach] = nullptr;
            GlimboBalloon::damagedMasks[reach] = StarBalloon::damagedMasks[reach] = nullptr;
        }
        BalloonFixture::TearDown();
    }

    // An upright dog held at (400, 500).
    DogBalloon* MakeDog()
    {
        // Raw new: each caller deletes the dog. The update must keep it in play before any hit
        // test reads its hit points.
        auto* dog = new DogBalloon();
        HoldAt(dog, 400.0f, 500.0f);
        EXPECT_TRUE(dog->Update(1.0f));
        return dog;
    }

    // The screen point of a part's middle.
    static void PartPoint(DogBalloon* dog, int part, int* x, int* y)
    {
        *x = static_cast<int>(std::lround(dog->GetHitPointX(part)));
        *y = static_cast<int>(std::lround(dog->GetHitPointY(part)));
    }

    // Owners of the masks the static arrays point at while a test runs.
    std::unique_ptr<HitMask> dogMasks[DogBalloon::kParts];
    std::unique_ptr<HitMask> wholeMask;
    std::unique_ptr<HitMask> damagedMask;
};

// ---- dog ----

TEST_F(SpecialBalloons, TheDogAnswersWithThePartUnderThePoint)
{
    DogBalloon* dog = MakeDog();
    for (int part = 0; part < DogBalloon::kParts; ++part) {
        int x = 0;
        int y = 0;
        PartPoint(dog, part, &x, &y);
        EXPECT_EQ(dog->HitTest(x, y, 0), part + 1) << "part " << part;
    }
    // A point 45 pixels right of and 45 above the centre falls outside all three discs.
    EXPECT_EQ(dog->HitTest(static_cast<int>(dog->GetCentreX()) + 45, static_cast<int>(dog->GetCentreY()) - 45, 0), 0);
    EXPECT_EQ(dog->GetWidth(), 104);
    EXPECT_EQ(dog->GetHeight(), 108);
    delete dog;
}

TEST_F(SpecialBalloons, ADogWithEveryPartTargetedRefusesMoreShots)
{
    DogBalloon* dog = MakeDog();
    std::vector<std::unique_ptr<Smash>> shots;
    for (int part = 0; part < DogBalloon::kParts; ++part) {
        SCOPED_TRACE("part " + std::to_string(part));
        int x = 0;
        int y = 0;
        PartPoint(dog, part, &x, &y);
        bool targeted = false;
        // autoAim 0 means a click at (x, y). The shot must name the part under the point, and
        // targeted stays false until a click meets a part whose shot is already flying.
        Smash* shot = dog->CreateSmashAt(x, y, 0, 0, &targeted);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(static_cast<DogBalloonSmash*>(shot)->part, part);
        dog->SetPendingSmash(shot);
        shots.emplace_back(shot);
        // The dog's pendingSmash stays null until every part has a shot in flight; only the third
        // shot sets it.
        EXPECT_EQ(dog->pendingSmash != nullptr, part == DogBalloon::kParts - 1);

        // A second click on the part whose shot is still flying.
        targeted = false;
        // A repeat click on a part already targeted makes no second shot but reports targeted.
        // That part then also drops out of HitTest, which answers 0 there.
        EXPECT_EQ(dog->CreateSmashAt(x, y, 0, 0, &targeted), nullptr);
        EXPECT_TRUE(targeted);
        EXPECT_EQ(dog->HitTest(x, y, 0), 0);
    }
    // autoAim values 1 to 3 name parts 0 to 2; with all three targeted, none gives a shot.
    for (int part = 1; part <= DogBalloon::kParts; ++part)
        EXPECT_EQ(dog->CreateSmashAt(0, 0, part, 0, nullptr), nullptr);
    BoardDouble aim;
    // A range of 1.0e6 rules out distance as the cause, so the empty list shows that fully
    // targeted parts are never offered to the battery.
    dog->AddIfInRange(&aim, static_cast<int>(dog->GetCentreX()), static_cast<int>(dog->GetCentreY()), 1.0e6f);
    EXPECT_TRUE(aim.candidates.empty());

    // A shot dropped without landing frees its part again.
    shots[1]->Release();
    // Releasing part 1's unlanded shot clears both the dog's pending shot and that part's slot.
    EXPECT_EQ(dog->pendingSmash, nullptr);
    EXPECT_EQ(dog->partSmash[1], nullptr);
    // autoAim 2 is part 1, the part just freed.
    std::unique_ptr<Smash> again(dog->CreateSmashAt(0, 0, 2, 0, nullptr));
    EXPECT_NE(again, nullptr);
    delete dog;
}

TEST_F(SpecialBalloons, TheBatteryAimsAtEachUntargetedPartAndTheCandidatesNameTheirPart)
{
    DogBalloon* dog = MakeDog();
    BoardDouble aim;
    dog->AddIfInRange(&aim, static_cast<int>(dog->GetCentreX()), static_cast<int>(dog->GetCentreY()), 100.0f);
    // Range 100 from the centre reaches all three parts, which come in part order, each naming
    // this dog.
    ASSERT_EQ(aim.candidates.size(), 3u);
    for (int part = 0; part < DogBalloon::kParts; ++part) {
        EXPECT_EQ(aim.candidates[part].balloon, dog);
        EXPECT_EQ(aim.candidates[part].part, part);
    }
    std::vector<std::unique_ptr<Smash>> shots;
    for (int autoAim = 1; autoAim <= DogBalloon::kParts; ++autoAim) {
        Smash* shot = dog->CreateSmashAt(0, 0, autoAim, 1, nullptr);
        ASSERT_NE(shot, nullptr);
        // An auto-aimed shot goes to its part's hit point regardless of the (0, 0) it was given,
        // within a pixel.
        EXPECT_NEAR(shot->GetX(), dog->GetHitPointX(autoAim - 1), 1.0f);
        EXPECT_NEAR(shot->GetY(), dog->GetHitPointY(autoAim - 1), 1.0f);
        dog->SetPendingSmash(shot);
        shots.emplace_back(shot);
    }
    // Each part pops with its own ring: 10 pieces and 5 clouds.
    shots[0]->Apply();
    EXPECT_FALSE(dog->partIntact[0]);
    EXPECT_FALSE(dog->IsPopped());
    // One part's ring is 15 particles; the dog pops only when all three parts are gone, giving 3 x
    // 15 = 45.
    EXPECT_EQ(dog->particles->Count(), 15);
    shots[1]->Apply();
    shots[2]->Apply();
    EXPECT_TRUE(dog->IsPopped());
    EXPECT_EQ(dog->particles->Count(), 45);
    delete dog;
}

TEST_F(SpecialBalloons, TheDogTiltsByThePartsLeftAndTurnsTheShortWay)
{
    struct Case {
        std::vector<int> popped;
        float tiltBefore;
        float targetTilt;
    };
    // Each case gives the parts popped, the tilt at each pop and the aim expected. The aim is the
    // angle for the parts left, or that angle less 360, whichever lies nearer the current tilt.
    // For parts 0 and 2, from -29 the aim is 150 (179 away against 181); from -30 both are 180
    // away and -210 is chosen. For parts 0 and 1 from 100, 257 (157 away) beats -103 (203 away).
    const Case cases[] = {
        {{2}, 0.0f, 32.0f},    {{1}, 0.0f, -31.0f},      {{1, 2}, 0.0f, 12.0f},     {{0}, 0.0f, -126.0f},
        {{0, 2}, 0.0f, 150.0f}, {{0, 2}, -29.0f, 150.0f}, {{0, 2}, -30.0f, -210.0f}, {{0, 1}, 0.0f, -103.0f},
        {{0, 1}, 100.0f, 257.0f},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const int part : c.popped)
            name += std::to_string(part) + " ";
        SCOPED_TRACE(name + "from " + std::to_string(c.tiltBefore));
        DogBalloon* dog = MakeDog();
        for (const int part : c.popped) {
            // Tilt is set before every pop, so each pop sees the same current tilt.
            dog->tilt = c.tiltBefore;
            dog->PopPart(part, false);
        }
        EXPECT_FLOAT_EQ(dog->targetTilt, c.targetTilt);
        EXPECT_FALSE(dog->IsPopped());
        delete dog;
    }
}

TEST_F(SpecialBalloons, EachDogPartScoresAtItsOwnPointAndTheLastOneTellsTheOwner)
{
    // The holder reports to the fixture's board double, so its scores and target hits can be
    // counted.
    AcademicBalloonHolder holder(&board);
    auto* dog = new DogBalloon();
    holder.AddBalloon(dog);
    holder.EnterFromRight();
    ASSERT_TRUE(holder.Update(1.0f));
    float partX[DogBalloon::kParts];
    for (int part = 0; part < DogBalloon::kParts; ++part) {
        // The point is read before the pop, so the score is compared against where the part was
        // when it burst; part 1 pops as a battery shot.
        partX[part] = dog->GetHitPointX(part);
        dog->PopPart(part, part == 1);
    }
    ASSERT_EQ(board.scores.size(), 3u);
    for (int part = 0; part < DogBalloon::kParts; ++part) {
        // Each part scores 10 at its own x, and only part 1 carries the battery flag.
        EXPECT_EQ(board.scores[part].points, 10);
        EXPECT_FLOAT_EQ(board.scores[part].x, partX[part]);
        EXPECT_EQ(board.scores[part].batteryShot, part == 1);
    }
    // Only the last part pops the dog for the owner.
    EXPECT_EQ(board.targetHits, 1);
    // The dog was the holder's only balloon, so its final pop leaves the hand empty.
    EXPECT_EQ(holder.heldCount, 0);
}

TEST_F(SpecialBalloons, TheHoveredPartGlows)
{
    DogBalloon* dog = MakeDog();
    // glowRequest is part + 1 here, so 2 lights part 1 while part 0 stays dark.
    dog->glowRequest = 2;
    for (int i = 0; i < 5; ++i)
        dog->Update(1.0f);
    EXPECT_FLOAT_EQ(dog->partGlow[0], 0.0f);
    // After five updates of 1.0 the glow stands at 0.5, and within ten updates of the request
    // being cleared it is back to 0.
    EXPECT_NEAR(dog->partGlow[1], 0.5f, 1e-5f);
    dog->glowRequest = 0;
    for (int i = 0; i < 10; ++i)
        dog->Update(1.0f);
    EXPECT_FLOAT_EQ(dog->partGlow[1], 0.0f);
    delete dog;
}

// ---- Glimbo and star ----

struct TwoHitKind {
    const char* name;
    std::function<TwoHitBalloon*()> make;
    // Pointers to the global image pointers, dereferenced only when checked, so they read whatever
    // image the fixture set for that kind.
    Image** whole;
    Image** damaged;
    // Both kinds come to 22: Glimbo 8 + 4 + 7 + 3, star 15 + 7.
    int finalPieces;  // the rings of the second hit, clouds included
};

class TwoHitBalloons : public SpecialBalloons {
protected:
    std::vector<TwoHitKind> Kinds() const
    {
        // Each make returns a raw new balloon; the caller decides its owner.
        return {
            {"Glimbo", [] { return new GlimboBalloon(); }, &IMAGE_GLIMBO_BALLOON, &IMAGE_GLIMBO_BALLOON_HIT, 8 + 4 + 7 + 3},
            {"star", [] { return new StarBalloon(); }, &IMAGE_STAR_BALLOON, &IMAGE_STAR_BALLOON_HIT, 15 + 7},
        };
    }

    // A holder walking in from the right with the balloon; the board double records its reports.
    TwoHitBalloon* GiveToHolder(BalloonHolder* holder, TwoHitBalloon* balloon)
    {
        holder->AddBalloon(balloon);
        holder->EnterFromRight();
        // x is set after entering so that the holder's update places the balloon at a known spot;
        // the update must report the holder still live.
        holder->x = 300.0f;
        EXPECT_TRUE(holder->Update(1.0f));
        return balloon;
    }
};

TEST_F(TwoHitBalloons, TwoShotsMayFlyAtOnceAndAThirdIsRefused)
{
    for (const TwoHitKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<TwoHitBalloon> balloon(kind.make());
        HoldAt(balloon.get(), 400.0f, 500.0f);
        std::vector<std::unique_ptr<Smash>> shots;
        for (int i = 0; i < 3; ++i) {
            Smash* shot = balloon->CreateSmashAt(0, 0, 1, 0, nullptr);
            // Exactly two shots may be in flight: the first two succeed and the third is refused.
            ASSERT_EQ(shot != nullptr, i < 2) << "shot " << i;
            if (shot == nullptr)
                break;
            balloon->SetPendingSmash(shot);
            shots.emplace_back(shot);
        }
        EXPECT_EQ(balloon->firstSmash, shots[0].get());
        EXPECT_EQ(balloon->secondSmash, shots[1].get());
        // The second shot is the pending one; the first stays in firstSmash.
        EXPECT_EQ(balloon->pendingSmash, shots[1].get());

        // Releasing clears the later slot first, whichever shot is released.
        shots[0]->Release();
        // Releasing the first shot still clears the second slot and the pending shot, leaving
        // firstSmash untouched.
        EXPECT_EQ(balloon->firstSmash, shots[0].get());
        EXPECT_EQ(balloon->secondSmash, nullptr);
        EXPECT_EQ(balloon->pendingSmash, nullptr);
        shots[1]->Release();
        // The next release then clears the first slot, so the slots always empty from the later
        // one back.
        EXPECT_EQ(balloon->firstSmash, nullptr);
    }
}

TEST_F(TwoHitBalloons, ASecondShotAlreadyFlyingPopsTheDamagedBalloon)
{
    for (const TwoHitKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        BoardDouble scores;
        AcademicBalloonHolder holder(&scores);
        TwoHitBalloon* balloon = GiveToHolder(&holder, kind.make());
        // Before any hit the body shows the whole picture of its kind.
        EXPECT_EQ(balloon->bodyImage, *kind.whole);
        std::unique_ptr<Smash> first(balloon->CreateSmashAt(0, 0, 1, 0, nullptr));
        balloon->SetPendingSmash(first.get());
        std::unique_ptr<Smash> second(balloon->CreateSmashAt(0, 0, 2, 0, nullptr));
        ASSERT_NE(second, nullptr);
        balloon->SetPendingSmash(second.get());

        first->Apply();
        // One hit damages the balloon without popping it: the body switches to the damaged picture
        // and the deflate countdown starts one below kDeflateCountdown. The holder's board gets
        // one score but no target hit.
        EXPECT_TRUE(balloon->IsDamaged());
        EXPECT_FALSE(balloon->IsPopped());
        EXPECT_EQ(balloon->bodyImage, *kind.damaged);
        EXPECT_EQ(balloon->deflateCountdown, TwoHitBalloon::kDeflateCountdown - 1);
        ASSERT_EQ(scores.scores.size(), 1u);
        EXPECT_EQ(scores.targetHits, 0);

        // Taken before the second hit because the first hit's particles are still alive; only the
        // difference is the second ring.
        const int piecesBefore = balloon->particles->Count();
        second->Apply();
        EXPECT_TRUE(balloon->IsPopped());
        EXPECT_EQ(balloon->particles->Count() - piecesBefore, kind.finalPieces);
        EXPECT_EQ(scores.scores.size(), 2u);
        // The pop counts as the one target hit, and the balloon leaves the holder's hand.
        EXPECT_EQ(scores.targetHits, 1);
        EXPECT_EQ(holder.heldCount, 0);
    }
}

TEST_F(TwoHitBalloons, AfterOneHitTheBalloonDeflatesAndGetsAway)
{
    for (const TwoHitKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        app->soundPlayer->Update();
        // The tick is read right after a sound player update. LastPlayedTick below start means the
        // sound has not played since, and equal to start means it played during this tick.
        const int start = app->soundPlayer->GetTick();
        BoardDouble escapes;
        AcademicBalloonHolder holder(&escapes);
        auto* keeper = new Balloon();  // keeps the holder from fading out
        holder.AddBalloon(keeper);
        TwoHitBalloon* balloon = GiveToHolder(&holder, kind.make());
        std::unique_ptr<Smash> shot(balloon->CreateSmashAt(0, 0, 1, 0, nullptr));
        balloon->SetPendingSmash(shot.get());
        shot->Apply();
        // The first hit alone makes no fart.
        EXPECT_LT(app->soundPlayer->LastPlayedTick(SOUND_BALLOON_FART), start);

        // 99 further updates after the one the hit made.
        for (int update = 1; update < TwoHitBalloon::kDeflateCountdown - 1; ++update) {
            ASSERT_TRUE(balloon->Update(1.0f));
            ASSERT_FALSE(balloon->deflating) << "update " << update;
        }
        ASSERT_TRUE(balloon->Update(1.0f));
        // The update that ends the countdown starts deflating, plays the fart in the same tick and
        // moves the balloon to state 1. It leaves the hand (held 1, the keeper), but both balloons
        // are still live.
        EXPECT_TRUE(balloon->deflating);
        EXPECT_EQ(app->soundPlayer->LastPlayedTick(SOUND_BALLOON_FART), start);
        EXPECT_EQ(balloon->GetState(), 1);
        EXPECT_EQ(holder.heldCount, 1);
        EXPECT_EQ(holder.liveCount, 2);

        // Twenty cels of five ticks, then it is gone as an escaped balloon.
        int updates = 0;
        bool celsRunInOrder = true;
        int lastCel = 0;
        // The 1000 cap ends the loop even for a balloon that never finishes.
        while (balloon->Update(1.0f) && updates < 1000) {
            ++updates;
            celsRunInOrder = celsRunInOrder && balloon->animCel >= lastCel;
            lastCel = balloon->animCel;
        }
        EXPECT_TRUE(celsRunInOrder);
        // Cels never run backwards and end at 19. Twenty cels of five ticks make about 100 updates
        // before Update returns false, after which one live balloon is left and one escape has
        // been charged.
        EXPECT_EQ(lastCel, 19);
        EXPECT_NEAR(updates, 100, 1);
        EXPECT_EQ(holder.liveCount, 1);
        EXPECT_EQ(escapes.escapes, 1);
        // The holder's update deletes it; here the test does.
        for (Balloon*& slot : holder.balloons)
            if (slot == balloon) {
                // Nulled so that no slot of the holder still points at the freed balloon.
                delete slot;
                slot = nullptr;
            }
    }
}

// A balloon the holder had already let go is not taken from the hand a second time.
TEST_F(TwoHitBalloons, DeflatingAReleasedBalloonLeavesTheHandAlone)
{
    AcademicBalloonHolder holder(&board);
    auto* keeper = new Balloon();
    holder.AddBalloon(keeper);
    TwoHitBalloon* balloon = GiveToHolder(&holder, new GlimboBalloon());
    holder.ReleaseBalloons(true);
    ASSERT_EQ(holder.heldCount, 0);
    // Forced to 1 so that a wrongful take from the hand would show as a drop to 0.
    holder.heldCount = 1;  // as if the keeper were still held
    std::unique_ptr<Smash> shot(balloon->CreateSmashAt(0, 0, 1, 0, nullptr));
    balloon->SetPendingSmash(shot.get());
    shot->Apply();
    // kDeflateCountdown - 1 updates after the hit is exactly when deflating starts.
    for (int update = 1; update < TwoHitBalloon::kDeflateCountdown; ++update)
        ASSERT_TRUE(balloon->Update(1.0f));
    EXPECT_TRUE(balloon->deflating);
    // The released balloon started deflating without taking anything from the hand.
    EXPECT_EQ(holder.heldCount, 1);
}

// A balloon shot a second time is gone as a hit, whether its grace was nearly over or it was already
// deflating: no fart, no second loss from the hand, no escape.
TEST_F(TwoHitBalloons, ASecondHitLateInTheGraceOrWhileDeflatingIsNeverAnEscape)
{
    struct Case {
        const char* name;
        int updatesBeforeSecondHit;
    };
    // 95 updates fall within the grace and 190 within the deflating, as the wasDeflating check
    // requires.
    const Case cases[] = {{"late in the grace", 95}, {"near the end of deflating", 190}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->soundPlayer->Update();
        const int start = app->soundPlayer->GetTick();
        BoardDouble events;
        LovingBalloonHolders holder(&events);  // lets nothing go when a balloon pops
        holder.AddBalloon(new Balloon());      // keeps the holder from fading out
        TwoHitBalloon* balloon = GiveToHolder(&holder, new StarBalloon());
        std::unique_ptr<Smash> first(balloon->CreateSmashAt(0, 0, 1, 0, nullptr));
        balloon->SetPendingSmash(first.get());
        first->Apply();
        for (int i = 0; i < c.updatesBeforeSecondHit; ++i)
            ASSERT_TRUE(balloon->Update(1.0f));
        const bool wasDeflating = balloon->deflating;
        // The balloon is deflating only once the updates reach the countdown length.
        EXPECT_EQ(wasDeflating, c.updatesBeforeSecondHit >= TwoHitBalloon::kDeflateCountdown);
        const int heldBefore = holder.heldCount;
        std::unique_ptr<Smash> second(balloon->CreateSmashAt(0, 0, 1, 0, nullptr));
        ASSERT_NE(second, nullptr);
        balloon->SetPendingSmash(second.get());
        second->Apply();
        ASSERT_TRUE(balloon->IsPopped());
        if (!wasDeflating) {
            EXPECT_LT(app->soundPlayer->LastPlayedTick(SOUND_BALLOON_FART), start);
        }
        int updates = 0;
        // Runs the popped balloon to its end; the check that follows makes sure it ends within
        // 1000 updates.
        while (balloon->Update(1.0f) && updates < 1000)
            ++updates;
        EXPECT_LT(updates, 1000);
        // A balloon popped in its grace leaves the hand at the pop. One that was deflating had
        // already left it, so the count stays unchanged.
        EXPECT_EQ(holder.heldCount, wasDeflating ? heldBefore : heldBefore - 1);
        EXPECT_EQ(holder.liveCount, 1);
        EXPECT_EQ(events.escapes, 0);
        if (!wasDeflating) {
            EXPECT_LT(app->soundPlayer->LastPlayedTick(SOUND_BALLOON_FART), start);
        }
        for (Balloon*& slot : holder.balloons)
            if (slot == balloon) {
                delete slot;
                slot = nullptr;
            }
    }
}

TEST_F(TwoHitBalloons, TheStarPopsInItsOwnColourRows)
{
    std::unique_ptr<StarBalloon> star(new StarBalloon());
    // Star pops and clouds use colour row 3, Glimbo pops use row 0, and both kinds need two hits
    // to pop.
    EXPECT_EQ(star->popColour, 3);
    EXPECT_EQ(star->cloudColour, 3);
    EXPECT_EQ(star->hitsToPop, 2);
    std::unique_ptr<GlimboBalloon> glimbo(new GlimboBalloon());
    EXPECT_EQ(glimbo->popColour, 0);
    EXPECT_EQ(glimbo->hitsToPop, 2);
}

}  // namespace
}  // namespace Vorn::BalloonTest

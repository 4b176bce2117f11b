// The shared behaviour of the people behind the hatches: rising, staying and hiding, cakes landing on
// them or near them, the water bucket, photos, hearts and drawing.

#include <cmath>
#include <cstdlib>
#include <memory>

#include "caketargets/CakeTestSupport.h"
#include "engine/graphics/Graphics.h"
#include "game/cake/CakeThrow.h"
#include "game/cake/PeeperCharacters.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn::CakeTest {
namespace {

// The old man: 48 x 80 cels, face (24, 41), one hit, speed 1, stay 300 at difficulty 1. Placed so that
// his picture's top-left is (200, 220) once fully out: his face is at (224, 261).
constexpr int kLeft = 200;
constexpr int kTop = 220;
constexpr int kFaceX = 224;
constexpr int kFaceY = 261;

class PeeperTest : public CakeFixture {
protected:
    template <typename Kind>
    std::unique_ptr<Kind> Make()
    {
        auto person = std::make_unique<Kind>(&board, nullptr);
        // PlaceInHatch takes the hatch's bottom y and its centre x. For the old man these are 220
        // + 80 = 300 and 200 + 24 = 224, which puts his picture's top-left at (kLeft, kTop).
        person->PlaceInHatch(kTop + person->GetCelHeight(), kLeft + person->GetCelWidth() / 2);
        return person;
    }

    // Ticks without blinking until the person is fully out; the count of ticks it took.
    static int RiseFully(Peeper* person)
    {
        int ticks = 0;
        while (person->state == Peeper::kStateRising) {
            // No update may report the person gone while it is still rising.
            EXPECT_TRUE(person->Update(1.0f, true));
            ++ticks;
        }
        return ticks;
    }

    // Ticks until the update reports the person gone; the count of ticks, or -1 past the limit.
    static int RunUntilGone(Peeper* person, int limit = 5000)
    {
        // The tick counted is the one whose Update returned false, so it is included in the count.
        for (int tick = 1; tick <= limit; ++tick)
            if (!person->Update(1.0f, true))
                return tick;
        return -1;
    }

    // Only spots at full alpha 255 count; a spot with lower alpha is left out.
    static int CreamedSpots(const Peeper& person)
    {
        int count = 0;
        for (int i = 0; i < Peeper::kUsedSpots; ++i)
            count += person.spots[i].alpha == 255 ? 1 : 0;
        return count;
    }
};

// Placing the person reports one addition. The rise starts at the cel height of 80 and drops 1 a
// tick, so rising takes 80 ticks. The board is offered the person once, on reaching the top.
TEST_F(PeeperTest, RisesStaysAndHidesThenReportsItsEscape)
{
    auto person = Make<OldManPeeper>();
    EXPECT_EQ(board.added, 1);
    EXPECT_EQ(person->x, kLeft);
    EXPECT_EQ(person->y, kTop);
    EXPECT_FLOAT_EQ(person->rise, 80.0f);

    EXPECT_EQ(RiseFully(person.get()), 80);
    EXPECT_FLOAT_EQ(person->rise, 0.0f);
    ASSERT_EQ(board.offers.size(), 1u);
    EXPECT_EQ(board.offers[0], person.get());

    // With a stay of 300, the person is still out after 299 ticks and starts hiding on the 300th.
    for (int tick = 1; tick < 300; ++tick)
        person->Update(1.0f, true);
    EXPECT_EQ(person->state, Peeper::kStateOut);
    person->Update(1.0f, true);
    EXPECT_EQ(person->state, Peeper::kStateHiding);

    // It takes 80 ticks to sink back. The removal is flagged as not splashed, and no pickup is
    // dropped.
    EXPECT_EQ(RunUntilGone(person.get()), 80);
    ASSERT_EQ(board.removed.size(), 1u);
    EXPECT_EQ(board.removed[0].first, person.get());
    EXPECT_FALSE(board.removed[0].second);
    EXPECT_TRUE(board.pickupDrops.empty());
}

TEST_F(PeeperTest, SplashedPersonAsksForAPickupAtItsFaceBeforeLeaving)
{
    auto person = Make<OldManPeeper>();
    RiseFully(person.get());
    bool touched = false;
    ASSERT_TRUE(person->TrySplash(kFaceX, kFaceY, 36, &touched));
    // Splashing cuts the stay to 25.
    EXPECT_FLOAT_EQ(person->stayTime, 25.0f);

    // 25 ticks out, then 80 to sink back.
    EXPECT_EQ(RunUntilGone(person.get()), 25 + 80);
    ASSERT_EQ(board.pickupDrops.size(), 1u);
    // The pickup is dropped at the face, and the removal is flagged as splashed.
    EXPECT_EQ(board.pickupDrops[0], std::make_pair(kFaceX, kFaceY));
    ASSERT_EQ(board.removed.size(), 1u);
    EXPECT_TRUE(board.removed[0].second);
}

TEST_F(PeeperTest, StayPausesWhileTheCameramanWaitsForThePhoto)
{
    auto person = Make<OldManPeeper>();
    RiseFully(person.get());
    // While waiting for the photo, the stay stays at 300 over 1000 ticks and the person is not
    // idle.
    person->WaitForPhoto();
    for (int tick = 0; tick < 1000; ++tick)
        person->Update(1.0f, true);
    EXPECT_EQ(person->state, Peeper::kStateOut);
    EXPECT_FLOAT_EQ(person->stayTime, 300.0f);
    EXPECT_FALSE(person->IsIdle());

    // After the wait is cleared, the next tick takes the stay down from 300 to 299.
    EXPECT_FALSE(person->TakePhoto());  // unsplashed: no picture, but the wait is over
    EXPECT_FALSE(person->waitingForPhoto);
    EXPECT_TRUE(board.scores.empty());
    person->Update(1.0f, true);
    EXPECT_FLOAT_EQ(person->stayTime, 299.0f);
}

TEST_F(PeeperTest, PhotoOfASplashedPersonScoresAndKeepsItOutLonger)
{
    auto person = Make<OldManPeeper>();
    RiseFully(person.get());
    EXPECT_TRUE(person->IsIdle());
    EXPECT_FALSE(person->IsPhotoReady());
    bool touched = false;
    person->TrySplash(kFaceX, kFaceY, 36, &touched);
    // The splash's own 10-point score is cleared so that only the photo's score is checked.
    board.scores.clear();
    EXPECT_TRUE(person->IsPhotoReady());
    EXPECT_FALSE(person->IsIdle());

    EXPECT_TRUE(person->TakePhoto());
    // The photo raises the stay from 25 to 125 and scores a fixed 500. The score sits at the face
    // x and at kTop + 41 / 2 = 240, half the face's height in the picture, using integer division.
    EXPECT_FLOAT_EQ(person->stayTime, 125.0f);
    ASSERT_EQ(board.scores.size(), 1u);
    EXPECT_EQ(board.scores[0].points, 500);
    EXPECT_TRUE(board.scores[0].fixed);
    EXPECT_FLOAT_EQ(board.scores[0].x, static_cast<float>(kFaceX));
    EXPECT_FLOAT_EQ(board.scores[0].y, static_cast<float>(kTop + 41 / 2));
}

TEST_F(PeeperTest, CakeOnAHardlyRisenPersonHasNoEffect)
{
    auto person = Make<OldManPeeper>();
    // 73 of its 80 pixels still in the hole: more than the height less 8.
    for (int tick = 0; tick < 7; ++tick)
        person->Update(1.0f, true);
    // After 7 ticks, 73 of the 80 pixels are still hidden, and the aim is moved down by the rise.
    ASSERT_FLOAT_EQ(person->rise, 73.0f);
    bool touched = false;
    EXPECT_FALSE(person->TrySplash(kFaceX, kFaceY + 73, 36, &touched));
    EXPECT_FALSE(touched);
    EXPECT_EQ(person->splashCount, 0);
    EXPECT_EQ(person->currentAnim, nullptr);
    EXPECT_TRUE(board.scores.empty());

    // At 72 hidden, which is 80 − 8, the cake counts.
    person->Update(1.0f, true);  // 72 hidden: now it counts
    EXPECT_TRUE(person->TrySplash(kFaceX, kFaceY + 72, 36, &touched));
}

TEST_F(PeeperTest, WhereTheCakeLandsDecidesTheCream)
{
    struct Case {
        const char* name;
        int x;
        int y;
        int radius;
        bool splashed;
        int creamed;
    };
    // Spot centres of the old man (pieces 20 x 20): (209, 261), (240, 252), (229, 224), (217, 286),
    // (228, 263).
    const Case cases[] = {
        {"on the face: every spot", kFaceX, kFaceY, 36, true, 5},
        {"a third of the radius from the face", kFaceX + 12, kFaceY - 12, 36, true, 5},
        {"below the face: the spots within reach", 217, 286, 36, true, 4},
        {"small reach at the lowest spot", 217, 296, 12, true, 1},
        {"beside the picture", kLeft - 40, kFaceY, 36, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the board so that each case's goal hits and scores start from zero.
        board = WallDouble();
        auto person = Make<OldManPeeper>();
        RiseFully(person.get());
        bool touched = false;
        // A splash brings one goal hit and an unfixed, non-wedding 10-point score, whatever the
        // number of creamed spots. A miss beside the picture brings none of these. touched matches
        // whether any spot was creamed.
        EXPECT_EQ(person->TrySplash(c.x, c.y, c.radius, &touched), c.splashed);
        // From (217, 286) with reach 36, four of the five spots are creamed and the one centred at
        // (229, 224) is not. With reach 12 at (217, 296), only the lowest spot, 10 px above, is
        // creamed.
        EXPECT_EQ(touched, c.creamed > 0);
        EXPECT_EQ(CreamedSpots(*person), c.creamed);
        EXPECT_EQ(person->splashCount, c.creamed);
        EXPECT_EQ(board.goalHits, c.splashed ? 1 : 0);
        ASSERT_EQ(board.scores.size(), c.splashed ? 1u : 0u);
        if (c.splashed) {
            EXPECT_EQ(board.scores[0].points, 10);
            EXPECT_FALSE(board.scores[0].fixed);
            EXPECT_FALSE(board.scores[0].bigCake);
        }
    }
}

TEST_F(PeeperTest, SecondCakeOnASplashedPersonAddsCreamButNoPoints)
{
    auto person = Make<OldManPeeper>();
    RiseFully(person.get());
    bool touched = false;
    // The first cake creams only the lowest spot, and 10 ticks then take the stay from 25 to 15.
    ASSERT_TRUE(person->TrySplash(217, 296, 12, &touched));
    for (int tick = 0; tick < 10; ++tick)
        person->Update(1.0f, true);
    ASSERT_FLOAT_EQ(person->stayTime, 15.0f);

    touched = false;
    // A second cake is no new splash: it returns false but touches. It creams the rest up to 5
    // spots and restores the stay to 25, with no extra goal hit or score.
    EXPECT_FALSE(person->TrySplash(kFaceX, kFaceY, 36, &touched));
    EXPECT_TRUE(touched);
    EXPECT_EQ(person->splashCount, 5);
    EXPECT_FLOAT_EQ(person->stayTime, 25.0f);
    EXPECT_EQ(board.goalHits, 1);
    EXPECT_EQ(board.scores.size(), 1u);
}

TEST_F(PeeperTest, FirstSplashOfADoorBoundPersonCountsTwice)
{
    auto person = Make<OldManPeeper>();
    // The hatchBound flag makes the first splash count two goal hits but still only one score.
    person->hatchBound = true;
    RiseFully(person.get());
    bool touched = false;
    ASSERT_TRUE(person->TrySplash(kFaceX, kFaceY, 36, &touched));
    EXPECT_EQ(board.goalHits, 2);
    EXPECT_EQ(board.scores.size(), 1u);
}

TEST_F(PeeperTest, WeddingCakeSplashesEvenAPersonNeedingMoreCakes)
{
    auto person = Make<HatManPeeper>();
    RiseFully(person.get());
    bool touched = false;
    // With the wedding cake size, the hat man is splashed at once despite needing 3 hits. All five
    // spots are creamed and the score is flagged bigCake.
    EXPECT_TRUE(person->TrySplash(400, 300, kWeddingCakeSize, &touched));
    EXPECT_EQ(person->splashCount, 5);
    ASSERT_EQ(board.scores.size(), 1u);
    EXPECT_TRUE(board.scores[0].bigCake);
    EXPECT_EQ(board.goalHits, 1);
}

TEST_F(PeeperTest, NearMissFlinchesAndOneLaughSilencesEverybodyForAWhile)
{
    auto first = Make<OldManPeeper>();
    auto second = Make<ClownPeeper>();
    RiseFully(first.get());
    RiseFully(second.get());
    TickSounds();
    bool touched = false;

    // 100 px right of the picture: close enough to flinch, too far to hit.
    EXPECT_FALSE(first->TrySplash(kLeft + 48 + 70, kFaceY, 36, &touched));
    EXPECT_FALSE(touched);
    EXPECT_EQ(first->currentAnim, &first->nearMissAnim);
    EXPECT_TRUE(PlayedNow(SOUND_OLDMAN_LAUGH));
    EXPECT_EQ(Peeper::shoutCooldown, 100);

    TickSounds();
    // The clown's picture is 56 px wide, so the aim is again 70 px past its edge. During the
    // cooldown he still flinches, but silently.
    EXPECT_FALSE(second->TrySplash(kLeft + 56 + 70, kFaceY, 36, &touched));
    EXPECT_EQ(second->currentAnim, &second->nearMissAnim);
    EXPECT_FALSE(PlayedEver(SOUND_CLOWN_LAUGH));

    // 100 cooldown ticks bring it back to 0.
    for (int tick = 0; tick < 100; ++tick)
        Peeper::TickShoutCooldown();
    EXPECT_EQ(Peeper::shoutCooldown, 0);
    // The animation is cleared so that the second near miss starts with no animation, as the first
    // did.
    second->currentAnim = nullptr;
    EXPECT_FALSE(second->TrySplash(kLeft + 56 + 70, kFaceY, 36, &touched));
    EXPECT_TRUE(PlayedNow(SOUND_CLOWN_LAUGH));
}

TEST_F(PeeperTest, NoReactionToCakesFarAwayOrOnceSplashed)
{
    struct Case {
        const char* name;
        int x;
        int y;
        bool splashFirst;
    };
    // Cases two and three both aim 120 px sideways and 100 px below the face area. A person
    // splashed first does not flinch at a near miss. None of the cases laugh, so the cooldown
    // stays 0.
    const Case cases[] = {
        {"120 px sideways", kLeft + 24 + 120, kTop + 40, false},
        {"100 px below", kLeft + 24, kTop + 40 + 100, false},
        {"close but already splashed", kLeft + 48 + 70, kFaceY, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto person = Make<OldManPeeper>();
        RiseFully(person.get());
        bool touched = false;
        if (c.splashFirst)
            person->TrySplash(kFaceX, kFaceY, 36, &touched);
        EXPECT_FALSE(person->TrySplash(c.x, c.y, 36, &touched));
        EXPECT_EQ(person->currentAnim, nullptr);
    }
    EXPECT_EQ(Peeper::shoutCooldown, 0);
}

TEST_F(PeeperTest, ReservedHitsKeepTheComboAliveAndStopTheAim)
{
    auto person = Make<HairBoyPeeper>();
    RiseFully(person.get());
    // Reserving a hit at 99 ticks since the last hit resets the count to 0, but at 100 it is left
    // alone. The hair boy's reservations stop at his 2 hits, although 1 + 5 were requested.
    board.ticksSinceHit = 99;
    person->AddSplashes(1);
    EXPECT_EQ(board.ticksSinceHit, 0);
    board.ticksSinceHit = 100;
    person->AddSplashes(5);
    EXPECT_EQ(board.ticksSinceHit, 100);
    EXPECT_EQ(person->hitsTaken, 2);

    // Every hit is spoken for: the aim no longer finds the person, a landing cake still does.
    EXPECT_FALSE(person->HitTest(person->x + 24, person->y + 35, 36, false));
    EXPECT_TRUE(person->HitTest(person->x + 24, person->y + 35, 36, true));
}

// Unsplashed drenching gives 500 and one goal hit, or two behind a door. Drenching an already
// splashed person gives 1000 and no goal hit. The score is fixed in every case.
TEST_F(PeeperTest, DrenchingScoresByWhetherThePersonWasSplashed)
{
    struct Case {
        const char* name;
        bool splashedFirst;
        bool hatchBound;
        int points;
        int goalHits;  // counted by the drenching alone
    };
    const Case cases[] = {
        {"unsplashed", false, false, 500, 1},
        {"unsplashed behind a door", false, true, 500, 2},
        {"already splashed", true, false, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board = WallDouble();
        auto person = Make<OldManPeeper>();
        person->hatchBound = c.hatchBound;
        RiseFully(person.get());
        bool touched = false;
        if (c.splashedFirst)
            person->TrySplash(217, 296, 12, &touched);
        // The count and scores are taken after any first splash, so that only Finish's effects are
        // compared.
        const int hitsBefore = board.goalHits;
        board.scores.clear();

        person->Finish();
        ASSERT_EQ(board.scores.size(), 1u);
        EXPECT_EQ(board.scores[0].points, c.points);
        EXPECT_TRUE(board.scores[0].fixed);
        EXPECT_EQ(board.goalHits - hitsBefore, c.goalHits);
        EXPECT_EQ(person->hitsLeft, 0);
        for (int i = 0; i < Peeper::kUsedSpots; ++i)
            EXPECT_EQ(person->spots[i].tinted, person->spots[i].alpha > 0);

        // It leaves at once, without a laugh, and turns blue-grey over 20 ticks.
        TickSounds();
        person->Update(1.0f, false);
        EXPECT_EQ(person->state, Peeper::kStateHiding);
        EXPECT_FALSE(PlayedEver(SOUND_OLDMAN_LAUGH));
        // The soak fade reaches 1 on the 20th update.
        for (int tick = 1; tick < 19; ++tick)
            person->Update(1.0f, false);
        EXPECT_LT(person->soakFade, 1.0f);
        person->Update(1.0f, false);
        EXPECT_FLOAT_EQ(person->soakFade, 1.0f);
        EXPECT_FALSE(person->HitTest(kFaceX, kFaceY, 36, false));
        // The tick that ends the stay does not sink it yet.
        EXPECT_EQ(RunUntilGone(person.get()), 80 - 19);
        EXPECT_TRUE(board.removed.back().second);
    }
}

TEST_F(PeeperTest, BlinksOnlyWhileUnsplashedAndAllowed)
{
    auto person = Make<OldManPeeper>();
    RiseFully(person.get());
    // A huge stay keeps the person out for all the ticks of the test.
    person->stayTime = 1.0e6f;
    // Passing true suppresses blinking, so no animation starts in 3000 ticks. Passing false lets
    // blinkAnim start before 3000 more ticks are up.
    for (int tick = 0; tick < 3000; ++tick) {
        person->Update(1.0f, true);
        ASSERT_EQ(person->currentAnim, nullptr);
    }
    bool blinked = false;
    for (int tick = 0; tick < 3000 && !blinked; ++tick) {
        person->Update(1.0f, false);
        blinked = person->currentAnim == &person->blinkAnim;
    }
    EXPECT_TRUE(blinked);

    bool touched = false;
    person->currentAnim = nullptr;
    person->TrySplash(kFaceX, kFaceY, 36, &touched);
    person->stayTime = 1.0e6f;
    // Once splashed, the person never blinks, even when blinking is allowed.
    for (int tick = 0; tick < 3000; ++tick) {
        person->Update(1.0f, false);
        ASSERT_EQ(person->currentAnim, nullptr);
    }
}

TEST_F(PeeperTest, HeartsFadeInAndSlideToCentreTheHitsLeft)
{
    auto person = Make<HatManPeeper>();
    // The hearts are centred with 12 px per hit left: −36 for the hat man's 3 hits.
    EXPECT_FLOAT_EQ(person->heartsOffset, -36.0f);
    RiseFully(person.get());
    EXPECT_EQ(person->heartAlpha, 4);  // no hearts while rising, the first step on the tick it is out
    for (int tick = 0; tick < 70; ++tick)
        person->Update(1.0f, true);
    // The heart alpha rises 4 a tick and is capped at 255: 4 + 70 × 4 exceeds 255.
    EXPECT_EQ(person->heartAlpha, 255);

    bool touched = false;
    ASSERT_TRUE(person->TrySplash(person->x + 24, person->y + 34, 36, &touched));
    ASSERT_EQ(person->hitsLeft, 2);
    // With 2 hits left, the target is −24. The offset slides 1 a tick, giving −25 after 11 ticks
    // and −24 after 12, and then it stays there.
    for (int tick = 0; tick < 11; ++tick)
        person->Update(1.0f, true);
    EXPECT_FLOAT_EQ(person->heartsOffset, -25.0f);
    person->Update(1.0f, true);
    EXPECT_FLOAT_EQ(person->heartsOffset, -24.0f);
    person->Update(1.0f, true);
    EXPECT_FLOAT_EQ(person->heartsOffset, -24.0f);

    person->StartHiding(false);
    person->Update(1.0f, true);
    // While hiding, the hearts fade 8 a tick.
    EXPECT_EQ(person->heartAlpha, 255 - 8);
}

// Whether two packed RGB colours agree within the rounding of the blitter.
bool Near(std::uint32_t a, std::uint32_t b)
{
    // Compares the blue, green and red bytes in turn, allowing a difference of 2 in each; the
    // alpha byte is ignored.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFFu);
        const int cb = static_cast<int>((b >> shift) & 0xFFu);
        if (std::abs(ca - cb) > 2)
            return false;
    }
    return true;
}

// Cels of distinct grey levels, so that the drawn cel can be read back from one pixel.
void PaintCels(MemoryImage* image)
{
    std::uint32_t* const bits = image->GetBits();
    const int celWidth = image->GetCelWidth();
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
            // Cel i is opaque grey 40 + 40 × i, so cel 0 reads 0x28 and cel 4 reads 0xC8.
            const std::uint32_t level = 40u + 40u * static_cast<std::uint32_t>(x / celWidth);
            bits[y * image->GetWidth() + x] = 0xFF000000u | (level << 16) | (level << 8) | level;
        }
    image->BitsChanged();
}

TEST_F(PeeperTest, DrawsIdleSplashedAndDrenchedPictures)
{
    auto* const sheet = MakeImage(48 * 5, 80, 5);
    PaintCels(sheet);
    SetImage(&IMAGE_OLD_MAN_PEEPER, sheet);
    auto* const cream = MakeImage(20, 20);
    Fill(cream, 0xFFFF00FFu);
    SetImage(&IMAGE_CAKE_PIECE_4, cream);

    auto person = Make<OldManPeeper>();
    RiseFully(person.get());
    auto* const screen = MakeImage(400, 400);
    const auto pixel = [screen](int x, int y) { return screen->GetBits()[y * 400 + x] & 0x00FFFFFFu; };
    std::unique_ptr<Graphics> g(screen->GetGraphics());

    // An idle person is drawn with cel 0.
    person->Draw(g.get());
    EXPECT_TRUE(Near(pixel(kLeft + 30, kTop + 70), 0x282828u));  // cel 0

    bool touched = false;
    person->TrySplash(kFaceX, kFaceY, 36, &touched);
    person->Draw(g.get());
    // A splashed person is drawn with cel 4, with the magenta cream piece on top.
    EXPECT_TRUE(Near(pixel(kLeft + 30, kTop + 70), 0xC8C8C8u));  // cel 4
    EXPECT_TRUE(Near(pixel(kLeft + 5, kTop + 40), 0xFF00FFu));  // spot 1 is piece 4 at (-1, 31)

    person->Finish();
    for (int tick = 0; tick < 20; ++tick)
        person->Update(1.0f, true);
    person->Draw(g.get());
    // The person is sinking by now, so the sampled pixel is moved down by the rise.
    const std::uint32_t drenched = pixel(kLeft + 30, kTop + 70 + static_cast<int>(person->rise));
    // Fully soaked, the grey 200 keeps its blue and has its red scaled by 180/255 to about 141.
    EXPECT_NEAR(static_cast<int>(drenched >> 16), 200 * 180 / 255, 2);
    EXPECT_NEAR(static_cast<int>(drenched & 0xFF), 200, 2);
    // Drawing leaves the graphics context with colourizing turned off.
    EXPECT_FALSE(g->GetColorizeImages());
}

}  // namespace
}  // namespace Vorn::CakeTest

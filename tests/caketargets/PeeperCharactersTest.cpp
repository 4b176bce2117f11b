// The nine kinds of people: their stays by game and difficulty, the ones that eat cakes before they
// are splashed, the manager who must not be hit and the lollipop girl's hands.

#include <functional>
#include <memory>
#include <string>

#include "caketargets/CakeTestSupport.h"
#include "game/cake/CakeThrow.h"
#include "game/cake/PeeperCharacters.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn::CakeTest {
namespace {

using Factory = std::function<Peeper*(CakeWallListener*)>;

// Builds a Factory that constructs the given kind on the board it is passed, with a null second
// constructor argument. The caller owns the raw pointer it returns and wraps it in a unique_ptr.
template <typename Kind>
Factory Of()
{
    return [](CakeWallListener* board) { return new Kind(board, nullptr); };
}

// Adds helpers shared by the tests below: one places a person at one fixed hatch spot, one lets it
// rise, and two find where to aim at its face.
class PeeperCharactersTest : public CakeFixture {
protected:
    // The person is built on the fixture's board and put in a hatch with its bottom at 300 and its
    // centre x at 400. This follows the argument order that PeeperTest's Make uses. Ownership
    // passes to the caller.
    std::unique_ptr<Peeper> Place(const Factory& make)
    {
        std::unique_ptr<Peeper> person(make(&board));
        person->PlaceInHatch(300, 400);
        return person;
    }

    // Ticks one unit at a time with blinking suppressed (the true argument) until the state leaves
    // kStateRising.
    static void RiseFully(Peeper* person)
    {
        while (person->state == Peeper::kStateRising)
            person->Update(1.0f, true);
    }

    // FaceX and FaceY give the face in screen coordinates. FaceY adds rise so the aim follows a
    // person still partly in the hole; once fully up, rise is 0 and it is just y + headY.
    static int FaceX(const Peeper& person) { return person.x + person.headX; }
    static int FaceY(const Peeper& person) { return person.y + person.headY + static_cast<int>(person.rise); }
};

// For the three kinds listed both ways, the numbered easy stays are 25/24 of the endless easy
// ones: 375/360, 125/120 and 218.75/210. Difficulty 7 gives the old man the same 240 as hard. The
// manager stays 200 in every case listed.
TEST_F(PeeperCharactersTest, StayDependsOnTheGameAndItsDifficulty)
{
    struct Case {
        const char* name;
        Factory make;
        bool endless;
        int difficulty;
        float stay;
    };
    const Case cases[] = {
        {"old man, numbered, easy", Of<OldManPeeper>(), false, 0, 375.0f},
        {"old man, endless, easy", Of<OldManPeeper>(), true, 0, 360.0f},
        {"old man, hard", Of<OldManPeeper>(), false, 2, 240.0f},
        {"old man, a difficulty beyond hard", Of<OldManPeeper>(), true, 7, 240.0f},
        {"hair boy, numbered, easy", Of<HairBoyPeeper>(), false, 0, 125.0f},
        {"hair boy, endless, easy", Of<HairBoyPeeper>(), true, 0, 120.0000076f},
        {"hat man, numbered, easy", Of<HatManPeeper>(), false, 0, 218.75f},
        {"hat man, endless, easy", Of<HatManPeeper>(), true, 0, 210.0000153f},
        {"hat boy, endless, easy", Of<HatBoyPeeper>(), true, 0, 240.0000153f},
        {"clown, endless, easy", Of<ClownPeeper>(), true, 0, 180.0f},
        {"lollipop girl, medium", Of<LollipopGirlPeeper>(), false, 1, 125.0f},
        {"couple, hard", Of<CouplePeepers>(), false, 2, 120.0f},
        {"manager, numbered, easy", Of<ManagerPeeper>(), false, 0, 200.0f},
        {"manager, endless, hard", Of<ManagerPeeper>(), true, 2, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board.endless = c.endless;
        board.difficulty = c.difficulty;
        // The board's endless flag and difficulty are set before the person is made because
        // stayTime is already fixed once the constructor returns.
        std::unique_ptr<Peeper> person(c.make(&board));
        // Bit-exact: the single-precision products are what the people stay.
        EXPECT_EQ(person->stayTime, c.stay);
    }
}

// A one-hit kind skips the reserving loop, so its very first TakeHit must already return false.
TEST_F(PeeperCharactersTest, PeopleNeedingSeveralCakesEatAllButTheLast)
{
    struct Case {
        const char* name;
        Factory make;
        int hits;
    };
    const Case cases[] = {
        {"hair boy", Of<HairBoyPeeper>(), 2},
        {"lollipop girl", Of<LollipopGirlPeeper>(), 2},
        {"hat man", Of<HatManPeeper>(), 3},
        {"old man", Of<OldManPeeper>(), 1},
        {"business man", Of<BusinessManPeeper>(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the recording board so that goalHits and scores count only this case.
        board = WallDouble();
        auto person = Place(c.make);
        RiseFully(person.get());
        // The stay once fully up, which is the base that each eaten cake adds 50 ticks to.
        const float stay = person->stayTime;

        // Throws at the person: each but the last starts the eating pose and reserves a hit.
        for (int throwIndex = 0; throwIndex < c.hits - 1; ++throwIndex) {
            // TakeHit is called with the face and a 36 reach. Each call before the last succeeds
            // and switches to takeHitAnim. AddSplashes(1) then records the reserved hit, and with
            // every hit reserved the next TakeHit fails.
            ASSERT_TRUE(person->TakeHit(FaceX(*person), FaceY(*person), 36));
            EXPECT_EQ(person->currentAnim, &person->takeHitAnim);
            person->AddSplashes(1);
        }
        EXPECT_FALSE(person->TakeHit(FaceX(*person), FaceY(*person), 36));

        // Landing cakes: eaten with a shake and 50 more ticks, then the splash.
        bool touched = false;
        // Each landing cake before the last is eaten: TrySplash still returns true and plays
        // hitAnim, and one hit is taken off hitsLeft. No cream, goal or score comes of it. Example
        // with the hat man (3 hits): stay + 50 with 2 left, then stay + 100 with 1 left.
        for (int eaten = 1; eaten < c.hits; ++eaten) {
            ASSERT_TRUE(person->TrySplash(FaceX(*person), FaceY(*person), 36, &touched));
            EXPECT_EQ(person->currentAnim, &person->hitAnim);
            EXPECT_FLOAT_EQ(person->stayTime, stay + 50.0f * static_cast<float>(eaten));
            EXPECT_EQ(person->hitsLeft, c.hits - eaten);
            EXPECT_EQ(person->splashCount, 0);
            EXPECT_EQ(board.goalHits, 0);
            EXPECT_TRUE(board.scores.empty());
        }
        // Eaten cakes never report a touch.
        EXPECT_FALSE(touched);
        // The last cake creams all kUsedSpots spots, clears the animation and brings one goal hit
        // and a 10-point score.
        ASSERT_TRUE(person->TrySplash(FaceX(*person), FaceY(*person), 36, &touched));
        EXPECT_TRUE(touched);
        EXPECT_EQ(person->splashCount, Peeper::kUsedSpots);
        EXPECT_EQ(person->hitsLeft, 0);
        EXPECT_EQ(person->currentAnim, nullptr);
        EXPECT_EQ(board.goalHits, 1);
        ASSERT_EQ(board.scores.size(), 1u);
        EXPECT_EQ(board.scores[0].points, 10);
    }
}

TEST_F(PeeperCharactersTest, SplashingTheManagerSendsNoPointsButAnAngryBoard)
{
    auto person = Place(Of<ManagerPeeper>());
    // He starts 92 deep in the hole, 12 more than the rise the old man starts with in PeeperTest.
    EXPECT_FLOAT_EQ(person->rise, 80.0f + 12.0f);
    RiseFully(person.get());
    // Unlike an ordinary person, he is not idle once fully up.
    EXPECT_FALSE(person->IsIdle());

    bool touched = false;
    // A wedding-cake-sized cake does nothing to him: no touch, no cream, no report.
    EXPECT_FALSE(person->TrySplash(FaceX(*person), FaceY(*person), kWeddingCakeSize, &touched));
    EXPECT_FALSE(touched);
    EXPECT_EQ(person->splashCount, 0);
    EXPECT_TRUE(board.managerHits.empty());

    // An ordinary cake reports his position once to managerHits. It sets his stay to 150 and
    // knocks his hat, but brings neither a goal hit nor points.
    ASSERT_TRUE(person->TrySplash(FaceX(*person), FaceY(*person), 36, &touched));
    ASSERT_EQ(board.managerHits.size(), 1u);
    EXPECT_EQ(board.managerHits[0], std::make_pair(person->x, person->y));
    EXPECT_FLOAT_EQ(person->stayTime, 150.0f);
    EXPECT_TRUE(static_cast<ManagerPeeper*>(person.get())->hatKnocked);
    EXPECT_EQ(board.goalHits, 0);
    EXPECT_TRUE(board.scores.empty());

    // A second splash does not anger the board again.
    person->TrySplash(FaceX(*person), FaceY(*person), 36, &touched);
    EXPECT_EQ(board.managerHits.size(), 1u);

    // He sinks back to below his hat.
    person->stayTime = 1.0f;
    // The stay-ending tick does not sink him. He then sinks 92 at 2 a tick, and the 46th sinking
    // tick reports him gone, so 1 + 45 updates return true.
    int ticks = 0;
    while (person->Update(1.0f, true))
        ++ticks;
    EXPECT_EQ(ticks, 1 + 92 / 2 - 1);
    // The removal is reported with its second flag set, as for a splashed person.
    EXPECT_TRUE(board.removed.back().second);
}

// Finish, the drenching, takes the manager's path: one manager report, no score or goal, no hits
// left, zero stay and finished.
TEST_F(PeeperCharactersTest, DrenchingTheManagerIsLikeSplashingHim)
{
    auto person = Place(Of<ManagerPeeper>());
    RiseFully(person.get());
    person->Finish();
    ASSERT_EQ(board.managerHits.size(), 1u);
    EXPECT_TRUE(board.scores.empty());
    EXPECT_EQ(board.goalHits, 0);
    EXPECT_EQ(person->hitsLeft, 0);
    EXPECT_FLOAT_EQ(person->stayTime, 0.0f);
    EXPECT_TRUE(person->finished);
}

// A splash followed by Finish must still leave exactly one manager report.
TEST_F(PeeperCharactersTest, ManagerSplashedThenDrenchedAngersTheBoardOnce)
{
    auto person = Place(Of<ManagerPeeper>());
    RiseFully(person.get());
    bool touched = false;
    person->TrySplash(FaceX(*person), FaceY(*person), 36, &touched);
    person->Finish();
    EXPECT_EQ(board.managerHits.size(), 1u);
}

// Her hands slide at 0.5 a tick and stop at 13. The arrival tick plus the 25 ticks of the loop
// make 26 steps, and 26 × 0.5 = 13. Once hiding, they slide back at the same rate: two ticks give
// 13 − 1 = 12.
TEST_F(PeeperCharactersTest, LollipopGirlSlidesHerHandsOutOnlyWhileFullyUp)
{
    auto person = Place(Of<LollipopGirlPeeper>());
    auto* const girl = static_cast<LollipopGirlPeeper*>(person.get());
    while (girl->rise > 0.0f) {
        girl->Update(1.0f, true);
        // The tick on which she arrives already slides them.
        if (girl->rise > 0.0f) {
            ASSERT_FLOAT_EQ(girl->handsOffset, 0.0f);
        }
    }
    for (int tick = 1; tick < 26; ++tick)
        girl->Update(1.0f, true);
    EXPECT_FLOAT_EQ(girl->handsOffset, 13.0f);
    girl->Update(1.0f, true);
    EXPECT_FLOAT_EQ(girl->handsOffset, 13.0f);

    girl->StartHiding(false);
    girl->Update(1.0f, true);
    girl->Update(1.0f, true);
    EXPECT_FLOAT_EQ(girl->handsOffset, 12.0f);
}

// The aim is 60 px right of the picture's right edge at face height, close enough to flinch but
// not to hit. Every kind, the manager included, plays nearMissAnim; only the laughers start the
// 100-tick shout cooldown.
TEST_F(PeeperCharactersTest, EveryKindLaughsAtANearMissExceptTheManager)
{
    struct Case {
        const char* name;
        Factory make;
        int* laugh;
    };
    const Case cases[] = {
        {"old man", Of<OldManPeeper>(), &SOUND_OLDMAN_LAUGH},
        {"hair boy", Of<HairBoyPeeper>(), &SOUND_HAIRBOY_LAUGH},
        {"hat man", Of<HatManPeeper>(), &SOUND_HATMAN_LAUGH},
        {"business man", Of<BusinessManPeeper>(), &SOUND_BUSINESSMAN_LAUGH},
        {"hat boy", Of<HatBoyPeeper>(), &SOUND_HATBOY_LAUGH},
        {"clown", Of<ClownPeeper>(), &SOUND_CLOWN_LAUGH},
        {"lollipop girl", Of<LollipopGirlPeeper>(), &SOUND_LOLLIPOP_LAUGH},
        {"couple", Of<CouplePeepers>(), &SOUND_COUPLE_LAUGH},
        {"manager", Of<ManagerPeeper>(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cooldown is zeroed before each case, so that the previous case's laugh does not
        // silence this one.
        Peeper::shoutCooldown = 0;
        TickSounds();
        auto person = Place(c.make);
        RiseFully(person.get());
        bool touched = false;
        EXPECT_FALSE(person->TrySplash(person->x + person->GetCelWidth() + 60, FaceY(*person), 36, &touched));
        EXPECT_EQ(person->currentAnim, &person->nearMissAnim);
        if (c.laugh != nullptr) {
            EXPECT_TRUE(PlayedNow(*c.laugh));
            EXPECT_EQ(Peeper::shoutCooldown, 100);
        } else {
            EXPECT_EQ(Peeper::shoutCooldown, 0);
        }
    }
}

// Each round first calls TickSounds 101 times and places a new person. It then scans every fixture
// sound id for what the splash played this tick. Only the kind's own hit sound counts as a cry.
// For the couple every sound counts as another sound, so any sound at all fails.
TEST_F(PeeperCharactersTest, OnlyTheCoupleNeverCries)
{
    // A cry comes with one splash in four on average: forty splashes of each kind hear it.
    struct Case {
        const char* name;
        Factory make;
        int* cry;
    };
    const Case cases[] = {
        {"old man", Of<OldManPeeper>(), &SOUND_OLDMAN_HIT},
        {"clown", Of<ClownPeeper>(), &SOUND_CLOWN_HIT},
        {"couple", Of<CouplePeepers>(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int cries = 0;
        int otherSounds = 0;
        for (int round = 0; round < 40; ++round) {
            for (int gap = 0; gap <= 100; ++gap)
                TickSounds();
            auto person = Place(c.make);
            RiseFully(person.get());
            bool touched = false;
            ASSERT_TRUE(person->TrySplash(FaceX(*person), FaceY(*person), 36, &touched));
            for (int id = 1; id <= kFixtureSoundCount; ++id) {
                if (!PlayedNow(id))
                    continue;
                if (c.cry != nullptr && id == *c.cry)
                    ++cries;
                else
                    ++otherSounds;
            }
        }
        if (c.cry != nullptr) {
            EXPECT_GT(cries, 0);
        }
        EXPECT_EQ(otherSounds, 0);
    }
}

}  // namespace
}  // namespace Vorn::CakeTest

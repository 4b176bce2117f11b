// The static hit masks of the balloon targets, built from the mask pictures of the generated data set,
// and hit tests on the targets with them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/DataSetPictures.h"
#include "game/balloon/BalloonHolder.h"
#include "game/balloon/BalloonPassersBy.h"
#include "game/balloon/SpecialBalloons.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/HitMask.h"

#ifdef ZG_DATA_SET_FOLDER

namespace Vorn::BalloonTest {
namespace {

// The data set's masks and balloon-board pictures, loaded once for the suite.
class DataSetMasks : public ::testing::Test {
protected:
    // Loads the data set's mask and balloon-board pictures once for the whole suite, and only then
    // builds every static hit mask, because the masks are built from those pictures and are later
    // checked against their sizes.
    static void SetUpTestSuite()
    {
        pictures = new Testing::DataSetPictures(
            ZG_DATA_SET_FOLDER, {{"Mask", FetchMaskResources}, {"BalloonBoard", FetchBalloonBoardResources}});
        DogBalloon::CreateHitMasks();
        GlimboBalloon::CreateHitMasks();
        StarBalloon::CreateHitMasks();
        BalloonHolder::CreateHitMasks();
        Biker::CreateHitMask();
        StiltWalker::CreateHitMask();
    }

    // Frees each static mask before deleting the pictures, and nulls the shared pointer so that no
    // later code can reach the deleted loader.
    static void TearDownTestSuite()
    {
        DogBalloon::FreeHitMasks();
        GlimboBalloon::FreeHitMasks();
        StarBalloon::FreeHitMasks();
        BalloonHolder::FreeHitMasks();
        Biker::FreeHitMask();
        StiltWalker::FreeHitMask();
        delete pictures;
        pictures = nullptr;
    }

    // If the data set failed to load, each test stops at its start and reports the loader's error
    // text instead of running against masks that could not be built.
    void SetUp() override { ASSERT_TRUE(pictures->Loaded()) << pictures->ErrorText(); }

    // Stands the balloon upright (top direction x of 0) on a straight five-point string anchored
    // at (400, 560) and pointing straight up (0, -1). One update then runs before the tests read
    // the balloon's centre and hit points.
    static void Hold(Balloon* balloon)
    {
        balloon->SetTopDirectionX(0.0f);
        balloon->InitString(5, 400.0f, 560.0f, 0.0f, -1.0f);
        balloon->MoveAnchor(400.0f, 560.0f, 0.0f, -1.0f);
        balloon->Update(1.0f);
    }

    // Points of a grid around the balloon's centre that its hit test of the reach takes.
    static int CountHits(Balloon* balloon, int reach)
    {
        // The centre is truncated to whole pixels and passed with 150 as the grid's size. Each
        // point counts when HitTest returns nonzero for the given reach, whichever part it names.
        return Testing::CountGridHits(static_cast<int>(balloon->GetCentreX()), static_cast<int>(balloon->GetCentreY()),
                                      150, [&](int x, int y) { return balloon->HitTest(x, y, reach) != 0; });
    }

    // Inline static, so every test of the suite shares one loader; it is null outside the suite's
    // lifetime.
    static inline Testing::DataSetPictures* pictures = nullptr;
};

TEST_F(DataSetMasks, EveryMaskIsBuiltToItsPicturesSize)
{
    // celColumn marks pictures that hold several cels: such masks must match one cel's width and
    // height, not the whole sheet's.
    struct Case {
        std::string name;
        const HitMask* mask;
        Image* picture;
        bool celColumn;
    };
    // The kindMasks indices follow the same kind order as the holder list in the hit test below (0
    // academic, 3 couple, 4 flying girl, 7 salesman). partMasks is indexed by part, then reach.
    std::vector<Case> cases = {
        {"biker", Biker::hitMask, IMAGE_BIKER_MASK, true},
        {"stilt walker", StiltWalker::hitMask, IMAGE_STILT_WALKER_MASK, true},
        {"academic", BalloonHolder::kindMasks[0], IMAGE_ACADEMIC_BALLOON_HOLDER_MASK, true},
        {"couple", BalloonHolder::kindMasks[3], IMAGE_LOVING_BALLOON_HOLDERS_MASK, true},
        {"flying girl", BalloonHolder::kindMasks[4], IMAGE_FLYING_GIRL_MASK, false},
        {"flying girl walking", BalloonHolder::flyingGirlWalkingMask, IMAGE_FLYING_GIRL_WALKING_MASK, false},
        {"salesman", BalloonHolder::kindMasks[7], IMAGE_SALESMAN_BALLOON_HOLDER_MASK, true},
        {"Glimbo reach 3", GlimboBalloon::wholeMasks[3], IMAGE_GLIMBO_BALLOON_MASK_3, false},
        {"star hit reach 1", StarBalloon::damagedMasks[1], IMAGE_STAR_BALLOON_HIT_MASK_1, false},
        {"dog back reach 2", DogBalloon::partMasks[2][2], IMAGE_DOG_BALLOON_BACK_MASK_2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.mask, nullptr);
        ASSERT_NE(c.picture, nullptr);
        EXPECT_FALSE(c.mask->IsEmpty());
        // Example: for the biker the mask width must equal GetCelWidth(); for the Glimbo reach-3
        // mask it must equal the full GetWidth().
        EXPECT_EQ(c.mask->width, c.celColumn ? c.picture->GetCelWidth() : c.picture->GetWidth());
        EXPECT_EQ(c.mask->height, c.celColumn ? c.picture->GetCelHeight() : c.picture->GetHeight());
    }
    // Every holder kind must have a mask, including the kinds whose sizes are not checked above.
    for (const HitMask* mask : BalloonHolder::kindMasks)
        EXPECT_NE(mask, nullptr);
}

TEST_F(DataSetMasks, BuildingAgainReplacesTheMasksAndFreeingClearsThem)
{
    // Building while masks already exist must replace them and leave a non-null mask, not fail.
    Biker::CreateHitMask();
    ASSERT_NE(Biker::hitMask, nullptr);
    Biker::FreeHitMask();
    EXPECT_EQ(Biker::hitMask, nullptr);
    GlimboBalloon::CreateHitMasks();
    GlimboBalloon::FreeHitMasks();
    for (const HitMask* mask : GlimboBalloon::wholeMasks)
        EXPECT_EQ(mask, nullptr);
    // Rebuilds what this test freed, so the suite's later tests and TearDownTestSuite find the
    // masks in place.
    Biker::CreateHitMask();
    GlimboBalloon::CreateHitMasks();
}

TEST_F(DataSetMasks, TheBalloonsAreHitAtTheirHitPointsAndWiderWithEachReach)
{
    struct Case {
        const char* name;
        std::unique_ptr<Balloon> balloon;
    };
    Case cases[] = {{"Glimbo", std::make_unique<GlimboBalloon>()}, {"star", std::make_unique<StarBalloon>()}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Balloon* balloon = c.balloon.get();
        Hold(balloon);
        for (int reach = 0; reach < 4; ++reach) {
            // Hit point 0 must give 1 (the first part) at every reach from 0 to 3, so no reach can
            // lose the balloon's own middle.
            EXPECT_EQ(balloon->HitTest(static_cast<int>(balloon->GetHitPointX(0)),
                                       static_cast<int>(balloon->GetHitPointY(0)), reach),
                      1)
                << "reach " << reach;
        }
        // Even the widest reach, 3, must miss a point 140 pixels to the right of the centre.
        EXPECT_EQ(balloon->HitTest(static_cast<int>(balloon->GetCentreX()) + 140,
                                   static_cast<int>(balloon->GetCentreY()), 3),
                  0);
        // Starting from 0 means reach 0 must already hit at least one grid point, and each later
        // reach must hit strictly more than the one before.
        int previous = 0;
        for (int reach = 0; reach < 4; ++reach) {
            const int hits = CountHits(balloon, reach);
            EXPECT_GT(hits, previous) << "reach " << reach;
            previous = hits;
        }
    }
}

TEST_F(DataSetMasks, EachDogPartIsHitAtItsOwnPoint)
{
    DogBalloon dog;
    Hold(&dog);
    for (int part = 0; part < DogBalloon::kParts; ++part) {
        const int x = static_cast<int>(dog.GetHitPointX(part));
        const int y = static_cast<int>(dog.GetHitPointY(part));
        // HitTest answers part + 1, so 0 stays free to mean a miss; for example, part 2's hit
        // point must give 3.
        EXPECT_EQ(dog.HitTest(x, y, 0), part + 1) << "part " << part;
    }
}

TEST_F(DataSetMasks, EveryHolderIsHitInTheMiddleOfItsFigureAndNotAtItsCorner)
{
    using Make = BalloonHolder* (*)();
    // Capture-free lambdas convert to the plain function pointer Make. Each builds a holder with
    // no listener, in the kind order the index checks above rely on.
    const Make kinds[] = {
        [] { return static_cast<BalloonHolder*>(new AcademicBalloonHolder(nullptr)); },
        [] { return static_cast<BalloonHolder*>(new EnglishBalloonHolder(nullptr)); },
        [] { return static_cast<BalloonHolder*>(new OldWomanBalloonHolder(nullptr)); },
        [] { return static_cast<BalloonHolder*>(new LovingBalloonHolders(nullptr)); },
        [] { return static_cast<BalloonHolder*>(new FlyingGirlBalloonHolder(nullptr)); },
        [] { return static_cast<BalloonHolder*>(new BoyBalloonHolder(nullptr)); },
        [] { return static_cast<BalloonHolder*>(new LollipopBalloonHolder(nullptr)); },
        [] { return static_cast<BalloonHolder*>(new SalesmanBalloonHolder(nullptr)); },
    };
    for (const Make make : kinds) {
        for (const bool fromLeft : {false, true}) {
            // A fresh holder for each direction, so entering from one side leaves nothing behind
            // for the other.
            std::unique_ptr<BalloonHolder> holder(make());
            SCOPED_TRACE("kind " + std::to_string(holder->kind) + (fromLeft ? " from the left" : ""));
            if (fromLeft)
                holder->EnterFromLeft();
            else
                holder->EnterFromRight();
            // x is overwritten after entering, so both directions are tested at the same left edge
            // of 300 whatever start position Enter chose.
            holder->x = 300.0f;
            const int left = 300;
            const int top = static_cast<int>(holder->GetY());
            const int width = holder->GetCelWidth();
            // The middle uses half the cel width across and half the figure mask's height down.
            // The returned smash is owned here and freed at scope end.
            std::unique_ptr<Smash> middle(
                holder->CreateSmashAt(left + width / 2, top + holder->figureMask->height / 2, 0, nullptr));
            EXPECT_NE(middle, nullptr);
            std::unique_ptr<Smash> corner(holder->CreateSmashAt(left, top, 0, nullptr));
            // The holder's top-left corner lies outside its figure, so no smash may be made there.
            EXPECT_EQ(corner, nullptr);
        }
    }
}

TEST_F(DataSetMasks, ThePassersByAreHitOnTheirFiguresOnly)
{
    for (const bool fromLeft : {false, true}) {
        SCOPED_TRACE(fromLeft ? "from the left" : "from the right");
        Biker biker;
        biker.Start(fromLeft);
        biker.x = 300.0f;
        // 260 and 169 are taken as the top rows of the biker's and the stilt walker's figures: the
        // mask's middle must hit, the top-left corner must not, in both directions.
        EXPECT_TRUE(biker.HitTest(300 + Biker::hitMask->width / 2, 260 + Biker::hitMask->height / 2));
        EXPECT_FALSE(biker.HitTest(300, 260));
        StiltWalker walker;
        walker.Start(fromLeft);
        walker.x = 300.0f;
        EXPECT_TRUE(walker.HitTest(300 + StiltWalker::hitMask->width / 2, 169 + StiltWalker::hitMask->height / 2));
        EXPECT_FALSE(walker.HitTest(300, 169));
    }
}

}  // namespace
}  // namespace Vorn::BalloonTest

#endif

// What the balloon targets draw: glows and bodies, the damaged balloons' cels, the dog's parts, the
// fading holder and the mirrored passers-by, recorded by an image that keeps the calls it receives.

#include <memory>
#include <string>
#include <vector>

#include "balloon/BalloonTestSupport.h"
#include "engine/graphics/Graphics.h"
#include "game/balloon/BalloonHolder.h"
#include "game/balloon/BalloonPassersBy.h"
#include "game/balloon/SpecialBalloons.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn::BalloonTest {
namespace {

// One recorded draw: the image drawn from, the part of it used, the tint, the draw mode, and
// whether it was flipped.
struct DrawCall {
    const Image* source;  // null for lines
    Rect sourceRect;
    Color colour;
    int mode;
    bool mirrored;
};

// An 800 by 600 Image whose blit and line overrides record each call in order instead of drawing.
// Destination positions, scales, angles and matrices are dropped, so a test can check only which
// image and cel was drawn, with what colour and mode, and whether it was mirrored.
class DrawLog : public Image {
public:
    DrawLog()
    {
        width = 800;
        height = 600;
    }

    // Of the recorded calls, only BltMirror sets the mirrored flag.
    void Blt(Image* src, int, int, const Rect& r, const Color& c, int mode) override { Add(src, r, c, mode, false); }
    void BltMirror(Image* src, int, int, const Rect& r, const Color& c, int mode) override
    {
        Add(src, r, c, mode, true);
    }
    // The first Rect is recorded as the source. The second Rect is ignored.
    void BltF(Image* src, float, float, const Rect& r, const Rect&, const Color& c, int mode) override
    {
        Add(src, r, c, mode, false);
    }
    void BltRotated(Image* src, float, float, const Rect& r, const Rect&, const Color& c, int mode, double, float,
                    float) override
    {
        Add(src, r, c, mode, false);
    }
    // The Rect that comes after the draw mode is recorded as the source. The Rect before the
    // colour is ignored.
    void BltMatrix(Image* src, float, float, const Matrix3&, const Rect&, const Color& c, int mode, const Rect& r,
                   bool) override
    {
        Add(src, r, c, mode, false);
    }
    // A line has no source image, so Of(nullptr) selects exactly the lines, in the order they were
    // drawn.
    void DrawLine(double, double, double, double, const Color& c, int mode) override
    {
        calls.push_back({nullptr, Rect(), c, mode, false});
    }

    // Returns copies of the calls drawn from the given image, in the order they were made. The
    // result is empty when nothing came from it.
    std::vector<DrawCall> Of(const Image* source) const
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : calls)
            if (call.source == source)
                found.push_back(call);
        return found;
    }

    std::vector<DrawCall> calls;

private:
    void Add(Image* src, const Rect& r, const Color& c, int mode, bool mirrored)
    {
        calls.push_back({src, r, c, mode, mirrored});
    }
};

// Each test gets a Graphics that draws into the log, and a 64 by 74 image for balloons to use as
// their glow.
class Drawing : public BalloonFixture {
protected:
    void SetUp() override
    {
        BalloonFixture::SetUp();
        // The log is created first because it is declared before graphics. In reverse order,
        // graphics is destroyed before the image it points at.
        graphics = std::make_unique<Graphics>(&log);
        glowImage = MakeImage(64, 74);
    }

    DrawLog log;
    std::unique_ptr<Graphics> graphics;
    Image* glowImage = nullptr;
};

TEST_F(Drawing, TheGlowGoesAdditivelyUnderAFadedBody)
{
    struct Case {
        float glow;
        bool glowDrawn;
        int glowGrey;
        int bodyAlpha;
    };
    // The cases fit a glow grey of glow times 255, truncated (0.5 gives 127), and a body alpha of
    // 255 minus 160 times glow: 255, 175 and 95. At glow 0 no glow is drawn at all.
    const Case cases[] = {{0.0f, false, 0, 255}, {0.5f, true, 127, 175}, {1.0f, true, 255, 95}};
    for (const Case& c : cases) {
        SCOPED_TRACE("glow " + std::to_string(c.glow));
        // The log is shared by all cases, so it is cleared to keep each case's calls apart.
        log.calls.clear();
        std::unique_ptr<Balloon> balloon(MakePlainBalloon());
        balloon->SetGlowImage(glowImage);
        HoldAt(balloon.get(), 400.0f, 500.0f);
        balloon->glowLevel = c.glow;
        balloon->Draw(graphics.get());
        const std::vector<DrawCall> glows = log.Of(glowImage);
        ASSERT_EQ(glows.size(), c.glowDrawn ? 1u : 0u);
        if (c.glowDrawn) {
            EXPECT_EQ(glows[0].mode, DRAWMODE_ADDITIVE);
            EXPECT_EQ(glows[0].colour.red, c.glowGrey);
            EXPECT_EQ(glows[0].colour.green, c.glowGrey);
        }
        const std::vector<DrawCall> bodies = log.Of(bodyImage);
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0].mode, DRAWMODE_NORMAL);
        EXPECT_EQ(bodies[0].colour.alpha, c.bodyAlpha);
        // Drawing must put the Graphics state back afterwards: colourising off and the mode back
        // to normal.
        EXPECT_FALSE(graphics->GetColorizeImages());
        EXPECT_EQ(graphics->GetDrawMode(), DRAWMODE_NORMAL);
    }
}

TEST_F(Drawing, APoppedBalloonDrawsOnlyItsFadingStringAndPieces)
{
    std::unique_ptr<Balloon> balloon(MakePlainBalloon());
    // With 6 as the last argument, the string draws as five line segments, starting at alpha 64.
    HoldAt(balloon.get(), 400.0f, 500.0f, 6);
    balloon->Draw(graphics.get());
    std::vector<DrawCall> lines = log.Of(nullptr);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].colour.alpha, 64);
    balloon->Pop(false);
    // After the pop, three updates of 1.0 take the string's alpha from 64 to 52, which is 4 per
    // update.
    for (int i = 0; i < 3; ++i)
        balloon->Update(1.0f);
    log.calls.clear();
    balloon->Draw(graphics.get());
    // A popped balloon draws no body, only its string and whatever pieces it has.
    EXPECT_TRUE(log.Of(bodyImage).empty());
    lines = log.Of(nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].colour.alpha, 52);
    balloon->HideString();
    log.calls.clear();
    balloon->Draw(graphics.get());
    // Once the string is hidden, no lines are drawn at all.
    EXPECT_TRUE(log.Of(nullptr).empty());
}

TEST_F(Drawing, ADamagedBalloonDrawsItsAnimationCelAndGlowsOnlyWhenStill)
{
    struct Case {
        int cel;
        bool glow;
    };
    // At cel 0 the damaged body glows. At cel 7 it does not, even with the glow level at its
    // maximum of 1.
    for (const Case& c : {Case{0, true}, Case{7, false}}) {
        SCOPED_TRACE("cel " + std::to_string(c.cel));
        log.calls.clear();
        GlimboBalloon balloon;
        HoldAt(&balloon, 400.0f, 500.0f);
        balloon.Pop(false);  // the first hit: the damaged body
        balloon.animCel = c.cel;
        balloon.glowLevel = 1.0f;
        balloon.Draw(graphics.get());
        const std::vector<DrawCall> bodies = log.Of(IMAGE_GLIMBO_BALLOON_HIT);
        ASSERT_EQ(bodies.size(), 1u);
        // The cel is picked by taking that cel's rectangle from the hit image.
        EXPECT_EQ(bodies[0].sourceRect, IMAGE_GLIMBO_BALLOON_HIT->GetCelRect(c.cel));
        EXPECT_EQ(log.Of(IMAGE_GLIMBO_BALLOON_HIT_GLOW).size(), c.glow ? 1u : 0u);
    }
}

TEST_F(Drawing, TheDogDrawsItsIntactPartsWithTheirOwnGlow)
{
    DogBalloon dog;
    HoldAt(&dog, 400.0f, 500.0f);
    // Popping part 1 removes the front from the drawing. The head still draws, but without a glow,
    // because only part 2 was given one.
    dog.PopPart(1, false);
    dog.partGlow[2] = 0.5f;
    dog.Draw(graphics.get());
    EXPECT_EQ(log.Of(IMAGE_DOG_BALLOON_HEAD).size(), 1u);
    EXPECT_TRUE(log.Of(IMAGE_DOG_BALLOON_FRONT).empty());
    EXPECT_TRUE(log.Of(IMAGE_DOG_BALLOON_HEAD_GLOW).empty());
    ASSERT_EQ(log.Of(IMAGE_DOG_BALLOON_BACK_GLOW).size(), 1u);
    EXPECT_EQ(log.Of(IMAGE_DOG_BALLOON_BACK_GLOW)[0].mode, DRAWMODE_ADDITIVE);
    ASSERT_EQ(log.Of(IMAGE_DOG_BALLOON_BACK).size(), 1u);
    // The back's alpha of 175 at a glow of 0.5 is the same as a plain balloon's: 255 minus 160
    // times 0.5.
    EXPECT_EQ(log.Of(IMAGE_DOG_BALLOON_BACK)[0].colour.alpha, 175);
}

TEST_F(Drawing, AnEmptyHandedHolderFadesInHisHitPoseAndFacesHisWay)
{
    struct Case {
        bool fromLeft;
        bool emptyHanded;
        int cel;
        int alpha;
    };
    // A holder entering from the left is drawn mirrored. Once his hand is empty he shows cel 1 and
    // fades: one update takes his alpha from 255 to 251.
    const Case cases[] = {{false, false, 0, 255}, {true, false, 0, 255}, {true, true, 1, 251}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fromLeft ? "from the left" : "from the right") +
                     (c.emptyHanded ? ", empty-handed" : ""));
        log.calls.clear();
        AcademicBalloonHolder holder(&board);
        holder.AddBalloon(MakePlainBalloon());
        if (c.fromLeft)
            holder.EnterFromLeft();
        else
            holder.EnterFromRight();
        // The holder is moved to x 300, so that he is on screen when he lets go.
        holder.x = 300.0f;
        if (c.emptyHanded)
            holder.ReleaseBalloons(true);
        holder.Update(1.0f);
        holder.Draw(graphics.get());
        const std::vector<DrawCall> figures = log.Of(IMAGE_ACADEMIC_BALLOON_HOLDER);
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_EQ(figures[0].sourceRect, IMAGE_ACADEMIC_BALLOON_HOLDER->GetCelRect(c.cel));
        EXPECT_EQ(figures[0].mirrored, c.fromLeft);
        EXPECT_EQ(figures[0].colour.alpha, c.alpha);
        // The one balloon is drawn exactly once in every case, even after it has been let go.
        EXPECT_EQ(log.Of(bodyImage).size(), 1u);
    }
}

TEST_F(Drawing, PassersByShowTheirCelMirroredWhenHeadingRight)
{
    for (const bool fromLeft : {false, true}) {
        SCOPED_TRACE(fromLeft ? "from the left" : "from the right");
        log.calls.clear();
        Biker biker;
        biker.Draw(graphics.get());
        // A biker that has not been started draws nothing.
        EXPECT_TRUE(log.calls.empty());
        biker.Start(fromLeft);
        biker.x = 300.0f;
        biker.wheelFrame = 2.7f;
        biker.Draw(graphics.get());
        const std::vector<DrawCall> cels = log.Of(IMAGE_BIKER);
        ASSERT_EQ(cels.size(), 1u);
        // A wheel frame of 2.7 selects cel 2, which is the frame truncated.
        EXPECT_EQ(cels[0].sourceRect, IMAGE_BIKER->GetCelRect(2));
        EXPECT_EQ(cels[0].mirrored, fromLeft);
    }
}

}  // namespace
}  // namespace Vorn::BalloonTest

/*
 * Shared setup for the balloon tests. SetUp registers picture sizes and cel grids and numbers the
 * sounds, then creates the GameApp, seeds CRand with 1 and makes the 40 by 50 body image and
 * elliptical mask. TearDown undoes this in reverse order. MakePlainBalloon, HoldAt and Run are the
 * helpers that tests call between the two.
 */
#include "balloon/BalloonTestSupport.h"

#include "engine/widgets/WidgetManager.h"
#include "game/catalogue/Catalogue.h"
#include "engine/util/CRand.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::BalloonTest {

namespace {

// Cel grids and sizes as the data set has them, where the targets' arithmetic depends on them.
const Testing::StandInAssets::Picture kImages[] = {
    {&IMAGE_BALLOON_PARTICLES, 16, 16, 6, 9},
    {&IMAGE_BALLOON_CLOUDS, 48, 48, 3, 9},
    {&IMAGE_DOG_BALLOON_HEAD, 104, 108, 1, 1},
    {&IMAGE_DOG_BALLOON_FRONT, 104, 108, 1, 1},
    {&IMAGE_DOG_BALLOON_BACK, 104, 108, 1, 1},
    {&IMAGE_DOG_BALLOON_HEAD_GLOW, 128, 132, 1, 1},
    {&IMAGE_DOG_BALLOON_FRONT_GLOW, 128, 132, 1, 1},
    {&IMAGE_DOG_BALLOON_BACK_GLOW, 128, 132, 1, 1},
    {&IMAGE_GLIMBO_BALLOON, 84, 82, 1, 1},
    {&IMAGE_GLIMBO_BALLOON_GLOW, 108, 106, 1, 1},
    {&IMAGE_GLIMBO_BALLOON_HIT, 74, 98, 5, 4},
    {&IMAGE_GLIMBO_BALLOON_HIT_GLOW, 98, 122, 1, 1},
    {&IMAGE_STAR_BALLOON, 92, 88, 1, 1},
    {&IMAGE_STAR_BALLOON_GLOW, 116, 112, 1, 1},
    {&IMAGE_STAR_BALLOON_HIT, 72, 74, 5, 4},
    {&IMAGE_STAR_BALLOON_HIT_GLOW, 96, 98, 1, 1},
    {&IMAGE_ACADEMIC_BALLOON_HOLDER, 110, 218, 2, 1},
    {&IMAGE_ENGLISH_BALLOON_HOLDER, 100, 242, 2, 1},
    {&IMAGE_OLD_WOMAN_BALLOON_HOLDER, 100, 195, 1, 1},
    {&IMAGE_LOVING_BALLOON_HOLDERS, 150, 210, 1, 1},
    {&IMAGE_FLYING_GIRL, 130, 141, 1, 1},
    {&IMAGE_FLYING_GIRL_WALKING, 130, 141, 1, 1},
    {&IMAGE_BOY_BALLOON_HOLDER, 100, 156, 9, 1},
    {&IMAGE_LOLLIPOP_BALLOON_HOLDER, 90, 175, 9, 1},
    {&IMAGE_SALESMAN_BALLOON_HOLDER, 150, 180, 2, 1},
    {&IMAGE_BIKER, 120, 280, 4, 1},
    {&IMAGE_STILT_WALKER, 130, 371, 5, 1},
};

int* const kSounds[] = {&SOUND_BALLOON_HIT_0,    &SOUND_BALLOON_HIT_1, &SOUND_BALLOON_HIT_2,   &SOUND_BALLOON_HIT_3,
                        &SOUND_BALLOON_FART,     &SOUND_BIKE,          &SOUND_ACADEMIC_OUCH,   &SOUND_ENGLISH_OUCH,
                        &SOUND_ENGLISH_AHH,      &SOUND_OLD_LADY_OUCH, &SOUND_BOY_OUCH,        &SOUND_BOY_AHH,
                        &SOUND_GIRL_OUCH,        &SOUND_GIRL_AHH,      &SOUND_SALESMAN_OUCH,   &SOUND_SALESMAN_AHH,
                        &SOUND_FLYING_GIRL_FALL, &SOUND_CANDY_FLOSS};

}  // namespace

// Goes through app, so it works only between SetUp and TearDown.
bool BalloonFixture::Played(int soundId) const { return Testing::PlayedEver(*app->soundPlayer, soundId); }

void BalloonFixture::SetUp()
{
    AppFixture::SetUp();
    // Pictures and sounds are registered before the GameApp is created.
    assets.SetPictures(kImages);
    assets.NumberSounds(kSounds);
    app = new GameApp();
    // A fixed seed makes the random choices, such as pop pieces, repeat from run to run.
    CRandSeed(1);
    bodyImage = MakeImage(40, 50);
    bodyMask = MakeEllipseMask(40, 50);
}

void BalloonFixture::TearDown()
{
    // The app is deleted before the assets are restored, the reverse of SetUp.
    delete app;
    app = nullptr;
    assets.Restore();
    AppFixture::TearDown();
}

Balloon* BalloonFixture::MakePlainBalloon()
{
    auto* balloon = new Balloon();
    HitMask* const mask = bodyMask.get();
    // The one elliptical mask fills all four mask slots.
    balloon->SetImages(bodyImage, mask, mask, mask, mask, 20, 48, 20, 25);
    return balloon;
}

void BalloonFixture::HoldAt(Balloon* balloon, float x, float y, int points)
{
    // With the top direction zeroed and the bottom direction (0, -1), the string is laid out
    // straight up from (x, y).
    balloon->SetTopDirectionX(0.0f);
    balloon->InitString(points, x, y, 0.0f, -1.0f);
}

bool BalloonFixture::Run(Balloon* balloon, int count, float step)
{
    for (int i = 0; i < count; ++i)
        if (!balloon->Update(step))
            return false;
    return true;
}

}  // namespace Vorn::BalloonTest

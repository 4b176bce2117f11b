#include "caketargets/CakeTestSupport.h"

#include "engine/util/CRand.h"
#include "game/cake/Peeper.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::CakeTest {

namespace {

// Cel grids and sizes as the data set has them, where the wall objects' arithmetic depends on them.
const Testing::StandInAssets::Picture kImages[] = {
    {&IMAGE_OLD_MAN_PEEPER, 48, 80, 5},
    {&IMAGE_OLD_MAN_PEEPER_GLOW, 80, 112, 1},
    {&IMAGE_HAIR_BOY_PEEPER, 48, 80, 7},
    {&IMAGE_HAIR_BOY_PEEPER_GLOW, 80, 112, 1},
    {&IMAGE_HAT_MAN_PEEPER, 48, 80, 7},
    {&IMAGE_HAT_MAN_PEEPER_GLOW, 80, 112, 1},
    {&IMAGE_BUSINESS_MAN_PEEPER, 46, 80, 4},
    {&IMAGE_BUSINESS_MAN_PEEPER_GLOW, 78, 112, 1},
    {&IMAGE_HAT_BOY_PEEPER, 60, 80, 4},
    {&IMAGE_HAT_BOY_PEEPER_GLOW, 92, 112, 1},
    {&IMAGE_CLOWN_PEEPER, 56, 80, 5},
    {&IMAGE_CLOWN_PEEPER_GLOW, 88, 112, 1},
    {&IMAGE_MANAGER_PEEPER, 56, 80, 2},
    {&IMAGE_MANAGER_PEEPER_HAT, 44, 54, 1},
    {&IMAGE_LOLLIPOP_GIRL_PEEPER, 46, 80, 7},
    {&IMAGE_LOLLIPOP_GIRL_PEEPER_GLOW, 78, 112, 1},
    {&IMAGE_LOLLIPOP_GIRL_PEEPER_HL, 24, 32, 1},
    {&IMAGE_LOLLIPOP_GIRL_PEEPER_HR, 24, 32, 1},
    {&IMAGE_COUPLE_PEEPERS, 96, 80, 5},
    {&IMAGE_COUPLE_PEEPERS_GLOW, 128, 112, 1},
    {&IMAGE_PEEPER_HEART, 18, 18, 6},
    {&IMAGE_CAKE_PIECE_0, 20, 20, 1},
    {&IMAGE_CAKE_PIECE_1, 20, 20, 1},
    {&IMAGE_CAKE_PIECE_2, 20, 20, 1},
    {&IMAGE_CAKE_PIECE_3, 20, 20, 1},
    {&IMAGE_CAKE_PIECE_4, 20, 20, 1},
    {&IMAGE_CAKE_PIECE_5, 20, 20, 1},
    {&IMAGE_CAKE_PIECE_6, 20, 20, 1},
    {&IMAGE_CAKE_PIECE_7, 20, 20, 1},
    {&IMAGE_CAKE_PIECE_8, 20, 20, 1},
    {&IMAGE_CIRCULAR_HOLE, 64, 64, 1},
    {&IMAGE_CIRCULAR_HOLE_GRADIENT, 64, 64, 1},
    {&IMAGE_CIRCULAR_HOLE_MASK, 108, 40, 1},
    {&IMAGE_RECTANGULAR_HOLE_GRADIENT, 80, 96, 1},
    {&IMAGE_RECTANGULAR_HOLE_MASK, 120, 104, 1},
    {&IMAGE_RECTANGULAR_HOLE_2_GRADIENT, 96, 88, 1},
    {&IMAGE_RECTANGULAR_HOLE_MASK_2, 136, 96, 1},
    {&IMAGE_ELIPTIC_HOLE_GRADIENT, 120, 88, 1},
    {&IMAGE_ELIPTIC_HOLE_MASK, 160, 96, 1},
    {&IMAGE_SINGLE_DOOR_CIRCULAR_HATCH, 68, 68, 12},
    {&IMAGE_DOUBLE_DOOR_CIRCULAR_HATCH, 68, 68, 12},
    {&IMAGE_RECTANGULAR_HATCH, 84, 100, 12},
    {&IMAGE_RECTANGULAR_HATCH_2, 100, 92, 12},
    {&IMAGE_ELIPTIC_HATCH, 124, 92, 12},
    {&IMAGE_WALL_WOMAN, 76, 160, 2},
    {&IMAGE_WALL_CLOWN, 158, 200, 2},
    {&IMAGE_WALL_STRONG_WOMAN, 274, 220, 2},
    {&IMAGE_WALL_OSTRICH, 120, 200, 2},
    {&IMAGE_WALL_MONKEYS, 126, 160, 2},
    {&IMAGE_WALL_LION, 128, 170, 2},
    {&IMAGE_WALL_DIVER, 262, 240, 2},
    {&IMAGE_WALL_COWBOY, 216, 200, 2},
    {&IMAGE_WALL_ASTRONAUT, 140, 200, 2},
    {&IMAGE_WALL_ALIEN, 130, 180, 2},
    {&IMAGE_WALL_MONKEYS_2, 140, 240, 2},
    {&IMAGE_WALL_MONKEY, 140, 150, 2},
    {&IMAGE_WALL_OSTRICH_2, 120, 220, 2},
    {&IMAGE_BUCKET, 64, 72, 6},
    {&IMAGE_BUCKET_WATER, 32, 480, 1},
    {&IMAGE_BUCKET_WATER_SPLASH, 96, 64, 5},
    {&IMAGE_CAMERA_MAN, 80, 128, 11},
    {&IMAGE_CAMERA_FLASH, 128, 128, 1},
};

// Six rows of four give 24 entries. SetUp checks that count against kFixtureSoundCount, so a sound
// added here also needs that constant raised.
int* const kSounds[] = {
    &SOUND_OLDMAN_LAUGH,      &SOUND_OLDMAN_HIT,       &SOUND_HAIRBOY_LAUGH, &SOUND_HAIRBOY_HIT,
    &SOUND_HATMAN_LAUGH,      &SOUND_HATMAN_HIT,       &SOUND_BUSINESSMAN_LAUGH, &SOUND_BUSINESSMAN_HIT,
    &SOUND_HATBOY_LAUGH,      &SOUND_HATBOY_HIT,       &SOUND_CLOWN_LAUGH,   &SOUND_CLOWN_HIT,
    &SOUND_LOLLIPOP_LAUGH,    &SOUND_LOLLIPOP_HIT,     &SOUND_COUPLE_LAUGH,  &SOUND_KNOCK,
    &SOUND_HATCH_OPEN_0,      &SOUND_HATCH_OPEN_1,     &SOUND_HATCH_CLOSE,   &SOUND_BUCKET,
    &SOUND_WATER_OUT,         &SOUND_WATER_HIT,        &SOUND_CAMERA,        &SOUND_CAMERAMAN_RUN,
};

}  // namespace

void CakeFixture::Fill(MemoryImage* image, std::uint32_t argb)
{
    std::uint32_t* const bits = image->GetBits();
    // Width times height covers the whole buffer only because the pixels are packed one uint32
    // each with no row padding. The tests make the same assumption when they index y * width + x.
    for (int i = 0; i < image->GetWidth() * image->GetHeight(); ++i)
        bits[i] = argb;
    image->BitsChanged();
}

void CakeFixture::TickSounds() { app->soundPlayer->Update(); }

void CakeFixture::SetUp()
{
    // The base fixture comes first, and TearDown calls the base last, so everything built here
    // sits inside the base fixture's lifetime.
    AppFixture::SetUp();
    assets.SetPictures(kImages);
    // EXPECT rather than ASSERT: a count mismatch fails the test but still leaves the fixture
    // fully built, so TearDown has everything to undo.
    EXPECT_EQ(assets.NumberSounds(kSounds), kFixtureSoundCount);
    app = new GameApp();
    // With seed 1, every test's random choices repeat from run to run. Tests that need other draws
    // reseed for themselves.
    CRandSeed(1);
    Peeper::CreateSharedAnimation();
    Peeper::shoutCooldown = 0;
}

void CakeFixture::TearDown()
{
    // Freed before the app is deleted, which mirrors SetUp, where it was created after the app.
    Peeper::FreeSharedAnimation();
    Peeper::shoutCooldown = 0;
    delete app;
    app = nullptr;
    // Puts back every catalogue global replaced through SetPictures or SetImage, so the next test
    // starts from the real pictures.
    assets.Restore();
    AppFixture::TearDown();
}

}  // namespace Vorn::CakeTest

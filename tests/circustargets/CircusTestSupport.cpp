/*
 * Prepares the circus-target tests. SetUp installs picture sizes, draws every mask picture as a
 * filled white ellipse, hands over the sound globals, builds a GameApp, seeds both random
 * generators and builds the Obstacle and SpringClown hit masks. TearDown undoes these steps in
 * reverse order. The masks have to be drawn before CreateHitMasks runs, because those masks are
 * built from the mask pictures. BoardDouble only hands out a throw pickup while its pickupsToThrow
 * ration lasts.
 */
#include "circustargets/CircusTestSupport.h"

#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/Obstacle.h"
#include "game/circus/SpringClown.h"
#include "game/kit/Pickup.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::CircusTest {

namespace {

// Cel grids and sizes as the data set has them, where the props' and clowns' arithmetic depends on them.
const Testing::StandInAssets::Picture kImages[] = {
    {&IMAGE_GREEN_BOX_OBSTACLE, 102, 100, 1},
    {&IMAGE_GREEN_BOX_OBSTACLE_OVERLAY, 96, 24, 1},
    {&IMAGE_BLUE_TIN_OBSTACLE, 160, 108, 1},
    {&IMAGE_BLUE_TIN_OBSTACLE_OVERLAY, 90, 24, 1},
    {&IMAGE_HEART_BOX_OBSTACLE, 110, 98, 1},
    {&IMAGE_HEART_BOX_OBSTACLE_OVERLAY, 104, 24, 1},
    {&IMAGE_CANNON_RIGHT_OBSTACLE, 212, 126, 1},
    {&IMAGE_CANNON_RIGHT_OBSTACLE_OVERLAY, 24, 48, 1},
    {&IMAGE_CANNON_LEFT_OBSTACLE, 212, 126, 1},
    {&IMAGE_CANNON_LEFT_OBSTACLE_OVERLAY, 24, 48, 1},
    {&IMAGE_STRIPED_BALL_OBSTACLE, 110, 108, 1},
    {&IMAGE_STAR_BALL_OBSTACLE, 100, 96, 1},
    {&IMAGE_PINK_PEDESTAL_OBSTACLE, 128, 95, 1},
    {&IMAGE_ORANGE_PEDESTAL_OBSTACLE, 122, 151, 1},
    {&IMAGE_STAND_OBSTACLE, 254, 117, 1},
    {&IMAGE_STEP_OBSTACLE, 120, 44, 1},
    {&IMAGE_PIN_OBSTACLE, 40, 67, 1},
    {&IMAGE_BALLS_OBSTACLE, 100, 41, 1},
    {&IMAGE_BIG_SMOKE, 64, 64, 4},
    {&IMAGE_SMALL_SMOKE, 32, 32, 4},
    {&IMAGE_STAR_4, 16, 16, 5},
    {&IMAGE_CIRCUS_MANAGER, 128, 136, 4},
    {&IMAGE_WATCH_OUT, 160, 96, 2},
    {&IMAGE_CLOWN_1, 64, 64, 2},
    {&IMAGE_CLOWN_2, 64, 64, 2},
    {&IMAGE_CLOWN_3, 64, 64, 2},
    {&IMAGE_CLOWN_4, 64, 64, 2},
    {&IMAGE_CLOWN_5, 64, 64, 2},
    {&IMAGE_CLOWN_6, 64, 64, 2},
    {&IMAGE_CLOWN_7, 64, 64, 2},
    {&IMAGE_CLOWN_8, 64, 64, 2},
    {&IMAGE_CLOWN_1_GLOW, 88, 88, 1},
    {&IMAGE_CLOWN_2_GLOW, 88, 88, 1},
    {&IMAGE_CLOWN_3_GLOW, 88, 88, 1},
    {&IMAGE_CLOWN_4_GLOW, 88, 88, 1},
    {&IMAGE_CLOWN_5_GLOW, 88, 88, 1},
    {&IMAGE_CLOWN_6_GLOW, 88, 88, 1},
    {&IMAGE_CLOWN_7_GLOW, 88, 88, 1},
    {&IMAGE_CLOWN_8_GLOW, 88, 88, 1},
    {&IMAGE_CLOWN_3_SMACK, 64, 64, 1},
    {&IMAGE_CLOWN_SPRINGS, 28, 14, 4},
    {&IMAGE_CLOWN_STAMINA, 24, 24, 6},
    {&IMAGE_SWINGING_CLOWN, 144, 352, 1},
    {&IMAGE_SWINGING_CLOWN_GLOW, 160, 208, 1},
};

// The mask pictures: a white disc filling the picture, as large as the data set's.
struct MaskSpec {
    // Address of the global image pointer that SetImage replaces with the drawn mask.
    Image** global;
    int width;
    int height;
};

// Each clown variant has four mask sizes, growing from 64 to 144 pixels square, and the manager
// has two.
const MaskSpec kMasks[] = {
    {&IMAGE_CIRCUS_MANAGER_MASK, 128, 136},   {&IMAGE_CIRCUS_MANAGER_MASK_1, 168, 176},
    {&IMAGE_CLOWN_1_MASK_0, 64, 64},          {&IMAGE_CLOWN_1_MASK_1, 104, 104},
    {&IMAGE_CLOWN_1_MASK_2, 124, 124},        {&IMAGE_CLOWN_1_MASK_3, 144, 144},
    {&IMAGE_CLOWN_2_MASK_0, 64, 64},          {&IMAGE_CLOWN_2_MASK_1, 104, 104},
    {&IMAGE_CLOWN_2_MASK_2, 124, 124},        {&IMAGE_CLOWN_2_MASK_3, 144, 144},
    {&IMAGE_CLOWN_3_MASK_0, 64, 64},          {&IMAGE_CLOWN_3_MASK_1, 104, 104},
    {&IMAGE_CLOWN_3_MASK_2, 124, 124},        {&IMAGE_CLOWN_3_MASK_3, 144, 144},
    {&IMAGE_CLOWN_4_MASK_0, 64, 64},          {&IMAGE_CLOWN_4_MASK_1, 104, 104},
    {&IMAGE_CLOWN_4_MASK_2, 124, 124},        {&IMAGE_CLOWN_4_MASK_3, 144, 144},
    {&IMAGE_CLOWN_5_MASK_0, 64, 64},          {&IMAGE_CLOWN_5_MASK_1, 104, 104},
    {&IMAGE_CLOWN_5_MASK_2, 124, 124},        {&IMAGE_CLOWN_5_MASK_3, 144, 144},
    {&IMAGE_CLOWN_6_MASK_0, 64, 64},          {&IMAGE_CLOWN_6_MASK_1, 104, 104},
    {&IMAGE_CLOWN_6_MASK_2, 124, 124},        {&IMAGE_CLOWN_6_MASK_3, 144, 144},
    {&IMAGE_CLOWN_7_MASK_0, 64, 64},          {&IMAGE_CLOWN_7_MASK_1, 104, 104},
    {&IMAGE_CLOWN_7_MASK_2, 124, 124},        {&IMAGE_CLOWN_7_MASK_3, 144, 144},
    {&IMAGE_CLOWN_8_MASK_0, 64, 64},          {&IMAGE_CLOWN_8_MASK_1, 104, 104},
    {&IMAGE_CLOWN_8_MASK_2, 124, 124},        {&IMAGE_CLOWN_8_MASK_3, 144, 144},
};

// Addresses of the sound id globals, given to the assets in SetUp before the GameApp exists.
int* const kSounds[] = {
    &SOUND_SMACK_0,       &SOUND_SMACK_1,       &SOUND_SMACK_2,       &SOUND_CLOWN_AWAY_0,  &SOUND_CLOWN_AWAY_1,
    &SOUND_CLOWN_AWAY_2,  &SOUND_CLOWN_LAUGH_0, &SOUND_CLOWN_LAUGH_1, &SOUND_CLOWN_LAUGH_2, &SOUND_CLOWN_LAUGH_3,
    &SOUND_CLOWN_LAUGH_4, &SOUND_CLOWN_LAUGH_5, &SOUND_BOING,         &SOUND_SWING,         &SOUND_MANAGER,
    &SOUND_CANNON_0,      &SOUND_CANNON_1,
};

}  // namespace

// Hands out pickups from a ration: with pickupsToThrow at 1, the first call returns a new token
// and the next returns nullptr. The caller owns the returned pickup.
Pickup* BoardDouble::MakeThrowPickup()
{
    // Testing for at most zero means a negative ration also yields nothing and is left unchanged.
    if (pickupsToThrow <= 0)
        return nullptr;
    --pickupsToThrow;
    return new Pickup(nullptr, PICKUP_YELLOW_TOKEN);
}

// One Update of the sound player, which starts a new window for PlayedNow.
void CircusFixture::NextSoundTick() { app->soundPlayer->Update(); }

void CircusFixture::SetUp()
{
    // The base fixture runs first, so the app-level setup exists before any circus picture is
    // installed.
    AppFixture::SetUp();
    // The picture sizes go in before any mask is drawn or any game object reads them.
    assets.SetPictures(kImages);
    for (const MaskSpec& spec : kMasks) {
        // The cast relies on MakeImage returning a MemoryImage, whose pixels are written directly
        // below.
        auto* const picture = static_cast<MemoryImage*>(MakeImage(spec.width, spec.height));
        std::uint32_t* const bits = picture->GetBits();
        // Pixels are row-major, so (x, y) sits at y * width + x; on a 144 by 144 mask the last
        // pixel is index 20735. Casting y to size_t first keeps the product in size_t.
        for (int y = 0; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x)
                if (Testing::InsideEllipse(x, y, spec.width, spec.height))
                    bits[static_cast<std::size_t>(y) * spec.width + x] = 0xFFFFFFFFu;
        picture->SetImageMode(true, true);
        SetImage(spec.global, picture);
    }
    assets.NumberSounds(kSounds);
    // The app is built only after the pictures and sounds are in place.
    app = new GameApp();
    // Seeding both generators with 1 makes random choices, such as a prop's side or a jumper's
    // rest, repeat the same way in every test.
    CRandSeed(1);
    SeedRandom(1);
    // These masks are built from the mask pictures drawn above, so they must come after the loop.
    Obstacle::CreateHitMasks();
    SpringClown::CreateHitMasks();
    // The clowns' static laugh state is reset so laughs in one test cannot hold back sounds in the
    // next.
    SpringClown::laughCooldown = 0;
    SpringClown::lastLaughIndex = 0;
}

void CircusFixture::TearDown()
{
    // The hit masks are freed before the app and the pictures they were built from go away.
    Obstacle::FreeHitMasks();
    SpringClown::FreeHitMasks();
    delete app;
    app = nullptr;
    // Assets are restored before the base TearDown, mirroring the order of SetUp.
    assets.Restore();
    AppFixture::TearDown();
}

}  // namespace Vorn::CircusTest

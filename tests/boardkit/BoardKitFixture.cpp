/*
 * Builds the shared test world for the board-kit tests and takes it down again. SetUp installs
 * blank in-memory images into the game's image globals, following the kImages table and the trophy
 * list, and gives each sound global its own id. It then builds a GameApp with one blank profile
 * and a WidgetManager, and finally creates the pickup hit masks. Every global it overwrites is
 * first pushed onto a save list together with its old value. TearDown frees the masks, flushes and
 * deletes the app and the manager, puts the saved values back in reverse order, and only then
 * destroys the images.
 */
#include "boardkit/BoardKitFixture.h"

#include <cstdint>

#include "game/app/Trophies.h"
#include "game/kit/Pickup.h"

namespace Vorn::BoardKitTest {

namespace {

// One row of the image table: which global to overwrite and the shape of the image put there.
struct ImageSpec {
    // Address of the game's image pointer, so SetImage can save the old value and point it at the
    // new image.
    Image** global;
    int width;
    int height;
    int columns;
    int rows;
    // Set only for the *_MASK rows; those images get every pixel filled, while all other rows stay
    // as MemoryImage::Create leaves them.
    bool opaque;
};

// Sizes and cel grids as the data set has them, where the effects' arithmetic depends on them.
const ImageSpec kImages[] = {
    {&IMAGE_TOKENS, 128, 32, 4, 1, false},
    {&IMAGE_TOKEN_GLOW, 56, 56, 1, 1, false},
    {&IMAGE_SLOT_MACHINE, 60, 68, 1, 1, false},
    {&IMAGE_SLOT_MACHINE_GLOW, 84, 92, 1, 1, false},
    {&IMAGE_FAST_BONUS, 70, 76, 1, 1, false},
    {&IMAGE_FAST_GLOW, 84, 90, 1, 1, false},
    {&IMAGE_TICKET_BONUS, 144, 36, 3, 1, false},
    {&IMAGE_TICKET_GLOW, 72, 60, 1, 1, false},
    {&IMAGE_LARGE_CAKE_BONUS, 40, 40, 1, 1, false},
    {&IMAGE_SUPER_CAKE_BONUS, 40, 40, 1, 1, false},
    {&IMAGE_WEDDING_CAKE_BONUS, 40, 40, 1, 1, false},
    {&IMAGE_LARGE_GLOVES_BONUS, 40, 40, 1, 1, false},
    {&IMAGE_GOLDEN_GLOVES_BONUS, 40, 40, 1, 1, false},
    {&IMAGE_POWER_PUNCH_BONUS, 40, 40, 1, 1, false},
    {&IMAGE_LONG_BLOWPIPE_BONUS, 60, 30, 1, 1, false},
    {&IMAGE_BRILLIANT_BLOWPIPE_BONUS, 60, 30, 1, 1, false},
    {&IMAGE_BLOWPIPE_BATTERY_BONUS, 60, 30, 1, 1, false},
    {&IMAGE_LARGE_CAKE_GLOW, 80, 80, 1, 1, false},
    {&IMAGE_SUPER_CAKE_GLOW, 80, 80, 1, 1, false},
    {&IMAGE_WEDDING_CAKE_GLOW, 80, 80, 1, 1, false},
    {&IMAGE_LARGE_GLOVES_GLOW, 80, 80, 1, 1, false},
    {&IMAGE_GOLDEN_GLOVES_GLOW, 80, 80, 1, 1, false},
    {&IMAGE_POWER_PUNCH_GLOW, 80, 80, 1, 1, false},
    {&IMAGE_LONG_BLOWPIPE_GLOW, 80, 80, 1, 1, false},
    {&IMAGE_BRILLIANT_BLOWPIPE_GLOW, 80, 80, 1, 1, false},
    {&IMAGE_BLOWPIPE_BATTERY_GLOW, 80, 80, 1, 1, false},
    {&IMAGE_SLOT_MACHINE_MASK, 560, 148, 4, 1, true},
    {&IMAGE_FAST_BONUS_MASK, 600, 156, 4, 1, true},
    {&IMAGE_TICKET_BONUS_MASK, 512, 116, 4, 1, true},
    {&IMAGE_LARGE_CAKE_BONUS_MASK, 480, 120, 4, 1, true},
    {&IMAGE_SUPER_CAKE_BONUS_MASK, 480, 120, 4, 1, true},
    {&IMAGE_WEDDING_CAKE_BONUS_MASK, 480, 120, 4, 1, true},
    {&IMAGE_LARGE_GLOVES_BONUS_MASK, 480, 120, 4, 1, true},
    {&IMAGE_GOLDEN_GLOVES_BONUS_MASK, 480, 120, 4, 1, true},
    {&IMAGE_POWER_PUNCH_BONUS_MASK, 480, 120, 4, 1, true},
    {&IMAGE_LONG_BLOWPIPE_BONUS_MASK, 560, 110, 4, 1, true},
    {&IMAGE_BRILLIANT_BLOWPIPE_BONUS_MASK, 560, 110, 4, 1, true},
    {&IMAGE_BLOWPIPE_BATTERY_BONUS_MASK, 560, 110, 4, 1, true},
    {&IMAGE_SMALL_STAR, 16, 16, 1, 1, false},
    {&IMAGE_SMALL_SMALL_STAR, 8, 8, 1, 1, false},
    {&IMAGE_STAR, 24, 24, 1, 1, false},
    {&IMAGE_STAR_4, 80, 16, 5, 1, false},
    {&IMAGE_GOAL_REACHED, 300, 60, 1, 1, false},
    {&IMAGE_EXPERT_GOAL_REACHED, 300, 60, 1, 1, false},
    {&IMAGE_MAX_GOAL_REACHED, 300, 60, 1, 1, false},
    {&IMAGE_NEW_HISCORE, 300, 60, 1, 1, false},
    {&IMAGE_READY, 200, 80, 1, 1, false},
    {&IMAGE_KESTAL, 240, 80, 1, 1, false},
    {&IMAGE_TIMES_UP, 300, 90, 1, 1, false},
    {&IMAGE_SM_GAME_OVER, 280, 90, 1, 1, false},
    {&IMAGE_DARK_ARROWS, 161, 24, 7, 1, false},
    {&IMAGE_GOAL_ARROWS, 161, 24, 7, 1, false},
    {&IMAGE_EXPERT_ARROWS, 161, 24, 7, 1, false},
    {&IMAGE_GLOWING_ARROWS, 58, 32, 2, 1, false},
    {&IMAGE_INTERFACE, 642, 54, 1, 1, false},
    {&IMAGE_INTERFACE_LEFT, 31, 87, 1, 1, false},
    {&IMAGE_INTERFACE_RIGHT, 31, 87, 1, 1, false},
    {&IMAGE_INTERFACE_TOP, 642, 27, 1, 1, false},
    {&IMAGE_INTERFACE_BOTTOM, 642, 12, 1, 1, false},
    {&IMAGE_INTERFACE_SM_BAR, 421, 48, 1, 2, false},
    {&IMAGE_INTERFACE_SM_LEVEL, 104, 54, 1, 1, false},
    {&IMAGE_FILLED_ARROWS, 424, 24, 1, 1, false},
    {&IMAGE_TARGET, 46, 52, 1, 1, false},
    {&IMAGE_TARGET_LARGE, 92, 104, 1, 1, false},
    {&IMAGE_GOAL_REACHED_FLAG, 32, 40, 1, 1, false},
    {&IMAGE_EXPERT_GOAL_REACHED_FLAG, 32, 40, 1, 1, false},
    {&IMAGE_FAST_COUNT_DOWN, 160, 18, 10, 1, false},
    {&IMAGE_RESULTS, 300, 70, 1, 1, false},
    {&IMAGE_RESULT_HITS, 260, 44, 1, 1, false},
    {&IMAGE_RESULT_ACCURACY, 260, 44, 1, 1, false},
    {&IMAGE_RESULT_BONUSES, 260, 44, 1, 1, false},
    {&IMAGE_RESULT_TOKENS, 260, 44, 1, 1, false},
    {&IMAGE_RESULT_BONUS_SCORE, 300, 40, 1, 1, false},
    {&IMAGE_RESULT_LEVEL_COMPLETED, 280, 88, 1, 1, false},
    {&IMAGE_RESULT_AREA_COMPLETED, 280, 88, 1, 1, false},
    {&IMAGE_RESULT_LEVEL_FAILED, 280, 88, 1, 1, false},
    {&IMAGE_RESULT_GAME_OVER, 280, 88, 1, 1, false},
    {&IMAGE_RESULT_MANAGER, 300, 200, 1, 1, false},
    {&IMAGE_RETRY_LEVEL_BUTTON, 400, 50, 2, 1, false},
    {&IMAGE_VISIT_MAP_BUTTON, 400, 50, 2, 1, false},
    {&IMAGE_SMALL_BUTTON, 240, 40, 2, 1, false},
    {&IMAGE_SMALLER_BUTTON, 160, 40, 2, 1, false},
    {&IMAGE_MG_AWARDED, 480, 240, 1, 10, false},
    {&IMAGE_TROPHY_STAR, 300, 300, 1, 1, false},
    {&IMAGE_BIG_CONFETTI, 144, 24, 6, 1, false},
    {&IMAGE_CONFETTI, 96, 16, 6, 1, false},
    {&IMAGE_SMALL_CONFETTI, 60, 10, 6, 1, false},
};

// Fourteen sound globals; SetUp numbers them 1 to 14 in this order, so no two sounds share an id
// and Played can tell them apart.
int* const kSounds[] = {&SOUND_TOKEN, &SOUND_SLOT_MACHINE, &SOUND_ZINGAROO, &SOUND_TICKET, &SOUND_AMO,
                        &SOUND_BONUS_DISAPPEAR, &SOUND_TIME_UP, &SOUND_GOAL_REACHED, &SOUND_EXPERT_REACHED,
                        &SOUND_ZINGAROO_HEART, &SOUND_SCORE_COUNT, &SOUND_WIN, &SOUND_LOSE, &SOUND_TROPHY};

// Deletes the widgets whose deletion the game deferred, as the program's widget root does.
class DeletingRoot : public WidgetRootSeam {
public:
    // Deletes at once; TearDown relies on this when it calls DeleteDeferredWidgets before deleting
    // the app.
    void DestroyWidget(Widget* widget) override { delete widget; }
};

}  // namespace

// Creates an image of the given size and cel grid and keeps ownership in images. The returned
// pointer stays valid until TearDown clears that vector. Zero sizes are allowed: MakeImage(0, 0)
// creates an empty image and the fill loop does not run.
Image* BoardKitFixture::MakeImage(int width, int height, int columns, int rows, bool opaque)
{
    auto image = std::make_unique<MemoryImage>();
    image->Create(width, height);
    image->numCols = columns;
    image->numRows = rows;
    if (opaque) {
        std::uint32_t* bits = image->GetBits();
        // Sets every pixel word to all ones. For a 560 by 148 mask this is 82,880 words.
        for (int i = 0; i < width * height; ++i)
            bits[i] = 0xFFFFFFFFu;
    }
    images.push_back(std::move(image));
    return images.back().get();
}

// Saves the global's current value before replacing it. A global set twice gets two entries, and
// the reverse restore in TearDown puts the first saved value back last.
void BoardKitFixture::SetImage(Image** global, Image* image)
{
    savedImages.emplace_back(global, *global);
    *global = image;
}

void BoardKitFixture::SetSound(int* global, int id)
{
    savedSounds.emplace_back(global, *global);
    *global = id;
}

void BoardKitFixture::SetUp()
{
    // The base fixture runs first, so everything below is built on top of its setup.
    AppFixture::SetUp();
    for (const ImageSpec& spec : kImages)
        SetImage(spec.global, MakeImage(spec.width, spec.height, spec.columns, spec.rows, spec.opaque));
    // Each trophy's notice and title image pointers are overwritten the same way: 200 by 240 and
    // 320 by 48, single cel, not filled.
    for (int trophy = 0; trophy < TROPHY_COUNT; ++trophy) {
        const TrophyInfo& info = GetTrophyInfo(trophy);
        SetImage(info.noticePicture, MakeImage(200, 240));
        SetImage(info.titlePicture, MakeImage(320, 48));
    }
    // Ids start at 1 and go up by one per entry of kSounds.
    int id = 1;
    for (int* sound : kSounds)
        SetSound(sound, id++);
    app = new GameApp();
    // The seam is handed to the app as a unique_ptr, so widgets the game defers are deleted by
    // DeletingRoot.
    app->SetWidgetRootSeam(std::make_unique<DeletingRoot>());
    manager = new WidgetManager(app);
    app->widgetManager = manager;
    // Profile slot 0 gets a new profile and is made current; this is what Profile() returns.
    app->profiles[0] = new PlayerProfile();
    app->currentProfile = 0;
    // Runs last, after every image global has been replaced.
    Pickup::CreateHitMasks();
}

void BoardKitFixture::TearDown()
{
    // Freed in the reverse order of SetUp, before the app and images go away.
    Pickup::FreeHitMasks();
    // Flushes the deferred widgets through the app's seam while the app still exists.
    app->DeleteDeferredWidgets();
    delete app;
    app = nullptr;
    delete manager;
    manager = nullptr;
    // Sounds and then images are restored newest first, so when a global was saved twice it ends
    // with its earliest value.
    for (auto it = savedSounds.rbegin(); it != savedSounds.rend(); ++it)
        *it->first = it->second;
    for (auto it = savedImages.rbegin(); it != savedImages.rend(); ++it)
        *it->first = it->second;
    // The images are destroyed only after no global points at them any more.
    images.clear();
    // The base teardown runs last, mirroring SetUp.
    AppFixture::TearDown();
}

}  // namespace Vorn::BoardKitTest

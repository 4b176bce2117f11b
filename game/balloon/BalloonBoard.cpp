/*
 * Opens a balloon board from a parsed level file, builds it, runs its per-tick and per-frame
 * updates and deletes the objects it owns. Open hands the shared level-file description to
 * OpenBoard, which parses the file and calls the constructor. The constructor loads the resource
 * group and music through ConstructCommon, sets up either an endless or a normal level, and only
 * then starts the fade-in. Update stops early when StartTick refuses the tick, and UpdateFraction
 * stops when the board is paused. The hit masks are static and shared by every board;
 * CreateHitMasks and FreeHitMasks build and free them, not the constructor or destructor. Balloons
 * and holders report their removal through TargetRemoved and HolderRemoved, so aim state and shots
 * stop pointing at them.
 */
#include "game/balloon/BalloonBoard.h"

#include <cmath>

#include "engine/graphics/DDImage.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/util/Buffer.h"
#include "engine/util/CRand.h"
#include "engine/util/Common.h"
#include "engine/util/Random.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameDialog.h"
#include "game/app/PlayerProfile.h"
#include "game/balloon/BalloonBoardSupport.h"
#include "game/balloon/BalloonBunch.h"
#include "game/balloon/BalloonHolder.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/BoardHud.h"
#include "game/kit/HitMask.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

using namespace BalloonBoardSupport;

// Zero-initialised; every entry stays null until CreateHitMasks fills it.
HitMask* BalloonBoard::balloonMasks[kBalloonMaskKinds][4] = {};
HitMask* BalloonBoard::hillMasks[kHillMasks] = {};
// Read by TickBatteryHint as a second reason to treat the board as crowded.
bool BalloonBoard::waitingForRoom = false;

namespace {


// The mask images of every balloon mask kind, by reach.
Image** BalloonMaskImage(int kind, int reach)
{
    // Each row is one mask kind and each column one reach from 0 to 3. The entries point at the
    // image globals themselves, so a lookup gives whatever image is loaded when it is read.
    static Image** const kImages[BalloonBoard::kBalloonMaskKinds][4] = {
        {&IMAGE_YELLOW_BALLOON_MASK_0, &IMAGE_YELLOW_BALLOON_MASK_1, &IMAGE_YELLOW_BALLOON_MASK_2,
         &IMAGE_YELLOW_BALLOON_MASK_3},
        {&IMAGE_PINK_BALLOON_SMALL_MASK_0, &IMAGE_PINK_BALLOON_SMALL_MASK_1, &IMAGE_PINK_BALLOON_SMALL_MASK_2,
         &IMAGE_PINK_BALLOON_SMALL_MASK_3},
        {&IMAGE_HEART_BALLOON_MASK_0, &IMAGE_HEART_BALLOON_MASK_1, &IMAGE_HEART_BALLOON_MASK_2,
         &IMAGE_HEART_BALLOON_MASK_3},
        {&IMAGE_FLOWER_BALLOON_MASK_0, &IMAGE_FLOWER_BALLOON_MASK_1, &IMAGE_FLOWER_BALLOON_MASK_2,
         &IMAGE_FLOWER_BALLOON_MASK_3},
        {&IMAGE_MOON_BALLOON_MASK_0, &IMAGE_MOON_BALLOON_MASK_1, &IMAGE_MOON_BALLOON_MASK_2,
         &IMAGE_MOON_BALLOON_MASK_3},
        {&IMAGE_ELEPHANT_BALLOON_MASK_0, &IMAGE_ELEPHANT_BALLOON_MASK_1, &IMAGE_ELEPHANT_BALLOON_MASK_2,
         &IMAGE_ELEPHANT_BALLOON_MASK_3},
        {&IMAGE_FISH_BALLOON_MASK_0, &IMAGE_FISH_BALLOON_MASK_1, &IMAGE_FISH_BALLOON_MASK_2,
         &IMAGE_FISH_BALLOON_MASK_3},
        {&IMAGE_PIG_BALLOON_MASK_0, &IMAGE_PIG_BALLOON_MASK_1, &IMAGE_PIG_BALLOON_MASK_2, &IMAGE_PIG_BALLOON_MASK_3},
        {&IMAGE_DRAGON_BALLOON_MASK_0, &IMAGE_DRAGON_BALLOON_MASK_1, &IMAGE_DRAGON_BALLOON_MASK_2,
         &IMAGE_DRAGON_BALLOON_MASK_3},
        {&IMAGE_GIRL_BALLOON_MASK_0, &IMAGE_GIRL_BALLOON_MASK_1, &IMAGE_GIRL_BALLOON_MASK_2,
         &IMAGE_GIRL_BALLOON_MASK_3},
        {&IMAGE_YELLOW_BIRD_BALLOON_MASK_0, &IMAGE_YELLOW_BIRD_BALLOON_MASK_1, &IMAGE_YELLOW_BIRD_BALLOON_MASK_2,
         &IMAGE_YELLOW_BIRD_BALLOON_MASK_3},
        {&IMAGE_BLUE_BIRD_BALLOON_MASK_0, &IMAGE_BLUE_BIRD_BALLOON_MASK_1, &IMAGE_BLUE_BIRD_BALLOON_MASK_2,
         &IMAGE_BLUE_BIRD_BALLOON_MASK_3},
        {&IMAGE_PINK_BIRD_BALLOON_MASK_0, &IMAGE_PINK_BIRD_BALLOON_MASK_1, &IMAGE_PINK_BIRD_BALLOON_MASK_2,
         &IMAGE_PINK_BIRD_BALLOON_MASK_3},
        {&IMAGE_GREEN_BIRD_BALLOON_MASK_0, &IMAGE_GREEN_BIRD_BALLOON_MASK_1, &IMAGE_GREEN_BIRD_BALLOON_MASK_2,
         &IMAGE_GREEN_BIRD_BALLOON_MASK_3},
    };
    // Nothing checks the indexes; kind must be below kBalloonMaskKinds and reach below 4.
    return kImages[kind][reach];
}

Image** HillMaskImage(int kind)
{
    // The six hill masks use the same pointer-to-global table.
    static Image** const kImages[BalloonBoard::kHillMasks] = {&IMAGE_HILL_MASK_0, &IMAGE_HILL_MASK_1,
                                                              &IMAGE_HILL_MASK_2, &IMAGE_HILL_MASK_3,
                                                              &IMAGE_HILL_MASK_4, &IMAGE_HILL_MASK_5};
    return kImages[kind];
}

}  // namespace

// ---- opening ----

namespace {

// The level-file description that Open passes on: board name, endless level file, path builder,
// parser and a trailing flag. The parser lambda ignores its bool argument, and
// ParseBalloonLevelFile reports any failure text through problem.
const BoardLevelFiles<BalloonLevelFile> kLevelFiles{
    BalloonBoard::kBoardName, kBalloonEndlessLevelFile, BalloonLevelPath,
    [](const std::uint8_t* bytes, std::size_t size, bool, BalloonLevelFile& out, std::string& problem) {
        return ParseBalloonLevelFile(bytes, size, out, problem);
    },
    true};

}  // namespace

BalloonBoard* BalloonBoard::Open(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty)
{
    return OpenBoard<BalloonBoard>(app, kLevelFiles, replay, level, endless, endlessDifficulty);
}

BalloonBoard::BalloonBoard(GameApp* application, bool isReplay, int levelArgument, bool endlessGame,
                           int difficulty, const BalloonLevelFile& file)
    : MainBoard(application, application, endlessGame, difficulty)
{
    comboWindow = 0;
    ConstructCommon(endlessGame);
    replay = isReplay;
    // A replay plays the level it was given; any other game plays the level numbered by the
    // profile's completedLevels count.
    level = replay ? levelArgument : Profile().completedLevels;
    // Starts true for replays and for levels below 1; MarkForbiddenHit raises the same flag during
    // play.
    forbiddenHit = replay || level < 1;
    hudParticles = new ParticleList();
    effectParticles = new ParticleList();
    exitCode = 0;
    // SetUpFrame receives effectParticles, so both particle lists have to exist before this call.
    SetUpFrame(kMenuButtonId, effectParticles, TrophyNotice::kShooter);
    TokenFlashLevel = 0;
    // The frame sits at the bottom of the 600-pixel screen. A 150-pixel interface image gives a
    // hudTop of 450, and a missing image gives 600.
    hudTop = 600.0f - static_cast<float>(IMAGE_BALLOON_INTERFACE != nullptr ? IMAGE_BALLOON_INTERFACE->GetHeight() : 0);
    pause = PauseGate();
    // The passers-by need their board pointer before level set-up can start them.
    stiltWalkers.board = this;
    bikers.board = this;
    levelStartScore = Profile().score;
    if (endless)
        SetUpEndlessLevel(file);
    else
        SetUpLevel(file);
    // The fade-in starts only after the level is fully set up.
    StartScreen();
}

void BalloonBoard::ConstructCommon(bool endlessGame)
{
    PlayerProfile& profile = Profile();
    if (endlessGame) {
        profile.endlessPlayed = true;
        // Endless games mark the profile as having played endless and count the ticket as already
        // taken.
        ticketTaken = true;
    } else {
        ticketTaken = false;
    }
    mouseInsets.left = -100;
    mouseInsets.right = -100;
    profile.playedFlag = true;
    profile.ResetFastRun();
    // Clears the cursor picture before this board's aim cursors take over.
    if (app->cursor != nullptr)
        app->cursor->SetCursor(nullptr, 0, 0, 0, false, nullptr, 0, 0);
    // When LoadResourceGroup returns null, the board's images are not fetched and the image
    // globals stay as they were.
    if (ResourceManager* const resources = LoadResourceGroup(kResourceGroup); resources != nullptr)
        FetchBalloonBoardResources(*resources);
    app->LoadGameMusic(profile.songChoice);
}

void BalloonBoard::StartScreen()
{
    if (app->transition != nullptr)
        app->transition->FadeIn(this);
}

BalloonBoard::~BalloonBoard()
{
    // The frame is released first; the existing note explains why the level objects go next.
    ReleaseFrame(kResourceGroup);
    // The holders and bunches tell the board about every balloon they delete; the lists they report
    // to must still be there.
    ClearLevelObjects();
    delete backdrop;
    backdrop = nullptr;
}

void BalloonBoard::ClearLevelObjects()
{
    // Holders and bunches are deleted while the other lists still exist, because deleting them
    // reports balloons back to the board. The pointers into deleted objects (pickupUnderAim,
    // aimBalloon, aimCandidates) are then reset so nothing is left dangling.
    DeleteAll(holders);
    DeleteAll(bunches);
    DeleteAll(smashes);
    DeleteAll(batterySmashes);
    DeleteAll(pickups);
    pickupUnderAim = nullptr;
    timeline.clear();
    delete peaCurve;
    peaCurve = nullptr;
    aimBalloon = nullptr;
    aimHitPoint = 0;
    aimCandidates.clear();
}

// The pointer must not go on showing an aim picture of the group about to be unloaded.
void BalloonBoard::ForgetGroupCursor()
{
    TheMouse* const cursor = app->cursor;
    if (cursor == nullptr)
        return;
    // A null aim image is skipped, so a cursor with no picture never matches one.
    for (Image* aim : {IMAGE_NORMAL_AIM, IMAGE_BIG_AIM, IMAGE_BIG_BIG_AIM, IMAGE_AUTO_AIM, IMAGE_MULTI_AIM}) {
        if (aim != nullptr && cursor->image == aim) {
            RestorePlainCursor();
            return;
        }
    }
}

// ---- static hit masks ----

void BalloonBoard::CreateHitMasks()
{
    // Frees any existing masks first, so a repeated call replaces them instead of adding to them.
    FreeHitMasks();
    for (int kind = 0; kind < kBalloonMaskKinds; ++kind) {
        for (int reach = 0; reach < 4; ++reach)
            balloonMasks[kind][reach] = HitMask::MakeFrom(*BalloonMaskImage(kind, reach));
    }
    for (int kind = 0; kind < kHillMasks; ++kind)
        hillMasks[kind] = HitMask::MakeFrom(*HillMaskImage(kind));
}

void BalloonBoard::FreeHitMasks()
{
    for (auto& kind : balloonMasks) {
        for (HitMask*& mask : kind)
            HitMask::Delete(mask);
    }
    for (HitMask*& mask : hillMasks)
        HitMask::Delete(mask);
}

// ---- widget ----

// ---- the tick ----

void BalloonBoard::Update()
{
    // When StartTick refuses the tick, nothing below runs.
    if (!StartTick())
        return;
    TickCounters();
    TickBatteryHint();
    TickStarBursts();
    TickFastBonusSparkle();

    // Adds 0.05 per tick and wraps below pi, so one full cycle takes about 63 ticks.
    tokenCurvePhase = std::fmod(tokenCurvePhase + 0.05f, kPi);
    // Counts 0 to 99 and wraps.
    tickInSecond = (tickInSecond + 1) % 100;
    ++ticksSinceHit;
    SparkleScorePopups();
    if (readyBanner.active)
        readyBanner.Update();
    if (endless)
        TickEndless();
    else
        TickLevel();

    UpdateHudCounters();
    if (!trophyNotice.active)
        UpdateFastBonus();
    // The timeline advances only in normal levels, after the ready banner has finished and while
    // no trophy notice is showing.
    if (!endless && readyBanner.done && !trophyNotice.active)
        UpdateTimeline();
    AddShotTrail();
    CountBatteryVolleyTicks();
    // The cursor is updated only when nothing is paused, no result is showing and exitCode is
    // still 0.
    if (pause.count == 0 && !result.active && exitCode == 0)
        UpdateCursor();
    TickFloorPickups(pickups);
    hudParticles->Update();
    effectParticles->Update();
    // Marked dirty every tick so the widget redraws.
    MarkDirty();
}

void BalloonBoard::TickCounters()
{
    // Counts down to zero and never goes below it.
    if (batteryCooldown > 0)
        --batteryCooldown;
    TickBonusRain();
}

void BalloonBoard::TickBatteryHint()
{
    // Crowded when live balloons reach crowdThreshold or the spawner is waiting for room. The hint
    // only fades in while crowded and a battery is left.
    const bool crowded = liveBalloons >= crowdThreshold || waitingForRoom;
    FadeHint(crowded && batteries > 0, 0.05f, 0.005f, batteryHint.level, batteryHint.phase);
}

SplinePoint BalloonBoard::StarBurstSpot(int slot) const
{
    // These are the same corners as kStarSlotCorners in the draw file; adding 14 gives a slot's
    // centre. With hudTop at 450, slot 1 gives (69, 520). The slot index is not checked.
    static const PointI kSlots[kStarSlots] = {{21, 61}, {55, 56}, {89, 61}};
    const PointI& corner = kSlots[slot];
    return {static_cast<float>(corner.x + 14),
            static_cast<float>(corner.y + 14) + static_cast<float>(static_cast<int>(hudTop))};
}

float BalloonBoard::AimSparkleDistance() const
{
    // Fire counts as held after more than 20 ticks. ShotReach is told whether multi-aim or
    // auto-aim is held and whether brilliant or long blowpipes remain.
    const bool heldFire = heldTicks > 20;
    return ShotReach(aimMode == 2 && heldFire, aimMode == 1 && heldFire, brilliantBlowpipes > 0, longBlowpipes > 0);
}

// ---- level end ----

bool BalloonBoard::PlayAreaEmpty() const { return timeline.empty() && holders.empty() && liveBalloons == 0; }

// The values must follow the field order of LevelTally.
MainBoard::LevelTally BalloonBoard::Tally() const { return {shotsFired, shotsMissed, bonusesDropped, bonusesCollected, tokensCollected}; }

// ---- the fractional step ----

void BalloonBoard::UpdateFraction(float dt)
{
    // The base widget step runs even while the board is paused.
    Widget::UpdateFraction(dt);
    if (IsPaused())
        return;
    // The endless spawner gets the raw step; pop-ups, passers-by and pickups get it scaled by
    // gameSpeed.
    if (endless && readyBanner.done)
        UpdateEndlessSpawner(dt);
    UpdateScorePopups(dt * gameSpeed);
    // UpdateBannersF may return a changed step. From here on the holders and shots use that step
    // unscaled, while the passers-by and pickups scale it.
    dt = UpdateBannersF(dt);
    stiltWalkers.Update(dt * gameSpeed);
    bikers.Update(aimX, dt * gameSpeed);
    UpdateHolders(dt);
    UpdatePickups(dt * gameSpeed);
    UpdateShotFlight(dt);
    UpdateBatteryShots(dt);
}

// ---- what the targets report ----

void BalloonBoard::ChargeEscape()
{
    // Ignored while the board is tearing down and in normal levels.
    if (!tearingDown && endless)
        ChargeEndlessEscape();
}

void BalloonBoard::TargetRemoved(Balloon* balloon)
{
    // A null balloon is ignored.
    if (balloon == nullptr)
        return;
    if (balloon == aimBalloon) {
        aimBalloon = nullptr;
        aimHitPoint = 0;
    }
    // Every candidate for the balloon is removed. erase returns the next iterator, so the loop
    // only advances on a miss.
    for (std::vector<AimCandidate>::iterator it = aimCandidates.begin(); it != aimCandidates.end();) {
        if (it->balloon == balloon)
            it = aimCandidates.erase(it);
        else
            ++it;
    }
    // Shots aimed at the removed balloon are frozen, not deleted, in both the normal and the
    // battery lists.
    for (Smash* smash : smashes) {
        if (smash->GetTarget() == balloon)
            smash->Freeze();
    }
    for (Smash* smash : batterySmashes) {
        if (smash->GetTarget() == balloon)
            smash->Freeze();
    }
}

void BalloonBoard::HolderRemoved(BalloonHolder* holder)
{
    if (holder == nullptr)
        return;
    // Only the normal shot list is checked here; battery shots are not frozen for holders.
    for (Smash* smash : smashes) {
        if (smash->GetTarget() == holder)
            smash->Freeze();
    }
}

}  // namespace Vorn

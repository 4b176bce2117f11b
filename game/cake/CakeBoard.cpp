/*
 * Builds and runs one cake level or endless game from a parsed level file: the constructor picks
 * the level, loads and optionally recolours the resource group, makes the particle lists and then
 * sets up the level or the endless game. Update is the whole-tick step: counters, the hint,
 * effects, the manager's sign, the hatches, the cake trail, floor pickups and all four particle
 * lists. UpdateFraction is the fractional step: it moves the wall, or runs the endless spawner,
 * only once the ready banner is done and no trophy notice shows, then moves pickups, the flying
 * cake, the aim and the cameraman. Reports from the people are ignored once tearingDown is set,
 * and ClearLevelObjects drops every pointer into the deleted objects.
 */
#include "game/cake/CakeBoard.h"

#include <algorithm>
#include <cmath>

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
#include "game/cake/CakeThrow.h"
#include "game/cake/Hatch.h"
#include "game/cake/Peeper.h"
#include "game/cake/WallObjects.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/BoardHud.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/HitMask.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"

namespace Vorn {

using namespace BoardSupport;

// Empty until CreateHitMasks fills one mask per wall-top kind from its mask picture.
HitMask* CakeBoard::wallTopMasks[kWallTopMasks] = {};

namespace {

constexpr int kTintedArea = 4;
// Replays and levels below this one start with forbiddenHit already set, the same flag a manager
// hit sets.
constexpr int kFirstLevelWithManagerHits = 13;
// FindPhotoTarget stops after this many idle people, so later hatches are never chosen.
constexpr int kPhotoCandidates = 16;
// A person this far or farther from the cameraman in x is never picked for a photo.
constexpr float kPhotoReach = 1000.0f;
// TickManagerAngry fades the sign in while more than 75 ticks remain and out below 50.
constexpr int kManagerAngryTicks = 100;

// kind must lie in 0 to kWallTopMasks - 1; it indexes the table directly.
Image** WallTopMaskImage(int kind)
{
    static Image** const kImages[CakeBoard::kWallTopMasks] = {&IMAGE_WALL_TOP_0_MASK, &IMAGE_WALL_TOP_1_MASK,
                                                              &IMAGE_WALL_TOP_2_MASK, &IMAGE_WALL_TOP_3_MASK,
                                                              &IMAGE_WALL_TOP_4_MASK};
    return kImages[kind];
}

// The wall and hatch pictures that the levels of the night area recolour, in the order they are done.
Image** const kTintedImages[] = {
    &IMAGE_WALL,          &IMAGE_WALL_STONE_0,     &IMAGE_WALL_STONE_1,
    &IMAGE_WALL_PLANT_0,  &IMAGE_WALL_PLANT_1,     &IMAGE_WALL_PALM_0,
    &IMAGE_WALL_PALM_1,   &IMAGE_WALL_PALM_2,      &IMAGE_WALL_PALM_3,
    &IMAGE_WALL_WOMAN,    &IMAGE_WALL_CLOWN,       &IMAGE_WALL_STRONG_WOMAN,
    &IMAGE_WALL_OSTRICH,  &IMAGE_WALL_MONKEYS,     &IMAGE_WALL_LION,
    &IMAGE_WALL_DIVER,    &IMAGE_WALL_COWBOY,      &IMAGE_WALL_ASTRONAUT,
    &IMAGE_WALL_ALIEN,    &IMAGE_WALL_MONKEYS_2,   &IMAGE_WALL_MONKEY,
    &IMAGE_SINGLE_DOOR_CIRCULAR_HATCH, &IMAGE_DOUBLE_DOOR_CIRCULAR_HATCH, &IMAGE_RECTANGULAR_HATCH,
    &IMAGE_RECTANGULAR_HATCH_2, &IMAGE_ELIPTIC_HATCH, &IMAGE_WALL_OSTRICH_2,
};

}  // namespace

// ---- opening ----

namespace {

const BoardLevelFiles<CakeLevelFile> kLevelFiles{CakeBoard::kBoardName, kCakeEndlessLevelFile, CakeLevelPath,
                                              ParseCakeLevelFile, false};

}  // namespace

CakeBoard* CakeBoard::Open(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty)
{
    return OpenBoard<CakeBoard>(app, kLevelFiles, replay, level, endless, endlessDifficulty);
}

CakeBoard::CakeBoard(GameApp* application, bool isReplay, int levelArgument, bool endlessGame, int difficulty,
                     const CakeLevelFile& file)
    : MainBoard(application, application, endlessGame, difficulty)
{
    ConstructCommon();
    replay = isReplay;
    // Outside replays the level comes from the profile's completed levels, and levelArgument is
    // ignored.
    level = replay ? levelArgument : Profile().completedLevels;
    forbiddenHit = replay || level < kFirstLevelWithManagerHits;
    // Must follow the choice of level, because LoadAndTintResourceGroup reads tintedWalls.
    tintedWalls = GameApp::GetAreaOfLevel(level) == kTintedArea;
    LoadAndTintResourceGroup();
    app->LoadGameMusic(Profile().songChoice);
    // The frame sits on the bottom of a 600-high screen; if the two pictures were 100 and 40 high,
    // hudTop would be 460.
    hudTop = 600.0f - static_cast<float>(Height(IMAGE_CAKE_INTERFACE) + Height(IMAGE_CAKE_INTERFACE_TOP));
    cameraman.SetBoard(this);

    splashParticles = new ParticleList();
    effectParticles = new ParticleList();
    hudParticles = new ParticleList();
    topParticles = new ParticleList();
    // The frame is given hudParticles, so the lists must exist before this call.
    SetUpFrame(kMenuButtonId, hudParticles, TrophyNotice::kCakeThrower);
    levelStartScore = Profile().score;

    StartScreen();
    if (endless)
        SetUpEndlessLevel(file);
    else
        SetUpLevel(file);
}

void CakeBoard::ConstructCommon()
{
    PlayerProfile& profile = Profile();
    profile.playedFlag = true;
    if (endless) {
        profile.endlessPlayed = true;
        // An endless game counts its ticket as taken from the start; a numbered level starts
        // without it.
        ticketTaken = true;
    } else {
        ticketTaken = false;
    }
    profile.ResetFastRun();
    mouseInsets.left = -100;
    mouseInsets.right = -100;
    pause = PauseGate();
    exitCode = 0;
}

// The group stays loaded from one cake board to the next only on a retry or play-on, so its pictures
// are recoloured once for each time it is loaded.
void CakeBoard::LoadAndTintResourceGroup()
{
    ResourceManager* const resources = MainBoard::LoadResourceGroup(kResourceGroup);
    // Without the group nothing is fetched or recoloured.
    if (resources == nullptr)
        return;
    FetchCakeBoardResources(*resources);
    if (!tintedWalls)
        return;
    // Each picture is recoloured in place, so this must run only once per load or the colour would
    // build up.
    for (Image** image : kTintedImages)
        TintWallImage(*image);
}

void CakeBoard::StartScreen()
{
    if (app->transition != nullptr)
        app->transition->FadeIn(this);
}

CakeBoard::~CakeBoard()
{
    ReleaseFrame(kResourceGroup);
    delete cakeCurve;
    cakeCurve = nullptr;
    ClearLevelObjects();
    // Only these two lists are deleted here.
    for (ParticleList** list : {&splashParticles, &topParticles}) {
        delete *list;
        *list = nullptr;
    }
}

void CakeBoard::ClearLevelObjects()
{
    // Deletes the owned cakes, hatches, wall tops and pickups, then clears the pointers that could
    // still name them.
    DeleteAll(cakes);
    // The people in the hatches are deleted with them and report nothing.
    DeleteAll(hatches);
    DeleteAll(wallTops);
    DeleteAll(pickups);
    decorations.clear();
    schedule.clear();
    pickupUnderAim = nullptr;
    aimedPeeper = nullptr;
    cameraman.ForgetTarget();
}

// ---- static hit masks ----

void CakeBoard::CreateHitMasks()
{
    // Frees masks from an earlier call first, so building twice does not keep the old ones.
    FreeHitMasks();
    for (int kind = 0; kind < kWallTopMasks; ++kind)
        wallTopMasks[kind] = HitMask::MakeFrom(*WallTopMaskImage(kind));
}

void CakeBoard::FreeHitMasks()
{
    for (HitMask*& mask : wallTopMasks)
        HitMask::Delete(mask);
}

// ---- widget ----

// ---- the tick ----

void CakeBoard::Update()
{
    // When StartTick refuses, nothing below runs this tick.
    if (!StartTick())
        return;
    TickCounters();
    TickHint();
    TickStarBursts();
    TickFastBonusSparkle();
    TickEffects();

    UpdateHudCounters();
    // Counts 0 to 99 and wraps.
    tickInSecond = (tickInSecond + 1) % 100;
    // The speed bonus does not run down while a trophy notice is showing.
    if (!trophyNotice.active)
        UpdateFastBonus();
    TickManagerAngry();
    UpdateHatches();
    AddCakeTrail();
    TickFloorPickups(pickups);
    for (ParticleList* list : {splashParticles, effectParticles, hudParticles, topParticles})
        list->Update();
    MarkDirty();
}

void CakeBoard::TickCounters()
{
    if (weddingCakeCooldown > 0)
        --weddingCakeCooldown;
    TickBonusRain();
}

void CakeBoard::TickHint()
{
    // The glow rises while at least hintPeeperCount people (3 unless changed) are out and a
    // wedding cake remains, moving 0.01 a tick.
    FadeHint(activePeepers >= hintPeeperCount && weddingCakes > 0, 0.01f, 0.01f, weddingCakeHint.level, weddingCakeHint.phase);
}

SplinePoint CakeBoard::StarBurstSpot(int slot) const
{
    // Out-of-range slots are clamped; slot 1 has corner (52, 33), giving the point (66, 55 +
    // hudTop).
    const PointI& corner = kStarSlotCorners[std::clamp(slot, 0, kStarSlots - 1)];
    return {static_cast<float>(corner.x + 14), static_cast<float>(corner.y + 22 + static_cast<int>(hudTop))};
}

float CakeBoard::AimSparkleDistance() const
{
    return ShotReach(ShooterRunning(2), ShooterRunning(1), superCakes > 0, largeCakes > 0);
}

void CakeBoard::TickEffects()
{
    shake.Tick();
    SparkleScorePopups();
    // Grows 0.05 a tick and wraps at two pi, so one cycle takes about 126 ticks.
    tokenCurvePhase = std::fmod(tokenCurvePhase + 0.05f, kTwoPi);
    ++ticksSinceHit;
    Peeper::TickShoutCooldown();
    if (readyBanner.active)
        readyBanner.Update();
    if (endless)
        TickEndless();
    else
        TickLevel();
}

void CakeBoard::TickManagerAngry()
{
    if (!watchOut.active)
        return;
    // From 100 ticks the sign gains 16 alpha a tick and reaches 255 after 16 ticks; below 50 it
    // loses 6 a tick, reaching 0 after 43 ticks, before the ticks run out.
    if (watchOut.ticks > 75)
        watchOut.alpha = std::min(watchOut.alpha + 16, 255);
    --watchOut.ticks;
    if (watchOut.ticks < 50)
        watchOut.alpha = std::max(watchOut.alpha - 6, 0);
    if (watchOut.ticks <= 0)
        watchOut.active = false;
}

void CakeBoard::UpdateHatches()
{
    // Recomputed every tick from the hatches; MoveScreenByScreen waits while it is true.
    peeperShowing = false;
    // During a trophy notice the hatches run at the notice's slowed rate.
    const float step = trophyNotice.active ? gameSpeed * trophyNotice.GetTimeScale() : gameSpeed;
    for (Hatch* hatch : hatches) {
        if (hatch->peeper != nullptr)
            peeperShowing = true;
        hatch->Update(step, trophyNotice.active);
    }
}

// ---- level end ----

bool CakeBoard::PlayAreaEmpty() const { return schedule.empty() && activePeepers == 0; }

MainBoard::LevelTally CakeBoard::Tally() const { return {cakesThrown, cakesMissed, bonusesDropped, bonusesCollected, tokensCollected}; }

// ---- the fractional step ----

void CakeBoard::UpdateFraction(float dt)
{
    // The widget's own step runs even while paused.
    Widget::UpdateFraction(dt);
    if (IsPaused())
        return;
    UpdateScorePopups(dt * gameSpeed);
    // Later steps use the time the banners hand back, not the time passed in.
    dt = UpdateBannersF(dt);
    if (readyBanner.done && !trophyNotice.active) {
        if (endless)
            UpdateEndlessSpawner(dt);
        else
            MoveWall(dt);
    }
    UpdatePickups(dt * gameSpeed);
    UpdateCakeFlight(dt);
    // The aim is not updated while paused, while the result shows or once an exit is set.
    if (pause.count == 0 && !result.active && exitCode == 0)
        UpdateAim();
    cameraman.Update(dt * gameSpeed);
}

// ---- the wall of a numbered level ----

void CakeBoard::MoveWall(float dt)
{
    if (screenByScreen)
        MoveScreenByScreen(dt);
    else
        MoveContinuousWall(dt);
}

// The wall stops at its end while the lead runs on, so people keep coming for a while there.
void CakeBoard::MoveContinuousWall(float dt)
{
    // The lead may run 1000 times the wall speed past the wall's end; with a speed of 0.5 and an
    // end of 4000 it stops at 4500 while the view stays at 4000.
    const int lastLead = TruncateToInt(wallSpeed * 1000.0f + static_cast<float>(wallEnd));
    if (wallLead < static_cast<float>(lastLead)) {
        wallLead += wallSpeed * gameSpeed * dt;
        if (wallLead >= static_cast<float>(lastLead)) {
            wallLead = static_cast<float>(lastLead);
            wallMoving = false;
        }
    }
    scrollX = std::min(wallLead, static_cast<float>(wallEnd));
    UpdateSchedule(dt);
}

void CakeBoard::MoveScreenByScreen(float dt)
{
    if (wallMoving) {
        // The slide finishes once dt has added up to 200.
        screenSlideT += dt * 0.005f;
        if (screenSlideT >= 1.0f) {
            screenSlideT = 1.0f;
            wallMoving = false;
            pickupsFading = false;
        }
        scrollX = screenSlide.EvaluateX(screenSlideT);
        return;
    }
    const int i = currentScreen;
    // The bound check keeps the index inside screenEndTimes; the last screen never slides on.
    const bool timeUp = i < kCakeMaxScreens && static_cast<float>(screenEndTimes[i]) <= wallLead;
    if (timeUp && i < screenCount - 1) {
        // Each wait ends the tick, so the next tick checks again: first until no one shows, then
        // until pickups are shortened, then until none is live.
        if (peeperShowing)
            return;
        if (!pickupsFading) {
            ShortenPickupLifetimes();
            return;
        }
        if (LivePickupCount == 0)
            StartScreenSlide();
        return;
    }
    // In this mode the lead adds game time, not wall speed, and is compared with screenEndTimes.
    wallLead += dt * gameSpeed;
    UpdateSchedule(dt);
}

void CakeBoard::StartScreenSlide()
{
    const int i = currentScreen;
    // Slides one screen width right with flat handles; from screen 0 it goes from 0 to
    // kCakeScreenWidth.
    screenSlide.SetStart(static_cast<float>(i * kCakeScreenWidth), 0.0f);
    currentScreen = i + 1;
    screenSlide.SetEnd(static_cast<float>((i + 1) * kCakeScreenWidth), 0.0f);
    screenSlide.SetStartHandle(0.0f, 0.0f);
    screenSlide.SetEndHandle(0.0f, 0.0f);
    screenSlideT = 0.0f;
    wallMoving = true;
}

// ---- what the people report ----

void CakeBoard::PeeperRemoved(Peeper* person, bool finished)
{
    // During tear-down no report changes the board, so the deleted objects are not counted.
    if (tearingDown)
        return;
    --activePeepers;
    if (aimedPeeper == person)
        aimedPeeper = nullptr;
    if (cameraman.GetTarget() == person)
        cameraman.ForgetTarget();
    // Cakes meant for the person fly on to their point; nobody is to match them with it any more.
    for (CakeSmash* cake : cakes) {
        if (cake->GetPeeper() == person)
            cake->ForgetTarget();
    }
    // Only in endless games, and only for people who left without finishing, is an escape charged.
    if (!finished && endless)
        ChargeEndlessEscape();
}

void CakeBoard::CountHit()
{
    if (tearingDown)
        return;
    ++hitCount;
    // The hud's progress moves only in numbered levels.
    if (!endless)
        hud->AddProgress();
}

void CakeBoard::ManagerHit(int x, int y)
{
    if (tearingDown)
        return;
    forbiddenHit = true;
    // The sign stands 6 left and 56 above the hit point and starts fully clear.
    watchOut = {true, {x - 6, y - 56}, kManagerAngryTicks, 0};
    // The sound is panned by the point's screen x, the wall x less the scroll.
    PlayPanned(app, SOUND_MANAGER, static_cast<float>(x) - scrollX);
    // The hat drifts sideways by this amount both at the start and the end of its fall.
    const float drift = RandomFloat(1.0f) - 0.5f;
    auto* const hat = new RMFParticle(IMAGE_MANAGER_PEEPER_HAT, static_cast<float>(x + 29), static_cast<float>(y + 11),
                                      0.0f, 0.1f);
    hat->SetVelocity(drift, -2.0f);
    hat->SetEndVelocity(drift, 1.0f);
    hat->SetFadeSpeed(2);
    effectParticles->Add(hat);
    for (Hatch* hatch : hatches) {
        // Every other person showing starts hiding; managers stay.
        if (hatch->peeper != nullptr && !hatch->peeper->isManager)
            hatch->peeper->StartHiding(false);
    }
}

void CakeBoard::OfferPhoto(Peeper* person)
{
    if (tearingDown || person == nullptr)
        return;
    // Only an idle person, with the cameraman free, and only when CRand gives an even number.
    if (cameraman.CanTakeRequest() && person->IsIdle() && CRand() % 2 == 0)
        cameraman.Approach(person);
}

Peeper* CakeBoard::FindPhotoTarget()
{
    Peeper* nearest = nullptr;
    float nearestDistance = kPhotoReach;
    int seen = 0;
    for (Hatch* hatch : hatches) {
        Peeper* const person = hatch->peeper;
        if (person == nullptr || !person->IsIdle())
            continue;
        if (++seen > kPhotoCandidates)
            break;
        const float distance = std::fabs(person->GetCentreX() - cameraman.x);
        // The test is strict, so on a tie the earlier hatch, the one with the lower x, wins.
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = person;
        }
    }
    return nearest;
}

// Endless games use their own difficulty; numbered levels use the profile's.
int CakeBoard::GetPeeperDifficulty() { return endless ? endlessDifficulty : Profile().difficulty; }

}  // namespace Vorn

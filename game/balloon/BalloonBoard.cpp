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

HitMask* BalloonBoard::balloonMasks[kBalloonMaskKinds][4] = {};
HitMask* BalloonBoard::hillMasks[kHillMasks] = {};
bool BalloonBoard::waitingForRoom = false;

namespace {


// The mask images of every balloon mask kind, by reach.
Image** BalloonMaskImage(int kind, int reach)
{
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
    return kImages[kind][reach];
}

Image** HillMaskImage(int kind)
{
    static Image** const kImages[BalloonBoard::kHillMasks] = {&IMAGE_HILL_MASK_0, &IMAGE_HILL_MASK_1,
                                                              &IMAGE_HILL_MASK_2, &IMAGE_HILL_MASK_3,
                                                              &IMAGE_HILL_MASK_4, &IMAGE_HILL_MASK_5};
    return kImages[kind];
}

HitMask* BuildMask(Image* image)
{
    HitMask* const mask = new HitMask();
    HitMask::Create(mask, image);
    return mask;
}

void FreeMask(HitMask*& mask)
{
    if (mask == nullptr)
        return;
    HitMask::Free(mask);
    delete mask;
    mask = nullptr;
}

}  // namespace

// ---- opening ----

int BalloonBoard::ChooseLevelIndex(GameApp* app, bool replay, int level, bool endless)
{
    if (endless)
        return kBalloonEndlessLevelFile;
    if (replay)
        return level;
    const PlayerProfile* const profile = app != nullptr ? app->GetCurrentProfile() : nullptr;
    return profile != nullptr ? profile->completedLevels : level;
}

bool BalloonBoard::LoadLevelFile(GameApp* app, int fileIndex, BalloonLevelFile& file, std::string& problem)
{
    Buffer buffer;
    if (app == nullptr || !app->ReadBufferFromFile(BalloonLevelPath(fileIndex), buffer, false)) {
        problem = "the file cannot be read";
        return false;
    }
    return ParseBalloonLevelFile(buffer.data.data(), buffer.data.size(), file, problem);
}

void BalloonBoard::TellLevelRefused(GameApp* app, const std::string& message)
{
    DebugOutput("Balloon board: " + message + "\n");
    app->MsgBoxA(message, "Zingaroo", 0);
}

BalloonBoard* BalloonBoard::Open(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty)
{
    if (app == nullptr || app->GetCurrentProfile() == nullptr)
        return nullptr;
    const int index = ChooseLevelIndex(app, replay, level, endless);
    if (!endless && (index < 0 || index >= kLevelCount)) {
        DebugOutput(StrFormat("Balloon board: there is no level %d\n", index));
        return nullptr;
    }
    // A level the level table has no row for would end at once as a loss.
    if (!endless && !app->HasLevelRow(index)) {
        TellLevelRefused(app, StrFormat("Level %d is missing from the level table \"data/levels.dat\" and cannot be "
                                        "played.\n\nPlease reinstall the game.",
                                        index + 1));
        return nullptr;
    }
    BalloonLevelFile file;
    std::string problem;
    if (!LoadLevelFile(app, index, file, problem)) {
        TellLevelRefused(app, StrFormat("The level file \"%s\" is damaged and cannot be played (%s).\n\nPlease "
                                        "reinstall the game.",
                                        BalloonLevelPath(index).c_str(), problem.c_str()));
        return nullptr;
    }
    return new BalloonBoard(app, replay, level, endless, endlessDifficulty, file);
}

BalloonBoard::BalloonBoard(GameApp* application, bool isReplay, int levelArgument, bool endlessGame,
                           int difficulty, const BalloonLevelFile& file)
    : MainBoard(application, application, endlessGame, difficulty)
{
    comboWindow = 0;
    ConstructCommon(endlessGame);
    replay = isReplay;
    level = replay ? levelArgument : Profile().completedLevels;
    forbiddenHit = replay || level < 1;
    hudParticles = new ParticleList();
    effectParticles = new ParticleList();
    result.owner = this;
    result.replay = replay;
    exitCode = 0;
    CreateMenuButton(kMenuButtonId);
    hud = new BoardHud();
    hud->SetParticleList(hudParticles);
    hud->SetBalloonBoard(this);
    readyBanner.SetParticleList(effectParticles);
    for (GoalBanner* banner : {&goalBanner, &expertBanner, &maxBanner, &hiscoreBanner})
        banner->SetParticleList(effectParticles);
    trophyNotice.SetParticleList(effectParticles);
    trophyNotice.gameKind = TrophyNotice::kShooter;
    timesUpSign.SetParticleList(effectParticles);
    TokenFlashLevel = 0;
    hudTop = 600.0f - static_cast<float>(IMAGE_BALLOON_INTERFACE != nullptr ? IMAGE_BALLOON_INTERFACE->GetHeight() : 0);
    pauseCount = 0;
    resumeDelay = kResumeDelayFull;
    stiltWalkers.board = this;
    bikers.board = this;
    levelStartScore = Profile().score;
    if (endless)
        SetUpEndlessLevel(file);
    else
        SetUpLevel(file);
    StartScreen();
}

void BalloonBoard::ConstructCommon(bool endlessGame)
{
    PlayerProfile& profile = Profile();
    if (endlessGame) {
        profile.endlessPlayed = true;
        ticketTaken = true;
    } else {
        ticketTaken = false;
    }
    mouseInsets.left = -100;
    mouseInsets.right = -100;
    profile.playedFlag = true;
    profile.ResetFastRun();
    if (app->cursor != nullptr)
        app->cursor->SetCursor(nullptr, 0, 0, 0, false, nullptr, 0, 0);
    ResourceManager* const resources = app->GetResourceManager();
    if (resources != nullptr && !resources->HasLoadedGroup(kResourceGroup)) {
        resources->LoadGroup(kResourceGroup);
        FetchBalloonBoardResources(*resources);
    }
    app->LoadGameMusic(profile.songChoice);
}

void BalloonBoard::StartScreen()
{
    if (app->transition != nullptr)
        app->transition->FadeIn(this);
}

BalloonBoard::~BalloonBoard()
{
    tearingDown = true;
    ForgetDialogsAndTransition();
    for (AlphaButton* button : buttons)
        delete button;
    buttons.clear();
    menuButton = hoveredButton = pressedButton = nullptr;
    if (exitCode != kExitRetry && exitCode != kExitNextLevel && app != nullptr) {
        ForgetGroupCursor();
        ResourceManager* const resources = app->GetResourceManager();
        if (resources != nullptr && resources->HasLoadedGroup(kResourceGroup))
            resources->UnloadGroup(kResourceGroup);
    }
    // The holders and bunches tell the board about every balloon they delete; the lists they report
    // to must still be there.
    ClearLevelObjects();
    delete hud;
    hud = nullptr;
    delete backdrop;
    backdrop = nullptr;
    delete hudParticles;
    hudParticles = nullptr;
    delete effectParticles;
    effectParticles = nullptr;
}

void BalloonBoard::ClearLevelObjects()
{
    for (BalloonHolder* holder : holders)
        delete holder;
    holders.clear();
    for (BalloonBunch* bunch : bunches)
        delete bunch;
    bunches.clear();
    for (Smash* smash : smashes)
        delete smash;
    smashes.clear();
    for (Smash* smash : batterySmashes)
        delete smash;
    batterySmashes.clear();
    for (Pickup* pickup : pickups)
        delete pickup;
    pickups.clear();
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
    FreeHitMasks();
    for (int kind = 0; kind < kBalloonMaskKinds; ++kind) {
        for (int reach = 0; reach < 4; ++reach)
            balloonMasks[kind][reach] = BuildMask(*BalloonMaskImage(kind, reach));
    }
    for (int kind = 0; kind < kHillMasks; ++kind)
        hillMasks[kind] = BuildMask(*HillMaskImage(kind));
}

void BalloonBoard::FreeHitMasks()
{
    for (auto& kind : balloonMasks) {
        for (HitMask*& mask : kind)
            FreeMask(mask);
    }
    for (HitMask*& mask : hillMasks)
        FreeMask(mask);
}

// ---- widget ----

void BalloonBoard::OnAddedToManager(WidgetManager* widgetManager) { Widget::OnAddedToManager(widgetManager); }

void BalloonBoard::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Widget::OnRemovedFromManager(widgetManager);
    if (!result.active || result.retryButton == nullptr || result.mapButton == nullptr)
        return;
    if (widgetManager != nullptr) {
        widgetManager->RemoveWidget(result.retryButton);
        widgetManager->RemoveWidget(result.mapButton);
    }
}

// ---- the tick ----

void BalloonBoard::Update()
{
    Widget::Update();
    TickFrame();
    if (pauseCount == 0 && resumeDelay < kResumeDelayFull) {
        ++resumeDelay;
        MarkDirty();
    }
    if (pauseCount > 0 || resumeDelay < kResumeDelayFull)
        return;
    TickCounters();
    TickBatteryHint();
    TickStarBursts();
    TickFastBonusSparkle();

    tokenCurvePhase = std::fmod(tokenCurvePhase + 0.05f, kPi);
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
    if (!endless && readyBanner.done && !trophyNotice.active)
        UpdateTimeline();
    AddShotTrail();
    CountBatteryVolleyTicks();
    if (pauseCount == 0 && !result.active && exitCode == 0)
        UpdateCursor();
    TickFloorPickups(pickups);
    hudParticles->Update();
    effectParticles->Update();
    MarkDirty();
}

void BalloonBoard::TickCounters()
{
    if (batteryCooldown > 0)
        --batteryCooldown;
    if (bonusRainTicks > 0) {
        --bonusRainTicks;
        if (CRand() % 4 == 0)
            SpawnConfetti(effectParticles);
    }
}

void BalloonBoard::TickBatteryHint()
{
    if ((liveBalloons >= crowdThreshold || waitingForRoom) && batteries > 0)
        batteryHint = std::min(batteryHint + 0.05f, 1.0f);
    else
        batteryHint = std::max(batteryHint - 0.005f, 0.0f);
    batteryHintPhase = std::fmod(batteryHintPhase + 0.05f, kTwoPi);
}

void BalloonBoard::TickStarBursts()
{
    if (pendingStarBursts <= 0)
        return;
    if (--starBurstTimer > 0)
        return;
    --pendingStarBursts;
    static const PointI kSlots[kStarSlots] = {{21, 61}, {55, 56}, {89, 61}};
    const PointI& slot = kSlots[pendingStarBursts];
    effectParticles->AddFallingBurst(static_cast<float>(slot.x + 14),
                                     static_cast<float>(slot.y + 14) + static_cast<float>(static_cast<int>(hudTop)),
                                     IMAGE_STAR_4, 32, 1.0f, 0.0f, 0.0f, -16.0f, Color(255, 200, 64));
    starBurstTimer = 30;
}

float BalloonBoard::AimSparkleDistance() const
{
    const bool heldFire = heldTicks > 20;
    float distance = 18.0f;
    if (aimMode == 2 && heldFire)
        distance = 35.0f;
    else if (aimMode == 1 && heldFire)
        distance = 25.0f;
    else if (brilliantBlowpipes > 0)
        distance = 35.0f;
    else if (longBlowpipes > 0)
        distance = 25.0f;
    return distance;
}

// ---- level end ----

bool BalloonBoard::PlayAreaEmpty() const { return timeline.empty() && holders.empty() && liveBalloons == 0; }

bool BalloonBoard::PickupsGone()
{
    if (!pickupsFading) {
        ShortenPickupLifetimes();
        return false;
    }
    return pickups.empty();
}

MainBoard::LevelTally BalloonBoard::Tally() const { return {shotsFired, shotsMissed, bonusesDropped, bonusesCollected, tokensCollected}; }

// ---- the fractional step ----

void BalloonBoard::UpdateFraction(float dt)
{
    Widget::UpdateFraction(dt);
    if (pauseCount > 0 || resumeDelay < kResumeDelayFull)
        return;
    if (endless && readyBanner.done)
        UpdateEndlessSpawner(dt);
    UpdateScorePopups(dt * gameSpeed);
    if (readyBanner.active)
        readyBanner.UpdateF(dt);
    for (GoalBanner* banner : {&goalBanner, &expertBanner, &maxBanner, &hiscoreBanner}) {
        if (banner->active)
            banner->UpdateF(dt);
    }
    if (trophyNotice.active) {
        trophyNotice.UpdateF(dt);
        dt *= trophyNotice.GetTimeScale();
    } else if (result.active) {
        const int trophy = result.UpdateF(dt);
        if (trophy >= 0) {
            trophyNotice.Start(trophy);
            Profile().AwardTrophy(trophy);
        }
    }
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
    if (tearingDown || !endless)
        return;
    if (app->transition != nullptr && !app->transition->IsIdle())
        return;
    if (tokens >= 100) {
        tokens -= 100;
        Play(app, SOUND_TOKEN_PAY);
    } else if (lives > 0) {
        --lives;
        DropLifeHeart();
    } else if (lives == 0) {
        lives = -1;
        timesUpSign.Start(false);
        FadeSongOut(0.05);
        ExpirePickups();
        Play(app, SOUND_LOSE);
    }
}

void BalloonBoard::TargetRemoved(Balloon* balloon)
{
    if (balloon == nullptr)
        return;
    if (balloon == aimBalloon) {
        aimBalloon = nullptr;
        aimHitPoint = 0;
    }
    for (std::vector<AimCandidate>::iterator it = aimCandidates.begin(); it != aimCandidates.end();) {
        if (it->balloon == balloon)
            it = aimCandidates.erase(it);
        else
            ++it;
    }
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
    for (Smash* smash : smashes) {
        if (smash->GetTarget() == holder)
            smash->Freeze();
    }
}

}  // namespace Vorn

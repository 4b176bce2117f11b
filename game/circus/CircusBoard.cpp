#include "game/circus/CircusBoard.h"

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
#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusBoardSupport.h"
#include "game/circus/Obstacle.h"
#include "game/circus/ObstacleKinds.h"
#include "game/circus/SpringClown.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/BoardHud.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"

namespace Vorn {

using namespace CircusBoardSupport;

// ---- opening ----

int CircusBoard::ChooseLevelIndex(GameApp* app, bool replay, int level, bool endless)
{
    if (endless)
        return kCircusEndlessLevelFile;
    if (replay)
        return level;
    const PlayerProfile* const profile = app != nullptr ? app->GetCurrentProfile() : nullptr;
    return profile != nullptr ? profile->completedLevels : level;
}

bool CircusBoard::LoadLevelFile(GameApp* app, int fileIndex, CircusLevelFile& file, std::string& problem)
{
    Buffer buffer;
    if (app == nullptr || !app->ReadBufferFromFile(CircusLevelPath(fileIndex), buffer, false)) {
        problem = "the file cannot be read";
        return false;
    }
    return ParseCircusLevelFile(buffer.data.data(), buffer.data.size(), file, problem);
}

CircusBoard* CircusBoard::Open(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty)
{
    if (app == nullptr || app->GetCurrentProfile() == nullptr)
        return nullptr;
    const int index = ChooseLevelIndex(app, replay, level, endless);
    if (!endless && (index < 0 || index >= kLevelCount)) {
        DebugOutput(StrFormat("Circus board: there is no level %d\n", index));
        return nullptr;
    }
    CircusLevelFile file;
    std::string problem;
    if (!LoadLevelFile(app, index, file, problem)) {
        const std::string message =
            StrFormat("The level file \"%s\" is damaged and cannot be played (%s).\n\nPlease reinstall the game.",
                      CircusLevelPath(index).c_str(), problem.c_str());
        DebugOutput("Circus board: " + message + "\n");
        app->MsgBoxA(message, "Zingaroo", 0);
        return nullptr;
    }
    return new CircusBoard(app, replay, level, endless, endlessDifficulty, file);
}

Obstacle* CircusBoard::MakeObstacle(int kind, CircusTargetListener* board)
{
    switch (kind) {
    case 0: return new GreenBoxObstacle(board);
    case 1: return new BlueTinObstacle(board);
    case 2: return new HeartBoxObstacle(board);
    case 3: return new CannonRightObstacle(board);
    case 4: return new CannonLeftObstacle(board);
    case 5: return new StripedBallObstacle(board);
    case 6: return new StarBallObstacle(board);
    case 7: return new PinkPedestalObstacle(board);
    case 8: return new OrangePedestalObstacle(board);
    case 9: return new StandObstacle(board);
    case 10: return new StepObstacle(board);
    case 11: return new PinObstacle(board);
    case 12: return new BallsObstacle(board);
    case kCircusLeftJumper:
    case kCircusRightJumper: return new JumperObstacle(board);
    case kCircusLeftSide: return new LeftSideObstacle(board);
    case kCircusRightSide: return new RightSideObstacle(board);
    default: return nullptr;
    }
}

SpringClown* CircusBoard::MakeClown(int kind, float stayFactor)
{
    switch (kind) {
    case 0: return new ClownOne(stayFactor);
    case 1: return new ClownTwo(stayFactor);
    case 2: return new ClownThree(stayFactor);
    case 3: return new ClownFour(stayFactor);
    case 4: return new ClownFive(stayFactor);
    case 5: return new ClownSix(stayFactor);
    case 6: return new ClownSeven(stayFactor);
    default: return new ClownEight(stayFactor);
    }
}

// ---- construction ----

CircusBoard::CircusBoard(GameApp* application, bool isReplay, int levelArgument, bool endlessGame, int difficulty,
                         const CircusLevelFile& file)
    : MainBoard(application, application, endlessGame, difficulty)
{
    shakeCurve.SetPoint(0, 0.0f, 0.0f);
    shakeCurve.SetPoint(1, 1.0f, 0.0f);
    shakeCurve.SetPoint(2, 0.0f, 0.0f);
    shakeCurve.SetPoint(3, 0.0f, 0.0f);
    ConstructCommon();
    replay = isReplay;
    level = replay || endless ? levelArgument : Profile().completedLevels;
    forbiddenHit = replay || level < 26;
    hudParticles = new ParticleList();
    effectParticles = new ParticleList();
    result.owner = this;
    result.replay = replay;
    exitCode = 0;
    pauseCount = 0;
    resumeDelay = kResumeDelayFull;
    CreateMenuButton(kMenuButtonId);
    hud = new BoardHud();
    hud->SetParticleList(hudParticles);
    hud->SetCircusBoard(this);
    readyBanner.SetParticleList(effectParticles);
    for (GoalBanner* banner : {&goalBanner, &expertBanner, &maxBanner, &hiscoreBanner})
        banner->SetParticleList(effectParticles);
    trophyNotice.SetParticleList(effectParticles);
    trophyNotice.gameKind = TrophyNotice::kPuncher;
    timesUpSign.SetParticleList(effectParticles);
    TokenFlashLevel = 0;
    hudTop = 600.0f - static_cast<float>(Height(IMAGE_CIRCUS_INTERFACE));
    levelStartScore = Profile().score;
    if (app->transition != nullptr)
        app->transition->FadeIn(this);
    if (endless)
        SetUpEndlessLevel(file);
    else
        SetUpLevel(file);
}

void CircusBoard::ConstructCommon()
{
    PlayerProfile& profile = Profile();
    if (endless)
        profile.endlessPlayed = true;
    noTickets = endless;
    mouseInsets.left = -100;
    mouseInsets.right = -100;
    profile.playedFlag = true;
    profile.ResetFastRun();
    if (app->cursor != nullptr)
        app->cursor->SetCursor(nullptr, 0, 0, 0, false, nullptr, 0, 0);
    ResourceManager* const resources = app->GetResourceManager();
    if (resources != nullptr && !resources->HasLoadedGroup(kResourceGroup)) {
        resources->LoadGroup(kResourceGroup);
        FetchCircusBoardResources(*resources);
    }
    app->LoadGameMusic(profile.songChoice);
}

CircusBoard::~CircusBoard()
{
    tearingDown = true;
    ForgetDialogsAndTransition();
    for (AlphaButton* button : buttons)
        delete button;
    buttons.clear();
    menuButton = hoveredButton = pressedButton = nullptr;
    if (exitCode != kExitRetry && exitCode != kExitNextLevel && app != nullptr) {
        ResourceManager* const resources = app->GetResourceManager();
        if (resources != nullptr && resources->HasLoadedGroup(kResourceGroup))
            resources->UnloadGroup(kResourceGroup);
    }
    ClearLevelObjects();
    delete hud;
    hud = nullptr;
    delete hudParticles;
    hudParticles = nullptr;
    delete effectParticles;
    effectParticles = nullptr;
}

void CircusBoard::ClearLevelObjects()
{
    delete gloveCurve;
    gloveCurve = nullptr;
    for (Smash* glove : gloves)
        delete glove;
    gloves.clear();
    // A prop tells the board about the clown and the pickups it deletes; the gloves they would freeze
    // are gone already.
    for (Obstacle* obstacle : obstacles)
        delete obstacle;
    obstacles.clear();
    swinger = nullptr;
    lastObstacle = nullptr;
    timeline.clear();
    hoverClown = nullptr;
    pickupUnderAim = nullptr;
    pickupUnderAimObstacle = nullptr;
    aimCandidates.clear();
}

// ---- widget ----

void CircusBoard::OnAddedToManager(WidgetManager* widgetManager) { Widget::OnAddedToManager(widgetManager); }

void CircusBoard::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Widget::OnRemovedFromManager(widgetManager);
    if (!result.active || result.retryButton == nullptr || result.mapButton == nullptr)
        return;
    if (widgetManager != nullptr) {
        widgetManager->RemoveWidget(result.retryButton);
        widgetManager->RemoveWidget(result.mapButton);
    }
}

void CircusBoard::DrawOverlay(Graphics*) {}

// ---- the tick ----

void CircusBoard::Update()
{
    Widget::Update();
    TickFrame();
    if (pauseCount == 0 && resumeDelay < kResumeDelayFull) {
        ++resumeDelay;
        MarkDirty();
    }
    if (pauseCount > 0 || resumeDelay < kResumeDelayFull)
        return;
    if (powerPunchCooldown > 0)
        --powerPunchCooldown;
    if (bonusRainTicks > 0) {
        --bonusRainTicks;
        if (CRand() % 4 == 0)
            SpawnConfetti(effectParticles);
    }
    TickPowerPunchHint();
    TickStarBursts();
    TickFastBonusSparkle();

    TickShake();
    SparkleScorePopups();
    ++ticksSinceHit;
    SpringClown::TickLaughCooldown();
    wobblePhase = std::fmod(wobblePhase + 0.05f, kPi);
    tickInSecond = (tickInSecond + 1) % 100;
    UpdateInterfaceStrip();
    if (readyBanner.active)
        readyBanner.Update();
    if (endless)
        TickEndless();
    else
        TickLevel();

    if (!trophyNotice.active)
        UpdateSpeed();
    if (!endless && readyBanner.done && !trophyNotice.active)
        UpdateTimeline();
    TickObstacles();
    AddGloveTrail();
    if (pauseCount == 0 && !result.active && exitCode == 0)
        UpdateAim();
    hudParticles->Update();
    effectParticles->Update();
    MarkDirty();
}

void CircusBoard::TickPowerPunchHint()
{
    if (clownsOnScreen >= crowdThreshold && powerPunches > 0)
        powerPunchHint = std::min(powerPunchHint + 0.01f, 1.0f);
    else
        powerPunchHint = std::max(powerPunchHint - 0.01f, 0.0f);
    powerPunchHintPhase = std::fmod(powerPunchHintPhase + 0.05f, kTwoPi);
}

void CircusBoard::TickStarBursts()
{
    if (pendingStarBursts <= 0)
        return;
    if (--starBurstTimer > 0)
        return;
    --pendingStarBursts;
    const StripPoint& slot = kCircusStarSlotPoints[pendingStarBursts];
    effectParticles->AddFallingBurst(static_cast<float>(slot.x + 14), static_cast<float>(slot.y + 22) + hudTop,
                                     IMAGE_STAR_4, 32, 1.0f, 0.0f, 0.0f, -16.0f, Color(255, 200, 64));
    starBurstTimer = 30;
}

float CircusBoard::AimSparkleDistance() const
{
    const bool firing = heldTicks > 20;
    float distance = 18.0f;
    if (shooterMode == 2 && firing)
        distance = 35.0f;
    else if (shooterMode == 1 && firing)
        distance = 25.0f;
    else if (goldenGloves > 0)
        distance = 35.0f;
    else if (largeGloves > 0)
        distance = 25.0f;
    return distance;
}

void CircusBoard::TickShake()
{
    if (shakeT < 0.0f)
        return;
    shakeT += 0.01f;
    shakePhase += 0.2f;
    if (shakeT >= 1.0f)
        shakeT = -1.0f;
}

// ---- level end ----

bool CircusBoard::PlayAreaEmpty() const { return timeline.empty() && clownsOnScreen == 0; }

bool CircusBoard::PickupsGone()
{
    if (!levelClearing) {
        ReleaseAllPickups();
        return false;
    }
    return LivePickupCount <= 0;
}

MainBoard::LevelTally CircusBoard::Tally() const { return {punches, misses, bonusDropped, bonusTaken, tokensTaken}; }

// ---- the fractional step ----

void CircusBoard::UpdateFraction(float dt)
{
    Widget::UpdateFraction(dt);
    if (pauseCount > 0 || resumeDelay < kResumeDelayFull)
        return;
    if (endless && readyBanner.done)
        UpdateEndlessSpawner(dt);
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
    UpdateScorePopups(dt * gameSpeed);
    MoveObstacles(dt);
    UpdateGloveFlight(dt);
}

void CircusBoard::TickObstacles()
{
    // Collecting a pickup can hand a prop new ones, never new props.
    for (Obstacle* obstacle : obstacles)
        obstacle->TickPickups();
}

void CircusBoard::MoveObstacles(float dt)
{
    const float step = dt * gameSpeed;
    for (Obstacle* obstacle : obstacles)
        obstacle->UpdateMotion(step, mouseX, mouseY, 0);
}

// ---- what the props report ----

void CircusBoard::AddClownOnScreen()
{
    if (!tearingDown)
        ++clownsOnScreen;
}

void CircusBoard::TakePenalty()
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
        ExpireAllPickups();
        Play(app, SOUND_LOSE);
    }
}

}  // namespace Vorn

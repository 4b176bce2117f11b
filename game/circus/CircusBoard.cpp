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
    return MainBoard::ChooseLevelIndex(app, replay, level, endless, kCircusEndlessLevelFile);
}

bool CircusBoard::LoadLevelFile(GameApp* app, int fileIndex, CircusLevelFile& file, std::string& problem)
{
    Buffer buffer;
    return ReadLevelFile(app, CircusLevelPath(fileIndex), buffer, problem) &&
           ParseCircusLevelFile(buffer.data.data(), buffer.data.size(), file, problem);
}

CircusBoard* CircusBoard::Open(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty)
{
    if (app == nullptr || app->GetCurrentProfile() == nullptr)
        return nullptr;
    const int index = ChooseLevelIndex(app, replay, level, endless);
    if (!IsOpenableIndex(kBoardName, endless, index))
        return nullptr;
    return OpenLevelFile<CircusLevelFile>(
        app, kBoardName, CircusLevelPath(index),
        [&](CircusLevelFile& file, std::string& problem) { return LoadLevelFile(app, index, file, problem); },
        [&](const CircusLevelFile& file) {
            return new CircusBoard(app, replay, level, endless, endlessDifficulty, file);
        });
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
    exitCode = 0;
    pauseCount = 0;
    resumeDelay = kResumeDelayFull;
    SetUpFrame(kMenuButtonId, effectParticles, TrophyNotice::kPuncher);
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
    if (ResourceManager* const resources = LoadResourceGroup(kResourceGroup); resources != nullptr)
        FetchCircusBoardResources(*resources);
    app->LoadGameMusic(profile.songChoice);
}

CircusBoard::~CircusBoard()
{
    ReleaseFrame(kResourceGroup);
    ClearLevelObjects();
}

void CircusBoard::ClearLevelObjects()
{
    delete gloveCurve;
    gloveCurve = nullptr;
    DeleteAll(gloves);
    // A prop tells the board about the clown and the pickups it deletes; the gloves they would freeze
    // are gone already.
    DeleteAll(obstacles);
    swinger = nullptr;
    lastObstacle = nullptr;
    timeline.clear();
    hoverClown = nullptr;
    pickupUnderAim = nullptr;
    pickupUnderAimObstacle = nullptr;
    aimCandidates.clear();
}

// ---- widget ----

void CircusBoard::DrawOverlay(Graphics*) {}

// ---- the tick ----

void CircusBoard::Update()
{
    if (!StartTick())
        return;
    if (powerPunchCooldown > 0)
        --powerPunchCooldown;
    TickBonusRain();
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
    FadeHint(clownsOnScreen >= crowdThreshold && powerPunches > 0, 0.01f, 0.01f, powerPunchHint, powerPunchHintPhase);
}

SplinePoint CircusBoard::StarBurstSpot(int slot) const
{
    const StripPoint& corner = kCircusStarSlotPoints[slot];
    return {static_cast<float>(corner.x + 14), static_cast<float>(corner.y + 22) + hudTop};
}

float CircusBoard::AimSparkleDistance() const
{
    const bool firing = heldTicks > 20;
    return ShotReach(shooterMode == 2 && firing, shooterMode == 1 && firing, goldenGloves > 0, largeGloves > 0);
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
    dt = UpdateBannersF(dt);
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
    if (!tearingDown && endless)
        ChargeEndlessEscape();
}

}  // namespace Vorn

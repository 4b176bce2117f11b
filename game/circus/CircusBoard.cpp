/*
 * Runs the circus board. It opens from its level files, and two tables turn level-record kinds
 * into prop and clown objects. It loads the board's resources and music and clears its level
 * objects. Update runs once per tick behind StartTick: timers, level or endless ticking, the
 * timeline, prop pickups and aiming. UpdateFraction moves props and gloves by dt times gameSpeed.
 * Props report clowns and escapes back through AddClownOnScreen and TakePenalty, which do nothing
 * while tearingDown is set.
 */
#include "game/circus/CircusBoard.h"

#include <cmath>
#include <iterator>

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
#include "game/circus/Obstacle.h"
#include "game/circus/ObstacleKinds.h"
#include "game/circus/SpringClown.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/BoardHud.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"

namespace Vorn {

using BoardSupport::DeleteAll;
using BoardSupport::Height;
using BoardSupport::kPi;

// ---- opening ----

namespace {

const BoardLevelFiles<CircusLevelFile> kLevelFiles{
    CircusBoard::kBoardName, kCircusEndlessLevelFile, CircusLevelPath,
    [](const std::uint8_t* bytes, std::size_t size, bool, CircusLevelFile& out, std::string& problem) {
        // The parser ignores the bool argument and passes bytes, size, output and problem text
        // straight through.
        return ParseCircusLevelFile(bytes, size, out, problem);
    },
    false};

}  // namespace

CircusBoard* CircusBoard::Open(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty)
{
    return OpenBoard<CircusBoard>(app, kLevelFiles, replay, level, endless, endlessDifficulty);
}

namespace {

template <class Prop>
Obstacle* MakeProp(CircusTargetListener* board)
{
    return new Prop(board);
}

// The prop classes by the level record's kind; both jumper kinds make a jumper.
constexpr Obstacle* (*kPropMakers[])(CircusTargetListener*) = {
    MakeProp<GreenBoxObstacle>,
    MakeProp<BlueTinObstacle>,
    MakeProp<HeartBoxObstacle>,
    MakeProp<CannonRightObstacle>,
    MakeProp<CannonLeftObstacle>,
    MakeProp<StripedBallObstacle>,
    MakeProp<StarBallObstacle>,
    MakeProp<PinkPedestalObstacle>,
    MakeProp<OrangePedestalObstacle>,
    MakeProp<StandObstacle>,
    MakeProp<StepObstacle>,
    MakeProp<PinObstacle>,
    MakeProp<BallsObstacle>,
    MakeProp<JumperObstacle>,
    MakeProp<JumperObstacle>,
    MakeProp<LeftSideObstacle>,
    MakeProp<RightSideObstacle>,
};
// Ties the table's length to the kind count, so the bounds check in MakeObstacle is enough for
// every index.
static_assert(std::size(kPropMakers) == kCircusObstacleKinds);

template <class Clown>
SpringClown* MakeClownOf(float stayFactor)
{
    return new Clown(stayFactor);
}

// The spring clowns by kind; a kind outside the table makes the eighth.
constexpr SpringClown* (*kClownMakers[])(float) = {
    MakeClownOf<ClownOne>,
    MakeClownOf<ClownTwo>,
    MakeClownOf<ClownThree>,
    MakeClownOf<ClownFour>,
    MakeClownOf<ClownFive>,
    MakeClownOf<ClownSix>,
    MakeClownOf<ClownSeven>,
    MakeClownOf<ClownEight>,
};
static_assert(std::size(kClownMakers) == kCircusClownKinds);

}  // namespace

// A kind outside the table gives null rather than a prop. Kinds 13 and 14 both build a
// JumperObstacle.
Obstacle* CircusBoard::MakeObstacle(int kind, CircusTargetListener* board)
{
    if (kind < 0 || kind >= kCircusObstacleKinds)
        return nullptr;
    return kPropMakers[kind](board);
}

SpringClown* CircusBoard::MakeClown(int kind, float stayFactor)
{
    // An unknown kind falls back to the last maker: kind 9 or -1 gives ClownEight.
    const bool ownKind = kind >= 0 && kind < kCircusClownKinds;
    return kClownMakers[ownKind ? kind : kCircusClownKinds - 1](stayFactor);
}

// ---- construction ----

CircusBoard::CircusBoard(GameApp* application, bool isReplay, int levelArgument, bool endlessGame, int difficulty,
                         const CircusLevelFile& file)
    : MainBoard(application, application, endlessGame, difficulty)
{
    ConstructCommon();
    replay = isReplay;
    // Replays and endless games use the level passed in; otherwise the level is the profile's
    // completedLevels.
    level = replay || endless ? levelArgument : Profile().completedLevels;
    forbiddenHit = replay || level < 26;
    hudParticles = new ParticleList();
    effectParticles = new ParticleList();
    exitCode = 0;
    pause = PauseGate();
    SetUpFrame(kMenuButtonId, effectParticles, TrophyNotice::kPuncher);
    TokenFlashLevel = 0;
    // The interface strip sits at the bottom of a 600-high screen: a 100-tall strip gives hudTop
    // 500.
    hudTop = 600.0f - static_cast<float>(Height(IMAGE_CIRCUS_INTERFACE));
    // Recorded before the level is set up, as the profile score at the start.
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
    // Fetches the board's resources only when the group loaded.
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
    // Gloves go before props; the existing note below explains why that order matters.
    delete gloveCurve;
    gloveCurve = nullptr;
    DeleteAll(gloves);
    // A prop tells the board about the clown and the pickups it deletes; the gloves they would freeze
    // are gone already.
    DeleteAll(obstacles);
    // The raw pointers into the deleted objects are cleared so nothing later uses them.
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
    // When StartTick refuses, nothing below runs this tick, cooldowns included.
    if (!StartTick())
        return;
    if (powerPunchCooldown > 0)
        --powerPunchCooldown;
    TickBonusRain();
    TickPowerPunchHint();
    TickStarBursts();
    TickFastBonusSparkle();

    shake.Tick();
    SparkleScorePopups();
    ++ticksSinceHit;
    SpringClown::TickLaughCooldown();
    // Wraps at pi, so a 0.05 step brings it round about every 63 ticks; tickInSecond counts 0..99.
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
        UpdateFastBonus();
    // The level timeline advances only outside endless games, after the ready banner and while no
    // trophy notice shows.
    if (!endless && readyBanner.done && !trophyNotice.active)
        UpdateTimeline();
    TickObstacles();
    AddGloveTrail();
    if (pause.count == 0 && !result.active && exitCode == 0)
        UpdateAim();
    hudParticles->Update();
    effectParticles->Update();
    MarkDirty();
}

void CircusBoard::TickPowerPunchHint()
{
    // The hint fades in while at least crowdThreshold clowns are on screen and power punches
    // remain.
    FadeHint(clownsOnScreen >= crowdThreshold && powerPunches > 0, 0.01f, 0.01f, powerPunchHint.level, powerPunchHint.phase);
}

SplinePoint CircusBoard::StarBurstSpot(int slot) const
{
    const StripPoint& corner = kCircusStarSlotPoints[slot];
    // The burst appears 14 right of and 22 below the slot's corner, moved down to the strip at
    // hudTop.
    return {static_cast<float>(corner.x + 14), static_cast<float>(corner.y + 22) + hudTop};
}

float CircusBoard::AimSparkleDistance() const
{
    // A hold longer than 20 ticks counts as firing; shooter mode 2 and mode 1 select the two kinds
    // of shot.
    const bool firing = heldTicks > 20;
    return ShotReach(shooterMode == 2 && firing, shooterMode == 1 && firing, goldenGloves > 0, largeGloves > 0);
}

// ---- level end ----

bool CircusBoard::PlayAreaEmpty() const { return timeline.empty() && clownsOnScreen == 0; }

bool CircusBoard::PickupsGone()
{
    // Before the level is clearing this releases every pickup and reports false; afterwards it
    // waits until no live pickup is left.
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
    if (IsPaused())
        return;
    if (endless && readyBanner.done)
        UpdateEndlessSpawner(dt);
    // Everything after this uses the dt that UpdateBannersF returns.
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
    // Props move by game time, not by frame time.
    const float step = dt * gameSpeed;
    for (Obstacle* obstacle : obstacles)
        obstacle->UpdateMotion(step, mouseX, mouseY, 0);
}

// ---- what the props report ----

void CircusBoard::AddClownOnScreen()
{
    // Clowns are not counted while the board is tearing down, so deleting props cannot change the
    // count.
    if (!tearingDown)
        ++clownsOnScreen;
}

void CircusBoard::TakePenalty()
{
    if (!tearingDown && endless)
        ChargeEndlessEscape();
}

}  // namespace Vorn

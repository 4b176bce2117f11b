// The circus board's level set-up (numbered levels and the endless game), the props of the floor in
// drawing order, and the two spawners that bring clowns, swinging clowns and the manager onto them.

#include <algorithm>

#include "engine/app/VornAppBase.h"
#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusBoard.h"
#include "game/circus/Obstacle.h"
#include "game/circus/ObstacleKinds.h"
#include "game/circus/SpringClown.h"
#include "game/circus/SwingingClown.h"
#include "game/kit/BoardHud.h"
#include "game/kit/BoardSetUp.h"
#include "game/kit/ProfileCounters.h"

namespace Vorn {

namespace {

constexpr int kCircusArea = 2;
constexpr float kSideWallsFrom = 60.0f;
constexpr float kJumpersFrom = 120.0f;

// True when CRand() lands on a multiple of n, so with n = 4 one residue in four passes; n must not
// be 0.
bool ChanceOneIn(int n) { return CRand() % n == 0; }

// Order matters: level 67 is tested before the ">= 58" band, so it alone gets 2 or 3 drops. From
// 58 up, a two-in-three roll gives 1 to 3 and otherwise 0 to 3. From 24 up it gives 0 to 2. Below
// 24, the one-in-two shortcut plus the final 0-or-1 roll make 1 come out about three times in
// four.
int LevelBonusDrops(int level)
{
    if (level == 67)
        return 2 + CRand() % 2;
    if (level >= 58) {
        if (CRand() % 3 < 2)
            return 1 + CRand() % 3;
        return CRand() % 4;
    }
    if (level >= 24)
        return CRand() % 3;
    if (ChanceOneIn(2))
        return 1;
    return CRand() % 2;
}

// Passed to MakeClown in place of gSpeedFactor for endless clowns: difficulty 0 gives 1.2, 1 gives
// 1.0, and any other value gives 0.8.
float EndlessStayFactor(int difficulty)
{
    if (difficulty == 0)
        return 1.2f;
    return difficulty == 1 ? 1.0f : 0.8f;
}

}  // namespace

// ---- what both set-ups share ----

void CircusBoard::ResetLevelState()
{
    starsInFlight = 0;
    // Both speeds return to 1 so that UpdateTimeline's clock again advances by 1 per update.
    speedFactor = gameSpeed = 1.0f;
    fastBonusTimer = 0;
    levelClearing = false;
    gloveFromLeft = false;
    tickInSecond = 0;
    wobblePhase = 0.0f;
    ringAngle = 0.0f;
    popupIndex = ticksSinceHit = combo = 0;
    BoardSetUp::ClearSigns(*this);
    timelineClock = 0.0f;
    gloveProgress = 0.0f;
    normalGloves = kStartingNormalGloves;
    for (ScorePopup& popup : scorePopups)
        popup.Kill();
    // Level objects go before the counters below are zeroed. ResetLevelState leaves noTickets and
    // bonusDropsLeft alone, so SetUpLevel may roll them first.
    ClearLevelObjects();
    clownsOnScreen = punches = misses = 0;
    bonusDropped = bonusTaken = tokensDropped = tokensTaken = 0;
    goalHits = 0;
}

void CircusBoard::TakeProfileStocks()
{
    const PlayerProfile& profile = Profile();
    superShooterTicks = profile.autoStocks[kMultiAimStock];
    autoShooterTicks = profile.autoStocks[kAutoAimStock];
    // Must follow the two tick assignments, since the mode is derived from both stock counts.
    shooterMode = StartingShooterMode(superShooterTicks, autoShooterTicks);
    TakeProfileCounters(*this, HostProfile());
    largeGloves = profile.circusStocks[kLargeGloveStock];
    goldenGloves = profile.circusStocks[kGoldenGloveStock];
    powerPunches = profile.circusStocks[kPowerPunchStock];
}

// The props in the file's order; side walls go to the end of the list in reverse file order, and the
// rope at the top, which every level has, is put after the props of its depth.
void CircusBoard::PlaceObstacles(const CircusLevelFile& file)
{
    std::vector<Obstacle*> sideWalls;
    for (const CircusObstacleRecord& record : file.obstacles) {
        Obstacle* const obstacle = MakeObstacle(record.kind, this);
        // Kinds MakeObstacle does not build give null, and their records are skipped.
        if (obstacle == nullptr)
            continue;
        int x = 0;
        int y = 0;
        CircusObstaclePosition(record, x, y);
        obstacle->SetPosition(x, y);
        obstacle->SetThrowChoice(record.throwChoice);
        if (record.kind == kCircusLeftSide || record.kind == kCircusRightSide)
            sideWalls.insert(sideWalls.begin(), obstacle);
        else
            AddObstacle(obstacle);
    }
    obstacles.insert(obstacles.end(), sideWalls.begin(), sideWalls.end());
    // Kept as a member so SpawnEndlessSwinger reaches the rope directly; it is depth-inserted, so
    // it may land before the appended side walls.
    swinger = new SwingerObstacle(this);
    swinger->SetPosition(400, -32);
    AddObstacle(swinger);
}

void CircusBoard::AddObstacle(Obstacle* obstacle)
{
    if (obstacle == nullptr)
        return;
    // Inserted before the first prop strictly deeper, which keeps the list ascending by depth and
    // puts equal depths in arrival order: with depths 10, 20, 20, 30, a new 20 goes just before
    // 30.
    const int depth = obstacle->GetDepthY();
    const auto at = std::find_if(obstacles.begin(), obstacles.end(),
                                 [depth](Obstacle* other) { return other->GetDepthY() > depth; });
    obstacles.insert(at, obstacle);
}

// ---- numbered levels ----

void CircusBoard::SetUpLevel(const CircusLevelFile& file)
{
    const int area = GameApp::GetAreaOfLevel(level);
    // In the circus area either of two one-in-four rolls blocks tickets (about 7 in 16); elsewhere
    // a single roll (1 in 4).
    noTickets = area == kCircusArea ? ChanceOneIn(4) || ChanceOneIn(4) : ChanceOneIn(4);
    bonusDropsLeft = nextBonusDrop = 0;
    bonusDropsLeft = LevelBonusDrops(level);

    ResetLevelState();
    pickupUnderAim = nullptr;
    pickupUnderAimObstacle = nullptr;
    TakeProfileStocks();

    const PlayerProfile& profile = Profile();
    // Out-of-range levels read no tables and get 0 seconds and 0 targets.
    const bool knownLevel = level >= 0 && level < kLevelCount;
    const int seconds = knownLevel ? app->levelSeconds[level] : 0;
    const float perSecond = knownLevel ? app->targetsPerSecond[level] : 0.0f;
    // 100 ticks per second: 60 seconds gives 6000 ticks.
    levelTicks = seconds * 100;
    targetCount = static_cast<int>(profile.difficultyFactor * gAmountFactor * perSecond * static_cast<float>(seconds));
    targetCount = std::max(targetCount, 0);

    powerPunchHint.level = 0.0f;
    crowdThreshold = area == kCircusArea ? 4 : 5;
    // The drops are evenly spaced: 6000 ticks and 2 drops give an interval of 2000, first drop at
    // tick 2000.
    if (bonusDropsLeft > 0)
        bonusDropInterval = nextBonusDrop = levelTicks / (bonusDropsLeft + 1);
    // A level without clowns has no gaps between hits to measure.
    const double spread = profile.difficulty == 0 ? 1.5 : 1.25;
    // For example, 6000 ticks at difficulty 0 with 30 targets gives 6000 * 1.5 / 30 = 300 ticks.
    comboWindow = static_cast<int>(levelTicks * spread / std::max(targetCount, 1));

    PlaceObstacles(file);

    managerCount = CircusManagerCount(level, levelTicks);
    swingerCount = CircusSwingerCount(level, levelTicks);
    const std::vector<CircusSpawnEntry> plan =
        BuildCircusTimeline(level, targetCount, levelTicks, managerCount, swingerCount);
    timeline.assign(plan.begin(), plan.end());
    // The timeline is built from the clown count alone; swinging clowns are added afterwards so
    // the HUD goals count them.
    targetCount += swingerCount;

    const int goal = knownLevel ? app->GetLevelGoalPercent(level) : 0;
    const int expert = knownLevel ? app->GetLevelExpertGoalPercent(level) : 0;
    // Integer shares of the total, truncated: 36 targets at an 80 percent goal give 28.
    hud->SetGoals(targetCount * expert / 100, targetCount, targetCount * goal / 100);
    // level is checked from 0, so the HUD shows it from 1.
    hud->SetLevelNumber(level + 1);
}

// ---- the endless game ----

void CircusBoard::SetUpEndlessLevel(const CircusLevelFile& file)
{
    powerPunchesUsed = 0;
    crowdThreshold = 4;
    // SpawnEndlessClown divides the clock by this, reaching the end of the interval curve at 280,
    // 240 or 200 depending on difficulty.
    endlessRampSeconds = endlessDifficulty == 0 ? 280.0f : (endlessDifficulty == 1 ? 240.0f : 200.0f);
    ResetLevelState();
    pickupUnderAim = nullptr;
    pickupUnderAimObstacle = nullptr;
    // The endless game takes no profile stocks: every shooter and glove stock starts at zero.
    shooterMode = 0;
    autoShooterTicks = superShooterTicks = 0;
    score = displayedScore = 0;
    lives = endlessDifficulty == 0 ? 5 : (endlessDifficulty == 1 ? 4 : 3);
    tokens = displayedTokens = 0;
    largeGloves = goldenGloves = powerPunches = 0;

    // Falls back to 6000 ticks (60 seconds) when the file gives no positive length.
    levelTicks = file.seconds > 0 ? file.seconds * 100 : 6000;
    targetCount = file.clownCount;
    PlaceObstacles(file);

    // Each kind's unlock time is compared with the endless clock in SpawnEndlessClown.
    for (int kind = 0; kind < kCircusClownKinds; ++kind)
        endlessUnlock[kind] = CircusClownEndlessUnlock(kind);
    // First checks in clock units, which advance by gameSpeed * 0.01 * dt.
    nextSpawnTime = 1.0f;
    nextSwingTime = 90.0f;
    nextManagerTime = 140.0f;
    static constexpr BoardSetUp::IntervalCurves kIntervalCurves = {
        {1.5f, 1.3f, 0.8f}, {1.4f, 0.9f, 0.7f}, {1.25f, 0.6f, 0.6f}};
    BoardSetUp::SetEndlessIntervalCurve(*this, kIntervalCurves);

    BoardSetUp::ShowNextEndlessHiscore(*this, kEndlessHiscoreTable);
    RestorePlainCursor();
}

// ---- the timeline spawner ----

std::vector<Obstacle*> CircusBoard::FreeObstaclesFor(int kind) const
{
    std::vector<Obstacle*> candidates;
    for (Obstacle* obstacle : obstacles) {
        if (obstacle->IsOccupied())
            continue;
        bool suits = false;
        switch (obstacle->placement) {
        case PLACEMENT_ORDINARY:
        // Ordinary and side props take managers and any clown kind, but not swinging clowns.
        case PLACEMENT_SIDE: suits = kind != kSpawnSwingingClown; break;
        // The kind bound is tested first so manager and swinger kinds never reach
        // CircusClownSizeClass.
        case PLACEMENT_JUMPER: suits = kind < kCircusClownKinds && CircusClownSizeClass(kind) == 1; break;
        case PLACEMENT_SWINGER: suits = kind == kSpawnSwingingClown; break;
        default: break;
        }
        if (suits)
            candidates.push_back(obstacle);
    }
    return candidates;
}

Obstacle* CircusBoard::PickObstacle(const std::vector<Obstacle*>& candidates) const
{
    if (candidates.empty())
        return nullptr;
    // Null on an empty list, so every caller checks the result.
    return candidates[static_cast<std::size_t>(CRand() % static_cast<int>(candidates.size()))];
}

void CircusBoard::UpdateTimeline()
{
    timelineClock += gameSpeed;
    // At most one entry is handled per update.
    if (timeline.empty() || static_cast<float>(timeline.front().tick) > timelineClock)
        return;
    const CircusSpawnEntry entry = timeline.front();
    Obstacle* const obstacle = PickObstacle(FreeObstaclesFor(entry.kind));
    // With no suitable free prop, the entry stays at the front and is retried next update, holding
    // back every later entry.
    if (obstacle == nullptr)
        return;
    SpawnEntry(entry, obstacle);
    timeline.pop_front();
}

void CircusBoard::SpawnEntry(const CircusSpawnEntry& entry, Obstacle* obstacle)
{
    if (entry.kind == kSpawnManager)
        obstacle->TryShowManager();
    else if (entry.kind == kSpawnSwingingClown)
        obstacle->AttachTarget(new SwingingClown());
    else
        obstacle->AttachTarget(MakeClown(entry.kind, gSpeedFactor));
}

// ---- the endless spawner ----

void CircusBoard::UpdateEndlessSpawner(float dt)
{
    // Once the times-up sign is showing or finished, the clock freezes and nothing spawns.
    if (timesUpSign.active || timesUpSign.done) {
        timesUpSign.UpdateF(dt);
        return;
    }
    // gameSpeed 1 and dt 100 advance the clock by 1.
    timelineClock += gameSpeed * 0.01f * dt;
    // The three spawners are checked independently, so one update can start a clown, a swinger and
    // a manager.
    if (timelineClock >= nextSpawnTime)
        SpawnEndlessClown();
    if (timelineClock >= nextSwingTime)
        SpawnEndlessSwinger();
    if (timelineClock >= nextManagerTime)
        SpawnEndlessManager();
}

void CircusBoard::SpawnEndlessClown()
{
    const float clock = timelineClock;
    std::vector<int> kinds;
    for (int kind = 0; kind < kCircusClownKinds; ++kind) {
        if (endlessUnlock[kind] <= clock)
            kinds.push_back(kind);
    }
    // With no kind unlocked, no clown appears, but the next spawn time is still set below.
    if (!kinds.empty()) {
        endlessKind = kinds[static_cast<std::size_t>(CRand() % static_cast<int>(kinds.size()))];
        const bool small = CircusClownSizeClass(endlessKind) == 1;
        std::vector<Obstacle*> candidates;
        for (Obstacle* obstacle : obstacles) {
            // lastObstacle is shared with the manager spawner, so no prop gets two spawns in a
            // row.
            if (obstacle == lastObstacle || obstacle->IsOccupied())
                continue;
            const int placement = obstacle->placement;
            // Side props open at clock 60; jumpers open at 120 and take only size-class-1 clowns.
            if (placement == PLACEMENT_ORDINARY || (placement == PLACEMENT_SIDE && clock >= kSideWallsFrom) ||
                (placement == PLACEMENT_JUMPER && clock >= kJumpersFrom && small))
                candidates.push_back(obstacle);
        }
        if (Obstacle* const obstacle = PickObstacle(candidates)) {
            obstacle->AttachTarget(MakeClown(endlessKind, EndlessStayFactor(endlessDifficulty)));
            lastObstacle = obstacle;
        }
    }
    // Clock 120 with 240 ramp seconds gives 0.5; from the ramp length on, it stays 1.
    const float ramp = std::min(clock / endlessRampSeconds, 1.0f);
    const float interval = endlessIntervalCurve.Evaluate(ramp);
    // Jitter of -0.25 to +0.25 around the curve's interval.
    nextSpawnTime = clock + interval + RandomFloat(0.5f) - 0.25f;
    // An interval of 1.0 gives a combo window of 125.
    comboWindow = static_cast<int>(interval * 125.0f);
}

// The rope is found by its own pointer, so that a prop lying deeper than the rope cannot take its
// place in the spawner.
void CircusBoard::SpawnEndlessSwinger()
{
    // A missing or busy rope is retried 5 clock units later.
    if (swinger == nullptr || swinger->IsOccupied()) {
        nextSwingTime = timelineClock + 5.0f;
        return;
    }
    // Between 10 and 20 units until the next swinger.
    nextSwingTime = timelineClock + 10.0f + RandomFloat(10.0f);
    swinger->AttachTarget(new SwingingClown());
}

void CircusBoard::SpawnEndlessManager()
{
    std::vector<Obstacle*> candidates;
    for (Obstacle* obstacle : obstacles) {
        // Managers appear only on ordinary props, and never on the prop used last.
        if (obstacle != lastObstacle && !obstacle->IsOccupied() && obstacle->placement == PLACEMENT_ORDINARY)
            candidates.push_back(obstacle);
    }
    Obstacle* const obstacle = PickObstacle(candidates);
    // With no such prop, it retries 5 units later.
    if (obstacle == nullptr) {
        nextManagerTime = timelineClock + 5.0f;
        return;
    }
    lastObstacle = obstacle;
    obstacle->TryShowManager();
    nextManagerTime = timelineClock + 10.0f + RandomFloat(10.0f);
}

}  // namespace Vorn

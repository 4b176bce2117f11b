// The cake board's level set-up (numbered levels and the endless game): the wall laid out from the
// level file, the people schedule, and the two spawners that put people into the hatches.

#include <algorithm>

#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/cake/CakeBoard.h"
#include "game/cake/CakeThrow.h"
#include "game/cake/Hatch.h"
#include "game/cake/PeeperCharacters.h"
#include "game/cake/WallObjects.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/BoardHud.h"
#include "game/kit/BoardSetUp.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"
#include "game/kit/ProfileCounters.h"

namespace Vorn {

namespace {

// Levels of this area roll the ticket twice, a 7 in 16 chance. Other levels keep a ticket already
// taken and otherwise roll once, a 1 in 4 chance.
constexpr int kFirstArea = 1;

// The part of the view whose hatches people may come up in: from lead to right, in pixels from the
// view's left edge, so that nobody appears at an edge the wall is about to scroll past.
struct SpawnWindow {
    float lead;
    float right;
};
// UpdateSchedule uses this window alone. The endless spawner uses it while the wall moves right,
// the resting window while a stop has at least 250 units left, and the leftward window otherwise.
constexpr SpawnWindow kMovingWindow{64.0f, 700.0f};
constexpr SpawnWindow kRestingWindow{0.0f, 750.0f};
constexpr SpawnWindow kLeftwardWindow{32.0f, 640.0f};

constexpr float kEndlessWallSpeed = 0.3f;
// A bucket joins a hatch only if the two centres are less than 32 pixels apart in x.
constexpr float kBucketReach = 32.0f;
// The kinds the endless game brings on, in the order they become available.
constexpr int kEndlessKinds[7] = {SCHEDULE_OLD_MAN,       SCHEDULE_BUSINESS_MAN, SCHEDULE_HAT_BOY, SCHEDULE_CLOWN,
                                  SCHEDULE_LOLLIPOP_GIRL, SCHEDULE_HAT_MAN,      SCHEDULE_HAIR_BOY};

Image* DecorationImage(int kind)
{
    // The table holds the addresses of the image globals, and each call reads through them, so an
    // image loaded after the first call is still found.
    static Image** const kImages[kCakeDecorationKinds] = {&IMAGE_WALL_STONE_0, &IMAGE_WALL_STONE_1, &IMAGE_WALL_PLANT_0,
                                                          &IMAGE_WALL_PLANT_1, &IMAGE_WALL_PALM_0,  &IMAGE_WALL_PALM_1,
                                                          &IMAGE_WALL_PALM_2,  &IMAGE_WALL_PALM_3};
    // An unknown kind yields null, and LayOutWall then drops that decoration.
    return kind >= 0 && kind < kCakeDecorationKinds ? *kImages[kind] : nullptr;
}

void WallTopImages(int kind, Image** top, Image** mask)
{
    // Nothing here checks the kind. AddWallTop rejects values outside 0 to kCakeWallTopKinds-1
    // before it calls this.
    static Image** const kTops[kCakeWallTopKinds] = {&IMAGE_WALL_TOP_0, &IMAGE_WALL_TOP_1, &IMAGE_WALL_TOP_2,
                                                     &IMAGE_WALL_TOP_3, &IMAGE_WALL_TOP_4};
    static Image** const kMasks[kCakeWallTopKinds] = {&IMAGE_WALL_TOP_0_MASK, &IMAGE_WALL_TOP_1_MASK,
                                                      &IMAGE_WALL_TOP_2_MASK, &IMAGE_WALL_TOP_3_MASK,
                                                      &IMAGE_WALL_TOP_4_MASK};
    *top = *kTops[kind];
    *mask = *kMasks[kind];
}

}  // namespace

// ---- the state every level starts from ----

void CakeBoard::ResetLevelState()
{
    elapsed = 0.0f;
    scrollX = 0.0f;
    wallSpeed = 0.0f;
    wallLead = 0.0f;
    currentScreen = 0;
    wallMoving = false;
    // The board owns the curve and deletes it here; a null curve stops DrawFlyingCake drawing.
    delete cakeCurve;
    cakeCurve = nullptr;
    cakeProgress = 0.0f;
    aimX = aimY = 0;
    aimedPeeper = nullptr;
    selector.angle = 0.0f;
    BoardSetUp::ClearSigns(*this);
    for (ParticleList* list : {splashParticles, effectParticles, hudParticles, topParticles})
        list->DeleteAll();
    for (ScorePopup& popup : scorePopups)
        popup.Kill();
    normalCakes = kStartingNormalCakes;
    // The endless game always starts with no stocks. Numbered levels start with whatever stocks
    // the profile holds.
    if (endless) {
        largeCakes = superCakes = weddingCakes = 0;
    } else {
        const PlayerProfile& profile = Profile();
        largeCakes = profile.cakeStocks[kLargeStock];
        superCakes = profile.cakeStocks[kSuperStock];
        weddingCakes = profile.cakeStocks[kWeddingStock];
    }
    speedFactor = gameSpeed = 1.0f;
    fastBonusTimer = 0;
    tickInSecond = ticksSinceHit = combo = 0;
    // Hit and throw counts, along with every counter after this, are zeroed once the level objects
    // are cleared. Shooter ticks and rapidFireKind are not touched here.
    ClearLevelObjects();
    hitCount = activePeepers = 0;
    cakesThrown = cakesMissed = 0;
    bonusesDropped = bonusesCollected = tokensDropped = tokensCollected = 0;
}

// ---- numbered levels ----

void CakeBoard::SetUpLevel(const CakeLevelFile& file)
{
    const int area = GameApp::GetAreaOfLevel(level);
    if (area == kFirstArea)
        ticketTaken = CRand() % 4 == 0;
    if (!ticketTaken)
        ticketTaken = CRand() % 4 == 0;
    starsInFlight = 0;
    bonusDropsLeft = CakeSpeedBonusCount(level);

    const PlayerProfile& profile = Profile();
    // The counters come from HostProfile, while the stocks and shooter ticks come from Profile().
    TakeProfileCounters(*this, HostProfile());
    largeRapidTicks = profile.autoStocks[kAutoAimStock];
    superRapidTicks = profile.autoStocks[kMultiAimStock];
    rapidFireKind = StartingShooterMode(superRapidTicks, largeRapidTicks);
    pickupUnderAim = nullptr;
    pickupsFading = false;
    // The reset comes after the shooter set-up because it leaves those fields alone and refills
    // the cake stocks.
    ResetLevelState();

    int seconds = 0;
    // The file gives the speed in tenths. A speed of 5 moves the wall 0.5 per unit of time.
    wallSpeed = static_cast<float>(file.speed) * 0.1f;
    if (wallSpeed > 0.0f) {
        wallEnd = file.length - kCakeScreenWidth;
        screenByScreen = false;
        wallMoving = true;
        // For example, a length 4000 past the screen width at speed 0.5 gives 8000 units. Dividing
        // by 100 makes 80, and adding 10 gives 90 seconds.
        seconds = TruncateToInt(static_cast<float>(file.length - kCakeScreenWidth) / wallSpeed) / 100 + 10;
    } else {
        // Here wallEnd becomes a time in hundredths of a second, not a position. Screens of 20 and
        // 30 seconds give end times of 2000 and 5000 and a total of 50 seconds.
        screenByScreen = true;
        screenCount = std::min(file.length / kCakeScreenWidth, kCakeMaxScreens);
        wallEnd = 0;
        for (int i = 0; i < screenCount && i < static_cast<int>(file.screenSeconds.size()); ++i) {
            wallEnd += file.screenSeconds[static_cast<size_t>(i)] * 100;
            screenEndTimes[i] = wallEnd;
            seconds += file.screenSeconds[static_cast<size_t>(i)];
        }
        currentScreen = 0;
        wallSpeed = 4.0f;
    }
    if (bonusDropsLeft > 0)
        bonusDropInterval = nextBonusDrop = seconds * 100 / (bonusDropsLeft + 1);

    int doorTargets = 0;
    LayOutWall(file, &doorTargets);

    // A level outside the table gets a rate of 0 and so falls back to five people.
    const float perSecond = level >= 0 && level < kLevelCount ? app->targetsPerSecond[level] : 0.0f;
    targetCount = TruncateToInt(profile.difficultyFactor * gAmountFactor * perSecond * static_cast<float>(seconds));
    weddingCakeHint.level = 0.0f;
    hintPeeperCount = area == kFirstArea ? 3 : 4;
    // A level whose count comes to nothing gets five people; its combo window is measured with them.
    const int counted = targetCount > 0 ? targetCount : 5;
    // For example, 90 seconds at difficulty 0 with 30 people gives 90*150/30, a combo window of
    // 450.
    comboWindow = seconds * (profile.difficulty == 0 ? 150 : 125) / counted;
    targetCount = counted;

    // People who come with the doors are left out of the generated schedule.
    const int regular = std::max(targetCount - doorTargets, 0);
    // For a screen-by-screen level the run is the total time. A moving wall adds its speed times
    // 1000 to wallEnd.
    const float run = screenByScreen ? static_cast<float>(wallEnd) : wallSpeed * 1000.0f + static_cast<float>(wallEnd);
    std::vector<CakeScheduleEntry> people = GenerateCakeSchedule(level, regular, run);
    targetCount += doorTargets;
    // Cameramen and managers are added after the regular people have been generated.
    AddCakeCameramenAndManagers(people, level, wallEnd);
    schedule.assign(people.begin(), people.end());

    // The goals are the expert share, the total, and the normal share. For example, 40 people at
    // 75 percent give 30.
    hud->SetGoals(targetCount * app->GetLevelExpertGoalPercent(level) / 100, targetCount,
                  targetCount * app->GetLevelGoalPercent(level) / 100);
    hud->SetLevelNumber(level + 1);
    RestorePlainCursor();
}

// ---- the endless game ----

void CakeBoard::SetUpEndlessLevel(const CakeLevelFile& file)
{
    // Difficulty 0, 1 and 2 reach full spawn speed after 280, 240 and 200 seconds.
    endlessRampSeconds = endlessDifficulty == 0 ? 280.0f : (endlessDifficulty == 1 ? 240.0f : 200.0f);
    hintPeeperCount = 4;
    starsInFlight = 0;
    pickupUnderAim = nullptr;
    score = displayedScore = 0;
    tokens = displayedTokens = 0;
    // Difficulty 0, 1 and 2 start with 5, 4 and 3 lives.
    lives = endlessDifficulty == 0 ? 5 : (endlessDifficulty == 1 ? 4 : 3);
    ResetLevelState();
    wallMoving = true;
    screenByScreen = false;
    // Shooters are off in the endless game, though the shooter ticks are left as they were.
    rapidFireKind = 0;

    wallSpeed = kEndlessWallSpeed;
    wallEnd = file.length - kCakeScreenWidth;
    int doorTargets = 0;
    LayOutWall(file, &doorTargets);

    hitCount = 0;
    // The times are in elapsed seconds and follow kEndlessKinds. The first four kinds are
    // available at once, then the lollipop girl at 25, the hat man at 60 and the hair boy at 120.
    const float unlock[7] = {0.0f, 0.0f, 0.0f, 0.0f, 25.0f, 60.0f, 120.0f};
    std::copy(std::begin(unlock), std::end(unlock), endlessUnlock);
    // The first person comes at 2 seconds and the first cameraman between 30 and 50 seconds.
    nextSpawnTime = 2.0f;
    static constexpr BoardSetUp::IntervalCurves kIntervalCurves = {
        {1.5f, 1.25f, 0.7f}, {1.0f, 0.8f, 0.6f}, {0.9f, 0.6f, 0.6f}};
    BoardSetUp::SetEndlessIntervalCurve(*this, kIntervalCurves);
    nextCameramanTime = 30.0f + RandomFloat(20.0f);

    BoardSetUp::ShowNextEndlessHiscore(*this, kEndlessHiscoreTable);
    RestorePlainCursor();
}

// ---- the wall ----

void CakeBoard::LayOutWall(const CakeLevelFile& file, int* doorTargets)
{
    for (const CakeLevelRecord& record : file.decorations) {
        if (Image* const image = DecorationImage(record.kind))
            decorations.push_back({record.x, record.y, image});
    }
    // Hatches go in file order, and FindCandidateHatches relies on that order running left to
    // right.
    for (const CakeLevelRecord& record : file.hatches)
        AddHatch(record, doorTargets);
    for (const CakeLevelRecord& record : file.wallTops)
        AddWallTop(record.kind, record.y);
    // The overlays copy the finished wall, tops and every hatch front included.
    for (Hatch* hatch : hatches)
        hatch->BuildHoleOverlay();
    // Buckets come last so they can attach to hatches that already exist. A bucket with no hatch
    // in reach is dropped.
    for (const CakeLevelRecord& record : file.buckets)
        AddBucket(record.x, record.y);
}

void CakeBoard::AddHatch(const CakeLevelRecord& record, int* doorTargets)
{
    // Bare holes with their door type, by file type 12..16.
    static const int kHoleKinds[5] = {0, 0, 1, 2, 3};
    Hatch* const hatch = new Hatch(this);
    const int type = record.kind;
    // Types below the first door type map to hatch kinds shifted by 4. The second ostrich type
    // takes the last kind, and the record's value becomes a flag.
    if (type >= 0 && type < kCakeFirstDoorType) {
        hatch->SetKind(type + 4, record.x, record.y, record.value != 0);
    } else if (type == kCakeSecondOstrichType) {
        hatch->SetKind(Hatch::kKindCount - 1, record.x, record.y, record.value != 0);
    } else if (type >= kCakeFirstDoorType && type <= kCakeLastDoorType) {
        const int doorType = type - kCakeFirstDoorType;
        hatch->SetKind(kHoleKinds[doorType], record.x, record.y, false);
        // For a door, the value is the number of people behind it, and it is added to the level's
        // door people.
        hatch->SetDoor(doorType, record.value);
        *doorTargets += record.value;
    }
    hatches.push_back(hatch);
}

void CakeBoard::AddWallTop(int type, int y)
{
    if (type < 0 || type >= kCakeWallTopKinds)
        return;
    // Each top starts where the previous one ends, and the first starts at 0. A rejected type
    // leaves no gap.
    const int x = wallTops.empty() ? 0 : wallTops.back()->x + wallTops.back()->width;
    Image* top = nullptr;
    Image* mask = nullptr;
    WallTopImages(type, &top, &mask);
    WallTop* const wallTop = new WallTop();
    // wallTopMasks holds one prebuilt mask for each top type.
    wallTop->Build(wallTopMasks[type], top, mask, x, y);
    wallTops.push_back(wallTop);
}

void CakeBoard::AddBucket(int x, int y)
{
    const float centre = static_cast<float>(x + BoardSupport::CelWidth(IMAGE_BUCKET) / 2);
    for (Hatch* hatch : hatches) {
        // The first hatch in wall order within reach takes the bucket, and the search stops there.
        if (std::abs(static_cast<float>(hatch->GetCentreX()) - centre) < kBucketReach) {
            hatch->AddBucket(x, y);
            return;
        }
    }
}

// ---- putting people into the hatches ----

// The free hatches whose hole lies in (low, high], walking the wall from the left; a hatch still owed
// door people is offered twice, or not at all to a manager.
int CakeBoard::FindCandidateHatches(std::vector<Hatch*>& candidates, float low, float high, bool doubleDoors,
                                    bool forManager) const
{
    candidates.clear();
    for (Hatch* hatch : hatches) {
        const float x = static_cast<float>(hatch->GetHoleLeft());
        // The loop stops at the first hatch past high, which only works while hatches are stored
        // in increasing hole position.
        if (x > high)
            break;
        if (x <= low || !hatch->IsFree())
            continue;
        // A hatch still owed door people goes in twice, doubling its chance in a uniform pick. A
        // manager never gets such a hatch.
        if (doubleDoors && hatch->doorTargets > 0) {
            if (forManager)
                continue;
            candidates.push_back(hatch);
        }
        candidates.push_back(hatch);
    }
    return static_cast<int>(candidates.size());
}

void CakeBoard::PlacePerson(Hatch* hatch, int kind)
{
    Peeper* person = nullptr;
    switch (kind) {
    case SCHEDULE_OLD_MAN: person = new OldManPeeper(this, hatch); break;
    case SCHEDULE_HAIR_BOY: person = new HairBoyPeeper(this, hatch); break;
    case SCHEDULE_HAT_MAN: person = new HatManPeeper(this, hatch); break;
    case SCHEDULE_BUSINESS_MAN: person = new BusinessManPeeper(this, hatch); break;
    case SCHEDULE_HAT_BOY: person = new HatBoyPeeper(this, hatch); break;
    case SCHEDULE_CLOWN: person = new ClownPeeper(this, hatch); break;
    case SCHEDULE_LOLLIPOP_GIRL: person = new LollipopGirlPeeper(this, hatch); break;
    case SCHEDULE_MANAGER: person = new ManagerPeeper(this, hatch); break;
    // An unknown kind creates no person and leaves the hatch as it was.
    default: return;
    }
    hatch->TakePeeper(person);
}

void CakeBoard::UpdateSchedule(float dt)
{
    // Time advances even on calls that place nobody.
    elapsed += gameSpeed * dt;
    // Only the front entry is checked, against wallLead, so each call places at most one person.
    if (schedule.empty() || static_cast<float>(schedule.front().time) > wallLead)
        return;
    const CakeScheduleEntry entry = schedule.front();
    // The lead is applied only while a moving wall is still scrolling, so nobody appears at the
    // edge the wall is leaving.
    const bool leading = !screenByScreen && wallLead < static_cast<float>(wallEnd);
    std::vector<Hatch*> candidates;
    const int count = FindCandidateHatches(candidates, scrollX + (leading ? kMovingWindow.lead : 0.0f),
                                           scrollX + kMovingWindow.right, true, entry.kind == SCHEDULE_MANAGER);
    // With no free hatch the entry stays and is retried on the next call.
    if (count == 0)
        return;
    Hatch* const hatch = candidates[static_cast<size_t>(CRand() % count)];
    // A couple can take the place of any entry, even a cameraman or a manager, and that entry is
    // still used up.
    if (hatch->TakeCoupleChance()) {
        hatch->TakePeeper(new CouplePeepers(this, hatch));
    } else if (entry.kind == SCHEDULE_CAMERAMAN) {
        // A cameraman entry starts him only if he is away; otherwise the entry is simply dropped.
        if (cameraman.GetState() == Cameraman::AWAY)
            cameraman.Start();
    } else {
        PlacePerson(hatch, entry.kind);
    }
    schedule.pop_front();
}

void CakeBoard::UpdateEndlessSpawner(float dt)
{
    // Once the time's-up sign is showing, only the sign keeps updating.
    if (timesUpSign.active || timesUpSign.done) {
        timesUpSign.UpdateF(dt);
        return;
    }
    if (wallMoving) {
        scrollX += gameSpeed * wallSpeed * dt;
        bool turned = false;
        // When the wall hits an end it is clamped there and reversed, one step faster, then stops
        // for 500 to 1000 units.
        if (wallSpeed > 0.0f && scrollX >= static_cast<float>(wallEnd)) {
            scrollX = static_cast<float>(wallEnd);
            wallSpeed = std::max(-wallSpeed - 0.1f, -1.0f);
            turned = true;
        } else if (wallSpeed <= 0.0f && scrollX <= 0.0f) {
            scrollX = 0.0f;
            wallSpeed = std::min(-wallSpeed + 0.1f, 1.0f);
            turned = true;
        }
        if (turned) {
            wallMoving = false;
            endlessPause = 500.0f + RandomFloat(500.0f);
        }
    } else {
        endlessPause -= dt;
        if (endlessPause <= 0.0f) {
            endlessPause = 0.0f;
            wallMoving = true;
            // The buckets come back each time the wall sets off again.
            for (Hatch* hatch : hatches)
                hatch->RespawnBucket();
        }
    }

    // Scaling by 0.01 keeps elapsed in seconds, matching the unlock, spawn and cameraman times.
    elapsed += gameSpeed * 0.01f * dt;
    if (nextSpawnTime <= elapsed) {
        SpawnWindow window = kLeftwardWindow;
        if (!wallMoving && endlessPause >= 250.0f)
            window = kRestingWindow;
        else if (wallSpeed > 0.0f)
            window = kMovingWindow;
        const float low = scrollX + window.lead;
        const float high = scrollX + window.right;
        std::vector<Hatch*> candidates;
        const int count = FindCandidateHatches(candidates, low, high, false, false);
        // With no free hatch the spawn time is left unchanged, so a spawn is tried again on every
        // call.
        if (count > 0) {
            int kinds = 0;
            // The available kinds are counted by unlock time. At 30 seconds, five kinds are
            // available.
            for (float unlock : endlessUnlock)
                kinds += unlock <= elapsed ? 1 : 0;
            // std::max keeps the modulus at least 1.
            const int kind = kEndlessKinds[CRand() % std::max(kinds, 1)];
            Hatch* const hatch = candidates[static_cast<size_t>(CRand() % count)];
            PlacePerson(hatch, kind);
            const float progress = std::min(elapsed / endlessRampSeconds, 1.0f);
            // The curve's interval gets up to 0.5 seconds added at random.
            const float interval = endlessIntervalCurve.Evaluate(progress) + RandomFloat(0.5f);
            nextSpawnTime = elapsed + interval;
            // The combo window follows the spacing of people. An interval of 1.0 second gives 125.
            comboWindow = TruncateToInt(interval * 125.0f);
        }
    }
    if (nextCameramanTime <= elapsed) {
        // The cameraman is started on schedule whatever his state, unlike the check in
        // UpdateSchedule.
        cameraman.Start();
        nextCameramanTime = elapsed + 30.0f + RandomFloat(20.0f);
    }
}

}  // namespace Vorn

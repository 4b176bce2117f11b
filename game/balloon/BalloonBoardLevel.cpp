// The balloon board's level set-up (numbered levels and the endless game), the pre-rendered backdrop and
// the two spawners that bring holders, bunch balloons and passers-by onto the board.

#include <algorithm>

#include "engine/graphics/DDImage.h"
#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/balloon/BalloonBoard.h"
#include "game/balloon/BalloonBoardSupport.h"
#include "game/balloon/BalloonBunch.h"
#include "game/balloon/BalloonHolder.h"
#include "game/balloon/SpecialBalloons.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/BoardHud.h"
#include "game/kit/BoardSetUp.h"
#include "game/kit/Particles.h"
#include "game/kit/ProfileCounters.h"
#include "game/kit/Transition.h"

namespace Vorn {

using namespace BalloonBoardSupport;

namespace {

// Numbered levels draw the backdrop, hills and bunches 32 pixels lower than their file
// coordinates. The endless game passes 0 instead.
constexpr int kLevelOffsetY = 32;
// Area 3 selects the night sky, and SetUpLevel uses the level-31-based on-screen limits and speeds
// for it.
constexpr int kNightArea = 3;
constexpr int kSalesman = BalloonHolder::SALESMAN;
constexpr int kFlyingGirl = BalloonHolder::FLYING_GIRL;

// Kinds 0 to 6 are clouds, which DrawBackdrop draws as cels. Kinds 7 to 10 are whole images. Any
// other kind gives null.
Image* SkyImage(int kind)
{
    switch (kind) {
    case 0: return IMAGE_CLOUD_0;
    case 1: return IMAGE_CLOUD_1;
    case 2: return IMAGE_CLOUD_2;
    case 3: return IMAGE_CLOUD_3;
    case 4: return IMAGE_CLOUD_4;
    case 5: return IMAGE_CLOUD_5;
    case 6: return IMAGE_CLOUD_6;
    case 7: return IMAGE_BLURRY_HILL_0;
    case 8: return IMAGE_BLURRY_HILL_1;
    case 9: return IMAGE_BLURRY_HILL_2;
    case 10: return IMAGE_MOON;
    default: return nullptr;
    }
}

Image* SceneryImage(int kind)
{
    static Image** const kImages[kBalloonSceneryKinds] = {
        &IMAGE_TREE_0,        &IMAGE_TREE_1,           &IMAGE_TREE_2,          &IMAGE_PARIS_WHEEL_FAR,
        &IMAGE_SMALL_TENT_FAR, &IMAGE_CIRCUS_TENT_FAR, &IMAGE_BIG_TENT_FAR,    &IMAGE_CASTLE_FAR,
        &IMAGE_ROLLER_COASTER_FAR, &IMAGE_MERRY_GO_ROUND_FAR, &IMAGE_PARIS_WHEEL, &IMAGE_SMALL_TENT,
        &IMAGE_CIRCUS_TENT,   &IMAGE_BIG_TENT,         &IMAGE_CASTLE,          &IMAGE_ROLLER_COASTER,
        &IMAGE_FLAGS_FAR,     &IMAGE_FLAGS,            &IMAGE_AERO_FAR,
    };
    // Out-of-range kinds give null rather than reading past the table.
    return kind >= 0 && kind < kBalloonSceneryKinds ? *kImages[kind] : nullptr;
}

Image* HillImage(int kind)
{
    static Image** const kImages[kBalloonHillKinds] = {&IMAGE_HILL_0, &IMAGE_HILL_1, &IMAGE_HILL_2,
                                                       &IMAGE_HILL_3, &IMAGE_HILL_4, &IMAGE_HILL_5};
    return kind >= 0 && kind < kBalloonHillKinds ? *kImages[kind] : nullptr;
}

// Heart, flower, moon, elephant, fish, pig, dragon, then the four birds.
constexpr int kShapedLooks[11] = {LOOK_HEART,       LOOK_FLOWER,    LOOK_MOON,      LOOK_ELEPHANT,
                                  LOOK_FISH,        LOOK_PIG,       LOOK_DRAGON,    LOOK_YELLOW_BIRD,
                                  LOOK_BLUE_BIRD,   LOOK_PINK_BIRD, LOOK_GREEN_BIRD};

// Each helper draws a single CRand value. The colour and bird helpers pick one of four consecutive
// looks starting at the named first look.
int RandomLargeColour() { return LOOK_YELLOW + CRand() % 4; }
int RandomSmallColour() { return LOOK_SMALL_YELLOW + CRand() % 4; }
int RandomBirdLook() { return LOOK_YELLOW_BIRD + CRand() % 4; }
bool RandomIsEven() { return CRand() % 2 == 0; }

}  // namespace

// ---- common reset ----

void BalloonBoard::CommonReset()
{
    // Popups are killed in place rather than removed, so the popup storage keeps its slots.
    for (ScorePopup& popup : scorePopups)
        popup.Kill();
    pickupsFading = false;
    normalPeas = kStartingNormalPeas;
    // Stocks are refilled from the profile, or zeroed in the endless game, after the plain peas
    // are reset.
    TakeStocks();
    BoardSetUp::ClearSigns(*this);

    timelineClock = 0.0f;
    tickInSecond = ticksSinceHit = combo = lastSpawnChoice = 0;
    aimX = aimY = 0;
    aimBalloon = nullptr;
    aimHitPoint = 0;
    pickupUnderAim = nullptr;
    aimOnPasserBy = false;
    // The board owns the pea curve, so it is deleted before the pointer is cleared.
    delete peaCurve;
    peaCurve = nullptr;
    peaT = 0.0f;
    batteryVolleyTicks = 0;
    fastBonusTimer = 0;
    speedFactor = gameSpeed = 1.0f;
    starsInFlight = 0;

    hudParticles->DeleteAll();
    effectParticles->DeleteAll();
    // The level's objects are cleared after both particle systems are emptied, and the per-level
    // counters are zeroed next.
    ClearLevelObjects();
    liveBalloons = shotsFired = shotsMissed = 0;
    bonusesDropped = bonusesCollected = tokensDropped = tokensCollected = 0;
    for (HillSlot& hill : hills)
        hill = HillSlot();
}

void BalloonBoard::TakeStocks()
{
    if (endless) {
        // The endless game ignores the profile's stocks and starts from nothing.
        longBlowpipes = brilliantBlowpipes = batteries = 0;
        aimMode = 0;
        score = displayedScore = 0;
        tokens = displayedTokens = 0;
        // Difficulty 0, 1 and 2 or above start with 5, 4 and 3 lives.
        lives = endlessDifficulty == 0 ? 5 : (endlessDifficulty == 1 ? 4 : 3);
        crowdThreshold = 16;
        LevelSpeedFactor = 1.0f;
        return;
    }
    const PlayerProfile& profile = Profile();
    // Numbered levels copy the profile's stocks. StocksLeft later reports these same fields back
    // as what remains.
    longBlowpipes = profile.balloonStocks[kLongStock];
    brilliantBlowpipes = profile.balloonStocks[kBrilliantStock];
    batteries = profile.balloonStocks[kBatteryStock];
    multiAims = profile.autoStocks[kMultiAimStock];
    autoAims = profile.autoStocks[kAutoAimStock];
    // The starting shooter mode is derived from the two auto stocks just read.
    aimMode = StartingShooterMode(multiAims, autoAims);
    TakeProfileCounters(*this, HostProfile());
}

// ---- numbered levels ----

void BalloonBoard::SetUpLevel(const BalloonLevelFile& file)
{
    const int area = GameApp::GetAreaOfLevel(level);
    // The first area gets two 1-in-4 draws for the ticket, giving a chance of 1 - (3/4)^2 = 7/16.
    // Other areas get a single 1-in-4 draw.
    if (area == 0)
        ticketTaken = CRand() % 4 == 0 || CRand() % 4 == 0;
    else
        ticketTaken = CRand() % 4 == 0;

    // From level 31 there are 0 to 2 bonus drops. Levels 6 to 30 get one drop with chance 1/2 +
    // 1/4 = 3/4, otherwise none. Earlier levels get none.
    if (level >= 31) {
        bonusDropsLeft = CRand() % 3;
    } else if (level >= 6) {
        if (RandomIsEven())
            bonusDropsLeft = 1;
        else
            bonusDropsLeft = RandomIsEven() ? 0 : 1;
    } else {
        bonusDropsLeft = 0;
    }
    nextBonusDrop = 0;

    CommonReset();

    const PlayerProfile& profile = Profile();
    const int seconds = app->levelSeconds[level];
    const float perSecond = app->targetsPerSecond[level];
    levelTicks = seconds * 100;
    // For example, with both factors at 1.0, 0.5 targets per second and 60 seconds, this gives
    // 6000 level ticks, 30 targets, and a crowd threshold of int(8 * 0.5) = 4.
    targetCount = static_cast<int>(profile.difficultyFactor * gAmountFactor * perSecond * static_cast<float>(seconds));
    batteryHint.level = 0.0f;
    crowdThreshold = static_cast<int>(profile.difficultyFactor * 8.0f * gAmountFactor * perSecond);
    // A level without targets has no gaps between hits to measure.
    const double comboSpread = profile.difficulty == 0 ? 1.5 : 1.25;
    // Continuing that example at difficulty 0, the combo window is 6000 * 1.5 / 30 = 300 ticks.
    comboWindow = static_cast<int>(levelTicks * comboSpread / std::max(targetCount, 1));
    entryCount = targetCount / 2;
    goalHits = 0;
    // The drops are spread evenly over the level. For example, 2 drops in 6000 ticks give an
    // interval, and a first drop, of 6000 / 3 = 2000.
    if (bonusDropsLeft > 0)
        bonusDropInterval = nextBonusDrop = levelTicks / (bonusDropsLeft + 1);

    DrawBackdrop(file, area == kNightArea, kLevelOffsetY);
    PlaceHillsAndBunches(file, kLevelOffsetY);
    // The generated waves are copied into the timeline queue, which UpdateTimeline consumes from
    // the front.
    const std::vector<BalloonTimelineEntry> waves = GenerateBalloonWaves(level, entryCount, targetCount, levelTicks);
    timeline.assign(waves.begin(), waves.end());
    specialRarity = BalloonSpecialRarity(level);

    if (area == kNightArea) {
        // Night levels are counted from level 31. Level 31 allows 20 balloons at speed 1.1, and
        // level 44 allows 25 at about 1.25.
        maxOnScreen = 20 + (5 * (level - 31)) / 13;
        LevelSpeedFactor = 1.1f + static_cast<float>(level - 31) * 0.15f / 13.0f;
    } else {
        // Balloon levels lie in the first and the fourth area; any other index is played like the first.
        maxOnScreen = 10 + (4 * level) / 7;
        // For example, level 0 allows 10 balloons at speed 1.0, and level 7 allows 14 at speed
        // 1.25.
        LevelSpeedFactor = 1.0f + static_cast<float>(level) * 0.25f / 7.0f;
    }

    // The level index is zero-based, so the HUD shows level + 1.
    hud->SetLevelNumber(level + 1);
    // The goal counts are whole-number percentages of the target count and round down. For
    // example, 30 targets at 70% give 21.
    hud->SetGoals(targetCount * app->GetLevelExpertGoalPercent(level) / 100, targetCount,
                  targetCount * app->GetLevelGoalPercent(level) / 100);
    RestorePlainCursor();
}

// ---- the endless game ----

void BalloonBoard::SetUpEndlessLevel(const BalloonLevelFile& file)
{
    CommonReset();
    // The spawn interval reaches the end of its curve after 280, 240 or 200 seconds, depending on
    // endless difficulty.
    endlessRampSeconds = endlessDifficulty == 0 ? 280.0f : (endlessDifficulty == 1 ? 240.0f : 200.0f);
    LevelSpeedFactor = 1.0f;

    levelTicks = file.seconds * 100;
    targetCount = static_cast<int>(static_cast<float>(file.balloons) * gAmountFactor);
    entryCount = targetCount / 2;
    goalHits = 0;

    DrawBackdrop(file, true, 0);
    PlaceHillsAndBunches(file, 0);

    // The endless look thresholds in seconds. MakeEndlessBalloon counts how many have passed to
    // widen the choice of balloon looks.
    const float lookSteps[11] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 120, 160};
    std::copy(std::begin(lookSteps), std::end(lookSteps), endlessLookSteps);
    // Per holder kind, the clock time in seconds before that kind may appear. Kinds 0 to 3 are
    // available at once.
    const float unlock[8] = {0, 0, 0, 0, 160, 220, 60, 120};
    std::copy(std::begin(unlock), std::end(unlock), endlessUnlock);
    static constexpr BoardSetUp::IntervalCurves kIntervalCurves = {
        {2.3f, 1.9f, 1.5f}, {1.9f, 1.75f, 1.25f}, {1.75f, 1.1f, 0.9f}};
    BoardSetUp::SetEndlessIntervalCurve(*this, kIntervalCurves);
    nextSpawnTime = 0.0f;
    // The first stilt walker is due at 30 seconds and the first biker at 90.
    nextStiltTime = 30.0f;
    nextBikerTime = 90.0f;

    BoardSetUp::ShowNextEndlessHiscore(*this, kEndlessHiscoreTable);
    RestorePlainCursor();
}

// ---- backdrop, hills and bunches ----

void BalloonBoard::DrawBackdrop(const BalloonLevelFile& file, bool night, int offsetY)
{
    delete backdrop;
    backdrop = new DDImage();
    // An 800 by 600 off-screen image. The sky, scenery, ground and the bottom strip of the
    // interface frame are drawn into it once per level.
    backdrop->Create(800, 600);
    backdrop->SetImageMode(false, false);
    backdrop->d3dFlags = 8;
    backdrop->wantDDSurface = true;

    Graphics* const g = backdrop->GetGraphics();
    DrawImage(g, night ? IMAGE_BALLOON_NIGHT_SKY : IMAGE_BALLOON_SKY, 0, 0);
    for (const BalloonLevelRecord& record : file.sky) {
        Image* const image = SkyImage(record.kind);
        // At night, clouds use cel 1 instead of cel 0.
        if (record.kind <= 6)
            DrawCel(g, image, record.x, record.y + offsetY, night ? 1 : 0);
        else
            DrawImage(g, image, record.x, record.y + offsetY);
    }
    g->SetColorizeImages(true);
    // Scenery is drawn colourised with a bluer tint at night. Colourising is turned off again
    // before the ground is drawn.
    g->SetColor(night ? Color(200, 200, 255) : Color(230, 220, 255));
    for (const BalloonLevelRecord& record : file.scenery)
        DrawImage(g, SceneryImage(record.kind), record.x, record.y + offsetY);
    g->SetColorizeImages(false);
    // The ground is aligned to the bottom of the 600-pixel image, moved down by the same offset as
    // the file records.
    DrawImage(g, IMAGE_BALLOON_GROUND, 0, 600 + offsetY - Height(IMAGE_BALLOON_GROUND));
    // The last 80 rows of the interface image are copied to y = 520, so they end exactly at the
    // backdrop's bottom edge. A frame shorter than 80 rows is skipped.
    if (Image* const frame = IMAGE_BALLOON_INTERFACE; frame != nullptr && frame->GetHeight() >= 80)
        g->DrawImageRegion(frame, 0, 520, Rect(0, frame->GetHeight() - 80, frame->GetWidth(), 80));
    // The graphics context returned by GetGraphics is deleted here by the caller.
    delete g;

    // A DirectDraw surface is generated only when the display is not running in 3D.
    if (!IsDisplay3D(app))
        backdrop->GenerateDDSurface();
}

void BalloonBoard::PlaceHillsAndBunches(const BalloonLevelFile& file, int offsetY)
{
    int slot = 0;
    for (const BalloonLevelRecord& record : file.hills) {
        // Hill records beyond the available slots are ignored.
        if (slot >= kHillSlots)
            break;
        HillSlot& hill = hills[slot++];
        hill.image = HillImage(record.kind);
        // A hill without a mask, because its kind is at or beyond kHillMasks, gets a null mask.
        hill.mask = record.kind >= 0 && record.kind < kHillMasks ? hillMasks[record.kind] : nullptr;
        hill.x = record.x;
        hill.y = record.y + offsetY;
    }
    for (const BalloonLevelRecord& record : file.bunches) {
        BalloonBunch* const bunch = new BalloonBunch(this);
        // Bunches are placed one small-balloon height below their record's y.
        bunch->SetPosition(record.x, record.y + offsetY + Height(IMAGE_PINK_BALLOON_SMALL));
        // Kind 0 sets the first SetMode argument, which FillBunch later passes back as the bunch's
        // flying flag.
        bunch->SetMode(record.kind == 0, 0);
        bunches.push_back(bunch);
    }
}

// ---- making balloons and holders ----

Balloon* BalloonBoard::MakeBalloon(int look)
{
    const BalloonLookInfo& info = GetBalloonLook(look);
    // Balloon looks that share a mask kind share the same four hit masks. Index 0 is the exact
    // mask, and 1 to 3 are the blowpipe masks used by FindShotTarget.
    HitMask* const* const masks = balloonMasks[info.maskKind];
    Balloon* const balloon = new Balloon();
    balloon->SetImages(*info.body, masks[0], masks[1], masks[2], masks[3], info.knotX, info.knotY, info.hitX,
                       info.hitY);
    balloon->SetGlowImage(*info.glow);
    balloon->popColour = info.popColour;
    balloon->cloudColour = info.cloudColour;
    return balloon;
}

BalloonHolder* BalloonBoard::MakeHolder(int kind)
{
    switch (kind) {
    case BalloonHolder::ACADEMIC: return new AcademicBalloonHolder(this);
    case BalloonHolder::ENGLISH: return new EnglishBalloonHolder(this);
    case BalloonHolder::OLD_WOMAN: return new OldWomanBalloonHolder(this);
    case BalloonHolder::COUPLE: return new LovingBalloonHolders(this);
    case BalloonHolder::FLYING_GIRL: return new FlyingGirlBalloonHolder(this);
    case BalloonHolder::BOY: return new BoyBalloonHolder(this);
    case BalloonHolder::LOLLIPOP_GIRL: return new LollipopBalloonHolder(this);
    // Any kind not listed, the salesman included, makes a salesman holder.
    default: return new SalesmanBalloonHolder(this);
    }
}

// 0 a star balloon, 1 a Glimbo balloon, anything else a dog balloon.
Balloon* BalloonBoard::MakeSpecialBalloon(int kind)
{
    if (kind == 0)
        return new StarBalloon();
    if (kind == 1)
        return new GlimboBalloon();
    return new DogBalloon();
}

Balloon* BalloonBoard::MakeLevelBalloon()
{
    // Level 41 never gets special balloons. Elsewhere the chance is 1 in specialRarity, and the
    // special kind is drawn from 0 to 8 - specialRarity. For example, a rarity of 7 gives only
    // star or Glimbo balloons.
    if (level != 41 && specialRarity > 0 && CRand() % specialRarity == 0)
        return MakeSpecialBalloon(CRand() % (9 - specialRarity));
    if (level == 41)
        return MakeBalloon(RandomBirdLook());
    // Three in four ordinary balloons are plain large colours. The rest use the shaped looks, and
    // the four birds are added only from level 31 on half of those draws.
    if (CRand() % 4 != 0)
        return MakeBalloon(RandomLargeColour());
    const int shapes = level >= 31 && RandomIsEven() ? 11 : 7;
    return MakeBalloon(kShapedLooks[CRand() % shapes]);
}

Balloon* BalloonBoard::MakeEndlessBalloon()
{
    int steps = 0;
    // This counts the look thresholds the clock has passed, from 0 up to all 11.
    for (float step : endlessLookSteps)
        steps += step <= timelineClock ? 1 : 0;
    // Values up to 0 make a plain colour, 1 to 7 a shaped look, and 8 up make special kinds 0 to
    // 2. At 45 seconds, 5 thresholds have passed, so r runs from -30 to 4: plain colours 31 times
    // in 35, and heart to elephant otherwise.
    const int r = CRand() % (steps + 30) - 30;
    if (r <= 0)
        return MakeBalloon(RandomLargeColour());
    if (r <= 7)
        return MakeBalloon(kShapedLooks[r - 1]);
    return MakeSpecialBalloon(r - 8);
}

void BalloonBoard::SpawnHolderWithBalloons(int kind, int count, bool fromLeft, bool atFront, bool endlessLooks)
{
    BalloonHolder* const holder = MakeHolder(kind);
    if (kind == kSalesman) {
        // Salesmen carry only plain large colours, or birds on level 41 and on one in four of
        // their appearances from level 31. Endless salesmen never carry birds.
        const bool birds = !endlessLooks && (level == 41 || (level >= 31 && CRand() % 4 == 0));
        for (int i = 0; i < count; ++i)
            holder->AddBalloon(MakeBalloon(birds ? RandomBirdLook() : RandomLargeColour()));
    } else {
        for (int i = 0; i < count; ++i)
            holder->AddBalloon(endlessLooks ? MakeEndlessBalloon() : MakeLevelBalloon());
    }
    if (fromLeft)
        holder->EnterFromLeft();
    else
        holder->EnterFromRight();
    // Endless holders are put at the front of the list, and timeline holders are appended at the
    // back.
    if (atFront)
        holders.insert(holders.begin(), holder);
    else
        holders.push_back(holder);
}

void BalloonBoard::FillBunch(BalloonBunch* bunch, int count)
{
    // The bunch keeps its flying flag. Only the second SetMode argument changes: 150 for flying
    // bunches, 500 otherwise.
    bunch->SetMode(bunch->flying, bunch->flying ? 150 : 500);
    for (int i = 0; i < count; ++i) {
        Balloon* const balloon = MakeBalloon(RandomSmallColour());
        // The board owns each balloon until the bunch accepts it, so a refused balloon is deleted
        // here.
        if (!bunch->AddBalloon(balloon))
            delete balloon;
    }
}

// Left and right entries, the one not taken last time three times as likely; then the bunches that are
// ready for balloons.
int BalloonBoard::PickOption(bool includeBunches, bool flyingBunchesToo)
{
    std::vector<int> options;
    options.insert(options.end(), lastSpawnChoice != 0 ? 3 : 1, 0);
    options.insert(options.end(), lastSpawnChoice != 1 ? 3 : 1, 1);
    if (includeBunches) {
        // Ready bunches get two copies each in numbered levels and one in the endless game.
        const int copies = endless ? 1 : 2;
        for (size_t i = 0; i < bunches.size(); ++i) {
            const BalloonBunch* const bunch = bunches[i];
            if (!bunch->IsDone() || (bunch->flying && !flyingBunchesToo))
                continue;
            options.insert(options.end(), static_cast<size_t>(copies), static_cast<int>(i) + 2);
        }
    }
    // After a left entry (0), the options start [0, 1, 1, 1], so right is picked 3 times in 4 when
    // no bunch is ready. Returning a bunch (index + 2) makes both sides weighted 3 next time.
    lastSpawnChoice = options[static_cast<size_t>(CRand() % static_cast<int>(options.size()))];
    return lastSpawnChoice;
}

// ---- the timeline spawner ----

void BalloonBoard::UpdateTimeline()
{
    timelineClock += gameSpeed;
    if (timeline.empty())
        return;
    BalloonTimelineEntry& entry = timeline.front();
    // Entry times are compared against the clock, which advances by gameSpeed per call.
    if (static_cast<float>(entry.time) > timelineClock)
        return;
    // If the entry would exceed the on-screen limit, the clock is stepped back. Time then stands
    // still for the whole queue, so later entries wait behind this one instead of bunching up.
    if (LiveBalloonCount + std::max(entry.count, 0) > maxOnScreen) {
        waitingForRoom = true;
        timelineClock -= gameSpeed;
        return;
    }
    waitingForRoom = false;
    // At most one entry is released per call.
    ReleaseTimelineEntry(entry);
    timeline.pop_front();
}

void BalloonBoard::ReleaseTimelineEntry(BalloonTimelineEntry& entry)
{
    // Passer-by entries start their passer-by only if none of that kind is active. If one is, the
    // entry is dropped rather than delayed.
    if (entry.count == BalloonTimelineEntry::kBiker) {
        if (!bikers.IsActive())
            bikers.Start(RandomIsEven());
        return;
    }
    if (entry.count == BalloonTimelineEntry::kStiltWalker) {
        if (!stiltWalkers.IsActive())
            stiltWalkers.Start(RandomIsEven());
        return;
    }
    const int option = PickOption(true, true);
    if (option >= 2) {
        // Option 2 and up index the bunches, offset by the two side entries.
        FillBunch(bunches[static_cast<size_t>(option - 2)], entry.count);
        return;
    }
    SpawnHolderWithBalloons(entry.kind, entry.count, option == 0, false, false);
}

// ---- the endless spawner ----

// One passer-by at a time: when its time has come and nobody crosses, it sets off and comes again after
// the gap and up to 10 seconds more; else it looks again in 10 seconds.
template <class PasserBy>
void BalloonBoard::StartPasserByWhenDue(PasserBy& passerBy, float& nextTime, float gap, float clock)
{
    if (nextTime <= clock) {
        if (!stiltWalkers.IsActive() && !bikers.IsActive()) {
            nextTime = clock + gap + RandomFloat(10.0f);
            passerBy.Start(RandomIsEven());
        } else {
            nextTime = clock + 10.0f;
        }
    }
}

void BalloonBoard::UpdateEndlessSpawner(float dt)
{
    if (IsPaused())
        return;
    // Once the time's-up sign is showing, only the sign is updated and nothing more spawns.
    if (timesUpSign.active || timesUpSign.done) {
        timesUpSign.UpdateF(dt);
        return;
    }
    // The clock is in seconds. At game speed 1, each 100 units of dt advance it by one.
    timelineClock += gameSpeed * 0.01f * dt;
    const float clock = timelineClock;
    StartPasserByWhenDue(stiltWalkers, nextStiltTime, 20.0f, clock);
    StartPasserByWhenDue(bikers, nextBikerTime, 30.0f, clock);
    if (nextSpawnTime > clock)
        return;

    int count = 1;
    // One balloon plus a random extra: up to 1 before 10 seconds, up to 2 from 10, up to 3 from
    // 40, and up to 4 from 100.
    if (clock >= 100.0f)
        count += CRand() % 5;
    else if (clock >= 40.0f)
        count += CRand() % 4;
    else if (clock >= 10.0f)
        count += CRand() % 3;
    else
        count += CRand() % 2;

    // Bunches become eligible at 5 seconds, and flying bunches only from 100 seconds.
    const int option = PickOption(clock >= 5.0f, clock >= 100.0f);
    if (option >= 2) {
        FillBunch(bunches[static_cast<size_t>(option - 2)], std::min(count, BalloonBunch::kMaxBalloons));
    } else {
        std::vector<int> kinds;
        for (int kind = 0; kind < BalloonHolder::kKinds; ++kind) {
            // This skips the kind spawned last time, and any kind still locked by endlessUnlock.
            if (kind == endlessKind || endlessUnlock[kind] > clock)
                continue;
            // At most one flying girl and one salesman are on the board at a time.
            if (kind == kFlyingGirl || kind == kSalesman) {
                const bool onBoard = std::any_of(holders.begin(), holders.end(),
                                                 [kind](const BalloonHolder* holder) { return holder->kind == kind; });
                if (onBoard)
                    continue;
            }
            kinds.push_back(kind);
        }
        // If every kind is excluded, no holder spawns this time, but the next spawn time still
        // moves on below.
        if (!kinds.empty()) {
            endlessKind = kinds[static_cast<size_t>(CRand() % static_cast<int>(kinds.size()))];
            // A salesman always brings 2 to 5 balloons, whatever count was drawn above.
            if (endlessKind == kSalesman)
                count = 2 + CRand() % 4;
            SpawnHolderWithBalloons(endlessKind, count, option == 0, true, true);
        }
    }

    const float t = std::min(clock / endlessRampSeconds, 1.0f);
    const float interval = endlessIntervalCurve.Evaluate(t);
    // The combo window is 40% of the spawn interval, in ticks. For example, an interval of 2.0
    // seconds gives 80.
    comboWindow = static_cast<int>(100.0f * interval * 0.4f);
    nextSpawnTime = clock + interval;
}

}  // namespace Vorn

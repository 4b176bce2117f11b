// The cake board's pickups: what drops when a splashed person has hidden again (in levels and in the
// endless game), how the board keeps its pickups in floor order and moves, ticks, draws and collects
// them on the scrolling wall, what each one gives, the speed bonus, the lives that tokens buy in the
// endless game, and the stars whose full set brings the bonus rain.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/cake/CakeBoard.h"
#include "game/cake/CakeBoardSupport.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/BoardHud.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"

namespace Vorn {

using namespace CakeBoardSupport;

namespace {

constexpr int kTicketStockLimit = 5;
constexpr int kFastBonusTicks = 1000;
constexpr int kBonusRainTicks = 400;
constexpr int kCakeBonusCount = 10;
constexpr int kLifePrice = 100;
constexpr int kMaxLives = 5;
constexpr int kBalloonTicket = 0;
constexpr int kCakeTicket = 1;
constexpr int kCircusTicket = 2;
constexpr float kLevelSideSpeed = 0.01f;
constexpr float kEndlessSideSpeed = 0.012f;
const Color kWhite(255, 255, 255);
const Color kGold(255, 200, 64);

bool IsToken(int kind) { return kind >= PICKUP_YELLOW_TOKEN && kind <= PICKUP_BLUE_TOKEN; }

int TokenValue(int kind)
{
    static const int kValues[4] = {1, 2, 3, 5};
    return kValues[kind];
}

Color TokenColour(int kind)
{
    static const Color kColours[4] = {Color(255, 200, 64), Color(64, 255, 64), Color(255, 64, 64),
                                      Color(64, 64, 255)};
    return kColours[kind];
}

int PickOne(const std::vector<int>& candidates)
{
    return candidates[static_cast<size_t>(CRand() % static_cast<int>(candidates.size()))];
}

// Every pickup comes to rest in a narrow band near the foot of the wall.
float RandomFloor() { return static_cast<float>(CRand() % 16 + 453); }

}  // namespace

int CakeBoard::RandomTokenKind()
{
    const int r = CRand() % 8;
    if (r <= 3)
        return PICKUP_YELLOW_TOKEN;
    if (r <= 5)
        return PICKUP_GREEN_TOKEN;
    return r == 6 ? PICKUP_RED_TOKEN : PICKUP_BLUE_TOKEN;
}

// ---- drops ----

void CakeBoard::DropPeeperPickup(int x, int y)
{
    if (tearingDown)
        return;
    if (endless) {
        if (!timesUpSign.active && !timesUpSign.done)
            DropEndlessPickup(x, y);
        return;
    }
    if (CRand() % 6 > 0)
        return;
    int kind = -1;
    if (!ticketTaken) {
        // A level of fewer than seven people still draws for its ticket, which then always comes.
        const int odds = std::max(targetCount / 7, 1);
        if (CRand() % odds == 0 && Profile().completedLevels >= 3)
            kind = PickTicketKind();
    }
    if (kind >= 0) {
        ++bonusesDropped;
    } else {
        kind = PickLevelDropKind();
        if (IsToken(kind))
            ++tokensDropped;
        else
            ++bonusesDropped;
    }
    LaunchPickup(new Pickup(this, kind), x, y, kLevelSideSpeed);
}

// A ticket of a mini game whose stock is not full, or -1 when there is none to give.
int CakeBoard::PickTicketKind()
{
    const PlayerProfile& profile = Profile();
    std::vector<int> candidates;
    const auto offer = [&](int game, int copies) {
        if (profile.tickets[game] < kTicketStockLimit)
            candidates.insert(candidates.end(), static_cast<size_t>(copies), PICKUP_BALLOON_MINI_TICKET + game);
    };
    if (app->GetCurrentArea() >= 3) {
        offer(kBalloonTicket, 1);
        offer(kCakeTicket, 1);
        offer(kCircusTicket, 1);
    } else {
        offer(kBalloonTicket, 1);
        if (profile.completedLevels >= 9)
            offer(kCakeTicket, 2);
        if (profile.completedLevels >= 18)
            offer(kCircusTicket, 1);
    }
    return candidates.empty() ? -1 : PickOne(candidates);
}

int CakeBoard::PickLevelDropKind()
{
    std::vector<int> candidates = {PICKUP_YELLOW_TOKEN, PICKUP_GREEN_TOKEN};
    if (level >= 1)
        candidates.push_back(PICKUP_RED_TOKEN);
    if (level >= 3)
        candidates.push_back(PICKUP_BLUE_TOKEN);
    if (level >= 4 && CRand() % 2 == 0)
        candidates.push_back(PICKUP_SLOT_MACHINE);
    if (level >= 10)
        candidates.push_back(PICKUP_LARGE_CAKES);
    if (level >= 45 && CRand() % 2 == 0)
        candidates.push_back(PICKUP_SUPER_CAKE);
    if (!screenByScreen && bonusDropsLeft > 0 && static_cast<int>(elapsed) >= nextBonusDrop &&
        NoSpeedBonusOnBoard() && gameSpeed <= 1.0f) {
        --bonusDropsLeft;
        nextBonusDrop += bonusDropInterval;
        return PICKUP_FAST_BONUS;
    }
    return PickOne(candidates);
}

void CakeBoard::DropEndlessPickup(int x, int y)
{
    if (CRand() % 3 > 0)
        return;
    const int kind = PickEndlessDropKind();
    if (IsToken(kind))
        ++tokensDropped;
    else
        ++bonusesDropped;
    LaunchPickup(new Pickup(this, kind), x, y, kEndlessSideSpeed);
}

int CakeBoard::PickEndlessDropKind()
{
    const float t = elapsed;
    std::vector<int> candidates = {PICKUP_YELLOW_TOKEN, PICKUP_GREEN_TOKEN, PICKUP_GREEN_TOKEN};
    if (t >= 40.0f && gameSpeed <= 1.0f && CRand() % 3 > 0 && NoSpeedBonusOnBoard())
        candidates.push_back(PICKUP_FAST_BONUS);
    if (t >= 15.0f)
        candidates.push_back(PICKUP_RED_TOKEN);
    if (t >= 30.0f)
        candidates.push_back(PICKUP_BLUE_TOKEN);
    if (t >= 180.0f)
        candidates.push_back(PICKUP_SLOT_MACHINE);
    if (t >= 30.0f)
        candidates.push_back(PICKUP_LARGE_CAKES);
    if (t >= 90.0f)
        candidates.push_back(PICKUP_SUPER_CAKE);
    if (t >= 120.0f)
        candidates.push_back(PICKUP_WEDDING_CAKE);
    return PickOne(candidates);
}

// The pickup flies out toward the middle of the screen and falls to the foot of the wall.
void CakeBoard::LaunchPickup(Pickup* pickup, int x, int y, float sideScale)
{
    pickup->SetCenter(static_cast<float>(x), static_cast<float>(y));
    float vx = 0.0f;
    if (static_cast<float>(x) < scrollX + 250.0f)
        vx = static_cast<float>(CRand() % 100 + 100) * sideScale;
    else if (static_cast<float>(x) > scrollX + 550.0f)
        vx = -static_cast<float>(CRand() % 100 + 100) * sideScale;
    else
        vx = static_cast<float>(CRand() % 200 - 100) * kLevelSideSpeed;
    const float vy = -static_cast<float>(CRand() % 50 + 50) * 0.01f * 3.0f;
    pickup->SetStartVelocity(vx, vy);
    pickup->SetEndVelocity(vx * 0.5f, 4.0f);
    pickup->SetFloor(RandomFloor());
    AddPickup(pickup);
}

bool CakeBoard::NoSpeedBonusOnBoard() const
{
    return std::none_of(pickups.begin(), pickups.end(),
                        [](const Pickup* pickup) { return pickup->GetKind() == PICKUP_FAST_BONUS; });
}

// After every pickup with the same or a higher floor, so lower ones are ticked and drawn later.
void CakeBoard::AddPickup(Pickup* pickup)
{
    pickup->SetParticleList(effectParticles);
    const auto at = std::find_if(pickups.begin(), pickups.end(),
                                 [pickup](const Pickup* other) { return other->floor > pickup->floor; });
    pickups.insert(at, pickup);
}

// ---- upkeep ----

void CakeBoard::UpdatePickups(float step)
{
    if (step <= 0.0f)
        return;
    for (Pickup* pickup : pickups)
        pickup->Update(step, mouseX + static_cast<int>(scrollX), mouseY);
}

void CakeBoard::DrawPickups(Graphics* g)
{
    for (Pickup* pickup : pickups)
        pickup->Draw(g);
}

// ---- collecting ----

void CakeBoard::CollectPickup(Pickup* pickup)
{
    const int kind = pickup->GetKind();
    const float cx = pickup->GetCenterX();
    const float cy = pickup->GetCenterY();
    if (IsToken(kind)) {
        ++tokensCollected;
        tokens = std::min(tokens + TokenValue(kind), kMaxTokens);
        TokenParticle* const token = new TokenParticle(cx - scrollX, cy, kind);
        token->SetPath(521.0f, 535.0f, 400.0f + 400.0f * std::sin(tokenCurvePhase), 400.0f, 0.75f);
        token->SetSpeed(0.03f);
        token->SetParticleList(hudParticles);
        const Color colour = TokenColour(kind);
        token->SetColor(colour.red, colour.green, colour.blue);
        hudParticles->Add(token);
    } else if (kind == PICKUP_SLOT_MACHINE) {
        ++bonusesCollected;
        const int count = CRand() % 3 + 4;
        for (int i = 0; i < count; ++i) {
            Pickup* const token = new Pickup(nullptr, RandomTokenKind());
            const float angle = static_cast<float>(CRand() % 180) * kPi / 180.0f;
            token->SetFloor(RandomFloor());
            const int r1 = CRand() % 30;
            const int r2 = CRand() % 30;
            token->SetCenter(cx + 30.0f + static_cast<float>(r2) * std::cos(angle),
                             cy + 34.0f - static_cast<float>(r1) * std::sin(angle));
            token->SetStartVelocity(std::cos(angle), -4.0f * std::sin(angle));
            token->SetEndVelocity(0.5f * std::cos(angle), 4.0f);
            AddPickup(token);
            ++tokensDropped;
        }
    } else if (kind == PICKUP_FAST_BONUS) {
        ++bonusesCollected;
        const int difficulty = endless ? endlessDifficulty : Profile().difficulty;
        speedFactor = difficulty == 0 ? 1.15f : (difficulty == 1 ? 1.2f : 1.25f);
        fastBonusTimer = kFastBonusTicks;
        AddImagePopup(0, IMAGE_SPEED_UP_TEXT, cx, cy, 0, kWhite, nullptr);
        hud->StartFastBonus(TruncateToInt(pickup->x - scrollX), TruncateToInt(pickup->y), pickup->glowLevel,
                            pickup->glowStep);
        ExpireSpeedBonuses();
    } else if (kind >= PICKUP_BALLOON_MINI_TICKET && kind <= PICKUP_CIRCUS_MINI_TICKET) {
        AddImagePopup(0, IMAGE_MINI_GAME_TICKET_TEXT, cx, cy, 0, kWhite, nullptr);
        ++Profile().tickets[kind - PICKUP_BALLOON_MINI_TICKET];
        ++bonusesCollected;
        ticketTaken = true;
    } else if (kind == PICKUP_LARGE_CAKES) {
        AddImagePopup(0, IMAGE_CAKE_BONUS_TEXTS, cx, cy, 0, kWhite, nullptr);
        ++bonusesCollected;
        largeCakes += kCakeBonusCount;
    } else if (kind == PICKUP_SUPER_CAKE) {
        AddImagePopup(0, IMAGE_CAKE_BONUS_TEXTS, cx, cy, 1, kWhite, nullptr);
        ++bonusesCollected;
        superCakes += kCakeBonusCount;
    } else if (kind == PICKUP_WEDDING_CAKE) {
        AddImagePopup(0, IMAGE_CAKE_BONUS_TEXTS, cx, cy, 2, kWhite, nullptr);
        ++bonusesCollected;
        ++weddingCakes;
    }
    if (endless)
        MaybeBuyLife();
}

// In the endless game a hundred tokens buy a life, one per collection.
void CakeBoard::MaybeBuyLife()
{
    if (tokens < kLifePrice || lives >= kMaxLives)
        return;
    ++lives;
    tokens -= kLifePrice;
    Play(app, SOUND_TOKEN_PAY);
    const PointI& heart = heartSlots[std::clamp(lives - 1, 0, kHeartSlots - 1)];
    hudParticles->AddFallingBurst(static_cast<float>(heart.x + 8),
                                  static_cast<float>(heart.y + 30 + static_cast<int>(hudTop)), IMAGE_STAR_4, 32,
                                  1.0f, 0.0f, 0.0f, -16.0f, kGold);
}

// ---- the speed bonus ----

// ---- stars ----

int& CakeBoard::StarSlotCounter() { return endless ? endlessStarSlots : Profile().starSlot; }

void CakeBoard::LaunchStar(int x, int y)
{
    const PointI& corner = kStarSlotCorners[std::clamp(StarSlotCounter(), 0, kStarSlots - 1)];
    StarParticle* const star = new StarParticle();
    star->SetCakeBoardTarget(this);
    star->SetPath(x, y, x, corner.x + 14, corner.y + static_cast<int>(hudTop) + 35);
    hudParticles->Add(star);
    ++starsInFlight;
}

void CakeBoard::StarArrived()
{
    if (tearingDown)
        return;
    --starsInFlight;
    int& slots = StarSlotCounter();
    slots = std::clamp(slots, 0, kStarSlots - 1);
    const PointI& corner = kStarSlotCorners[slots];
    hudParticles->AddFallingBurst(static_cast<float>(corner.x + 14),
                                  static_cast<float>(corner.y + static_cast<int>(hudTop) + 22), IMAGE_STAR_4, 32,
                                  1.0f, 0.0f, 0.0f, -16.0f, kGold);
    if (++slots < kStarSlots)
        return;
    slots = 0;
    pendingStarBursts = kStarSlots;
    starBurstTimer = 50;
    StartBonusRain();
}

void CakeBoard::StartBonusRain()
{
    Play(app, SOUND_BONUS_RAIN);
    bonusRainTicks = kBonusRainTicks;
    const int count = CRand() % 6 + 8;
    for (int i = 0; i < count; ++i) {
        DropRainPickup(RandomTokenKind(), -1.0f, true);
        ++tokensDropped;
    }

    constexpr int kLarge = 0;
    constexpr int kSuper = 1;
    constexpr int kWedding = 2;
    constexpr int kTicket = 3;
    std::vector<int> choices;
    if (endless) {
        const float t = elapsed;
        if (t >= 30.0f)
            choices.insert(choices.end(), 3, kLarge);
        if (t >= 90.0f)
            choices.insert(choices.end(), 2, kSuper);
        if (t >= 120.0f)
            choices.push_back(kWedding);
    } else {
        const PlayerProfile& profile = Profile();
        if (level >= 10 || profile.onceFlags[29])
            choices.insert(choices.end(), 3, kLarge);
        if (level >= 45 || profile.onceFlags[30])
            choices.insert(choices.end(), 2, kSuper);
        if (level >= 15 && profile.onceFlags[31])
            choices.push_back(kWedding);
        if (level >= 9 && !ticketTaken)
            choices.push_back(kTicket);
    }
    if (choices.empty())
        return;
    const auto drop = [&](int kind, float x) {
        DropRainPickup(kind, scrollX + x, false);
        ++bonusesDropped;
    };
    switch (PickOne(choices)) {
    case kLarge:
        for (float x : {200.0f, 400.0f, 600.0f})
            drop(PICKUP_LARGE_CAKES, x);
        break;
    case kSuper:
        for (float x : {250.0f, 550.0f})
            drop(PICKUP_SUPER_CAKE, x);
        break;
    case kWedding:
        drop(PICKUP_WEDDING_CAKE, 400.0f);
        break;
    default:
        drop(PICKUP_CAKE_MINI_TICKET, 400.0f);
        break;
    }
}

// One item of the rain, falling from above the visible wall at x (a random x for a token); on a moving
// wall it keeps pace with it.
void CakeBoard::DropRainPickup(int kind, float x, bool token)
{
    Pickup* const pickup = new Pickup(nullptr, kind);
    const float centreY = static_cast<float>(-32 - CRand() % 128);
    const float centreX = token ? scrollX + 150.0f + static_cast<float>(CRand() % 500) : x;
    pickup->SetCenter(centreX, centreY);
    const float gravity = token ? 1.0f + RandomFloat(3.0f) : 2.0f + RandomFloat(2.0f);
    const float drift = !screenByScreen && wallMoving ? wallSpeed : 0.0f;
    pickup->SetStartVelocity(drift, RandomFloat(gravity));
    pickup->SetEndVelocity(drift, gravity);
    pickup->SetFloor(RandomFloor());
    pickup->StartDropping();
    AddPickup(pickup);
}

}  // namespace Vorn

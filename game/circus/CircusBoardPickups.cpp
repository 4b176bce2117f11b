// The circus board's pickups: which pickup a prop throws when one of its clowns is knocked out (in
// levels and in the endless game), the bonus rain of a full set of stars falling onto the props, what
// each pickup gives when it is collected, the extra lives for tokens in the endless game, and the
// level-end and game-over steps over every pickup lying on the floor.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusBoard.h"
#include "game/circus/CircusBoardSupport.h"
#include "game/circus/Obstacle.h"
#include "game/kit/BoardHud.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"

namespace Vorn {

using namespace CircusBoardSupport;

namespace {

constexpr int kTicketStockLimit = 5;
constexpr int kBonusRainTicks = 400;
constexpr int kGloveBonusPunches = 10;
constexpr int kLifePrice = 100;
constexpr int kNoObstacleDistance = 10000;
const Color kWhite(255, 255, 255);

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

bool ChanceIn(int k, int n) { return CRand() % n < k; }

int PickOne(const std::vector<int>& candidates)
{
    return candidates[static_cast<std::size_t>(CRand() % static_cast<int>(candidates.size()))];
}

int RandomTokenKind()
{
    const int r = CRand() % 8;
    if (r <= 3)
        return PICKUP_YELLOW_TOKEN;
    if (r <= 5)
        return PICKUP_GREEN_TOKEN;
    return r == 6 ? PICKUP_RED_TOKEN : PICKUP_BLUE_TOKEN;
}

// The bonus groups of the rain.
enum RainGroup { RAIN_LARGE_GLOVES = 0, RAIN_GOLDEN_GLOVES, RAIN_POWER_PUNCH, RAIN_TICKET };

}  // namespace

// ---- thrown pickups ----

Pickup* CircusBoard::MakePickup(int kind)
{
    if (IsToken(kind))
        ++tokensDropped;
    else
        ++bonusDropped;
    return new Pickup(this, kind);
}

Pickup* CircusBoard::MakeThrowPickup()
{
    if (tearingDown)
        return nullptr;
    if (endless) {
        if (timesUpSign.active || timesUpSign.done)
            return nullptr;
        return MakeEndlessDrop();
    }
    if (ChanceIn(5, 6))
        return nullptr;
    // A level of fewer than seven clowns still draws for its ticket, which then always comes.
    if (!noTickets && CRand() % std::max(targetCount / 7, 1) == 0 && Profile().completedLevels >= 3) {
        const int ticket = PickTicketKind();
        if (ticket >= 0)
            return MakePickup(ticket);
    }
    return MakePickup(PickLevelDropKind());
}

// A ticket of a mini game whose stock is not full, or -1 when there is none to give.
int CircusBoard::PickTicketKind()
{
    const PlayerProfile& profile = Profile();
    const int completed = profile.completedLevels;
    std::vector<int> candidates;
    const auto offer = [&](int game, int copies) {
        if (profile.tickets[game] < kTicketStockLimit)
            candidates.insert(candidates.end(), static_cast<std::size_t>(copies), PICKUP_BALLOON_MINI_TICKET + game);
    };
    if (app->GetCurrentArea() > 2) {
        offer(0, 1);
        offer(1, 1);
        offer(2, 1);
    } else {
        offer(0, 1);
        if (completed >= 9)
            offer(1, 1);
        if (completed >= 18)
            offer(2, 2);
    }
    return candidates.empty() ? -1 : PickOne(candidates);
}

int CircusBoard::PickLevelDropKind()
{
    std::vector<int> candidates = {PICKUP_YELLOW_TOKEN, PICKUP_GREEN_TOKEN};
    if (level >= 1)
        candidates.push_back(PICKUP_RED_TOKEN);
    if (level >= 3)
        candidates.push_back(PICKUP_BLUE_TOKEN);
    if (level >= 4 && ChanceIn(1, 2))
        candidates.push_back(PICKUP_SLOT_MACHINE);
    if (level >= 18)
        candidates.push_back(PICKUP_LARGE_GLOVES);
    if (level >= 58)
        candidates.push_back(PICKUP_GOLDEN_GLOVES);
    if (bonusDropsLeft > 0 && static_cast<int>(timelineClock) >= nextBonusDrop && HasNoSpeedPickup() &&
        gameSpeed <= 1.0f) {
        --bonusDropsLeft;
        nextBonusDrop += bonusDropInterval;
        return PICKUP_FAST_BONUS;
    }
    return PickOne(candidates);
}

Pickup* CircusBoard::MakeEndlessDrop()
{
    if (ChanceIn(2, 3))
        return nullptr;
    const float clock = timelineClock;
    std::vector<int> candidates = {PICKUP_YELLOW_TOKEN, PICKUP_GREEN_TOKEN, PICKUP_GREEN_TOKEN};
    if (clock >= 40.0f && gameSpeed <= 1.0f && ChanceIn(2, 3) && HasNoSpeedPickup())
        candidates.push_back(PICKUP_FAST_BONUS);
    if (clock >= 15.0f)
        candidates.push_back(PICKUP_RED_TOKEN);
    if (clock >= 30.0f)
        candidates.push_back(PICKUP_BLUE_TOKEN);
    if (clock >= 180.0f && ChanceIn(1, 2))
        candidates.push_back(PICKUP_SLOT_MACHINE);
    if (clock >= 30.0f)
        candidates.push_back(PICKUP_LARGE_GLOVES);
    if (clock >= 90.0f)
        candidates.push_back(PICKUP_GOLDEN_GLOVES);
    if (clock >= 120.0f)
        candidates.push_back(PICKUP_POWER_PUNCH);
    return MakePickup(PickOne(candidates));
}

// ---- the bonus rain ----

void CircusBoard::GivePickupToNearestObstacle(Pickup* pickup, int x)
{
    Obstacle* nearest = nullptr;
    int best = kNoObstacleDistance;
    for (Obstacle* obstacle : obstacles) {
        if (!obstacle->holdsPickups)
            continue;
        const int landing = obstacle->x + obstacle->throwOffsetX + static_cast<int>(64.0f * obstacle->throwSpeedX);
        const int distance = std::abs(landing - x);
        if (distance < best) {
            best = distance;
            nearest = obstacle;
        }
    }
    if (nearest == nullptr) {
        delete pickup;
        return;
    }
    nearest->AddPickup(pickup);
}

void CircusBoard::StartBonusRain()
{
    Play(app, SOUND_BONUS_RAIN);
    bonusRainTicks = kBonusRainTicks;
    const int count = 8 + CRand() % 6;
    for (int i = 0; i < count; ++i) {
        const int kind = RandomTokenKind();
        const int x = 150 + CRand() % 500;
        ++tokensDropped;
        DropRainPickup(kind, static_cast<float>(x));
    }
    std::vector<int> groups;
    if (endless) {
        if (timelineClock >= 30.0f)
            groups.insert(groups.end(), 3, RAIN_LARGE_GLOVES);
        if (timelineClock >= 90.0f)
            groups.insert(groups.end(), 2, RAIN_GOLDEN_GLOVES);
        if (timelineClock >= 120.0f)
            groups.push_back(RAIN_POWER_PUNCH);
    } else {
        const PlayerProfile& profile = Profile();
        if (level >= 18 || profile.onceFlags[kLargeGlovesFlag])
            groups.insert(groups.end(), 3, RAIN_LARGE_GLOVES);
        if (level >= 58 || profile.onceFlags[kGoldenGlovesFlag])
            groups.insert(groups.end(), 2, RAIN_GOLDEN_GLOVES);
        if (level >= 24 && profile.onceFlags[kPowerPunchFlag])
            groups.push_back(RAIN_POWER_PUNCH);
        if (level >= 18 && !noTickets)
            groups.push_back(RAIN_TICKET);
    }
    if (groups.empty())
        return;
    const auto drop = [&](int kind, float x) {
        ++bonusDropped;
        DropRainPickup(kind, x);
    };
    switch (PickOne(groups)) {
    case RAIN_LARGE_GLOVES:
        for (float x : {200.0f, 400.0f, 600.0f})
            drop(PICKUP_LARGE_GLOVES, x);
        break;
    case RAIN_GOLDEN_GLOVES:
        for (float x : {250.0f, 550.0f})
            drop(PICKUP_GOLDEN_GLOVES, x);
        break;
    case RAIN_POWER_PUNCH:
        drop(PICKUP_POWER_PUNCH, 400.0f);
        break;
    default:
        drop(PICKUP_CIRCUS_MINI_TICKET, 400.0f);
        break;
    }
}

// One item of the rain, falling from above the screen at x onto the prop nearest below.
void CircusBoard::DropRainPickup(int kind, float x)
{
    Pickup* const pickup = new Pickup(nullptr, kind);
    const float y = static_cast<float>(-32 - CRand() % 128);
    pickup->SetCenter(x, y);
    const float speed = 1.0f + RandomFloat(3.0f);
    pickup->SetStartVelocity(0.0f, RandomFloat(speed));
    pickup->SetEndVelocity(0.0f, speed);
    pickup->StartDropping();
    GivePickupToNearestObstacle(pickup, static_cast<int>(x));
}

// ---- collecting ----

bool CircusBoard::CollectHoveredPickup()
{
    Pickup* const pickup = pickupUnderAim;
    Obstacle* const obstacle = pickupUnderAimObstacle;
    if (pickup == nullptr || obstacle == nullptr)
        return false;
    CollectPickup(pickup, obstacle);
    pickup->SpawnCollectBurst();
    obstacle->RemovePickup(pickup);
    pickupUnderAim = nullptr;
    pickupUnderAimObstacle = nullptr;
    return true;
}

void CircusBoard::CollectPickup(Pickup* pickup, Obstacle* obstacle)
{
    if (tearingDown || pickup == nullptr)
        return;
    const int kind = pickup->GetKind();
    const float cx = pickup->GetCenterX();
    const float cy = pickup->GetCenterY();
    if (IsToken(kind)) {
        CollectToken(pickup, kind);
    } else if (kind == PICKUP_SLOT_MACHINE) {
        ++bonusTaken;
        BurstSlotMachine(pickup, obstacle);
    } else if (kind == PICKUP_FAST_BONUS) {
        ++bonusTaken;
        StartSpeedUp();
        ShowImagePopup(0, IMAGE_SPEED_UP_TEXT, cx, cy, 0, kWhite, nullptr);
        hud->StartFastBonus(static_cast<int>(cx), static_cast<int>(cy), pickup->glowLevel, pickup->glowStep);
        ExpireSpeedPickups();
    } else if (kind >= PICKUP_BALLOON_MINI_TICKET && kind <= PICKUP_CIRCUS_MINI_TICKET) {
        ShowImagePopup(0, IMAGE_MINI_GAME_TICKET_TEXT, cx, cy, 0, kWhite, nullptr);
        ++Profile().tickets[kind - PICKUP_BALLOON_MINI_TICKET];
        ++bonusTaken;
        noTickets = true;
    } else if (kind == PICKUP_LARGE_GLOVES) {
        ShowImagePopup(0, IMAGE_CIRCUS_BONUS_TEXTS, cx, cy, 0, kWhite, nullptr);
        ++bonusTaken;
        largeGloves += kGloveBonusPunches;
    } else if (kind == PICKUP_GOLDEN_GLOVES) {
        ShowImagePopup(0, IMAGE_CIRCUS_BONUS_TEXTS, cx, cy, 1, kWhite, nullptr);
        ++bonusTaken;
        goldenGloves += kGloveBonusPunches;
    } else if (kind == PICKUP_POWER_PUNCH) {
        ShowImagePopup(0, IMAGE_CIRCUS_BONUS_TEXTS, cx, cy, 2, kWhite, nullptr);
        ++bonusTaken;
        ++powerPunches;
    }
    if (endless)
        MaybeBuyLife();
}

void CircusBoard::CollectToken(Pickup* pickup, int kind)
{
    tokens = std::min(tokens + TokenValue(kind), kMaxTokens);
    ++tokensTaken;
    TokenParticle* const token = new TokenParticle(pickup->GetCenterX(), pickup->GetCenterY(), kind);
    token->SetPath(561.0f, 520.0f, 400.0f + 400.0f * std::sin(wobblePhase), 300.0f, 0.75f);
    token->SetSpeed(0.03f);
    token->SetParticleList(hudParticles);
    const Color colour = TokenColour(kind);
    token->SetColor(colour.red, colour.green, colour.blue);
    hudParticles->Add(token);
}

// The machine bursts open and its tokens hop out onto the same prop.
void CircusBoard::BurstSlotMachine(Pickup* pickup, Obstacle* obstacle)
{
    const float cx = pickup->GetCenterX();
    const float cy = pickup->GetCenterY();
    const int count = 4 + CRand() % 3;
    for (int i = 0; i < count; ++i) {
        const int kind = RandomTokenKind();
        const float angle = static_cast<float>(CRand() % 180) * kPi / 180.0f;
        const int r1 = CRand() % 30;
        const int r2 = CRand() % 30;
        Pickup* const token = new Pickup(nullptr, kind);
        token->SetCenter(cx + 30.0f + static_cast<float>(r2) * std::cos(angle),
                         cy + 34.0f - static_cast<float>(r1) * std::sin(angle));
        token->SetStartVelocity(std::cos(angle), -4.0f * std::sin(angle));
        token->SetEndVelocity(0.5f * std::cos(angle), 4.0f);
        ++tokensDropped;
        if (obstacle != nullptr)
            obstacle->AddPickup(token);
        else
            GivePickupToNearestObstacle(token, static_cast<int>(cx));
    }
}

// In the endless game a hundred tokens buy a life, one per collection.
void CircusBoard::MaybeBuyLife()
{
    if (tokens < kLifePrice || lives >= kMaxLives)
        return;
    ++lives;
    tokens -= kLifePrice;
    Play(app, SOUND_TOKEN_PAY);
    const StripPoint& heart = heartSlots[std::clamp(lives - 1, 0, kCircusHeartSlots - 1)];
    effectParticles->AddFallingBurst(static_cast<float>(heart.x + 8), static_cast<float>(heart.y + 29) + hudTop,
                                     IMAGE_STAR_4, 32, 1.0f, 0.0f, 0.0f, -16.0f, Color(255, 200, 64));
}

void CircusBoard::OnPickupRemoved(Pickup* pickup)
{
    if (pickup != nullptr && pickup == pickupUnderAim) {
        pickupUnderAim = nullptr;
        pickupUnderAimObstacle = nullptr;
    }
}

// ---- every pickup on the floor ----

void CircusBoard::ReleaseAllPickups()
{
    levelClearing = true;
    for (Obstacle* obstacle : obstacles) {
        for (Pickup* pickup : PickupsOf(obstacle))
            pickup->ShortenLifetime();
    }
}

void CircusBoard::ExpireAllPickups()
{
    levelClearing = true;
    for (Obstacle* obstacle : obstacles) {
        for (Pickup* pickup : PickupsOf(obstacle))
            pickup->Expire();
    }
}

void CircusBoard::ExpireSpeedPickups()
{
    for (Obstacle* obstacle : obstacles) {
        for (Pickup* pickup : PickupsOf(obstacle)) {
            if (pickup->GetKind() == PICKUP_FAST_BONUS)
                pickup->Expire();
        }
    }
}

bool CircusBoard::HasNoSpeedPickup() const
{
    for (Obstacle* obstacle : obstacles) {
        for (Pickup* pickup : PickupsOf(obstacle)) {
            if (pickup->GetKind() == PICKUP_FAST_BONUS)
                return false;
        }
    }
    return true;
}

}  // namespace Vorn

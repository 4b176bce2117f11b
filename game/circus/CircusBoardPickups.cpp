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
#include "game/kit/BoardSupport.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"
#include "game/kit/PickupDrops.h"

namespace Vorn {

using BoardSupport::kPi;
using CircusBoardSupport::PickupsOf;

namespace {

// A sentinel: a prop whose landing point is this far away or more is never chosen.
constexpr int kNoObstacleDistance = 10000;

// Every PickupDrops call here reads this one table. BonusIndex's result indexes the popup image
// and the stocks array in CollectPickup, whose order of large gloves, golden gloves and power
// punch matches bonusKinds.
const PickupDrops::DropTable kDrops = {
    .ownGame = CircusBoard::kCircusGame,
    .levelDrop = {6, 5},
    .levelBonuses = {{PICKUP_LARGE_GLOVES, 18.0f, false}, {PICKUP_GOLDEN_GLOVES, 58.0f, false}},
    .endlessDrop = {3, 2},
    .endlessGreenTwice = true,
    .endlessFastBonusMiss = 2,
    .endlessSlotCoinFlip = true,
    .bonusKinds = {PICKUP_LARGE_GLOVES, PICKUP_GOLDEN_GLOVES, PICKUP_POWER_PUNCH},
    .rainFromLevel = {18, 58, 24},
    .rainOnceFlag = {CircusBoard::kLargeGlovesFlag, CircusBoard::kGoldenGlovesFlag, CircusBoard::kPowerPunchFlag},
    .rainTicketFromLevel = 18,
};

}  // namespace

// ---- thrown pickups ----

Pickup* CircusBoard::MakeThrowPickup()
{
    const int kind = PickupDrops::DropForTarget(*this, kDrops, [this] { return MomentOfDrop(); }, bonusDropped);
    // A negative kind means nothing is thrown and null is returned.
    return kind >= 0 ? new Pickup(this, kind) : nullptr;
}

PickupDrops::DropMoment CircusBoard::MomentOfDrop()
{
    const auto player = [this] { return PickupDrops::PlayerPartOf(Profile(), app->GetCurrentArea()); };
    // ticketTaken is noTickets, which SetUpLevel rolls and collecting a ticket sets; normalSpeed
    // is false while a speed-up raises gameSpeed above 1.
    return {.clock = timelineClock,
            .normalSpeed = gameSpeed <= 1.0f,
            .noFastBonusAround = HasNoSpeedPickup(),
            .targets = targetCount,
            .ticketTaken = noTickets,
            .player = player};
}

// ---- the bonus rain ----

void CircusBoard::GivePickupToNearestObstacle(Pickup* pickup, int x)
{
    Obstacle* nearest = nullptr;
    int best = kNoObstacleDistance;
    // Only props that hold pickups count; ties keep the first prop found.
    for (Obstacle* obstacle : obstacles) {
        if (!obstacle->holdsPickups)
            continue;
        // Where the prop's throw lands: x 300, offset 20 and speed 1.5 give 300 + 20 + 96 = 416.
        const int landing = obstacle->x + obstacle->throwOffsetX + static_cast<int>(64.0f * obstacle->throwSpeedX);
        const int distance = std::abs(landing - x);
        if (distance < best) {
            best = distance;
            nearest = obstacle;
        }
    }
    // Nowhere to land means the pickup is deleted, so callers must not touch it afterwards.
    if (nearest == nullptr) {
        delete pickup;
        return;
    }
    nearest->AddPickup(pickup);
}

void CircusBoard::StartBonusRain()
{
    PickupDrops::StartBonusRain(
        *this, kDrops, MomentOfDrop(), bonusDropped,
        [this](int kind) { DropRainPickup(kind, static_cast<float>(150 + CRand() % 500)); },
        [this](int kind, float x) { DropRainPickup(kind, x); });
}

// One item of the rain, falling from above the screen at x onto the prop nearest below.
void CircusBoard::DropRainPickup(int kind, float x)
{
    Pickup* const pickup = new Pickup(nullptr, kind);
    // Starts 32 to 159 pixels above the top edge.
    const float y = static_cast<float>(-32 - CRand() % 128);
    pickup->SetCenter(x, y);
    // Final fall speed 1 to 4, starting from a random fraction of it.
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
    // Collected and burst before removal, since both read the pickup.
    CollectPickup(pickup, obstacle);
    pickup->SpawnCollectBurst();
    obstacle->RemovePickup(pickup);
    pickupUnderAim = nullptr;
    pickupUnderAimObstacle = nullptr;
    return true;
}

void CircusBoard::CollectPickup(Pickup* pickup, Obstacle* obstacle)
{
    // Nothing is given during tear-down.
    if (tearingDown || pickup == nullptr)
        return;
    const int kind = pickup->GetKind();
    const float cx = pickup->GetCenterX();
    const float cy = pickup->GetCenterY();
    if (PickupDrops::IsToken(kind)) {
        CollectToken(pickup, kind);
    } else if (kind == PICKUP_SLOT_MACHINE) {
        ++bonusTaken;
        BurstSlotMachine(pickup, obstacle);
    } else if (kind == PICKUP_FAST_BONUS) {
        ++bonusTaken;
        StartSpeedUp();
        ShowImagePopup(0, IMAGE_SPEED_UP_TEXT, cx, cy, 0, Color::White, nullptr);
        hud->StartFastBonus(static_cast<int>(cx), static_cast<int>(cy), pickup->glowLevel, pickup->glowStep);
        // Any other speed pickups expire, so HasNoSpeedPickup turns true again.
        ExpireSpeedPickups();
    } else if (kind >= PICKUP_BALLOON_MINI_TICKET && kind <= PICKUP_CIRCUS_MINI_TICKET) {
        ShowImagePopup(0, IMAGE_MINI_GAME_TICKET_TEXT, cx, cy, 0, Color::White, nullptr);
        ++Profile().tickets[kind - PICKUP_BALLOON_MINI_TICKET];
        ++bonusTaken;
        // Blocks further tickets through ticketTaken for the rest of the level.
        noTickets = true;
    } else if (const int bonus = PickupDrops::BonusIndex(kDrops, kind); bonus >= 0) {
        ShowImagePopup(0, IMAGE_CIRCUS_BONUS_TEXTS, cx, cy, bonus, Color::White, nullptr);
        ++bonusTaken;
        int* const stocks[3] = {&largeGloves, &goldenGloves, &powerPunches};
        *stocks[bonus] += PickupDrops::kBonusAmounts[bonus];
    }
    // In the endless game every collected pickup gives a chance to buy a life.
    if (endless)
        MaybeBuyLife();
}

void CircusBoard::CollectToken(Pickup* pickup, int kind)
{
    ++tokensTaken;
    PickupDrops::SendTokenToFrame(*this, kind, pickup->GetCenterX(), pickup->GetCenterY(), 561.0f, 520.0f,
                                  wobblePhase, 300.0f);
}

// The machine bursts open and its tokens hop out onto the same prop.
void CircusBoard::BurstSlotMachine(Pickup* pickup, Obstacle* obstacle)
{
    const float cx = pickup->GetCenterX();
    const float cy = pickup->GetCenterY();
    // Four to six tokens.
    const int count = 4 + CRand() % 3;
    for (int i = 0; i < count; ++i) {
        const int kind = PickupDrops::RandomTokenKind();
        // The angle runs from 0 to 179 degrees, so its sine is never negative and each token
        // starts with an upward or zero vertical speed.
        const float angle = static_cast<float>(CRand() % 180) * kPi / 180.0f;
        const int r1 = CRand() % 30;
        const int r2 = CRand() % 30;
        Pickup* const token = new Pickup(nullptr, kind);
        token->SetCenter(cx + 30.0f + static_cast<float>(r2) * std::cos(angle),
                         cy + 34.0f - static_cast<float>(r1) * std::sin(angle));
        token->SetStartVelocity(std::cos(angle), -4.0f * std::sin(angle));
        token->SetEndVelocity(0.5f * std::cos(angle), 4.0f);
        ++tokensDropped;
        // With no prop given, the tokens go to the prop whose throw lands nearest.
        if (obstacle != nullptr)
            obstacle->AddPickup(token);
        else
            GivePickupToNearestObstacle(token, static_cast<int>(cx));
    }
}

void CircusBoard::MaybeBuyLife()
{
    if (!PickupDrops::BuyLifeWithTokens(*this))
        return;
    // Clamped into the heart slots: 0 lives use slot 0.
    const StripPoint& heart = heartSlots[std::clamp(lives - 1, 0, kCircusHeartSlots - 1)];
    PickupDrops::BurstGoldStars(effectParticles, static_cast<float>(heart.x + 8),
                                static_cast<float>(heart.y + 29) + hudTop);
}

void CircusBoard::OnPickupRemoved(Pickup* pickup)
{
    // Clearing the aim keeps CollectHoveredPickup from using a pickup that has been removed.
    if (pickup != nullptr && pickup == pickupUnderAim) {
        pickupUnderAim = nullptr;
        pickupUnderAimObstacle = nullptr;
    }
}

// ---- every pickup on the floor ----

void CircusBoard::ReleaseAllPickups()
{
    // Shortens the pickups' lifetimes, while ExpireAllPickups ends them; both mark the level as
    // clearing.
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
    // Feeds noFastBonusAround in MomentOfDrop.
    for (Obstacle* obstacle : obstacles) {
        for (Pickup* pickup : PickupsOf(obstacle)) {
            if (pickup->GetKind() == PICKUP_FAST_BONUS)
                return false;
        }
    }
    return true;
}

}  // namespace Vorn

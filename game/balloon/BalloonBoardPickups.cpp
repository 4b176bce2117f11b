// The balloon board's pickups: what drops when a holder has lost its last balloon (in levels and in the
// endless game), how the board keeps, moves, ticks and draws its pickups, what each one gives when it is
// collected, the extra lives for tokens in the endless game, and the bonus rain of a full set of stars.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/balloon/BalloonBoard.h"
#include "game/balloon/BalloonBoardSupport.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/BoardHud.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"
#include "game/kit/PickupDrops.h"

namespace Vorn {

using namespace BalloonBoardSupport;

namespace {

// Collecting a fast bonus copies this into fastBonusTimer.
constexpr int kFastBonusTicks = 1000;
const Color kWhite(255, 255, 255);

// Handed to PickupDrops for holder drops, for BonusIndex when a pickup is collected, and for the
// star rain. bonusKinds lists long blowpipe, brilliant blowpipe and battery in the same order as
// the stock counters CollectPickup indexes with BonusIndex, so keep the two in step.
const PickupDrops::DropTable kDrops = {
    .ownGame = 0,
    .levelDrop = {2, 1},
    .levelBonuses = {{PICKUP_LONG_BLOWPIPE, 1.0f, false}, {PICKUP_BRILLIANT_BLOWPIPE, 31.0f, false}},
    .endlessDrop = {2, 1},
    .endlessGreenTwice = false,
    .endlessFastBonusMiss = 0,
    .endlessSlotCoinFlip = true,
    .bonusKinds = {PICKUP_LONG_BLOWPIPE, PICKUP_BRILLIANT_BLOWPIPE, PICKUP_BLOWPIPE_BATTERY},
    .rainFromLevel = {1, 31, 7},
    .rainOnceFlag = {26, 27, 28},
    .rainTicketFromLevel = 3,
};

// Horizontal start speed that pushes a new pickup away from the nearer side. Left of 250 it is
// 1.00 to 1.99 to the right, right of 550 it is -1.00 to -1.99, and between them it is -1.00 to
// 0.99; for example x = 100 with CRand() % 100 = 37 gives 1.37.
float PickupStartSpeed(int x)
{
    if (x < 250)
        return static_cast<float>(CRand() % 100 + 100) * 0.01f;
    if (x > 550)
        return -static_cast<float>(CRand() % 100 + 100) * 0.01f;
    return static_cast<float>(CRand() % 200 - 100) * 0.01f;
}

}  // namespace

// ---- drops ----

void BalloonBoard::DropHolderPickup(int x, int y)
{
    // The board passes a callback instead of a DropMoment, so MomentOfDrop is built when the
    // helper calls it. A negative kind means the holder drops nothing.
    const int kind = PickupDrops::DropForTarget(*this, kDrops, [this] { return MomentOfDrop(); }, bonusesDropped);
    if (kind >= 0)
        LaunchPickup(new Pickup(this, kind), x, y);
}

PickupDrops::DropMoment BalloonBoard::MomentOfDrop()
{
    // The player part stays a lambda, so the profile and area are looked up only when the moment's
    // consumer calls it.
    const auto player = [this] { return PickupDrops::PlayerPartOf(Profile(), app->GetCurrentArea()); };
    // normalSpeed is false while a collected fast bonus holds speedFactor above 1.
    return {.clock = timelineClock,
            .normalSpeed = speedFactor <= 1.0f,
            .noFastBonusAround = NoSpeedBonusOnBoard(),
            .targets = entryCount,
            .ticketTaken = ticketTaken,
            .player = player};
}

// Every dropped pickup leaps from the holder's drop point and then settles toward a slow fall of
// (0, 1).
void BalloonBoard::LaunchPickup(Pickup* pickup, int x, int y)
{
    pickup->SetCenter(static_cast<float>(x), static_cast<float>(y));
    const float vx = PickupStartSpeed(x);
    // Upward start speed: CRand() % 50 + 50 is 50 to 99, so vy runs from -1.5 to -2.97.
    const float vy = -static_cast<float>(CRand() % 50 + 50) * 0.01f * 3.0f;
    pickup->SetStartVelocity(vx, vy);
    pickup->SetEndVelocity(0.0f, 1.0f);
    pickup->StartSwirl();
    AddPickup(pickup);
}

// True for an empty list, so the first fast bonus can drop.
bool BalloonBoard::NoSpeedBonusOnBoard() const
{
    return std::none_of(pickups.begin(), pickups.end(),
                        [](const Pickup* pickup) { return pickup->GetKind() == PICKUP_FAST_BONUS; });
}

void BalloonBoard::AddPickup(Pickup* pickup)
{
    // New pickups go to the front, so the newest is updated and drawn first and therefore sits
    // under older ones.
    pickup->SetParticleList(hudParticles);
    pickups.push_front(pickup);
}

// ---- upkeep ----

void BalloonBoard::UpdatePickups(float step)
{
    // A zero step makes no Update call at all, so the mouse position is not passed on.
    if (step == 0.0f)
        return;
    for (Pickup* pickup : pickups)
        pickup->Update(step, mouseX, mouseY);
}

void BalloonBoard::DrawPickups(Graphics* g)
{
    for (Pickup* pickup : pickups)
        pickup->Draw(g);
}

void BalloonBoard::ExpireSpeedBonuses()
{
    for (Pickup* pickup : pickups) {
        if (pickup->GetKind() == PICKUP_FAST_BONUS)
            pickup->Expire();
    }
}

void BalloonBoard::ExpirePickups()
{
    // The flag is set before the loop, so anything reading it sees the fade as started.
    pickupsFading = true;
    for (Pickup* pickup : pickups)
        pickup->Expire();
}

// ---- collecting ----

void BalloonBoard::CollectPickup(Pickup* pickup)
{
    // Kind and centre are read first because every branch places its pop-up or effects there.
    const int kind = pickup->GetKind();
    const float cx = pickup->GetCenterX();
    const float cy = pickup->GetCenterY();
    // Tokens add their value and count and fly to the fixed point (521, 535) along the board's
    // tokenCurvePhase.
    if (PickupDrops::IsToken(kind)) {
        tokensValue += PickupDrops::TokenValue(kind);
        ++tokensCollected;
        PickupDrops::SendTokenToFrame(*this, kind, cx, cy, 521.0f, 535.0f, tokenCurvePhase, 300.0f);
    } else if (kind == PICKUP_SLOT_MACHINE) {
        // The slot machine bursts into 4 to 6 random tokens.
        const int count = CRand() % 3 + 4;
        for (int i = 0; i < count; ++i) {
            // These tokens get no board, like the rain pickups.
            Pickup* const token = new Pickup(nullptr, PickupDrops::RandomTokenKind());
            // The angle is 0 to 179 degrees, so sin is never negative and each token starts above
            // and to the right of the machine and flies upward. At 90 degrees a token starts at
            // (cx + 30, cy + 34 - r1) and moves at (0, -4).
            const float angle = static_cast<float>(CRand() % 180) * 3.1415927f / 180.0f;
            const int r1 = CRand() % 30;
            const int r2 = CRand() % 30;
            token->SetCenter(cx + 30.0f + static_cast<float>(r2) * std::cos(angle),
                             cy + 34.0f - static_cast<float>(r1) * std::sin(angle));
            token->SetStartVelocity(std::cos(angle), -4.0f * std::sin(angle));
            token->SetEndVelocity(0.0f, 1.0f);
            token->StartSwirl();
            AddPickup(token);
            ++tokensDropped;
        }
        ++bonusesCollected;
    } else if (kind == PICKUP_FAST_BONUS) {
        // Endless play uses its own difficulty instead of the profile's.
        const int difficulty = endless ? endlessDifficulty : Profile().difficulty;
        // Difficulty 0 gives 1.1875, 1 gives 1.25, and any other value gives 1.3125.
        speedFactor = difficulty == 0 ? 1.1875f : (difficulty == 1 ? 1.25f : 1.3125f);
        fastBonusTimer = kFastBonusTicks;
        AddImagePopup(0, IMAGE_SPEED_UP_TEXT, cx, cy, 0, kWhite, nullptr);
        ++bonusesCollected;
        // The pickup's glow level and step go to the HUD so its effect starts from the pickup's
        // current glow.
        hud->StartFastBonus(static_cast<int>(cx), static_cast<int>(cy), pickup->glowLevel, pickup->glowStep);
        // Any other fast bonus still on the board expires, so one collection cannot be followed by
        // a second.
        for (Pickup* other : pickups) {
            if (other != pickup && other->GetKind() == PICKUP_FAST_BONUS)
                other->Expire();
        }
    } else if (kind >= PICKUP_BALLOON_MINI_TICKET && kind <= PICKUP_CIRCUS_MINI_TICKET) {
        AddImagePopup(0, IMAGE_MINI_GAME_TICKET_TEXT, cx, cy, 0, kWhite, nullptr);
        // Ticket kinds form one contiguous range from the balloon ticket to the circus ticket; the
        // offset picks the profile's ticket counter.
        ++Profile().tickets[kind - PICKUP_BALLOON_MINI_TICKET];
        ++bonusesCollected;
        // MomentOfDrop reports this flag to the drop helpers.
        ticketTaken = true;
    } else if (const int bonus = PickupDrops::BonusIndex(kDrops, kind); bonus >= 0) {
        // The bonus index selects the cel of the bonus text image and the stock to raise.
        AddImagePopup(0, IMAGE_BALLOON_BONUS_TEXTS, cx, cy, bonus, kWhite, nullptr);
        int* const stocks[3] = {&longBlowpipes, &brilliantBlowpipes, &batteries};
        *stocks[bonus] += PickupDrops::kBonusAmounts[bonus];
        ++bonusesCollected;
    }
    // In the endless game every collection, of any kind, gives the tokens a chance to buy a life.
    if (endless)
        MaybeBuyLife();
}

void BalloonBoard::MaybeBuyLife()
{
    if (!PickupDrops::BuyLifeWithTokens(*this))
        return;
    // Stars burst at the heart for the new life count, clamped into the slots. For example, lives
    // = 3 uses slot 2 and lives = 0 uses slot 0; the heart's y is shifted by hudTop.
    const PointI& heart = heartSlots[std::clamp(lives - 1, 0, kHeartSlots - 1)];
    PickupDrops::BurstGoldStars(effectParticles, static_cast<float>(heart.x + 8),
                                static_cast<float>(heart.y + 8 + static_cast<int>(hudTop)));
}

// ---- the star reward ----

void BalloonBoard::StartBonusRain()
{
    // Rain items from the first callback fall at a random x (-1), and those from the second fall
    // at the x they are given.
    PickupDrops::StartBonusRain(
        *this, kDrops, MomentOfDrop(), bonusesDropped, [this](int kind) { DropRainPickup(kind, -1.0f); },
        [this](int kind, float x) { DropRainPickup(kind, x); });
}

// One item of the rain, falling from above the screen at x (a random x for a negative one).
void BalloonBoard::DropRainPickup(int kind, float x)
{
    Pickup* const pickup = new Pickup(nullptr, kind);
    // A random x runs from 150 to 649.
    const float centreX = x < 0.0f ? static_cast<float>(CRand() % 500 + 150) : x;
    // The item starts 32 to 159 pixels above the top of the screen.
    const float centreY = static_cast<float>(-32 - CRand() % 128);
    pickup->SetCenter(centreX, centreY);
    // Each item gets its own terminal fall speed, RandomFloat(3.0f) plus one, and starts at a
    // random part of it.
    const float speed = RandomFloat(3.0f) + 1.0f;
    pickup->SetStartVelocity(0.0f, RandomFloat(speed));
    pickup->SetEndVelocity(0.0f, speed);
    // The item stops at a random floor from 156 to 422.
    pickup->SetFloor(static_cast<float>(CRand() % 267 + 156));
    pickup->StartSwirl();
    pickup->StartDropping();
    AddPickup(pickup);
}

}  // namespace Vorn

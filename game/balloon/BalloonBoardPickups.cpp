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

namespace Vorn {

using namespace BalloonBoardSupport;

namespace {

constexpr int kTicketStockLimit = 5;
constexpr int kFastBonusTicks = 1000;
constexpr int kBonusRainTicks = 400;
constexpr int kBlowpipeBonusShots = 10;
constexpr int kLifePrice = 100;
constexpr int kMaxLives = 5;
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

int PickOne(const std::vector<int>& candidates)
{
    return candidates[static_cast<size_t>(CRand() % static_cast<int>(candidates.size()))];
}

float PickupStartSpeed(int x)
{
    if (x < 250)
        return static_cast<float>(CRand() % 100 + 100) * 0.01f;
    if (x > 550)
        return -static_cast<float>(CRand() % 100 + 100) * 0.01f;
    return static_cast<float>(CRand() % 200 - 100) * 0.01f;
}

}  // namespace

int BalloonBoard::RandomTokenKind()
{
    const int r = CRand() % 8;
    if (r <= 3)
        return PICKUP_YELLOW_TOKEN;
    if (r <= 5)
        return PICKUP_GREEN_TOKEN;
    return r == 6 ? PICKUP_RED_TOKEN : PICKUP_BLUE_TOKEN;
}

// ---- drops ----

void BalloonBoard::DropHolderPickup(int x, int y)
{
    if (tearingDown)
        return;
    if (endless) {
        if (!timesUpSign.active && !timesUpSign.done)
            DropEndlessPickup(x, y);
        return;
    }
    if (CRand() % 2 == 0)
        return;
    int kind = -1;
    if (!ticketTaken) {
        // A level with fewer than seven holder entries still draws for its ticket, which then always comes.
        const int odds = std::max(entryCount / 7, 1);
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
    LaunchPickup(new Pickup(this, kind), x, y);
}

// A ticket of a mini game whose stock is not full, or -1 when there is none to give.
int BalloonBoard::PickTicketKind()
{
    const PlayerProfile& profile = Profile();
    std::vector<int> candidates;
    const auto offer = [&](int game, int copies) {
        if (profile.tickets[game] < kTicketStockLimit)
            candidates.insert(candidates.end(), static_cast<size_t>(copies), PICKUP_BALLOON_MINI_TICKET + game);
    };
    if (app->GetCurrentArea() >= 3) {
        offer(0, 1);
        offer(1, 1);
        offer(2, 1);
    } else {
        offer(0, 2);
        if (profile.completedLevels >= 9)
            offer(1, 1);
        if (profile.completedLevels >= 18)
            offer(2, 1);
    }
    return candidates.empty() ? -1 : PickOne(candidates);
}

int BalloonBoard::PickLevelDropKind()
{
    std::vector<int> candidates = {PICKUP_YELLOW_TOKEN, PICKUP_GREEN_TOKEN};
    if (level >= 1)
        candidates.push_back(PICKUP_RED_TOKEN);
    if (level >= 3)
        candidates.push_back(PICKUP_BLUE_TOKEN);
    if (level >= 4 && CRand() % 2 == 0)
        candidates.push_back(PICKUP_SLOT_MACHINE);
    if (level >= 1)
        candidates.push_back(PICKUP_LONG_BLOWPIPE);
    if (level >= 31)
        candidates.push_back(PICKUP_BRILLIANT_BLOWPIPE);
    if (bonusDropsLeft > 0 && static_cast<int>(timelineClock) >= nextBonusDrop && NoSpeedBonusOnBoard() &&
        speedFactor <= 1.0f) {
        --bonusDropsLeft;
        nextBonusDrop += bonusDropInterval;
        return PICKUP_FAST_BONUS;
    }
    return PickOne(candidates);
}

void BalloonBoard::DropEndlessPickup(int x, int y)
{
    if (CRand() % 2 == 0)
        return;
    const int kind = PickEndlessDropKind();
    if (IsToken(kind))
        ++tokensDropped;
    else
        ++bonusesDropped;
    LaunchPickup(new Pickup(this, kind), x, y);
}

int BalloonBoard::PickEndlessDropKind()
{
    const float t = timelineClock;
    std::vector<int> candidates = {PICKUP_YELLOW_TOKEN, PICKUP_GREEN_TOKEN};
    if (t >= 40.0f && speedFactor <= 1.0f && CRand() % 3 > 0 && NoSpeedBonusOnBoard())
        candidates.push_back(PICKUP_FAST_BONUS);
    if (t >= 15.0f)
        candidates.push_back(PICKUP_RED_TOKEN);
    if (t >= 30.0f)
        candidates.push_back(PICKUP_BLUE_TOKEN);
    if (t >= 180.0f && CRand() % 2 == 0)
        candidates.push_back(PICKUP_SLOT_MACHINE);
    if (t >= 30.0f)
        candidates.push_back(PICKUP_LONG_BLOWPIPE);
    if (t >= 90.0f)
        candidates.push_back(PICKUP_BRILLIANT_BLOWPIPE);
    if (t >= 120.0f)
        candidates.push_back(PICKUP_BLOWPIPE_BATTERY);
    return PickOne(candidates);
}

void BalloonBoard::LaunchPickup(Pickup* pickup, int x, int y)
{
    pickup->SetCenter(static_cast<float>(x), static_cast<float>(y));
    const float vx = PickupStartSpeed(x);
    const float vy = -static_cast<float>(CRand() % 50 + 50) * 0.01f * 3.0f;
    pickup->SetStartVelocity(vx, vy);
    pickup->SetEndVelocity(0.0f, 1.0f);
    pickup->StartSwirl();
    AddPickup(pickup);
}

bool BalloonBoard::NoSpeedBonusOnBoard() const
{
    return std::none_of(pickups.begin(), pickups.end(),
                        [](const Pickup* pickup) { return pickup->GetKind() == PICKUP_FAST_BONUS; });
}

void BalloonBoard::AddPickup(Pickup* pickup)
{
    pickup->SetParticleList(hudParticles);
    pickups.push_front(pickup);
}

// ---- upkeep ----

void BalloonBoard::UpdatePickups(float step)
{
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

void BalloonBoard::ShortenPickupLifetimes()
{
    pickupsFading = true;
    for (Pickup* pickup : pickups)
        pickup->ShortenLifetime();
}

void BalloonBoard::ExpirePickups()
{
    pickupsFading = true;
    for (Pickup* pickup : pickups)
        pickup->Expire();
}

// ---- collecting ----

void BalloonBoard::CollectPickup(Pickup* pickup)
{
    const int kind = pickup->GetKind();
    const float cx = pickup->GetCenterX();
    const float cy = pickup->GetCenterY();
    if (IsToken(kind)) {
        tokens = std::min(tokens + TokenValue(kind), kMaxTokens);
        tokensValue += TokenValue(kind);
        ++tokensCollected;
        TokenParticle* const token = new TokenParticle(cx, cy, kind);
        token->SetPath(521.0f, 535.0f, 400.0f + 400.0f * std::sin(tokenCurvePhase), 300.0f, 0.75f);
        token->SetSpeed(0.03f);
        token->SetParticleList(hudParticles);
        const Color colour = TokenColour(kind);
        token->SetColor(colour.red, colour.green, colour.blue);
        hudParticles->Add(token);
    } else if (kind == PICKUP_SLOT_MACHINE) {
        const int count = CRand() % 3 + 4;
        for (int i = 0; i < count; ++i) {
            Pickup* const token = new Pickup(nullptr, RandomTokenKind());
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
        const int difficulty = endless ? endlessDifficulty : Profile().difficulty;
        speedFactor = difficulty == 0 ? 1.1875f : (difficulty == 1 ? 1.25f : 1.3125f);
        fastBonusTimer = kFastBonusTicks;
        AddImagePopup(0, IMAGE_SPEED_UP_TEXT, cx, cy, 0, kWhite, nullptr);
        ++bonusesCollected;
        hud->StartFastBonus(static_cast<int>(cx), static_cast<int>(cy), pickup->glowLevel, pickup->glowStep);
        for (Pickup* other : pickups) {
            if (other != pickup && other->GetKind() == PICKUP_FAST_BONUS)
                other->Expire();
        }
    } else if (kind >= PICKUP_BALLOON_MINI_TICKET && kind <= PICKUP_CIRCUS_MINI_TICKET) {
        AddImagePopup(0, IMAGE_MINI_GAME_TICKET_TEXT, cx, cy, 0, kWhite, nullptr);
        ++Profile().tickets[kind - PICKUP_BALLOON_MINI_TICKET];
        ++bonusesCollected;
        ticketTaken = true;
    } else if (kind == PICKUP_LONG_BLOWPIPE) {
        AddImagePopup(0, IMAGE_BALLOON_BONUS_TEXTS, cx, cy, 0, kWhite, nullptr);
        longBlowpipes += kBlowpipeBonusShots;
        ++bonusesCollected;
    } else if (kind == PICKUP_BRILLIANT_BLOWPIPE) {
        AddImagePopup(0, IMAGE_BALLOON_BONUS_TEXTS, cx, cy, 1, kWhite, nullptr);
        brilliantBlowpipes += kBlowpipeBonusShots;
        ++bonusesCollected;
    } else if (kind == PICKUP_BLOWPIPE_BATTERY) {
        AddImagePopup(0, IMAGE_BALLOON_BONUS_TEXTS, cx, cy, 2, kWhite, nullptr);
        ++batteries;
        ++bonusesCollected;
    }
    if (endless)
        MaybeBuyLife();
}

// In the endless game a hundred tokens buy a life, one per collection.
void BalloonBoard::MaybeBuyLife()
{
    if (tokens < kLifePrice || lives >= kMaxLives)
        return;
    ++lives;
    tokens -= kLifePrice;
    Play(app, SOUND_TOKEN_PAY);
    const PointI& heart = heartSlots[std::clamp(lives - 1, 0, kHeartSlots - 1)];
    effectParticles->AddFallingBurst(static_cast<float>(heart.x + 8),
                                     static_cast<float>(heart.y + 8 + static_cast<int>(hudTop)), IMAGE_STAR_4, 32,
                                     1.0f, 0.0f, 0.0f, -16.0f, Color(255, 200, 64));
}

// ---- the star reward ----

void BalloonBoard::StartBonusRain()
{
    Play(app, SOUND_BONUS_RAIN);
    bonusRainTicks = kBonusRainTicks;
    const int count = CRand() % 6 + 8;
    for (int i = 0; i < count; ++i) {
        DropRainPickup(RandomTokenKind(), -1.0f);
        ++tokensDropped;
    }
    std::vector<int> choices;
    const PlayerProfile& profile = Profile();
    constexpr int kLong = 0;
    constexpr int kBrilliant = 1;
    constexpr int kBattery = 2;
    constexpr int kTicket = 3;
    if (endless) {
        const float t = timelineClock;
        if (t >= 30.0f)
            choices.insert(choices.end(), 3, kLong);
        if (t >= 90.0f)
            choices.insert(choices.end(), 2, kBrilliant);
        if (t >= 120.0f)
            choices.push_back(kBattery);
    } else {
        if (level >= 1 || profile.onceFlags[26])
            choices.insert(choices.end(), 3, kLong);
        if (level >= 31 || profile.onceFlags[27])
            choices.insert(choices.end(), 2, kBrilliant);
        if (level >= 7 && profile.onceFlags[28])
            choices.push_back(kBattery);
        if (level >= 3 && !ticketTaken)
            choices.push_back(kTicket);
    }
    if (choices.empty())
        return;
    const auto drop = [&](int kind, float x) {
        DropRainPickup(kind, x);
        ++bonusesDropped;
    };
    switch (PickOne(choices)) {
    case kLong:
        for (float x : {200.0f, 400.0f, 600.0f})
            drop(PICKUP_LONG_BLOWPIPE, x);
        break;
    case kBrilliant:
        for (float x : {250.0f, 550.0f})
            drop(PICKUP_BRILLIANT_BLOWPIPE, x);
        break;
    case kBattery:
        drop(PICKUP_BLOWPIPE_BATTERY, 400.0f);
        break;
    default:
        drop(PICKUP_BALLOON_MINI_TICKET, 400.0f);
        break;
    }
}

// One item of the rain, falling from above the screen at x (a random x for a negative one).
void BalloonBoard::DropRainPickup(int kind, float x)
{
    Pickup* const pickup = new Pickup(nullptr, kind);
    const float centreX = x < 0.0f ? static_cast<float>(CRand() % 500 + 150) : x;
    const float centreY = static_cast<float>(-32 - CRand() % 128);
    pickup->SetCenter(centreX, centreY);
    const float speed = RandomFloat(3.0f) + 1.0f;
    pickup->SetStartVelocity(0.0f, RandomFloat(speed));
    pickup->SetEndVelocity(0.0f, speed);
    pickup->SetFloor(static_cast<float>(CRand() % 267 + 156));
    pickup->StartSwirl();
    pickup->StartDropping();
    AddPickup(pickup);
}

}  // namespace Vorn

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
#include "game/catalogue/Catalogue.h"
#include "game/kit/BoardHud.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/FrameDrawing.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"
#include "game/kit/PickupDrops.h"

namespace Vorn {

namespace {

// Scales the random sideways launch speed in levels. CRand() % 100 + 100 gives 100 to 199, so a
// level pickup flies out at 1.0 to 1.99 sideways.
constexpr float kLevelSideSpeed = 0.01f;
// The endless scale gives 1.2 to 2.39 for the same roll, so endless pickups fly out faster.
constexpr float kEndlessSideSpeed = 0.012f;
const Color kWhite(255, 255, 255);
const Color kGold(255, 200, 64);

// Shared by DropForTarget, BonusIndex and StartBonusRain. The order of bonusKinds must match the
// stocks array in CollectPickup: 0 is large cakes, 1 is super cakes, 2 is wedding cakes.
const PickupDrops::DropTable kDrops = {
    .ownGame = 1,
    .levelDrop = {6, 0},
    .levelBonuses = {{PICKUP_LARGE_CAKES, 10.0f, false}, {PICKUP_SUPER_CAKE, 45.0f, true}},
    .endlessDrop = {3, 0},
    .endlessGreenTwice = true,
    .endlessFastBonusMiss = 0,
    .endlessSlotCoinFlip = false,
    .bonusKinds = {PICKUP_LARGE_CAKES, PICKUP_SUPER_CAKE, PICKUP_WEDDING_CAKE},
    .rainFromLevel = {10, 45, 15},
    .rainOnceFlag = {29, 30, 31},
    .rainTicketFromLevel = 9,
};

// Every pickup comes to rest in a narrow band near the foot of the wall.
float RandomFloor() { return static_cast<float>(CRand() % 16 + 453); }

}  // namespace

// ---- drops ----

void CakeBoard::DropPeeperPickup(int x, int y)
{
    // MomentOfDrop is passed as a callable, not as a value.
    const int kind = PickupDrops::DropForTarget(*this, kDrops, [this] { return MomentOfDrop(); }, bonusesDropped);
    // A negative kind means nothing drops for this target.
    if (kind >= 0)
        LaunchPickup(new Pickup(this, kind), x, y, endless ? kEndlessSideSpeed : kLevelSideSpeed);
}

PickupDrops::DropMoment CakeBoard::MomentOfDrop()
{
    // The profile lookup is wrapped in a lambda, so it runs only when the drop code calls it.
    const auto player = [this] { return PickupDrops::PlayerPartOf(Profile(), app->GetCurrentArea()); };
    return {.clock = elapsed,
            .normalSpeed = gameSpeed <= 1.0f,
            .fastBonusesPlanned = !screenByScreen,
            .noFastBonusAround = NoSpeedBonusOnBoard(),
            .targets = targetCount,
            .ticketTaken = ticketTaken,
            .player = player};
}

// The pickup flies out toward the middle of the screen and falls to the foot of the wall.
void CakeBoard::LaunchPickup(Pickup* pickup, int x, int y, float sideScale)
{
    pickup->SetCenter(static_cast<float>(x), static_cast<float>(y));
    float vx = 0.0f;
    // The side is judged against the visible window, not the wall. A pickup less than 250 px into
    // the view is pushed right, one past 550 px is pushed left, and one in between gets -100 to 99
    // times the level scale, even in the endless game.
    if (static_cast<float>(x) < scrollX + 250.0f)
        vx = static_cast<float>(CRand() % 100 + 100) * sideScale;
    else if (static_cast<float>(x) > scrollX + 550.0f)
        vx = -static_cast<float>(CRand() % 100 + 100) * sideScale;
    else
        vx = static_cast<float>(CRand() % 200 - 100) * kLevelSideSpeed;
    // This is an upward kick of -1.5 (roll 0) to -2.97 (roll 49), since y grows downward toward
    // the floor.
    const float vy = -static_cast<float>(CRand() % 50 + 50) * 0.01f * 3.0f;
    pickup->SetStartVelocity(vx, vy);
    // The flight blends toward half the sideways speed and a fall of 4.
    pickup->SetEndVelocity(vx * 0.5f, 4.0f);
    // The floor is 453 to 468, so every pickup settles in a 16-pixel band.
    pickup->SetFloor(RandomFloor());
    AddPickup(pickup);
}

// Feeds noFastBonusAround in MomentOfDrop.
bool CakeBoard::NoSpeedBonusOnBoard() const
{
    return std::none_of(pickups.begin(), pickups.end(),
                        [](const Pickup* pickup) { return pickup->GetKind() == PICKUP_FAST_BONUS; });
}

// After every pickup with the same or a higher floor, so lower ones are ticked and drawn later.
void CakeBoard::AddPickup(Pickup* pickup)
{
    // Every pickup puts its particles into the board's shared effect list.
    pickup->SetParticleList(effectParticles);
    // The insert goes before the first strictly higher floor, so equal floors keep their arrival
    // order. For floors 455, 460, 460, 470, a new 460 goes between the second 460 and 470.
    const auto at = std::find_if(pickups.begin(), pickups.end(),
                                 [pickup](const Pickup* other) { return other->floor > pickup->floor; });
    pickups.insert(at, pickup);
}

// ---- upkeep ----

void CakeBoard::UpdatePickups(float step)
{
    // A zero or negative step leaves every pickup untouched.
    if (step <= 0.0f)
        return;
    // The mouse is given in wall coordinates, since pickups are placed on the wall, not the
    // screen.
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
    if (PickupDrops::IsToken(kind)) {
        ++tokensCollected;
        // The token flies from its screen position (wall x minus scrollX) to the frame point 521,
        // 535.
        PickupDrops::SendTokenToFrame(*this, kind, cx - scrollX, cy, 521.0f, 535.0f, tokenCurvePhase, 400.0f);
    } else if (kind == PICKUP_SLOT_MACHINE) {
        ++bonusesCollected;
        // The machine spills 4 to 6 tokens.
        const int count = CRand() % 3 + 4;
        for (int i = 0; i < count; ++i) {
            Pickup* const token = new Pickup(nullptr, PickupDrops::RandomTokenKind());
            // The angle is 0 to 179 degrees, so the sine is never negative. Each token starts at
            // or above the centre offset and is kicked upward by -4 sin.
            const float angle = static_cast<float>(CRand() % 180) * BoardSupport::kPi / 180.0f;
            token->SetFloor(RandomFloor());
            const int r1 = CRand() % 30;
            const int r2 = CRand() % 30;
            // The spread starts from a point 30 right and 34 down of the machine's centre, then
            // moves up to 29 px along the angle.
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
        // Difficulty 0 gives 1.15, 1 gives 1.2, and anything else gives 1.25. While speedFactor is
        // above 1, AddHitScore doubles the points of non-fixed hits.
        speedFactor = difficulty == 0 ? 1.15f : (difficulty == 1 ? 1.2f : 1.25f);
        fastBonusTimer = kFastBonusTicks;
        AddImagePopup(0, IMAGE_SPEED_UP_TEXT, cx, cy, 0, kWhite, nullptr);
        hud->StartFastBonus(TruncateToInt(pickup->x - scrollX), TruncateToInt(pickup->y), pickup->glowLevel,
                            pickup->glowStep);
        // Every speed bonus still in the list is expired, so a second one cannot be stacked.
        ExpireSpeedBonuses();
    } else if (kind >= PICKUP_BALLOON_MINI_TICKET && kind <= PICKUP_CIRCUS_MINI_TICKET) {
        AddImagePopup(0, IMAGE_MINI_GAME_TICKET_TEXT, cx, cy, 0, kWhite, nullptr);
        // The tickets array is indexed by the offset from the balloon ticket, which needs the
        // ticket kinds to be numbered one after another.
        ++Profile().tickets[kind - PICKUP_BALLOON_MINI_TICKET];
        ++bonusesCollected;
        // MomentOfDrop passes this on, so later drops know a ticket was taken.
        ticketTaken = true;
    } else if (const int bonus = PickupDrops::BonusIndex(kDrops, kind); bonus >= 0) {
        // The bonus index doubles as the popup cel and the stock slot.
        AddImagePopup(0, IMAGE_CAKE_BONUS_TEXTS, cx, cy, bonus, kWhite, nullptr);
        ++bonusesCollected;
        int* const stocks[3] = {&largeCakes, &superCakes, &weddingCakes};
        *stocks[bonus] += PickupDrops::kBonusAmounts[bonus];
    }
    // In the endless game, every collection, of any kind, checks whether the tokens now buy a
    // life.
    if (endless)
        MaybeBuyLife();
}

void CakeBoard::MaybeBuyLife()
{
    if (!PickupDrops::BuyLifeWithTokens(*this))
        return;
    // The heart slot is clamped to the range, so lives of 0 still picks slot 0.
    const PointI& heart = heartSlots[std::clamp(lives - 1, 0, kHeartSlots - 1)];
    PickupDrops::BurstGoldStars(hudParticles, static_cast<float>(heart.x + 8),
                                static_cast<float>(heart.y + 30 + static_cast<int>(hudTop)));
}

// ---- the speed bonus ----

// ---- stars ----

int& CakeBoard::StarSlotCounter() { return endless ? endlessStarSlots : Profile().starSlot; }

void CakeBoard::LaunchStar(int x, int y)
{
    // A counter at or past the last slot reuses the last corner.
    const PointI& corner = kStarSlotCorners[std::clamp(StarSlotCounter(), 0, kStarSlots - 1)];
    StarParticle* const star = new StarParticle();
    // The star reports back to this board when it lands, which leads to StarArrived.
    star->SetCakeBoardTarget(this);
    FrameDrawing::SendStar(*this, star, hudParticles, x, y, corner.x + 14, corner.y + static_cast<int>(hudTop) + 35);
}

void CakeBoard::StarArrived()
{
    // A star landing while the board is being torn down does nothing.
    if (tearingDown)
        return;
    const auto burst = [this](int slot) {
        const PointI& corner = kStarSlotCorners[slot];
        PickupDrops::BurstGoldStars(hudParticles, static_cast<float>(corner.x + 14),
                                    static_cast<float>(corner.y + static_cast<int>(hudTop) + 22));
    };
    // StartBonusRain runs only when StarReachedSlot returns true, which starts the rain.
    if (FrameDrawing::StarReachedSlot(*this, StarSlotCounter(), kStarSlots, burst))
        StartBonusRain();
}

void CakeBoard::StartBonusRain()
{
    // There are two callbacks. Token kinds fall at a random x, and the other kinds get an x on the
    // screen, which is turned into a wall x by adding scrollX.
    PickupDrops::StartBonusRain(
        *this, kDrops, MomentOfDrop(), bonusesDropped, [this](int kind) { DropRainPickup(kind, -1.0f, true); },
        [this](int kind, float x) { DropRainPickup(kind, scrollX + x, false); });
}

// One item of the rain, falling from above the visible wall at x (a random x for a token); on a moving
// wall it keeps pace with it.
void CakeBoard::DropRainPickup(int kind, float x, bool token)
{
    Pickup* const pickup = new Pickup(nullptr, kind);
    // The pickup starts 32 to 159 px above the top of the screen.
    const float centreY = static_cast<float>(-32 - CRand() % 128);
    // A token lands 150 to 649 px into the visible wall.
    const float centreX = token ? scrollX + 150.0f + static_cast<float>(CRand() % 500) : x;
    pickup->SetCenter(centreX, centreY);
    // Tokens get a lighter base fall than bonus items.
    const float gravity = token ? 1.0f + RandomFloat(3.0f) : 2.0f + RandomFloat(2.0f);
    // Sideways drift follows the wall only while it scrolls continuously. Screen-by-screen play
    // and a still wall give no drift.
    const float drift = !screenByScreen && wallMoving ? wallSpeed : 0.0f;
    pickup->SetStartVelocity(drift, RandomFloat(gravity));
    pickup->SetEndVelocity(drift, gravity);
    pickup->SetFloor(RandomFloor());
    // Dropping is switched on before the insert into the floor-ordered list.
    pickup->StartDropping();
    AddPickup(pickup);
}

}  // namespace Vorn

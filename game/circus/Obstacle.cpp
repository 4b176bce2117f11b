/*
 * A floor prop that can hold one spring clown, host the manager's appearance, and keep its pickups
 * in a list sorted by floor, with a particle list of their own. Each step, UpdateMotion advances
 * the clown, the manager (rising, standing, hit, leaving) and the pickups. Punch and HitTest go to
 * the clown when there is one; otherwise they go to a standing manager through the shared rotated
 * hit masks, which CreateHitMasks must have built. The board listener hears of clowns added,
 * removed or escaped, of punches at the manager, and of pickups collected or removed. The obstacle
 * deletes the clowns and pickups it drops. A punch at the manager is a CircusManagerSmash, which
 * hits him only when Apply runs.
 */
#include "game/circus/Obstacle.h"

#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/ObstacleSupport.h"
#include "game/circus/SpringClown.h"
#include "game/kit/HitMask.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"

namespace Vorn {

using CircusFloor::kUpRadians;

// Shared by all obstacles. While a mask is null, ManagerMaskHits reports no hit.
HitMask* Obstacle::managerMasks[Obstacle::kManagerMaskCount] = {};

namespace {

constexpr float kManagerRiseSpeed = 0.025f;
constexpr float kManagerStartScale = 0.25f;
// How far the manager rises out of his prop, and the progress from which he is drawn.
constexpr float kManagerRise = 136.0f;
constexpr float kManagerDrawnFrom = 0.35f;
// The cel pixels of his feet and of the sign's reference point.
constexpr float kFootX = 64.0f;
constexpr float kFootY = 135.0f;
constexpr float kSignRefX = 34.0f;
constexpr float kSignRefY = 24.0f;
// The warning sign's pointer tip within its cel.
constexpr int kSignTipX = 57;
constexpr int kSignTipY = 91;

}  // namespace

void Obstacle::CreateHitMasks()
{
    // Any masks already made are freed before new ones are built. Mask 0 is used for reach 0 and
    // mask 1 for every other reach.
    FreeHitMasks();
    managerMasks[0] = HitMask::MakeFrom(IMAGE_CIRCUS_MANAGER_MASK);
    managerMasks[1] = HitMask::MakeFrom(IMAGE_CIRCUS_MANAGER_MASK_1);
}

void Obstacle::FreeHitMasks()
{
    for (HitMask*& mask : managerMasks)
        HitMask::Delete(mask);
}

// ---- life ----

Obstacle::Obstacle(CircusTargetListener* owner) : board(owner), particles(new ParticleList())
{
    // The appear animation plays cels 0, 1 and 2 for 10 each, holds cel 3 for 200, then plays 2, 1
    // and 0. When it finishes, UpdateManager sends the standing manager away.
    for (int cel = 0; cel <= 2; ++cel)
        managerAppearAnim.AddFrame(cel, 10, 0.0f, 0.0f);
    managerAppearAnim.AddFrame(3, 200, 0.0f, 0.0f);
    for (int cel = 2; cel >= 0; --cel)
        managerAppearAnim.AddFrame(cel, 10, 0.0f, 0.0f);
    // The hit animation shows cel 1 twice for 50 each. While it runs, the warning sign fades in.
    managerHitAnim.AddFrame(1, 50, 0.0f, 0.0f);
    managerHitAnim.AddFrame(1, 50, 0.0f, 0.0f);
}

Obstacle::~Obstacle()
{
    // The clown is dropped first, so the board hears of its removal before the pickups and
    // particles are deleted.
    DropTarget();
    Pickup* pickup = nullptr;
    while (pickups.PopFront(&pickup))
        delete pickup;
    delete particles;
}

void Obstacle::DropTarget()
{
    if (target == nullptr)
        return;
    // target is cleared before the board is told. The clown is deleted only after the callback, so
    // the board may still read it during the call.
    SpringClown* const leaving = target;
    target = nullptr;
    if (board != nullptr)
        board->OnTargetRemoved(leaving);
    delete leaving;
}

void Obstacle::AttachTarget(SpringClown* clown)
{
    // Any clown already here is dropped and deleted. Passing null only empties the prop, and the
    // board's on-screen count grows only for a real clown.
    DropTarget();
    if (clown == nullptr)
        return;
    clown->SetObstacle(this);
    target = clown;
    if (board != nullptr)
        board->AddClownOnScreen();
}

void Obstacle::SetPosition(int newX, int newY)
{
    x = newX;
    y = newY;
}

void Obstacle::SetThrowChoice(int choice) { throwChoice = choice; }

// A manager in any state other than hidden also counts as occupying the prop, which keeps
// StartManager off it.
bool Obstacle::IsOccupied() { return target != nullptr || managerState != MANAGER_HIDDEN; }

int Obstacle::GetDepthY() { return y + depthOffset; }

bool Obstacle::TryShowManager() { return false; }

void Obstacle::NotifyBoard()
{
    if (board != nullptr)
        board->OnClownKnockedOut();
}

// ---- punches ----

bool Obstacle::ManagerMaskHits(int px, int py, int reach) const
{
    // The angle is turned to degrees with the same negated offset from kUpRadians that DrawManager
    // rotates by, so the mask lines up with the drawn picture.
    const HitMask* const mask = managerMasks[reach == 0 ? 0 : 1];
    if (mask == nullptr)
        return false;
    const float degrees = -(managerAngle - kUpRadians) * CircusFloor::kRadiansToDegrees;
    return mask->HitTestRotated(px, py, TruncateToInt(managerDrawX), TruncateToInt(managerDrawY), degrees);
}

Smash* Obstacle::Punch(int px, int py, int hits, bool fromLeft, int reach, bool* touched)
{
    // With a clown on the prop, the punch goes to the clown alone. The manager can be hit only
    // when he stands and his mask holds the point; anything else returns null.
    if (target != nullptr)
        return target->CreateSmashAt(px, py, hits, false, fromLeft, reach, touched);
    if (managerState != MANAGER_STANDING || !ManagerMaskHits(px, py, reach))
        return nullptr;
    auto* const smash = new CircusManagerSmash(this, px, py);
    smash->fromLeft = fromLeft;
    smash->gloveKind = reach;
    // Aiming at the manager spoils the clean level at once, whether or not the glove still finds him.
    if (board != nullptr)
        board->SetForbiddenHit();
    return smash;
}

int Obstacle::HitTest(int px, int py, int reach)
{
    // 1 means the clown was hit, 2 the standing manager, 0 nothing.
    if (target != nullptr)
        return target->HitTest(px, py, reach) ? 1 : 0;
    if (managerState == MANAGER_STANDING && ManagerMaskHits(px, py, reach))
        return 2;
    return 0;
}

// ---- motion ----

void Obstacle::UpdateTarget(float step)
{
    // Update returning true keeps the clown. When it returns false, the clown is removed the same
    // way DropTarget removes one, and a penalty is added when it still had hits left.
    if (target == nullptr || target->Update(step))
        return;
    SpringClown* const finished = target;
    target = nullptr;
    if (board != nullptr) {
        board->OnTargetRemoved(finished);
        // A clown that left, jumped off the screen or swung away unbeaten got away.
        if (finished->GetHitsLeft() > 0)
            board->TakePenalty();
    }
    delete finished;
}

void Obstacle::UpdateManager(float step)
{
    switch (managerState) {
    case MANAGER_RISING:
        // At step 1, progress grows 0.025 per update, so rising takes 40 updates and leaving as
        // many.
        managerProgress += kManagerRiseSpeed * step;
        if (managerProgress >= 1.0f) {
            managerProgress = 1.0f;
            managerState = MANAGER_STANDING;
        }
        UpdateManagerGeometry();
        break;
    case MANAGER_STANDING:
        // The appear animation runs at the step's speed, so a faster game shortens the manager's
        // stand.
        managerAppearAnim.SetSpeed(step);
        managerAppearAnim.Update();
        if (managerAppearAnim.IsFinished())
            managerState = MANAGER_LEAVING;
        break;
    case MANAGER_HIT:
        // While the hit animation runs, the sign's alpha rises by 16 up to 255. Afterwards it
        // falls by 8 per update, and when it reaches zero the manager starts leaving. From 255
        // that takes 32 updates.
        if (managerHitAnim.Update()) {
            signAlpha = std::min(255, signAlpha + 16);
        } else {
            signAlpha -= 8;
            if (signAlpha <= 0) {
                signAlpha = 0;
                managerState = MANAGER_LEAVING;
            }
        }
        break;
    case MANAGER_LEAVING:
        managerProgress -= kManagerRiseSpeed * step;
        // On the update that takes progress below zero, the geometry is not recomputed.
        // DrawManager skips a hidden manager anyway.
        if (managerProgress < 0.0f) {
            managerProgress = 0.0f;
            managerState = MANAGER_HIDDEN;
        } else {
            UpdateManagerGeometry();
        }
        break;
    default:
        break;
    }
}

void Obstacle::UpdateMotion(float step, int aimX, int aimY, int unused)
{
    (void)unused;
    UpdateTarget(step);
    UpdateManager(step);
    MovePickups(step, aimX, aimY);
    particles->Update();
}

// ---- the manager ----

bool Obstacle::StartManager(float pivotX, float pivotY)
{
    // The pivot is where the manager's feet stand at full rise.
    if (IsOccupied())
        return false;
    managerState = MANAGER_RISING;
    managerProgress = 0.0f;
    signAlpha = 0;
    managerStartScale = kManagerStartScale;
    managerAppearAnim.Start();
    managerX = pivotX;
    managerY = pivotY;
    managerAngle = kUpRadians;
    managerStartScale = kManagerStartScale;
    return true;
}

float Obstacle::ManagerScale() const { return managerProgress + (1.0f - managerProgress) * managerStartScale; }

void Obstacle::UpdateManagerGeometry()
{
    const float p = managerProgress;
    const float a = managerAngle;
    const float s = ManagerScale();
    const float t = a - kUpRadians;
    const float cosA = std::cos(a);
    const float sinA = std::sin(a);
    // The feet sit back from the pivot, against the angle a: (1 - p) x 136, plus half of 136 times
    // the scale still missing. At p = 0 and scale 0.25 that is 136 + 51 = 187 back. At p = 1 the
    // feet are on the pivot.
    const float footX = managerX - (1.0f - p) * kManagerRise * cosA - cosA * (1.0f - s) * kManagerRise * 0.5f;
    const float footY = managerY - (1.0f - p) * kManagerRise * sinA - sinA * (1.0f - s) * kManagerRise * 0.5f;
    const float celW = static_cast<float>(CircusFloor::CelWidth(IMAGE_CIRCUS_MANAGER));
    const float celH = static_cast<float>(CircusFloor::CelHeight(IMAGE_CIRCUS_MANAGER));
    const float cosT = std::cos(t);
    const float sinT = std::sin(t);
    // (u, v) is the foot pixel relative to the cel's centre. Rotated by t and subtracted from the
    // foot, it gives managerDrawX and managerDrawY.
    const float u = kFootX - celW / 2.0f;
    const float v = kFootY - celH / 2.0f;
    managerDrawX = footX - (u * cosT - v * sinT);
    managerDrawY = footY - (u * sinT + v * cosT);
    const float su = kSignRefX - celW / 2.0f;
    const float sv = kSignRefY - celH / 2.0f;
    // The sign's reference pixel is rotated by t from the same point, so the sign follows the
    // tilted manager.
    signX = managerDrawX + su * cosT - sv * sinT;
    signY = managerDrawY + su * sinT + sv * cosT;
}

void Obstacle::HitManager()
{
    // Only a standing manager reacts, so a second smash that lands while he is hit or leaving does
    // nothing.
    if (managerState != MANAGER_STANDING)
        return;
    managerState = MANAGER_HIT;
    CircusFloor::PlayPanned(SOUND_MANAGER, managerX, 0);
    managerHitAnim.Start();
    if (board != nullptr)
        board->OnManagerPunched();
}

void Obstacle::DrawManager(Graphics* g)
{
    // Nothing is drawn until progress reaches 0.35, so the smallest early frames never show.
    if (managerState == MANAGER_HIDDEN || managerProgress < kManagerDrawnFrom || IMAGE_CIRCUS_MANAGER == nullptr)
        return;
    // Cel 0 is shown while he leaves and once the hit animation has finished.
    int cel = 0;
    if (managerState == MANAGER_RISING || managerState == MANAGER_STANDING)
        cel = managerAppearAnim.GetCel();
    else if (managerState == MANAGER_HIT && !managerHitAnim.IsFinished())
        cel = managerHitAnim.GetCel();
    const float s = ManagerScale();
    Transform2D transform;
    transform.Scale(s, s);
    transform.RotateRad(-(managerAngle - kUpRadians));
    transform.Translate(managerDrawX, managerDrawY);
    const int celW = IMAGE_CIRCUS_MANAGER->GetCelWidth();
    const int celH = IMAGE_CIRCUS_MANAGER->GetCelHeight();
    g->DrawImageTransformRegionF(IMAGE_CIRCUS_MANAGER, transform, Rect(cel * celW, 0, celW, celH), 0.0f, 0.0f);
    if (managerState != MANAGER_HIT)
        return;
    // The sign is colourised white with signAlpha as its opacity. It uses cel 1 in the endless
    // game and cel 0 otherwise.
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, signAlpha));
    const bool endless = board != nullptr && board->IsEndless();
    CircusFloor::DrawCel(g, IMAGE_WATCH_OUT, TruncateToInt(signX) - kSignTipX, TruncateToInt(signY) - kSignTipY,
                         endless ? 1 : 0);
    g->SetColorizeImages(false);
}

// ---- pickups ----

void Obstacle::ThrowPickup(int headX, int headY, int unused)
{
    (void)headX;
    (void)headY;
    (void)unused;
    if (board == nullptr)
        return;
    Pickup* const pickup = board->MakeThrowPickup();
    if (pickup == nullptr)
        return;
    // The pickup starts at the prop's throw offset with its sideways speed jittered by up to 0.08
    // around throwSpeedX. It starts moving up at -2 and ends falling at 4, with half its sideways
    // speed.
    pickup->SetCenter(static_cast<float>(x + throwOffsetX), static_cast<float>(y + throwOffsetY));
    const float vx = RandomFloat(0.16f) + throwSpeedX - 0.08f;
    pickup->SetStartVelocity(vx, -2.0f);
    pickup->SetEndVelocity(vx * 0.5f, 4.0f);
    AddPickup(pickup);
}

void Obstacle::AddPickup(Pickup* pickup)
{
    if (pickup == nullptr)
        return;
    // The floor is the prop's y plus floorOffset plus a random 0..15, which scatters pickups in
    // depth.
    pickup->SetFloor(static_cast<float>(y + floorOffset + CRand() % 16));
    pickup->SetParticleList(particles);
    // Pickups further down are drawn later; equal floors keep their order of arrival.
    int index = 0;
    SList<Pickup*>::Iterator it(pickups);
    // The insertion index is that of the first pickup lying lower. For floors [10, 20, 20, 30], a
    // new pickup at 20 goes in at index 3, after the earlier ones at 20.
    for (Pickup* held = it.Get(); held != nullptr; it.Next(), held = it.Get(), ++index) {
        if (held->floor > pickup->floor)
            break;
    }
    pickups.InsertAt(pickup, index);
}

Pickup* Obstacle::FindPickupAt(int px, int py, int reach)
{
    Pickup* found = nullptr;
    SList<Pickup*>::Iterator it(pickups);
    for (Pickup* held = it.Get(); held != nullptr; it.Next(), held = it.Get()) {
        // Every pickup is tested, and the last hit in list order wins. That is the lowest one,
        // which is drawn last and so on top.
        if (held->HitTest(px, py, reach))
            found = held;
    }
    return found;
}

void Obstacle::RemovePickup(Pickup* pickup)
{
    // Only a pickup found in this list is reported to the board and deleted.
    if (pickup == nullptr || !pickups.Remove(pickup))
        return;
    if (board != nullptr)
        board->OnPickupRemoved(pickup);
    delete pickup;
}

void Obstacle::TickPickups()
{
    // Finished pickups are gathered and removed only after the walk, so the list is not changed
    // under its iterator. A collected pickup is reported and bursts before it is deleted.
    SList<Pickup*> finished;
    SList<Pickup*>::Iterator it(pickups);
    for (Pickup* held = it.Get(); held != nullptr; it.Next(), held = it.Get()) {
        const int result = held->Tick();
        if (result == Pickup::kCollected) {
            if (board != nullptr)
                board->CollectPickup(held, this);
            held->SpawnCollectBurst();
            finished.PushBack(held);
        } else if (result == Pickup::kGone) {
            finished.PushBack(held);
        }
    }
    Pickup* done = nullptr;
    while (finished.PopFront(&done))
        RemovePickup(done);
}

void Obstacle::MovePickups(float step, int aimX, int aimY)
{
    // A zero or negative step leaves the pickups where they are.
    if (step <= 0.0f)
        return;
    SList<Pickup*>::Iterator it(pickups);
    for (Pickup* held = it.Get(); held != nullptr; it.Next(), held = it.Get())
        held->Update(step, aimX, aimY);
}

// ---- drawing ----

void Obstacle::DrawPickups(Graphics* g)
{
    SList<Pickup*>::Iterator it(pickups);
    for (Pickup* held = it.Get(); held != nullptr; it.Next(), held = it.Get())
        held->Draw(g);
}

void Obstacle::DrawBase(Graphics* g)
{
    DrawPickups(g);
    // The particles are drawn after the pickups, so they show over them.
    particles->Draw(g);
}

void Obstacle::Draw(Graphics* g) { DrawBase(g); }

// ---- the punch at the manager ----

CircusManagerSmash::CircusManagerSmash(Obstacle* owner, int px, int py) : obstacle(owner), pointX(px), pointY(py) {}

// Once frozen, the smash reports its frozen point instead of the clicked point.
int CircusManagerSmash::GetX() { return frozen ? frozenX : pointX; }
int CircusManagerSmash::GetY() { return frozen ? frozenY : pointY; }

void CircusManagerSmash::Apply()
{
    // A frozen smash lands without hitting the manager.
    if (!frozen && obstacle != nullptr)
        obstacle->HitManager();
}

}  // namespace Vorn

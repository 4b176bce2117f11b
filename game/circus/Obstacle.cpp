#include "game/circus/Obstacle.h"

#include "game/circus/SpringClown.h"
#include "game/kit/HitMask.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"

namespace Vorn {

HitMask* Obstacle::managerMasks[Obstacle::kManagerMaskCount] = {};

void Obstacle::CreateHitMasks() {}
void Obstacle::FreeHitMasks() {}

Obstacle::Obstacle(CircusTargetListener* owner) : board(owner), particles(new ParticleList()) {}

Obstacle::~Obstacle()
{
    DropTarget();
    delete particles;
}

void Obstacle::AttachTarget(SpringClown* clown)
{
    DropTarget();
    target = clown;
}

void Obstacle::SetPosition(int newX, int newY)
{
    x = newX;
    y = newY;
}

Smash* Obstacle::Punch(int, int, int, bool, int, bool*) { return nullptr; }
int Obstacle::HitTest(int, int, int) { return 0; }
void Obstacle::SetThrowChoice(int choice) { throwChoice = choice; }
void Obstacle::TickPickups() {}
void Obstacle::UpdateMotion(float, int, int, int) {}
void Obstacle::Draw(Graphics*) {}
bool Obstacle::IsOccupied() { return target != nullptr || managerState != MANAGER_HIDDEN; }
int Obstacle::GetDepthY() { return y + depthOffset; }
bool Obstacle::TryShowManager() { return false; }
void Obstacle::ThrowPickup(int, int, int) {}
void Obstacle::NotifyBoard() {}
void Obstacle::AddPickup(Pickup* pickup) { pickups.PushBack(pickup); }
Pickup* Obstacle::FindPickupAt(int, int, int) { return nullptr; }
void Obstacle::RemovePickup(Pickup* pickup)
{
    pickups.Remove(pickup);
    delete pickup;
}
void Obstacle::HitManager() {}
void Obstacle::DrawManager(Graphics*) {}
void Obstacle::DrawPickups(Graphics*) {}
void Obstacle::MovePickups(float, int, int) {}
void Obstacle::UpdateManagerGeometry() {}
bool Obstacle::ManagerMaskHits(int, int, int) const { return false; }
float Obstacle::ManagerScale() const { return 1.0f; }
bool Obstacle::StartManager(float, float) { return false; }
void Obstacle::DrawBase(Graphics*) {}
void Obstacle::DropTarget()
{
    delete target;
    target = nullptr;
}
void Obstacle::UpdateTarget(float) {}
void Obstacle::UpdateManager(float) {}

CircusManagerSmash::CircusManagerSmash(Obstacle* owner, int px, int py) : obstacle(owner), pointX(px), pointY(py) {}
int CircusManagerSmash::GetX() { return pointX; }
int CircusManagerSmash::GetY() { return pointY; }
void CircusManagerSmash::Apply() {}

}  // namespace Vorn

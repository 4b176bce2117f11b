#include "game/circus/SwingingClown.h"

namespace Vorn {

SwingingClown::SwingingClown() {}
void SwingingClown::Draw(Graphics*) {}
bool SwingingClown::Update(float) { return true; }
Smash* SwingingClown::CreateSmashAt(int, int, int, bool, bool, int, bool*) { return nullptr; }
void SwingingClown::TakePunch(int hits, bool, float, float) { hitsLeft -= hits; }
void SwingingClown::SetPosition(float x, float y)
{
    anchorX = x;
    anchorY = y;
}
float SwingingClown::GetHeadAngle() { return 0.0f; }
bool SwingingClown::HitTest(int, int, int) { return false; }
void SwingingClown::AddIfInRange(CircusTargetListener*, int, int, float) {}
float SwingingClown::GetAimX() { return centreX; }
float SwingingClown::GetAimY() { return centreY; }
Rect SwingingClown::HitRect(int) { return Rect(0, 0, 0, 0); }
void SwingingClown::UpdateGeometry() {}
void SwingingClown::PlaySwingSound(float, float) const {}
bool SwingingClown::UpdateSwingState(float, float) { return true; }

int SwingingClownSmash::GetX() { return frozen ? frozenX : 0; }
int SwingingClownSmash::GetY() { return frozen ? frozenY : 0; }
void SwingingClownSmash::Apply() {}

}  // namespace Vorn

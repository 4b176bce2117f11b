#include "game/circus/SpringClown.h"

#include "game/circus/Obstacle.h"

namespace Vorn {

HitMask* SpringClown::headMaskTable[SpringClown::kVariants][SpringClown::kReaches] = {};
FrameAnimation* SpringClown::staminaTemplate = nullptr;
int SpringClown::laughCooldown = 0;
int SpringClown::lastLaughIndex = 0;

void SpringClown::CreateHitMasks() {}
void SpringClown::FreeHitMasks() {}
void SpringClown::TickLaughCooldown()
{
    if (laughCooldown > 0)
        --laughCooldown;
}

SpringClown::SpringClown() = default;

void SpringClown::Draw(Graphics*) {}
bool SpringClown::Update(float) { return true; }
Smash* SpringClown::CreateSmashAt(int, int, int, bool, bool, int, bool*) { return nullptr; }
void SpringClown::DrawSpringBase(Graphics*) {}
void SpringClown::DrawHitIcons(Graphics*) {}
void SpringClown::TakePunch(int hits, bool, float, float) { hitsLeft -= hits; }
void SpringClown::SetPosition(float x, float y)
{
    anchorX = x;
    anchorY = y;
}
void SpringClown::SetAngle(float degrees) { angle = degrees; }
void SpringClown::SetSegmentCount(int n) { segmentCount = n; }
void SpringClown::RebuildSegments() {}
void SpringClown::RebuildJumpSegments() {}
void SpringClown::SetHitPoints(int n) { hitPoints = hitsLeft = n; }
void SpringClown::StartJump(bool fromRight) { state = fromRight ? STATE_JUMPING_LEFT : STATE_JUMPING_RIGHT; }
float SpringClown::GetHeadX() { return segments[segmentCount - 1].x; }
float SpringClown::GetHeadY() { return segments[segmentCount - 1].y; }
float SpringClown::GetSegmentX(int i) { return segments[i].x; }
float SpringClown::GetSegmentY(int i) { return segments[i].y; }
float SpringClown::GetHeadAngle() { return segments[segmentCount - 1].rotation; }
void SpringClown::EndStay() { stayTime = 0.0f; }
int SpringClown::GetState() { return state; }
void SpringClown::AddHitsTaken(int n) { hitsTaken += n; }
bool SpringClown::HitTest(int, int, int) { return false; }
void SpringClown::AddIfInRange(CircusTargetListener*, int, int, float) {}
float SpringClown::GetAimX() { return GetHeadX(); }
float SpringClown::GetAimY() { return GetHeadY(); }
void SpringClown::Laugh() {}
void SpringClown::DrawImpact(Graphics*) {}
void SpringClown::UseVariantMasks(int) {}

bool HasTarget(Smash* smash) { return dynamic_cast<ClownSmash*>(smash) != nullptr; }

int SpringClownSmash::GetX() { return frozen ? frozenX : 0; }
int SpringClownSmash::GetY() { return frozen ? frozenY : 0; }
void SpringClownSmash::Apply() {}
int SpringClownSpringSmash::GetX() { return frozen ? frozenX : 0; }
int SpringClownSpringSmash::GetY() { return frozen ? frozenY : 0; }
void SpringClownSpringSmash::Apply() {}
void ShakeSpringClown(SpringClown*, bool) {}

ClownOne::ClownOne(float) { SetHitPoints(3); }
ClownTwo::ClownTwo(float) { SetHitPoints(2); }
ClownThree::ClownThree(float) {}
ClownFour::ClownFour(float) {}
ClownFive::ClownFive(float) {}
ClownSix::ClownSix(float) { SetHitPoints(2); }
ClownSeven::ClownSeven(float) {}
ClownEight::ClownEight(float) {}

}  // namespace Vorn

#include "game/circus/ObstacleKinds.h"

#include "game/catalogue/Catalogue.h"

namespace Vorn {

float ThrowSpeeds::For(int choice) const
{
    switch (choice) {
    case 0: return choice0;
    case 1: return choice1;
    case 2: return choice2;
    default: return otherAsChoice2 ? choice2 : 0.0f;
    }
}

namespace {
const HollowPropLayout kPlaceholderHollow{};
const SideChoosingLayout kPlaceholderSides{};
}  // namespace

HollowPropObstacle::HollowPropObstacle(CircusTargetListener* owner, const HollowPropLayout& propLayout)
    : Obstacle(owner), layout(propLayout)
{
}
void HollowPropObstacle::AttachTarget(SpringClown* clown) { Obstacle::AttachTarget(clown); }
void HollowPropObstacle::SetThrowChoice(int choice) { Obstacle::SetThrowChoice(choice); }
void HollowPropObstacle::Draw(Graphics* g) { Obstacle::Draw(g); }
bool HollowPropObstacle::TryShowManager() { return false; }
Rect HollowPropObstacle::ClipRect() const { return Rect(0, 0, 800, 600); }
void HollowPropObstacle::FireCannon() {}

GreenBoxObstacle::GreenBoxObstacle(CircusTargetListener* b) : HollowPropObstacle(b, kPlaceholderHollow) {}
BlueTinObstacle::BlueTinObstacle(CircusTargetListener* b) : HollowPropObstacle(b, kPlaceholderHollow) {}
HeartBoxObstacle::HeartBoxObstacle(CircusTargetListener* b) : HollowPropObstacle(b, kPlaceholderHollow) {}
CannonRightObstacle::CannonRightObstacle(CircusTargetListener* b) : HollowPropObstacle(b, kPlaceholderHollow) {}
CannonLeftObstacle::CannonLeftObstacle(CircusTargetListener* b) : HollowPropObstacle(b, kPlaceholderHollow) {}

SideChoosingObstacle::SideChoosingObstacle(CircusTargetListener* owner, const SideChoosingLayout& propLayout)
    : Obstacle(owner), layout(propLayout)
{
}
void SideChoosingObstacle::AttachTarget(SpringClown* clown) { Obstacle::AttachTarget(clown); }
void SideChoosingObstacle::SetThrowChoice(int choice) { Obstacle::SetThrowChoice(choice); }
void SideChoosingObstacle::Draw(Graphics* g) { Obstacle::Draw(g); }
bool SideChoosingObstacle::TryShowManager() { return false; }
int SideChoosingObstacle::ChooseSide() const { return SIDE_TOP; }

StripedBallObstacle::StripedBallObstacle(CircusTargetListener* b) : SideChoosingObstacle(b, kPlaceholderSides) {}
StarBallObstacle::StarBallObstacle(CircusTargetListener* b) : SideChoosingObstacle(b, kPlaceholderSides) {}
PinkPedestalObstacle::PinkPedestalObstacle(CircusTargetListener* b) : SideChoosingObstacle(b, kPlaceholderSides) {}
OrangePedestalObstacle::OrangePedestalObstacle(CircusTargetListener* b) : SideChoosingObstacle(b, kPlaceholderSides) {}
StandObstacle::StandObstacle(CircusTargetListener* b) : SideChoosingObstacle(b, kPlaceholderSides) {}

SceneryObstacle::SceneryObstacle(CircusTargetListener* owner, Image* const* image, int offset)
    : Obstacle(owner), body(image)
{
    depthOffset = offset;
}
void SceneryObstacle::Draw(Graphics* g) { Obstacle::Draw(g); }

StepObstacle::StepObstacle(CircusTargetListener* b) : SceneryObstacle(b, &IMAGE_STEP_OBSTACLE, 41) {}
PinObstacle::PinObstacle(CircusTargetListener* b) : SceneryObstacle(b, &IMAGE_PIN_OBSTACLE, 64) {}
BallsObstacle::BallsObstacle(CircusTargetListener* b) : SceneryObstacle(b, &IMAGE_BALLS_OBSTACLE, 38) {}

JumperObstacle::JumperObstacle(CircusTargetListener* b) : Obstacle(b) { placement = PLACEMENT_JUMPER; }
void JumperObstacle::AttachTarget(SpringClown* clown) { Obstacle::AttachTarget(clown); }
void JumperObstacle::TickPickups() { Obstacle::TickPickups(); }
void JumperObstacle::Draw(Graphics* g) { Obstacle::Draw(g); }
bool JumperObstacle::IsOccupied() { return cooldown > 0 || Obstacle::IsOccupied(); }
void JumperObstacle::NotifyBoard() { Obstacle::NotifyBoard(); }

SideWallObstacle::SideWallObstacle(CircusTargetListener* b, float angle) : Obstacle(b), clownAngle(angle)
{
    placement = PLACEMENT_SIDE;
}
void SideWallObstacle::AttachTarget(SpringClown* clown) { Obstacle::AttachTarget(clown); }
void SideWallObstacle::Draw(Graphics* g) { Obstacle::Draw(g); }
LeftSideObstacle::LeftSideObstacle(CircusTargetListener* b) : SideWallObstacle(b, 22.0f) {}
RightSideObstacle::RightSideObstacle(CircusTargetListener* b) : SideWallObstacle(b, 158.0f) {}

SwingerObstacle::SwingerObstacle(CircusTargetListener* b) : Obstacle(b) { placement = PLACEMENT_SWINGER; }
void SwingerObstacle::AttachTarget(SpringClown* clown) { Obstacle::AttachTarget(clown); }
void SwingerObstacle::Draw(Graphics* g) { Obstacle::Draw(g); }

}  // namespace Vorn

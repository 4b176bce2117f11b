#include "game/balloon/BalloonPassersBy.h"

namespace Vorn {

HitMask* Biker::hitMask = nullptr;
HitMask* StiltWalker::hitMask = nullptr;

void BalloonPasserBy::StartCrossing(bool, Image*, float) {}
float BalloonPasserBy::SwayStep(float) { return 0.0f; }
void BalloonPasserBy::StopPastFarEdge(Image*) {}
bool BalloonPasserBy::MaskHits(const HitMask*, int, int) const { return false; }
void BalloonPasserBy::DrawCel(Graphics*, Image*, int) const {}

void Biker::CreateHitMask() {}
void Biker::FreeHitMask() {}
void Biker::Start(bool) {}
void Biker::Update(int, float) {}
void Biker::Draw(Graphics*) {}
bool Biker::HitTest(int, int) const { return false; }
void Biker::MaybeJump(int) {}
void Biker::UpdateJump(float) {}

void StiltWalker::CreateHitMask() {}
void StiltWalker::FreeHitMask() {}
StiltWalker::StiltWalker() {}
void StiltWalker::Start(bool) {}
void StiltWalker::Update(float) {}
void StiltWalker::Draw(Graphics*) {}
bool StiltWalker::HitTest(int, int) const { return false; }

}  // namespace Vorn

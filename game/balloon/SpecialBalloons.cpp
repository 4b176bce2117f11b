#include "game/balloon/SpecialBalloons.h"

namespace Vorn {

HitMask* DogBalloon::partMasks[kParts][4] = {};
HitMask* GlimboBalloon::wholeMasks[4] = {};
HitMask* GlimboBalloon::damagedMasks[4] = {};
HitMask* StarBalloon::wholeMasks[4] = {};
HitMask* StarBalloon::damagedMasks[4] = {};

void DogBalloon::CreateHitMasks() {}
void DogBalloon::FreeHitMasks() {}
DogBalloon::DogBalloon() { hitsToPop = 3; }
void DogBalloon::Draw(Graphics*) {}
bool DogBalloon::Update(float step) { return Balloon::Update(step); }
Smash* DogBalloon::CreateSmashAt(int, int, int, int, bool*) { return nullptr; }
int DogBalloon::HitTest(int, int, int) { return 0; }
void DogBalloon::AddIfInRange(BalloonTargetListener*, int, int, float) {}
int DogBalloon::GetWidth() { return 0; }
int DogBalloon::GetHeight() { return 0; }
void DogBalloon::SetPendingSmash(Smash*) {}
void DogBalloon::PopPart(int, bool) {}
void DogBalloon::ReleasePartSmash(int) {}
bool DogBalloon::PartMaskHits(int, int, int, int) const { return false; }
void DogBalloon::ChooseTiltAfterLoss() {}

DogBalloonSmash::DogBalloonSmash(DogBalloon* dog, float offset, float r, int mask, int p)
    : BalloonSmash(dog, offset, r, mask), part(p)
{
}
void DogBalloonSmash::Apply() {}
void DogBalloonSmash::Release() {}

TwoHitBalloon::TwoHitBalloon() { hitsToPop = 2; }
void TwoHitBalloon::Draw(Graphics*) {}
bool TwoHitBalloon::Update(float step) { return Balloon::Update(step); }
void TwoHitBalloon::SetPendingSmash(Smash*) {}
void TwoHitBalloon::Pop(bool batteryShot) { Balloon::Pop(batteryShot); }
void TwoHitBalloon::ReleaseSmash() {}
bool TwoHitBalloon::IsDamaged() const { return false; }
void TwoHitBalloon::ApplyLook(const Look&) {}

void GlimboBalloon::CreateHitMasks() {}
void GlimboBalloon::FreeHitMasks() {}
GlimboBalloon::GlimboBalloon() {}
Smash* GlimboBalloon::MakeSmash(float offset, float r, int mask) { return new GlimboBalloonSmash(this, offset, r, mask); }
TwoHitBalloon::Look GlimboBalloon::WholeLook() const { return {}; }
TwoHitBalloon::Look GlimboBalloon::DamagedLook() const { return {}; }
void GlimboBalloon::AddFinalPopRings() {}
void GlimboBalloon::AddFirstHitClouds() {}

void StarBalloon::CreateHitMasks() {}
void StarBalloon::FreeHitMasks() {}
StarBalloon::StarBalloon() {}
Smash* StarBalloon::MakeSmash(float offset, float r, int mask) { return new StarBalloonSmash(this, offset, r, mask); }
TwoHitBalloon::Look StarBalloon::WholeLook() const { return {}; }
TwoHitBalloon::Look StarBalloon::DamagedLook() const { return {}; }
void StarBalloon::AddFinalPopRings() {}
void StarBalloon::AddFirstHitClouds() {}

GlimboBalloonSmash::GlimboBalloonSmash(GlimboBalloon* b, float offset, float r, int mask) : BalloonSmash(b, offset, r, mask) {}
void GlimboBalloonSmash::Release() {}
StarBalloonSmash::StarBalloonSmash(StarBalloon* b, float offset, float r, int mask) : BalloonSmash(b, offset, r, mask) {}
void StarBalloonSmash::Release() {}

}  // namespace Vorn

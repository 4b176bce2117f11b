#include "game/balloon/BalloonHolder.h"

namespace Vorn {

HitMask* BalloonHolder::kindMasks[kKinds] = {};
HitMask* BalloonHolder::flyingGirlWalkingMask = nullptr;

BalloonHolderSmash::BalloonHolderSmash(BalloonHolder* h, int ox, int oy) : holder(h), offsetX(ox), offsetY(oy) {}
int BalloonHolderSmash::GetX() { return frozenX; }
int BalloonHolderSmash::GetY() { return frozenY; }
void BalloonHolderSmash::Apply() {}

void BalloonHolder::CreateHitMasks() {}
void BalloonHolder::FreeHitMasks() {}
BalloonHolder::BalloonHolder(BalloonTargetListener* owner) : board(owner) {}
BalloonHolder::~BalloonHolder() {}
void BalloonHolder::EnterFromLeft() {}
void BalloonHolder::EnterFromRight() {}
bool BalloonHolder::Update(float) { return true; }
void BalloonHolder::Draw(Graphics*) {}
void BalloonHolder::BalloonPopped(bool) {}
void BalloonHolder::Struck() {}
void BalloonHolder::AddBalloon(Balloon*) {}
Smash* BalloonHolder::CreateSmashAt(int, int, int, bool*) { return nullptr; }
BalloonHit BalloonHolder::FindBalloonAt(int, int, int) { return {}; }
void BalloonHolder::ReportPop(int, float, float, bool) {}
void BalloonHolder::ReportEscape() {}
float BalloonHolder::GetVelocity() const { return 0.0f; }
float BalloonHolder::GetBob() const { return 0.0f; }
float BalloonHolder::GetCentreX() const { return x; }
int BalloonHolder::GetCelWidth() const { return 0; }
bool BalloonHolder::ReleaseRandomBalloon() { return false; }
void BalloonHolder::ReleaseSomeBalloons() {}
void BalloonHolder::ReleaseBalloons(bool) {}
void BalloonHolder::LayOutStrings() {}
void BalloonHolder::RespreadStrings() {}
bool BalloonHolder::CanLeave() const { return true; }
void BalloonHolder::DrawBalloons(Graphics*) {}
void BalloonHolder::SetKind(int, Image*, HitMask*, float, float, int, int, int, int, int, int, bool, bool) {}
void BalloonHolder::EaseSpeedFactor(float) {}
void BalloonHolder::UpdateBalloons(float, bool) {}
void BalloonHolder::DrawFigure(Graphics*, int, bool) {}
void BalloonHolder::MaybeCry(bool, int) {}
bool BalloonHolder::IsPastFarEdge() const { return false; }
bool BalloonHolder::CanBeReleased(const Balloon*, bool) const { return false; }
void BalloonHolder::ReleaseBalloon(Balloon*) {}
void BalloonHolder::DeleteBalloonInSlot(int) {}

AcademicBalloonHolder::AcademicBalloonHolder(BalloonTargetListener* b) : BalloonHolder(b) {}
void AcademicBalloonHolder::BalloonPopped(bool) {}
void AcademicBalloonHolder::Struck() {}
EnglishBalloonHolder::EnglishBalloonHolder(BalloonTargetListener* b) : BalloonHolder(b) {}
void EnglishBalloonHolder::BalloonPopped(bool) {}
void EnglishBalloonHolder::Struck() {}
OldWomanBalloonHolder::OldWomanBalloonHolder(BalloonTargetListener* b) : BalloonHolder(b) {}
bool OldWomanBalloonHolder::Update(float step) { return BalloonHolder::Update(step); }
void OldWomanBalloonHolder::BalloonPopped(bool) {}
void OldWomanBalloonHolder::Struck() {}
LovingBalloonHolders::LovingBalloonHolders(BalloonTargetListener* b) : BalloonHolder(b) {}
bool LovingBalloonHolders::Update(float step) { return BalloonHolder::Update(step); }
void LovingBalloonHolders::Struck() {}
FlyingGirlBalloonHolder::FlyingGirlBalloonHolder(BalloonTargetListener* b) : BalloonHolder(b) {}
void FlyingGirlBalloonHolder::EnterFromLeft() {}
void FlyingGirlBalloonHolder::EnterFromRight() {}
bool FlyingGirlBalloonHolder::Update(float) { return true; }
void FlyingGirlBalloonHolder::Draw(Graphics*) {}
void FlyingGirlBalloonHolder::BalloonPopped(bool) {}
void FlyingGirlBalloonHolder::Struck() {}
float FlyingGirlBalloonHolder::FlightHeightFor(int) const { return 0.0f; }
void FlyingGirlBalloonHolder::Fly(float) {}
void FlyingGirlBalloonHolder::Fall(float) {}
void FlyingGirlBalloonHolder::Walk(float) {}
PausingBalloonHolder::PausingBalloonHolder(BalloonTargetListener* b) : BalloonHolder(b) {}
bool PausingBalloonHolder::Update(float step) { return BalloonHolder::Update(step); }
void PausingBalloonHolder::Draw(Graphics*) {}
BoyBalloonHolder::BoyBalloonHolder(BalloonTargetListener* b) : PausingBalloonHolder(b) {}
void BoyBalloonHolder::BalloonPopped(bool) {}
void BoyBalloonHolder::Struck() {}
int BoyBalloonHolder::NextPauseDelay() { return 0; }
void BoyBalloonHolder::OnPauseStarted(bool) {}
LollipopBalloonHolder::LollipopBalloonHolder(BalloonTargetListener* b) : PausingBalloonHolder(b) {}
void LollipopBalloonHolder::BalloonPopped(bool) {}
void LollipopBalloonHolder::Struck() {}
int LollipopBalloonHolder::NextPauseDelay() { return 0; }
SalesmanBalloonHolder::SalesmanBalloonHolder(BalloonTargetListener* b) : BalloonHolder(b) {}
bool SalesmanBalloonHolder::Update(float step) { return BalloonHolder::Update(step); }
void SalesmanBalloonHolder::BalloonPopped(bool) {}
void SalesmanBalloonHolder::Struck() {}
void SalesmanBalloonHolder::ChooseTurnPoint() {}

}  // namespace Vorn

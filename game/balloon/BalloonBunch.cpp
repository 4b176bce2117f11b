#include "game/balloon/BalloonBunch.h"

namespace Vorn {

BalloonBunch::BalloonBunch(BalloonTargetListener* owner) : board(owner) {}
BalloonBunch::~BalloonBunch() {}
void BalloonBunch::SetPosition(int x, int y)
{
    tieX = x;
    tieY = y;
}
void BalloonBunch::SetMode(bool fly, int) { flying = fly; }
bool BalloonBunch::AddBalloon(Balloon*) { return false; }
bool BalloonBunch::Update(float) { return false; }
void BalloonBunch::Draw(Graphics*) {}
Smash* BalloonBunch::CreateSmashAt(int, int, int, bool*) { return nullptr; }
BalloonHit BalloonBunch::FindBalloonAt(int, int, int) { return {}; }
Balloon* BalloonBunch::GetBalloon(int) const { return nullptr; }
void BalloonBunch::OnBalloonPopped() {}
void BalloonBunch::ReportPop(int, float, float, bool) {}
void BalloonBunch::ReportEscape() {}
void BalloonBunch::Clear() {}
void BalloonBunch::LayOutStrings() {}
void BalloonBunch::RespreadStrings() {}
void BalloonBunch::ReleaseNextBalloon() {}
void BalloonBunch::StartWithdrawing() {}
bool BalloonBunch::AnyStringAnimating() const { return false; }
bool BalloonBunch::AnyBalloonTied() const { return false; }
void BalloonBunch::DeleteBalloonInSlot(int, bool) {}

}  // namespace Vorn

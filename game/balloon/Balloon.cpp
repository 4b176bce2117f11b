#include "game/balloon/Balloon.h"

#include "game/kit/Particles.h"

namespace Vorn {

int LiveBalloonCount = 0;
float LevelSpeedFactor = 1.0f;

Balloon::Balloon() : particles(new ParticleList()) { ++LiveBalloonCount; }
Balloon::~Balloon()
{
    --LiveBalloonCount;
    delete particles;
}
void Balloon::Draw(Graphics*) {}
bool Balloon::Update(float) { return true; }
Smash* Balloon::CreateSmashAt(int, int, int, int, bool*) { return nullptr; }
int Balloon::HitTest(int, int, int) { return 0; }
void Balloon::AddIfInRange(BalloonTargetListener*, int, int, float) {}
float Balloon::GetHitPointX(int) { return 0.0f; }
float Balloon::GetHitPointY(int) { return 0.0f; }
int Balloon::GetWidth() { return 0; }
int Balloon::GetHeight() { return 0; }
void Balloon::SetPendingSmash(Smash* smash) { pendingSmash = smash; }
void Balloon::Pop(bool) { popped = true; }
void Balloon::SetImages(Image* body, HitMask*, HitMask*, HitMask*, HitMask*, int, int, int, int) { bodyImage = body; }
void Balloon::SetRiseSpeed(float) {}
void Balloon::SetStringScale(float factor) { segmentLength = kSegmentLength * factor; }
void Balloon::AnimateStringScale(float, int) {}
void Balloon::InitString(int count, float, float, float, float) { pointCount = count; }
void Balloon::MoveAnchor(float, float, float, float) {}
void Balloon::Release() { state = 1; }
void Balloon::StartDeflating() {}
void Balloon::SimulateString(float) {}
void Balloon::DeriveCentre() {}
void Balloon::PlayPopSound() {}
void Balloon::AddPopRing(int, float, float) {}
void Balloon::AddCloudRing(int, float, float) {}
void Balloon::DrawString(Graphics*) {}
void Balloon::DrawBody(Graphics*, int, bool) {}
void Balloon::ReportScore(float, float, bool) {}
Smash* Balloon::MakeSmash(float angleOffset, float radius, int maskIndex)
{
    return new BalloonSmash(this, angleOffset, radius, maskIndex);
}

BalloonSmash::BalloonSmash(Balloon* b, float offset, float r, int mask)
    : balloon(b), angleOffset(offset), radius(r), maskIndex(mask)
{
}
int BalloonSmash::GetX() { return frozen ? frozenX : 0; }
int BalloonSmash::GetY() { return frozen ? frozenY : 0; }
void BalloonSmash::Apply() {}
void BalloonSmash::Release() {}

MissSmash::MissSmash(int px, int py) : x(px), y(py) {}
PeaMissSmash::PeaMissSmash(BalloonBoard* owner, int px, int py, int mask) : MissSmash(px, py), board(owner), maskIndex(mask)
{
    ownerValue = kShotKind;
}

}  // namespace Vorn

/*
 * Implements the balloon's per-tick motion, its string, hit testing and aiming, popping with
 * particle rings, drawing, and the shot classes that target it. Update runs the glow and tilt
 * easing, then either the free-flight step or the string-length animation, then SimulateString,
 * which picks the held, popped-held or free string model, and DeriveCentre, which places the body
 * from the knot. Shots go through CreateSmashAt, which returns a BalloonSmash holding an angle and
 * radius in the balloon's own frame. Its GetX and GetY follow the moving body until Apply calls
 * Pop, which informs the holder or the bunch and reports the score. InitString lays out the
 * string; MoveAnchor then drags a held balloon, and Release or StartDeflating switch it to free
 * flight.
 */
#include "game/balloon/Balloon.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "game/balloon/BalloonBunch.h"
#include "game/balloon/BalloonHolder.h"
#include "game/balloon/BalloonSound.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Angles.h"
#include "game/kit/HitMask.h"
#include "game/kit/Particles.h"

namespace Vorn {

// Raised in the constructor and lowered in the destructor, so it counts Balloon objects, including
// popped ones not yet deleted.
int LiveBalloonCount = 0;
// Only SetRiseSpeed reads this, so a change reaches a balloon only the next time SetRiseSpeed runs
// for it.
float LevelSpeedFactor = 1.0f;

namespace {

using namespace Angles;

// A direction of length one.
using Unit = Vector2;

// The direction scaled to length 1. A direction that has collapsed to nothing (opposite ends of a
// string blending through zero) keeps pointing where the fallback says instead of dividing by zero.
Unit UnitOf(float dx, float dy, Unit fallback)
{
    const float length = std::sqrt(dx * dx + dy * dy);
    // The negated comparison also sends a NaN length to the fallback, as does a zero one, e.g. (0,
    // 0).
    if (!(length > 0.0f) || !std::isfinite(length))
        return fallback;
    return {dx / length, dy / length};
}

constexpr Unit kUp{0.0f, -1.0f};

// Lays the string's points from (px, py) toward the knot, each one segment on along the unit direction
// that direction(point, index) gives.
template <class Direction>
void LayStringUp(BalloonStringPoint* points, int count, float px, float py, float segmentLength,
                 Direction direction)
{
    // Each point takes the position before the step, so the first point sits at (px, py). Example:
    // 3 points from (0, 100), pointing up, 32 apart, land at y 100, 68 and 36; nothing is placed
    // at the final advanced position.
    for (int i = 0; i < count; ++i) {
        BalloonStringPoint& point = points[i];
        point.x = px;
        point.y = py;
        const Unit u = direction(point, i);
        px += u.x * segmentLength;
        py += u.y * segmentLength;
    }
}

// acos of a cosine that rounding may have pushed just past +-1.
float SafeAcos(float c)
{
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

// Degrees; a string pointing straight up gives 0.
float AngleOfDirection(Unit u)
{
    // Example: up (0, -1) gives -acos(0) = -90° and then 0; right (1, 0) gives -acos(-1) = -180°
    // and then -90; left (-1, 0) gives 0 and then 90.
    const float phi = u.y > 0.0f ? SafeAcos(-u.x) : -SafeAcos(-u.x);
    return phi * kRadiansToDegrees + 90.0f;
}

// The share of the new value in a per-tick blend over step ticks: kept within [0, 1], so that a long
// frame settles on the target instead of overshooting it.
float BlendShare(float perTick, float step)
{
    // Example: perTick 0.01 over step 2 gives 0.02; over step 150 it gives 1.5, clamped to 1.
    return std::clamp(perTick * step, 0.0f, 1.0f);
}

// The angle (radians, measured so that screen y grows downward as in the shot's getters) of the offset
// (dx, dy), negated: acos(nx) above the centre, -acos(nx) below it.
float NegatedAngleOf(float dx, float dy, float length)
{
    if (!(length > 0.0f))
        return 0.0f;
    const float nx = dx / length;
    const float ny = dy / length;
    // Example: (0, -10), straight above, gives acos(0) = π/2. BalloonSmash::ScreenAngle negates
    // this to -π/2 again, so sin yields -10 and the shot lands back at the same spot.
    return ny < 0.0f ? SafeAcos(nx) : -SafeAcos(nx);
}

}  // namespace

Balloon::Balloon() : particles(new ParticleList())
{
    // Rise speed is fixed here from the globals as they stand at construction.
    ++LiveBalloonCount;
    SetRiseSpeed(1.0f);
}

Balloon::~Balloon()
{
    --LiveBalloonCount;
    delete particles;
}

void Balloon::SetImages(Image* body, HitMask* mask0, HitMask* mask1, HitMask* mask2, HitMask* mask3, int knotPixelX,
                        int knotPixelY, int hitX, int hitY)
{
    bodyImage = body;
    hitMasks[0] = mask0;
    hitMasks[1] = mask1;
    hitMasks[2] = mask2;
    hitMasks[3] = mask3;
    const int halfWidth = body != nullptr ? body->GetCelWidth() / 2 : 0;
    const int halfHeight = body != nullptr ? body->GetCelHeight() / 2 : 0;
    // Knot offset is the knot's pixel measured from the cel centre, plus 2. Example: a
    // 64-pixel-wide cel with the knot at x 32 gives 2.
    knotOffsetX = knotPixelX - halfWidth + 2;
    knotOffsetY = knotPixelY - halfHeight + 2;
    // Only hit point 0 is set here; indices 1 to 7 stay at their zero offset, which is the centre.
    hitPointX[0] = hitX - halfWidth;
    hitPointY[0] = hitY - halfHeight;
}

void Balloon::SetRiseSpeed(float factor)
{
    riseSpeed = gSpeedFactor * factor * LevelSpeedFactor;
}

void Balloon::SetStringScale(float factor)
{
    segmentLength = kSegmentLength * factor;
}

void Balloon::AnimateStringScale(float factor, int ticks)
{
    scaling = true;
    scaleTarget = kSegmentLength * factor;
    // max(ticks, 1) keeps a zero or negative tick count from dividing by zero. Example: length 32,
    // factor 0.5 and 40 ticks give a target of 16 and a rate of -0.4 per tick.
    scaleRate = (scaleTarget - segmentLength) / static_cast<float>(std::max(ticks, 1));
}

void Balloon::InitString(int count, float x, float y, float bottomX, float bottomY)
{
    anchorX = x;
    anchorY = y;
    // Clamped to [0, kMaxStringPoints]. With zero points the anchor and bottom direction are
    // stored, but the knot and centre keep their old values.
    pointCount = std::clamp(count, 0, kMaxStringPoints);
    bottomDirX = bottomX;
    bottomDirY = bottomY;
    if (pointCount == 0)
        return;
    // t runs from 0 to (n-1)/n and never reaches 1. Example: with 4 points, t is 0, 0.25, 0.5 and
    // 0.75.
    const float share = 1.0f / static_cast<float>(pointCount);
    float t = 0.0f;
    for (int i = 0; i < pointCount; ++i) {
        BalloonStringPoint& point = points[i];
        // This uses the current topDirX and topDirY, so SetTopDirectionX has to come before
        // InitString to shape the first layout.
        point.dirX = bottomX * (1.0f - t) + topDirX * t;
        point.dirY = bottomY * (1.0f - t) + topDirY * t;
        point.targetDirX = point.dirX;
        point.targetDirY = point.dirY;
        t += share;
    }
    LayStringUp(points, pointCount, x, y, segmentLength,
                [](const BalloonStringPoint& point, int) { return UnitOf(point.dirX, point.dirY, kUp); });
    knotX = points[pointCount - 1].x;
    knotY = points[pointCount - 1].y;
    // DeriveCentre uses the existing stringAngle, since the initial layout does not recompute it.
    DeriveCentre();
}

void Balloon::MoveAnchor(float x, float y, float bottomX, float bottomY)
{
    // Free balloons (state 1) ignore the hand; their anchor is instead derived from the string in
    // SimulateFreeString.
    if (state != 0)
        return;
    anchorX = x;
    anchorY = y;
    // A popped held balloon ignores the given direction and lets its string hang straight down.
    if (popped) {
        bottomDirX = 0.0f;
        bottomDirY = 4.0f;
    } else {
        bottomDirX = bottomX;
        bottomDirY = bottomY;
    }
}

void Balloon::Release()
{
    // Free flight makes the string's bottom point up and zeroes the top's sideways lean.
    state = 1;
    bottomDirX = 0.0f;
    bottomDirY = -4.0f;
    topDirX = 0.0f;
}

void Balloon::StartDeflating()
{
    // Deflating always happens in free flight, so a held balloon is released first.
    if (state != 1)
        Release();
    PlayBalloonSound(SOUND_BALLOON_FART, 0);
    deflateProgress = 0.0f;
    deflating = true;
    deflatePath[0] = {knotX, knotY};
    constexpr float kStraightUp = 4.712389f;
    // The second path point is 60 pixels straight above the knot.
    deflatePath[1] = {knotX + std::cos(kStraightUp) * 60.0f, knotY + std::sin(kStraightUp) * 60.0f};
    for (int i = 2; i < kDeflatePathPoints; ++i) {
        // The angles lie in [π, 2π), where sin is at most 0, so each further point is 200 pixels
        // on, upward or level, never downward.
        const float angle = RandomFloat(kPi) + kPi;
        deflatePath[i] = {deflatePath[i - 1].x + std::cos(angle) * 200.0f,
                          deflatePath[i - 1].y + std::sin(angle) * 200.0f};
    }
}

// ---- update ----

bool Balloon::Update(float step)
{
    // The order matters: the knot moves first, the string follows it, and only then is the centre
    // placed from the knot. Particles update last.
    UpdateGlow(step);
    UpdateTilt(step);
    // The string-length animation is skipped in free flight and stays wherever it stood.
    if (state == 1) {
        if (!UpdateFree(step))
            return false;
    } else {
        UpdateStringScale(step);
    }
    SimulateString(step);
    DeriveCentre();
    particles->Update();
    // The fade drops 4 per call whatever the step, so 64 reaches 0 after 16 updates. Deletion
    // waits for the particles to die out as well.
    if (popped) {
        stringAlpha -= 4;
        if (stringAlpha <= 0) {
            stringAlpha = 0;
            if (particles->IsEmpty())
                return false;
        }
    }
    return true;
}

void Balloon::UpdateGlow(float step)
{
    // At 0.1 per tick the glow takes 10 ticks to go from fully off to fully on.
    if (glowRequest != 0)
        glowLevel = std::min(glowLevel + 0.1f * step, 1.0f);
    else
        glowLevel = std::max(glowLevel - 0.1f * step, 0.0f);
}

void Balloon::UpdateTilt(float step)
{
    // The tilt eases toward its target by 1% per tick.
    const float share = BlendShare(0.01f, step);
    tilt = tilt * (1.0f - share) + targetTilt * share;
}

bool Balloon::UpdateFree(float step)
{
    if (popped) {
        // The remains fall.
        riseVelocity = std::min(riseVelocity + 0.05f * step, 4.0f);
        knotY += riseVelocity * step;
        return true;
    }
    if (deflating) {
        // At 0.0025 per tick the deflation path takes 400 ticks to finish.
        deflateProgress += 0.0025f * step;
        if (deflateProgress > 1.0f) {
            deflateProgress = 1.0f;
            // Only the holder is informed here; the bunch is not, unlike in ReportEscapeToOwners.
            if (holder != nullptr) {
                --holder->liveCount;
                holder->ReportEscape();
            }
            return false;
        }
        CardinalSplinePoint(deflatePath, kDeflatePathPoints, deflateProgress, false, 0.3f, &knotX, &knotY);
        // The top direction follows the path's tangent, so the string trails behind the knot.
        CardinalSplineTangent12(deflatePath, deflateProgress, 0.3f, &topDirX, &topDirY);
        return true;
    }
    // Velocity becomes more negative (upward) by 0.025 per tick until it reaches -riseSpeed.
    // Example: with riseSpeed 2 it starts from 0 and reaches the cap after 80 ticks.
    riseVelocity = std::max(riseVelocity - 0.025f * step, -riseSpeed);
    knotY += riseVelocity * step;
    bool wholeStringAbove = true;
    // The balloon has escaped only once every string point is above y 0. With no points it escapes
    // at once.
    for (int i = 0; i < pointCount && wholeStringAbove; ++i)
        wholeStringAbove = points[i].y < 0.0f;
    if (pointCount <= 0 || wholeStringAbove) {
        ReportEscapeToOwners();
        return false;
    }
    return true;
}

void Balloon::ReportEscapeToOwners()
{
    if (holder != nullptr) {
        --holder->liveCount;
        holder->ReportEscape();
    }
    if (bunch != nullptr)
        bunch->ReportEscape();
}

void Balloon::UpdateStringScale(float step)
{
    if (!scaling)
        return;
    segmentLength += scaleRate * step;
    // The sign of the rate decides which side counts as reached; a zero rate finishes at once.
    const bool reached = scaleRate >= 0.0f ? segmentLength >= scaleTarget : segmentLength <= scaleTarget;
    if (reached) {
        segmentLength = scaleTarget;
        scaling = false;
    }
}

void Balloon::SimulateString(float step)
{
    if (pointCount <= 0)
        return;
    if (state == 1)
        SimulateFreeString();
    else if (popped)
        SimulatePoppedHeldString();
    else
        SimulateHeldString(step);
}

namespace {

// The target directions along the string: the bottom direction at the anchor blending into the top
// direction toward the knot.
void SetStringTargets(BalloonStringPoint* points, int count, float bx, float by, float tx, float ty)
{
    const float share = 1.0f / static_cast<float>(count);
    float t = 0.0f;
    for (int i = 0; i < count; ++i) {
        points[i].targetDirX = bx * (1.0f - t) + tx * t;
        points[i].targetDirY = by * (1.0f - t) + ty * t;
        t += share;
    }
}

// Turns the point's direction toward its target by the share and returns the new unit direction.
Unit BlendTowardTarget(BalloonStringPoint& point, float share)
{
    const Unit previous = UnitOf(point.dirX, point.dirY, kUp);
    point.dirX = point.dirX * (1.0f - share) + point.targetDirX * share;
    point.dirY = point.dirY * (1.0f - share) + point.targetDirY * share;
    return UnitOf(point.dirX, point.dirY, UnitOf(point.targetDirX, point.targetDirY, previous));
}

}  // namespace

void Balloon::SimulateHeldString(float step)
{
    float tx = topDirX;
    float ty = topDirY;
    float bx = bottomDirX;
    float by = bottomDirY;
    // When the two ends lean opposite ways horizontally, both take the mean x. Example: bx 2 and
    // tx -1 both become 0.5.
    if ((bx > 0.0f && tx < 0.0f) || (bx < 0.0f && tx > 0.0f)) {
        tx = (tx + bx) / 2.0f;
        bx = tx;
    }
    float share = BlendShare(0.01f, step);
    // While shortening, both ends move to their mean direction and the turn rate doubles, to 0.02
    // per tick.
    if (scaling && scaleRate < 0.0f) {
        // Pulled in: the string straightens while it shortens.
        bx = (bx + tx) / 2.0f;
        tx = bx;
        by = (by + ty) / 2.0f;
        ty = by;
        share = BlendShare(0.02f, step);
    }
    SetStringTargets(points, pointCount, bx, by, tx, ty);
    HangStringFromAnchor(share);
}

void Balloon::SimulatePoppedHeldString()
{
    // The stored directions are used unchanged, with a fixed share that ignores the step.
    SetStringTargets(points, pointCount, bottomDirX, bottomDirY, topDirX, topDirY);
    HangStringFromAnchor(0.01f);
}

// The string's points laid from the anchor up, each turned share of the way toward its target; the
// knot ends up at the last point.
void Balloon::HangStringFromAnchor(float share)
{
    // The string's angle comes from the second-to-last point, whose segment leads into the knot.
    // With a single point, stringAngle is left as it was.
    LayStringUp(points, pointCount, anchorX, anchorY, segmentLength, [&](BalloonStringPoint& point, int i) {
        const Unit u = BlendTowardTarget(point, share);
        if (i == pointCount - 2)
            stringAngle = AngleOfDirection(u);
        return u;
    });
    knotX = points[pointCount - 1].x;
    knotY = points[pointCount - 1].y;
}

void Balloon::SimulateFreeString()
{
    // The top's y is capped at 0, so the free string's top never points downward.
    SetStringTargets(points, pointCount, bottomDirX, bottomDirY, topDirX, std::min(topDirY, 0.0f));
    float px = knotX;
    float py = knotY;
    // The string is laid backward from the knot, so the knot leads and the anchor trails. The
    // anchor is then taken from point 0.
    for (int i = pointCount - 1; i >= 0; --i) {
        BalloonStringPoint& point = points[i];
        point.x = px;
        point.y = py;
        const Unit u = BlendTowardTarget(point, 0.01f);
        px -= u.x * segmentLength;
        py -= u.y * segmentLength;
        if (i == pointCount - 2 && !deflating)
            stringAngle = AngleOfDirection(u);
    }
    // While deflating, the angle follows the path tangent rather than the string.
    if (deflating)
        stringAngle = AngleOfDirection(UnitOf(topDirX, topDirY, kUp));
    anchorX = points[0].x;
    anchorY = points[0].y;
}

void Balloon::DeriveCentre()
{
    // The knot offset is rotated by the body's angle and taken off the knot. Example: at angle 0
    // the centre is the knot minus (knotOffsetX, knotOffsetY).
    const float a = -GetAngle() * kDegreesToRadians;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float ox = static_cast<float>(knotOffsetX);
    const float oy = static_cast<float>(knotOffsetY);
    centreX = knotX - (ox * c - oy * s);
    centreY = knotY - (oy * c + ox * s);
}

float Balloon::GetHitPointX(int index)
{
    // An index out of range falls back to the centre.
    if (index < 0 || index >= kHitPoints)
        return centreX;
    const float a = -GetAngle() * kDegreesToRadians;
    return static_cast<float>(hitPointX[index]) * std::cos(a) - static_cast<float>(hitPointY[index]) * std::sin(a) +
           centreX;
}

float Balloon::GetHitPointY(int index)
{
    if (index < 0 || index >= kHitPoints)
        return centreY;
    const float a = -GetAngle() * kDegreesToRadians;
    return static_cast<float>(hitPointX[index]) * std::sin(a) + static_cast<float>(hitPointY[index]) * std::cos(a) +
           centreY;
}

int Balloon::GetWidth()
{
    return bodyImage != nullptr ? bodyImage->GetCelWidth() : 0;
}

int Balloon::GetHeight()
{
    return bodyImage != nullptr ? bodyImage->GetCelHeight() : 0;
}

// ---- shots ----

bool Balloon::MaskHits(int x, int y, int maskIndex) const
{
    // Only masks 0 to 3 exist; any other index, or an unset mask, never hits.
    if (maskIndex < 0 || maskIndex > 3 || hitMasks[maskIndex] == nullptr)
        return false;
    return hitMasks[maskIndex]->HitTestRotated(x, y, TruncateToInt(centreX), TruncateToInt(centreY), GetAngle());
}

int Balloon::HitTest(int x, int y, int maskIndex)
{
    // A popped balloon, or one with a shot already on its way, reports no hit.
    if (popped || pendingSmash != nullptr)
        return 0;
    return MaskHits(x, y, maskIndex) ? 1 : 0;
}

bool Balloon::InAimRange(const BalloonTargetListener* board, int x, int y, float radiusSquared,
                         float* distanceSquared) const
{
    // When this returns false early, *distanceSquared is not written.
    if (board == nullptr || popped || pendingSmash != nullptr)
        return false;
    const float dx = static_cast<float>(x) - centreX;
    const float dy = static_cast<float>(y) - centreY;
    *distanceSquared = dx * dx + dy * dy;
    return *distanceSquared < radiusSquared;
}

void Balloon::AddIfInRange(BalloonTargetListener* board, int x, int y, float radiusSquared)
{
    float distanceSquared = 0.0f;
    if (InAimRange(board, x, y, radiusSquared, &distanceSquared))
        board->InsertAimCandidate({this, distanceSquared, 0});
}

void Balloon::AimAtHitPoint(int index, float* angleOffset, float* radius) const
{
    // Hit point offsets are already in the balloon's frame, so unlike AimAtPoint no angle is taken
    // off.
    const float hx = static_cast<float>(hitPointX[index]);
    const float hy = static_cast<float>(hitPointY[index]);
    *radius = std::sqrt(hx * hx + hy * hy);
    *angleOffset = NegatedAngleOf(hx, hy, *radius);
}

void Balloon::AimAtPoint(int x, int y, float* angleOffset, float* radius) const
{
    const float dx = static_cast<float>(x) - centreX;
    const float dy = static_cast<float>(y) - centreY;
    *radius = std::sqrt(dx * dx + dy * dy);
    // Stored in the balloon's own frame, so the spot turns with the body until the shot lands.
    *angleOffset = NegatedAngleOf(dx, dy, *radius) - GetAngle() * kDegreesToRadians;
}

Smash* Balloon::MakeSmash(float angleOffset, float radius, int maskIndex)
{
    return new BalloonSmash(this, angleOffset, radius, maskIndex);
}

Smash* Balloon::CreateSmashAt(int x, int y, int autoAim, int maskIndex, bool* outTargeted)
{
    if (popped)
        return nullptr;
    float angleOffset = 0.0f;
    float radius = 0.0f;
    // Auto-aim skips the mask test and always aims at hit point 0, but refuses when a shot is
    // already pending.
    if (autoAim != 0) {
        if (pendingSmash != nullptr)
            return nullptr;
        AimAtHitPoint(0, &angleOffset, &radius);
        return MakeSmash(angleOffset, radius, maskIndex);
    }
    // The mask test comes first, so *outTargeted is set only when the point really hits an already
    // targeted balloon.
    if (!MaskHits(x, y, maskIndex))
        return nullptr;
    if (pendingSmash != nullptr) {
        if (outTargeted != nullptr)
            *outTargeted = true;
        return nullptr;
    }
    AimAtPoint(x, y, &angleOffset, &radius);
    return MakeSmash(angleOffset, radius, maskIndex);
}

void Balloon::SetPendingSmash(Smash* smash)
{
    pendingSmash = smash;
}

// ---- popping ----

void Balloon::Pop(bool batteryShot)
{
    // The particle ring and the score come only with a pop that needs a single hit. The sound
    // plays on every call.
    if (hitsToPop == 1)
        AddPopRing(15, centreX, centreY);
    PlayPopSound();
    popped = true;
    // For a held balloon the bunch is told only when there is no holder. For a free one both are
    // told.
    if (state == 0) {
        // The string falls from the hand.
        topDirY = -topDirY;
        if (holder != nullptr)
            holder->BalloonPopped(true);
        else if (bunch != nullptr)
            bunch->OnBalloonPopped();
    } else {
        if (holder != nullptr)
            holder->BalloonPopped(false);
        if (bunch != nullptr)
            bunch->OnBalloonPopped();
    }
    if (hitsToPop == 1)
        ReportScore(centreX, centreY, batteryShot);
}

void Balloon::ReportScore(float x, float y, bool batteryShot)
{
    if (holder != nullptr)
        holder->ReportPop(scoreValue, x, y, batteryShot);
    else if (bunch != nullptr)
        bunch->ReportPop(scoreValue, x, y, batteryShot);
}

void Balloon::PlayPopSound()
{
    static const int* const kPopSounds[4] = {&SOUND_BALLOON_HIT_0, &SOUND_BALLOON_HIT_1, &SOUND_BALLOON_HIT_2,
                                             &SOUND_BALLOON_HIT_3};
    // One of the four hit sounds is picked, placed horizontally at the knot.
    const int choice = CRand() % 4;
    PlayBalloonSoundAt(*kPopSounds[choice], knotX, 0);
}

void Balloon::AddPopRing(int count, float x, float y)
{
    if (count <= 0)
        return;
    // Clouds, half as many as pieces, appear unless cloudColour is negative. The default of 0
    // shows them.
    if (cloudColour >= 0)
        AddCloudRing(count / 2, x, y);
    const float slice = kTwoPi / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        // Each piece's angle lies within a quarter slice of its slot. Example: 15 pieces give 24°
        // slices, and piece 0 falls within [-6°, 6°).
        const float angle = RandomFloat(slice * 0.5f) + static_cast<float>(i) * slice - slice * 0.25f;
        const float r = RandomFloat(16.0f) + 8.0f;
        auto* const piece =
            new MovingFadingParticle(IMAGE_BALLOON_PARTICLES, x + std::cos(angle) * r, y + std::sin(angle) * r);
        // Each pop colour has six cels, so popColour picks a block of six.
        piece->cel = popColour * 6 + CRand() % 6;
        piece->SetFadeSpeed(CRand() % 10 + 20);
        const float speedX = RandomFloat(3.0f) + 2.0f;
        const float speedY = RandomFloat(3.0f) + 2.0f;
        const float vx = speedX * std::cos(angle);
        const float vy = speedY * std::sin(angle);
        piece->SetVelocity(vx, vy);
        // Velocity eases toward a tenth of its start, at a blend rate of 0.04.
        piece->SetEndVelocity(vx / 10.0f, vy / 10.0f);
        piece->SetVelocityBlendRate(0.04f);
        piece->delay = CRand() % 6;
        piece->SetFadeIn(true);
        particles->AddBehind(piece);
    }
}

void Balloon::AddCloudRing(int count, float x, float y)
{
    if (count <= 0)
        return;
    const float slice = kTwoPi / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float angle = RandomFloat(slice * 0.5f) + static_cast<float>(i) * slice - slice * 0.25f;
        const float r = RandomFloat(16.0f) + 8.0f;
        auto* const puff = new MovingFadingParticle(IMAGE_BALLOON_CLOUDS, x + std::cos(angle) * r - 24.0f,
                                                    y + std::sin(angle) * r - 24.0f);
        // Cloud cels come in blocks of three per colour.
        puff->cel = cloudColour * 3 + CRand() % 3;
        puff->SetFadeSpeed(CRand() % 20 + 10);
        const float speedX = (RandomFloat(3.0f) + 2.0f) * 0.25f;
        const float speedY = (RandomFloat(3.0f) + 2.0f) * 0.25f;
        const float vx = speedX * std::cos(angle);
        const float vy = speedY * std::sin(angle);
        puff->SetVelocity(vx, vy);
        puff->SetEndVelocity(vx / 10.0f, vy / 10.0f);
        puff->SetVelocityBlendRate(0.04f);
        puff->SetAdditive(true);
        particles->AddBehind(puff);
    }
}

// ---- drawing ----

void Balloon::Draw(Graphics* g)
{
    // The string is drawn first so the body covers its top. A popped balloon draws only the string
    // and particles.
    DrawString(g);
    if (!popped)
        DrawBody(g, -1, true);
    particles->Draw(g);
}

void Balloon::DrawString(Graphics* g)
{
    if (stringHidden)
        return;
    // An intact string always uses alpha 64; a popped one uses the fading stringAlpha.
    g->SetColor(Color(255, 255, 255, popped ? stringAlpha : 64));
    for (int i = 1; i < pointCount; ++i) {
        const BalloonStringPoint& from = points[i - 1];
        const BalloonStringPoint& to = points[i];
        // Starting one pixel along keeps the joints from being drawn twice.
        const Unit u = UnitOf(to.dirX, to.dirY, kUp);
        g->DrawLine(TruncateToInt(from.x + u.x), TruncateToInt(from.y + u.y), TruncateToInt(to.x),
                    TruncateToInt(to.y));
    }
}

namespace {

void DrawImageAtCentre(Graphics* g, Image* image, int cel, const Transform2D& transform, float x, float y)
{
    // A negative cel draws the whole image instead of one cel.
    if (cel < 0)
        g->DrawImageTransformF(image, transform, x, y);
    else
        g->DrawImageTransformRegionF(image, transform, image->GetCelRect(cel), x, y);
}

}  // namespace

void Balloon::DrawBody(Graphics* g, int cel, bool allowGlow)
{
    if (bodyImage == nullptr)
        return;
    Transform2D transform;
    transform.RotateDeg(GetAngle());
    // The glow is drawn additively at glowLevel brightness, then the body with alpha lowered by up
    // to 160 (95 at full glow). Image colourising is switched off again before returning.
    if (allowGlow && glowLevel > 0.0f && glowImage != nullptr) {
        const int glow = static_cast<int>(glowLevel * 255.0f);
        g->SetColorizeImages(true);
        g->SetDrawMode(DRAWMODE_ADDITIVE);
        g->SetColor(Color(glow, glow, glow));
        g->DrawImageTransformF(glowImage, transform, centreX, centreY);
        g->SetDrawMode(DRAWMODE_NORMAL);
        g->SetColor(Color(255, 255, 255, 255 - static_cast<int>(glowLevel * 160.0f)));
        DrawImageAtCentre(g, bodyImage, cel, transform, centreX, centreY);
        g->SetColorizeImages(false);
        return;
    }
    DrawImageAtCentre(g, bodyImage, cel, transform, centreX, centreY);
}

// ---- shots ----

BalloonSmash::BalloonSmash(Balloon* target, float offset, float r, int mask)
    : balloon(target), angleOffset(offset), radius(r), maskIndex(mask)
{
}

float BalloonSmash::ScreenAngle() const
{
    // Negating the sum turns the frame offset from NegatedAngleOf back into a screen angle that
    // follows the body's current rotation.
    return -(balloon->GetAngle() * kDegreesToRadians + angleOffset);
}

int BalloonSmash::GetX()
{
    // A frozen shot keeps its fixed point instead of following the balloon.
    if (frozen)
        return frozenX;
    return TruncateToInt(balloon->GetCentreX() + radius * std::cos(ScreenAngle()));
}

int BalloonSmash::GetY()
{
    if (frozen)
        return frozenY;
    return TruncateToInt(balloon->GetCentreY() + radius * std::sin(ScreenAngle()));
}

void BalloonSmash::Apply()
{
    // A frozen shot never pops the balloon.
    if (!frozen)
        balloon->Pop(batteryShot);
}

void BalloonSmash::Release()
{
    // Only an unfrozen shot clears the balloon's pending shot, which lets the balloon take another
    // one.
    if (!frozen)
        balloon->SetPendingSmash(nullptr);
}

MissSmash::MissSmash(int px, int py) : x(px), y(py) {}

PeaMissSmash::PeaMissSmash(BalloonBoard* owner, int px, int py, int mask)
    : MissSmash(px, py), board(owner), maskIndex(mask)
{
    // The board recognises this shot by this owner value.
    ownerValue = kShotKind;
}

}  // namespace Vorn

/*
 * Drives the rope clown as a pendulum: a phase advanced every step feeds swingAmplitude times its
 * sine into the deflection, and the swing angle is kUpRadians plus that deflection. Update
 * advances the phase, sounds each crossing of the lowest point, lets UpdateSwingState shrink or
 * grow the amplitude by state, and then places the picture and glow so the hang pixel stays on the
 * anchor. A punch starts in CreateSmashAt, which stores the point as a distance and angle from the
 * picture centre. The smash follows the swinging picture and, when applied, calls TakePunch
 * wherever the point has moved to.
 */
#include "game/circus/SwingingClown.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/Obstacle.h"
#include "game/circus/ObstacleSupport.h"
#include "game/kit/HitMask.h"

namespace Vorn {

using CircusFloor::kPi;
using CircusFloor::kUpRadians;

namespace {

// Update scales the phase speed by 0.01, so 2.2 advances the phase 0.022 radians per unit step.
constexpr float kStartSwingSpeed = 2.2f;
constexpr float kPlacedAmplitude = kPi / 2.0f;
// Below this amplitude the clown stops swinging in; at this deflection it has swung out.
constexpr float kTurnAmplitude = 2.0f * kPi / 5.0f;
constexpr float kLeaveDeflection = 3.0f * kPi / 5.0f;
// Amplitude change per unit step, either way. From pi/2 the swing falls below 2pi/5 after about
// (pi/10) / 0.003 ≈ 105 steps, and needs at least about 209 more to grow to 3pi/5.
constexpr float kAmplitudeStep = 0.003f;
constexpr float kPullUpSpeed = 6.0f;
// Phase speed set when a punch turns the swing round; a knocked-out clown eases it back down to 1.
constexpr float kPunchedSwingSpeed = 4.0f;
// The picture's pixel that hangs at the anchor, and the row of the glow's centre in the picture's pixels.
constexpr Vector2 kHangPixel{72.0f, 2.0f};
constexpr float kGlowCentreFromHang = -86.0f;
constexpr float kAimDistance = 48.0f;
constexpr int kKnockOutPoints = 100;


float ImageWidth() { return static_cast<float>(CircusFloor::Width(IMAGE_SWINGING_CLOWN)); }
float ImageHeight() { return static_cast<float>(CircusFloor::Height(IMAGE_SWINGING_CLOWN)); }

}  // namespace

SwingingClown::SwingingClown()
{
    centreX = 0.0f;
    centreY = 0.0f;
    SetHitPoints(1);
    wobbleSpeed = kStartSwingSpeed;
    state = SWINGING_IN;
    wobbleDirection = 1.0f;
    swingAmplitude = kPi;
}

// Also restarts the swing: phase pi/2 and amplitude pi/2 set angle to pi here, and Update then
// recomputes it from kUpRadians plus the deflection.
void SwingingClown::SetPosition(float x, float y)
{
    anchorX = x;
    anchorY = y;
    wobblePhase = kPi / 2.0f;
    swingAmplitude = kPlacedAmplitude;
    angle = kPi / 2.0f + swingAmplitude * std::sin(wobblePhase);
}

float SwingingClown::GetHeadAngle() { return -(angle + kUpRadians); }

// ---- update ----

bool SwingingClown::Update(float step)
{
    UpdateHighlight(step);
    UpdateImpact(step);
    // The deflection comes from the phase before this step's advance, so the angle trails the
    // phase by one step.
    const float deflection = swingAmplitude * std::sin(wobblePhase);
    // Flipping wobbleDirection runs the phase backwards, which turns the swing round without a
    // jump in position.
    wobblePhase += wobbleSpeed * 0.01f * wobbleDirection * step;
    const float oldAngle = angle;
    angle = kUpRadians + deflection;
    if (state != KNOCKED_OUT)
        PlaySwingSound(oldAngle, deflection);
    // On false the geometry is not updated and the clown is finished.
    if (!UpdateSwingState(step, deflection))
        return false;
    UpdateGeometry();
    return true;
}

void SwingingClown::PlaySwingSound(float oldAngle, float deflection) const
{
    // A crossing means the new deflection and the old angle lie on opposite sides of kUpRadians; a
    // deflection of exactly zero counts with the lower side.
    const bool passedLowest =
        (deflection > 0.0f && oldAngle < kUpRadians) || (deflection <= 0.0f && oldAngle > kUpRadians);
    if (passedLowest)
        CircusFloor::Play(SOUND_SWING, 0);
}

bool SwingingClown::UpdateSwingState(float step, float deflection)
{
    switch (state) {
    case SWINGING_IN:
        swingAmplitude -= kAmplitudeStep * step;
        if (swingAmplitude < kTurnAmplitude)
            state = SWINGING_OUT;
        return true;
    // The anchor rises 6 pixels per step to pull the clown up, while the speed eases by 0.01 per
    // step toward 1, so a punched speed of 4 takes 300 steps to settle.
    case KNOCKED_OUT:
        anchorY -= kPullUpSpeed * step;
        if (wobbleSpeed > 1.0f)
            wobbleSpeed = std::max(1.0f, wobbleSpeed - 0.01f * step);
        // Falls through, so a knocked-out clown also grows its swing and ends by the same test.
        [[fallthrough]];
    case SWINGING_OUT:
        // The test uses the deflection, so the clown only leaves once it actually swings out to
        // 3pi/5.
        if (std::fabs(deflection) >= kLeaveDeflection)
            return false;
        swingAmplitude += kAmplitudeStep * step;
        return true;
    default:
        return true;
    }
}

void SwingingClown::UpdateGeometry()
{
    const float t = angle - kUpRadians;
    const float c = std::cos(t);
    const float s = std::sin(t);
    // a and b are the hang pixel measured from the picture centre; rotating them by the deflection
    // and subtracting from the anchor keeps that pixel on the anchor at every angle.
    const float a = kHangPixel.x - ImageWidth() / 2.0f;
    const float b = kHangPixel.y - ImageHeight() / 2.0f;
    centreX = anchorX - (c * a - s * b);
    centreY = anchorY - (s * a + c * b);
    // With the same a and its own row, the glow centre ends up 88 picture pixels (2 minus -86)
    // below the picture centre along the picture's rotated vertical axis.
    const float glowB = kGlowCentreFromHang - ImageHeight() / 2.0f;
    glowX = anchorX - (c * a - s * glowB);
    glowY = anchorY - (s * a + c * glowB);
}

// ---- punches ----

Rect SwingingClown::HitRect(int reach)
{
    int e = 0;
    // The rectangle widens by e on every side for longer reaches: reach 2 gives (-30, 146, 187,
    // 233); any reach outside 1..3 gets the bare rectangle.
    switch (reach) {
    case 1: e = 20; break;
    case 2: e = 30; break;
    case 3: e = 40; break;
    default: break;
    }
    return Rect(-e, 176 - e, 127 + 2 * e, 173 + 2 * e);
}

bool SwingingClown::HitTest(int x, int y, int reach)
{
    const Rect rect = HitRect(reach);
    // The same rotation the drawing uses, in degrees, so the rectangle turns with the picture
    // around its truncated centre.
    const float degrees = -(angle - kUpRadians) * CircusFloor::kRadiansToDegrees;
    return HitTestSwingingClownRect(x, y, &rect, TruncateToInt(centreX), TruncateToInt(centreY), degrees);
}

Smash* SwingingClown::CreateSmashAt(int x, int y, int hits, bool autoAim, bool fromLeft, int reach, bool* touched)
{
    (void)autoAim;  // every caller aims at the point itself
    // touched is set before the knock-out check, so a point on a clown that takes no further punch
    // still counts as reaching it.
    if (!HitTest(x, y, reach))
        return nullptr;
    if (touched != nullptr)
        *touched = true;
    // A clown already pulled up after a knock-out takes no further punch.
    if (hitsTaken >= hitPoints || state == KNOCKED_OUT)
        return nullptr;
    auto* const smash = new SwingingClownSmash();
    const float dx = static_cast<float>(x) - centreX;
    const float dy = static_cast<float>(y) - centreY;
    smash->distance = std::sqrt(dx * dx + dy * dy);
    if (smash->distance > 0.0f) {
        // The clamp keeps rounding out of acos's domain. acos gives only 0..pi, so the sign of dy
        // picks the half that makes GetX and GetY rebuild this point at the current head angle.
        const float ux = std::clamp(dx / smash->distance, -1.0f, 1.0f);
        const float a = std::acos(ux);
        smash->offsetAngle = dy < 0.0f ? a - GetHeadAngle() : -a - GetHeadAngle();
    } else {
        // A point on the centre stays there at any angle, so any offset angle serves.
        smash->offsetAngle = -GetHeadAngle();
    }
    smash->clown = this;
    smash->hits = hits;
    smash->fromLeft = fromLeft;
    smash->gloveKind = reach;
    return smash;
}

void SwingingClown::TakePunch(int hits, bool fromLeft, float x, float y)
{
    if (state == KNOCKED_OUT) {
        // Already on its way up (a power punch got there first): no second knock-out.
        ShowImpact(x, y);
        return;
    }
    // Any hit count of at least hitsLeft knocks the clown out at once.
    hitsLeft -= hits;
    PlaySmack(anchorX);
    if (hitsLeft <= 0) {
        state = KNOCKED_OUT;
        if (obstacle != nullptr)
            obstacle->NotifyBoard();
        if (CircusTargetListener* const board = Board())
            board->ScoreHit(kKnockOutPoints, x, y, hits == 100, true);
    }
    // The clown always swings on away from the glove's side.
    const float c = std::cos(wobblePhase) * wobbleDirection;
    if ((fromLeft && c > 0.0f) || (!fromLeft && c < 0.0f)) {
        wobbleDirection = -wobbleDirection;
        wobbleSpeed = kPunchedSwingSpeed;
    }
    ShowImpact(x, y);
    // The cry plays for every punch reaching a clown not yet knocked out, the knock-out punch
    // included.
    PlayAway(anchorX);
}

// ---- hover and aim ----

float SwingingClown::GetAimX() { return centreX + kAimDistance * std::cos(-(GetHeadAngle() + kPi / 2.0f)); }
// The aim point lies 48 pixels from the picture centre, a quarter turn from the head angle.
float SwingingClown::GetAimY() { return centreY + kAimDistance * std::sin(-(GetHeadAngle() + kPi / 2.0f)); }

// ---- drawing ----

void SwingingClown::Draw(Graphics* g)
{
    Transform2D transform;
    transform.RotateRad(-(angle - kUpRadians));
    if (IMAGE_SWINGING_CLOWN != nullptr)
        g->DrawImageTransformF(IMAGE_SWINGING_CLOWN, transform, centreX, centreY);
    if (highlight > 0.0f && IMAGE_SWINGING_CLOWN_GLOW != nullptr) {
        g->SetColorizeImages(true);
        // The glow is drawn twice: colorized at the full highlight alpha, then added on top at 15
        // percent of it, so highlight 1 gives alphas 255 and 38.
        g->SetColor(Color(240, 255, 80, static_cast<int>(highlight * 255.0f)));
        g->DrawImageTransformF(IMAGE_SWINGING_CLOWN_GLOW, transform, glowX, glowY);
        g->SetDrawMode(DRAWMODE_ADDITIVE);
        g->SetColor(Color(240, 255, 80, static_cast<int>(highlight * 38.25f)));
        g->DrawImageTransformF(IMAGE_SWINGING_CLOWN_GLOW, transform, glowX, glowY);
        g->SetDrawMode(DRAWMODE_NORMAL);
        g->SetColorizeImages(false);
    }
    DrawImpact(g);
}

// ---- the punch ----

int SwingingClownSmash::GetX()
{
    // Unfrozen, the stored distance and offset angle are turned by the clown's current head angle.
    if (frozen)
        return frozenX;
    SwingingClown* const target = GetClown();
    return TruncateToInt(target->GetCentreX() + distance * std::cos(-(target->GetHeadAngle() + offsetAngle)));
}

int SwingingClownSmash::GetY()
{
    if (frozen)
        return frozenY;
    SwingingClown* const target = GetClown();
    return TruncateToInt(target->GetCentreY() + distance * std::sin(-(target->GetHeadAngle() + offsetAngle)));
}

void SwingingClownSmash::Apply()
{
    if (frozen)
        return;
    // The clown takes the punch at the point's current truncated position, where the impact then
    // shows.
    const float px = static_cast<float>(GetX());
    const float py = static_cast<float>(GetY());
    GetClown()->TakePunch(hits, fromLeft, px, py);
}

}  // namespace Vorn

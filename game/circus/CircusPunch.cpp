/*
 * Gives each glove kind its pictures and flight scales, and builds the 3D quadratic Bézier a glove
 * flies along: from a bottom corner to the clicked point, or the power punch's fixed sweep across
 * the screen. A glove already in flight can be re-aimed at a moving target while its scales stay.
 * GloveHeading turns the curve's tangent into the angle the glove is drawn at. GloveMissSmash
 * reports a punch that found no clown to the board as a miss when it lands.
 */
#include "game/circus/CircusPunch.h"

#include <algorithm>
#include <cmath>

#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusBoard.h"
#include "game/kit/Curves.h"

namespace Vorn {

namespace {

constexpr float kTwoPi = 6.2831855f;

// Indexed by GloveKind. The three floats are the scales at the start, the control point and the
// end of the flight.
const GloveLook kLooks[4] = {
    {&IMAGE_NORMAL_GLOVE, &IMAGE_NORMAL_GLOVE_BLUR, 1.0f, 0.5f, 0.1f},
    {&IMAGE_LARGE_GLOVE, &IMAGE_LARGE_GLOVE_BLUR, 1.2f, 0.6f, 0.12f},
    {&IMAGE_GOLDEN_GLOVE, &IMAGE_GOLDEN_GLOVE_BLUR, 1.4f, 0.7f, 0.2f},
    {&IMAGE_POWER_PUNCH, &IMAGE_POWER_PUNCH_BLUR, 2.0f, 0.01f, 1.0f},
};

}  // namespace

const GloveLook& GetGloveLook(int kind)
{
    if (kind < GLOVE_NORMAL || kind > GLOVE_POWER_PUNCH)
        return kLooks[GLOVE_NORMAL];
    return kLooks[kind];
}

Image* GloveBlurFor(const Image* gloveImage)
{
    // Only the normal, large and golden pictures are matched. Any other picture, null included,
    // gets the power punch's blur.
    for (int kind = GLOVE_NORMAL; kind < GLOVE_POWER_PUNCH; ++kind) {
        if (gloveImage != nullptr && gloveImage == *kLooks[kind].image)
            return *kLooks[kind].blur;
    }
    return IMAGE_POWER_PUNCH_BLUR;
}

void AimGloveCurve(QuadBezier3D& curve, int targetX, int targetY, bool fromLeft, const GloveLook& look)
{
    const float startX = fromLeft ? 0.0f : 800.0f;
    const float x = static_cast<float>(targetX);
    const float y = static_cast<float>(targetY);
    curve.SetEnd(x, y, look.endScale);
    curve.SetStart(startX, 600.0f, look.startScale);
    // The control point sits halfway across at the target's height. Aimed from the left at (400,
    // 200), the curve runs from (0, 600) through control (200, 200) to (400, 200).
    curve.SetControl((x + startX) / 2.0f, y, look.controlScale);
}

void FollowGloveTarget(QuadBezier3D& curve, int targetX, int targetY)
{
    const float x = static_cast<float>(targetX);
    const float y = static_cast<float>(targetY);
    // Only the 2D setters are called, so the scales set by AimGloveCurve stay. The new control
    // point is halfway between the curve's start x0 and the target.
    curve.QuadBezier2D::SetEnd(x, y);
    curve.QuadBezier2D::SetControl((x + curve.x0) / 2.0f, y);
}

void AimPowerPunchCurve(QuadBezier3D& curve)
{
    const GloveLook& look = kLooks[GLOVE_POWER_PUNCH];
    curve.SetStart(800.0f, 500.0f, look.startScale);
    curve.SetControl(400.0f, 150.0f, look.controlScale);
    curve.SetEnd(-100.0f, 400.0f, look.endScale);
}

float GloveHeading(const QuadBezier3D& curve, float t, float factor)
{
    float tx = curve.GetTangentX(t);
    float ty = curve.GetTangentY(t);
    const float length = std::sqrt(tx * tx + ty * ty);
    // A curve whose points coincide has no direction; the glove then points along the x axis.
    if (length > 0.0f) {
        tx /= length;
        ty /= length;
    } else {
        tx = 1.0f;
        ty = 0.0f;
    }
    // The clamp keeps acos defined when factor times tx falls just outside [-1, 1]. A tangent of
    // (0, -1) with factor 1 gives acos(0) = pi/2, and since ty < 0 the result is 2 pi minus that,
    // 3 pi/2.
    const float angle = std::acos(std::clamp(factor * tx, -1.0f, 1.0f));
    return ty >= 0.0f ? angle : kTwoPi - angle;
}

GloveMissSmash::GloveMissSmash(CircusBoard* owner, int px, int py) : x(px), y(py), board(owner) {}

void GloveMissSmash::Apply()
{
    // An inactive smash lands without telling the board of a miss.
    if (active && board != nullptr)
        board->OnMissedPunch(x, y);
}

}  // namespace Vorn

/*
 * Drives a sign sideways along a quadratic curve. SetEntry or SetExit sets the curve and resets t.
 * StepIn or StepOut then advances t at a fixed rate and places the sign, its shear and its speed.
 */
#include "game/kit/SlidingSign.h"

#include "engine/graphics/Image.h"

namespace Vorn {

namespace {

constexpr float kCentreX = 400.0f;
constexpr float kScreenWidth = 800.0f;

float WidthOf(const Image* image)
{
    return image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f;
}

}  // namespace

float SignSpeed(const QuadBezier1D& curve, float t, float step)
{
    // Half the curve's derivative, scaled by the step. Entering from -200 to 400 gives 600 at t =
    // 0, so speed 9 at step 1, falling to 0 at the centre because the control point equals the
    // end.
    const float halfDerivative = (curve.control - curve.start) * (1.0f - t) + t * (curve.end - curve.control);
    return halfDerivative * 0.015f * step;
}

void SlidingSign::SetEntry(const Image* sign)
{
    x = -WidthOf(sign);
    curve.SetStart(-WidthOf(sign));
    curve.SetControl(kCentreX);
    curve.SetEnd(kCentreX);
    t = 0.0f;
}

void SlidingSign::SetExit(const Image* sign)
{
    curve.SetStart(kCentreX);
    curve.SetControl(kCentreX);
    curve.SetEnd(WidthOf(sign) + kScreenWidth);
    t = 0.0f;
}

bool SlidingSign::Advance(float rate, float step)
{
    t += rate * step;
    // Clamping makes the last placement land exactly on the curve's end.
    if (t >= 1.0f) {
        t = 1.0f;
        return true;
    }
    return false;
}

void SlidingSign::PlaceEntering(float step)
{
    x = curve.Evaluate(t);
    shear = (1.0f - t) * -kShearAtEdge;
    speed = SignSpeed(curve, t, step);
}

void SlidingSign::PlaceLeaving(float step)
{
    x = curve.Evaluate(t);
    shear = t * kShearAtEdge;
    speed = SignSpeed(curve, t, step);
}

bool SlidingSign::StepIn(float step)
{
    const bool arrived = Advance(kInRate, step);
    PlaceEntering(step);
    return arrived;
}

bool SlidingSign::StepOut(float step)
{
    const bool gone = Advance(kOutRate, step);
    PlaceLeaving(step);
    return gone;
}

void SlidingSign::Rest()
{
    shear = 0.0f;
    speed = 0.0f;
}

}  // namespace Vorn

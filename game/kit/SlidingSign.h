#pragma once
// A sign that slides along a curve: in from just off the left edge to the centre, a rest there, and out
// past the right edge, leaning against its motion while it moves. The end signs, the level-start sign
// and the mini-game signs are made of it.

#include "game/kit/Curves.h"

namespace Vorn {

class Image;

// Half the derivative of the curve at t, times 0.015 and the step: how fast a sign moves, to lean its
// sparkles along the motion.
float SignSpeed(const QuadBezier1D& curve, float t, float step);

struct SlidingSign {
    // The shear of a sign at the screen's edge, leaning back as it comes in and forward as it goes.
    static constexpr float kShearAtEdge = 3.0f;
    // How far along the curve a sign moves per step coming in and going out.
    static constexpr float kInRate = 0.015f;
    static constexpr float kOutRate = 0.02f;

    QuadBezier1D curve;
    float t = 0.0f;  // along the curve, 0 to 1
    float x = 0.0f;  // the sign's centre
    float shear = 0.0f;
    float speed = 0.0f;

    // Just off the left edge, at the start of the curve to the centre.
    void SetEntry(const Image* sign);
    // At the start of the curve from the centre off the right edge.
    void SetExit(const Image* sign);
    // On along the curve by rate * step, at most to its end; true when the end is reached.
    bool Advance(float rate, float step);
    // Placed at t while coming in (leaning back) or going out (leaning forward); the step sets the speed.
    void PlaceEntering(float step);
    void PlaceLeaving(float step);
    // A step of coming in at kInRate, or of going out at kOutRate: on along the curve and placed there;
    // true on the step that reaches the curve's end.
    bool StepIn(float step);
    bool StepOut(float step);
    // Resting: upright and still.
    void Rest();
};

}  // namespace Vorn

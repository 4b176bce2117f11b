#pragma once
// The small curves the game animates along: quadratic and cubic Bezier records in one to three
// dimensions, the two ease functions and a cardinal spline. All values are single-precision floats.

namespace Vorn {

struct QuadBezier1D {
    float start = 0.0f;
    float control = 0.0f;
    float end = 0.0f;

    QuadBezier1D() = default;
    void SetStart(float v) { start = v; }
    void SetControl(float v) { control = v; }
    void SetEnd(float v) { end = v; }
    // Index 0 start, 1 control, 2 end; other indexes are ignored.
    void SetPoint(int index, float v);
    // t clamped to [0, 1].
    float Evaluate(float t) const;
};

struct QuadBezier2D {
    float x0 = 0.0f, x1 = 0.0f, x2 = 0.0f;
    float y0 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    QuadBezier2D() = default;
    void SetStart(float x, float y) { SetPoint(0, x, y); }
    void SetControl(float x, float y) { SetPoint(1, x, y); }
    void SetEnd(float x, float y) { SetPoint(2, x, y); }
    // Index 0 start, 1 control, 2 end; other indexes are ignored.
    void SetPoint(int index, float x, float y);
    // t below 0 counts as 0; above 1 the curve is extended.
    void Evaluate(float t, float* x, float* y) const;
    // x moves linearly from start to end, y follows the curve.
    void EvaluateLinearX(float t, float* x, float* y) const;
    // Half the derivative at t (t not clamped). Where the derivative vanishes (a control point on
    // an end point, a collapsed curve) the components still name a direction, never (0, 0).
    float GetTangentX(float t) const;
    float GetTangentY(float t) const;
    void GetTangent(float t, float* dx, float* dy) const;
};

// Keeps the x and y values where a QuadBezier2D has them, so the 2D setters and tangents apply too.
struct QuadBezier3D : QuadBezier2D {
    float z0 = 0.0f, z1 = 0.0f, z2 = 0.0f;

    QuadBezier3D() = default;
    using QuadBezier2D::SetControl;
    using QuadBezier2D::SetEnd;
    using QuadBezier2D::SetStart;
    void SetStart(float x, float y, float z);
    void SetControl(float x, float y, float z);
    void SetEnd(float x, float y, float z);
    // t clamped to [0, 1].
    void Evaluate(float t, float* x, float* y, float* z) const;
    float EvaluateX(float t) const;
};

struct CubicBezier1D {
    float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    CubicBezier1D() = default;
    CubicBezier1D(float p0, float p1, float p2, float p3) : value{p0, p1, p2, p3} {}
    // Indexes 0..3; other indexes are ignored.
    void SetPoint(int index, float v);
    // t clamped to [0, 1].
    float Evaluate(float t) const;
};

struct CubicBezier2D {
    float x0 = 0.0f, x1 = 0.0f, x2 = 0.0f, x3 = 0.0f;
    float y0 = 0.0f, y1 = 0.0f, y2 = 0.0f, y3 = 0.0f;

    CubicBezier2D() = default;
    void SetStart(float x, float y) { SetPoint(0, x, y); }
    void SetEnd(float x, float y) { SetPoint(3, x, y); }
    // Relative to the current start and end points: call after SetStart and SetEnd.
    void SetStartHandle(float dx, float dy) { SetPoint(1, x0 + dx, y0 + dy); }
    void SetEndHandle(float dx, float dy) { SetPoint(2, x3 - dx, y3 - dy); }
    // Indexes 0..3; other indexes are ignored.
    void SetPoint(int index, float x, float y);
    // t clamped to [0, 1].
    void Evaluate(float t, float* x, float* y) const;
    float EvaluateX(float t) const;
};

// 2t - t^2, t clamped to [0, 1]: rises from 0 to 1, fast at first.
float EaseOutRise(float t);
// (1 - t)^2, t clamped to [0, 1]: falls from 1 to 0, fast at first.
float EaseOutFall(float t);

struct SplinePoint {
    float x;
    float y;
};

// The point at t (0..1 over the whole spline, clamped) on the cardinal spline through count points;
// a closed spline runs back from the last point to the first. Nothing is written for count < 1.
void CardinalSplinePoint(const SplinePoint* points, int count, float t, bool closed, float tension, float* x,
                         float* y);
// The derivative of the open spline through 12 points at t (clamped to [0, 1]). Where it vanishes
// (coincident points, tension 0 at an end) it still names a direction, never (0, 0).
void CardinalSplineTangent12(const SplinePoint* points, float t, float tension, float* dx, float* dy);

}  // namespace Vorn

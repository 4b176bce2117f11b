#include "game/kit/Curves.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Vorn {

namespace {

float Clamp01(float t)
{
    return std::clamp(t, 0.0f, 1.0f);
}

// Each weight is rounded to a float before it meets the points, as everywhere in these curves.
struct QuadWeights {
    float c0, c1, c2;
    explicit QuadWeights(float t) : c0((1.0f - t) * (1.0f - t)), c1(2.0f * (t - t * t)), c2(t * t) {}
    float Mix(float start, float control, float end) const { return c1 * control + c0 * start + c2 * end; }
};

struct CubicWeights {
    float b0, b1, b2, b3;
    explicit CubicWeights(float t)
    {
        const float s = 1.0f - t;
        b0 = s * s * s;
        b1 = 3.0f * t * s * s;
        b2 = 3.0f * t * t * s;
        b3 = t * t * t;
    }
    float Mix(float v0, float v1, float v2, float v3) const { return b1 * v1 + b0 * v0 + b2 * v2 + b3 * v3; }
};

// Derivatives of the cubic weights with respect to the parameter.
struct CubicSlopeWeights {
    float w0, w1, w2, w3;
    explicit CubicSlopeWeights(float u)
    {
        const float s = 1.0f - u;
        w0 = -3.0f * s * s;
        w1 = 3.0f * s * s - 6.0f * u * s;
        w2 = 6.0f * u * s - 3.0f * u * u;
        w3 = 3.0f * u * u;
    }
    float Mix(float v0, float v1, float v2, float v3) const { return w1 * v1 + w0 * v0 + w2 * v2 + w3 * v3; }
};

// Below this a direction is treated as none: users divide by its length, and a length that
// underflows to 0 would turn their positions and angles into NaN.
constexpr float DEGENERATE_DIRECTION = 1e-6f;

bool HasDirection(float dx, float dy)
{
    return std::fabs(dx) + std::fabs(dy) > DEGENERATE_DIRECTION;
}

// The first of the candidate directions that has one; (1, 0) when all of them vanish.
void FirstDirection(std::initializer_list<SplinePoint> candidates, float* dx, float* dy)
{
    for (const SplinePoint& candidate : candidates) {
        if (HasDirection(candidate.x, candidate.y)) {
            *dx = candidate.x;
            *dy = candidate.y;
            return;
        }
    }
    *dx = 1.0f;
    *dy = 0.0f;
}

// The segment of a cardinal spline at t: its cubic Bezier control points and the parameter in it.
struct SplineSegment {
    SplinePoint a, b, c, d;  // before, start, end, after
    float u = 0.0f;

    SplinePoint Control1(float tension) const { return {b.x + tension * (c.x - a.x), b.y + tension * (c.y - a.y)}; }
    SplinePoint Control2(float tension) const { return {c.x - tension * (d.x - b.x), c.y - tension * (d.y - b.y)}; }
};

SplineSegment FindSegment(const SplinePoint* points, int count, float t, bool closed)
{
    SplineSegment segment;
    const float clamped = Clamp01(t);
    if (closed) {
        const float g = clamped * static_cast<float>(count);
        const int d = static_cast<int>(g);
        segment.u = g - static_cast<float>(d);
        segment.b = points[d % count];
        segment.c = points[(d + 1) % count];
        segment.d = points[(d + 2) % count];
        segment.a = points[d == 0 ? count - 1 : (d - 1) % count];
    } else {
        const int last = count - 1;
        const float g = clamped * static_cast<float>(last);
        const int d = std::min(static_cast<int>(g), last);
        segment.u = g - static_cast<float>(d);
        segment.b = points[d];
        segment.c = points[std::min(d + 1, last)];
        segment.a = points[std::max(d - 1, 0)];
        segment.d = points[std::min(d + 2, last)];
    }
    return segment;
}

}  // namespace

void QuadBezier1D::SetPoint(int index, float v)
{
    switch (index) {
    case 0: start = v; break;
    case 1: control = v; break;
    case 2: end = v; break;
    default: break;
    }
}

float QuadBezier1D::Evaluate(float t) const
{
    return QuadWeights(Clamp01(t)).Mix(start, control, end);
}

void QuadBezier2D::SetPoint(int index, float x, float y)
{
    switch (index) {
    case 0: x0 = x; y0 = y; break;
    case 1: x1 = x; y1 = y; break;
    case 2: x2 = x; y2 = y; break;
    default: break;
    }
}

void QuadBezier2D::Evaluate(float t, float* x, float* y) const
{
    const QuadWeights w(std::max(t, 0.0f));
    *x = w.Mix(x0, x1, x2);
    *y = w.Mix(y0, y1, y2);
}

void QuadBezier2D::EvaluateLinearX(float t, float* x, float* y) const
{
    const float from = std::max(t, 0.0f);
    *x = x0 + from * (x2 - x0);
    *y = QuadWeights(from).Mix(y0, y1, y2);
}

void QuadBezier2D::GetTangent(float t, float* dx, float* dy) const
{
    const float tx = (x1 - x0) * (1.0f - t) + t * (x2 - x1);
    const float ty = (y1 - y0) * (1.0f - t) + t * (y2 - y1);
    // Where the derivative vanishes (a control point on an end point gives that at the end), the
    // chord is the limit direction; a fully collapsed curve still needs one.
    FirstDirection({{tx, ty}, {x2 - x0, y2 - y0}, {x1 - x0, y1 - y0}}, dx, dy);
}

float QuadBezier2D::GetTangentX(float t) const
{
    float dx = 0.0f;
    float dy = 0.0f;
    GetTangent(t, &dx, &dy);
    return dx;
}

float QuadBezier2D::GetTangentY(float t) const
{
    float dx = 0.0f;
    float dy = 0.0f;
    GetTangent(t, &dx, &dy);
    return dy;
}

void QuadBezier3D::SetStart(float x, float y, float z)
{
    SetPoint(0, x, y);
    z0 = z;
}

void QuadBezier3D::SetControl(float x, float y, float z)
{
    SetPoint(1, x, y);
    z1 = z;
}

void QuadBezier3D::SetEnd(float x, float y, float z)
{
    SetPoint(2, x, y);
    z2 = z;
}

void QuadBezier3D::Evaluate(float t, float* x, float* y, float* z) const
{
    const QuadWeights w(Clamp01(t));
    *x = w.Mix(x0, x1, x2);
    *y = w.Mix(y0, y1, y2);
    *z = w.Mix(z0, z1, z2);
}

float QuadBezier3D::EvaluateX(float t) const
{
    return QuadWeights(Clamp01(t)).Mix(x0, x1, x2);
}

void CubicBezier1D::SetPoint(int index, float v)
{
    if (index >= 0 && index < 4)
        value[index] = v;
}

float CubicBezier1D::Evaluate(float t) const
{
    return CubicWeights(Clamp01(t)).Mix(value[0], value[1], value[2], value[3]);
}

void CubicBezier2D::SetPoint(int index, float x, float y)
{
    switch (index) {
    case 0: x0 = x; y0 = y; break;
    case 1: x1 = x; y1 = y; break;
    case 2: x2 = x; y2 = y; break;
    case 3: x3 = x; y3 = y; break;
    default: break;
    }
}

void CubicBezier2D::Evaluate(float t, float* x, float* y) const
{
    const CubicWeights w(Clamp01(t));
    *x = w.Mix(x0, x1, x2, x3);
    *y = w.Mix(y0, y1, y2, y3);
}

float CubicBezier2D::EvaluateX(float t) const
{
    return CubicWeights(Clamp01(t)).Mix(x0, x1, x2, x3);
}

float EaseOutRise(float t)
{
    return QuadWeights(Clamp01(t)).Mix(0.0f, 1.0f, 1.0f);
}

float EaseOutFall(float t)
{
    return QuadWeights(Clamp01(t)).Mix(1.0f, 0.0f, 0.0f);
}

void CardinalSplinePoint(const SplinePoint* points, int count, float t, bool closed, float tension, float* x,
                         float* y)
{
    if (points == nullptr || count < 1)
        return;
    const SplineSegment s = FindSegment(points, count, t, closed);
    const SplinePoint p1 = s.Control1(tension);
    const SplinePoint p2 = s.Control2(tension);
    const CubicWeights w(s.u);
    *x = w.Mix(s.b.x, p1.x, p2.x, s.c.x);
    *y = w.Mix(s.b.y, p1.y, p2.y, s.c.y);
}

void CardinalSplineTangent12(const SplinePoint* points, float t, float tension, float* dx, float* dy)
{
    constexpr int COUNT = 12;
    const SplineSegment s = FindSegment(points, COUNT, t, false);
    const SplinePoint p1 = s.Control1(tension);
    const SplinePoint p2 = s.Control2(tension);
    const CubicSlopeWeights w(s.u);
    const float tx = w.Mix(s.b.x, p1.x, p2.x, s.c.x);
    const float ty = w.Mix(s.b.y, p1.y, p2.y, s.c.y);
    // Coincident points (a string not yet stretched) or tension 0 at the end give no derivative;
    // fall back on ever wider chords around t.
    FirstDirection({{tx, ty},
                    {s.c.x - s.b.x, s.c.y - s.b.y},
                    {s.d.x - s.a.x, s.d.y - s.a.y},
                    {points[COUNT - 1].x - points[0].x, points[COUNT - 1].y - points[0].y}},
                   dx, dy);
}

}  // namespace Vorn

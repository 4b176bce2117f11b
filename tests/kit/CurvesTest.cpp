/*
 * Checks the quadratic and cubic Bezier types, the ease functions and the cardinal spline helpers
 * against closed forms computed in double. A parameter below 0 counts as 0 in every case checked.
 * Above 1, QuadBezier2D::Evaluate and EvaluateLinearX keep extrapolating, while the 1D, 3D and
 * cubic evaluators and the ease functions clamp at 1, and the spline stays on its last point.
 * Tangents are checked for value where the derivative is nonzero. In degenerate layouts they are
 * checked only for being finite and nonzero, with the expected direction where one is known.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/kit/Curves.h"

namespace Vorn {
namespace {

// Absolute tolerance for float results compared with the double references.
constexpr float TOLERANCE = 1e-3f;

struct Point2 {
    double x;
    double y;
};

// The closed forms, in double, straight from the Bernstein polynomials.
double Quad(double p0, double p1, double p2, double t)
{
    // For example, p0 0, p1 100, p2 0 at t 0.5 gives 0.25 * 0 + 0.5 * 100 + 0.25 * 0 = 50, the
    // arc's peak height.
    return (1 - t) * (1 - t) * p0 + 2 * t * (1 - t) * p1 + t * t * p2;
}

double Cubic(double p0, double p1, double p2, double p3, double t)
{
    const double s = 1 - t;
    return s * s * s * p0 + 3 * t * s * s * p1 + 3 * t * t * s * p2 + t * t * t * p3;
}

// The angle between a direction and the expected one, for tangents whose length does not matter.
void ExpectSameDirection(float dx, float dy, double ex, double ey, const std::string& what)
{
    ASSERT_TRUE(std::isfinite(dx) && std::isfinite(dy)) << what;
    const double length = std::hypot(dx, dy);
    ASSERT_GT(length, 0.0) << what;
    const double expectedLength = std::hypot(ex, ey);
    EXPECT_NEAR(dx / length, ex / expectedLength, 1e-4) << what;
    EXPECT_NEAR(dy / length, ey / expectedLength, 1e-4) << what;
}

// Start (0, 0), control (50, 100), end (100, 0): a symmetric arc whose curve peaks at y 50.
QuadBezier2D Arc()
{
    QuadBezier2D arc;
    arc.SetStart(0, 0);
    arc.SetControl(50, 100);
    arc.SetEnd(100, 0);
    return arc;
}

TEST(Curves, QuadBezier2DFollowsTheClosedFormAndExtendsPastItsEnd)
{
    const QuadBezier2D arc = Arc();
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f, 1.5f, 2.0f}) {
        float x = 0, y = 0;
        arc.Evaluate(t, &x, &y);
        EXPECT_NEAR(x, Quad(0, 50, 100, t), TOLERANCE) << t;
        EXPECT_NEAR(y, Quad(0, 100, 0, t), TOLERANCE) << t;
    }
    // At t 2, x = 0 + 2 * 2 * (-1) * 50 + 4 * 100 = 200 and y = 2 * 2 * (-1) * 100 = -400. So
    // Evaluate extrapolates past the end instead of clamping, while below 0 it stops at the start.
    float x = 0, y = 0;
    arc.Evaluate(2.0f, &x, &y);
    EXPECT_FLOAT_EQ(x, 200.0f);
    EXPECT_FLOAT_EQ(y, -400.0f);
    arc.Evaluate(-1.0f, &x, &y);
    EXPECT_FLOAT_EQ(x, 0.0f) << "before the start counts as the start";
    EXPECT_FLOAT_EQ(y, 0.0f);
}

TEST(Curves, QuadBezier2DLinearXMovesEvenlyWhileYCurves)
{
    QuadBezier2D arc = Arc();
    // Index 1 of SetPoint is the control point, here moved to x 90.
    arc.SetPoint(1, 90, 100);  // a control far to the right would bend x if it were used
    for (float t : {-0.5f, 0.0f, 0.3f, 1.0f, 1.25f}) {
        float x = 0, y = 0;
        arc.EvaluateLinearX(t, &x, &y);
        // Only negative t is clamped: t 1.25 expects x 125, beyond the end, and y from the closed
        // form at 1.25.
        const double from = std::max(t, 0.0f);
        EXPECT_NEAR(x, 100 * from, TOLERANCE) << t;
        EXPECT_NEAR(y, Quad(0, 100, 0, from), TOLERANCE) << t;
    }
}

TEST(Curves, QuadBezier2DTangentIsHalfTheDerivative)
{
    const QuadBezier2D arc = Arc();
    // Half the derivative, not the derivative itself: at t 0.5 the x derivative is 2 * (50 * 0.5 +
    // 50 * 0.5) = 100, and half of that is 50.
    EXPECT_FLOAT_EQ(arc.GetTangentX(0.5f), 50.0f);
    for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f, 2.0f}) {
        // d/dt of the closed form is 2 ((p1 - p0)(1 - t) + (p2 - p1) t).
        EXPECT_NEAR(arc.GetTangentX(t), (50 - 0) * (1 - t) + (100 - 50) * t, TOLERANCE) << t;
        EXPECT_NEAR(arc.GetTangentY(t), (100 - 0) * (1 - t) + (0 - 100) * t, TOLERANCE) << t;
    }
}

TEST(Curves, QuadBezier2DTangentAlwaysNamesADirection)
{
    struct Case {
        std::string name;
        Point2 p0, p1, p2;
        float t;
        Point2 expected;  // direction; (0, 0) when any finite direction will do
    };
    // When the control sits on an endpoint, the derivative at that end is zero, and the expected
    // direction points toward the other end, (30, 40). With p0 = p2 and the control at (100, 0),
    // the x derivative at t 0.5 is 100 * 0.5 - 100 * 0.5 = 0. There, as with three equal points,
    // any finite nonzero direction is accepted.
    const std::vector<Case> cases = {
        {"control on the start, at the start", {10, 10}, {10, 10}, {40, 50}, 0.0f, {30, 40}},
        {"control on the end, at the end", {10, 10}, {40, 50}, {40, 50}, 1.0f, {30, 40}},
        {"turning point in the middle", {0, 0}, {100, 0}, {0, 0}, 0.5f, {0, 0}},
        {"all points the same", {7, 7}, {7, 7}, {7, 7}, 0.3f, {0, 0}},
    };
    for (const Case& c : cases) {
        QuadBezier2D curve;
        curve.SetStart(c.p0.x, c.p0.y);
        curve.SetControl(c.p1.x, c.p1.y);
        curve.SetEnd(c.p2.x, c.p2.y);
        const float dx = curve.GetTangentX(c.t);
        const float dy = curve.GetTangentY(c.t);
        ASSERT_TRUE(std::isfinite(dx) && std::isfinite(dy)) << c.name;
        const float length = std::sqrt(dx * dx + dy * dy);
        ASSERT_GT(length, 0.0f) << c.name;
        // What the users do with it: a unit direction and an angle.
        EXPECT_TRUE(std::isfinite(dx / length) && std::isfinite(std::atan2(dy, dx))) << c.name;
        // An expected direction of (0, 0) means no particular direction is required.
        if (c.expected.x != 0 || c.expected.y != 0)
            ExpectSameDirection(dx, dy, c.expected.x, c.expected.y, c.name);
    }
}

TEST(Curves, QuadBezier1DClampsAndThreeDFollowsTheClosedForm)
{
    QuadBezier1D fade;
    fade.SetStart(0.25f);
    fade.SetControl(1.25f);
    fade.SetEnd(0.1f);
    // 0.25 * 0.25 + 2 * 0.5 * 0.5 * 1.25 + 0.25 * 0.1 = 0.0625 + 0.625 + 0.025 = 0.7125. Unlike
    // the 2D quadratic, t 2 clamps to the end value 0.1.
    EXPECT_NEAR(fade.Evaluate(0.5f), 0.7125f, 1e-6f);
    EXPECT_FLOAT_EQ(fade.Evaluate(2.0f), 0.1f);
    EXPECT_FLOAT_EQ(fade.Evaluate(-1.0f), 0.25f);
    QuadBezier1D byIndex;
    for (int i = 0; i < 3; ++i)
        byIndex.SetPoint(i, i == 0 ? 0.25f : i == 1 ? 1.25f : 0.1f);
    EXPECT_FLOAT_EQ(byIndex.Evaluate(0.5f), fade.Evaluate(0.5f));

    QuadBezier3D flight;
    flight.SetStart(0, 10, 1);
    flight.SetControl(30, -20, 3);
    flight.SetEnd(60, 40, 0.5f);
    for (float t : {-1.0f, 0.0f, 0.4f, 1.0f, 3.0f}) {
        // The 3D curve clamps at both ends, so t -1 and t 3 give its start and end.
        const double c = std::clamp(t, 0.0f, 1.0f);
        float x = 0, y = 0, z = 0;
        flight.Evaluate(t, &x, &y, &z);
        EXPECT_NEAR(x, Quad(0, 30, 60, c), TOLERANCE) << t;
        EXPECT_NEAR(y, Quad(10, -20, 40, c), TOLERANCE) << t;
        EXPECT_NEAR(z, Quad(1, 3, 0.5, c), TOLERANCE) << t;
        // EvaluateX must match the x of the full evaluation at every t, clamping included.
        EXPECT_FLOAT_EQ(flight.EvaluateX(t), x) << t;
    }
    flight.SetEnd(90, 40);  // the 2D setter moves x and y and leaves z alone
    float x = 0, y = 0, z = 0;
    flight.Evaluate(1.0f, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 90.0f);
    EXPECT_FLOAT_EQ(z, 0.5f);
}

TEST(Curves, EaseFunctionsClampTheirParameter)
{
    struct Case {
        float t;
        float rise;
        float fall;
    };
    // The values fit rise = 1 - (1 - t)^2 and fall = (1 - t)^2 with t clamped to [0, 1]. At t 0.25
    // these give 1 - 0.5625 = 0.4375 and 0.5625.
    const std::vector<Case> cases = {
        {-2.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.25f, 0.4375f, 0.5625f},
        {0.5f, 0.75f, 0.25f}, {1.0f, 1.0f, 0.0f}, {4.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EaseOutRise(c.t), c.rise, 1e-6f) << c.t;
        EXPECT_NEAR(EaseOutFall(c.t), c.fall, 1e-6f) << c.t;
    }
}

TEST(Curves, CubicBezierHandlesAndClosedForm)
{
    CubicBezier2D bounce;
    bounce.SetStart(0, 0);
    bounce.SetEnd(100, 0);
    bounce.SetStartHandle(0, 50);
    bounce.SetEndHandle(0, -50);
    // The start handle is added to the start: (0, 0) + (0, 50). The end handle is subtracted from
    // the end: (100, 0) - (0, -50) = (100, 50).
    EXPECT_FLOAT_EQ(bounce.x1, 0.0f);
    EXPECT_FLOAT_EQ(bounce.y1, 50.0f);
    EXPECT_FLOAT_EQ(bounce.x2, 100.0f);
    EXPECT_FLOAT_EQ(bounce.y2, 50.0f);
    float x = 0, y = 0;
    bounce.Evaluate(0.5f, &x, &y);
    // At t 0.5, x = 3 * 0.125 * 100 + 0.125 * 100 = 50 and y = 3 * 0.125 * 50 + 3 * 0.125 * 50 =
    // 37.5.
    EXPECT_FLOAT_EQ(x, 50.0f);
    EXPECT_FLOAT_EQ(y, 37.5f);
    for (float t : {-0.5f, 0.0f, 0.3f, 0.7f, 1.0f, 1.5f}) {
        const double c = std::clamp(t, 0.0f, 1.0f);
        bounce.Evaluate(t, &x, &y);
        EXPECT_NEAR(x, Cubic(0, 0, 100, 100, c), TOLERANCE) << t;
        EXPECT_NEAR(y, Cubic(0, 50, 50, 0, c), TOLERANCE) << t;
        EXPECT_FLOAT_EQ(bounce.EvaluateX(t), x) << t;
    }

    CubicBezier1D scale;
    const float values[4] = {1.0f, 1.6f, 0.7f, 1.0f};
    for (int i = 0; i < 4; ++i)
        scale.SetPoint(i, values[i]);
    scale.SetPoint(4, 99.0f);  // not a point of the curve: ignored
    for (float t : {-1.0f, 0.0f, 0.2f, 0.5f, 0.9f, 1.0f, 2.0f}) {
        const double c = std::clamp(t, 0.0f, 1.0f);
        // After clamping, the 1D cubic matches the closed form over the values 1.0, 1.6, 0.7 and
        // 1.0.
        EXPECT_NEAR(scale.Evaluate(t), Cubic(1.0, 1.6, 0.7, 1.0, c), 1e-5) << t;
    }
}

TEST(Curves, SplinePassesThroughItsPoints)
{
    const SplinePoint three[3] = {{0, 0}, {10, 20}, {30, 5}};
    float x = -1, y = -1;
    // Three points make two segments over t in [0, 1], so t 0.5 falls exactly on the middle point.
    // EXPECT_EQ requires the point itself, not just a value close to it.
    CardinalSplinePoint(three, 3, 0.5f, false, 0.3f, &x, &y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);
    CardinalSplinePoint(three, 3, 1.0f, false, 0.3f, &x, &y);
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 5.0f);
    CardinalSplinePoint(three, 3, 0.0f, false, 0.3f, &x, &y);
    EXPECT_EQ(x, 0.0f);
    // Parameters outside [0, 1] stay on the spline's ends instead of reading past the points.
    CardinalSplinePoint(three, 3, 1.7f, false, 0.3f, &x, &y);
    EXPECT_EQ(x, 30.0f);
    CardinalSplinePoint(three, 3, -0.4f, false, 0.3f, &x, &y);
    EXPECT_EQ(x, 0.0f);

    const SplinePoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A closed spline of four points has four segments, one per quarter of t. t 0.75 starts the
    // last segment at point 3, (0, 10), and t 1 ends it at point 0.
    CardinalSplinePoint(square, 4, 0.75f, true, 0.3f, &x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 10.0f);
    CardinalSplinePoint(square, 4, 1.0f, true, 0.3f, &x, &y);
    EXPECT_EQ(x, 0.0f) << "a closed spline ends where it began";
    EXPECT_EQ(y, 0.0f);
}

TEST(Curves, ClosedSplineLastSegmentRunsBackToTheFirstPoint)
{
    const SplinePoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const float s = 0.3f;
    // Segment from point 3 to point 0, its neighbours point 2 and point 1.
    const Point2 a{10, 10}, b{0, 10}, c{0, 0}, d{10, 0};
    // Cardinal control points: c1 = b + s (c - a) and c2 = c - s (d - b), where s is the tension.
    const Point2 c1{b.x + s * (c.x - a.x), b.y + s * (c.y - a.y)};
    const Point2 c2{c.x - s * (d.x - b.x), c.y - s * (d.y - b.y)};
    for (float u : {0.2f, 0.5f, 0.8f}) {
        float x = 0, y = 0;
        // (3 + u) / 4 places u inside the fourth of the four segments.
        CardinalSplinePoint(square, 4, (3.0f + u) / 4.0f, true, s, &x, &y);
        EXPECT_NEAR(x, Cubic(b.x, c1.x, c2.x, c.x, u), TOLERANCE) << u;
        EXPECT_NEAR(y, Cubic(b.y, c1.y, c2.y, c.y, u), TOLERANCE) << u;
    }
}

// Evenly spaced points on a line with tension 1/6 put the inner control points at the thirds, so
// between the second and the next-to-last point the spline moves at constant speed along the line.
TEST(Curves, SplineThroughEvenPointsMovesEvenlyBetweenInnerPoints)
{
    SplinePoint line[12];
    for (int i = 0; i < 12; ++i)
        line[i] = {10.0f * i, 5.0f * i};
    const float tension = 1.0f / 6.0f;
    // Every sampled t lies between the start of segment 1 (t 1/11) and the end of segment 9 (t
    // 10/11), away from the two end segments.
    for (float t : {0.1f, 0.3f, 0.45f, 0.5f, 0.77f, 0.9f}) {
        float x = 0, y = 0;
        CardinalSplinePoint(line, 12, t, false, tension, &x, &y);
        EXPECT_NEAR(x, 110.0 * t, 1e-3) << t;
        EXPECT_NEAR(y, 55.0 * t, 1e-3) << t;
        float dx = 0, dy = 0;
        // The fixed 12-point tangent is measured per unit of one segment's parameter, so constant
        // speed shows as one step, (10, 5).
        CardinalSplineTangent12(line, t, tension, &dx, &dy);
        EXPECT_NEAR(dx, 10.0, 1e-3) << t;  // per unit of the segment parameter
        EXPECT_NEAR(dy, 5.0, 1e-3) << t;
    }
}

TEST(Curves, SplineTangentAlwaysNamesADirection)
{
    struct Case {
        std::string name;
        std::vector<Point2> points;  // 12
        float t;
        float tension;
        Point2 expected;  // direction; (0, 0) when any finite direction will do
    };
    std::vector<Point2> hanging;
    for (int i = 0; i < 12; ++i)
        hanging.push_back({100, 200.0 + 8 * i});
    std::vector<Point2> doubled = hanging;
    doubled[6] = doubled[5];  // a zero-length segment in the middle
    // With tension 0, both control points of a segment sit on its ends, so the derivative is zero
    // at t 0, at t 1 and at the start of segment 5, which 5/11 selects. The tangent must still
    // point down the string, (0, 1). Inside segment 5, from point 5 to its copy, with tension,
    // only a finite nonzero direction is asked for.
    const std::vector<Case> cases = {
        {"all points together", std::vector<Point2>(12, {50, 60}), 0.4f, 0.3f, {0, 0}},
        {"string end with no tension", hanging, 1.0f, 0.0f, {0, 1}},
        {"string start with no tension", hanging, 0.0f, 0.0f, {0, 1}},
        {"zero-length segment, no tension", doubled, 5.0f / 11.0f, 0.0f, {0, 1}},
        {"zero-length segment, tension", doubled, 5.0f / 11.0f + 0.01f, 0.3f, {0, 0}},
    };
    for (const Case& c : cases) {
        SplinePoint points[12];
        for (int i = 0; i < 12; ++i)
            points[i] = {static_cast<float>(c.points[i].x), static_cast<float>(c.points[i].y)};
        float dx = 0, dy = 0;
        CardinalSplineTangent12(points, c.t, c.tension, &dx, &dy);
        ASSERT_TRUE(std::isfinite(dx) && std::isfinite(dy)) << c.name;
        ASSERT_GT(std::hypot(dx, dy), 0.0) << c.name;
        if (c.expected.x != 0 || c.expected.y != 0)
            ExpectSameDirection(dx, dy, c.expected.x, c.expected.y, c.name);
    }
}

}  // namespace
}  // namespace Vorn

/*
 * Checks the engine's 3×3 matrix and the Transform2D wrapper, which keeps a cheap split form
 * (first translation, scale, rotation, later translation) until a call sequence no longer fits it
 * and then switches to a full matrix, shown by the complex flag. Most tests make the same calls on
 * a Transform2D and on a plain Matrix3 and compare all elements, so the split form must rebuild
 * the matrix that the plain calls give, apart from the one case tested separately. Points are
 * compared within 1e-4 and elements within 1e-5 to absorb float rounding from sine and cosine.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/util/Matrix.h"

namespace {

using Vorn::Matrix3;
using Vorn::Transform2D;
using Vorn::Vector2;

constexpr float PI = 3.1415927f;

// Transforms one point and checks both coordinates, naming the input point in any failure message.
void ExpectPoint(const Matrix3& m, Vector2 in, Vector2 expected) {
    const Vector2 out = m.TransformPoint(in);
    EXPECT_NEAR(out.x, expected.x, 1e-4f) << "from " << in.x << "," << in.y;
    EXPECT_NEAR(out.y, expected.y, 1e-4f) << "from " << in.x << "," << in.y;
}

// Compares all nine stored elements one by one and reports the index of any that differ.
void ExpectSameMatrix(const Matrix3& a, const Matrix3& b) {
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << "element " << i;
    }
}

// Each call multiplies its matrix in on the left, so the call made last acts on the point last:
// (1,1) moved by (10,0) is (11,1), then scaled by (2,3) gives (22,3).
TEST(Matrix3, OperationsPreMultiplySoTheLastActsLast) {
    Matrix3 m;
    m.Translate(10, 0);
    m.Scale(2, 3);
    // Translated first, then scaled.
    ExpectPoint(m, {1, 1}, {22, 3});

    Matrix3 r;
    r.Rotate(PI / 2);
    // R = [cos, sin; -sin, cos]: (1, 0) goes to (0, -1).
    ExpectPoint(r, {1, 0}, {0, -1});
}

// a holds 1..9 and b holds 9..1. Element 0 of the product is 1·9 + 2·6 + 3·3 = 30, which shows
// that Multiply forms a·b with m read row by row and returns a new matrix.
TEST(Matrix3, MultiplyAndTransforms) {
    Matrix3 a;
    Matrix3 b;
    for (int i = 0; i < 9; ++i) {
        a.m[i] = static_cast<float>(i + 1);
        b.m[i] = static_cast<float>(9 - i);
    }
    const Matrix3 product = a.Multiply(b);
    const float expected[9] = {30, 24, 18, 84, 69, 54, 138, 114, 90};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(product.m[i], expected[i]) << i;
    }
    EXPECT_EQ(a.m[0], 1.0f); // the operand is unchanged

    // The point form ignores the bottom row; the vector form uses all of it.
    const Vector2 p = a.TransformPoint({1, 1});
    // TransformPoint treats the point as (x, y, 1) and uses the first two rows only: x = 1 + 2 + 3
    // = 6 and y = 4 + 5 + 6 = 15.
    EXPECT_EQ(p.x, 6.0f);
    EXPECT_EQ(p.y, 15.0f);
    // TransformVector applies all three rows to (1,1,2): 1 + 2 + 6 = 9, 4 + 5 + 12 = 21 and 7 + 8
    // + 18 = 33.
    const Vorn::Vector3 v = a.TransformVector({1, 1, 2});
    EXPECT_EQ(v.x, 9.0f);
    EXPECT_EQ(v.y, 21.0f);
    EXPECT_EQ(v.z, 33.0f);
}

// A default Transform2D equals the identity matrix and starts in the split form.
TEST(Transform2D, NewTransformIsIdentity) {
    Transform2D t;
    ExpectSameMatrix(t.GetMatrix(), Matrix3());
    EXPECT_FALSE(t.complex);
}

// Moving a 40×20 box's centre to the origin, rotating it and moving it out stays in the split
// form. The first translation is kept in translateX/Y, the angle in radians, and the last
// translation in postTranslateX/Y. The centre (20,10) goes to (0,0), stays there under the
// rotation, and lands on (100,50).
TEST(Transform2D, CentredRotationStaysSimple) {
    const float w = 40;
    const float h = 20;
    Transform2D t;
    t.Translate(-w / 2, -h / 2);
    t.RotateDeg(90);
    t.Translate(100, 50);
    EXPECT_FALSE(t.complex);
    EXPECT_TRUE(t.hasRotation);
    EXPECT_EQ(t.translateX, -20.0f);
    EXPECT_EQ(t.translateY, -10.0f);
    EXPECT_FLOAT_EQ(t.rotation, PI / 2);
    EXPECT_EQ(t.postTranslateX, 100.0f);
    EXPECT_EQ(t.postTranslateY, 50.0f);
    ExpectPoint(t.GetMatrix(), {w / 2, h / 2}, {100, 50});
}

// The same calls on a bare matrix must give the same transform, whichever form the
// transform keeps internally (rotation after a post-translation is the one exception, below).
TEST(Transform2D, SimpleAndComplexFormsAgreeWithAPlainMatrix) {
    // The op 't' translates, 'r' rotates by a radians with b unused, and any other op scales.
    struct Step {
        char op;
        float a;
        float b;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // Whether the transform should have left its split form after all the steps.
        bool complex;
    };
    // The flags mark what the split form can hold. A scale after a translation or a rotation, a
    // second mirror, a negative y scale, or a rotation after a scale each force the full matrix.
    // One x mirror, and a scale before a translation, do not.
    const Case cases[] = {
        {"translate rotate translate", {{'t', 3, 4}, {'r', 0.5f, 0}, {'t', -7, 2}}, false},
        {"scale then translate", {{'s', 2, 2}, {'t', 5, 0}}, false},
        {"translate then scale", {{'t', 5, 0}, {'s', 2, 2}}, true},
        {"one mirror", {{'s', -1, 1}, {'t', 8, 1}}, false},
        {"two mirrors", {{'s', -1, 1}, {'s', -1, 1}}, true},
        {"negative y", {{'s', 1, -1}}, true},
        {"rotate after scale", {{'s', 2, 3}, {'r', 1.0f, 0}, {'t', 1, 1}}, true},
        {"scale after rotate", {{'r', 1.0f, 0}, {'s', 2, 2}}, true},
    };
    for (const Case& c : cases) {
        Transform2D t;
        Matrix3 reference;
        for (const Step& s : c.steps) {
            if (s.op == 't') {
                t.Translate(s.a, s.b);
                reference.Translate(s.a, s.b);
            } else if (s.op == 'r') {
                t.RotateRad(s.a);
                reference.Rotate(s.a);
            } else {
                t.Scale(s.a, s.b);
                reference.Scale(s.a, s.b);
            }
        }
        // Names the case in failure messages from the two checks below.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(t.complex, c.complex);
        ExpectSameMatrix(t.GetMatrix(), reference);
    }
}

// In the split form a later rotation is added to the stored angle, so it acts before the later
// translation: 0.3 + 0.2 gives a rotation of 0.5 and then a move by (10,0), while on a plain
// matrix the second rotation would also turn the translation.
TEST(Transform2D, RotationAddedAfterAPostTranslationActsInsideIt) {
    Transform2D t;
    t.RotateRad(0.3f);
    t.Translate(10, 0);
    t.RotateRad(0.2f);
    Matrix3 expected;
    expected.Rotate(0.5f);
    expected.Translate(10, 0);
    ExpectSameMatrix(t.GetMatrix(), expected);
}

// One mirror is kept as scaleX = -1. The second mirror makes the transform complex, and the matrix
// then holds the product of the two, so m[0] = 1.
TEST(Transform2D, MirrorThenMirrorRestoresScaleInTheMatrix) {
    Transform2D t;
    t.Scale(-1, 1);
    EXPECT_FALSE(t.complex);
    EXPECT_EQ(t.scaleX, -1.0f);
    t.Scale(-1, 1);
    EXPECT_TRUE(t.complex);
    EXPECT_EQ(t.GetMatrix().m[0], 1.0f);
}

// A scale followed by a translation keeps the translation after the scale: (1,1) scaled by 2 is
// (2,2), moved by (5,0) it is (7,2), and translateX stays 0.
TEST(Transform2D, ScaleBeforeTranslateKeepsTranslationAsPost) {
    Transform2D t;
    t.Scale(2, 2);
    t.Translate(5, 0);
    EXPECT_FALSE(t.complex);
    EXPECT_EQ(t.translateX, 0.0f);
    EXPECT_EQ(t.postTranslateX, 5.0f);
    ExpectPoint(t.GetMatrix(), {1, 1}, {7, 2});
}

// Reset takes a complex transform back to the split form and the identity, so the origin then maps
// to exactly (1,2).
TEST(Transform2D, ResetLeavesComplexFormAndRebuilds) {
    Transform2D t;
    t.Translate(5, 0);
    t.Scale(2, 2);
    ASSERT_TRUE(t.complex);
    t.Reset();
    EXPECT_FALSE(t.complex);
    t.Translate(1, 2);
    ExpectPoint(t.GetMatrix(), {0, 0}, {1, 2});
}

TEST(Transform2D, OperationsOnAComplexTransformGoStraightToTheMatrix) {
    Transform2D t;
    t.Scale(1, -1);
    ASSERT_TRUE(t.complex);
    t.Translate(3, 0);
    t.RotateDeg(180);
    // (1, 1) -> mirrored (1, -1) -> (4, -1) -> rotated half a turn (-4, 1).
    ExpectPoint(t.GetMatrix(), {1, 1}, {-4, 1});
    // No rebuild is left pending once the matrix has been read.
    EXPECT_FALSE(t.dirty);
}

} // namespace

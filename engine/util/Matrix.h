#pragma once

namespace Vorn {

struct Vector2 {
    float x = 0;
    float y = 0;
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

// Row-major 3x3 single-precision matrix, m[row * 3 + column]. Points are column vectors, and
// every changing operation pre-multiplies (new = op * this), so the last call acts last on a point.
class Matrix3 {
public:
    float m[9];

    Matrix3();
    // With init false the contents are unspecified; the caller rebuilds before use.
    explicit Matrix3(bool init);

    void LoadIdentity();
    void Assign(const Matrix3& other);
    Matrix3 Multiply(const Matrix3& other) const;

    // Affine use: the bottom row is ignored and nothing is divided.
    Vector2 TransformPoint(const Vector2& v) const;
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(float tx, float ty);
    void Rotate(float radians);
    void Scale(float sx, float sy);
};

// A transform that stays a plain pre-translation, one rotation or one scale, and a post-translation
// for as long as the calls allow it; the drawing code reads these fields to pick a cheap blit.
// Anything else turns it "complex", after which the matrix alone holds the transform.
class Transform2D {
public:
    Matrix3 matrix{false};
    bool dirty = true;
    bool complex = false;
    bool hasRotation = false;
    bool hasScale = false;
    float translateX = 0;
    float translateY = 0;
    float postTranslateX = 0;
    float postTranslateY = 0;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;

    Transform2D();

    void Reset();
    void Translate(float x, float y);
    void RotateRad(float radians);
    void RotateDeg(float degrees);
    void Scale(float sx, float sy);
    void MakeComplex();
    void BuildMatrix();
    const Matrix3& GetMatrix();
};

} // namespace Vorn

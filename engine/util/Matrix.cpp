/*
 * Matrix3 composes 2D affine steps by building an elementary matrix and pre-multiplying it.
 * Transform2D keeps cheap fields and marks itself dirty on each change. BuildMatrix turns those
 * fields into the matrix only when they are dirty. MakeComplex does that one last time and then
 * sends every later call straight to the matrix.
 */
#include "engine/util/Matrix.h"

#include <cmath>

namespace Vorn {

Matrix3::Matrix3() {
    LoadIdentity();
}

Matrix3::Matrix3(bool init) {
    // Unspecified contents are allowed; identity is as cheap as anything and keeps reads defined.
    (void)init;
    LoadIdentity();
}

void Matrix3::LoadIdentity() {
    for (float& value : m) {
        value = 0.0f;
    }
    m[0] = m[4] = m[8] = 1.0f;
}

void Matrix3::Assign(const Matrix3& other) {
    for (int i = 0; i < 9; ++i) {
        m[i] = other.m[i];
    }
}

Matrix3 Matrix3::Multiply(const Matrix3& other) const {
    Matrix3 result(false);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) {
                sum += m[row * 3 + k] * other.m[k * 3 + column];
            }
            result.m[row * 3 + column] = sum;
        }
    }
    return result;
}

Vector2 Matrix3::TransformPoint(const Vector2& v) const {
    return Vector2{m[0] * v.x + m[1] * v.y + m[2], m[3] * v.x + m[4] * v.y + m[5]};
}

Vector3 Matrix3::TransformVector(const Vector3& v) const {
    return Vector3{m[0] * v.x + m[1] * v.y + m[2] * v.z,
                   m[3] * v.x + m[4] * v.y + m[5] * v.z,
                   m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

void Matrix3::Translate(float tx, float ty) {
    Matrix3 op;
    op.m[2] = tx;
    op.m[5] = ty;
    Assign(op.Multiply(*this));
}

void Matrix3::Rotate(float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Matrix3 op;
    // Maps the point (1, 0) to (cos, -sin).
    op.m[0] = c;
    op.m[1] = s;
    op.m[3] = -s;
    op.m[4] = c;
    Assign(op.Multiply(*this));
}

void Matrix3::Scale(float sx, float sy) {
    Matrix3 op;
    op.m[0] = sx;
    op.m[4] = sy;
    Assign(op.Multiply(*this));
}

Transform2D::Transform2D() {
    Reset();
}

void Transform2D::Reset() {
    dirty = true;
    complex = false;
    hasRotation = false;
    hasScale = false;
    translateX = translateY = 0.0f;
    postTranslateX = postTranslateY = 0.0f;
    scaleX = scaleY = 1.0f;
    rotation = 0.0f;
}

void Transform2D::Translate(float x, float y) {
    if (complex) {
        matrix.Translate(x, y);
        return;
    }
    dirty = true;
    // Once a rotation or scale exists, a new offset must act after it, so it goes to the
    // post-translation; before that it adds to the pre-translation.
    if (hasRotation || hasScale) {
        postTranslateX += x;
        postTranslateY += y;
    } else {
        translateX += x;
        translateY += y;
    }
}

void Transform2D::RotateRad(float radians) {
    if (complex) {
        matrix.Rotate(radians);
        return;
    }
    // Rotation and scale are never both kept as fields: when a scale is present, the transform
    // moves to the matrix.
    if (hasScale) {
        MakeComplex();
        matrix.Rotate(radians);
        return;
    }
    dirty = true;
    hasRotation = true;
    rotation += radians;
}

void Transform2D::RotateDeg(float degrees) {
    RotateRad(static_cast<float>(degrees * 3.1415927410125732 / 180.0));
}

void Transform2D::Scale(float sx, float sy) {
    if (complex) {
        matrix.Scale(sx, sy);
        return;
    }
    // One horizontal mirror can still be drawn as a simple blit; anything else needs the matrix.
    const bool xAllowed = sx >= 0.0f || scaleX * sx == -1.0f;
    // With sx = -1 on scaleX 1, the product is -1 and stays simple; a second -1 gives 1 and turns
    // the transform complex. Because a pre-translation is not allowed here, translateX and
    // translateY are 0 whenever hasScale is set.
    const bool staysSimple = !hasRotation && translateX == 0.0f && translateY == 0.0f && xAllowed && sy >= 0.0f;
    if (staysSimple) {
        dirty = true;
        hasScale = true;
        scaleX *= sx;
        scaleY *= sy;
        return;
    }
    MakeComplex();
    matrix.Scale(sx, sy);
}

void Transform2D::MakeComplex() {
    if (complex) {
        return;
    }
    complex = true;
    // The fields are read this one time; until Reset only the matrix changes and the fields go
    // stale.
    BuildMatrix();
}

void Transform2D::BuildMatrix() {
    if (!dirty) {
        return;
    }
    dirty = false;
    matrix.LoadIdentity();
    matrix.m[2] = translateX;
    matrix.m[5] = translateY;
    // The scale is written straight into the diagonal, which works because the pre-translation is
    // 0 here. Rotate pre-multiplies, so the pre-translation acts before the rotation.
    if (hasScale) {
        matrix.m[0] = scaleX;
        matrix.m[4] = scaleY;
    } else if (hasRotation) {
        matrix.Rotate(rotation);
    }
    if (postTranslateX != 0.0f || postTranslateY != 0.0f) {
        // Pre-multiplied, so the post-translation acts last.
        matrix.Translate(postTranslateX, postTranslateY);
    }
}

const Matrix3& Transform2D::GetMatrix() {
    BuildMatrix();
    return matrix;
}

} // namespace Vorn

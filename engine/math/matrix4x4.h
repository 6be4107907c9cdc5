#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {

// A 4x4 float matrix for column vectors (p' = M * p), stored column by column so the array can
// go to OpenGL as it is. Default-constructed is all zeros.
struct Matrix4x4 {
    // m[column * 4 + row].
    float m[16] = {};

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() {
        Matrix4x4 result;
        result.m[0] = result.m[5] = result.m[10] = result.m[15] = 1.0f;
        return result;
    }

    // Scales, then rotates, then translates.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& offset);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    // OpenGL clip space: right-handed view looking down -z, depth mapped to -1..1. fov is the
    // vertical field of view in degrees. Degenerate arguments give the identity.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar);
    // The pose of an object at from facing to (its z axis along to - from, y toward up), not a
    // view matrix; invert it for that.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

    constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
    constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }

    // Out-of-range indices read zero and write nothing.
    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, const Vector4& column);
    void SetRow(int index, const Vector4& row);

    float determinant() const;
    // All zeros when the matrix cannot be inverted.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    bool isIdentity() const;
    // The rotation of a TRS matrix; scale and shear are ignored.
    Quaternion rotation() const;
    // The length of each basis column, negated on x when the basis is mirrored.
    Vector3 lossyScale() const;

    // Full transform with the perspective divide (skipped when w is 0).
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine transform: the bottom row is taken to be (0, 0, 0, 1).
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // Rotation and scale only, for directions.
    Vector3 MultiplyVector(const Vector3& vector) const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& matrix, const Vector4& v);
// Approximate, column by column, as vectors compare.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) {
    return !(a == b);
}

} // namespace engine

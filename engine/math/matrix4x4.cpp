/*
 * Builds transforms and projections, and multiplies, inverts and takes them apart. Storage is
 * column by column and vectors are multiplied on the right, so the first three columns of a
 * transform are its scaled axes and the fourth its position. TRS is the base of the other
 * transform builders, and rotation() and lossyScale() read the same columns back. The determinant
 * and inverse share one set of 2x2 minors. Degenerate input yields a fixed matrix, identity for
 * projections and zero for the inverse, so callers get no error signal beyond that.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>

namespace engine {

namespace {

Matrix4x4 FromColumns(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3) {
    Matrix4x4 result;
    result.SetColumn(0, c0);
    result.SetColumn(1, c1);
    result.SetColumn(2, c2);
    result.SetColumn(3, c3);
    return result;
}

} // namespace

// A point is scaled first, then rotated, then moved. Each column is where one local axis ends up.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation,
                         const Vector3& scale) {
    // Normalising keeps the quaternion's length from leaking into the scale.
    const Quaternion q = rotation.normalized();
    const Vector3 right = q * Vector3::right() * scale.x;
    const Vector3 up = q * Vector3::up() * scale.y;
    const Vector3 forward = q * Vector3::forward() * scale.z;
    return FromColumns(Vector4(right), Vector4(up), Vector4(forward),
                       {position.x, position.y, position.z, 1.0f});
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
    return TRS(offset, Quaternion::identity(), Vector3::one());
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    return TRS(Vector3::zero(), rotation, Vector3::one());
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    return TRS(Vector3::zero(), Quaternion::identity(), scale);
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    const float tanHalf = std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    // These inputs would divide by zero or carry an infinite or NaN tangent into the matrix.
    if (aspect == 0.0f || zNear == zFar || tanHalf == 0.0f || !std::isfinite(tanHalf)) {
        return identity();
    }
    // A 90 degree field of view gives focal 1; an aspect of 2 then halves x.
    const float focal = 1.0f / tanHalf;
    const float depth = zNear - zFar;
    Matrix4x4 result;
    result(0, 0) = focal / aspect;
    result(1, 1) = focal;
    // Depth maps to -1 at the near plane and 1 at the far plane. With planes 1 and 3 the two terms
    // are -2 and -3: z = -1 gives -1 over w 1, and z = -3 gives 3 over w 3.
    result(2, 2) = (zFar + zNear) / depth;
    result(2, 3) = 2.0f * zFar * zNear / depth;
    // Puts -z into w, so the later divide shrinks distant points; the view looks down negative z.
    result(3, 2) = -1.0f;
    return result;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
    if (left == right || bottom == top || zNear == zFar) {
        return identity();
    }
    Matrix4x4 result = identity();
    // Left 0 and right 10 give scale 0.2 and offset -1, so x = 10 lands on 1.
    result(0, 0) = 2.0f / (right - left);
    result(1, 1) = 2.0f / (top - bottom);
    // The minus sign matches Perspective: visible points have negative z, and z = -zNear maps to
    // -1.
    result(2, 2) = -2.0f / (zFar - zNear);
    result(0, 3) = -(right + left) / (right - left);
    result(1, 3) = -(top + bottom) / (top - bottom);
    result(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return result;
}

// Places an object at from with its forward axis toward to. The result maps local space to world,
// so it is not by itself a view matrix.
Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

Vector4 Matrix4x4::GetColumn(int index) const {
    if (index < 0 || index > 3) {
        return Vector4::zero();
    }
    // Row 1 of column 2 is m[9].
    const float* column = &m[index * 4];
    return {column[0], column[1], column[2], column[3]};
}

Vector4 Matrix4x4::GetRow(int index) const {
    if (index < 0 || index > 3) {
        return Vector4::zero();
    }
    return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)};
}

void Matrix4x4::SetColumn(int index, const Vector4& column) {
    // A bad index is ignored here, while the getters answer it with a zero vector.
    if (index < 0 || index > 3) {
        return;
    }
    for (int row = 0; row < 4; ++row) {
        m[index * 4 + row] = column[row];
    }
}

void Matrix4x4::SetRow(int index, const Vector4& row) {
    if (index < 0 || index > 3) {
        return;
    }
    for (int column = 0; column < 4; ++column) {
        (*this)(index, column) = row[column];
    }
}

// Cofactor expansion through 2x2 sub-determinants of the top and bottom row pairs, shared
// between the determinant and the inverse.
namespace {

// Entry i of both arrays covers the same pair of columns, in the order listed in ComputeMinors.
struct Minors {
    float top[6];    // rows 0 and 1
    float bottom[6]; // rows 2 and 3
};

Minors ComputeMinors(const Matrix4x4& a) {
    Minors minors{};
    // The order is part of the contract: pairs i and 5 - i share no column, which the expansion
    // and the inverse both index by. Reordering means rewriting both.
    const int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (int i = 0; i < 6; ++i) {
        const int c0 = pairs[i][0];
        const int c1 = pairs[i][1];
        minors.top[i] = a(0, c0) * a(1, c1) - a(0, c1) * a(1, c0);
        minors.bottom[i] = a(2, c0) * a(3, c1) - a(2, c1) * a(3, c0);
    }
    return minors;
}

// Laplace expansion: each top pair meets the complementary bottom pair, with sign.
float DeterminantFrom(const Minors& n) {
    return n.top[0] * n.bottom[5] - n.top[1] * n.bottom[4] + n.top[2] * n.bottom[3] +
           n.top[3] * n.bottom[2] - n.top[4] * n.bottom[1] + n.top[5] * n.bottom[0];
}

} // namespace

float Matrix4x4::determinant() const {
    return DeterminantFrom(ComputeMinors(*this));
}

Matrix4x4 Matrix4x4::inverse() const {
    const Minors n = ComputeMinors(*this);
    const float det = DeterminantFrom(n);
    // A singular matrix has no inverse, and an overflowed or NaN determinant would spoil each
    // cell.
    if (det == 0.0f || !std::isfinite(det)) {
        return zero();
    }
    const Matrix4x4& a = *this;
    const float* s = n.top;    // s0..s5 over rows 0, 1
    const float* c = n.bottom; // c0..c5 over rows 2, 3
    Matrix4x4 r;
    // These cells form the adjugate, the transposed cofactors, so no transpose follows. Row i of r
    // uses no column i of a. Columns 0 and 1 of r combine rows 1 and 0 of a with the bottom
    // minors; columns 2 and 3 combine rows 3 and 2 with the top ones.
    r(0, 0) = a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3];
    r(0, 1) = -a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3];
    r(0, 2) = a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3];
    r(0, 3) = -a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3];
    r(1, 0) = -a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1];
    r(1, 1) = a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1];
    r(1, 2) = -a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1];
    r(1, 3) = a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1];
    r(2, 0) = a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0];
    r(2, 1) = -a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0];
    r(2, 2) = a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0];
    r(2, 3) = -a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0];
    r(3, 0) = -a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0];
    r(3, 1) = a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0];
    r(3, 2) = -a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0];
    r(3, 3) = a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0];
    // For a diagonal of 2, 2, 2, 1 the determinant is 8 and the first cell 4, which scales to 0.5.
    const float invDet = 1.0f / det;
    for (float& value : r.m) {
        value *= invDet;
    }
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            result(column, row) = (*this)(row, column);
        }
    }
    return result;
}

bool Matrix4x4::isIdentity() const {
    const Matrix4x4 unit = identity();
    for (int i = 0; i < 16; ++i) {
        // Exact comparison, so a matrix that has drifted by rounding is not identity here, even
        // where operator== would accept it.
        if (m[i] != unit.m[i]) {
            return false;
        }
    }
    return true;
}

Quaternion Matrix4x4::rotation() const {
    // Only forward and up are read, so a mirrored x axis does not show in the result; lossyScale
    // carries that sign.
    return Quaternion::LookRotation(Vector3(GetColumn(2)), Vector3(GetColumn(1)));
}

Vector3 Matrix4x4::lossyScale() const {
    const Vector3 right(GetColumn(0));
    const Vector3 up(GetColumn(1));
    const Vector3 forward(GetColumn(2));
    // The columns show that an odd number of axes is flipped, but not which, so x takes the sign:
    // a scale of (1, -1, 1) reads back as (-1, 1, 1), and two flips read as none.
    const float mirrored = Vector3::Dot(Vector3::Cross(up, forward), right) < 0.0f ? -1.0f : 1.0f;
    return {right.magnitude() * mirrored, up.magnitude(), forward.magnitude()};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& point) const {
    const Vector4 result = *this * Vector4(point.x, point.y, point.z, 1.0f);
    // With w at 0 there is no finite point to divide down to, so the undivided coordinates are
    // returned.
    if (result.w == 0.0f) {
        return Vector3(result);
    }
    return Vector3(result) / result.w;
}

// Skips the bottom row and the divide, so it matches MultiplyPoint for TRS matrices but not for a
// perspective projection.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& point) const {
    return MultiplyVector(point) + Vector3(GetColumn(3));
}

// Leaves out the translation column, since a direction does not move; scale still changes its
// length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& vector) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * vector.x + a(0, 1) * vector.y + a(0, 2) * vector.z,
            a(1, 0) * vector.x + a(1, 1) * vector.y + a(1, 2) * vector.z,
            a(2, 0) * vector.x + a(2, 1) * vector.y + a(2, 2) * vector.z};
}

// Each column of b is carried through a, so the product applies b first and a second.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 result;
    for (int column = 0; column < 4; ++column) {
        result.SetColumn(column, a * b.GetColumn(column));
    }
    return result;
}

Vector4 operator*(const Matrix4x4& matrix, const Vector4& v) {
    Vector4 result;
    for (int row = 0; row < 4; ++row) {
        result[row] = Vector4::Dot(matrix.GetRow(row), v);
    }
    return result;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int column = 0; column < 4; ++column) {
        // Compared through Vector4, so the tolerance applies to each column separately.
        if (a.GetColumn(column) != b.GetColumn(column)) {
            return false;
        }
    }
    return true;
}

} // namespace engine

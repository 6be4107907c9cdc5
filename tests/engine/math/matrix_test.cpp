/*
 * Checks the 4x4 matrix: composing and taking apart transforms, element layout, inversion,
 * projections and LookAt. Points are treated as columns, so in a product the rightmost matrix acts
 * first. Expected transforms are built from vector and quaternion operations instead of other
 * matrices where possible, so that an error in the matrix code cannot cancel itself out.
 */
#include "engine/math/matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace engine {

// These printers belong in the engine namespace, where gtest finds them by argument-dependent
// lookup.
static void PrintTo(const Vector3& v, std::ostream* os) {
    *os << v.ToString();
}
static void PrintTo(const Vector4& v, std::ostream* os) {
    *os << v.ToString();
}
// Prints row by row, as a matrix is written on paper, although the elements are stored by column.
static void PrintTo(const Matrix4x4& m, std::ostream* os) {
    for (int row = 0; row < 4; ++row) {
        *os << m.GetRow(row).ToString() << " ";
    }
}

namespace {

// The scale differs per axis and the rotation turns about three axes, so swapping the order of
// scale and rotation changes the result.
const Vector3 kPosition(3, -2, 5);
const Quaternion kRotation = Quaternion::Euler(30, 60, -20);
const Vector3 kScale(2, 0.5f, 3);

TEST(Matrix4x4, TrsMatchesScaleThenRotateThenTranslate) {
    const Matrix4x4 trs = Matrix4x4::TRS(kPosition, kRotation, kScale);
    const Vector3 points[] = {Vector3::zero(), Vector3(1, 2, 3), Vector3(-4, 0.5f, 7)};
    for (const Vector3& p : points) {
        const Vector3 expected = kPosition + kRotation * Vector3::Scale(kScale, p);
        EXPECT_EQ(trs.MultiplyPoint(p), expected) << p.ToString();
        EXPECT_EQ(trs.MultiplyPoint3x4(p), expected) << p.ToString();
        // A vector is a direction, so the translation must drop out.
        EXPECT_EQ(trs.MultiplyVector(p), kRotation * Vector3::Scale(kScale, p)) << p.ToString();
        EXPECT_EQ(trs.inverse().MultiplyPoint(expected), p) << p.ToString();
    }
    // The product of the scales, 2 * 0.5 * 3; rotation and translation leave the determinant
    // alone.
    EXPECT_NEAR(trs.determinant(), 3.0f, 1e-4f);
    EXPECT_EQ(trs * trs.inverse(), Matrix4x4::identity());
    EXPECT_TRUE(trs.rotation() == kRotation);
    EXPECT_EQ(trs.lossyScale(), kScale);
    EXPECT_EQ(Matrix4x4::Translate(kPosition) * Matrix4x4::Rotate(kRotation) *
                  Matrix4x4::Scale(kScale),
              trs);
}

TEST(Matrix4x4, LayoutAndAccess) {
    const Matrix4x4 t = Matrix4x4::Translate(Vector3(7, 8, 9));
    EXPECT_EQ(t(0, 3), 7.0f);
    EXPECT_EQ(t.m[12], 7.0f); // column-major: the translation is the fourth column
    EXPECT_EQ(t.GetColumn(3), Vector4(7, 8, 9, 1));
    EXPECT_EQ(t.GetRow(1), Vector4(0, 1, 0, 8));
    EXPECT_EQ(t.transpose().GetRow(3), Vector4(7, 8, 9, 1));
    // An index past the last column gives zeros instead of reading outside the array.
    EXPECT_EQ(t.GetColumn(4), Vector4::zero());
    Matrix4x4 m = Matrix4x4::identity();
    m.SetColumn(2, Vector4(1, 2, 3, 4));
    // Row 0 and column 2 share a cell. The row is written last, so (0, 2) holds 7 and not the
    // column's 1, while (2, 2) keeps the column's 3.
    m.SetRow(0, Vector4(5, 6, 7, 8));
    EXPECT_EQ(m(2, 2), 3.0f);
    EXPECT_EQ(m(0, 2), 7.0f);
    EXPECT_TRUE(Matrix4x4::identity().isIdentity());
    EXPECT_FALSE(m.isIdentity());
}

// Flattening y makes the determinant zero, so no inverse exists; the zero matrix is returned
// instead of infinities.
TEST(Matrix4x4, SingularInverseIsZero) {
    EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero());
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumToClipSpace) {
    const float fov = 60;
    const float near = 0.5f;
    const float far = 100;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, 2, near, far);
    // Half the height of the view at the near plane. With an aspect of 2, half the width is twice
    // that.
    const float top = near * std::tan(fov * 0.5f * Mathf::Deg2Rad);
    // The camera looks down negative z, and depth runs from -1 at the near plane to 1 at the far
    // one.
    EXPECT_EQ(p.MultiplyPoint(Vector3(0, 0, -near)), Vector3(0, 0, -1));
    EXPECT_EQ(p.MultiplyPoint(Vector3(2 * top, top, -near)), Vector3(1, 1, -1));
    // The view widens in proportion to distance, so its lower edge at the far plane is far / near
    // = 200 times as low.
    const Vector3 farCorner = p.MultiplyPoint(Vector3(0, -top * far / near, -far));
    EXPECT_NEAR(farCorner.y, -1, 1e-4f);
    EXPECT_NEAR(farCorner.z, 1, 1e-4f);
    // An aspect of zero cannot be divided by and gives the identity.
    EXPECT_TRUE(Matrix4x4::Perspective(60, 0, near, far).isIdentity());

    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -3, 3, 1, 11);
    EXPECT_EQ(o.MultiplyPoint(Vector3(4, -3, -1)), Vector3(1, -1, -1));
    EXPECT_EQ(o.MultiplyPoint(Vector3(0, 0, -11)), Vector3(0, 0, 1));
}

TEST(Matrix4x4, LookAtPlacesAnObjectFacingTheTarget) {
    const Vector3 from(1, 2, 3);
    const Vector3 to(1, 2, 10);
    // The target lies along positive x, so the object's forward axis must end up pointing right.
    const Matrix4x4 look = Matrix4x4::LookAt(from, Vector3(5, 2, 3), Vector3::up());
    EXPECT_EQ(look.MultiplyPoint(Vector3::forward()), from + Vector3::right());
    EXPECT_EQ(look.MultiplyVector(Vector3::up()), Vector3::up());
    // This target lies along positive z, which is already forward, so no rotation is left and the
    // matrix is a pure translation.
    EXPECT_EQ(Matrix4x4::LookAt(from, to, Vector3::up()), Matrix4x4::Translate(from));
}

} // namespace
} // namespace engine

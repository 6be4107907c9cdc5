/*
 * Checks the 3D box and the 2D rectangle: how they are built, resized and tested against points,
 * rays and one another. The two differ at their borders, and the tests pin that down: a box
 * includes its faces and counts touching as intersecting, while a rectangle leaves out its max
 * edges and does not count touching as overlap.
 */
#include "engine/math/bounds.h"
#include "engine/math/rect.h"

#include <gtest/gtest.h>

#include <ostream>

namespace engine {

// The printers must be in the vectors' own namespace for gtest to find them by argument-dependent
// lookup.
static void PrintTo(const Vector2& v, std::ostream* os) {
    *os << v.ToString();
}
static void PrintTo(const Vector3& v, std::ostream* os) {
    *os << v.ToString();
}

namespace {

TEST(Bounds, ConstructedFromCenterAndSize) {
    const Bounds box(Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_EQ(box.extents, Vector3(1, 2, 3));
    EXPECT_EQ(box.size(), Vector3(2, 4, 6));
    EXPECT_EQ(box.min(), Vector3(0, 0, 0));
    EXPECT_EQ(box.max(), Vector3(2, 4, 6));
    Bounds moved = box;
    // The centre is the midpoint and the extents are half the span: on x, -1 to 3 gives 1 and 2.
    moved.SetMinMax(Vector3(-1, -1, -1), Vector3(3, 1, 1));
    EXPECT_EQ(moved.center, Vector3(1, 0, 0));
    EXPECT_EQ(moved.extents, Vector3(2, 1, 1));
}

TEST(Bounds, GrowAndTest) {
    Bounds box(Vector3::zero(), Vector3(2, 2, 2));
    EXPECT_TRUE(box.Contains(Vector3(1, 1, 1)));
    EXPECT_FALSE(box.Contains(Vector3(1.01f, 0, 0)));
    box.Encapsulate(Vector3(3, 0, 0));
    EXPECT_EQ(box.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(box.max(), Vector3(3, 1, 1));
    // This box reaches half its size past its centre, to -5.5 on z; on the other axes it already
    // lies inside.
    box.Encapsulate(Bounds(Vector3(0, 0, -5), Vector3(1, 1, 1)));
    EXPECT_EQ(box.min(), Vector3(-1, -1, -5.5f));
    // The amount is added to the whole size, half on each side: (4, 2, 6.5) becomes (6, 4, 8.5).
    box.Expand(2);
    EXPECT_EQ(box.size(), Vector3(6, 4, 8.5f));

    const Bounds unit(Vector3::zero(), Vector3(2, 2, 2));
    EXPECT_TRUE(unit.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2)))); // faces touch
    EXPECT_FALSE(unit.Intersects(Bounds(Vector3(2.1f, 0, 0), Vector3(2, 2, 2))));
    // Each coordinate is clamped to the box separately, so 0.5 stays while 5 and -3 move to the
    // faces.
    EXPECT_EQ(unit.ClosestPoint(Vector3(5, 0.5f, -3)), Vector3(1, 0.5f, -1));
    EXPECT_EQ(unit.ClosestPoint(Vector3(0.2f, 0, 0)), Vector3(0.2f, 0, 0));
    // The nearest point is (1, 1, 0), which leaves 3 on x and 4 on y.
    EXPECT_FLOAT_EQ(unit.SqrDistance(Vector3(4, 5, 0)), 9 + 16);
    EXPECT_EQ(unit.SqrDistance(Vector3(0.5f, 0, 0)), 0.0f);
}

TEST(Bounds, IntersectRay) {
    struct Case {
        Vector3 origin;
        Vector3 direction;
        bool hits;
        float distance;
    };
    // The distance is measured in world units. The diagonal ray enters at (-1, -1, 0), 4 * sqrt(2)
    // from its origin. A zero direction is a miss.
    const Case cases[] = {
        {{-5, 0, 0}, {1, 0, 0}, true, 4},
        {{-5, 0, 0}, {10, 0, 0}, true, 4}, // the direction's length does not matter
        {{-5, 0, 0}, {-1, 0, 0}, false, 0},
        {{0, 0, 0}, {0, 1, 0}, true, 0},   // from inside
        {{-5, 2, 0}, {1, 0, 0}, false, 0}, // parallel, outside the slab
        {{-5, -5, 0}, {1, 1, 0}, true, 5.656854f},
        {{-5, 0, 0}, {0, 0, 0}, false, 0},
    };
    const Bounds unit(Vector3::zero(), Vector3(2, 2, 2));
    for (const Case& c : cases) {
        float distance = -1;
        EXPECT_EQ(unit.IntersectRay(c.origin, c.direction, distance), c.hits)
            << c.origin.ToString() << " along " << c.direction.ToString();
        // The distance in a missing row is a filler and is not compared.
        if (c.hits) {
            EXPECT_NEAR(distance, c.distance, 1e-4f) << c.origin.ToString();
        }
    }
}

TEST(Rect, EdgesAndContainment) {
    const Rect r(1, 2, 4, 6);
    EXPECT_EQ(r.xMax(), 5.0f);
    EXPECT_EQ(r.yMax(), 8.0f);
    EXPECT_EQ(r.center(), Vector2(3, 5));
    EXPECT_EQ(r.position(), Vector2(1, 2));
    EXPECT_EQ(r.size(), Vector2(4, 6));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 8), r);

    EXPECT_TRUE(r.Contains(Vector2(1, 2)));  // min edges inside
    EXPECT_FALSE(r.Contains(Vector2(5, 3))); // max edges outside
    EXPECT_TRUE(r.Contains(Vector3(4.9f, 7.9f, 100)));

    EXPECT_TRUE(r.Overlaps(Rect(4, 7, 3, 3)));
    EXPECT_FALSE(r.Overlaps(Rect(5, 2, 3, 3))); // edges touch only

    // Covers the same area as r, but from the opposite corner with negative sizes. Such a
    // rectangle contains nothing unless the caller passes true to allow inversion.
    const Rect flipped(5, 8, -4, -6);
    EXPECT_FALSE(flipped.Contains(Vector2(3, 5)));
    EXPECT_TRUE(flipped.Contains(Vector2(3, 5), true));
    EXPECT_TRUE(flipped.Overlaps(r, true));

    Rect edited = r;
    // Moving one edge keeps the opposite one, so the width grows from 4 to 5.
    edited.SetXMin(0);
    EXPECT_EQ(edited.xMax(), 5.0f);
    // Moving the centre keeps the size: half of (5, 6) on either side of zero.
    edited.SetCenter(Vector2::zero());
    EXPECT_EQ(edited, Rect(-2.5f, -3, 5, 6));
}

} // namespace
} // namespace engine

/*
 * Box queries and edits that work on the two corners instead of the stored fields. Each query
 * derives low and high corners from center and extents, then tests the axes one by one. Growing to
 * take in a point picks new corners and hands them to SetMinMax, which turns them back into center
 * and extents. No step sorts corners, so the tests rely on extents that are not negative.
 */
#include "engine/math/bounds.h"

#include <utility>

namespace engine {

// Corners at 2 and 6 on an axis give extents 2 and center 4.
void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}

void Bounds::Encapsulate(const Vector3& point) {
    SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
}

// Two opposite corners are enough, since the box is axis-aligned.
void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
}

// Half goes to each side: size 2 expanded by 1 has extents 1.5, so size 3.
void Bounds::Expand(float amount) {
    extents += Vector3::one() * (amount * 0.5f);
}

void Bounds::Expand(const Vector3& amount) {
    extents += amount * 0.5f;
}

bool Bounds::Contains(const Vector3& point) const {
    const Vector3 low = min();
    const Vector3 high = max();
    return point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y &&
           point.z >= low.z && point.z <= high.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 low = min();
    const Vector3 high = max();
    const Vector3 otherLow = other.min();
    const Vector3 otherHigh = other.max();
    return low.x <= otherHigh.x && high.x >= otherLow.x && low.y <= otherHigh.y &&
           high.y >= otherLow.y && low.z <= otherHigh.z && high.z >= otherLow.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
    const Vector3 low = min();
    const Vector3 high = max();
    return {Mathf::Clamp(point.x, low.x, high.x), Mathf::Clamp(point.y, low.y, high.y),
            Mathf::Clamp(point.z, low.z, high.z)};
}

float Bounds::SqrDistance(const Vector3& point) const {
    return (ClosestPoint(point) - point).sqrMagnitude();
}

bool Bounds::IntersectRay(const Vector3& origin, const Vector3& direction, float& distance) const {
    distance = 0.0f;
    // Unit length makes the slab parameter a distance.
    const Vector3 unit = direction.normalized();
    if (unit == Vector3::zero()) {
        return false;
    }
    const Vector3 low = min();
    const Vector3 high = max();
    // Slab test: clip the ray's parameter range against each pair of faces in turn.
    float enter = 0.0f;
    float exit = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float start = origin[axis];
        const float step = unit[axis];
        // A parallel ray never crosses these faces, and dividing by 0 must be avoided.
        if (step == 0.0f) {
            if (start < low[axis] || start > high[axis]) {
                return false;
            }
            continue;
        }
        float near = (low[axis] - start) / step;
        float far = (high[axis] - start) / step;
        // A negative step meets the high face first: slab 1 to 3, start 5, step -1 gives 4 and 2.
        if (near > far) {
            std::swap(near, far);
        }
        enter = Mathf::Max(enter, near);
        exit = Mathf::Min(exit, far);
        // A box behind the origin ends here too: its exit is negative while enter starts at 0.
        if (enter > exit) {
            return false;
        }
    }
    distance = enter;
    return true;
}

bool Bounds::IntersectRay(const Vector3& origin, const Vector3& direction) const {
    float distance = 0.0f;
    return IntersectRay(origin, direction, distance);
}

std::string Bounds::ToString() const {
    return "Center: " + center.ToString() + ", Extents: " + extents.ToString();
}

} // namespace engine

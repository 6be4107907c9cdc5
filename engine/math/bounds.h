#pragma once

#include "engine/math/vector3.h"

#include <string>

namespace engine {

// An axis-aligned box. Stored as center and extents (half the size); the constructor takes the
// full size, as the engine's value type does.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& centerValue, const Vector3& size)
        : center(centerValue), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    void SetSize(const Vector3& size) { extents = size * 0.5f; }
    // Keeps the other corner where it is.
    void SetMin(const Vector3& min) { SetMinMax(min, max()); }
    void SetMax(const Vector3& max) { SetMinMax(min(), max); }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Grows to take in point (or other).
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    // Grows the size (not the extents) by amount on every axis.
    void Expand(float amount);
    void Expand(const Vector3& amount);

    // Inclusive of the faces.
    bool Contains(const Vector3& point) const;
    // Touching faces intersect.
    bool Intersects(const Bounds& other) const;
    // point itself when inside.
    Vector3 ClosestPoint(const Vector3& point) const;
    // 0 when inside.
    float SqrDistance(const Vector3& point) const;
    // True when the ray from origin along direction meets the box; distance is how far along
    // the (normalised) ray it enters, 0 when origin is inside. A zero direction never hits.
    bool IntersectRay(const Vector3& origin, const Vector3& direction, float& distance) const;
    bool IntersectRay(const Vector3& origin, const Vector3& direction) const;

    // "Center: (0.0, 0.0, 0.0), Extents: (0.5, 0.5, 0.5)".
    std::string ToString() const;
};

// Approximate, as vectors compare.
constexpr bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
}
constexpr bool operator!=(const Bounds& a, const Bounds& b) {
    return !(a == b);
}

} // namespace engine

#pragma once
// A ray: an origin and a unit direction. Cameras make them from screen points; physics casts
// take them.

#include <string>

#include "engine/math/vector3.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward(); // always unit length (zero when given zero)

    Ray() = default;
    Ray(const Vector3& rayOrigin, const Vector3& rayDirection)
        : origin(rayOrigin), direction(rayDirection.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
    // "Origin: (0.0, 0.0, 0.0), Dir: (0.0, 0.0, 1.0)".
    std::string ToString() const {
        return "Origin: " + origin.ToString() + ", Dir: " + direction.ToString();
    }
};

} // namespace engine

#pragma once

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

#include <string>

namespace engine {

// An axis-aligned rectangle from its corner (x, y) and its size. A negative width or height is
// stored as it is: xMin is always x and xMax always x + width, so xMax < xMin then.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float xValue, float yValue, float widthValue, float heightValue)
        : x(xValue), y(yValue), width(widthValue), height(heightValue) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect zero() { return {}; }
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }

    // The edge setters keep the opposite edge where it is.
    void SetXMin(float value);
    void SetYMin(float value);
    void SetXMax(float value) { width = value - x; }
    void SetYMax(float value) { height = value - y; }
    void SetMinMax(const Vector2& min, const Vector2& max);
    // Moves the rectangle, keeping its size.
    void SetCenter(const Vector2& center);
    void SetPosition(const Vector2& position);
    void SetSize(const Vector2& size);
    void Set(float newX, float newY, float newWidth, float newHeight);

    // Half-open: the min edges are inside, the max edges outside. Without allowInverse a
    // negative size contains nothing.
    bool Contains(const Vector2& point) const;
    bool Contains(const Vector3& point) const { return Contains(Vector2(point)); }
    bool Contains(const Vector2& point, bool allowInverse) const;
    // Touching edges do not overlap.
    bool Overlaps(const Rect& other) const;
    bool Overlaps(const Rect& other, bool allowInverse) const;

    // "(x:1.00, y:2.00, width:3.00, height:4.00)".
    std::string ToString() const;
};

// Exact, field by field.
constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) {
    return !(a == b);
}

} // namespace engine

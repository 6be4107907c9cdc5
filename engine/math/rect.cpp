/*
 * Edits and tests a rectangle held as a corner plus a width and height, either of which may become
 * negative. The edge setters resize it, while SetCenter and SetPosition only move it. The plain
 * tests expect non-negative sizes; the allowInverse forms go through Ordered first.
 */
#include "engine/math/rect.h"

#include <cstdio>

namespace engine {

namespace {

// The same rectangle with a non-negative size.
Rect Ordered(const Rect& r) {
    return Rect::MinMaxRect(Mathf::Min(r.xMin(), r.xMax()), Mathf::Min(r.yMin(), r.yMax()),
                            Mathf::Max(r.xMin(), r.xMax()), Mathf::Max(r.yMin(), r.yMax()));
}

} // namespace

void Rect::SetXMin(float value) {
    // Read before x changes so the opposite edge stays put: x 2, width 3 with value 4 gives width
    // 1, and value 6 gives -1.
    const float right = x + width;
    x = value;
    width = right - x;
}

void Rect::SetYMin(float value) {
    const float top = y + height;
    y = value;
    height = top - y;
}

void Rect::SetMinMax(const Vector2& min, const Vector2& max) {
    *this = MinMaxRect(min.x, min.y, max.x, max.y);
}

void Rect::SetCenter(const Vector2& center) {
    x = center.x - width * 0.5f;
    y = center.y - height * 0.5f;
}

void Rect::SetPosition(const Vector2& position) {
    x = position.x;
    y = position.y;
}

void Rect::SetSize(const Vector2& size) {
    width = size.x;
    height = size.y;
}

void Rect::Set(float newX, float newY, float newWidth, float newHeight) {
    *this = {newX, newY, newWidth, newHeight};
}

bool Rect::Contains(const Vector2& point) const {
    // Half-open, so a point on an edge shared by two neighbours belongs to just one. A negative
    // width or height contains nothing.
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
}

bool Rect::Contains(const Vector2& point, bool allowInverse) const {
    return allowInverse ? Ordered(*this).Contains(point) : Contains(point);
}

bool Rect::Overlaps(const Rect& other) const {
    // Strict comparisons: rectangles that merely touch do not overlap.
    return other.x + other.width > x && other.x < x + width && other.y + other.height > y &&
           other.y < y + height;
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
    return allowInverse ? Ordered(*this).Overlaps(Ordered(other)) : Overlaps(other);
}

std::string Rect::ToString() const {
    char text[128];
    // Very large values can exceed the buffer; snprintf then cuts the text short but still
    // terminates it.
    std::snprintf(text, sizeof text, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)",
                  static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                  static_cast<double>(height));
    return text;
}

} // namespace engine

#pragma once

#include "engine/math/mathf.h"
#include "engine/math/vector4.h"

#include <cstdint>
#include <string>

namespace engine {

// Linear floats, usually 0..1 (above 1 for HDR). Default-constructed is clear black (0, 0, 0, 0).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr explicit operator Vector4() const { return {r, g, b, a}; }

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Perceived brightness (Rec. 601 weights); alpha ignored.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, Mathf::Clamp01(t));
    }

    // Hue, saturation and value each in 0..1; alpha is ignored.
    static void RGBToHSV(const Color& rgb, float& hue, float& saturation, float& value);
    // Opaque. With hdr false the channels are clamped to 0..1.
    static Color HSVToRGB(float hue, float saturation, float value, bool hdr = true);

    // "RGBA(1.000, 0.000, 0.000, 1.000)".
    std::string ToString() const;

    constexpr Color& operator+=(const Color& c) {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    constexpr Color& operator-=(const Color& c) {
        r -= c.r;
        g -= c.g;
        b -= c.b;
        a -= c.a;
        return *this;
    }
    constexpr Color& operator*=(float s) {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
};

constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(const Color& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, const Color& c) {
    return c * s;
}
constexpr Color operator/(const Color& c, float s) {
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}
// Approximate, as for vectors: the squared distance of the four channels is below 1e-10.
constexpr bool operator==(const Color& x, const Color& y) {
    return Vector4(x) == Vector4(y);
}
constexpr bool operator!=(const Color& x, const Color& y) {
    return !(x == y);
}

// 8 bits a channel. Converts both ways with Color; to bytes, each channel is clamped to 0..1,
// scaled by 255 and rounded half to even.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    // Implicit both ways on purpose: colour code hands one where the other is expected.
    Color32(const Color& c);
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    // Clamped t; each channel is truncated toward zero, as the engine's value type does.
    static Color32 Lerp(const Color32& from, const Color32& to, float t);
    static Color32 LerpUnclamped(const Color32& from, const Color32& to, float t);

    // "RGBA(255, 0, 0, 255)".
    std::string ToString() const;
};

} // namespace engine

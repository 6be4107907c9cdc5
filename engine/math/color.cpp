/*
 * Converts float colours to and from hue, saturation and value, packs them into bytes, blends
 * bytes and prints both kinds. Packing rounds each channel through ToByte, while byte blending
 * truncates through LerpByte, so the two can differ by one for the same value. Both helpers bring
 * the number into 0..255 before the cast.
 */
#include "engine/math/color.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

std::uint8_t ToByte(float channel) {
    // NaN fails both comparisons in Clamp and would reach the cast: treat it as 0.
    if (std::isnan(channel)) {
        return 0;
    }
    // A channel of 0.5 becomes 127.5 and rounds to the even 128.
    return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
}

std::uint8_t LerpByte(std::uint8_t from, std::uint8_t to, float t) {
    // The byte difference is taken as int, so blending downward gives a negative number and does
    // not wrap.
    const float value = static_cast<float>(from) + static_cast<float>(to - from) * t;
    // Written as a negation so that NaN lands here along with negative values.
    if (!(value > 0.0f)) {
        return 0;
    }
    return static_cast<std::uint8_t>(Mathf::Min(value, 255.0f));
}

} // namespace

void Color::RGBToHSV(const Color& rgb, float& hue, float& saturation, float& value) {
    const float maxChannel = rgb.maxColorComponent();
    const float minChannel = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
    const float range = maxChannel - minChannel;
    value = maxChannel;
    saturation = maxChannel > 0.0f ? range / maxChannel : 0.0f;
    // A grey has no hue, and the divisions below need a range above 0.
    if (range <= 0.0f) {
        hue = 0.0f;
        return;
    }
    // Sixths of the wheel, starting at red.
    float sixths = 0.0f;
    if (maxChannel == rgb.r) {
        sixths = (rgb.g - rgb.b) / range;
    } else if (maxChannel == rgb.g) {
        sixths = 2.0f + (rgb.b - rgb.r) / range;
    } else {
        sixths = 4.0f + (rgb.r - rgb.g) / range;
    }
    // Magenta gives -1 sixth, which wraps to 5/6.
    hue = Mathf::Repeat(sixths / 6.0f, 1.0f);
    // Repeat can round up to exactly 1, which is red again.
    if (hue >= 1.0f) {
        hue = 0.0f;
    }
}

Color Color::HSVToRGB(float hue, float saturation, float value, bool hdr) {
    const float sixths = Mathf::Repeat(hue, 1.0f) * 6.0f;
    // If the wrapped hue is exactly 1, sixths is 6: the clamp keeps sector 5 with fraction 1, so
    // falling equals low and the result is still red.
    const int sector = Mathf::Clamp(Mathf::FloorToInt(sixths), 0, 5);
    const float fraction = sixths - static_cast<float>(sector);
    const float low = value * (1.0f - saturation);
    // Hue 0.25 at full saturation and value is sector 1, fraction 0.5: falling is 0.5 and the
    // colour (0.5, 1, 0).
    const float falling = value * (1.0f - saturation * fraction);
    const float rising = value * (1.0f - saturation * (1.0f - fraction));
    Color rgb;
    switch (sector) {
    case 0:
        rgb = {value, rising, low};
        break;
    case 1:
        rgb = {falling, value, low};
        break;
    case 2:
        rgb = {low, value, rising};
        break;
    case 3:
        rgb = {low, falling, value};
        break;
    case 4:
        rgb = {rising, low, value};
        break;
    default:
        rgb = {value, low, falling};
        break;
    }
    if (!hdr) {
        rgb = {Mathf::Clamp01(rgb.r), Mathf::Clamp01(rgb.g), Mathf::Clamp01(rgb.b)};
    }
    return rgb;
}

std::string Color::ToString() const {
    char text[128];
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(r),
                  static_cast<double>(g), static_cast<double>(b), static_cast<double>(a));
    return text;
}

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(const Color32& from, const Color32& to, float t) {
    return LerpUnclamped(from, to, Mathf::Clamp01(t));
}

// A t outside 0..1 extrapolates and then saturates: 100 to 200 at t = 2 would be 300 and gives
// 255.
Color32 Color32::LerpUnclamped(const Color32& from, const Color32& to, float t) {
    return {LerpByte(from.r, to.r, t), LerpByte(from.g, to.g, t), LerpByte(from.b, to.b, t),
            LerpByte(from.a, to.a, t)};
}

std::string Color32::ToString() const {
    char text[64];
    std::snprintf(text, sizeof text, "RGBA(%u, %u, %u, %u)", static_cast<unsigned>(r),
                  static_cast<unsigned>(g), static_cast<unsigned>(b), static_cast<unsigned>(a));
    return text;
}

} // namespace engine

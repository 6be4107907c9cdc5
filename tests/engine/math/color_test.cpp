/*
 * Checks the float colour type and its byte counterpart: constants, arithmetic, interpolation, HSV
 * conversion and the rounding between the two. Expected values are written out by hand, and the
 * conversions are also run back to their starting colour.
 */
#include "engine/math/color.h"

#include <gtest/gtest.h>

#include <ostream>

namespace engine {

// gtest finds this by argument-dependent lookup, so it must sit in Color's own namespace; inside
// the unnamed one below it would not be found.
static void PrintTo(const Color& c, std::ostream* os) {
    *os << c.ToString();
}

namespace {

TEST(Color, ConstantsAndDerivedValues) {
    EXPECT_EQ(Color(0.2f, 0.3f, 0.4f).a, 1.0f);
    // A default colour is fully transparent, while the three-argument form above is opaque.
    EXPECT_EQ(Color().a, 0.0f);
    EXPECT_EQ(Color::yellow(), Color(1, 0.9215686f, 0.01568628f, 1));
    EXPECT_EQ(Color::grey(), Color::gray());
    EXPECT_EQ(Color::clear().a, 0.0f);
    EXPECT_FLOAT_EQ(Color::white().grayscale(), 1);
    EXPECT_FLOAT_EQ(Color(1, 0, 0).grayscale(), 0.299f);
    // Alpha is left out of the maximum, or this would be 5.
    EXPECT_EQ(Color(0.2f, 0.9f, 0.4f, 5).maxColorComponent(), 0.9f);
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
    EXPECT_EQ(Color::LerpUnclamped(Color::black(), Color::gray(), 2), Color::white());
    // Scaling touches alpha too: both halves carry 0.5, and the sum is opaque again.
    EXPECT_EQ(Color::red() * 0.5f + Color::blue() / 2, Color(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(Color(0.5f, 1, 1, 1) * Color(1, 0.5f, 0, 1), Color(0.5f, 0.5f, 0, 1));
}

TEST(Color, HsvRoundTrip) {
    struct Case {
        Color rgb;
        float h;
        float s;
        float v;
    };
    const Case cases[] = {{Color::red(), 0, 1, 1},     {Color::green(), 1.0f / 3, 1, 1},
                          {Color::cyan(), 0.5f, 1, 1}, {Color::magenta(), 5.0f / 6, 1, 1},
                          {Color::gray(), 0, 0, 0.5f}, {Color(0.5f, 0.25f, 0.25f), 0, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        // Starts outside the expected ranges, so an output left unwritten fails the checks.
        float h = -1;
        float s = -1;
        float v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f) << c.rgb.ToString();
        EXPECT_NEAR(s, c.s, 1e-5f) << c.rgb.ToString();
        EXPECT_NEAR(v, c.v, 1e-5f) << c.rgb.ToString();
        EXPECT_EQ(Color::HSVToRGB(h, s, v), c.rgb);
    }
    // The last argument allows values above 1. Without it, a value of 2 is clamped to 1 and gives
    // plain red.
    EXPECT_EQ(Color::HSVToRGB(0, 1, 2, false), Color::red());
    EXPECT_EQ(Color::HSVToRGB(0, 1, 2, true), Color(2, 0, 0));
}

TEST(Color, BytesRoundHalfToEvenAndClamp) {
    // Both channels scale to exact halves: 2.5 and 127.5 go to the even neighbours.
    const Color32 bytes = Color(2.5f / 255, 0.5f, -0.1f, 1.2f);
    EXPECT_EQ(bytes.r, 2);
    EXPECT_EQ(bytes.g, 128);
    EXPECT_EQ(bytes.b, 0);
    EXPECT_EQ(bytes.a, 255);
    EXPECT_EQ(Color(Color32(51, 0, 255, 102)), Color(0.2f, 0, 1, 0.4f));
    const Color32 middle = Color32::Lerp(Color32(0, 10, 255, 255), Color32(255, 10, 0, 255), 0.5f);
    EXPECT_EQ(middle.r, 127); // truncated, as the engine's value type does
    EXPECT_EQ(middle.g, 10);
    EXPECT_EQ(middle.b, 127);
    // The factor 3 is clamped to 1; unclamped, the channel would reach 600, which a byte cannot
    // hold.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(200, 0, 0, 0), 3).r, 200);
}

} // namespace
} // namespace engine

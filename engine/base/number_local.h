#pragma once

// Internal to engine/base: the decimal digit form behind FormatDefault, FormatFixed and the
// numeric forms of StringFormat. Game code uses text.h and format.h instead.

#include <string>
#include <string_view>

namespace engine::number {

// The largest precision a numeric form accepts ("F99"); larger ones are clamped to it, which
// bounds the text a stray format string can produce.
inline constexpr int kMaxPrecision = 99;

// A decimal number as significant digits: value = 0.d1d2d3... x 10^scale. The digits carry no
// leading or trailing zeros, so zero is the empty string. The sign is kept apart so that a
// negative zero can still print as "-0".
struct Digits {
    bool negative = false;
    std::string digits;
    int scale = 0;

    bool IsZero() const { return digits.empty(); }
};

Digits IntegerDigits(bool negative, unsigned long long magnitude);
// The fewest digits that read back as the same value, as C#'s default ToString uses them.
Digits ShortestDigits(double value);
Digits ShortestDigits(float value);
// The exact binary value rounded to `decimals` places like printf's %.*f (ties to even).
Digits FixedDigits(double value, int decimals);
// The exact binary value rounded to `count` significant digits like printf's %.*e.
Digits SignificantDigits(double value, int count);
// Keeps `keep` significant digits, rounding half away from zero; keep <= 0 may leave zero.
void RoundHalfUp(Digits& number, int keep);

// The renderers expect digits already rounded to what they show.
std::string RenderFixed(const Digits& number, int decimals, bool grouped);
// C#'s "G" layout: plain digits unless the decimal exponent passes maxDigits or falls below
// -4, then d.dddE+XX.
std::string RenderGeneral(const Digits& number, int maxDigits, char exponentChar);
// C#'s "E" layout: d.dddE+XXX with `decimals` digits after the point.
std::string RenderScientific(const Digits& number, int decimals, char exponentChar);
// C#'s custom numeric layout ("0.00", "#,##0", "0.#;(0.#);zero", "0%"). Rounds the given
// digits half away from zero to the places the layout shows.
std::string RenderCustom(const Digits& number, std::string_view layout);

std::string NonFiniteText(double value); // "NaN", "Infinity", "-Infinity"

} // namespace engine::number

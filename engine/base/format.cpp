/*
 * Builds text from C#-style patterns such as "{0,8:F2}". FormatComposite copies plain text and
 * passes each braced item to AppendItem, which reads index, alignment and format and asks the
 * argument for its text. FormatArg::Text picks the path by kind; numbers go through FormatInteger
 * or FormatFloating, which mostly reduce the value to decimal digits and hand them to a renderer
 * in the number namespace. An item that cannot be used stays in the output as written, so a bad
 * pattern does not fail.
 */
#include "engine/base/format.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/base/number_local.h"
#include "engine/base/text.h"

namespace engine {
namespace {

// C# refuses indices and alignments from one million on; so do we, by keeping the item as text.
constexpr int kItemNumberLimit = 1000000;

// Tests ASCII only, so the result does not depend on the locale and negative char values are fine,
// which std::isdigit does not promise.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A standard numeric format: one letter and an optional precision.
struct StandardFormat {
    char letter = 'G'; // upper case
    bool lowercase = false;
    // Empty when no digits were given, which differs from zero: "F" falls back to 2 decimals, "F0"
    // asks for none.
    std::optional<int> precision;

    int PrecisionOr(int fallback) const { return precision.value_or(fallback); }
    char ExponentChar() const { return lowercase ? 'e' : 'E'; }
};

// Accepts one letter followed by nothing but digits: "n2" gives letter N, lowercase, precision 2.
// "0.00" and "Nx" give nullopt, which callers take as a custom pattern. An empty format gives
// nullopt too, so callers must tell it apart themselves.
std::optional<StandardFormat> ParseStandardFormat(std::string_view format) {
    if (format.empty() || !IsLetter(format[0])) {
        return std::nullopt;
    }
    StandardFormat standard;
    standard.letter = Upper(format[0]);
    standard.lowercase = format[0] != standard.letter;
    for (const char c : format.substr(1)) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        const int precision = standard.precision.value_or(0) * 10 + (c - '0');
        // Clamped after every digit, so the precision stops growing at kMaxPrecision however many
        // digits follow.
        standard.precision = std::min(precision, number::kMaxPrecision);
    }
    return standard;
}

std::string Hexadecimal(unsigned long long bits, bool lowercase, int minDigits) {
    const char* const digits = lowercase ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string out;
    // The body runs at least once so that zero gives "0". Digits come lowest first and go in at
    // the front: 0x2F yields F, then 2. minDigits only pads and never cuts.
    do {
        out.insert(out.begin(), digits[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    if (static_cast<int>(out.size()) < minDigits) {
        out.insert(0, static_cast<std::size_t>(minDigits) - out.size(), '0');
    }
    return out;
}

// Sign and magnitude come apart because the magnitude of the lowest signed 64-bit value does not
// fit in its own type. `bytes` is the width of the integer and matters only for 'X'.
std::string FormatInteger(bool negative, unsigned long long magnitude, int bytes,
                          std::string_view format) {
    number::Digits digits = number::IntegerDigits(negative, magnitude);
    if (format.empty()) {
        return number::RenderGeneral(digits, number::kMaxPrecision, 'E');
    }
    const std::optional<StandardFormat> standard = ParseStandardFormat(format);
    if (!standard) {
        return number::RenderCustom(digits, format);
    }
    switch (standard->letter) {
    case 'D': {
        std::string text = number::RenderGeneral(digits, number::kMaxPrecision, 'E');
        // The precision counts digits without the sign. For -42 with "D5" the wanted length is 6,
        // so three zeros go in after the minus: "-00042".
        const auto wanted = static_cast<std::size_t>(standard->PrecisionOr(0)) + (negative ? 1 : 0);
        if (text.size() < wanted) {
            text.insert(negative ? 1 : 0, wanted - text.size(), '0');
        }
        return text;
    }
    case 'X': {
        // Negative values print as two's complement cut to the argument's width: -2 in 2 bytes
        // gives FFFE. Eight bytes are handled apart because shifting a 64-bit value by 64 is
        // undefined.
        const unsigned long long mask = bytes >= 8 ? ~0ULL : (1ULL << (8 * bytes)) - 1;
        const unsigned long long bits = (negative ? 0ULL - magnitude : magnitude) & mask;
        return Hexadecimal(bits, standard->lowercase, standard->PrecisionOr(0));
    }
    case 'F':
        return number::RenderFixed(digits, standard->PrecisionOr(2), false);
    case 'N':
        return number::RenderFixed(digits, standard->PrecisionOr(2), true);
    case 'P':
        // Raising the scale by 2 multiplies by 100 without touching the digits, so 3 becomes 300.
        // Zero keeps its scale.
        digits.scale += digits.IsZero() ? 0 : 2;
        return number::RenderFixed(digits, standard->PrecisionOr(2), true) + " %";
    case 'E': {
        const int decimals = standard->PrecisionOr(6);
        // One significant digit stands before the point, hence decimals + 1: 12345 with "E2" keeps
        // three digits, 1.23.
        number::RoundHalfUp(digits, decimals + 1);
        return number::RenderScientific(digits, decimals, standard->ExponentChar());
    }
    case 'G':
        // "G" and "G0" both mean no set precision and leave for the general form below, as do
        // letters not handled here.
        if (standard->PrecisionOr(0) > 0) {
            number::RoundHalfUp(digits, *standard->precision);
            return number::RenderGeneral(digits, *standard->precision, standard->ExponentChar());
        }
        break;
    default:
        break;
    }
    return number::RenderGeneral(digits, number::kMaxPrecision, 'E');
}

std::string DefaultFloatingText(double value, bool single) {
    // A float is held widened to double, where 0.1f reads as 0.10000000149. Narrowing gives back
    // the original float and selects the float overload.
    return single ? FormatDefault(static_cast<float>(value)) : FormatDefault(value);
}

std::string FormatFloating(double value, bool single, std::string_view format) {
    // Infinities and NaN have no digits to lay out, so they are answered first and the format is
    // ignored.
    if (!std::isfinite(value)) {
        return number::NonFiniteText(value);
    }
    const std::optional<StandardFormat> standard = ParseStandardFormat(format);
    if (!format.empty() && !standard) {
        // Custom patterns work on 7 significant digits for a float and 15 for a double, so the
        // noise further down does not reach the text.
        return number::RenderCustom(number::SignificantDigits(value, single ? 7 : 15), format);
    }
    // Custom patterns have returned by now, so only an empty format gets here without a standard
    // one.
    if (!standard) {
        return DefaultFloatingText(value, single);
    }
    switch (standard->letter) {
    case 'F':
        return FormatFixed(value, standard->PrecisionOr(2));
    case 'N': {
        const int decimals = standard->PrecisionOr(2);
        return number::RenderFixed(number::FixedDigits(value, decimals), decimals, true);
    }
    case 'P': {
        // Rounding at two more places and then moving the point keeps the exact value's rounding,
        // which multiplying by 100 in binary would not.
        const int decimals = standard->PrecisionOr(2);
        // With "P1", 0.12345 is rounded at three places to 0.123, and moving the point gives 12.3.
        number::Digits digits = number::FixedDigits(value, decimals + 2);
        digits.scale += digits.IsZero() ? 0 : 2;
        return number::RenderFixed(digits, decimals, true) + " %";
    }
    case 'E': {
        const int decimals = standard->PrecisionOr(6);
        return number::RenderScientific(number::SignificantDigits(value, decimals + 1), decimals,
                                        standard->ExponentChar());
    }
    case 'G':
        if (standard->PrecisionOr(0) > 0) {
            const int precision = *standard->precision;
            return number::RenderGeneral(number::SignificantDigits(value, precision), precision,
                                         standard->ExponentChar());
        }
        break;
    // The integer-only letters 'D' and 'X' end here as well and give the default text.
    default:
        break;
    }
    return DefaultFloatingText(value, single);
}

// Reads up to kItemNumberLimit - 1 from digits at pos; nullopt when there are none or too many.
std::optional<int> ReadItemNumber(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || !IsDigit(text[pos])) {
        return std::nullopt;
    }
    int value = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        value = value * 10 + (text[pos] - '0');
        // Tested after each digit, so the value never passes 9999999 before the loop gives up, and
        // an int cannot overflow.
        if (value >= kItemNumberLimit) {
            return std::nullopt;
        }
    }
    return value;
}

void SkipSpaces(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
}

// Writes the item (the text between the braces) and returns true, or returns false without
// writing when it is malformed or its argument is missing.
bool AppendItem(std::string& out, std::string_view item, std::span<const FormatArg> args) {
    // For "0,-8:F2" this reads index 0, a left alignment of width 8 and the format "F2". Spaces
    // may surround the alignment, but not come between the minus and its digits.
    std::size_t pos = 0;
    const std::optional<int> index = ReadItemNumber(item, pos);
    if (!index || static_cast<std::size_t>(*index) >= args.size()) {
        return false;
    }
    SkipSpaces(item, pos);
    int width = 0;
    bool leftAligned = false;
    if (pos < item.size() && item[pos] == ',') {
        ++pos;
        SkipSpaces(item, pos);
        leftAligned = pos < item.size() && item[pos] == '-';
        pos += leftAligned ? 1 : 0;
        const std::optional<int> alignment = ReadItemNumber(item, pos);
        if (!alignment) {
            return false;
        }
        width = *alignment;
        SkipSpaces(item, pos);
    }
    std::string_view format;
    if (pos < item.size()) {
        if (item[pos] != ':') {
            return false;
        }
        // Everything after the colon belongs to the format, spaces included. A colon with nothing
        // after it acts like no format.
        format = item.substr(pos + 1);
    }
    const std::string text = args[static_cast<std::size_t>(*index)].Text(format);
    // The width is a minimum: longer text makes the padding negative and is written whole.
    // Measuring with Utf8Length instead of the byte count keeps columns even when the text is not
    // ASCII.
    const int padding = width - Utf8Length(text);
    if (padding > 0 && !leftAligned) {
        out.append(static_cast<std::size_t>(padding), ' ');
    }
    out += text;
    if (padding > 0 && leftAligned) {
        out.append(static_cast<std::size_t>(padding), ' ');
    }
    return true;
}

} // namespace

// Numbers and objects receive the format; the other kinds ignore it. flag_ has two uses: the minus
// sign of an integer and the value of a bool.
std::string FormatArg::Text(std::string_view format) const {
    switch (kind_) {
    case Kind::Integer:
        return FormatInteger(flag_, magnitude_, integerBytes_, format);
    case Kind::Float:
        return FormatFloating(floating_, true, format);
    case Kind::Double:
        return FormatFloating(floating_, false, format);
    case Kind::Bool:
        return flag_ ? "True" : "False";
    case Kind::Char:
        return std::string(1, char_);
    case Kind::Object:
        return objectText_(object_, format);
    case Kind::Text:
        break;
    }
    return std::string(text_);
}

std::string FormatComposite(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 8 * args.size());
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const char c = pattern[pos];
        // Matters only when c is a brace: "a{{b}}" comes out as "a{b}".
        const bool doubled = pos + 1 < pattern.size() && pattern[pos + 1] == c;
        if (c != '{' && c != '}') {
            out += c;
            ++pos;
        } else if (c == '}' || doubled) {
            // "{{" and "}}" write one brace; a lone '}' is kept as written.
            out += c;
            pos += doubled ? 2 : 1;
        } else {
            // Stops at the nearest brace of either kind, so an item cannot contain braces. In "{x
            // {0}" the search meets the second '{', "{x " is copied as text, and scanning resumes
            // at "{0}".
            const std::size_t end = pattern.find_first_of("{}", pos + 1);
            if (end == std::string_view::npos || pattern[end] == '{') {
                // Unclosed: keep the text as written, up to where the next item may start.
                const std::size_t stop = std::min(end, pattern.size());
                out.append(pattern.substr(pos, stop - pos));
                pos = stop;
                continue;
            }
            if (!AppendItem(out, pattern.substr(pos + 1, end - pos - 1), args)) {
                // AppendItem wrote nothing, so the item is copied with its braces: "{5}" with two
                // arguments stays "{5}".
                out.append(pattern.substr(pos, end - pos + 1));
            }
            pos = end + 1;
        }
    }
    return out;
}

} // namespace engine

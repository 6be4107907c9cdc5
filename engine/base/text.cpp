/*
 * Turns numbers into text and text back into numbers in one locale-independent form, and measures,
 * cuts, splits and rewrites strings. The floating-point and grouped formatters first reduce a
 * value to decimal digits, then hand those to a renderer from number_local.h. The code point
 * functions step through text with one shared length rule, so their positions agree. The parsers
 * trim, check the shape of the text and only then call from_chars; a refusal is an empty optional.
 * Nothing here keeps state between calls.
 */
#include "engine/base/text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "engine/base/number_local.h"

namespace engine {
namespace {

unsigned long long Magnitude(long long value) {
    // Negating in unsigned arithmetic keeps the lowest long long representable.
    return value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                     : static_cast<unsigned long long>(value);
}

template <typename Float>
std::string ShortestText(Float value, int minimumDigits) {
    if (!std::isfinite(value)) {
        return number::NonFiniteText(value);
    }
    const number::Digits digits = number::ShortestDigits(value);
    // The value's own digit count can raise the limit, so a number that needs its digits is not
    // pushed into exponent form. 16777216f has eight digits, which lifts 7 to 8 and prints in
    // full; 1E+07f has one, keeps 7 and prints "1E+07".
    const int maxDigits = std::max(static_cast<int>(digits.digits.size()), minimumDigits);
    return number::RenderGeneral(digits, maxDigits, 'E');
}

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only `text` is folded, so `lowerWord` must already be lower case to match. The size test comes
// first because std::equal reads as many characters from `lowerWord` as `text` has.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    return text.size() == lowerWord.size() &&
           std::equal(text.begin(), text.end(), lowerWord.begin(),
                      [](char a, char b) { return AsciiLower(a) == b; });
}

// Returns a view into the caller's characters, so it must not outlive them. In text that is all
// white space the tests of `first` against `last` stop the loops, giving an empty view.
std::string_view TrimView(std::string_view text, bool start, bool end) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (start && first < last && IsSpace(text[first])) {
        ++first;
    }
    while (end && last > first && IsSpace(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

// Bytes of the code point starting at pos; 1 for a malformed byte.
std::size_t CodePointBytes(std::string_view text, std::size_t pos) {
    // pos must be below text.size(). The cast matters where char is signed: a lead byte such as
    // 0xE2 would be negative and match no range.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (pos + length > text.size()) {
        return 1;
    }
    // E2 82 AC passes and counts as one code point of three bytes. E2 82 41 fails at its last
    // byte, so E2 counts alone and the next two bytes are then judged separately.
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

// Byte offset of code point `index`, or text.size() when the text is shorter.
std::size_t ByteOffset(std::string_view text, long long index) {
    std::size_t pos = 0;
    for (long long i = 0; i < index && pos < text.size(); ++i) {
        pos += CodePointBytes(text, pos);
    }
    return pos;
}

// Digits, an optional point with more digits, at least one digit in all, then an optional
// exponent: the shape every invariant-culture float text must have once its sign is taken off.
bool IsPlainFloatText(std::string_view text) {
    std::size_t pos = 0;
    std::size_t digits = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        ++digits;
    }
    if (pos < text.size() && text[pos] == '.') {
        for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos) {
            ++digits;
        }
    }
    // One count covers both sides of the point, so "5." and ".5" pass while "." and "e5" are
    // refused.
    if (digits == 0) {
        return false;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            ++pos;
        }
        const std::size_t exponentStart = pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            ++pos;
        }
        if (pos == exponentStart) {
            return false;
        }
    }
    return pos == text.size();
}

} // namespace

std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        return number::NonFiniteText(value);
    }
    const int places = std::clamp(decimals, 0, number::kMaxPrecision);
    return number::RenderFixed(number::FixedDigits(value, places), places, false);
}

// C# widens the switch to exponent form to the digits the value needs, so -60 stays "-60"
// rather than "-6E+01"; 7 and 15 are the digits it allows float and double before that.
std::string FormatDefault(float value) {
    return ShortestText(value, 7);
}

std::string FormatDefault(double value) {
    return ShortestText(value, 15);
}

std::string PadZeros(long long value, int width) {
    std::string digits = std::to_string(Magnitude(value));
    // The width counts digits only, as the sign is added after padding. A longer number is never
    // cut: 12345 with width 3 stays "12345".
    const auto wanted = static_cast<std::size_t>(std::clamp(width, 0, number::kMaxPrecision));
    if (digits.size() < wanted) {
        digits.insert(0, wanted - digits.size(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

std::string FormatGrouped(long long value) {
    return number::RenderFixed(number::IntegerDigits(value < 0, Magnitude(value)), 0, true);
}

int Utf8Length(std::string_view text) {
    int count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += CodePointBytes(text, pos)) {
        ++count;
    }
    return count;
}

std::string Utf8Substring(std::string_view text, int start, int length) {
    // long long so that start + length cannot overflow.
    const long long first = std::max<long long>(start, 0);
    // The end is measured from the unclamped start, so the part before the text uses up length:
    // start -2 and length 5 give first 0 and end 3, three code points rather than five.
    const long long end = static_cast<long long>(start) + std::max(length, 0);
    if (end <= first) {
        return {};
    }
    const std::size_t from = ByteOffset(text, first);
    const std::size_t to = from + ByteOffset(text.substr(from), end - first);
    return std::string(text.substr(from, to - from));
}

std::string Utf8Char(std::string_view text, int index) {
    return index < 0 ? std::string() : Utf8Substring(text, index, 1);
}

std::string ToUpper(std::string_view text) {
    std::string out(text);
    // Every byte of a multi-byte UTF-8 character lies outside 'a' to 'z', so working byte by byte
    // leaves such characters intact.
    std::ranges::transform(out, out.begin(), AsciiUpper);
    return out;
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), AsciiLower);
    return out;
}

std::string Trim(std::string_view text) {
    return std::string(TrimView(text, true, true));
}

std::string TrimStart(std::string_view text) {
    return std::string(TrimView(text, true, false));
}

std::string TrimEnd(std::string_view text) {
    return std::string(TrimView(text, false, true));
}

std::vector<std::string> Split(std::string_view text, char separator, bool removeEmpty) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        const std::string_view part = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!removeEmpty || !part.empty()) {
            parts.emplace_back(part);
        }
        if (end == std::string_view::npos) {
            return parts;
        }
        // `start` may now equal text.size(), which find and substr both accept. The next pass then
        // sees an empty last part, so "a," gives {"a", ""} unless removeEmpty is set.
        start = end + 1;
    }
}

std::string Join(std::string_view separator, std::span<const std::string> parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += parts[i];
    }
    return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix);
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    // find would match an empty string at once and `start` would never move on, so the loop below
    // would not end.
    if (from.empty()) {
        return std::string(text);
    }
    std::string out;
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string_view::npos;
         found = text.find(from, start)) {
        out.append(text.substr(start, found - start));
        out.append(to);
        // The search resumes after the whole match, so replacing "aa" with "b" in "aaa" gives
        // "ba".
        start = found + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::optional<int> ParseInt(std::string_view text) {
    std::string_view number = TrimView(text, true, true);
    const bool plus = !number.empty() && number.front() == '+';
    if (plus) {
        number.remove_prefix(1); // from_chars takes '-' but not '+'
    }
    // A '-' stays in `number` for from_chars, which lets the lowest int parse. After a '+' no '-'
    // is looked for, so "+-5" fails the digit test below.
    const std::size_t digitsAt = !plus && !number.empty() && number.front() == '-' ? 1 : 0;
    if (digitsAt >= number.size() || !IsDigit(number[digitsAt])) {
        return std::nullopt;
    }
    int value = 0;
    const char* const end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    std::string_view number = TrimView(text, true, true);
    const bool negative = !number.empty() && number.front() == '-';
    if (!number.empty() && (number.front() == '-' || number.front() == '+')) {
        number.remove_prefix(1);
    }
    if (EqualsIgnoringCase(number, "nan")) {
        return NAN;
    }
    if (EqualsIgnoringCase(number, "infinity")) {
        return negative ? -INFINITY : INFINITY;
    }
    // from_chars alone would also take "inf", "nan(...)" and hex forms that C# refuses.
    if (!IsPlainFloatText(number)) {
        return std::nullopt;
    }
    const char* const end = number.data() + number.size();
    float value = 0.0f;
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    if (error == std::errc::result_out_of_range) {
        // Out of range both ways; only a value too large for float is refused.
        long double wide = 0.0L;
        // The wider type tells the two cases apart: 1e50 comes out above FLT_MAX and is refused,
        // while 1e-50 does not and becomes zero.
        const auto check = std::from_chars(number.data(), end, wide);
        if (check.ec != std::errc() || wide > FLT_MAX) {
            return std::nullopt;
        }
        value = 0.0f;
    } else if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    // The sign goes on last, so "-0" and "-1e-50" both give a negative zero.
    return negative ? -value : value;
}

} // namespace engine

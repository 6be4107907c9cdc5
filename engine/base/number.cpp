/*
 * Turns numbers into text in two stages: a value is first reduced to a sign, a run of significant
 * digits and a decimal scale, and a Render function then lays those digits out. The digits read as
 * 0.DIGITS times ten to the scale, so 123.45 is "12345" with scale 3. Floating-point values are
 * printed by the standard library and read back by ParsePrinted, which leaves the exact binary
 * rounding to the library. RenderFixed, RenderGeneral and RenderScientific do not round, so the
 * digits must already be cut to the wanted precision. RenderCustom rounds by itself, because only
 * the chosen layout section tells how many decimals remain.
 */
#include "engine/base/number_local.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace engine::number {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the text printf and to_chars produce: [-]digits[.digits][e(+|-)digits].
Digits ParsePrinted(std::string_view text) {
    // The result has no leading or trailing zeros in its digits, and zero has no digits at all.
    // "0.00250" collects "000250" with the point at 1; three leading zeros are skipped, which
    // gives "25" with scale 1 - 3 = -2.
    Digits number;
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '-') {
        number.negative = true;
        ++pos;
    }
    std::string mantissa;
    int pointAt = -1;
    for (; pos < text.size(); ++pos) {
        if (IsDigit(text[pos])) {
            mantissa += text[pos];
        } else if (text[pos] == '.') {
            pointAt = static_cast<int>(mantissa.size());
        } else {
            break;
        }
    }
    int exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        const bool negativeExponent = pos < text.size() && text[pos] == '-';
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
            ++pos;
        }
        // from_chars rejects a leading '+', so the sign was stepped over above and is applied
        // afterwards.
        std::from_chars(text.data() + pos, text.data() + text.size(), exponent);
        exponent = negativeExponent ? -exponent : exponent;
    }
    const std::size_t first = mantissa.find_first_not_of('0');
    if (first == std::string::npos) {
        // The sign read earlier survives here: "-0.00" comes back as a negative zero, which
        // RenderFixed writes with its minus.
        return number;
    }
    // Without a point the mantissa is a whole number, so the point counts as standing after its
    // last digit.
    number.scale = (pointAt < 0 ? static_cast<int>(mantissa.size()) : pointAt) + exponent -
                   static_cast<int>(first);
    const std::size_t last = mantissa.find_last_not_of('0');
    number.digits = mantissa.substr(first, last - first + 1);
    return number;
}

// Most results fit the stack buffer. snprintf returns the full length without the terminator even
// when it had to cut the text, so a large value such as 1e300, with over 300 digits, is printed
// again into a string of exactly that length. The second call passes size() + 1 because the
// terminator lands on the string's own.
std::string PrintFixed(double value, int decimals) {
    char small[64];
    const int length = std::snprintf(small, sizeof small, "%.*f", decimals, value);
    if (length < static_cast<int>(sizeof small)) {
        return std::string(small, static_cast<std::size_t>(length));
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
    return text;
}

// Needs decimals between 0 and kMaxPrecision, as SignificantDigits ensures. The 32 spare bytes
// hold the sign, the first digit, the point, the exponent and the terminator.
std::string PrintScientific(double value, int decimals) {
    char text[kMaxPrecision + 32];
    const int length = std::snprintf(text, sizeof text, "%.*e", decimals, value);
    return std::string(text, static_cast<std::size_t>(length));
}

// to_chars without a precision gives the fewest digits that read back as the same value of that
// type. Float must therefore stay the caller's own type: 0.1f gives "1", while the same value
// widened to double would need many more digits.
template <typename Float>
Digits Shortest(Float value) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    return ParsePrinted(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

// minDigits pads the exponent but never cuts it: 5 with a minimum of 3 gives "E+005", and 300 with
// a minimum of 2 keeps all three digits.
void AppendExponent(std::string& out, int exponent, char exponentChar, int minDigits) {
    out += exponentChar;
    out += exponent < 0 ? '-' : '+';
    const std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits) {
        out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    out += digits;
}

// Takes digits only, without a sign. A comma follows a digit when a nonzero multiple of three
// digits remains to its right, so in "12345" it comes after the '2'.
std::string GroupThousands(std::string_view whole) {
    std::string out;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        out += whole[i];
        const std::size_t fromRight = whole.size() - 1 - i;
        if (fromRight > 0 && fromRight % 3 == 0) {
            out += ',';
        }
    }
    return out;
}

// --- custom layouts -------------------------------------------------------------------------

enum class TokenKind { Literal, Zero, Hash, Point, Comma, Percent, SectionEnd };

struct Token {
    TokenKind kind = TokenKind::Literal;
    // Points into the layout passed to Tokenize, so tokens and sections must not outlive that
    // text.
    std::string_view text; // for literals
};

using Section = std::vector<Token>;

// Quoted text ('..' or "..") and a character after a backslash are literals; an unclosed quote
// runs to the end of the layout.
std::vector<Token> Tokenize(std::string_view layout) {
    std::vector<Token> tokens;
    for (std::size_t pos = 0; pos < layout.size(); ++pos) {
        const char c = layout[pos];
        switch (c) {
        case '0':
            tokens.push_back({TokenKind::Zero, {}});
            break;
        case '#':
            tokens.push_back({TokenKind::Hash, {}});
            break;
        case '.':
            tokens.push_back({TokenKind::Point, {}});
            break;
        case ',':
            tokens.push_back({TokenKind::Comma, {}});
            break;
        case '%':
            tokens.push_back({TokenKind::Percent, {}});
            break;
        case ';':
            tokens.push_back({TokenKind::SectionEnd, {}});
            break;
        case '\\':
            // A backslash that ends the layout has nothing to quote and is dropped.
            if (pos + 1 < layout.size()) {
                tokens.push_back({TokenKind::Literal, layout.substr(++pos, 1)});
            }
            break;
        case '\'':
        case '"': {
            const std::size_t close = layout.find(c, pos + 1);
            const std::size_t end = close == std::string_view::npos ? layout.size() : close;
            // Empty quotes still add a token, so a section made only of '' counts as present in
            // RenderCustom and prints nothing, instead of falling back to the first section.
            tokens.push_back({TokenKind::Literal, layout.substr(pos + 1, end - pos - 1)});
            pos = end;
            break;
        }
        default:
            tokens.push_back({TokenKind::Literal, layout.substr(pos, 1)});
            break;
        }
    }
    return tokens;
}

// Positive, negative and zero sections, as C# has them; sections past the third are ignored.
std::vector<Section> SplitSections(const std::vector<Token>& tokens) {
    // At least one section exists even for an empty layout, so index 0 is always valid. Splitting
    // tokens rather than characters keeps a quoted ';' from ending a section.
    std::vector<Section> sections(1);
    for (const Token& token : tokens) {
        if (token.kind != TokenKind::SectionEnd) {
            sections.back().push_back(token);
        } else if (sections.size() == 3) {
            break;
        } else {
            sections.emplace_back();
        }
    }
    return sections;
}

struct Layout {
    int integerPlaces = 0;  // placeholders before the point
    int fractionPlaces = 0; // placeholders after it
    int integerZeros = 0;   // integer digits always shown, from the first '0' on
    int fractionZeros = 0;  // decimals always shown, up to the last '0'
    int scaleShift = 0;     // +2 per '%', -3 per comma standing right before the point
    bool grouped = false;   // a comma between integer placeholders
};

// Walks the section once, recording positions as the number of placeholders seen so far. A comma's
// meaning depends on what follows it, so the last comma position is settled only after the loop,
// when the point is known.
Layout Analyse(const Section& section) {
    int placeholders = 0;
    int pointAt = -1;
    int firstZero = -1;
    int lastZeroEnd = 0;
    int commaAt = -1;
    int commaRun = 0;
    Layout layout;
    for (const Token& token : section) {
        switch (token.kind) {
        case TokenKind::Zero:
            firstZero = firstZero < 0 ? placeholders : firstZero;
            lastZeroEnd = ++placeholders;
            break;
        case TokenKind::Hash:
            ++placeholders;
            break;
        case TokenKind::Point:
            // Only the first point counts; later ones are ignored here and in EmitCustom.
            pointAt = pointAt < 0 ? placeholders : pointAt;
            break;
        case TokenKind::Comma:
            // Commas before the first placeholder or after the point have no effect.
            if (placeholders > 0 && pointAt < 0) {
                if (commaAt == placeholders) {
                    ++commaRun;
                } else {
                    // A comma at a new position proves that a placeholder followed the earlier
                    // one, which was therefore a grouping comma. In "#,##0," the first comma
                    // groups and the last scales, so 1234567 prints "1,235".
                    layout.grouped = layout.grouped || commaAt >= 0;
                    commaAt = placeholders;
                    commaRun = 1;
                }
            }
            break;
        case TokenKind::Percent:
            layout.scaleShift += 2;
            break;
        case TokenKind::Literal:
        case TokenKind::SectionEnd:
            break;
        }
    }
    // A layout without a point has it after the last placeholder, so trailing commas scale there
    // too: "0,," shifts by -6.
    pointAt = pointAt < 0 ? placeholders : pointAt;
    if (commaAt >= 0) {
        if (commaAt == pointAt) {
            layout.scaleShift -= 3 * commaRun;
        } else {
            layout.grouped = true;
        }
    }
    layout.integerPlaces = pointAt;
    layout.fractionPlaces = placeholders - pointAt;
    layout.integerZeros = firstZero >= 0 && firstZero < pointAt ? pointAt - firstZero : 0;
    layout.fractionZeros = lastZeroEnd > pointAt ? lastZeroEnd - pointAt : 0;
    return layout;
}

// Expects digits already rounded to the layout's decimals, since further ones are simply not read.
// The whole and fraction strings are built first, then the tokens are walked in order and literals
// are written between the digits.
std::string EmitCustom(const Section& section, const Layout& layout, const Digits& number,
                       bool showSign) {
    const int digitCount = static_cast<int>(number.digits.size());
    auto digitAt = [&](int index) {
        return index >= 0 && index < digitCount ? number.digits[static_cast<std::size_t>(index)]
                                                : '0';
    };
    std::string whole;
    for (int i = 0; i < number.scale; ++i) {
        whole += digitAt(i);
    }
    // Pads up to the count of forced digits, so 7 in "000" becomes "007". For a value below 1 the
    // string starts empty, and "#.##" shows 0.5 as ".5".
    if (static_cast<int>(whole.size()) < layout.integerZeros) {
        whole.insert(0, static_cast<std::size_t>(layout.integerZeros) - whole.size(), '0');
    }
    std::string fraction;
    for (int i = 0; i < layout.fractionPlaces; ++i) {
        fraction += digitAt(number.scale + i);
    }
    // Drops trailing zeros that only '#' places would show: 1.5 in "0.0##" starts as "500" and
    // ends as "5".
    while (static_cast<int>(fraction.size()) > layout.fractionZeros && fraction.back() == '0') {
        fraction.pop_back();
    }

    std::string out = showSign ? "-" : "";
    const int wholeLength = static_cast<int>(whole.size());
    auto appendWhole = [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            out += whole[static_cast<std::size_t>(k)];
            const int fromRight = wholeLength - 1 - k;
            if (layout.grouped && fromRight > 0 && fromRight % 3 == 0) {
                out += ',';
            }
        }
    };
    int integerSeen = 0;
    std::size_t fractionSeen = 0;
    bool afterPoint = false;
    for (const Token& token : section) {
        switch (token.kind) {
        case TokenKind::Zero:
        case TokenKind::Hash:
            if (afterPoint) {
                if (fractionSeen < fraction.size()) {
                    out += fraction[fractionSeen];
                }
                ++fractionSeen;
            } else {
                // Digits fill the placeholders from the right; the first one also takes every
                // digit the layout has no room for, so 12345 in "0.0" still prints whole.
                const int place = layout.integerPlaces - 1 - integerSeen++;
                // With 1234567 in "000-00" the first placeholder writes "123", the next two "4"
                // and "5", and the result is "12345-67".
                if (integerSeen == 1) {
                    appendWhole(0, std::max(wholeLength - place, 0));
                } else if (place < wholeLength) {
                    appendWhole(wholeLength - 1 - place, wholeLength - place);
                }
            }
            break;
        case TokenKind::Point:
            if (!afterPoint) {
                // With no placeholder before the point the integer digits have no other place to
                // go, so 12.5 in ".00" prints "12.50".
                if (layout.integerPlaces == 0) {
                    appendWhole(0, wholeLength);
                }
                afterPoint = true;
                // The point disappears with the last decimal: 2 in "0.##" prints "2".
                if (!fraction.empty()) {
                    out += '.';
                }
            }
            break;
        case TokenKind::Percent:
            out += '%';
            break;
        case TokenKind::Literal:
            out += token.text;
            break;
        case TokenKind::Comma:
        case TokenKind::SectionEnd:
            break;
        }
    }
    return out;
}

} // namespace

// The sign comes separately because the magnitude is unsigned. 1200 becomes "12" with scale 4, and
// zero drops its sign. The buffer exceeds the 20 digits of the largest 64-bit value.
Digits IntegerDigits(bool negative, unsigned long long magnitude) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, magnitude);
    Digits number =
        ParsePrinted(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
    number.negative = negative && !number.IsZero();
    return number;
}

Digits ShortestDigits(double value) {
    return Shortest(value);
}

Digits ShortestDigits(float value) {
    return Shortest(value);
}

// Rounds the exact binary value, so 2.675 to two decimals gives 2.67, unlike rounding its shortest
// digits with RoundHalfUp.
Digits FixedDigits(double value, int decimals) {
    return ParsePrinted(PrintFixed(value, std::clamp(decimals, 0, kMaxPrecision)));
}

Digits SignificantDigits(double value, int count) {
    // The printed form has one digit before the point, hence one decimal fewer than the count.
    // 12345.678 with 3 prints "1.23e+04", which becomes "123" with scale 5.
    return ParsePrinted(PrintScientific(value, std::clamp(count, 1, kMaxPrecision + 1) - 1));
}

// Keeps the first `keep` digits and rounds on the next one alone, away from zero since the sign is
// not consulted. With a negative `keep` the value is under a tenth of the last place and becomes
// zero. The sign is left as it was, even on zero.
void RoundHalfUp(Digits& number, int keep) {
    if (static_cast<int>(number.digits.size()) <= keep) {
        return;
    }
    const bool up = keep >= 0 && number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(std::max(keep, 0)));
    if (up) {
        // A carry turns trailing nines into zeros, which are not stored. If all kept digits were
        // nines, or none was kept, a single "1" one place higher remains: 9.99 kept to 2 digits
        // becomes "1" with scale 2, which is 10.
        while (!number.digits.empty() && number.digits.back() == '9') {
            number.digits.pop_back();
        }
        if (number.digits.empty()) {
            number.digits = "1";
            ++number.scale;
        } else {
            ++number.digits.back();
        }
    }
    const std::size_t last = number.digits.find_last_not_of('0');
    number.digits.resize(last == std::string::npos ? 0 : last + 1);
    if (number.digits.empty()) {
        number.scale = 0;
    }
}

std::string RenderFixed(const Digits& number, int decimals, bool grouped) {
    const int digitCount = static_cast<int>(number.digits.size());
    // Positions outside the stored digits read as '0', which supplies zeros after the point for
    // small values and at the end for short ones.
    auto digitAt = [&](int index) {
        return index >= 0 && index < digitCount ? number.digits[static_cast<std::size_t>(index)]
                                                : '0';
    };
    std::string whole;
    for (int i = 0; i < number.scale; ++i) {
        whole += digitAt(i);
    }
    if (whole.empty()) {
        whole = "0";
    }
    std::string out = number.negative ? "-" : "";
    out += grouped ? GroupThousands(whole) : whole;
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) {
            out += digitAt(number.scale + i);
        }
    }
    return out;
}

// maxDigits only chooses between plain and exponent form; it does not shorten the digits. With 15,
// 1e15 has scale 16 and prints "1E+15". On the small side 0.0001, scale -3, is the last power of
// ten written plainly.
std::string RenderGeneral(const Digits& number, int maxDigits, char exponentChar) {
    std::string out = number.negative ? "-" : "";
    int pointAt = number.scale;
    const bool scientific = pointAt > maxDigits || pointAt < -3;
    if (scientific) {
        pointAt = 1;
    }
    std::size_t next = 0;
    if (pointAt > 0) {
        for (int i = 0; i < pointAt; ++i) {
            out += next < number.digits.size() ? number.digits[next++] : '0';
        }
    } else {
        out += '0';
    }
    if (next < number.digits.size()) {
        out += '.';
        // Zeros between the point and the first digit: scale -3 adds three, giving "0.0001". In
        // exponent form pointAt is 1 and none are added.
        out.append(static_cast<std::size_t>(std::max(-pointAt, 0)), '0');
        out.append(number.digits, next);
    }
    if (scientific) {
        AppendExponent(out, number.scale - 1, exponentChar, 2);
    }
    return out;
}

std::string RenderScientific(const Digits& number, int decimals, char exponentChar) {
    std::string out = number.negative ? "-" : "";
    // Zero has no first digit to read, so both its digit and its exponent are supplied here.
    out += number.IsZero() ? '0' : number.digits[0];
    if (decimals > 0) {
        out += '.';
        for (std::size_t i = 1; i <= static_cast<std::size_t>(decimals); ++i) {
            out += i < number.digits.size() ? number.digits[i] : '0';
        }
    }
    // The scale places the point before the first digit and this form places it after, hence one
    // less: 1234.5 cut to "123" has scale 4 and prints "1.23E+003".
    AppendExponent(out, number.IsZero() ? 0 : number.scale - 1, exponentChar, 3);
    return out;
}

std::string RenderCustom(const Digits& number, std::string_view layout) {
    const std::vector<Section> sections = SplitSections(Tokenize(layout));
    auto usable = [&](std::size_t index) {
        return index < sections.size() && !sections[index].empty();
    };
    // Sections are 0 positive, 1 negative, 2 zero. A missing or empty one falls back to the first,
    // so -5 in "0;;zero" prints "-5".
    std::size_t section = number.IsZero() ? 2 : number.negative ? 1 : 0;
    if (!usable(section)) {
        section = 0;
    }
    // Runs at most twice, because section 2 never switches again.
    for (;;) {
        const Layout shape = Analyse(sections[section]);
        Digits shown = number;
        // A zero must keep its scale: a positive shift from '%' would make EmitCustom write extra
        // integer zeros.
        if (!shown.IsZero()) {
            shown.scale += shape.scaleShift;
        }
        // Rounding comes after the shift so that it acts on the digits shown: 0.256 in "0%" moves
        // to scale 2, keeps two digits and prints "26%".
        RoundHalfUp(shown, shown.scale + shape.fractionPlaces);
        // A value that rounds to zero is shown by the zero section, as C# does.
        if (shown.IsZero() && section != 2 && usable(2)) {
            section = 2;
            continue;
        }
        // The negative section carries its own sign (or none), and a zero never shows one.
        const bool showSign = section == 0 && shown.negative && !shown.IsZero();
        return EmitCustom(sections[section], shape, shown, showSign);
    }
}

std::string NonFiniteText(double value) {
    // NaN is tested first because it compares false with 0 and would otherwise be written as
    // "Infinity". A finite value must not be passed, since it would get an infinity's text.
    if (std::isnan(value)) {
        return "NaN";
    }
    return value < 0 ? "-Infinity" : "Infinity";
}

} // namespace engine::number

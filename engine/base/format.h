#pragma once

// C#-style composite formatting, the form every text and log line of the game is written in:
//
//   StringFormat("{0} has {1:N0} cubes", name, cubes)      -> "Ann has 12,345 cubes"
//
// A format item is "{index[,alignment][:format]}":
//   index      decimal digits right after '{' (below 1000000); the same index may appear in any
//              order and any number of times. Spaces may follow it.
//   alignment  ",5" pads to at least 5 code points on the left (right-aligned), ",-5" on the right.
//   format     everything after ':' up to '}'; it cannot itself contain a brace.
// "{{" and "}}" write one brace each.
//
// Numeric formats (integers, float, double; invariant culture, "." point and "," groups):
//   (none) default text, as FormatDefault in text.h for floats (0.1f -> "0.1", 2.0 -> "2")
//   Fn     n decimals (default 2), rounding the exact binary value like printf (FormatFixed)
//   Nn     as Fn with thousands separators ("N0": 12345 -> "12,345")
//   Pn     times 100 with n decimals (default 2), grouped, then " %" (0.256, "P0" -> "26 %")
//   Dn     integers only: at least n digits ("D3": -7 -> "-007")
//   Xn     integers only: hexadecimal of the two's complement, at least n digits, "x" lowercase
//   En     d.ddd...E+XXX with n decimals (default 6), "e" for a lowercase exponent
//   Gn     n significant digits, exponent form as the default text; G or G0 is the default text
//   R      the default text
// A letter followed by digits is one of these; n is clamped to 99. A letter the argument's type
// does not take ("D2" for a double, "C", "Z2") writes the default text.
// Any other format is a custom layout: '0' a digit always shown, '#' a digit shown when there is
// one, '.' the point, ',' between integer placeholders groups thousands and right before the
// point divides by 1000, '%' multiplies by 100, '..' and "..." quote text, '\' quotes the next
// character, ';' separates the positive, negative and zero sections; everything else is copied.
// Custom layouts round like C# does for them: double to 15 significant digits and float to 7
// first, then half away from zero, so 2.675 gives "2.68" with "0.00" but "2.67" with "F2". A
// value that rounds to zero shows no minus sign there. Exponents ("0.0E+0") are not supported.
// NaN and infinities write "NaN", "Infinity" and "-Infinity" whatever the format.
//
// Other arguments ignore the format: bool writes "True" / "False" as C# does, char the character,
// strings their text (a null const char* writes nothing), and a type with a ToString() member its
// result; a type with ToString(std::string_view format) gets the item's format when one is given.
//
// Malformed text never throws; it is written as it stands, and the text after it is read on:
//   - a '}' not doubled is written as it is ("a}b" -> "a}b");
//   - a '{' with no '}' before the next '{' or the end is written with the text up to there
//     ("{0" -> "{0", "{x {0}" -> "{x " and then item 0);
//   - an item "{...}" that is not index[,alignment][:format] or whose index has no argument is
//     written whole ("{x}", "{}", "{ 0}", "{0,}", "{5}" with fewer than 6 arguments).

#include <array>
#include <concepts>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/log.h"

namespace engine {

template <typename T>
concept HasToString = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};

template <typename T>
concept HasFormatToString = requires(const T& value, std::string_view format) {
    { value.ToString(format) } -> std::convertible_to<std::string>;
};

template <typename T>
concept FormatArgument = std::is_arithmetic_v<T> || std::is_same_v<T, std::nullptr_t> ||
    std::is_convertible_v<const T&, std::string_view> || HasToString<T>;

// One StringFormat argument. It refers to the caller's value without copying it, so it is valid
// only during the call it was made for.
class FormatArg {
public:
    template <FormatArgument T>
    explicit FormatArg(const T& value);

    // The text of this argument for one item; `format` is the part after ':' (maybe empty).
    std::string Text(std::string_view format) const;

private:
    enum class Kind { Integer, Float, Double, Bool, Char, Text, Object };

    template <typename T>
    static std::string ObjectText(const void* object, std::string_view format);

    Kind kind_ = Kind::Text;
    bool flag_ = false;                // Integer: negative; Bool: the value
    unsigned long long magnitude_ = 0; // Integer
    int integerBytes_ = 0;             // Integer: width of the two's complement for "X"
    double floating_ = 0.0;            // Float, Double
    char char_ = '\0';                 // Char
    std::string_view text_;            // Text
    const void* object_ = nullptr;     // Object
    std::string (*objectText_)(const void*, std::string_view) = nullptr;
};

std::string FormatComposite(std::string_view pattern, std::span<const FormatArg> args);

template <FormatArgument... Args>
std::string StringFormat(std::string_view pattern, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> packed{FormatArg(args)...};
    return FormatComposite(pattern, packed);
}

template <FormatArgument... Args>
void LogFormat(std::string_view pattern, const Args&... args) {
    Log(StringFormat(pattern, args...));
}

template <FormatArgument... Args>
void LogWarningFormat(std::string_view pattern, const Args&... args) {
    LogWarning(StringFormat(pattern, args...));
}

template <FormatArgument... Args>
void LogErrorFormat(std::string_view pattern, const Args&... args) {
    LogError(StringFormat(pattern, args...));
}

// --- implementation ---------------------------------------------------------------------------

template <FormatArgument T>
FormatArg::FormatArg(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        kind_ = Kind::Bool;
        flag_ = value;
    } else if constexpr (std::is_same_v<T, char>) {
        kind_ = Kind::Char;
        char_ = value;
    } else if constexpr (std::is_integral_v<T>) {
        kind_ = Kind::Integer;
        integerBytes_ = static_cast<int>(sizeof(T));
        const auto bits = static_cast<unsigned long long>(value);
        if constexpr (std::is_signed_v<T>) {
            flag_ = value < 0;
            magnitude_ = flag_ ? 0ULL - bits : bits;
        } else {
            magnitude_ = bits;
        }
    } else if constexpr (std::is_same_v<T, float>) {
        kind_ = Kind::Float;
        floating_ = value;
    } else if constexpr (std::is_floating_point_v<T>) {
        kind_ = Kind::Double;
        floating_ = static_cast<double>(value);
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        kind_ = Kind::Text;
    } else if constexpr (std::is_pointer_v<T>) {
        kind_ = Kind::Text;
        text_ = value != nullptr ? std::string_view(value) : std::string_view();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        kind_ = Kind::Text;
        text_ = std::string_view(value);
    } else {
        kind_ = Kind::Object;
        object_ = std::addressof(value);
        objectText_ = &ObjectText<T>;
    }
}

template <typename T>
std::string FormatArg::ObjectText(const void* object, std::string_view format) {
    const T& value = *static_cast<const T*>(object);
    if constexpr (HasFormatToString<T>) {
        if (!format.empty()) {
            return std::string(value.ToString(format));
        }
    }
    return std::string(value.ToString());
}

} // namespace engine

/*
 * Checks StringFormat with tables of pattern, expected text and arguments, covering alignment,
 * standard and custom number forms, malformed patterns and argument types. Row formats its
 * arguments while the table is being built, and ExpectAll then compares the stored texts. Two
 * small types with ToString show how user types take part, with and without a format of their own.
 */
#include "engine/base/format.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Owns its strings, so a row stays valid after the arguments it was made from are gone.
struct FormatCase {
    std::string pattern;
    std::string actual;
    std::string expected;
};

// Turns arguments of any types into one plain struct, so rows with different arguments fit in the
// same vector.
template <typename... Args>
FormatCase Row(std::string_view pattern, std::string_view expected, const Args&... args) {
    return {std::string(pattern), StringFormat(pattern, args...), std::string(expected)};
}

void ExpectAll(const std::vector<FormatCase>& cases) {
    for (const FormatCase& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, and the pattern in the message
        // tells which row failed.
        EXPECT_EQ(c.actual, c.expected) << "pattern \"" << c.pattern << '"';
    }
}

struct Cube {
    int id = 0;
    std::string ToString() const { return StringFormat("Cube({0})", id); }
};

// Takes the item's format the way vectors do: "{0:F1}" formats each component.
struct Pair {
    float x = 0.0f;
    float y = 0.0f;
    std::string ToString(std::string_view format = {}) const {
        // An empty format gives "{0:}", which must act like "{0}": 2.5 stays "2.5". With F1 the
        // item is "{0:F1}" and 1 becomes "1.0".
        const std::string item = "{0:" + std::string(format) + "}";
        return "(" + StringFormat(item, x) + ", " + StringFormat(item, y) + ")";
    }
};

static_assert(FormatArgument<Cube>);
static_assert(FormatArgument<const char*>);
// Types without a text form are refused at compile time. A char pointer is text, but other
// pointers are not.
static_assert(!FormatArgument<std::vector<int>>);
static_assert(!FormatArgument<int*>);

// A positive width aligns right and a negative one left, and longer text is not cut. Width counts
// characters, not bytes: the two Chinese characters take six bytes in UTF-8 yet still get two
// spaces in a width of 4.
TEST(StringFormatTest, IndicesAndAlignment) {
    ExpectAll({
        Row("{0} and {1}", "a and b", "a", "b"),
        Row("{1}-{0}-{1}", "b-a-b", "a", "b"),
        Row("{0}{0}{0}", "ééé", "é"),
        Row("no items", "no items", 1),
        Row("", ""),
        Row("[{0,5}]", "[   42]", 42),
        Row("[{0,-5}]", "[42   ]", 42),
        Row("[{0,2}]", "[12345]", 12345),
        Row("[{0,6:F2}]", "[  3.14]", 3.14159),
        Row("[{0,-6:D3}]", "[007   ]", 7),
        Row("[{0 , 4}]", "[   x]", 'x'),
        Row("[{0,4}]", "[  中文]", "中文"),
    });
}

// P multiplies by 100 before rounding, so 0.256 becomes 25.6 and then 26. X shows a negative
// number at the width of its own type: two digits for an 8-bit -1, eight for an int. A float
// prints its own shortest digits, 0.1, not those of the wider double.
TEST(StringFormatTest, StandardNumericForms) {
    ExpectAll({
        Row("{0:F2}", "3.14", 3.14159),
        Row("{0:F2}", "2.67", 2.675), // the double just below 2.675
        Row("{0:F0}", "2", 2.5),      // exact ties go to even, as printf
        Row("{0:F}", "1.50", 1.5),
        Row("{0:f1}", "0.1", 0.1f),
        Row("{0:F3}", "5.000", 5),
        Row("{0:D3}", "007", 7),
        Row("{0:D3}", "-007", -7),
        Row("{0:D}", "1234", 1234),
        Row("{0:N0}", "1,234,567", 1234567),
        Row("{0:N0}", "-1,234,568", -1234567.5),
        Row("{0:N2}", "1,234.50", 1234.5),
        Row("{0:N}", "12.00", 12),
        Row("{0:N0}", "999", 999),
        Row("{0:P0}", "26 %", 0.256),
        Row("{0:P1}", "-12.5 %", -0.125),
        Row("{0:P0}", "100 %", 1),
        Row("{0:X}", "FF", 255),
        Row("{0:x4}", "00ff", 255),
        Row("{0:X}", "FFFFFFFF", -1),
        Row("{0:X}", "FF", std::int8_t{-1}),
        Row("{0:E2}", "1.23E+003", 1234.5678),
        Row("{0:e1}", "-5.0e-004", -0.0005),
        Row("{0:G3}", "1.23E+04", 12345.678),
        Row("{0:G3}", "0.00123", 0.00123),
        Row("{0:G}", "0.1", 0.1),
        Row("{0:R}", "0.1", 0.1f),
        Row("{0}", "0.1", 0.1f),
        Row("{0}", "1E+07", 1e7f),
        Row("{0}", "-0", -0.0),
        Row("{0:D2}", "2.5", 2.5), // a form the type does not take gives the default text
        Row("{0:Z2}", "5", 5),
        Row("{0:F2}", "NaN", std::nan("")),
        Row("{0:N0}", "-Infinity", -std::numeric_limits<double>::infinity()),
    });
}

// These layouts round differently from F: 2.675 gives 2.68 here and 2.67 there. Each comma at the
// end of the digits divides by 1000, so 1234567890 with two becomes 1,235. The section is chosen
// by the rounded value, so 0.01 under "0.0" counts as zero, and the negative section replaces the
// minus sign.
TEST(StringFormatTest, CustomLayouts) {
    ExpectAll({
        Row("{0:0.00}", "3.14", 3.14159),
        Row("{0:0.00}", "2.68", 2.675), // 15 digits first, then half away from zero
        Row("{0:0.00}", "1.01", 1.005f),
        Row("{0:0.##}", "2.5", 2.5),
        Row("{0:0.##}", "3", 3.0),
        Row("{0:#.##}", ".5", 0.5),
        Row("{0:00.0}", "05.0", 5),
        Row("{0:000}", "012", 12),
        Row("{0:0.0}", "12345.0", 12345),
        Row("{0:0}", "12346", 12345.6),
        Row("{0:#,##0}", "1,234,567", 1234567),
        Row("{0:#,##0.00}", "-1,234.57", -1234.567),
        Row("{0:#,##0,,}M", "1,235M", 1234567890),
        Row("{0:0.0}", "0.0", -0.04),
        Row("{0:0.0}", "0.1", 0.05),
        Row("{0:0%}", "25%", 0.25),
        Row("{0:0.0;(0.0);zero}", "1.5", 1.5),
        Row("{0:0.0;(0.0);zero}", "(1.5)", -1.5),
        Row("{0:0.0;(0.0);zero}", "zero", 0),
        Row("{0:0.0;(0.0);zero}", "zero", 0.01),
        Row("{0:'#'0}", "#7", 7),
        Row("{0:\\#0}", "#7", 7),
        Row("{0:0 pts}", "12 pts", 12),
    });
}

// A bad item is copied as it stands and scanning goes on behind it, so "{x {0}" still fills in the
// 7. An index without an argument, a width that is too large and a number too long for 64 bits are
// treated the same way.
TEST(StringFormatTest, EscapesAndMalformedTextStayAsWritten) {
    ExpectAll({
        Row("{{0}}", "{0}", 1),
        Row("{{{0}}}", "{1}", 1),
        Row("a}}b{{c", "a}b{c"),
        Row("{", "{", 1),
        Row("}", "}", 1),
        Row("a}b", "a}b", 1),
        Row("{x}", "{x}", 1),
        Row("{}", "{}", 1),
        Row("{ 0}", "{ 0}", 1),
        Row("{-1}", "{-1}", 1),
        Row("{0,}", "{0,}", 1),
        Row("{0,x}", "{0,x}", 1),
        Row("{0;F2}", "{0;F2}", 1),
        Row("{5}", "{5}", 1, 2),
        Row("{0}", "{0}"),
        Row("end {0", "end {0", 1),
        Row("{0:F2", "{0:F2", 1.5),
        Row("{x {0}", "{x 7", 7),
        Row("}{0}{", "}7{", 7),
        Row("{0}}", "7}", 7),
        Row("{1234567}", "{1234567}", 1),
        Row("{0,1000000}", "{0,1000000}", 1),
        Row("{99999999999999999999}", "{99999999999999999999}", 1),
    });
}

// A char prints as a character, but the 8-bit integers print as numbers. Bools and strings ignore
// a numeric format, and a null char pointer prints as nothing. The 64-bit limits must come out
// without passing through a double, which cannot hold the unsigned maximum exactly.
TEST(StringFormatTest, ArgumentTypes) {
    const Cube cube{3};
    const Pair pair{1.0f, 2.5f};
    ExpectAll({
        Row("{0} {1}", "True False", true, false),
        Row("{0:F2}", "True", true),
        Row("{0}|{1}|{2}", "x|65|200", 'x', std::int8_t{65}, std::uint8_t{200}),
        Row("{0}|{1}|{2}", "-3|40000|7", short{-3}, 40000u, 7L),
        Row("{0} {1}", "18446744073709551615 -9223372036854775808",
            std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::int64_t>::min()),
        Row("{0}|{1}|{2}|{3}", "s|v|c|", std::string("s"), std::string_view("v"), "c",
            static_cast<const char*>(nullptr)),
        Row("{0:F2}", "abc", "abc"),
        Row("{0}", "Cube(3)", cube),
        Row("{0}", "(1, 2.5)", pair),
        Row("{0:F1}", "(1.0, 2.5)", pair),
    });
}

} // namespace
} // namespace engine

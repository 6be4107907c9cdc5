/*
 * Pins down the exact text that numbers turn into and the text that is accepted back as numbers,
 * along with UTF-8 and ASCII string helpers. Most tests are tables of input and expected output
 * run through one loop, with the input streamed into the failure message so a broken row can be
 * found. The tables lean on edges: halfway roundings, the ends of the integer and float ranges,
 * negative or huge arguments, and malformed input. Adding a row is enough to cover a new case.
 */
#include "engine/base/text.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kFloatInfinity = std::numeric_limits<float>::infinity();
constexpr double kDoubleInfinity = std::numeric_limits<double>::infinity();

// The digits are the fewest that read back as the same float, which is why a third gives
// 0.33333334. The rows fit one rule for large values: plain notation while the decimal exponent is
// below 7 or below the number of digits. So 1e7 (exponent 7, one digit) turns to E notation, while
// 123456789 shortens to the eight digits 12345679 with exponent 8 and does so too. Small values
// switch between 0.0001 and 0.00001.
TEST(NumberTextTest, FormatDefaultFloat) {
    const struct {
        float value;
        const char* expected;
    } cases[] = {
        {1.5f, "1.5"},
        {2.0f, "2"},
        {0.1f, "0.1"},
        {-37.5f, "-37.5"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f / 3.0f, "0.33333334"},
        {1234567.0f, "1234567"},
        {1e7f, "1E+07"},
        {12345678.0f, "12345678"}, // needs 8 digits, so it stays plain
        {123456789.0f, "1.2345679E+08"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {FLT_MAX, "3.4028235E+38"},
        {1.4e-45f, "1E-45"},
        {std::nanf(""), "NaN"},
        {kFloatInfinity, "Infinity"},
        {-kFloatInfinity, "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDefault(c.value), c.expected) << "value " << c.value;
    }
}

TEST(NumberTextTest, FormatDefaultDouble) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {2.5, "2.5"},
        {-60.0, "-60"},
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1234567890123456.0, "1234567890123456"},
        {123456789012345680.0, "1.2345678901234568E+17"},
        {DBL_MAX, "1.7976931348623157E+308"},
        {5e-324, "5E-324"},
        {-kDoubleInfinity, "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDefault(c.value), c.expected) << "value " << c.value;
    }
}

// Rounding looks at the value the double really holds. 2.675 is stored slightly below itself, so
// it gives 2.67, and 1.005 gives 1.00 for the same reason. 0.125, 0.375, 2.5 and -1.5 are stored
// exactly, so they are true ties and go to the even digit: 0.12, 0.38, 2 and -2. A negative result
// that rounds to zero keeps its sign, and a negative number of decimals acts as zero.
TEST(NumberTextTest, FormatFixedRoundsTheExactBinaryValue) {
    const struct {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {3.14159, 2, "3.14"},     {2.675, 2, "2.67"},
        {1.005, 2, "1.00"},       {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},       {2.5, 0, "2"},
        {-1.5, 0, "-2"},          {-0.001, 2, "-0.00"},
        {3.0, -1, "3"},           {1e21, 1, "1000000000000000000000.0"},
        {std::nan(""), 2, "NaN"}, {-kDoubleInfinity, 2, "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected)
            << "value " << c.value << ", decimals " << c.decimals;
    }
}

TEST(NumberTextTest, PadZerosAndGrouping) {
    // The width counts digits and not the sign, so -5 at width 2 becomes -05. It is a minimum:
    // longer numbers are never cut, and zero or negative widths add nothing.
    const struct {
        long long value;
        int width;
        const char* expected;
    } padded[] = {
        {-5, 2, "-05"}, {5, 3, "005"}, {123, 2, "123"},
        {0, 0, "0"},    {7, -3, "7"},  {LLONG_MIN, 0, "-9223372036854775808"},
    };
    for (const auto& c : padded) {
        EXPECT_EQ(PadZeros(c.value, c.width), c.expected) << c.value << " width " << c.width;
    }
    // LLONG_MIN is included because its magnitude doesn't fit in a long long, so code that simply
    // negates the value would overflow. The sign must not count towards a group of three either.
    const struct {
        long long value;
        const char* expected;
    } grouped[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {-1234567, "-1,234,567"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : grouped) {
        EXPECT_EQ(FormatGrouped(c.value), c.expected) << c.value;
    }
}

TEST(Utf8Test, LengthCountsCodePoints) {
    EXPECT_EQ(Utf8Length(""), 0);
    // Two Chinese characters, a colon, a space and three digits make 7, although the string takes
    // 11 bytes.
    EXPECT_EQ(Utf8Length("血量: 100"), 7);
    // Markup is counted like other text: 11 for the opening tag, 2 for the characters and 8 for
    // the closing tag.
    EXPECT_EQ(Utf8Length("<color=red>敌人</color>"), 21);
    EXPECT_EQ(Utf8Length("a😀b"), 3);
    // A cut-off sequence and a stray continuation byte count one each.
    EXPECT_EQ(Utf8Length("\xE8\xA1x\x80"), 4);
}

TEST(Utf8Test, SubstringAndCharAreClampedAndKeepCodePointsWhole) {
    const std::string text = "血量: 100";
    // The requested range is intersected with the text rather than shifted into it: start -1 with
    // length 2 covers positions -1 and 0, so one character remains. The INT_MAX and INT_MIN rows
    // would overflow if start and length were added as plain ints.
    const struct {
        int start;
        int length;
        const char* expected;
    } cases[] = {
        {0, 2, "血量"},
        {1, 1, "量"},
        {2, 2, ": "},
        {5, 10, "00"},
        {-1, 2, "血"},
        {7, 1, ""},
        {2, -1, ""},
        {0, INT_MAX, "血量: 100"},
        {INT_MAX, INT_MAX, ""},
        {INT_MIN, INT_MAX, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8Substring(text, c.start, c.length), c.expected)
            << "start " << c.start << ", length " << c.length;
    }
    EXPECT_EQ(Utf8Char(text, 1), "量");
    EXPECT_EQ(Utf8Char("a😀b", 1), "😀");
    EXPECT_EQ(Utf8Char(text, 7), "");
    EXPECT_EQ(Utf8Char(text, -1), "");
    // A lead byte without its full sequence comes back as a single byte, in step with how
    // Utf8Length counts it.
    EXPECT_EQ(Utf8Substring("\xE8\xA1x", 0, 1), "\xE8");
}

TEST(TextTest, AsciiHelpers) {
    // Only ASCII letters change case; digits, underscores and multi-byte characters pass through.
    EXPECT_EQ(ToUpper("Level1_Horde 血"), "LEVEL1_HORDE 血");
    EXPECT_EQ(ToLower("SNIPER"), "sniper");
    EXPECT_EQ(Trim(" \t mid dle \r\n"), "mid dle");
    EXPECT_EQ(TrimStart("  a "), "a ");
    EXPECT_EQ(TrimEnd("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");

    using Parts = std::vector<std::string>;
    // Empty parts are kept by default, including the one after a trailing separator. Passing true
    // drops them, which turns an empty input from one empty part into no parts at all.
    EXPECT_EQ(Split("a,,b,", ','), (Parts{"a", "", "b", ""}));
    EXPECT_EQ(Split("a,,b,", ',', true), (Parts{"a", "b"}));
    EXPECT_EQ(Split("", ','), (Parts{""}));
    EXPECT_EQ(Split("", ',', true), Parts{});
    EXPECT_EQ(Join(", ", Parts{"a", "b", "c"}), "a, b, c");
    EXPECT_EQ(Join(", ", Parts{}), "");

    EXPECT_TRUE(StartsWith("Level1_Horde_Woods", "Level"));
    EXPECT_TRUE(EndsWith("Level1_Horde_Woods", "Woods"));
    EXPECT_TRUE(Contains("Level1_Horde_Woods", "Horde_"));
    EXPECT_FALSE(Contains("Level1", "Sniper"));

    // Inserted text isn't searched again, otherwise replacing "a" with "aa" would never finish. An
    // empty search string leaves the text as it is.
    EXPECT_EQ(Replace("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(Replace("a.b.c", ".", ""), "abc");
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
}

// Surrounding whitespace, one sign and leading zeros are accepted. The whole text has to be a
// number, so trailing letters, inner spaces and group separators are refused, and so are values
// one past either end of int instead of being wrapped or clamped.
TEST(ParseTest, ParseIntAcceptsInvariantIntegersOnly) {
    const struct {
        const char* text;
        int value;
    } accepted[] = {
        {"42", 42},
        {" -12 ", -12},
        {"+7", 7},
        {"\t5\n", 5},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const auto& c : accepted) {
        EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
    }
    for (const char* refused : {"", " ", "+", "-", "1.0", "1e3", "0x10", "1,000", "12abc", "abc",
                                "+-5", "--5", "- 5", "1 2", "2147483648", "-2147483649"}) {
        EXPECT_EQ(ParseInt(refused), std::nullopt) << '"' << refused << '"';
    }
}

// Underflow and overflow are treated differently: 1e-50 is accepted as zero, but 1e39 is refused
// instead of becoming infinity. Infinity has to be spelled out in full, in either case, and "inf"
// is refused.
TEST(ParseTest, ParseFloatAcceptsInvariantFloatsOnly) {
    const struct {
        const char* text;
        float value;
    } accepted[] = {
        {"1.5", 1.5f},
        {" -2.25 ", -2.25f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"+3", 3.0f},
        {"1e3", 1000.0f},
        {"-2E-3", -0.002f},
        {"1e-50", 0.0f},
        {"0.1", 0.1f},
        {"Infinity", kFloatInfinity},
        {"-infinity", -kFloatInfinity},
        {"3.4028235e38", FLT_MAX},
    };
    for (const auto& c : accepted) {
        EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';
    }
    // NaN compares unequal even to itself, so it can't sit in the table above. The fallback of 0
    // makes a refused parse fail the check.
    EXPECT_TRUE(std::isnan(ParseFloat("NaN").value_or(0.0f)));
    EXPECT_TRUE(std::isnan(ParseFloat(" nan ").value_or(0.0f)));
    for (const char* refused : {"", " ", ".", "-", "1,5", "1.2.3", "e5", "1e", "1e+", "inf",
                                "0x1p3", "1.5f", "abc", "--1", "+-1", "1 5", "1e39", "-1e39"}) {
        EXPECT_EQ(ParseFloat(refused), std::nullopt) << '"' << refused << '"';
    }
}

} // namespace
} // namespace engine

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// --- numbers as the game prints them (invariant culture: "." point, "," groups) ---------------

// C#'s "F<decimals>": the exact binary value rounded like printf, so 2.675 -> "2.67" and exact
// ties go to even (0.125 -> "0.12"). Small negatives keep their sign ("-0.00"), as printf does.
// decimals is clamped to 0..99. NaN -> "NaN", infinities -> "Infinity" / "-Infinity".
std::string FormatFixed(double value, int decimals);

// C#'s default ToString: the shortest text that reads back as the same value, with no trailing
// ".0" (1.5f -> "1.5", 2.0f -> "2", 0.1f -> "0.1"). The exponent form d.dddE+XX appears when the
// integer part would need more digits than both the value's own digits and 7 for float (15 for
// double), or when the value is below 0.0001: 1E+07f -> "1E+07", 1E+06f -> "1000000",
// 1e-5 -> "1E-05". -0 -> "-0"; NaN -> "NaN", infinities -> "Infinity" / "-Infinity".
std::string FormatDefault(float value);
std::string FormatDefault(double value);

// C#'s "D<width>": at least `width` digits, the sign in front (-5, 2 -> "-05"). width is clamped
// to 0..99.
std::string PadZeros(long long value, int width);

// C#'s "N0": thousands separated by "," (12345 -> "12,345").
std::string FormatGrouped(long long value);

// --- UTF-8 ------------------------------------------------------------------------------------
// Positions and lengths count code points. A malformed byte (a stray continuation byte or a lead
// byte without its continuation bytes) counts as one code point of its own, so nothing throws
// and no valid code point is ever split.

int Utf8Length(std::string_view text);
// The code points in [start, start + length) that lie inside the text; out-of-range parts are
// cut off, so a negative start or an overlong length gives the overlapping part (maybe empty).
std::string Utf8Substring(std::string_view text, int start, int length);
// The code point at `index` as its UTF-8 bytes; empty when out of range.
std::string Utf8Char(std::string_view text, int index);

// --- ASCII text helpers -----------------------------------------------------------------------

std::string ToUpper(std::string_view text); // ASCII letters only; other bytes pass through
std::string ToLower(std::string_view text);

// Remove ASCII white space (space, tab, line feed, carriage return, vertical tab, form feed).
std::string Trim(std::string_view text);
std::string TrimStart(std::string_view text);
std::string TrimEnd(std::string_view text);

// Like C#'s Split: "a,,b" -> {"a", "", "b"} and "" -> {""}; removeEmpty drops the empty parts.
std::vector<std::string> Split(std::string_view text, char separator, bool removeEmpty = false);
// Like C#'s string.Join: the separator comes first.
std::string Join(std::string_view separator, std::span<const std::string> parts);

bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
bool Contains(std::string_view text, std::string_view part);

// Every occurrence, left to right, without rescanning replaced text; an empty `from` changes
// nothing.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

// Invariant-culture parsing. Leading and trailing white space is allowed; anything else that is
// not part of the number refuses the whole text.
// ParseInt: optional sign and decimal digits ("+7", " -12 "); refuses "1.0", "1e3", "0x10",
// "1,000", "" and values outside int.
std::optional<int> ParseInt(std::string_view text);
// ParseFloat: optional sign, digits with an optional "." point and an optional exponent ("1.5",
// ".5", "5.", "-2e-3"), also "NaN", "Infinity" and "-Infinity" in any letter case. Refuses
// "1,5", "0x1p3", "inf" and values beyond the float range; values too small for it give zero.
std::optional<float> ParseFloat(std::string_view text);

} // namespace engine

#pragma once
// Reading JSON that comes from outside the program (content, data-folder files, scripts, replies
// of servers) and quoting it in messages. Every reader of such text goes through ParseJson, so
// a hostile file meets the same limits everywhere.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

// Deeper JSON is refused before it is parsed: readers, writers and message builders recurse
// once per level, and text that deep is a broken or hostile file, never real data.
inline constexpr int kMaxJsonDepth = 256;

// Parses JSON text. Never throws: malformed text, or nesting deeper than kMaxJsonDepth, gives
// nothing and the reason (with line and column, at most a few hundred characters) in `error`.
// A UTF-8 byte order mark is skipped.
std::optional<Json> ParseJson(std::string_view text, std::string& error);

// A short, one-line rendering of a value for a log or error message: compact JSON cut to at
// most `maxLength` bytes (ending in "..." when cut), whatever the size and depth of the value.
// Text that is not UTF-8 is shown with replacement characters. Never throws.
std::string JsonExcerpt(const Json& value, std::size_t maxLength = 80);

// `text` cut to at most `maxLength` bytes, ending in "..." when cut, never inside a UTF-8
// sequence.
std::string Abbreviate(std::string_view text, std::size_t maxLength);

} // namespace engine

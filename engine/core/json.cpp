#include "engine/core/json.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kMaxErrorLength = 240;
// An excerpt shows containers this deep; deeper ones are written as "...".
constexpr int kExcerptDepth = 16;
constexpr std::string_view kCut = "...";

// The deepest nesting of arrays and objects, counted outside strings; stops counting once it
// passes `limit`. Exact for valid JSON, which is all the parser lets through.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) {
                break;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the reader wants the rest.
std::string_view WithoutExceptionTag(std::string_view message) {
    if (message.starts_with("[json.exception.")) {
        const std::size_t end = message.find("] ");
        if (end != std::string_view::npos) {
            message.remove_prefix(end + 2);
        }
    }
    return message;
}

// Appends `text` as a JSON string of about `room` bytes at most.
void AppendQuoted(std::string_view text, std::size_t room, std::string& out) {
    const Json quoted = std::string(text.substr(0, room + 1));
    out += quoted.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Writes compact JSON until `out` passes `limit`; the caller cuts the rest.
void AppendExcerpt(const Json& value, std::size_t limit, int depth, std::string& out) {
    if (out.size() > limit) {
        return;
    }
    const std::size_t room = limit - out.size();
    if (value.is_string()) {
        AppendQuoted(value.get_ref<const std::string&>(), room, out);
        return;
    }
    if (!value.is_structured()) {
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    const bool object = value.is_object();
    out += object ? '{' : '[';
    if (depth + 1 >= kExcerptDepth && !value.empty()) {
        out += kCut;
    } else {
        bool first = true;
        for (auto item = value.begin(); item != value.end() && out.size() <= limit; ++item) {
            if (!first) {
                out += ',';
            }
            first = false;
            if (object) {
                AppendQuoted(item.key(), limit - std::min(limit, out.size()), out);
                out += ':';
            }
            AppendExcerpt(item.value(), limit, depth + 1, out);
        }
    }
    out += object ? '}' : ']';
}

} // namespace

std::string Abbreviate(std::string_view text, std::size_t maxLength) {
    if (text.size() <= maxLength) {
        return std::string(text);
    }
    std::size_t keep = maxLength > kCut.size() ? maxLength - kCut.size() : 0;
    // Back off the continuation bytes (10xxxxxx) of a sequence that would be cut in two.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return std::string(text.substr(0, keep)) + std::string(kCut);
}

std::optional<Json> ParseJson(std::string_view text, std::string& error) {
    if (text.starts_with(kUtf8ByteOrderMark)) {
        text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // The message quotes the token read last, which can be the whole rest of the file.
        error = Abbreviate("malformed JSON: " + std::string(WithoutExceptionTag(e.what())),
                           kMaxErrorLength);
    }
    return std::nullopt;
}

std::string JsonExcerpt(const Json& value, std::size_t maxLength) {
    std::string out;
    AppendExcerpt(value, maxLength, 0, out);
    return Abbreviate(out, maxLength);
}

} // namespace engine

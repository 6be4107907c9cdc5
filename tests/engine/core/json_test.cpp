/*
 * Checks that JSON handling stays bounded whatever it is given: how deep a text may nest, how long
 * an error message may grow and how much of a value an excerpt shows. ParseJson reports failure
 * through an empty result plus an error string. JsonExcerpt and Abbreviate shorten output, marking
 * the cut with three dots and keeping the UTF-8 valid.
 */
#include "engine/core/json.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(ParseJson, RefusesTextDeeperThanTheLimitAtAnySize) {
    // One level too many tests the limit itself; 200000 levels could exhaust the stack if the
    // parser recursed before checking the depth.
    for (const int levels : {kMaxJsonDepth + 1, 200000}) {
        SCOPED_TRACE(levels);
        std::string error;
        const std::string arrays = std::string(levels, '[') + std::string(levels, ']');
        EXPECT_FALSE(ParseJson(arrays, error).has_value());
        EXPECT_EQ(error, "nested deeper than 256 levels");
        std::string objects;
        for (int i = 0; i < levels; ++i) {
            objects += "{\"a\":";
        }
        objects += "1" + std::string(levels, '}');
        EXPECT_FALSE(ParseJson(objects, error).has_value());
    }
    std::string error;
    // Exactly at the limit must still parse, which fixes the boundary between 256 and 257 levels.
    const std::string deepest = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(ParseJson(deepest, error).has_value()) << error;
}

TEST(ParseJson, ErrorMessageStaysShortWhateverItQuotes) {
    // The parser quotes the token it read last: here, a million bytes of an unterminated string.
    const std::string unterminated = "[\"" + std::string(1000000, 'x');
    std::string error;
    EXPECT_FALSE(ParseJson(unterminated, error).has_value());
    EXPECT_TRUE(error.starts_with("malformed JSON: ")) << error.substr(0, 100);
    // Leaves room for the prefix and a shortened quote, far below the million bytes of input.
    EXPECT_LE(error.size(), 240u);
    EXPECT_TRUE(error.ends_with("..."));
}

TEST(JsonExcerpt, BoundedForHugeDeepAndNonUtf8Values) {
    Json deep = 1;
    // Wraps the number in as many arrays as the parser allows, so the excerpt has to cut by depth
    // and not just by length.
    for (int i = 0; i < kMaxJsonDepth; ++i) {
        deep = Json::array({deep});
    }
    Json wide = Json::array();
    for (int i = 0; i < 10000; ++i) {
        wide.push_back({{"key", std::string(100, 'k')}, {"n", i}});
    }
    const struct {
        const char* name;
        Json value;
        std::string expected;
    } cases[] = {
        {"short", Json{{"frame", -1}}, R"({"frame":-1})"},
        {"scalar", 2.5, "2.5"},
        {"deep", deep, std::string(16, '[') + "..." + std::string(16, ']')},
        {"invalid UTF-8", "caf\xC3", "\"caf\xEF\xBF\xBD\""},
        {"long text", std::string(1000, 'a'), "\"" + std::string(76, 'a') + "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonExcerpt(c.value), c.expected);
    }
    // The second argument sets the limit in bytes, dots included.
    const std::string excerpt = JsonExcerpt(wide, 60);
    EXPECT_EQ(excerpt.size(), 60u);
    EXPECT_TRUE(excerpt.starts_with(R"([{"key":"kkk)")) << excerpt;
}

TEST(Abbreviate, NeverCutsAUtf8SequenceInTwo) {
    EXPECT_EQ(Abbreviate("short", 10), "short");
    // The dots count towards the limit, so 10 leaves 7 bytes of text.
    EXPECT_EQ(Abbreviate("abcdefghijkl", 10), "abcdefg...");
    // "é" is two bytes; cutting after the 7th byte would split it.
    EXPECT_EQ(Abbreviate("abcdef\xC3\xA9xyz", 10), "abcdef...");
}

} // namespace
} // namespace engine

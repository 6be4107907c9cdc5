#pragma once
// Rich text: <b>, <i>, <color=...> and <size=...> tags, as UI text and GUI labels take them.
//
//     "Score: <color=#ffcc00><b>120</b></color> <size=10>pts</size>"
//
// Tags nest; a closing tag ends the innermost open tag of its kind; tags left open run to the
// end. A colour is "#RGB", "#RRGGBB", "#RRGGBBAA" or a name (red, green, blue, white, black,
// yellow, cyan, magenta, grey, orange, purple, brown, lime, navy, teal, olive, maroon, silver,
// aqua, fuchsia, lightblue, darkblue). Anything that is not a well-formed tag (an unknown tag, a
// closing tag with nothing open, a bad colour) is ordinary text. Italic is kept and drawn upright.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace engine {

struct TextRun {
    std::string text; // UTF-8, tags removed
    bool hasColor = false;
    Color color; // when hasColor; otherwise the text's own colour
    bool bold = false;
    bool italic = false;
    float size = 0; // 0: the text's own size
};

// Adjacent pieces of the same look make one run.
std::vector<TextRun> ParseRichText(std::string_view text);
// One run of the whole text, for texts without rich text.
std::vector<TextRun> PlainTextRuns(std::string_view text);
// A colour by name or in hex, as the <color> tag takes it.
bool ParseHtmlColor(std::string_view text, Color& color);

} // namespace engine

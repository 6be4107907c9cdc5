/*
 * Turns marked-up text into runs of uniform look in one pass over the bytes. The parser tries a
 * '<' as the start of a tag: a recognised tag changes the open-tag state and vanishes, and
 * whatever is not recognised is appended as text. A run is opened only when a character arrives
 * under a look that differs from the last run's, so tags with no text between them leave no trace.
 * Colours in tags go through the public colour parser, which reads hex digits or searches a table
 * of names.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace engine {

namespace {

struct NamedColor {
    const char* name;
    std::uint32_t rgba;
};

// Packed with red in the top byte and alpha in the lowest, the order FromRgba unpacks. Names are
// matched without regard to case, by a linear search from the top.
constexpr NamedColor kColorNames[] = {
    {"red", 0xff0000ff},       {"green", 0x008000ff},    {"blue", 0x0000ffff},
    {"white", 0xffffffff},     {"black", 0x000000ff},    {"yellow", 0xffff00ff},
    {"cyan", 0x00ffffff},      {"magenta", 0xff00ffff},  {"grey", 0x808080ff},
    {"gray", 0x808080ff},      {"orange", 0xffa500ff},   {"purple", 0x800080ff},
    {"brown", 0xa52a2aff},     {"lime", 0x00ff00ff},     {"navy", 0x000080ff},
    {"teal", 0x008080ff},      {"olive", 0x808000ff},    {"maroon", 0x800000ff},
    {"silver", 0xc0c0c0ff},    {"aqua", 0x00ffffff},     {"fuchsia", 0xff00ffff},
    {"lightblue", 0xadd8e6ff}, {"darkblue", 0x0000a0ff}, {"transparent", 0x00000000},
};

// Each byte maps 0..255 to 0..1, so orange, 0xffa500ff, gives red 1, green 165/255 (about 0.65),
// blue 0 and alpha 1.
Color FromRgba(std::uint32_t rgba) {
    return {static_cast<float>((rgba >> 24) & 0xff) / 255.0f,
            static_cast<float>((rgba >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgba >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgba & 0xff) / 255.0f};
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for a negative char, which a UTF-8 byte can be
        // where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view Unquote(std::string_view value) {
    // The length check keeps a lone quote from serving as both ends. Unmatched quotes stay in the
    // value, so the colour or number parser then rejects it.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The look of the text at one point of the parse.
struct Style {
    bool hasColor = false;
    Color color;
    bool bold = false;
    bool italic = false;
    float size = 0;

    bool operator==(const Style& other) const {
        // The colour counts only when one is set, so two looks without a colour are equal whatever
        // their colour fields hold.
        return hasColor == other.hasColor && (!hasColor || color == other.color) &&
               bold == other.bold && italic == other.italic && size == other.size;
    }
};

class Parser {
public:
    // Good for one call per parser, since the runs are moved out and the open-tag state is not
    // reset.
    std::vector<TextRun> Parse(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                const std::size_t close = text.find('>', i + 1);
                // When the text up to '>' is not a tag, only the '<' is taken as text and scanning
                // resumes right after it. In "1 < 2 <b>x" the first try sees " 2 <b" and fails,
                // yet the real <b> is still found.
                if (close != std::string_view::npos && Tag(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            Append(text[i]);
            ++i;
        }
        return std::move(runs_);
    }

private:
    // Applies the tag; false when it is not one, so that it shows as text.
    bool Tag(std::string_view tag) {
        // Tag names are matched exactly, in lower case and without inner spaces. Bold and italic
        // need only a depth count, while colour and size keep stacks so that a closing tag brings
        // back the enclosing value. The kinds are independent, so crossed tags such as
        // <b><size=20></b></size> also work.
        if (tag == "b") {
            ++bold_;
            return true;
        }
        if (tag == "i") {
            ++italic_;
            return true;
        }
        if (tag == "/b") {
            // The comma expression lowers the depth and yields true. At depth zero nothing changes
            // and the stray closing tag shows as text.
            return bold_ > 0 && (--bold_, true);
        }
        if (tag == "/i") {
            return italic_ > 0 && (--italic_, true);
        }
        if (tag == "/color") {
            return !colors_.empty() && (colors_.pop_back(), true);
        }
        if (tag == "/size") {
            return !sizes_.empty() && (sizes_.pop_back(), true);
        }
        if (tag.starts_with("color=")) {
            Color color;
            if (!ParseHtmlColor(Unquote(tag.substr(6)), color)) {
                return false;
            }
            colors_.push_back(color);
            return true;
        }
        if (tag.starts_with("size=")) {
            const std::string_view value = Unquote(tag.substr(5));
            float size = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), size);
            // The whole value must be a number, so "10px" fails on the leftover letters. Writing
            // the test as !(size > 0) rejects NaN along with zero and negatives.
            if (error != std::errc() || end != value.data() + value.size() || !(size > 0)) {
                return false;
            }
            sizes_.push_back(size);
            return true;
        }
        return false;
    }

    Style Current() const {
        Style style;
        style.hasColor = !colors_.empty();
        if (style.hasColor) {
            style.color = colors_.back();
        }
        style.bold = bold_ > 0;
        style.italic = italic_ > 0;
        style.size = sizes_.empty() ? 0 : sizes_.back();
        return style;
    }

    void Append(char c) {
        const Style style = Current();
        // The empty check comes first because runStyle_ starts out equal to the plain look, and
        // without it plain text at the start would have no run to go into.
        if (runs_.empty() || !(runStyle_ == style)) {
            TextRun run;
            run.hasColor = style.hasColor;
            run.color = style.color;
            run.bold = style.bold;
            run.italic = style.italic;
            run.size = style.size;
            runs_.push_back(std::move(run));
            runStyle_ = style;
        }
        // Text is added byte by byte, yet a multi-byte UTF-8 character is never split, as the look
        // changes only at the ASCII '<' and '>'.
        runs_.back().text += c;
    }

    std::vector<TextRun> runs_;
    // The look of the last run in runs_; it means nothing while runs_ is empty.
    Style runStyle_;
    std::vector<Color> colors_;
    std::vector<float> sizes_;
    int bold_ = 0;
    int italic_ = 0;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

// Writes color only on success, so a caller's value survives a failed parse.
bool ParseHtmlColor(std::string_view text, Color& color) {
    if (text.starts_with('#')) {
        const std::string_view hex = text.substr(1);
        std::uint32_t value = 0;
        for (const char c : hex) {
            const int digit = HexDigit(c);
            if (digit < 0) {
                return false;
            }
            // Long input merely shifts the high digits out of the unsigned value; the length
            // switch below then refuses it.
            value = value << 4 | static_cast<std::uint32_t>(digit);
        }
        switch (hex.size()) {
        case 3: // #RGB: each digit doubled
        case 4: {
            std::uint32_t rgba = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                // A missing fourth digit counts as f, which makes the colour opaque: "#f80"
                // becomes 0xff8800ff.
                const std::uint32_t d =
                    i < hex.size() ? static_cast<std::uint32_t>(HexDigit(hex[i])) : 0xf;
                rgba = rgba << 8 | (d << 4 | d);
            }
            color = FromRgba(rgba);
            return true;
        }
        case 6:
            // Six digits carry no alpha, so the value moves up a byte and ff fills in: "#ffcc00"
            // becomes 0xffcc00ff.
            color = FromRgba(value << 8 | 0xff);
            return true;
        case 8:
            color = FromRgba(value);
            return true;
        default:
            return false;
        }
    }
    for (const NamedColor& named : kColorNames) {
        if (EqualsIgnoringCase(text, named.name)) {
            color = FromRgba(named.rgba);
            return true;
        }
    }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text) {
    return Parser().Parse(text);
}

std::vector<TextRun> PlainTextRuns(std::string_view text) {
    std::vector<TextRun> runs;
    // Empty text gives no runs, the same as ParseRichText does.
    if (!text.empty()) {
        TextRun run;
        run.text = std::string(text);
        runs.push_back(std::move(run));
    }
    return runs;
}

} // namespace engine

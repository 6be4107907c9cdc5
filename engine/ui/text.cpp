/*
 * Lays text out into textured quads and feeds them to the UI mesh. The text is split into styled
 * runs, the runs into one item per character, the items into lines by newlines and wrapping, and
 * the lines are then stacked, truncated and aligned while a pen places the glyphs. Measuring runs
 * the same layout with the height limit lifted, so measured and drawn text agree. Layout
 * coordinates run down from the box's top-left corner, and the Text component flips them when it
 * builds its mesh.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_local.h"

namespace engine {

namespace ui {
TESSERA_REFLECT(Text) {
    t.Field("text", &Text::text_);
    t.Field("font", &Text::font_);
    t.Field("fontSize", &Text::fontSize_);
    t.Field("fontStyle", &Text::fontStyle_);
    t.Field("alignment", &Text::alignment_);
    t.Field("horizontalOverflow", &Text::horizontalOverflow_);
    t.Field("verticalOverflow", &Text::verticalOverflow_);
    t.Field("lineSpacing", &Text::lineSpacing_);
    t.Field("supportRichText", &Text::supportRichText_);
    t.Operation("SetText", &Text::SetText);
    t.Operation("SetFontSize", &Text::SetFontSize);
}
} // namespace ui

namespace ui::detail {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each byte yields at most one character, so this is enough and the string never regrows.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        // The lead byte's high bits tell how many bytes follow, and its low bits begin the code
        // point. For C3 A9 that is 3 with one to follow, then 3 << 6 | 0x29 = 0xE9.
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or an invalid lead byte costs one replacement character,
            // and decoding goes on with the next byte.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + extra >= text.size()) { // cut off in the middle of a character
            // The whole cut-off tail becomes one replacement character.
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = c << 6 | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so a good character right after a broken one is not
            // swallowed: C3 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

// The inverse of the decoder, for one character. The limits are what fits in 7, 11 and 16 bits;
// each byte after the first carries six bits, so 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Counts code points, so an accent stored as a separate combining mark counts on its own, and
// malformed bytes count as their replacement characters.
int CountCharacters(std::string_view text) {
    return static_cast<int>(DecodeUtf8(text).size());
}

} // namespace ui::detail

namespace {

// One character with its look resolved. The glyph stays null for tabs and newlines, which still
// take a place so that lines can be index ranges over the items.
struct Item {
    char32_t c = 0;
    const ImFontGlyph* glyph = nullptr;
    float size = 0;
    float scale = 1;
    float advance = 0;
    Color32 color;
    bool bold = false;
};

// A range of items; the newline that ends a line belongs to no line.
struct Line {
    int begin = 0;
    int end = 0;       // exclusive
    float width = 0;   // without trailing spaces
    float advance = 0; // with them: where a caret after the line stands
    float height = 0;
    float ascent = 0;
    float top = 0;
};

// Newline is left out because BreakLines handles it first. The no-break space is not listed
// either, so it holds words together.
bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Scripts written without spaces: a line may break beside any of their characters.
bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Punctuation that must not start a line.
bool NoLineStart(char32_t c) {
    static constexpr std::u32string_view kClosing = U"，。、；：？！）」』】》〉’”…—·,.;:?!)]}%";
    return kClosing.find(c) != std::u32string_view::npos;
}

// Needs i >= 1. Spaces stay at the end of the line before them, so "ab cd" may break only before
// 'c'. The space tests come ahead of the punctuation test, so a closing mark that follows a space
// may still start a line.
bool BreakBefore(const std::vector<Item>& items, int i) {
    const char32_t previous = items[i - 1].c;
    const char32_t c = items[i].c;
    if (IsSpace(c)) {
        return false;
    }
    if (IsSpace(previous)) {
        return true;
    }
    if (NoLineStart(c)) {
        return false;
    }
    return IsWide(c) || IsWide(previous);
}

// Bold is drawn as a second copy shifted right by 4% of the size, but at least half a unit: 0.8 at
// size 20, and 0.5 at size 10.
float BoldOffset(float size) {
    return std::max(0.5f, size * 0.04f);
}

std::vector<Item> MakeItems(const std::vector<TextRun>& runs, const TextSettings& settings,
                            const ImFont& face) {
    std::vector<Item> items;
    const bool styleBold =
        settings.fontStyle == FontStyle::Bold || settings.fontStyle == FontStyle::BoldAndItalic;
    const ImFontGlyph* space = face.FindGlyph(' ');
    for (const TextRun& run : runs) {
        Item item;
        item.size = run.size > 0 ? run.size : settings.fontSize;
        // Glyph metrics are for the size the face was built at: text of size 30 on a face of 20
        // scales them by 1.5.
        item.scale = item.size / face.FontSize;
        item.color = run.hasColor ? run.color : settings.color;
        item.bold = run.bold || styleBold;
        for (const char32_t c : ui::detail::DecodeUtf8(run.text)) {
            // Dropped so that a CR LF pair makes one line break.
            if (c == '\r') {
                continue;
            }
            item.c = c;
            // The item is reused for the whole run, so what depends on the character is reset each
            // time.
            item.glyph = nullptr;
            item.advance = 0;
            if (c == '\t') {
                // A tab is a fixed four spaces wide and does not align to tab stops.
                item.advance = space ? space->AdvanceX * item.scale * 4 : item.size;
            } else if (c != '\n') {
                // Characters above U+FFFF use the replacement glyph, since ImWchar may be only 16
                // bits wide.
                item.glyph = face.FindGlyph(c <= 0xFFFF ? static_cast<ImWchar>(c) : 0xFFFD);
                if (item.glyph) {
                    item.advance = item.glyph->AdvanceX * item.scale;
                    if (item.bold) {
                        // Makes room for the shifted second copy, so bold letters do not run into
                        // the next ones.
                        item.advance += BoldOffset(item.size);
                    }
                }
            }
            items.push_back(item);
        }
    }
    return items;
}

void CloseLine(std::vector<Line>& lines, const std::vector<Item>& items, int begin, int end) {
    Line line;
    line.begin = begin;
    line.end = end;
    float x = 0;
    for (int i = begin; i < end; ++i) {
        x += items[i].advance;
        if (!IsSpace(items[i].c)) {
            // Stops growing at the last non-space, so with advances of 10, "ab" and two spaces
            // give width 20 and advance 40. A line of spaces has width 0.
            line.width = x;
        }
    }
    line.advance = x;
    lines.push_back(line);
}

// Greedy wrapping: items are added until one does not fit, then the line is cut at the latest
// allowed break. With advances of 10 and a width of 50, "aa bbb" overflows at the last 'b'; the
// break before the first 'b' makes the lines "aa " and "bbb".
std::vector<Line> BreakLines(const std::vector<Item>& items, float width, bool wrap) {
    std::vector<Line> lines;
    const int count = static_cast<int>(items.size());
    int begin = 0;
    int lastBreak = -1;
    float x = 0;
    for (int i = 0; i < count; ++i) {
        const Item& item = items[i];
        if (item.c == '\n') {
            CloseLine(lines, items, begin, i);
            begin = i + 1;
            lastBreak = -1;
            x = 0;
            continue;
        }
        if (i > begin && BreakBefore(items, i)) {
            lastBreak = i;
        }
        // Spaces never cause a wrap and may hang past the edge. Requiring i > begin gives each
        // wrapped line at least one character, even in a box narrower than a glyph. The small
        // tolerance keeps rounding from wrapping text that fits exactly.
        if (wrap && width > 0 && i > begin && !IsSpace(item.c) &&
            x + item.advance > width + 1e-3f) {
            // A word longer than the line has no break inside it and is cut at the current
            // character.
            const int at = lastBreak > begin ? lastBreak : i;
            CloseLine(lines, items, begin, at);
            begin = at;
            // A wrapped line starts after the spaces it broke at.
            while (begin < i && IsSpace(items[begin].c)) {
                ++begin;
            }
            lastBreak = -1;
            x = 0;
            // The items between the cut and i move to the new line, so the pen starts after them:
            // 20 for the two 'b's in the example above.
            for (int k = begin; k < i; ++k) {
                x += items[k].advance;
            }
        }
        x += item.advance;
    }
    // Runs even when nothing is left, so empty text has one line and "a\n" has two, which gives
    // the caret a line to stand on.
    CloseLine(lines, items, begin, count);
    return lines;
}

} // namespace

TextLayout LayoutText(std::string_view text, const TextSettings& settings) {
    TextLayout layout;
    Font* font = settings.font ? settings.font : Font::GetDefault();
    const std::vector<TextRun> runs = settings.richText ? ParseRichText(text) : PlainTextRuns(text);
    for (const TextRun& run : runs) {
        // Characters of all runs are requested before the face is fetched, because the items keep
        // raw pointers to its glyphs.
        font->RequestCharactersInTexture(run.text);
    }
    const ImFont* face = ui::detail::FontFace(*font);
    if (!face) {
        return layout;
    }
    const std::vector<Item> items = MakeItems(runs, settings, *face);
    std::vector<Line> lines = BreakLines(items, settings.box.x, settings.wrap);

    // Heights from the largest text on each line; an empty line takes the text's own size.
    float top = 0;
    for (Line& line : lines) {
        float size = 0;
        for (int i = line.begin; i < line.end; ++i) {
            size = std::max(size, items[i].size);
        }
        if (size <= 0) {
            // An empty line after a newline takes the size of that newline's item, so it matches
            // the text it was typed in. The settings' size serves an empty first line.
            size = line.begin > 0 && line.begin - 1 < static_cast<int>(items.size())
                       ? items[line.begin - 1].size
                       : settings.fontSize;
        }
        line.height = font->LineHeight(size);
        line.ascent = font->Ascent(size);
        line.top = top;
        // Spacing stretches the step between lines but not the last line's height: two lines of 20
        // at spacing 1.5 have tops 0 and 30 and a total height of 50.
        top += line.height * settings.lineSpacing;
    }
    if (settings.truncate && settings.box.y > 0) {
        const auto fits = [&](const Line& line) {
            return line.top + line.height <= settings.box.y + 1e-3f;
        };
        std::size_t kept = 0;
        // Keeps whole lines only and stops at the first that does not fit. In a box 45 high, the
        // second line of the example above ends at 50 and is dropped.
        while (kept < lines.size() && fits(lines[kept])) {
            ++kept;
        }
        lines.resize(kept);
    }
    float width = 0;
    for (const Line& line : lines) {
        width = std::max(width, line.width);
    }
    const float height = lines.empty() ? 0 : lines.back().top + lines.back().height;
    layout.size = {width, height};
    layout.lineCount = static_cast<int>(lines.size());

    // Relies on the alignment values running left to right, row by row: 5 is column 2, row 1, the
    // middle right.
    const int anchor = static_cast<int>(settings.alignment);
    const int column = anchor % 3; // 0 left, 1 centre, 2 right
    const int row = anchor / 3;    // 0 upper, 1 middle, 2 lower
    // Without a box the text aligns within its own extent, so shorter lines still centre against
    // the longest.
    const float boxWidth = settings.box.x > 0 ? settings.box.x : width;
    const float boxHeight = settings.box.y > 0 ? settings.box.y : height;
    // Negative when the text is taller than the box: 50 in 30 centred starts at -10 and overhangs
    // both edges equally.
    const float yOffset = row == 0 ? 0 : (boxHeight - height) * (row == 1 ? 0.5f : 1.0f);

    for (const Line& line : lines) {
        const float xOffset =
            column == 0 ? 0 : (boxWidth - line.width) * (column == 1 ? 0.5f : 1.0f);
        const float baseline = yOffset + line.top + line.ascent;
        float pen = xOffset;
        for (int i = line.begin; i < line.end; ++i) {
            const Item& item = items[i];
            if (item.glyph && item.glyph->Visible) {
                const ImFontGlyph& g = *item.glyph;
                LaidGlyph quad{pen + g.X0 * item.scale,
                               baseline + (g.Y0 - face->Ascent) * item.scale,
                               pen + g.X1 * item.scale,
                               baseline + (g.Y1 - face->Ascent) * item.scale,
                               g.U0,
                               g.V0,
                               g.U1,
                               g.V1,
                               item.color};
                layout.glyphs.push_back(quad);
                if (item.bold) {
                    const float offset = BoldOffset(item.size);
                    quad.x0 += offset;
                    quad.x1 += offset;
                    layout.glyphs.push_back(quad);
                }
            }
            pen += item.advance;
        }
        // Overwritten by every line, so it ends up after the last item of the last line kept,
        // trailing spaces included.
        layout.caret = {pen, yOffset + line.top};
        layout.caretHeight = line.height;
    }
    // Reached when truncation removes every line; the caret is then placed by the alignment alone.
    if (lines.empty()) {
        layout.caretHeight = font->LineHeight(settings.fontSize);
        layout.caret = {column == 0 ? 0 : boxWidth * (column == 1 ? 0.5f : 1.0f),
                        row == 0 ? 0 : (boxHeight - layout.caretHeight) * (row == 1 ? 0.5f : 1.0f)};
    }
    return layout;
}

Vector2 MeasureText(std::string_view text, const TextSettings& settings) {
    TextSettings measure = settings;
    measure.truncate = false;
    // The box width stays, so wrapping still applies, while no height limit cuts lines off.
    measure.box.y = 0;
    return LayoutText(text, measure).size;
}

// ---------------------------------------------------------------------------------------------

namespace ui {

Text::Text() {
    color_ = Color(50.0f / 255, 50.0f / 255, 50.0f / 255, 1);
}

Font* Text::font() const {
    return font_ ? font_.get() : Font::GetDefault();
}

void Text::SetFontSize(int size) {
    fontSize_ = std::clamp(size, 0, 1000);
}

TextSettings Text::settings() const {
    TextSettings s;
    s.font = font();
    s.fontSize = static_cast<float>(fontSize_);
    s.color = color_;
    s.fontStyle = fontStyle_;
    s.richText = supportRichText_;
    s.alignment = alignment_;
    s.wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
    s.truncate = verticalOverflow_ == VerticalWrapMode::Truncate;
    s.lineSpacing = lineSpacing_;
    if (const RectTransform* rt = rectTransform()) {
        // The current rectangle sets the wrapping width and the height limit; without a rect
        // transform the box keeps its default.
        s.box = rt->rect().size();
    }
    return s;
}

std::vector<TextRun> Text::runs() const {
    return supportRichText_ ? ParseRichText(text_) : PlainTextRuns(text_);
}

TextLayout Text::Layout() const {
    return LayoutText(text_, settings());
}

float Text::preferredWidth() const {
    TextSettings s = settings();
    s.wrap = false;
    // With no wrapping and no box, the result is the width of the longest line between newlines.
    s.box = {};
    return MeasureText(text_, s).x;
}

float Text::preferredHeight() const {
    // Wraps at the rectangle's current width, so the width has to be settled before this is asked.
    return MeasureText(text_, settings()).y;
}

void Text::OnPopulateMesh(VertexHelper& vh) const {
    // Comes before the early return, so text that becomes empty also loses its old quads.
    vh.Clear();
    const RectTransform* rt = rectTransform();
    if (!rt || text_.empty()) {
        return;
    }
    const Rect r = rt->rect();
    const TextLayout layout = Layout();
    // Box space runs down from the rectangle's top-left corner; local space runs up.
    for (const LaidGlyph& g : layout.glyphs) {
        const float left = r.xMin() + g.x0;
        const float right = r.xMin() + g.x1;
        // With yMax at 20, a glyph top 5 below the box's top lands at 15.
        const float topY = r.yMax() - g.y0;
        const float bottomY = r.yMax() - g.y1;
        // Indices count from the vertices already added, so each glyph's two triangles refer to
        // its own four corners and share the diagonal from bottom left to top right.
        const int first = vh.currentVertCount();
        vh.AddVert({left, bottomY, 0}, g.color, {g.u0, g.v1});
        vh.AddVert({left, topY, 0}, g.color, {g.u0, g.v0});
        vh.AddVert({right, topY, 0}, g.color, {g.u1, g.v0});
        vh.AddVert({right, bottomY, 0}, g.color, {g.u1, g.v1});
        vh.AddTriangle(first, first + 1, first + 2);
        vh.AddTriangle(first + 2, first + 3, first);
    }
}

const Object* Text::drawTexture() const {
    // The quads' texture coordinates come from this font's glyphs, so it has to be the font that
    // settings() hands to the layout.
    return font();
}

} // namespace ui
} // namespace engine

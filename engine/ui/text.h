#pragma once
// UI text: a string laid out in the element's rectangle with a font, size, colour, alignment,
// wrapping and rich-text tags (see rich_text.h).

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/rect.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

class Font;

TESSERA_ENUM(TextAnchor, int, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
             MiddleRight, LowerLeft, LowerCenter, LowerRight)
TESSERA_ENUM(HorizontalWrapMode, int, Wrap, Overflow)
TESSERA_ENUM(VerticalWrapMode, int, Truncate, Overflow)
TESSERA_ENUM(FontStyle, int, Normal, Bold, Italic, BoldAndItalic)

// How a piece of text is laid out; shared by Text and the immediate-mode GUI.
struct TextSettings {
    Font* font = nullptr; // nullptr: the default font
    float fontSize = 14;
    Color color = Color::black();
    FontStyle fontStyle = FontStyle::Normal;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;      // break lines at the box's width
    bool truncate = false; // drop lines that do not fit the box's height
    float lineSpacing = 1;
    Vector2 box; // width and height; 0 is unbounded
};

// A laid-out glyph: its quad in box space (origin at the box's top-left corner, y down) and its
// texture coordinates in the font's glyph texture (v down).
struct LaidGlyph {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    Color32 color;
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    Vector2 size; // of the laid-out lines, before alignment
    int lineCount = 0;
    Vector2 caret; // after the last character, at the top of its line (box space)
    float caretHeight = 0;
};

// Lays the text out in settings.box. Requests the characters it needs from the font.
TextLayout LayoutText(std::string_view text, const TextSettings& settings);
// The size the text takes unwrapped (width 0) or wrapped at a width.
Vector2 MeasureText(std::string_view text, const TextSettings& settings);

namespace ui {

class Text final : public Graphic {
    TESSERA_TYPE(Text, Graphic)
public:
    Text();

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // nullptr draws with Font::GetDefault().
    Font* font() const;
    void SetFont(Font* font) { font_ = font; }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style) { fontStyle_ = style; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor anchor) { alignment_ = anchor; }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode) { horizontalOverflow_ = mode; }
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode) { verticalOverflow_ = mode; }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
    bool supportRichText() const { return supportRichText_; }
    void SetSupportRichText(bool on) { supportRichText_ = on; }

    // The size the text wants: unwrapped width, and height when wrapped at the current width.
    float preferredWidth() const;
    float preferredHeight() const;
    // The runs the text is drawn in (one run without rich text).
    std::vector<TextRun> runs() const;
    // The layout in the current rectangle; glyph quads in box space (see LaidGlyph).
    TextLayout Layout() const;
    TextSettings settings() const;

    void OnPopulateMesh(VertexHelper& vh) const override;
    const Object* drawTexture() const override;

private:
    std::string text_;
    Ref<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1;
    bool supportRichText_ = true;
};

} // namespace ui
} // namespace engine

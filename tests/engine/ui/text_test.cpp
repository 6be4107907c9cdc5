// Rich-text parsing and the layout of text in a rectangle (with the default Chinese and Latin
// font).

#include <algorithm>

#include "tests/engine/ui/ui_testing.h"

namespace engine {
namespace {

using testing::UiTest;

struct RunCase {
    const char* text;
    std::vector<TextRun> runs;
};

// A size of 0 stands for a run with no size tag around it, which is why it is the default.
TextRun Plain(std::string text, bool bold = false, float size = 0) {
    TextRun run;
    run.text = std::move(text);
    run.bold = bold;
    run.size = size;
    return run;
}

TextRun Colored(std::string text, const Color& color, bool bold = false) {
    TextRun run = Plain(std::move(text), bold);
    run.hasColor = true;
    run.color = color;
    return run;
}

::testing::AssertionResult SameRuns(const std::vector<TextRun>& actual,
                                    const std::vector<TextRun>& expected) {
    // The counts are compared first because the loop below indexes both lists with the same i.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " runs, expected " << expected.size()
               << (actual.empty() ? "" : "; first is '" + actual[0].text + "'");
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const TextRun& a = actual[i];
        const TextRun& e = expected[i];
        // Colours are compared only when both runs have one. The comparison uses the colour's own
        // ==, with no tolerance added here.
        if (a.text != e.text || a.bold != e.bold || a.italic != e.italic || a.size != e.size ||
            a.hasColor != e.hasColor || (a.hasColor && !(a.color == e.color))) {
            return ::testing::AssertionFailure()
                   << "run " << i << " is '" << a.text << "' bold " << a.bold << " size " << a.size
                   << " colour " << (a.hasColor ? a.color.ToString() : "none") << "; expected '"
                   << e.text << "' bold " << e.bold << " size " << e.size << " colour "
                   << (e.hasColor ? e.color.ToString() : "none");
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(RichTextTest, TagsBecomeRunsAndEverythingElseStaysText) {
    // The same colour as #ffcc00: cc is 204, and 204 / 255 = 0.8.
    const Color orange{1, 0.8f, 0, 1};
    // The cases cover nested tags, which add to the outer style; an unclosed tag, which lasts to
    // the end; and tags that are unknown, unmatched or have a bad value, which stay in the text as
    // written. Text kept this way does not split the run.
    const RunCase cases[] = {
        {"plain", {Plain("plain")}},
        {"Score: <color=#ffcc00>120</color> pts",
         {Plain("Score: "), Colored("120", orange), Plain(" pts")}},
        {"<color=red>a<b>b</b></color>c",
         {Colored("a", Color::red()), Colored("b", Color::red(), true), Plain("c")}},
        {"<b>big <size=30>BIG</size></b>", {Plain("big ", true), Plain("BIG", true, 30)}},
        {"<color=#f00>x</color>", {Colored("x", Color::red())}},
        {"<color=\"#0000FF80\">y</color>", {Colored("y", Color(0, 0, 1, 128.0f / 255))}},
        {"<b>open", {Plain("open", true)}},
        {"a < b </b> <u>c</u>", {Plain("a < b </b> <u>c</u>")}},
        {"<color=nope>z</color>", {Plain("<color=nope>z</color>")}},
        {"<size=0>z</size>", {Plain("<size=0>z</size>")}},
        {"<i>tilt</i>", {[] {
             TextRun r = Plain("tilt");
             r.italic = true;
             return r;
         }()}},
        {"", {}},
    };
    for (const RunCase& c : cases) {
        EXPECT_TRUE(SameRuns(ParseRichText(c.text), c.runs)) << "parsing: " << c.text;
    }
}

class TextLayoutTest : public UiTest {
protected:
    ui::Text* MakeText(const std::string& content, const Vector2& size) {
        GameObject* obj = ui::DefaultControls::CreateText(root, content);
        obj->GetComponent<RectTransform>()->SetSizeDelta(size);
        auto* text = obj->GetComponent<ui::Text>();
        // A fixed base size gives the size tags something to be measured against: a tag of 40 is
        // exactly twice this.
        text->SetFontSize(20);
        return text;
    }
};

TEST_F(TextLayoutTest, TheDefaultFontHasChineseAndLatin) {
    Font* font = Font::GetDefault();
    EXPECT_TRUE(font->HasCharacter(U'A'));
    EXPECT_TRUE(font->HasCharacter(U'中'));
    EXPECT_TRUE(font->HasCharacter(U'戰')) << "characters outside the common set load on demand";
}

TEST_F(TextLayoutTest, WordsWrapAtTheWidthAndLinesAlign) {
    ui::Text* text = MakeText("one two three", {1000, 200});
    // The line height and width are measured first and the later limits derived from them, so the
    // test does not depend on the font's exact metrics.
    const float oneLine = text->Layout().size.y;
    const float wide = text->preferredWidth();
    EXPECT_EQ(text->Layout().lineCount, 1);

    // 0.7 of the full width is too narrow for all three words but wide enough to need only two
    // lines.
    text->rectTransform()->SetSizeDelta({wide * 0.7f, 200});
    const TextLayout wrapped = text->Layout();
    EXPECT_EQ(wrapped.lineCount, 2);
    EXPECT_NEAR(wrapped.size.y, 2 * oneLine, 0.01f);
    EXPECT_LE(wrapped.size.x, wide * 0.7f);

    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(text->Layout().lineCount, 1);

    // Right-aligned lines end at the right edge of the box.
    text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    text->SetAlignment(TextAnchor::LowerRight);
    const TextLayout right = text->Layout();
    float rightmost = 0;
    float lowest = 0;
    for (const LaidGlyph& g : right.glyphs) {
        rightmost = std::max(rightmost, g.x1);
        lowest = std::max(lowest, g.y1);
    }
    // The box is now 0.7 of the measured width, so its right edge is there. The tolerance of 3
    // allows for a last glyph whose shape ends a little before its advance.
    EXPECT_NEAR(rightmost, wide * 0.7f, 3);
    // Glyph y grows downward from the top of the box, so lower alignment puts the last line's
    // bottom within one line height of 200.
    EXPECT_GT(lowest, 200 - oneLine);
}

TEST_F(TextLayoutTest, ChineseBreaksBetweenCharactersButNotBeforeClosingMarks) {
    ui::Text* text = MakeText("你好世界，欢迎", {1000, 200});
    const float wide = text->preferredWidth();
    // The text has seven characters, counting the comma, so this is their average width.
    const float perCharacter = wide / 7;
    // Room for four and a bit characters: the comma may not start the second line, so the line
    // breaks before the character in front of it.
    text->rectTransform()->SetSizeDelta({perCharacter * 4.5f, 200});
    const TextLayout layout = text->Layout();
    EXPECT_EQ(layout.lineCount, 2);
    float firstLineRight = 0;
    for (const LaidGlyph& g : layout.glyphs) {
        // With two lines, half the height is the border between them. A glyph that starts clearly
        // above it is on the first line.
        if (g.y0 < layout.size.y / 2 - 2) {
            firstLineRight = std::max(firstLineRight, g.x1);
        }
    }
    // Four characters would fit, but the fifth is the comma, so the fourth moves down with it.
    // Three remain on the first line, hence a limit just over 3.
    EXPECT_LT(firstLineRight, perCharacter * 3.2f);
}

TEST_F(TextLayoutTest, TruncationDropsLinesThatDoNotFit) {
    ui::Text* text = MakeText("a\nb\nc", {200, 1000});
    const float line = text->Layout().size.y / 3;
    // Room for two and a half lines: the third is dropped whole, not cut through.
    text->rectTransform()->SetSizeDelta({200, line * 2.5f});
    EXPECT_EQ(text->Layout().lineCount, 2);
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(text->Layout().lineCount, 3);
}

TEST_F(TextLayoutTest, RichTextSizesAndColoursReachTheGlyphs) {
    ui::Text* text = MakeText("a<size=40>a</size><color=#00ff00>a</color>", {400, 200});
    // Black gives untagged glyphs a green of 0, so the 255 on the third glyph can only come from
    // its colour tag.
    text->SetColor(Color::black());
    const TextLayout layout = text->Layout();
    // One glyph for each "a" and none for the tags. It is an ASSERT because the lines below index
    // all three.
    ASSERT_EQ(layout.glyphs.size(), 3u);
    const float small = layout.glyphs[0].y1 - layout.glyphs[0].y0;
    const float big = layout.glyphs[1].y1 - layout.glyphs[1].y0;
    EXPECT_NEAR(big / small, 2, 0.1f);
    EXPECT_EQ(layout.glyphs[0].color.g, 0);
    EXPECT_EQ(layout.glyphs[2].color.g, 255);
    // Glyphs share a baseline: the small ones' bottoms meet the big one's.
    EXPECT_NEAR(layout.glyphs[0].y1, layout.glyphs[1].y1, 1);

    text->SetSupportRichText(false);
    EXPECT_EQ(text->runs().size(), 1u);
    // With rich text off the tags are drawn as ordinary characters. The string has 42 of them, far
    // more than the three glyphs from before.
    EXPECT_GT(text->Layout().glyphs.size(), 20u);
}

} // namespace
} // namespace engine

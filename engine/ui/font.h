#pragma once
// Fonts for UI text and the immediate-mode GUI. A font holds the glyphs of the characters its
// texts use, rasterised once at a base size into a texture (Dear ImGui's font atlas) and scaled
// to each text's size. Latin text is ready at once; the first Chinese character brings in the
// common simplified Chinese set, and any other character is added the first time a text asks
// for it, so start-up stays fast.

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/asset.h"

namespace engine {

namespace ui::detail {
struct FontAtlas;
}

class Font final : public RenderAsset {
    TESSERA_TYPE(Font, RenderAsset)
public:
    Font();
    ~Font() override;

    // The context's default font: WenQuanYi Micro Hei (Chinese and Latin), or Dear ImGui's
    // built-in Latin font, with a log line, when that file is missing.
    static Font* GetDefault();
    // A TrueType or OpenType file (a .ttc's first face). nullptr, with a log line, when it cannot
    // be read.
    static Font* CreateFromFile(const std::string& path);

    const std::string& path() const { return path_; }
    // Pixels of the rasterised glyphs; texts of other sizes scale them.
    float baseSize() const { return baseSize_; }
    // Makes sure the characters of the UTF-8 text are in the glyph texture before drawing.
    void RequestCharactersInTexture(std::string_view text);
    // True when the font file has a glyph for the character (it is then requested).
    bool HasCharacter(char32_t character);
    // Distance between baselines, and above the baseline, at the given size.
    float LineHeight(float size);
    float Ascent(float size);

    // Engine use: the glyph texture and its layout.
    ui::detail::FontAtlas& atlas();
    unsigned version() const { return version_; } // bumped whenever the texture is rebuilt
    void BumpVersion() { ++version_; }

private:
    bool Load(const std::string& path);

    std::string path_;
    float baseSize_ = 32;
    std::unique_ptr<ui::detail::FontAtlas> atlas_;
    unsigned version_ = 0;
};

} // namespace engine

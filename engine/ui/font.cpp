/*
 * Reads a font file into memory and rasterises the characters that texts ask for into one alpha
 * texture. A request only flags characters and marks the atlas dirty; the next call through
 * RefreshFont, as for the face, metrics or pixels, rebuilds the whole atlas once for all pending
 * requests. A rebuild frees the old glyph data, so ImFont and pixel pointers must not be kept
 * across one; the font's version changes when it happens.
 */
#include "engine/ui/font.h"

#include <fstream>
#include <vector>

#include "engine/base/log.h"
#include "engine/ui/ui_local.h"

namespace engine {

namespace ui::detail {

struct FontAtlas {
    std::vector<unsigned char> data; // the font file; the atlas reads it at every build
    bool builtin = false;            // Dear ImGui's own Latin font
    ImFontAtlas atlas;
    ImFont* face = nullptr;
    ImVector<ImWchar> ranges;
    // One flag per code point up to 0xFFFF, kept across rebuilds because each build starts from
    // nothing.
    std::vector<bool> requested = std::vector<bool>(0x10000, false);
    bool commonChinese = false;
    bool dirty = true;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
};

} // namespace ui::detail

namespace {

constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Characters every font carries from the start: Latin, general punctuation, arrows and shapes,
// CJK punctuation and full-width forms.
constexpr ImWchar kBaseRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0x2190, 0x21FF,
                                   0x25A0, 0x25FF, 0x3000, 0x30FF, 0xFF00, 0xFFEF, 0};

bool InBaseRanges(char32_t c) {
    for (int i = 0; kBaseRanges[i]; i += 2) {
        if (c >= kBaseRanges[i] && c <= kBaseRanges[i + 1]) {
            return true;
        }
    }
    return false;
}

bool LooksLikeFont(const std::vector<unsigned char>& data) {
    if (data.size() < 12) {
        return false;
    }
    const std::string_view magic(reinterpret_cast<const char*>(data.data()), 4);
    // The first signature contains zero bytes, so its length is given; read as a plain C string it
    // would be empty.
    return magic == std::string_view("\0\1\0\0", 4) || magic == "true" || magic == "OTTO" ||
           magic == "ttcf";
}

void Rebuild(Font& font, ui::detail::FontAtlas& a) {
    a.atlas.Clear();
    a.face = nullptr;
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(kBaseRanges);
    if (a.commonChinese) {
        builder.AddRanges(a.atlas.GetGlyphRangesChineseSimplifiedCommon());
    }
    for (std::size_t c = 0; c < a.requested.size(); ++c) {
        if (a.requested[c]) {
            builder.AddChar(static_cast<ImWchar>(c));
        }
    }
    a.ranges.clear();
    // The atlas keeps a pointer to these ranges instead of copying them, so they live beside it in
    // FontAtlas, not in a local.
    builder.BuildRanges(&a.ranges);
    if (!a.builtin) {
        ImFontConfig config;
        // The bytes belong to a.data and are needed again at the next rebuild; an owning atlas
        // would free them in Clear.
        config.FontDataOwnedByAtlas = false;
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.PixelSnapH = false;
        a.face = a.atlas.AddFontFromMemoryTTF(a.data.data(), static_cast<int>(a.data.size()),
                                              font.baseSize(), &config, a.ranges.Data);
        if (!a.face || !a.atlas.Build()) {
            LogError("The font " + font.path() +
                     " could not be rasterised; using the built-in one");
            a.atlas.Clear();
            // Stays set, so later rebuilds skip the file. The test below is a separate if, so this
            // same call goes on to build the built-in face.
            a.builtin = true;
        }
    }
    if (a.builtin) {
        a.face = a.atlas.AddFontDefault();
        a.atlas.Build();
    }
    a.atlas.GetTexDataAsAlpha8(&a.pixels, &a.width, &a.height);
    a.dirty = false;
    font.BumpVersion();
}

} // namespace

TESSERA_REFLECT(Font) {}

Font::Font() : atlas_(std::make_unique<ui::detail::FontAtlas>()) {}

Font::~Font() = default;

Font* Font::GetDefault() {
    ui::detail::UiState& state = ui::detail::State();
    if (!state.defaultFont) {
        Font* font = Context::Current().CreateAsset<Font>();
        if (!font->Load(kDefaultFontPath)) {
            LogError(std::string("The UI font ") + kDefaultFontPath +
                     " is missing (package fonts-wqy-microhei); text shows Latin letters only");
            // The failed Load left no data; this flag makes Rebuild take the built-in face, whose
            // own pixel size is 13.
            font->atlas_->builtin = true;
            font->baseSize_ = 13;
            font->path_ = "(built-in)";
        }
        font->SetName("WenQuanYi Micro Hei");
        state.defaultFont = font;
    }
    return state.defaultFont.get();
}

Font* Font::CreateFromFile(const std::string& path) {
    Font* font = Context::Current().CreateAsset<Font>();
    if (!font->Load(path)) {
        LogError("Can't use " + path + " as a font: it is missing or not a TrueType file");
        DestroyImmediate(font);
        return nullptr;
    }
    return font;
}

bool Font::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return false;
    }
    const std::streamoff size = file.tellg();
    // The file was opened at its end, so tellg gives its size; -1, its failure value, is caught
    // here too.
    if (size <= 0) {
        return false;
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(data.data()), size)) {
        return false;
    }
    if (!LooksLikeFont(data)) {
        return false;
    }
    // Nothing in the font changes before this point, so a failed load leaves it as it was. The
    // dirty flag isn't touched: both callers load into a new font, whose atlas starts dirty.
    atlas_->data = std::move(data);
    path_ = path;
    const std::size_t slash = path.find_last_of('/');
    SetName(path.substr(slash == std::string::npos ? 0 : slash + 1));
    return true;
}

void Font::RequestCharactersInTexture(std::string_view text) {
    ui::detail::FontAtlas& a = *atlas_;
    if (a.builtin) {
        return;
    }
    for (const char32_t c : ui::detail::DecodeUtf8(text)) {
        // The upper bound must be tested before requested is indexed. A character the file lacks
        // stays flagged and is skipped here, so it can't force a rebuild for every text.
        if (c < 0x20 || c > 0xFFFF || InBaseRanges(c) || a.requested[c]) {
            continue;
        }
        if (a.face && a.face->FindGlyphNoFallback(static_cast<ImWchar>(c))) {
            continue;
        }
        if (c >= 0x4E00 && c <= 0x9FFF && !a.commonChinese) {
            // The first Chinese character brings its common neighbours: one rebuild, not many.
            a.commonChinese = true;
        }
        a.requested[c] = true;
        a.dirty = true;
    }
}

bool Font::HasCharacter(char32_t character) {
    std::string text;
    ui::detail::AppendUtf8(text, character);
    RequestCharactersInTexture(text);
    ui::detail::RefreshFont(*this);
    const ImFont* face = atlas_->face;
    // The range test guards the cast, which could cut a larger code point down to an unrelated
    // character.
    return face && character <= 0xFFFF &&
           face->FindGlyphNoFallback(static_cast<ImWchar>(character)) != nullptr;
}

float Font::LineHeight(float size) {
    const ImFont* face = ui::detail::FontFace(*this);
    // Descent is negative below the baseline, so subtracting it adds: Ascent 30, Descent -8 and
    // FontSize 32 give 19 at size 16.
    return face ? (face->Ascent - face->Descent) * size / face->FontSize : size;
}

float Font::Ascent(float size) {
    const ImFont* face = ui::detail::FontFace(*this);
    return face ? face->Ascent * size / face->FontSize : size;
}

ui::detail::FontAtlas& Font::atlas() {
    return *atlas_;
}

namespace ui::detail {

void RefreshFont(Font& font) {
    FontAtlas& a = font.atlas();
    if (a.dirty) {
        Rebuild(font, a);
    }
}

const ImFont* FontFace(Font& font) {
    RefreshFont(font);
    return font.atlas().face;
}

bool FontPixels(Font& font, const unsigned char*& pixels, int& width, int& height) {
    RefreshFont(font);
    const FontAtlas& a = font.atlas();
    pixels = a.pixels;
    width = a.width;
    height = a.height;
    // False means there is no texture to draw with, though the outputs have been written.
    return pixels && width > 0 && height > 0;
}

} // namespace ui::detail

} // namespace engine

#pragma once
// Textures: pictures in memory (Texture2D), targets cameras draw into (RenderTexture) and
// sprites cut out of a texture. All of it is plain state; the GPU copy is made by the renderer
// when something is drawn.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/data/image_io.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector4.h"
#include "engine/render/asset.h"

namespace engine {

TESSERA_ENUM(FilterMode, int, Point, Bilinear, Trilinear)
TESSERA_ENUM(TextureWrapMode, int, Repeat, Clamp, Mirror, MirrorOnce)

class Texture : public RenderAsset {
    TESSERA_TYPE(Texture, RenderAsset)
public:
    int width() const { return width_; }   // in pixels
    int height() const { return height_; } // in pixels
    FilterMode filterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode);
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(TextureWrapMode mode);
    // Bumped whenever the GPU copy must be made again.
    unsigned version() const { return version_; }

protected:
    Texture() = default;
    void SetSize(int width, int height);
    void Changed() { ++version_; }

private:
    int width_ = 0;
    int height_ = 0;
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
    unsigned version_ = 0;
};

// A picture kept in memory. Pixel (0, 0) is the bottom-left corner, as texture coordinates
// count; LoadImage and EncodeToPNG turn PNG's top-down rows around.
class Texture2D final : public Texture {
    TESSERA_TYPE(Texture2D, Texture)
public:
    Texture2D() : Texture2D(2, 2) {}
    // Opaque white; sizes below 1 become 1, with a log line.
    Texture2D(int width, int height);

    static Texture2D* Create(int width, int height);

    // Replaces size and pixels with the PNG's and applies them. False, with a log line and
    // the texture unchanged, when the bytes are not a picture.
    bool LoadImage(std::span<const std::uint8_t> pngBytes);
    // The same from a decoded picture (row 0 at the top).
    void LoadFromImage(const Image& image);
    std::vector<std::uint8_t> EncodeToPNG() const;
    Image ToImage() const;

    // Out-of-range coordinates clamp (Clamp) or wrap (the other modes) on read and are
    // ignored on write.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // Sampled with bilinear filtering at texture coordinates (0..1).
    Color GetPixelBilinear(float u, float v) const;
    // Rows bottom to top. SetPixels with the wrong count logs and does nothing.
    std::vector<Color> GetPixels() const;
    void SetPixels(std::span<const Color> colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
    std::vector<Color32> GetPixels32() const { return pixels_; }
    void SetPixels32(std::span<const Color32> colors);
    // Resizes; the pixels become opaque white.
    void Reinitialize(int width, int height);
    // Sends the pixel changes to the GPU copy (at the next draw).
    void Apply() { Changed(); }

    const std::vector<Color32>& pixels() const { return pixels_; }

private:
    int Index(int x, int y) const;
    std::vector<Color32> pixels_;
};

// A target a camera draws into instead of the screen; materials may sample it like any
// texture. It has pixels only on the GPU.
class RenderTexture final : public Texture {
    TESSERA_TYPE(RenderTexture, Texture)
public:
    RenderTexture() : RenderTexture(256, 256, 24) {}
    // depth: bits of the depth buffer, 0 for none.
    RenderTexture(int width, int height, int depth);

    static RenderTexture* Create(int width, int height, int depth = 24);

    int depth() const { return depth_; }
    void SetSize(int width, int height);
    // The GPU target is made on the first draw into it; these exist for the familiar calls.
    bool Create() { return true; }
    void Release() { Changed(); }
    // What the last camera drawing into it left there (row 0 at the top); empty when it was
    // never drawn or there is no GL context.
    Image ReadPixels() const;

private:
    int depth_ = 24;
};

// A rectangle of a texture drawn as a flat picture by a SpriteRenderer.
class Sprite final : public RenderAsset {
    TESSERA_TYPE(Sprite, RenderAsset)
public:
    Sprite() = default;

    // rect: pixels of texture, from its bottom-left corner; pivot: normalised within rect
    // ((0.5, 0.5) is the centre); pixelsPerUnit: pixels in one world unit. A null texture or an
    // empty rect logs and gives nullptr.
    static Sprite* Create(Texture2D* texture, const Rect& rect, const Vector2& pivot,
                          float pixelsPerUnit = 100);

    Texture2D* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    // In pixels from the rect's bottom-left corner, as the familiar engine reports it.
    Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    const Vector2& normalizedPivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The local-space box of the quad.
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    // Texture coordinates of the rect: (uMin, vMin, uMax, vMax).
    Vector4 uvRect() const;

private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100;
};

} // namespace engine

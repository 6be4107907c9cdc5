/*
 * Holds texture state in memory and tells the renderer through a version counter when its copy is
 * out of date. Changes of size, filter or wrap mode raise the counter at once, while the pixel
 * setters of Texture2D do not, so a batch of writes needs one Apply at the end; loading a picture
 * applies itself. Texture2D stores rows bottom to top and flips them when it exchanges an Image.
 * RenderTexture stores no pixels here and asks the renderer for them, and Sprite only refers to a
 * texture and a pixel rect in it.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/render/render_local.h"

namespace engine {

namespace {

constexpr int kMaxTextureSide = 16384;

// A bad side becomes 1, not the nearest limit: 20000 gives 1, just as 0 does. Each side is judged
// alone, so 0 x 64 becomes 1 x 64.
int ClampSide(int side, const char* what) {
    if (side < 1 || side > kMaxTextureSide) {
        LogError(std::string("Texture ") + what + " " + std::to_string(side) +
                 " is out of range 1.." + std::to_string(kMaxTextureSide) + "; using 1");
        return 1;
    }
    return side;
}

// Repeat-style wrap into 0..size-1.
int Wrap(int v, int size) {
    // The remainder takes the sign of v in C++, so -1 % 4 is -1 and needs size added to become 3.
    const int m = v % size;
    return m < 0 ? m + size : m;
}

} // namespace

TESSERA_REFLECT(Texture) {
    t.Field("filterMode", &Texture::filterMode_);
    t.Field("wrapMode", &Texture::wrapMode_);
}

void Texture::SetFilterMode(FilterMode mode) {
    // Setting the mode it already has leaves the version alone, so code may do it every frame
    // without making the GPU copy stale.
    if (filterMode_ != mode) {
        filterMode_ = mode;
        Changed();
    }
}

void Texture::SetWrapMode(TextureWrapMode mode) {
    if (wrapMode_ != mode) {
        wrapMode_ = mode;
        Changed();
    }
}

// Records the size only. Texture2D must bring pixels_ to width * height itself after each call,
// since its index arithmetic relies on that. The version rises even when the size is the same.
void Texture::SetSize(int width, int height) {
    width_ = ClampSide(width, "width");
    height_ = ClampSide(height, "height");
    Changed();
}

// ---------------------------------------------------------------------------------------------

TESSERA_REFLECT(Texture2D) {}

Texture2D::Texture2D(int width, int height) {
    Reinitialize(width, height);
}

Texture2D* Texture2D::Create(int width, int height) {
    return Context::Current().CreateAsset<Texture2D>(width, height);
}

void Texture2D::Reinitialize(int width, int height) {
    Texture::SetSize(width, height);
    // The parameters hide the accessors and may be out of range, so the clamped size is read back
    // through this.
    pixels_.assign(static_cast<std::size_t>(this->width()) * this->height(),
                   Color32(255, 255, 255, 255));
}

// Maps any coordinate to a valid element for reading. The mirror modes wrap here just as Repeat
// does.
int Texture2D::Index(int x, int y) const {
    if (wrapMode() == TextureWrapMode::Clamp) {
        x = std::clamp(x, 0, width() - 1);
        y = std::clamp(y, 0, height() - 1);
    } else {
        x = Wrap(x, width());
        y = Wrap(y, height());
    }
    // The product fits an int: the largest texture has 16384 * 16384 = 268435456 pixels.
    return y * width() + x;
}

Color Texture2D::GetPixel(int x, int y) const {
    return pixels_[Index(x, y)];
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    // Writes do not follow the wrap mode: a coordinate outside is dropped, so drawing over an edge
    // does not reappear on the other side.
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return;
    }
    pixels_[static_cast<std::size_t>(y) * width() + x] = Color32(color);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie at half steps, hence the 0.5. At width 4, u = 0.5 gives fx = 1.5, an equal
    // mix of pixels 1 and 2. The filter mode plays no part.
    const float fx = u * width() - 0.5f;
    const float fy = v * height() - 0.5f;
    // Floor, not a plain cast, which rounds towards zero. At u = 0, fx is -0.5: floor gives pixel
    // -1 and tx = 0.5, where a cast would give pixel 0 and a weight of -0.5. GetPixel then
    // resolves -1 by the wrap mode, to the far edge or to pixel 0.
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0;
    const float ty = fy - y0;
    const Color bottom = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    const Color top = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(bottom, top, ty);
}

std::vector<Color> Texture2D::GetPixels() const {
    return std::vector<Color>(pixels_.begin(), pixels_.end());
}

void Texture2D::SetPixels(std::span<const Color> colors) {
    SetPixels(0, 0, width(), height(), colors);
}

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight,
                          std::span<const Color> colors) {
    // Negative sides are refused before the cast, which would turn them into huge unsigned
    // numbers.
    if (blockWidth < 0 || blockHeight < 0 ||
        colors.size() != static_cast<std::size_t>(blockWidth) * blockHeight) {
        LogError("SetPixels was given " + std::to_string(colors.size()) + " colours for a " +
                     std::to_string(blockWidth) + " x " + std::to_string(blockHeight) + " block",
                 name());
        return;
    }
    // A block that is partly outside is refused whole, before any pixel is written, unlike single
    // pixels in SetPixel.
    if (x < 0 || y < 0 || x + blockWidth > width() || y + blockHeight > height()) {
        LogError("SetPixels block lies outside the texture", name());
        return;
    }
    for (int row = 0; row < blockHeight; ++row) {
        for (int column = 0; column < blockWidth; ++column) {
            pixels_[static_cast<std::size_t>(y + row) * width() + x + column] =
                Color32(colors[static_cast<std::size_t>(row) * blockWidth + column]);
        }
    }
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
    if (colors.size() != pixels_.size()) {
        LogError("SetPixels32 was given " + std::to_string(colors.size()) + " colours for " +
                     std::to_string(pixels_.size()) + " pixels",
                 name());
        return;
    }
    std::copy(colors.begin(), colors.end(), pixels_.begin());
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> pngBytes) {
    std::optional<Image> image = DecodePng(pngBytes);
    if (!image) {
        LogError("LoadImage: the bytes are not a readable picture", name());
        return false;
    }
    LoadFromImage(*image);
    return true;
}

void Texture2D::LoadFromImage(const Image& image) {
    // Checked before anything changes, so a refused picture leaves the size and pixels as they
    // were. The four bytes a pixel are red, green, blue and alpha.
    if (image.width < 1 || image.height < 1 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        LogError("LoadFromImage: the picture is empty or its pixels do not match its size", name());
        return;
    }
    Texture::SetSize(image.width, image.height);
    pixels_.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row =
            &image.rgba[static_cast<std::size_t>(image.height - 1 - y) * image.width * 4];
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            pixels_[static_cast<std::size_t>(y) * image.width + x] = {p[0], p[1], p[2], p[3]};
        }
    }
    // SetSize raised the version before the pixels were copied; this marks the finished picture.
    Apply();
}

// Reads the pixels in memory, so it includes writes not yet applied. The row flip mirrors the one
// in LoadFromImage, and a picture loaded and turned back keeps its bytes.
Image Texture2D::ToImage() const {
    Image image;
    image.width = width();
    image.height = height();
    image.rgba.resize(static_cast<std::size_t>(width()) * height() * 4);
    for (int y = 0; y < height(); ++y) {
        std::uint8_t* row = &image.rgba[static_cast<std::size_t>(height() - 1 - y) * width() * 4];
        for (int x = 0; x < width(); ++x) {
            const Color32& c = pixels_[static_cast<std::size_t>(y) * width() + x];
            std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return image;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    return EncodePng(ToImage());
}

// ---------------------------------------------------------------------------------------------

TESSERA_REFLECT(RenderTexture) {
    t.Field("depth", &RenderTexture::depth_);
}

RenderTexture::RenderTexture(int width, int height, int depth) : depth_(depth) {
    Texture::SetSize(width, height);
    // Textures repeat by default, which would let filtering at one edge of the target mix in
    // colours from the opposite edge.
    SetWrapMode(TextureWrapMode::Clamp);
}

RenderTexture* RenderTexture::Create(int width, int height, int depth) {
    return Context::Current().CreateAsset<RenderTexture>(width, height, depth);
}

void RenderTexture::SetSize(int width, int height) {
    // Raises the version even for an unchanged size, so call it only when the size really differs.
    Texture::SetSize(width, height);
}

Image RenderTexture::ReadPixels() const {
    return detail::ReadRenderTexture(detail::State(), *this);
}

// ---------------------------------------------------------------------------------------------

TESSERA_REFLECT(Sprite) {
    t.Field("texture", &Sprite::texture_);
    t.Field("pivot", &Sprite::pivot_);
    t.Field("pixelsPerUnit", &Sprite::pixelsPerUnit_);
}

Sprite* Sprite::Create(Texture2D* texture, const Rect& rect, const Vector2& pivot,
                       float pixelsPerUnit) {
    if (!texture) {
        LogError("Sprite.Create needs a texture");
        return nullptr;
    }
    // The small allowance on the far edges accepts rounding in a computed rect, such as an xMax of
    // 64.0005 on a texture 64 wide. The near edges have none: x and y must not be negative.
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.xMax() > texture->width() + 1e-3f || rect.yMax() > texture->height() + 1e-3f) {
        LogError("Sprite.Create: rect " + rect.ToString() + " is empty or outside the texture",
                 texture->name());
        return nullptr;
    }
    auto* sprite = Context::Current().CreateAsset<Sprite>();
    sprite->texture_ = texture;
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    // size() divides by this value, so it must stay above zero. At 100, a rect 50 pixels wide is
    // half a world unit.
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    sprite->SetName(texture->name());
    return sprite;
}

Vector4 Sprite::uvRect() const {
    const Texture2D* t = texture_.get();
    if (!t) {
        return {0, 0, 1, 1};
    }
    // Divides by the texture's present size, so the result changes if the texture is resized while
    // the pixel rect stays. A rect at (16, 0) of 16 x 32 pixels in a 64 x 32 texture gives (0.25,
    // 0, 0.5, 1).
    const float w = static_cast<float>(t->width());
    const float h = static_cast<float>(t->height());
    return {rect_.x / w, rect_.y / h, rect_.xMax() / w, rect_.yMax() / h};
}

} // namespace engine

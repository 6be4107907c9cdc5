#pragma once
// Pictures in the UI: Image draws a sprite (whole, or filled part-way for bars and radial
// timers), RawImage a texture with its own texture coordinates.

#include "engine/math/rect.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// Sliced and Tiled are kept for content that names them and draw as Simple: sprites here carry
// no borders.
TESSERA_ENUM(ImageType, int, Simple, Sliced, Tiled, Filled)
TESSERA_ENUM(ImageFillMethod, int, Horizontal, Vertical, Radial90, Radial180, Radial360)
// Image::fillOrigin values by fill method.
TESSERA_ENUM(OriginHorizontal, int, Left, Right)
TESSERA_ENUM(OriginVertical, int, Bottom, Top)
TESSERA_ENUM(Origin90, int, BottomLeft, TopLeft, TopRight, BottomRight)
TESSERA_ENUM(Origin180, int, Bottom, Left, Top, Right)
TESSERA_ENUM(Origin360, int, Bottom, Right, Top, Left)

class Image final : public Graphic {
    TESSERA_TYPE(Image, Graphic)
public:
    using Type = ImageType;
    using FillMethod = ImageFillMethod;

    Image() = default;

    Sprite* sprite() const { return sprite_.get(); }
    void SetSprite(Sprite* sprite) { sprite_ = sprite; }
    Type type() const { return type_; }
    void SetType(Type type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    // 0..1 of the picture shown; values outside are clamped.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    // Where the fill starts: one of the Origin* values of the method, as an int.
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    // Radial fills: clockwise from the origin, or counter-clockwise.
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    // Keeps the sprite's aspect ratio inside the rectangle (about the pivot).
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on) { preserveAspect_ = on; }

    // Sizes the rectangle to the sprite's pixels (at the canvas's 100 pixels per unit).
    void SetNativeSize();
    // The part of the rectangle drawn, before filling: the rectangle, or its aspect-kept part.
    Rect drawingRect() const;

    void OnPopulateMesh(VertexHelper& vh) const override;
    Texture* mainTexture() const override;

private:
    void AddRadialFill(VertexHelper& vh, const Rect& r, const Vector4& uv, const Color32& c) const;

    Ref<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

class RawImage final : public Graphic {
    TESSERA_TYPE(RawImage, Graphic)
public:
    RawImage() = default;

    Texture* texture() const { return texture_.get(); }
    void SetTexture(Texture* texture) { texture_ = texture; }
    // The part of the texture drawn, in texture coordinates.
    Rect uvRect() const { return {uvRect_.x, uvRect_.y, uvRect_.z, uvRect_.w}; }
    void SetUvRect(const Rect& rect) { uvRect_ = {rect.x, rect.y, rect.width, rect.height}; }
    void SetNativeSize();

    void OnPopulateMesh(VertexHelper& vh) const override;
    Texture* mainTexture() const override { return texture_.get(); }

private:
    Ref<Texture> texture_;
    Vector4 uvRect_{0, 0, 1, 1}; // x, y, width, height
};

} // namespace engine::ui

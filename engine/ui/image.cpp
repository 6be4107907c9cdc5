/*
 * Builds the meshes of sprite and texture graphics and sizes their rectangles to the picture.
 * Populating a mesh clears the helper, finds the rectangle to cover, and adds either one quad or,
 * for radial fills, a fan of triangles. Partial fills cut the positions and the texture
 * coordinates by the same share, so the picture is uncovered rather than squeezed. Here y runs up,
 * with the lowest v at the rectangle's yMin.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

TESSERA_REFLECT(Image) {
    t.Field("sprite", &Image::sprite_);
    t.Field("type", &Image::type_);
    t.Field("fillMethod", &Image::fillMethod_);
    t.Field("fillAmount", &Image::fillAmount_);
    t.Field("fillOrigin", &Image::fillOrigin_);
    t.Field("fillClockwise", &Image::fillClockwise_);
    t.Field("preserveAspect", &Image::preserveAspect_);
    t.Operation("SetFillAmount", &Image::SetFillAmount);
}

TESSERA_REFLECT(RawImage) {
    t.Field("texture", &RawImage::texture_);
    t.Field("uvRect", &RawImage::uvRect_);
}

namespace {

constexpr float kPi = 3.14159265358979f;

// A quad over r with texture coordinates uv (uMin, vMin, uMax, vMax).
void AddQuad(VertexHelper& vh, const Rect& r, const Vector4& uv, const Color32& c) {
    // Indices count from the vertices already present, so a quad can be added to a mesh that is
    // not empty. The corners go bottom-left, top-left, top-right, bottom-right.
    const int first = vh.currentVertCount();
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {uv.x, uv.y});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {uv.x, uv.w});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {uv.z, uv.w});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, {uv.z, uv.y});
    vh.AddTriangle(first, first + 1, first + 2);
    vh.AddTriangle(first + 2, first + 3, first);
}

// fmod keeps the sign of its input, so negative results are lifted by a turn: -90 gives 270, and
// 450 gives 90.
float Wrap360(float degrees) {
    const float m = std::fmod(degrees, 360.0f);
    return m < 0 ? m + 360.0f : m;
}

// Where a ray from centre at the angle leaves the unit square.
Vector2 SquareExit(const Vector2& centre, float degrees) {
    const float radians = degrees * kPi / 180.0f;
    const Vector2 dir{std::cos(radians), std::sin(radians)};
    // Takes the nearest of the walls the ray faces. From (0.5, 0.5) at 0 degrees the right wall is
    // 0.5 away and the exit is (1, 0.5); at 45 degrees both walls tie and the exit is the corner
    // (1, 1).
    float t = 1e9f;
    // Rounding can leave a tiny cosine at 90 degrees. Without the threshold, a centre on the wall
    // x = 0 could get a distance of 0 and the ray would end where it began.
    if (dir.x > 1e-6f) {
        t = std::min(t, (1 - centre.x) / dir.x);
    } else if (dir.x < -1e-6f) {
        t = std::min(t, -centre.x / dir.x);
    }
    if (dir.y > 1e-6f) {
        t = std::min(t, (1 - centre.y) / dir.y);
    } else if (dir.y < -1e-6f) {
        t = std::min(t, -centre.y / dir.y);
    }
    return {std::clamp(centre.x + dir.x * t, 0.0f, 1.0f),
            std::clamp(centre.y + dir.y * t, 0.0f, 1.0f)};
}

} // namespace

void Image::SetFillAmount(float amount) {
    fillAmount_ = Mathf::Clamp01(amount);
}

Texture* Image::mainTexture() const {
    return sprite_ ? sprite_->texture() : nullptr;
}

// With preserveAspect, shrinks one side to the sprite's ratio and shares the spare room by the
// pivot. A square sprite in a 200 by 100 rectangle becomes 100 wide, and a pivot x of 0.5 moves it
// right by 50. Zero heights return the full rectangle, since both ratios divide by them.
Rect Image::drawingRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) {
        return {};
    }
    Rect r = rt->rect();
    if (!preserveAspect_ || !sprite_ || sprite_->rect().height <= 0 || r.height <= 0) {
        return r;
    }
    const float spriteRatio = sprite_->rect().width / sprite_->rect().height;
    const float rectRatio = r.width / r.height;
    const Vector2 pivot = rt->pivot();
    if (spriteRatio > rectRatio) {
        const float height = r.width / spriteRatio;
        r.y += (r.height - height) * pivot.y;
        r.height = height;
    } else {
        const float width = r.height * spriteRatio;
        r.x += (r.width - width) * pivot.x;
        r.width = width;
    }
    return r;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite_ || !rt) {
        return;
    }
    const Canvas* c = canvas();
    const float unitPixels = c ? c->referencePixelsPerUnit() : 100.0f;
    // Converts sprite pixels to canvas units: at 100 reference pixels per unit, a 64 pixel sprite
    // with 32 pixels per unit is scaled by 3.125 to 200.
    const float scale = sprite_->pixelsPerUnit() > 0 ? unitPixels / sprite_->pixelsPerUnit() : 1;
    // With both anchors at one point the size delta is the size itself; with stretched anchors it
    // would be added to the parent's span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(sprite_->rect().size() * scale);
}

void Image::OnPopulateMesh(VertexHelper& vh) const {
    // Cleared before the early returns, so a missing transform or an empty fill leaves an empty
    // mesh instead of the previous one.
    vh.Clear();
    if (!rectTransform()) {
        return;
    }
    const Rect r = drawingRect();
    const Vector4 uv = sprite_ ? sprite_->uvRect() : Vector4(0, 0, 1, 1);
    const Color32 c = color_;
    if (type_ != ImageType::Filled) {
        AddQuad(vh, r, uv, c);
        return;
    }
    // Clamped again because reflection registers fillAmount_ directly, and a value written that
    // way does not pass through SetFillAmount.
    const float amount = Mathf::Clamp01(fillAmount_);
    if (amount <= 0) {
        return;
    }
    switch (fillMethod_) {
    case ImageFillMethod::Horizontal: {
        Rect part = r;
        Vector4 partUv = uv;
        part.width = r.width * amount;
        // With u from 0.25 to 0.75 and an amount of 0.5 the span is 0.25: a fill from the left
        // shows u 0.25 to 0.5, one from the right 0.5 to 0.75. Any origin other than Right fills
        // from the left.
        const float uSpan = (uv.z - uv.x) * amount;
        if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right)) {
            part.x = r.xMax() - part.width;
            partUv.x = uv.z - uSpan;
        } else {
            partUv.z = uv.x + uSpan;
        }
        AddQuad(vh, part, partUv, c);
        return;
    }
    // The same cut along y and v; any origin other than Top fills from the bottom.
    case ImageFillMethod::Vertical: {
        Rect part = r;
        Vector4 partUv = uv;
        part.height = r.height * amount;
        const float vSpan = (uv.w - uv.y) * amount;
        if (fillOrigin_ == static_cast<int>(OriginVertical::Top)) {
            part.y = r.yMax() - part.height;
            partUv.y = uv.w - vSpan;
        } else {
            partUv.w = uv.y + vSpan;
        }
        AddQuad(vh, part, partUv, c);
        return;
    }
    default:
        AddRadialFill(vh, r, uv, c);
    }
}

// A fan from the fill's centre over the part of the rectangle the swept angle covers. Angles
// are taken in the rectangle's normalised square, so a quarter fill reaches the corner whatever
// the rectangle's shape. The sweep runs counter-clockwise from `start` unless fillClockwise.
void Image::AddRadialFill(VertexHelper& vh, const Rect& r, const Vector4& uv,
                          const Color32& c) const {
    Vector2 centre{0.5f, 0.5f};
    float towards = 0; // the direction the filled area lies in from the centre
    float span = 360;
    switch (fillMethod_) {
    case ImageFillMethod::Radial90: {
        span = 90;
        static constexpr Vector2 kCorners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr float kToward[] = {45, -45, -135, 135};
        // Keeps an out-of-range origin inside the four-entry tables. Each angle points from its
        // corner to the opposite one.
        const int o = std::clamp(fillOrigin_, 0, 3);
        centre = kCorners[o];
        towards = kToward[o];
        break;
    }
    case ImageFillMethod::Radial180: {
        span = 180;
        static constexpr Vector2 kEdges[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static constexpr float kToward[] = {90, 0, -90, 180};
        const int o = std::clamp(fillOrigin_, 0, 3);
        centre = kEdges[o];
        towards = kToward[o];
        break;
    }
    default: {
        // Radial360: the origin names where the sweep starts.
        static constexpr float kStart[] = {-90, 0, 90, 180};
        const int o = std::clamp(fillOrigin_, 0, 3);
        // Half a turn is added here and taken off again in start, so the sweep begins at kStart in
        // either direction: origin 0 gives -90 both ways.
        towards = kStart[o] + (fillClockwise_ ? -180.0f : 180.0f);
        break;
    }
    }
    // Backs off half the span from the middle direction. Radial90 at origin 0 has 45 and 90, so it
    // runs from 0 up to 90, or clockwise from 90 down to 0.
    const float start = towards + (fillClockwise_ ? span / 2 : -span / 2);
    const float sweep = span * Mathf::Clamp01(fillAmount_);
    const auto progress = [&](float degrees) {
        return fillClockwise_ ? Wrap360(start - degrees) : Wrap360(degrees - start);
    };

    std::vector<Vector2> rim;
    rim.push_back(SquareExit(centre, start));
    struct Corner {
        float along;
        Vector2 point;
    };
    std::vector<Corner> corners;
    for (const Vector2 corner : {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}) {
        const Vector2 d = corner - centre;
        // In Radial90 the centre is itself a corner, and a zero vector has no direction to
        // measure.
        if (d.sqrMagnitude() < 1e-8f) {
            continue;
        }
        const float along = progress(std::atan2(d.y, d.x) * 180.0f / kPi);
        // Corners at the very ends are left out because the exit points already cover them. A full
        // Radial90 from origin 0 meets corners at 0, 45 and 90 degrees and keeps the one at 45; a
        // quarter of it sweeps 22.5 and keeps none.
        if (along > 1e-4f && along < sweep - 1e-4f) {
            corners.push_back({along, corner});
        }
    }
    // The loop visits corners in a fixed order, but the fan joins neighbouring rim points, so they
    // must follow the sweep.
    std::sort(corners.begin(), corners.end(),
              [](const Corner& a, const Corner& b) { return a.along < b.along; });
    for (const Corner& corner : corners) {
        rim.push_back(corner.point);
    }
    rim.push_back(SquareExit(centre, fillClockwise_ ? start - sweep : start + sweep));

    const auto place = [&](const Vector2& n) {
        return Vector3(r.x + n.x * r.width, r.y + n.y * r.height, 0);
    };
    const auto texture = [&](const Vector2& n) {
        return Vector2(uv.x + n.x * (uv.z - uv.x), uv.y + n.y * (uv.w - uv.y));
    };
    const int first = vh.currentVertCount();
    vh.AddVert(place(centre), c, texture(centre));
    for (const Vector2& point : rim) {
        vh.AddVert(place(point), c, texture(point));
    }
    // Neighbouring rim points form a triangle with the shared centre, so three rim points give two
    // triangles.
    for (int i = 0; i + 1 < static_cast<int>(rim.size()); ++i) {
        vh.AddTriangle(first, first + 1 + i, first + 2 + i);
    }
}

// ---------------------------------------------------------------------------------------------

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!texture_ || !rt) {
        return;
    }
    rt->SetAnchorMax(rt->anchorMin());
    // uvRect_ holds its size in z and w, so a 256 pixel wide texture shown with a z of 0.5 becomes
    // 128 wide.
    rt->SetSizeDelta({texture_->width() * uvRect_.z, texture_->height() * uvRect_.w});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) const {
    vh.Clear();
    const RectTransform* rt = rectTransform();
    if (!rt) {
        return;
    }
    // AddQuad wants minimum and maximum, not position and size: (0.25, 0, 0.5, 1) is passed as
    // (0.25, 0, 0.75, 1).
    AddQuad(vh, rt->rect(), {uvRect_.x, uvRect_.y, uvRect_.x + uvRect_.z, uvRect_.y + uvRect_.w},
            color_);
}

} // namespace engine::ui

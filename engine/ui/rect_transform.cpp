/*
 * Computes where a UI element lies from its anchors, pivot, offset and size, and keeps the
 * Transform beside it in step. Placement has two sources: rect and localToWorldMatrix try
 * RootCanvasPlacement first, then fall back to Layout and the parent chain, and nothing is cached.
 * Changing an anchor, the pivot or the size ends in Drive, which writes the Transform and
 * remembers what it wrote, so that a later outside move can be recognised. RectTransformUtility
 * uses the same matrices to carry screen points onto an element's plane.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_local.h"

namespace engine {

TESSERA_REFLECT(RectTransform) {
    t.Field("anchorMin", &RectTransform::anchorMin_);
    t.Field("anchorMax", &RectTransform::anchorMax_);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition_);
    t.Field("sizeDelta", &RectTransform::sizeDelta_);
    t.Field("pivot", &RectTransform::pivot_);
}

namespace {

Vector2 XY(const Vector3& v) {
    return {v.x, v.y};
}

// The tolerance keeps rounding in a stored and re-read position from passing as a move of the
// Transform.
bool SameXY(const Vector2& a, const Vector2& b) {
    return std::fabs(a.x - b.x) <= 1e-4f && std::fabs(a.y - b.y) <= 1e-4f;
}

} // namespace

void RectTransform::SetAnchorMin(const Vector2& anchor) {
    anchorMin_ = anchor;
    // SyncTransform also takes in a move of the Transform that is still pending, whereas
    // SetAnchoredPosition drives without adopting, so that an explicit position wins over it.
    SyncTransform();
}

void RectTransform::SetAnchorMax(const Vector2& anchor) {
    anchorMax_ = anchor;
    SyncTransform();
}

void RectTransform::SetPivot(const Vector2& pivot) {
    pivot_ = pivot;
    SyncTransform();
}

void RectTransform::SetAnchoredPosition(const Vector2& position) {
    anchoredPosition_ = position;
    Drive(false);
}

Vector3 RectTransform::anchoredPosition3D() const {
    return {anchoredPosition_.x, anchoredPosition_.y, transform()->localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const Vector3& position) {
    const Vector3 local = transform()->localPosition();
    transform()->SetLocalPosition({local.x, local.y, position.z});
    SetAnchoredPosition(XY(position));
}

void RectTransform::SetSizeDelta(const Vector2& size) {
    sizeDelta_ = size;
    SyncTransform();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

void RectTransform::SetOffsetMin(const Vector2& offset) {
    // Moves the lower-left corner and leaves the opposite one: with size 100, pivot 0.5 and
    // position 0, an offset of -70 gives change -20, size 120 and position -10, so offsetMax stays
    // 50.
    const Vector2 change = offset - offsetMin();
    sizeDelta_ -= change;
    anchoredPosition_ += Vector2::Scale(change, Vector2::one() - pivot_);
    Drive(false);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMax(const Vector2& offset) {
    const Vector2 change = offset - offsetMax();
    sizeDelta_ += change;
    anchoredPosition_ += Vector2::Scale(change, pivot_);
    Drive(false);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const RectTransform* parent = parentRect();
    const float parentSize = parent ? parent->rect().size()[i] : 0;
    // Stretched anchors already supply part of the size: anchors 0 and 1 in a parent 800 wide need
    // a sizeDelta of -600 for a width of 200. Without a parent that part is zero.
    sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SyncTransform();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    anchorMin_[i] = anchor;
    anchorMax_[i] = anchor;
    sizeDelta_[i] = size;
    // The position is the pivot's, so the part of the element between edge and pivot is added to
    // the inset: size 100, inset 10 and pivot 0.5 give 60 from the left edge, -60 from the right.
    anchoredPosition_[i] = fromEnd ? -inset - size * (1 - pivot_[i]) : inset + size * pivot_[i];
    Drive(false);
}

// Looks at the immediate parent only, so a plain Transform in between makes the element the top of
// its own tree.
RectTransform* RectTransform::parentRect() const {
    const Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

bool RectTransform::RootCanvasPlacement(Matrix4x4& world, Vector2& size) const {
    const Canvas* canvas = gameObject()->GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas() ||
        canvas->renderMode() == RenderMode::WorldSpace) {
        return false;
    }
    const float scale = canvas->scaleFactor();
    const Camera* camera = ui::detail::BatchCamera(*canvas);
    if (!camera) {
        const Vector2 pixels = ui::detail::ScreenSize();
        // With 1920 by 1080 pixels and scale 2 the canvas is 960 by 540 units. Placing the pivot
        // at its share of the pixels puts the lower-left corner at world zero for any pivot.
        size = pixels / scale;
        world = Matrix4x4::Translate({pixels.x * pivot_.x, pixels.y * pivot_.y, 0}) *
                Matrix4x4::Scale({scale, scale, scale});
        return true;
    }
    const Rect pixels = ui::detail::CameraPixelRect(*camera);
    size = pixels.size() / scale;
    const float distance =
        Mathf::Clamp(canvas->planeDistance(), camera->nearClipPlane(), camera->farClipPlane());
    const float halfHeight =
        camera->orthographic()
            ? camera->orthographicSize()
            : distance * std::tan(camera->fieldOfView() * 0.5f * 3.14159265358979f / 180.0f);
    const float halfWidth = halfHeight * camera->AspectFor(pixels.width, pixels.height);
    // World units per canvas unit: an orthographic size of 5 and a height of 540 units give 10 /
    // 540, about 0.0185. A zero height would divide by zero, hence the 1.
    const float unit = size.y > 0 ? 2 * halfHeight / size.y : 1;
    const Vector3 offset{(pivot_.x - 0.5f) * 2 * halfWidth, (pivot_.y - 0.5f) * 2 * halfHeight,
                         distance};
    const Transform* eye = camera->transform();
    world = Matrix4x4::TRS(eye->position(), eye->rotation(), Vector3::one()) *
            Matrix4x4::Translate(offset) * Matrix4x4::Scale({unit, unit, unit});
    return true;
}

void RectTransform::Layout(Vector2& localPivot, Vector2& size) const {
    const RectTransform* parent = parentRect();
    if (!parent) {
        size = sizeDelta_;
        localPivot = XY(transform()->localPosition());
        return;
    }
    const Rect area = parent->rect();
    const Vector2 low = area.min() + Vector2::Scale(area.size(), anchorMin_);
    const Vector2 high = area.min() + Vector2::Scale(area.size(), anchorMax_);
    // A parent 800 wide with pivot 0.5 spans -400 to 400; anchors 0.25 and 0.75 give low -200 and
    // high 200, so a sizeDelta of -20 makes 380, and pivot 0.5 with position 5 puts the pivot at
    // 5.
    size = high - low + sizeDelta_;
    localPivot = low + Vector2::Scale(high - low, pivot_) + anchoredPosition_;
}

Rect RectTransform::rect() const {
    Matrix4x4 world;
    Vector2 size;
    if (!RootCanvasPlacement(world, size)) {
        Vector2 localPivot;
        Layout(localPivot, size);
    }
    // Local space starts at the pivot: size 100 by 50 with pivot (0, 1) spans x 0 to 100 and y -50
    // to 0.
    return {-Vector2::Scale(pivot_, size), size};
}

Matrix4x4 RectTransform::localToWorldMatrix() const {
    Matrix4x4 world;
    Vector2 size;
    if (RootCanvasPlacement(world, size)) {
        return world;
    }
    const RectTransform* parent = parentRect();
    const Transform* t = transform();
    if (!parent) {
        return t->localToWorldMatrix();
    }
    Vector2 localPivot;
    Layout(localPivot, size);
    // x and y come from Layout rather than from the Transform, so the matrix is current even
    // before Drive has written them; depth, rotation and scale are held only by the Transform.
    return parent->localToWorldMatrix() *
           Matrix4x4::TRS({localPivot.x, localPivot.y, t->localPosition().z}, t->localRotation(),
                          t->localScale());
}

Vector3 RectTransform::position() const {
    return localToWorldMatrix().MultiplyPoint3x4(Vector3::zero());
}

void RectTransform::SetPosition(const Vector3& worldPosition) {
    const RectTransform* parent = parentRect();
    if (!parent) {
        transform()->SetPosition(worldPosition);
        anchoredPosition_ = XY(transform()->localPosition());
        return;
    }
    const Vector3 local = parent->localToWorldMatrix().inverse().MultiplyPoint3x4(worldPosition);
    Vector2 currentPivot;
    Vector2 size;
    Layout(currentPivot, size);
    // Only the difference from the current pivot is added, which leaves anchors and size alone;
    // the depth of worldPosition in the parent's space is dropped.
    anchoredPosition_ += XY(local) - currentPivot;
    Drive(false);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMax(), 0), Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Matrix4x4 world = localToWorldMatrix();
    for (Vector3& corner : corners) {
        corner = world.MultiplyPoint3x4(corner);
    }
    return corners;
}

void RectTransform::GetLocalCorners(Vector3 (&corners)[4]) const {
    const std::array<Vector3, 4> c = GetLocalCorners();
    std::copy(c.begin(), c.end(), corners);
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    const std::array<Vector3, 4> c = GetWorldCorners();
    std::copy(c.begin(), c.end(), corners);
}

void RectTransform::Drive(bool adoptMoves) {
    Transform* t = transform();
    Matrix4x4 world;
    Vector2 size;
    if (RootCanvasPlacement(world, size)) {
        const Vector3 position = world.MultiplyPoint3x4(Vector3::zero());
        const float scale = world.lossyScale().y;
        if (const Canvas* canvas = gameObject()->GetComponent<Canvas>();
            canvas && ui::detail::BatchCamera(*canvas) && t->rotation() != world.rotation()) {
            t->SetRotation(world.rotation());
        }
        if (t->position() != position) {
            t->SetPosition(position);
        }
        if (t->localScale() != Vector3(scale, scale, scale)) {
            t->SetLocalScale({scale, scale, scale});
        }
        // A root canvas takes its layout from the screen or camera, so values given to the setters
        // are overwritten here. anchoredPosition_ is read after the position has been written.
        sizeDelta_ = size;
        anchorMin_ = anchorMax_ = Vector2::zero();
        anchoredPosition_ = XY(t->localPosition());
        return;
    }
    const Vector3 local = t->localPosition();
    // The first run has no earlier write to compare with, so it counts as moved. At the top of a
    // tree SyncTransform then adopts the Transform's position; under a parent the written_ test
    // below makes the layout win.
    const bool moved = !written_ || !SameXY(XY(local), writtenLocal_);
    if (!parentRect()) {
        // The Transform places an element at the top of a UI tree.
        if (adoptMoves && moved) {
            anchoredPosition_ = XY(local);
        } else if (!SameXY(XY(local), anchoredPosition_)) {
            t->SetLocalPosition({anchoredPosition_.x, anchoredPosition_.y, local.z});
        }
        writtenLocal_ = anchoredPosition_;
        written_ = true;
        return;
    }
    if (adoptMoves && written_ && moved) {
        // Adds just the outside move: written x 10, found at 15, turns an anchored x of 3 into 8.
        // This must precede Layout, which reads the anchored position.
        anchoredPosition_ += XY(local) - writtenLocal_;
    }
    Vector2 localPivot;
    Layout(localPivot, size);
    if (!SameXY(XY(local), localPivot)) {
        t->SetLocalPosition({localPivot.x, localPivot.y, local.z});
    }
    writtenLocal_ = localPivot;
    written_ = true;
}

void RectTransform::SyncTransform() {
    Drive(true);
}

// ---------------------------------------------------------------------------------------------

namespace {

Ray ViewRay(const Vector2& screenPoint, const Camera* camera) {
    if (camera) {
        return camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    }
    // An overlay is seen straight on: world space is screen pixels.
    return Ray({screenPoint.x, screenPoint.y, -100000.0f}, Vector3::forward());
}

} // namespace

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* camera,
                                                              Vector3& worldPoint) {
    const Matrix4x4 world = rect.localToWorldMatrix();
    const Vector3 origin = world.MultiplyPoint3x4(Vector3::zero());
    const Vector3 normal =
        Vector3::Cross(world.MultiplyVector(Vector3::right()), world.MultiplyVector(Vector3::up()));
    const Ray ray = ViewRay(screenPoint, camera);
    const float facing = Vector3::Dot(ray.direction, normal);
    // A view edge-on to the plane, or a rectangle scaled to zero on an axis, has no usable
    // crossing point.
    if (std::fabs(facing) < 1e-8f) {
        return false;
    }
    // normal is not made unit length, but it appears above and below the division, so its length
    // cancels.
    const float distance = Vector3::Dot(origin - ray.origin, normal) / facing;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* camera,
                                                              Vector2& localPoint) {
    Vector3 worldPoint;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, worldPoint)) {
        return false;
    }
    localPoint = XY(rect.localToWorldMatrix().inverse().MultiplyPoint3x4(worldPoint));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        const Vector2& screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) {
        return false;
    }
    // Testing in local space takes care of rotation and scale; points on the four edges count as
    // inside.
    const Rect r = rect.rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    if (!camera) {
        return XY(worldPoint);
    }
    return XY(camera->WorldToScreenPoint(worldPoint));
}

} // namespace engine

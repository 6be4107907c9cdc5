#pragma once
// The rectangle a UI element covers. RectTransform is a component beside the object's
// Transform: it holds the anchors, pivot, anchored position and size, and places the element
// within its parent's rectangle; the Transform keeps the element's z rotation, scale and depth.
//
// Units are canvas units; a canvas's world space is screen pixels (bottom-left origin) for a
// screen-space overlay canvas, and world units for a camera-space one. The rectangle is computed
// from the chain of parent RectTransforms whenever it is asked for, so it is always current.
//
// The RectTransform drives the Transform's local x and y: each frame start (and after each
// setter) the Transform's local position becomes the pivot's place in the parent, so
// transform()->position() reads where the element is. Code that moves the Transform of a placed
// element instead (transform()->SetLocalPosition) is followed: the anchored position takes the
// change at the next frame start.

#include <array>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class Camera;
class Canvas;

class RectTransform final : public Component {
    TESSERA_TYPE(RectTransform, Component)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;

    // The parent's rectangle, normalised: (0, 0) its bottom-left corner, (1, 1) its top-right.
    const Vector2& anchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2& anchor);
    const Vector2& anchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2& anchor);
    // The point the element turns and scales about, normalised within its own rectangle.
    const Vector2& pivot() const { return pivot_; }
    void SetPivot(const Vector2& pivot);
    // The pivot's offset from the anchors' reference point, in the parent's units.
    const Vector2& anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const Vector2& position);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& position);
    // The size minus the distance between the anchors: the size itself when the anchors meet.
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& size);
    // The lower-left corner's offset from the lower-left anchor, and the upper-right corner's
    // from the upper-right anchor.
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& offset);
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& offset);
    // Keeps the anchors and sets the size along one axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the element to one edge of the parent, inset from it, with that size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The rectangle in local space: its origin is the pivot.
    Rect rect() const;
    // The pivot in world space; setting it moves the anchored position (in the parent's plane).
    Vector3 position() const;
    void SetPosition(const Vector3& worldPosition);
    // The corners bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetLocalCorners(Vector3 (&corners)[4]) const;
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // Local to world through the parent chain and the canvas placement.
    Matrix4x4 localToWorldMatrix() const;

    // The parent element's RectTransform; nullptr at the top of a UI tree.
    RectTransform* parentRect() const;
    // The nearest canvas at or above this element; nullptr outside any canvas.
    Canvas* canvas() const;

    // Engine use: writes the Transform's local position from the layout (see above).
    void SyncTransform();

private:
    // The pivot's local position in the parent's rectangle, and this element's size.
    void Layout(Vector2& localPivot, Vector2& size) const;
    // The root canvas placement when this is the RectTransform of one.
    bool RootCanvasPlacement(Matrix4x4& world, Vector2& size) const;
    // Writes the Transform's local position from the layout; with adoptMoves, a move of the
    // Transform since the last write changes the anchored position first.
    void Drive(bool adoptMoves);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};
    // What SyncTransform last wrote, to tell a move of the Transform from a layout change.
    Vector2 writtenLocal_;
    bool written_ = false;
};

// Screen points are pixels from the bottom-left corner. `camera` is the canvas's event camera:
// nullptr for a screen-space overlay canvas.
class RectTransformUtility {
public:
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                             const Camera* camera = nullptr);
    // Where the screen point meets the rectangle's plane, in its local space. False when the
    // view ray runs parallel to the plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                   const Vector2& screenPoint, const Camera* camera,
                                                   Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                   const Vector2& screenPoint, const Camera* camera,
                                                   Vector3& worldPoint);
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
};

} // namespace engine

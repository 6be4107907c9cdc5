#pragma once
// Canvases: where UI elements are drawn. A root canvas covers the screen (overlay) or a
// camera's view at a distance in front of it; a canvas inside another draws with it unless it
// overrides the sorting. Canvases are drawn after every camera, camera-space ones first (by
// camera depth), then overlay ones, each in rising sortingOrder; elements of one canvas draw in
// hierarchy order, later on top.

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/render/camera.h"

namespace engine {

class Camera;
class RectTransform;

TESSERA_ENUM(RenderMode, int, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

class Canvas final : public Behaviour {
    TESSERA_TYPE(Canvas, Behaviour)
public:
    Canvas() = default;
    ~Canvas() override;

    // What a nested canvas reports is its root canvas's.
    RenderMode renderMode() const;
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    // The camera of a camera-space canvas (without one it draws as an overlay), and the camera
    // world-space canvases are seen through (Camera::main() when unset).
    Camera* worldCamera() const { return worldCamera_.get(); }
    void SetWorldCamera(Camera* camera) { worldCamera_ = camera; }
    // World units in front of the camera at which a camera-space canvas stands.
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance) { planeDistance_ = distance; }
    // Higher draws on top and is hit first. A nested canvas uses its own only with overrideSorting.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on) { overrideSorting_ = on; }
    // Screen pixels per canvas unit: the CanvasScaler's when the root canvas has an enabled one.
    float scaleFactor() const;
    void SetScaleFactor(float factor);
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float ppu) { referencePixelsPerUnit_ = ppu; }

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera events on this canvas are seen through: nullptr for an overlay.
    Camera* eventCamera() const;
    // The size of the root canvas in pixels: the screen, or the camera's pixel rectangle.
    Vector2 pixelSize() const;
    // Draw order among canvases; engine use.
    unsigned enableSequence() const { return enableSequence_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1;
    float referencePixelsPerUnit_ = 100;
    unsigned enableSequence_ = 0;
};

// Fades and disables a part of the UI: multiplies the alpha of every graphic below it, and can
// make its selectables inert and its graphics transparent to the pointer. Groups multiply down
// the hierarchy until one that ignores its parents.
class CanvasGroup final : public Behaviour {
    TESSERA_TYPE(CanvasGroup, Behaviour)
public:
    CanvasGroup() = default;

    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    // Over the object and its parents, as the groups above it combine.
    static float AlphaAt(const GameObject& obj);
    static bool InteractableAt(const GameObject& obj);
    static bool BlocksRaycastsAt(const GameObject& obj);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

namespace ui {

TESSERA_ENUM(CanvasScaleMode, int, ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize)
TESSERA_ENUM(ScreenMatchMode, int, MatchWidthOrHeight, Expand, Shrink)

// Sets the root canvas's scale factor from the screen size.
class CanvasScaler final : public Behaviour {
    TESSERA_TYPE(CanvasScaler, Behaviour)
public:
    CanvasScaler() = default;

    CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1;                 // ConstantPixelSize
    Vector2 referenceResolution{800, 600}; // ScaleWithScreenSize: the size the UI was laid out at
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;    // 0 follows the width, 1 the height, between blends
    float physicalUnitsPerInch = 96; // ConstantPhysicalSize: pixels per canvas unit at 96 dpi
    float referencePixelsPerUnit = 100;

    // The scale for a screen (or camera rectangle) of that many pixels.
    float ScaleFor(const Vector2& pixelSize) const;
};

// Lets the pointer reach the graphics of the canvas it sits on (and of canvases inside it that
// have no raycaster of their own). A canvas without one takes no pointer events.
class GraphicRaycaster final : public Behaviour {
    TESSERA_TYPE(GraphicRaycaster, Behaviour)
public:
    GraphicRaycaster() = default;
    bool ignoreReversedGraphics = true; // graphics turned away from the camera are not hit
};

} // namespace ui
} // namespace engine

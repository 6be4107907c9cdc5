/*
 * Works out which canvas governs a UI element, how many pixels one of its units covers, and how
 * the groups above an object combine. Nested canvases pass questions of mode, scale, event camera
 * and size to rootCanvas(), which searches anew on each call, so reparenting or disabling a canvas
 * takes effect at once. Scale runs from pixelSize() through CanvasScaler::ScaleFor, with the
 * canvas's own factor as the fallback. Enabled canvases register in the shared UI state and leave
 * it when disabled or destroyed.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_local.h"
#include "engine/window/screen.h"

namespace engine {

TESSERA_REFLECT(Canvas) {
    t.Field("renderMode", &Canvas::renderMode_);
    t.Field("worldCamera", &Canvas::worldCamera_);
    t.Field("planeDistance", &Canvas::planeDistance_);
    t.Field("sortingOrder", &Canvas::sortingOrder_);
    t.Field("overrideSorting", &Canvas::overrideSorting_);
    t.Field("scaleFactor", &Canvas::scaleFactor_);
    t.Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit_);
    t.Operation("SetSortingOrder", &Canvas::SetSortingOrder);
}

namespace ui {
TESSERA_REFLECT(CanvasScaler) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.Field("scaleFactor", &CanvasScaler::scaleFactor);
    t.Field("referenceResolution", &CanvasScaler::referenceResolution);
    t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    t.Field("physicalUnitsPerInch", &CanvasScaler::physicalUnitsPerInch);
    t.Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

} // namespace ui

TESSERA_REFLECT(CanvasGroup) {
    t.Field("alpha", &CanvasGroup::alpha_);
    t.Field("interactable", &CanvasGroup::interactable_);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
    t.Operation("SetAlpha", &CanvasGroup::SetAlpha);
    t.Operation("SetInteractable", &CanvasGroup::SetInteractable);
    t.Operation("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

namespace ui {
TESSERA_REFLECT(GraphicRaycaster) {
    t.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}
} // namespace ui

// ---------------------------------------------------------------------------------------------

Canvas::~Canvas() {
    // Repeats OnDisable's removal so that no dangling pointer stays in the list. FindState may
    // return null, and then there is no list to clean.
    if (ui::detail::UiState* state = ui::detail::FindState()) {
        ui::detail::RemoveItem(state->canvases, this);
    }
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) {
        gameObject()->AddComponent<RectTransform>();
    }
}

void Canvas::OnEnable() {
    ui::detail::UiState& state = ui::detail::State();
    // Each enabling takes a fresh number, so a canvas switched off and on again counts as newer
    // than those enabled before it.
    enableSequence_ = ++state.canvasSequence;
    ui::detail::AddUnique(state.canvases, this);
}

void Canvas::OnDisable() {
    if (ui::detail::UiState* state = ui::detail::FindState()) {
        ui::detail::RemoveItem(state->canvases, this);
    }
}

// Walks to the top without stopping at the first match, so the topmost active and enabled canvas
// wins. For A above B above C with A disabled, C's root is B; with none above, it is the canvas
// itself, so the result is never null.
Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = transform()->parent(); t; t = t->parent()) {
        if (const Canvas* c = ui::detail::CanvasOf(*t->gameObject());
            c && c->isActiveAndEnabled()) {
            root = c;
        }
    }
    return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

RenderMode Canvas::renderMode() const {
    const Canvas* root = rootCanvas();
    // The root's own search finds nothing above it, so this recursion ends after one step.
    return root == this ? renderMode_ : root->renderMode();
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root != this) {
        return root->scaleFactor();
    }
    // World-space canvases ignore a scaler and use their own factor.
    if (renderMode_ != RenderMode::WorldSpace) {
        if (const auto* scaler = GetComponent<ui::CanvasScaler>(); scaler && scaler->enabled()) {
            return scaler->ScaleFor(pixelSize());
        }
    }
    return scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
    // Written as a negated comparison so that NaN is refused along with 0 and negatives.
    if (!(factor > 0)) {
        LogWarning("Canvas scale factor " + std::to_string(factor) + " is not above 0; kept",
                   name());
        return;
    }
    scaleFactor_ = factor;
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->renderMode_) {
    case RenderMode::ScreenSpaceOverlay:
        return nullptr;
    case RenderMode::ScreenSpaceCamera:
        return root->worldCamera_.get();
    case RenderMode::WorldSpace:
        return root->worldCamera_ ? root->worldCamera_.get() : Camera::main();
    }
    return nullptr;
}

Vector2 Canvas::pixelSize() const {
    const Canvas* root = rootCanvas();
    // Without a batch camera, a camera-space canvas is measured by the screen.
    if (const Camera* camera = ui::detail::BatchCamera(*root);
        camera && root->renderMode_ == RenderMode::ScreenSpaceCamera) {
        return ui::detail::CameraPixelRect(*camera).size();
    }
    return ui::detail::ScreenSize();
}

// ---------------------------------------------------------------------------------------------

namespace ui {

float CanvasScaler::ScaleFor(const Vector2& pixelSize) const {
    switch (uiScaleMode) {
    case CanvasScaleMode::ConstantPixelSize:
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    case CanvasScaleMode::ScaleWithScreenSize: {
        // A zero side would divide by zero or hand log2 a zero, so such sizes give a scale of 1.
        if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(pixelSize.x > 0) ||
            !(pixelSize.y > 0)) {
            return 1;
        }
        const float wide = pixelSize.x / referenceResolution.x;
        const float high = pixelSize.y / referenceResolution.y;
        switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blended in log space, so that halving one side and doubling the other cancel out.
            const float log = Mathf::Lerp(std::log2(wide), std::log2(high), matchWidthOrHeight);
            return std::exp2(log);
        }
        case ScreenMatchMode::Expand:
            // The smaller ratio leaves the canvas at least as large as the reference both ways:
            // 1600x600 pixels give 1, so 1600x600 units.
            return std::min(wide, high);
        case ScreenMatchMode::Shrink:
            // The larger ratio keeps it no larger than the reference either way: the same pixels
            // give 2, so 800x300 units.
            return std::max(wide, high);
        }
        return 1;
    }
    case CanvasScaleMode::ConstantPhysicalSize: {
        const Context* context = Context::TryCurrent();
        // Without a current context 96 dpi is assumed. A 192 dpi screen with 96 units per inch
        // gives a scale of 2.
        const float dpi = context ? Screen::dpi() : 96.0f;
        return physicalUnitsPerInch > 0 ? dpi / physicalUnitsPerInch : 1.0f;
    }
    }
    return 1;
}

} // namespace ui

// ---------------------------------------------------------------------------------------------

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = Mathf::Clamp01(alpha);
}

namespace {

// Visits the enabled groups from obj upward until one that ignores its parents; stops early
// when visit returns false.
template <class Fn>
void ForEachGroup(const GameObject& obj, Fn&& visit) {
    for (const Transform* t = obj.transform(); t; t = t->parent()) {
        for (const CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>()) {
            // A disabled group is passed over entirely, so its ignoreParentGroups does not end the
            // walk either.
            if (!group->enabled()) {
                continue;
            }
            // The group that ignores its parents is itself visited before the walk stops, so it
            // still counts.
            if (!visit(*group) || group->ignoreParentGroups()) {
                return;
            }
        }
    }
}

} // namespace

float CanvasGroup::AlphaAt(const GameObject& obj) {
    float alpha = 1;
    ForEachGroup(obj, [&](const CanvasGroup& g) {
        // Groups of 0.5 and 0.8 give 0.4; no group at all gives 1.
        alpha *= g.alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& obj) {
    bool on = true;
    ForEachGroup(obj, [&](const CanvasGroup& g) {
        // Returning the value ends the walk at the first false, so one inert group is enough and a
        // true further up cannot override it.
        on = g.interactable();
        return on;
    });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& obj) {
    bool on = true;
    ForEachGroup(obj, [&](const CanvasGroup& g) {
        on = g.blocksRaycasts();
        return on;
    });
    return on;
}

} // namespace engine

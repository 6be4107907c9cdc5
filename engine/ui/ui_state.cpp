/*
 * Keeps the UI's per-context state and does its work at the start of each frame. Creating the
 * state registers a frame-start hook and an overlay, both of which look the state up again through
 * the context when they run. The frame-start pass brings transforms in line with the layout, then
 * handles pointer events, typing, transitions and fades, and finally clears the immediate-mode
 * GUI. CollectBatches turns the registered canvases and graphics into sorted batches, and
 * GraphicHit tests one graphic against a screen point. Both rely on the same choice of camera,
 * where null stands for an overlay or for no usable camera.
 */
#include <algorithm>
#include <tuple>

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_gpu.h"
#include "engine/ui/ui_local.h"
#include "engine/window/screen.h"

namespace engine::ui::detail {

UiState::UiState() {
    Context& context = Context::Current();
    // The renderer's state (and its off-screen GL context) must outlive ours, which holds GL
    // names made in it: states go newest first.
    (void)Graphics::screenWidth();
    // Input's frame hook must exist so that its events apply before pointer events are cast.
    (void)Input::touchCount();
    gui.screenWidth = Screen::width();
    gui.screenHeight = Screen::height();
    // The hook captures only the context and fetches the state when it runs, so it never holds a
    // pointer into a state that is still being constructed here.
    frameHook = context.AddHook(
        Phase::FrameStart, [&context] { BeginUiFrame(context.State<UiState>()); }, kUiHookOrder);
    overlay = Graphics::AddOverlay(
        [&context](const OverlayTarget& target) { DrawOverlay(context.State<UiState>(), target); },
        100);
}

// Defined here because the header only forward-declares UiGpu, and destroying the unique_ptr needs
// the complete type.
UiState::~UiState() = default;

UiState& State() {
    return Context::Current().State<UiState>();
}

// Unlike State(), this creates nothing: it gives null when there is no current context or the UI
// has not been used in it.
UiState* FindState() {
    Context* context = Context::TryCurrent();
    return context ? context->FindState<UiState>() : nullptr;
}

Vector2 ScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// The camera's rect is in fractions of the screen. On a 1280x720 screen, a rect of (0.5, 0, 0.5,
// 1) becomes (640, 0, 640, 720).
Rect CameraPixelRect(const Camera& camera) {
    const Vector2 screen = ScreenSize();
    const Rect r = camera.rect();
    return {r.x * screen.x, r.y * screen.y, r.width * screen.x, r.height * screen.y};
}

Camera* BatchCamera(const Canvas& canvas) {
    return RootCamera(*canvas.rootCanvas());
}

Canvas* CanvasOf(const GameObject& obj) {
    return static_cast<Canvas*>(obj.GetComponent(Canvas::StaticType()));
}

// Null has two meanings that callers must tell apart by render mode. A camera-space canvas without
// an active camera is then treated as an overlay, while CollectBatches drops a world-space one.
Camera* RootCamera(const Canvas& root) {
    // A root canvas's own render mode; its event camera is its world camera or the main one.
    switch (root.renderMode()) {
    case RenderMode::ScreenSpaceOverlay:
        return nullptr;
    case RenderMode::ScreenSpaceCamera: {
        Camera* camera = root.worldCamera();
        return camera && camera->isActiveAndEnabled() ? camera : nullptr;
    }
    case RenderMode::WorldSpace: {
        Camera* camera = root.worldCamera() ? root.worldCamera() : Camera::main();
        return camera && camera->isActiveAndEnabled() ? camera : nullptr;
    }
    }
    return nullptr;
}

namespace {

// Copies a registry before looping over it, so that a callback which registers or unregisters an
// item cannot invalidate the loop's iterators. Callers test each Ref before using it.
template <class T>
std::vector<Ref<T>> Refs(const std::vector<T*>& items) {
    return std::vector<Ref<T>>(items.begin(), items.end());
}

// Syncs the parent before its children. The walk ends at an inactive child or one without a
// RectTransform, so nothing below such a child is reached.
void SyncTree(RectTransform& rect) {
    rect.SyncTransform();
    const Transform* t = rect.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (!child->activeSelf()) {
            continue;
        }
        if (RectTransform* childRect = child->GetComponent<RectTransform>()) {
            SyncTree(*childRect);
        }
    }
}

bool IsSortingRoot(const Canvas& canvas) {
    return canvas.isRootCanvas() || canvas.overrideSorting();
}

// Walks parents before children and siblings in order, which becomes the draw order: later entries
// lie on top. The top flag exempts the batch's own canvas from the check below, which would
// otherwise end the walk at once for a canvas that overrides sorting.
void CollectGraphics(const GameObject& obj, bool top, std::vector<Graphic*>& out) {
    if (!top) {
        // A canvas inside draws by itself when it overrides the sorting, and hides what it
        // holds when it is switched off.
        const Canvas* canvas = CanvasOf(obj);
        if (canvas && (!canvas->enabled() || canvas->overrideSorting())) {
            return;
        }
    }
    for (Graphic* graphic : obj.GetComponents<Graphic>()) {
        if (graphic->enabled()) {
            out.push_back(graphic);
        }
    }
    const Transform* t = obj.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        const GameObject* child = t->GetChild(i)->gameObject();
        if (child->activeSelf()) {
            CollectGraphics(*child, false, out);
        }
    }
}

void ResetGui(GuiFrame& gui) {
    if (!gui.groups.empty()) {
        LogError("GUI::BeginGroup without a matching EndGroup in the last frame");
    }
    gui.commands.clear();
    gui.groups.clear();
    gui.depth = 0;
    gui.color = gui.backgroundColor = gui.contentColor = Color::white();
    gui.enabled = true;
    gui.matrix = Matrix4x4::identity();
    gui.nextControlId = 0;
    gui.screenWidth = Screen::width();
    gui.screenHeight = Screen::height();
    // A press whose button was not drawn in the frame it ended is over.
    if (!Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0) && Input::touchCount() == 0) {
        gui.hotControl = 0;
    }
}

} // namespace

std::vector<CanvasBatch> CollectBatches(UiState& state) {
    // Graphics that end up in no batch keep -1, which tells them apart from drawn ones, whose
    // depths start at 0.
    for (Graphic* graphic : state.graphics) {
        graphic->SetDepth(-1);
    }
    // Camera-space canvases under the overlays; each group in camera depth, sorting order and
    // then the order they were enabled in. Each root's camera is found once, not per comparison.
    struct Root {
        Canvas* canvas;
        Camera* camera;
        // Compared from left to right: camera group before overlay group, camera depth, sorting
        // order, enable sequence. A canvas on a camera of depth 5 has a key starting {0, 5}, so it
        // sorts under an overlay starting {1, 0}, whatever their sorting orders are.
        std::tuple<int, float, int, unsigned> key;
    };
    std::vector<Root> roots;
    for (Canvas* canvas : state.canvases) {
        if (canvas->isActiveAndEnabled() && IsSortingRoot(*canvas)) {
            Camera* camera = BatchCamera(*canvas);
            roots.push_back({canvas,
                             camera,
                             {camera ? 0 : 1, camera ? camera->depth() : 0.0f,
                              canvas->sortingOrder(), canvas->enableSequence()}});
        }
    }
    std::sort(roots.begin(), roots.end(),
              [](const Root& a, const Root& b) { return a.key < b.key; });
    std::vector<CanvasBatch> batches;
    for (const Root& root : roots) {
        if (!root.camera && root.canvas->renderMode() == RenderMode::WorldSpace) {
            continue; // no camera sees it
        }
        CanvasBatch batch;
        batch.canvas = root.canvas;
        batch.camera = root.camera;
        CollectGraphics(*root.canvas->gameObject(), true, batch.graphics);
        // Depths restart at 0 in each batch, so they only order graphics within the same canvas
        // batch.
        for (std::size_t i = 0; i < batch.graphics.size(); ++i) {
            batch.graphics[i]->SetDepth(static_cast<int>(i));
        }
        batches.push_back(std::move(batch));
    }
    return batches;
}

// Rejects the point in stages, and worldPoint is meaningful only when the result is true.
bool GraphicHit(const Graphic& graphic, const Vector2& screenPoint, const Camera* camera,
                Vector3& worldPoint) {
    const RectTransform* rect = graphic.rectTransform();
    if (!rect) {
        return false;
    }
    if (camera && !CameraPixelRect(*camera).Contains(screenPoint)) {
        return false;
    }
    if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screenPoint, camera,
                                                                  worldPoint)) {
        return false;
    }
    if (camera && camera->WorldToScreenPoint(worldPoint).z <= 0) {
        return false; // behind the camera
    }
    // Testing in the rectangle's local space makes the bounds check hold for rotated and scaled
    // graphics too. Points exactly on an edge count as hits.
    const Vector3 local = rect->localToWorldMatrix().inverse().MultiplyPoint3x4(worldPoint);
    const Rect r = rect->rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

// The order matters: transforms are synced first so that pointer events are cast against the
// current layout, and typing follows the events because they can move the focus.
void BeginUiFrame(UiState& state) {
    for (const Ref<Canvas>& canvas : Refs(state.canvases)) {
        // Nested canvases are not started from here, since SyncTree reaches them through their
        // root.
        if (canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas()) {
            if (RectTransform* rect = canvas->GetComponent<RectTransform>()) {
                SyncTree(*rect);
            }
        }
    }
    state.eventSystem.Process();
    for (const Ref<InputField>& field : Refs(state.inputFields)) {
        if (field && field->isFocused()) {
            field->ProcessTyping();
        }
    }
    for (const Ref<Selectable>& selectable : Refs(state.selectables)) {
        if (selectable) {
            selectable->UpdateTransition(false);
        }
    }
    const TimeState& time = Context::Current().time();
    for (const Ref<Graphic>& graphic : Refs(state.graphics)) {
        if (graphic) {
            graphic->UpdateCrossFade(time.unscaledDeltaTime, time.deltaTime);
        }
    }
    ResetGui(state.gui);
}

} // namespace engine::ui::detail

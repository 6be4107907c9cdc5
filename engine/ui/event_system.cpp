/*
 * Turns touches or the mouse into pointer events on scene objects, once per call of Process. Cast
 * raycasts at the pointer's position and stores the topmost hit; ProcessPress, ProcessMove and
 * ProcessDrag then compare that hit with what the pointer remembers from earlier frames and call
 * the matching handlers. That memory is one Pointer per id in pointers_, kept between frames.
 * RaycastAll merges canvas graphics with hits from the PhysicsRaycasters, which enter themselves
 * in the shared UI state while enabled. The selected object is tracked apart from the pointers,
 * and a press can clear it.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_local.h"

namespace engine {

TESSERA_REFLECT(PhysicsRaycaster) {
    t.Field("eventMask", &PhysicsRaycaster::eventMask);
}

// RaycastAll walks raw pointers in the shared list, so an entry must not outlive its component.
// FindState may return null, in which case there is no list to leave.
PhysicsRaycaster::~PhysicsRaycaster() {
    if (ui::detail::UiState* state = ui::detail::FindState()) {
        ui::detail::RemoveItem(state->physicsRaycasters, this);
    }
}

void PhysicsRaycaster::OnEnable() {
    ui::detail::AddUnique(ui::detail::State().physicsRaycasters, this);
}

void PhysicsRaycaster::OnDisable() {
    if (ui::detail::UiState* state = ui::detail::FindState()) {
        ui::detail::RemoveItem(state->physicsRaycasters, this);
    }
}

// Collects the components that may receive events into a new vector, so the result does not change
// if the object's own component list does. A null, destroyed or inactive object gives an empty
// vector. The enabled test applies to Behaviours; other components pass once they are not
// destroyed.
std::vector<Component*> ExecuteEvents::ActiveComponents(const GameObject* obj) {
    std::vector<Component*> active;
    if (!obj || obj->destroyed() || !obj->activeInHierarchy()) {
        return active;
    }
    for (Component* c : obj->components()) {
        if (c->destroyed()) {
            continue;
        }
        if (const auto* b = dynamic_cast<const Behaviour*>(c); b && !b->enabled()) {
            continue;
        }
        active.push_back(c);
    }
    return active;
}

// ---------------------------------------------------------------------------------------------

struct EventSystem::Pointer {
    PointerEventData data;
    bool seen = false; // has a position from an earlier frame
};

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

EventSystem& EventSystem::current() {
    return ui::detail::State().eventSystem;
}

// Finds the pointer with this id or makes one. A new pointer starts with seen false, so its first
// Cast reports no movement.
EventSystem::Pointer& EventSystem::PointerFor(int pointerId) {
    for (const auto& p : pointers_) {
        if (p->data.pointerId == pointerId) {
            return *p;
        }
    }
    // Pointers are held through unique_ptr so that references to them survive growth of the
    // vector: ProcessMouse keeps its left pointer while this function may add the other two.
    auto& made = pointers_.emplace_back(std::make_unique<Pointer>());
    made->data.pointerId = pointerId;
    return *made;
}

const PointerEventData* EventSystem::FindPointer(int pointerId) const {
    for (const auto& p : pointers_) {
        if (p->data.pointerId == pointerId) {
            return &p->data;
        }
    }
    return nullptr;
}

// Answers from the hover state left by the latest event handling, without casting again. An id
// that has no pointer gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = FindPointer(pointerId);
    return data && data->pointerEnter;
}

void EventSystem::SetRaycaster3D(std::unique_ptr<PointerRaycaster3D> raycaster) {
    raycaster3D_ = std::move(raycaster);
}

void EventSystem::SetSelectedGameObject(GameObject* obj) {
    // OnDeselect and OnSelect handlers run inside this function, and a nested change would leave
    // the outer one with an outdated selection. Such calls are logged and dropped.
    if (selecting_) {
        LogError("SetSelectedGameObject was called while the selection was changing; ignored");
        return;
    }
    if (selected_.get() == obj) {
        return;
    }
    selecting_ = true;
    const Ref<GameObject> old = selected_;
    // The old object is told while selected_ still names it; the new one is told after selected_
    // has been switched.
    ExecuteEvents::Execute<IDeselectHandler>(old.get(),
                                             [](IDeselectHandler& h) { h.OnDeselect(); });
    selected_ = obj;
    ExecuteEvents::Execute<ISelectHandler>(obj, [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

// Clears the selection when the press falls outside the selected object. A press on a child whose
// select handler is the selected object keeps it. The newly pressed object is not selected here.
void EventSystem::DeselectIfChanged(GameObject* pressed) {
    GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(pressed);
    if (handler != selected_.get()) {
        SetSelectedGameObject(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

struct Hit {
    RaycastResult result;
    int group = 0; // 0 overlay canvases, 1 everything seen through a camera
    float cameraDepth = 0;
    int batch = 0; // draw order of the canvas batch
};

// Topmost first.
bool Above(const Hit& a, const Hit& b) {
    if (a.group != b.group) {
        return a.group < b.group;
    }
    // Among camera hits, the camera with the greater depth wins before anything about the objects
    // themselves is compared.
    if (a.group == 1 && a.cameraDepth != b.cameraDepth) {
        return a.cameraDepth > b.cameraDepth;
    }
    const bool aUi = static_cast<bool>(a.result.canvas);
    const bool bUi = static_cast<bool>(b.result.canvas);
    // Within one batch the graphic's depth decides. Batch numbers are compared just between two UI
    // hits, because 3D hits leave theirs at 0.
    if (aUi && bUi && a.batch == b.batch) {
        return a.result.depth > b.result.depth;
    }
    if (a.group == 0) {
        return a.batch > b.batch;
    }
    // Sorting order outranks distance between two canvases: order 2 at distance 10 is above order
    // 1 at distance 5. A UI hit against a 3D hit skips this test and goes by distance.
    if (aUi && bUi && a.result.sortingOrder != b.result.sortingOrder) {
        return a.result.sortingOrder > b.result.sortingOrder;
    }
    return a.result.distance < b.result.distance;
}

// A canvas at or above the graphic lets the pointer through to it.
bool HasRaycaster(const ui::Graphic& graphic) {
    // The walk starts at the graphic's own object and goes on to the root. A canvas without an
    // enabled raycaster does not end the search, so one higher up can still admit the graphic.
    for (const Transform* t = graphic.transform(); t; t = t->parent()) {
        const GameObject* obj = t->gameObject();
        if (ui::detail::CanvasOf(*obj)) {
            if (const auto* raycaster = static_cast<const ui::GraphicRaycaster*>(
                    obj->GetComponent(ui::GraphicRaycaster::StaticType()));
                raycaster && raycaster->enabled()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPosition) const {
    std::vector<Hit> hits;
    ui::detail::UiState& state = ui::detail::State();
    const std::vector<ui::detail::CanvasBatch> batches = ui::detail::CollectBatches(state);
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const ui::detail::CanvasBatch& batch = batches[b];
        Camera* camera = batch.camera;
        for (ui::Graphic* graphic : batch.graphics) {
            // These tests come before the geometric one, so graphics that cannot take the pointer
            // need no hit calculation.
            if (!graphic->raycastTarget() || !HasRaycaster(*graphic) ||
                !CanvasGroup::BlocksRaycastsAt(*graphic->gameObject())) {
                continue;
            }
            Vector3 world;
            if (!ui::detail::GraphicHit(*graphic, screenPosition, camera, world)) {
                continue;
            }
            Hit hit;
            hit.result.gameObject = graphic->gameObject();
            hit.result.canvas = batch.canvas;
            hit.result.camera = camera;
            // A null camera marks an overlay canvas. Its distance stays 0 and is not used for
            // ordering, since overlay hits are settled by depth or batch.
            hit.result.distance =
                camera ? Vector3::Distance(camera->transform()->position(), world) : 0;
            hit.result.depth = graphic->depth();
            hit.result.sortingOrder = batch.canvas->sortingOrder();
            hit.result.worldPosition = world;
            hit.result.worldNormal = -graphic->transform()->forward();
            hit.result.screenPosition = screenPosition;
            hit.group = camera ? 1 : 0;
            hit.cameraDepth = camera ? camera->depth() : 0;
            hit.batch = static_cast<int>(b);
            hits.push_back(hit);
        }
    }
    for (PhysicsRaycaster* caster : state.physicsRaycasters) {
        Camera* camera = caster->GetComponent<Camera>();
        // The camera must be active as well as the raycaster, and the position must fall inside
        // the camera's part of the screen; otherwise split-screen views would pick up each other's
        // presses.
        if (!caster->isActiveAndEnabled() || !camera || !camera->isActiveAndEnabled() ||
            !ui::detail::CameraPixelRect(*camera).Contains(screenPosition)) {
            continue;
        }
        if (!raycaster3D_) {
            // Casting happens again and again while the pointer is processed, so the warning is
            // given once for this event system.
            if (!warnedNoRaycaster_) {
                LogWarning("A PhysicsRaycaster has no 3D raycaster to cast with; the pointer "
                           "reaches UI only",
                           caster->name());
                warnedNoRaycaster_ = true;
            }
            continue;
        }
        const Ray ray = camera->ScreenPointToRay({screenPosition.x, screenPosition.y, 0});
        PointerHit3D found;
        // The ray reaches as far as the depth between the clip planes: near 1 and far 100 give 99.
        // Layers must be in both masks below, so objects the camera does not draw are not hit.
        const float reach = camera->farClipPlane() - camera->nearClipPlane();
        if (!raycaster3D_->Raycast(ray, reach, caster->eventMask & camera->cullingMask(), found) ||
            !found.gameObject) {
            continue;
        }
        Hit hit;
        hit.result.gameObject = found.gameObject;
        hit.result.camera = camera;
        hit.result.distance = found.distance;
        hit.result.worldPosition = found.point;
        hit.result.worldNormal = found.normal;
        hit.result.screenPosition = screenPosition;
        hit.group = 1;
        hit.cameraDepth = camera->depth();
        hits.push_back(hit);
    }
    // A stable sort keeps hits that compare equal in the order they were gathered, which puts UI
    // before 3D objects at the same distance.
    std::stable_sort(hits.begin(), hits.end(), Above);
    std::vector<RaycastResult> results;
    results.reserve(hits.size());
    for (const Hit& hit : hits) {
        results.push_back(hit.result);
    }
    return results;
}

// ---------------------------------------------------------------------------------------------

void EventSystem::Cast(Pointer& p, const Vector2& position) {
    // The delta must be taken before the position is overwritten. A pointer without an earlier
    // position gets zero, not a jump from the origin.
    p.data.delta = p.seen ? position - p.data.position : Vector2::zero();
    p.data.position = position;
    p.seen = true;
    const std::vector<RaycastResult> results = RaycastAll(position);
    // With nothing hit, an empty result replaces the old one, so a former target does not linger.
    p.data.pointerCurrentRaycast = results.empty() ? RaycastResult() : results.front();
}

void EventSystem::Process() {
    if (!enabled_) {
        return;
    }
    // While there is any touch the mouse is left alone, so one gesture is not handled twice where
    // touches also move the mouse.
    if (Input::touchCount() > 0) {
        ProcessTouches();
    } else {
        ProcessMouse();
    }
}

void EventSystem::ProcessMouse() {
    const Vector3 mouse = Input::mousePosition();
    const Vector2 position{mouse.x, mouse.y};
    // Buttons 0, 1 and 2 have the pointer ids -1, -2 and -3, each with its own press and drag
    // state.
    static constexpr int kIds[] = {-1, -2, -3};
    Pointer& left = PointerFor(kIds[0]);
    Cast(left, position);
    for (int button = 0; button < 3; ++button) {
        Pointer& p = PointerFor(kIds[button]);
        p.data.button = static_cast<PointerButton>(button);
        // The mouse has one position, so the other buttons reuse the left pointer's raycast. The
        // left press has been handled by now; if it happened this frame, the delta copied here is
        // zero.
        if (button > 0) {
            p.data.delta = left.data.delta;
            p.data.position = position;
            p.data.pointerCurrentRaycast = left.data.pointerCurrentRaycast;
            p.seen = true;
        }
        ProcessPress(p, Input::GetMouseButtonDown(button), Input::GetMouseButtonUp(button));
        // Regular hover follows the left pointer. Running this for the other buttons too would
        // send enter and exit events several times for one movement.
        if (button == 0) {
            ProcessMove(p);
        }
        ProcessDrag(p);
    }
    const Vector2 scroll = Input::mouseScrollDelta();
    // Stored even when zero, so the last scroll amount does not stay in the data.
    left.data.scrollDelta = scroll;
    if (scroll.sqrMagnitude() > 0) {
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(
            left.data.pointerCurrentRaycast.gameObject.get(),
            [&](IScrollHandler& h) { h.OnScroll(left.data); });
    }
}

void EventSystem::ProcessTouches() {
    for (const Touch& touch : Input::touches()) {
        Pointer& p = PointerFor(touch.fingerId);
        const bool pressed = touch.phase == TouchPhase::Began;
        const bool released =
            touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (pressed) {
            // A pointer left over from an earlier touch with the same id would otherwise measure
            // its delta from the old position.
            p.seen = false;
        }
        Cast(p, touch.position);
        p.data.button = PointerButton::Left;
        if (pressed) {
            // Entering comes before the press, so a touched object gets OnPointerEnter ahead of
            // OnPointerDown.
            HandleEnterExit(p, p.data.pointerCurrentRaycast.gameObject.get());
        }
        ProcessPress(p, pressed, released);
        if (released) {
            // A lifted finger leaves whatever it was over.
            HandleEnterExit(p, nullptr);
            // This destroys the pointer that p refers to, so nothing after it may use p; hence the
            // continue.
            ReleasePointer(p);
            continue;
        }
        ProcessMove(p);
        ProcessDrag(p);
    }
}

void EventSystem::ReleasePointer(Pointer& p) {
    std::erase_if(pointers_, [&](const std::unique_ptr<Pointer>& q) { return q.get() == &p; });
}

void EventSystem::ProcessMove(Pointer& p) {
    HandleEnterExit(p, p.data.pointerCurrentRaycast.gameObject.get());
}

void EventSystem::ProcessPress(Pointer& p, bool pressed, bool released) {
    PointerEventData& data = p.data;
    GameObject* current = data.pointerCurrentRaycast.gameObject.get();
    // Press is handled before release, so a button that goes down and up within one frame still
    // makes a whole click.
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = Vector2::zero();
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // Done before the OnPointerDown handlers, so a selection made by one of them is not
        // cleared again by this press.
        DeselectIfChanged(current);
        if (data.pointerEnter.get() != current) {
            HandleEnterExit(p, current);
        }
        GameObject* pressedHandler = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            current, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        // An object that handles clicks but not presses is still remembered as pressed, otherwise
        // its click could not match on release.
        if (!pressedHandler) {
            pressedHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        }
        const float now = static_cast<float>(Context::Current().time().realtime);
        // The time runs from the previous press, not the first: presses of one object at 1.0, 1.2
        // and 1.6 seconds count 1, 2 and 1. Pressing something else in between, even empty space,
        // also starts again at 1.
        if (pressedHandler && pressedHandler == data.lastPress.get() &&
            now - data.clickTime < 0.3f) {
            ++data.clickCount;
        } else {
            data.clickCount = 1;
        }
        data.clickTime = now;
        data.pointerPress = pressedHandler;
        data.rawPointerPress = current;
        // pointerPress is cleared on release, so the object is kept here as well for the next
        // press to compare with.
        data.lastPress = pressedHandler;
        data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
        if (data.pointerDrag) {
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                data.pointerDrag.get(),
                [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
        }
    }
    if (released) {
        ExecuteEvents::Execute<IPointerUpHandler>(
            data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        // A click needs the release to lie over the object that took the press: pressing a button
        // and letting go beside it gives OnPointerUp alone. A drop is considered when no click was
        // sent.
        if (data.pointerPress && data.pointerPress.get() == upHandler && data.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(
                data.pointerPress.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        } else if (data.pointerDrag && data.dragging) {
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(current,
                                                          [&](IDropHandler& h) { h.OnDrop(data); });
        }
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        // OnEndDrag follows OnDrop, and dragging is still true during both. The drag state is
        // reset once they have run.
        if (data.pointerDrag && data.dragging) {
            ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(),
                                                    [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        }
        data.dragging = false;
        data.pointerDrag = nullptr;
        // What the pointer moved onto while pressing something else now hears of it.
        if (current != data.pointerEnter.get()) {
            // Leaving everything first means that parents shared by the old and new objects also
            // get an exit and a new enter.
            HandleEnterExit(p, nullptr);
            HandleEnterExit(p, current);
        }
    }
}

void EventSystem::ProcessDrag(Pointer& p) {
    PointerEventData& data = p.data;
    if (!data.pointerDrag || !data.IsPointerMoving()) {
        return;
    }
    if (!data.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Squared lengths are compared to avoid a root: with a threshold of 10, a move of (6, 8)
        // gives 100 against 100 and starts the drag. The distance is measured from the press, so
        // slow movement adds up.
        if (!data.useDragThreshold ||
            (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold) {
            // The frame that starts a drag goes on to OnDrag below. During OnBeginDrag itself,
            // dragging is still false.
            ExecuteEvents::Execute<IBeginDragHandler>(
                data.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
        }
    }
    if (!data.dragging) {
        return;
    }
    // A drag taken by another object than the press ends the press: it cannot click any more.
    if (data.pointerPress != data.pointerDrag) {
        ExecuteEvents::Execute<IPointerUpHandler>(
            data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(),
                                         [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::HandleEnterExit(Pointer& p, GameObject* newEnter) {
    PointerEventData& data = p.data;
    if (!newEnter || !data.pointerEnter) {
        // Without both an old and a new object there is no shared parent to look for, so
        // everything hovered is left. A copy is walked because handlers could change the hovered
        // list during the loop.
        const std::vector<Ref<GameObject>> hovered = data.hovered;
        for (const Ref<GameObject>& obj : hovered) {
            ExecuteEvents::Execute<IPointerExitHandler>(
                obj.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        }
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.get() == newEnter) {
        return;
    }
    // The nearest object both the old and the new hit lie under keeps the pointer.
    const GameObject* common = nullptr;
    if (GameObject* old = data.pointerEnter.get()) {
        // Climbs from the old object until an ancestor also holds the new one. Moving from
        // Panel/A/Text to Panel/B stops at Panel: Text and A are left, B is entered, and Panel
        // hears nothing.
        for (const Transform* a = old->transform(); a && !common; a = a->parent()) {
            if (newEnter->transform()->IsChildOf(*a)) {
                common = a->gameObject();
            }
        }
        for (const Transform* t = old->transform(); t; t = t->parent()) {
            GameObject* obj = t->gameObject();
            if (obj == common) {
                break;
            }
            ExecuteEvents::Execute<IPointerExitHandler>(
                obj, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
            std::erase(data.hovered, Ref<GameObject>(obj));
        }
    }
    // Set between the two walks, so exit handlers still see the old object in pointerEnter and
    // enter handlers see the new one.
    data.pointerEnter = newEnter;
    // Enters from the new object outwards. With no shared parent, common is null and the walk runs
    // to the root.
    for (const Transform* t = newEnter->transform(); t; t = t->parent()) {
        GameObject* obj = t->gameObject();
        if (obj == common) {
            break;
        }
        ExecuteEvents::Execute<IPointerEnterHandler>(
            obj, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
        data.hovered.push_back(obj);
    }
}

} // namespace engine

#pragma once
// Pointer events. Each frame start (after input), the event system casts every pointer — the
// mouse, or each touch while fingers are down — through the canvases that have a
// GraphicRaycaster, topmost first, and through the cameras that have a PhysicsRaycaster onto 3D
// colliders (through the PointerRaycaster3D the physics module installs). It then sends the
// events to the handler interfaces of the components on the hit object, or the nearest parent
// that has a handler for that event:
//
//     class Crate : public Behaviour, public IPointerClickHandler {
//         void OnPointerClick(PointerEventData& eventData) override { ... }
//     };
//
// Enter and exit go to every object from the hit one up to the first one the old and new hits
// share. A click needs the press and the release on the same handler: pressing a button,
// moving off it and releasing gives no click. A drag begins once the pointer has moved
// pixelDragThreshold pixels with the button held over an object that handles dragging.
// Handlers run only on enabled behaviours of active objects.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/ray.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace engine {

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Canvas> canvas;   // the canvas of a UI hit; empty for a 3D hit
    Ref<Camera> camera;   // the camera it was seen through; empty for an overlay
    float distance = 0;   // along the view ray (0 for an overlay)
    int depth = 0;        // UI: draw order within its canvas, higher on top
    int sortingOrder = 0; // UI: its canvas's
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    bool isValid() const { return static_cast<bool>(gameObject); }
};

TESSERA_ENUM(PointerButton, int, Left, Right, Middle)

// What handlers get: the pointer's place and what it is pressing, entering and dragging.
// Kept by the event system across frames; valid for the duration of the handler call.
struct PointerEventData {
    int pointerId = -1; // -1, -2, -3 the left, right and middle mouse buttons; else a finger
    PointerButton button = PointerButton::Left;
    Vector2 position; // pixels, bottom-left origin
    Vector2 delta;    // since the last frame
    Vector2 pressPosition;
    Vector2 scrollDelta;
    float clickTime = 0; // real time of the last click
    int clickCount = 0;  // quick clicks in a row
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool dragging = false;
    bool used = false;
    Ref<GameObject> pointerEnter;    // the object the pointer is over
    Ref<GameObject> pointerPress;    // the handler that took the press
    Ref<GameObject> rawPointerPress; // the object pressed, handler or not
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag; // the handler that takes the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered; // every object the pointer is inside

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    Camera* enterEventCamera() const { return pointerCurrentRaycast.camera.get(); }
    Camera* pressEventCamera() const { return pointerPressRaycast.camera.get(); }
};

// --- handler interfaces: behaviours derive from the ones they want ---

class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
// Selection (a focused input field, the last pressed selectable).
class ISelectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSelect() = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDeselect() = 0;
};

// Sending events by hand.
class ExecuteEvents {
public:
    // Calls fn on every enabled component of obj that implements T. True when one did.
    template <class T>
    static bool Execute(GameObject* obj, const std::function<void(T&)>& fn);
    // The object itself or the nearest parent with an enabled handler of T; nullptr when none.
    template <class T>
    static GameObject* GetEventHandler(GameObject* obj);
    // Execute on GetEventHandler<T>(obj); returns the object that handled it, or nullptr.
    template <class T>
    static GameObject* ExecuteHierarchy(GameObject* obj, const std::function<void(T&)>& fn);
    template <class T>
    static bool CanHandleEvent(const GameObject* obj);

private:
    static std::vector<Component*> ActiveComponents(const GameObject* obj);
};

// A 3D hit of the pointer's ray.
struct PointerHit3D {
    GameObject* gameObject = nullptr; // valid during the cast
    float distance = 0;
    Vector3 point;
    Vector3 normal;
};

// Casts a view ray into the 3D world. The physics module implements it and installs it with
// EventSystem::SetRaycaster3D; until then PhysicsRaycaster hits nothing.
class PointerRaycaster3D {
public:
    virtual ~PointerRaycaster3D() = default;
    // The nearest non-trigger collider on the layers of layerMask within maxDistance.
    virtual bool Raycast(const Ray& ray, float maxDistance, int layerMask, PointerHit3D& hit) = 0;
};

// Put on a camera's object: the pointer then reaches 3D objects seen through that camera.
class PhysicsRaycaster final : public Behaviour {
    TESSERA_TYPE(PhysicsRaycaster, Behaviour)
public:
    PhysicsRaycaster() = default;
    ~PhysicsRaycaster() override;
    int eventMask = -1; // layers the ray can hit

    void OnEnable() override;
    void OnDisable() override;
};

// The pointer state of the current engine context.
class EventSystem {
public:
    static EventSystem& current();

    // While off, no pointer events are sent (hover state is kept).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    // Pixels the pointer moves, button held, before a drag begins.
    int pixelDragThreshold = 10;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Sends OnDeselect to the old selection and OnSelect to the new one.
    void SetSelectedGameObject(GameObject* obj);
    // True when the pointer (-1 the mouse; else a finger id) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Everything under the screen point, topmost first: overlay canvases by sorting order, then
    // by camera depth, camera-space canvases and 3D hits by distance.
    std::vector<RaycastResult> RaycastAll(const Vector2& screenPosition) const;

    void SetRaycaster3D(std::unique_ptr<PointerRaycaster3D> raycaster);
    PointerRaycaster3D* raycaster3D() const { return raycaster3D_.get(); }

    // Engine use: one frame of pointer events (the UI's frame-start hook runs it).
    void Process();
    // The data of a pointer that is down or hovering; nullptr when there is none.
    const PointerEventData* FindPointer(int pointerId) const;

    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

private:
    struct Pointer;
    Pointer& PointerFor(int pointerId);
    void ProcessMouse();
    void ProcessTouches();
    void ProcessPress(Pointer& p, bool pressed, bool released);
    void ProcessMove(Pointer& p);
    void ProcessDrag(Pointer& p);
    void HandleEnterExit(Pointer& p, GameObject* newEnter);
    void ReleasePointer(Pointer& p);
    void Cast(Pointer& p, const Vector2& position);
    void DeselectIfChanged(GameObject* pressed);

    bool enabled_ = true;
    Ref<GameObject> selected_;
    std::unique_ptr<PointerRaycaster3D> raycaster3D_;
    std::vector<std::unique_ptr<Pointer>> pointers_;
    mutable bool warnedNoRaycaster_ = false;
    bool selecting_ = false;
};

// ---------------------------------------------------------------------------------------------

template <class T>
bool ExecuteEvents::Execute(GameObject* obj, const std::function<void(T&)>& fn) {
    bool handled = false;
    const Ref<GameObject> target(obj);
    for (Component* c : ActiveComponents(obj)) {
        const Ref<Component> alive(c);
        if (!target || !alive) {
            break;
        }
        if (T* handler = dynamic_cast<T*>(c)) {
            fn(*handler);
            handled = true;
        }
    }
    return handled;
}

template <class T>
bool ExecuteEvents::CanHandleEvent(const GameObject* obj) {
    for (Component* c : ActiveComponents(obj)) {
        if (dynamic_cast<T*>(c)) {
            return true;
        }
    }
    return false;
}

template <class T>
GameObject* ExecuteEvents::GetEventHandler(GameObject* obj) {
    for (Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent()) {
        if (CanHandleEvent<T>(t->gameObject())) {
            return t->gameObject();
        }
    }
    return nullptr;
}

template <class T>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* obj, const std::function<void(T&)>& fn) {
    GameObject* handler = GetEventHandler<T>(obj);
    if (handler) {
        Execute<T>(handler, fn);
    }
    return handler;
}

} // namespace engine

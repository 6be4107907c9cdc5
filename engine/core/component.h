#pragma once
// Components and behaviours: what game code attaches to game objects.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/message.h"
#include "engine/core/routine.h"
#include "engine/core/types.h"

namespace engine {

class Transform;
class Collider;
struct Collision;
struct ControllerColliderHit;
struct AnimatorStateInfo;
class Scene;
enum class LoadSceneMode { Single, Additive };

class Component : public Object {
    TESSERA_TYPE(Component, Object)
public:
    ~Component() override;

    // The object this component is attached to; valid as long as the component is.
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const {
        return gameObject_->GetComponent<T>();
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        return gameObject_->GetComponents<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return gameObject_->GetComponentInChildren<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return gameObject_->GetComponentsInChildren<T>(includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        return gameObject_->GetComponentInParent<T>();
    }

    void SendMessage(std::string_view operation, MessageArg arg = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver) const;
    void
    SendMessageUpwards(std::string_view operation, MessageArg arg = {},
                       SendMessageOptions options = SendMessageOptions::DontRequireReceiver) const;
    void
    BroadcastMessage(std::string_view operation, MessageArg arg = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver) const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Context;
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
};

// A component with an enabled flag and the engine's callbacks. Every callback is optional.
class Behaviour : public Component {
    TESSERA_TYPE(Behaviour, Component)
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // --- routines (see routine.h) ---
    // Runs the routine up to its first wait. Refused, with a log line, on an inactive object.
    RoutineHandle StartRoutine(Routine routine);
    // Starts the routine registered under that name, with an optional argument.
    RoutineHandle StartRoutine(std::string_view name, MessageArg arg = {});
    void StopRoutine(RoutineHandle handle);
    // Stops every routine of this behaviour that was started by that name.
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    // Calls the named operation after `delay` game seconds, then every `repeatRate` seconds.
    void Invoke(std::string_view operation, float delay);
    void InvokeRepeating(std::string_view operation, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view operation) const;

    // --- lifecycle callbacks ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // --- physics callbacks, sent after each physics step ---
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

    // --- scene and animation callbacks ---
    virtual void OnSceneLoaded(const Scene& /*scene*/, LoadSceneMode /*mode*/) {}
    virtual void OnAnimatorStateEnter(const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnAnimatorStateUpdate(const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnAnimatorStateExit(const AnimatorStateInfo& /*state*/, int /*layer*/) {}

protected:
    Behaviour() = default;

private:
    friend class Context;
    friend class GameObject;
    bool enabled_ = true;
    bool started_ = false;
    bool startQueued_ = false;
    bool onEnableCalled_ = false; // OnEnable ran and OnDisable has not yet
    std::uint64_t sequence_ = 0;  // creation order, for stable update order
    // Where the context lists this behaviour (its update list, or the list of new ones waiting
    // to join it), so that forgetting it needs no search.
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t updateSlot_ = kNoSlot;
    std::size_t newSlot_ = kNoSlot;
};

} // namespace engine

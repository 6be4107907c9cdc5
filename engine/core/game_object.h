#pragma once
// Game objects: a name, tag, layer, active flag, a transform and an ordered list of components.
//
// Pointers returned by the lookups below stay valid until the end of the frame in which their
// target is destroyed; keep a Ref<T> to hold on to an object across frames.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/message.h"
#include "engine/core/object.h"
#include "engine/core/types.h"

namespace engine {

class Component;
class Transform;
class Scene;

class GameObject final : public Object {
    TESSERA_TYPE(GameObject, Object)
public:
    // A new active object with a Transform, at the root of the active scene.
    static GameObject* Create(std::string name = "GameObject");

    GameObject(); // engine use: game code calls Create() or Instantiate()
    ~GameObject() override;

    const std::string& name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; } // "Untagged" unless set
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; } // 0..31
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Activating runs Awake (first time) and OnEnable on what becomes active; deactivating runs
    // OnDisable and stops the routines of every behaviour that goes inactive.
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    // The scene the object lives in; nullptr for templates, which live in no scene.
    Scene* scene() const { return scene_; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(T::StaticType()));
    }
    // Adds a component of a creatable component type; nullptr, with a log line, otherwise.
    Component* AddComponent(const TypeInfo& type);

    // The first component that is a T (a subclass counts; see IsExactly for exact types).
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (T* typed = Cast<T>(c.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;
    Component* GetComponent(std::string_view typeName) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (T* typed = Cast<T>(c.get())) {
                found.push_back(typed);
            }
        }
        return found;
    }
    // Searches this object and then its children depth first, in hierarchy order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const GameObject& obj) {
            found = obj.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitHierarchy(includeInactive, [&](const GameObject& obj) {
            for (T* c : obj.GetComponents<T>()) {
                found.push_back(c);
            }
            return true;
        });
        return found;
    }
    // Searches this object and then its parents.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* obj = this; obj; obj = obj->Parent()) {
            if (includeInactive || obj->activeInHierarchy()) {
                if (T* c = obj->GetComponent<T>()) {
                    return c;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const GameObject* obj = this; obj; obj = obj->Parent()) {
            if (includeInactive || obj->activeInHierarchy()) {
                for (T* c : obj->GetComponents<T>()) {
                    found.push_back(c);
                }
            }
        }
        return found;
    }
    // The components in order; the list is a copy, the pointers are valid as above.
    std::vector<Component*> components() const;
    int componentCount() const { return static_cast<int>(components_.size()); }
    // Changes whenever a component is added to this object or taken off it, and is never the
    // same for two objects: for caches of what an object's components are.
    std::uint64_t componentsVersion() const { return componentsVersion_; }
    // Changes whenever a component is added to or taken off any object.
    static std::uint64_t anyComponentsVersion() { return lastComponentsVersion_; }

    // Calls the operation on every component of this object that declares it.
    void SendMessage(std::string_view operation, MessageArg arg = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    // The same on this object and then each parent up to the root.
    void SendMessageUpwards(std::string_view operation, MessageArg arg = {},
                            SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    // The same on this object and every active child, depth first.
    void BroadcastMessage(std::string_view operation, MessageArg arg = {},
                          SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

    // The first active object with that name; "Parent/Child" paths are followed from a root.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    // Active objects with that tag, in scene and hierarchy order.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Context;
    friend class Transform;
    friend class Component;

    // A component type that declares its own registered type: its run-time type info says
    // exactly what it is, so no dynamic_cast is needed to tell.
    template <class T>
    static constexpr bool kRegistered = requires {
        requires std::is_base_of_v<Component, T>;
        requires std::is_same_v<decltype(&T::Reflect), void (*)(TypeBuilder<T>&)>;
    };
    template <class T, class C = Component> // C: so that the body waits for Component's definition
    static T* Cast(C* c) {
        if constexpr (std::is_same_v<T, Component>) {
            return c;
        } else if constexpr (kRegistered<T>) {
            const TypeInfo& type = c->GetType();
            return &type == &T::StaticType() || type.IsA(T::StaticType()) ? static_cast<T*>(c)
                                                                          : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    const GameObject* Parent() const;
    // Moves on whenever an active flag, a parent or a scene changes anywhere, which makes every
    // cached activeInHierarchy stale.
    static void HierarchyChanged() { ++hierarchyVersion_; }
    static inline std::uint64_t hierarchyVersion_ = 1;
    void ComponentsChanged() { componentsVersion_ = ++lastComponentsVersion_; }
    static inline std::uint64_t lastComponentsVersion_ = 0;
    // Visits this object and its descendants depth first while visit returns true; skips
    // inactive subtrees unless includeInactive.
    template <class Fn>
    bool VisitHierarchy(bool includeInactive, Fn&& visit) const;
    void VisitChildren(bool includeInactive,
                       const std::function<bool(const GameObject&)>& visit) const;
    int SendToComponents(std::string_view operation, const MessageArg& arg);

    std::string name_ = "GameObject";
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // activeInHierarchy as last worked out, valid while hierarchyVersion_ has not moved on.
    mutable bool activeInHierarchy_ = false;
    mutable std::uint64_t activeVersion_ = 0;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t componentsVersion_ = ++lastComponentsVersion_;
};

template <class Fn>
bool GameObject::VisitHierarchy(bool includeInactive, Fn&& visit) const {
    if (!includeInactive && !activeInHierarchy()) {
        return true;
    }
    bool goOn = true;
    VisitChildren(includeInactive, [&](const GameObject& obj) {
        goOn = visit(obj);
        return goOn;
    });
    return goOn;
}

} // namespace engine

#pragma once
// How the game's components find each other without wiring in the scene.
//
//   SingletonBehaviour<T>  a component that keeps one instance of its concrete type
//   Locator                the service registry: services add themselves when they are created
//                          (Awake), everyone else fetches them by exact type when they start
//   Finder                 a scene-local list of engine objects filled by the scene author
//
// Lookups match the exact runtime type only: a subclass of T is never returned for T. Main
// thread only. Pointers returned by the lookups are valid as engine lookups are (until the end
// of the frame in which their target is destroyed); keep an engine::Ref to hold on to one.

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace game {

// Base of a component that keeps one instance of its concrete type T, per engine context.
// Not a registered type itself: concrete subclasses register with
// TESSERA_TYPE(Derived, SingletonBehaviour<Derived>), and their registered base is Behaviour.
template <class T>
class SingletonBehaviour : public engine::Behaviour {
public:
    // True while the stored instance is set and not destroyed.
    static bool Exists() { return static_cast<bool>(Slot().instance); }
    // The stored instance; tests false once it is destroyed.
    static engine::Ref<T> I() { return Slot().instance; }

protected:
    SingletonBehaviour() = default;
    virtual void SetInstance() { Slot().instance = static_cast<T*>(this); }

private:
    struct State {
        engine::Ref<T> instance;
    };
    static State& Slot() { return engine::Context::Current().State<State>(); }
};

// Removes the second copy of a component that must exist once (a registry, the launch
// settings): its object goes inactive at once, so nothing on it starts or updates, and is
// destroyed at the end of the frame.
void DestroyDuplicate(engine::Component& duplicate);

// One entry of the registry. The type is kept beside the handle because entries whose objects
// are destroyed still count for ContainsTypeOf and Count until the next Add prunes them.
struct ServiceEntry {
    engine::Ref<engine::Component> component;
    const engine::TypeInfo* type = nullptr;

    bool live() const { return static_cast<bool>(component); }
};

// The service registry. Its first instance survives every scene load; a later one destroys its
// whole object as soon as it is created. Services register from their Awake, so the registry
// must be in the first scene, ahead of all of them.
class Locator : public SingletonBehaviour<Locator> {
    TESSERA_TYPE(Locator, SingletonBehaviour<Locator>)
public:
    // Entries of the registry instance, destroyed ones included; 0 when there is none.
    static int Count();
    // The entries in registration order; valid until the next registry call that changes them.
    static const std::vector<ServiceEntry>& Service();

    // Drops every destroyed entry, then appends value. `overwrite` is accepted and changes
    // nothing: a second live entry of the same type, or the same object again, is appended too.
    template <class T>
    static void Add(T* value, bool overwrite);
    // The first live entry whose runtime type is exactly T, or nullptr.
    template <class T>
    static T* Get();
    template <class T>
    static bool Contains();
    // Index of the entry Get<T>() returns; -1 when there is none.
    template <class T>
    static int IndexOf();
    // True when any entry's runtime type is exactly T, destroyed entries included.
    template <class T>
    static bool ContainsTypeOf();
    // Replaces the live entry of type T; does nothing when only destroyed ones are listed;
    // appends when there is no entry of type T at all.
    template <class T>
    static void Overwrite(T* service);
    // With overwrite: Overwrite<T>. Otherwise appends unless the object is listed already or
    // an entry of type T (live or destroyed) is.
    template <class T>
    static void Provide(T* service, bool overwrite);

    // Logs every entry, for diagnosis; requestedBy is the context of the first line.
    static void PrintAllServices(const engine::Object* requestedBy);

    void Awake() override;

private:
    static std::vector<ServiceEntry>* List();
    static void Append(engine::Component* value);
    static void PruneDestroyed(std::vector<ServiceEntry>& list);
    static void ReportMissingRegistry(const engine::Object* value);

    std::vector<ServiceEntry> service;
};

// A scene-local registry of engine objects (components, assets), listed in the scene data.
// A newer Finder replaces the older one, whose component (not its object) is destroyed.
class Finder : public engine::Behaviour {
    TESSERA_TYPE(Finder, engine::Behaviour)
public:
    static bool Exists();
    static Finder* Instance(); // nullptr when there is none
    // The items of the current Finder (empty when there is none); valid until it changes.
    static const std::vector<engine::Ref<engine::Object>>& Item();

    // The first item whose runtime type is exactly T, or nullptr. A destroyed item has no type
    // left to match and is passed over.
    template <class T>
    static T* Get();
    // True when any item's type is exactly T; `value` itself is not compared.
    template <class T>
    static bool Contains(const T* value);
    // Drops destroyed items, then appends value unless an item of type T is listed.
    template <class T>
    static void Add(T* value);
    // Removes the first occurrence of value.
    template <class T>
    static void Remove(const T* value);
    static void Clear();

    void Awake() override;

private:
    struct State {
        engine::Ref<Finder> instance;
    };
    static State& Slot() { return engine::Context::Current().State<State>(); }
    static bool ContainsType(const engine::TypeInfo& type);
    static void AddObject(engine::Object* value, const engine::TypeInfo& type);
    static void RemoveObject(const engine::Object* value);

    std::vector<engine::Ref<engine::Object>> item; // scene data
};

// --- implementation ---------------------------------------------------------------------------

template <class T>
void Locator::Add(T* value, bool /*overwrite*/) {
    std::vector<ServiceEntry>* list = List();
    if (!list) {
        ReportMissingRegistry(value);
        return;
    }
    PruneDestroyed(*list);
    Append(value);
}

template <class T>
int Locator::IndexOf() {
    const std::vector<ServiceEntry>* list = List();
    if (!list) {
        return -1;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const ServiceEntry& entry = (*list)[i];
        if (entry.live() && entry.type == &T::StaticType()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

template <class T>
T* Locator::Get() {
    const int index = IndexOf<T>();
    return index < 0 ? nullptr : static_cast<T*>((*List())[index].component.get());
}

template <class T>
bool Locator::Contains() {
    return IndexOf<T>() >= 0;
}

template <class T>
bool Locator::ContainsTypeOf() {
    const std::vector<ServiceEntry>* list = List();
    if (!list) {
        return false;
    }
    for (const ServiceEntry& entry : *list) {
        if (entry.type == &T::StaticType()) {
            return true;
        }
    }
    return false;
}

template <class T>
void Locator::Overwrite(T* service) {
    std::vector<ServiceEntry>* list = List();
    if (!list) {
        ReportMissingRegistry(service);
        return;
    }
    if (!ContainsTypeOf<T>()) {
        Append(service);
        return;
    }
    const int index = IndexOf<T>();
    if (index >= 0 && service) {
        (*list)[index] = ServiceEntry{service, &service->GetType()};
    }
}

template <class T>
void Locator::Provide(T* service, bool overwrite) {
    if (overwrite) {
        Overwrite<T>(service);
        return;
    }
    std::vector<ServiceEntry>* list = List();
    if (!list) {
        ReportMissingRegistry(service);
        return;
    }
    for (const ServiceEntry& entry : *list) {
        if (service && entry.component.get() == service) {
            return;
        }
    }
    if (!ContainsTypeOf<T>()) {
        Append(service);
    }
}

template <class T>
T* Finder::Get() {
    for (const engine::Ref<engine::Object>& entry : Item()) {
        if (engine::IsExactly<T>(entry.get())) {
            return static_cast<T*>(entry.get());
        }
    }
    return nullptr;
}

template <class T>
bool Finder::Contains(const T* /*value*/) {
    return ContainsType(T::StaticType());
}

template <class T>
void Finder::Add(T* value) {
    AddObject(value, T::StaticType());
}

template <class T>
void Finder::Remove(const T* value) {
    RemoveObject(value);
}

} // namespace game

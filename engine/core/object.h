#pragma once
// Objects and the weak handles that game code keeps to them.

#include <cassert>
#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Context;
class TypeInfo;

// Base of everything the engine owns and game code refers to: game objects, components and
// assets. Game code never deletes one: it calls Destroy(), and the engine frees it at the end
// of the frame.
class Object {
public:
    using Super = void;
    static const TypeInfo& StaticType();
    static std::string StaticTypeName() { return "Object"; }

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return instanceId_; }
    virtual const std::string& name() const = 0;
    virtual const TypeInfo& GetType() const = 0;

    // True from the moment the engine has destroyed the object (Ref<T> then tests false).
    bool destroyed() const { return !*cell_; }
    // True once Destroy() was asked for and the object waits for the end of the frame.
    bool destroyPending() const { return destroyPending_; }

protected:
    Object();

private:
    template <class T>
    friend class Ref;
    friend class Context;

    void MarkDestroyed() { *cell_ = nullptr; }

    // Shared with every Ref to this object; holds nullptr once the object is destroyed.
    std::shared_ptr<Object*> cell_;
    int instanceId_ = 0;
    bool destroyPending_ = false;
    bool destroying_ = false; // its OnDisable and OnDestroy are running
    double destroyAt_ = 0;    // game time at which a delayed Destroy() takes effect
};

// A weak handle to an engine object: tests false once its target is destroyed. Copy it freely;
// it never keeps its target alive. Dereferencing a dead handle is a programming error.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : cell_(target ? static_cast<const Object*>(target)->cell_ : nullptr) {}
    template <class U>
    requires std::derived_from<U, T> Ref(const Ref<U>& other) : cell_(other.cell()) {}

    T* get() const { return cell_ && *cell_ ? static_cast<T*>(*cell_) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* target = get();
        assert(target && "dereferenced a destroyed or empty Ref");
        return target;
    }
    T& operator*() const { return *operator->(); }

    // The handle of the same object as another type, or an empty one when it is not that type.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    void Reset() { cell_.reset(); }
    const std::shared_ptr<Object*>& cell() const { return cell_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::shared_ptr<Object*> cell_;
};

// True when obj is alive and its runtime type is exactly T (a subclass of T does not count).
template <class T>
bool IsExactly(const Object* obj) {
    return obj && !obj->destroyed() && &obj->GetType() == &T::StaticType();
}

// The same test for polymorphic classes that are not engine objects (plain records of tools):
// true when value's dynamic class is exactly T.
template <class T, class U>
requires std::is_polymorphic_v<U>
bool IsExactClass(const U& value) {
    return typeid(value) == typeid(T);
}

} // namespace engine

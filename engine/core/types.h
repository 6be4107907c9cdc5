#pragma once
// Runtime types: each engine and game type registers once, with its name, base, factory,
// reflected fields, named operations (messages) and named routines.
//
//     class Barrel : public Behaviour {
//         TESSERA_TYPE(Barrel, Behaviour)
//     public:
//         float hitPoints = 50; // damage it takes before it explodes
//         void Damage(float amount);
//     private:
//         Routine Burn();
//     };
//
//     TESSERA_REFLECT(Barrel) {
//         t.Field("hitPoints", &Barrel::hitPoints);
//         t.Operation("Damage", &Barrel::Damage);
//         t.Routine("Burn", &Barrel::Burn);
//     }

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/message.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {

class Component;
class TypeInfo;

namespace detail {
// Fills a registered type from its Reflect function (see TESSERA_REFLECT).
struct TypeFiller {
    template <class T>
    static void Fill(TypeInfo& info);
};
} // namespace detail

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Calls the operation on obj (of the declaring type). Returns false and sets error when the
    // argument does not fit.
    std::function<bool(Object& obj, const MessageArg& arg, std::string& error)> call;
};

struct RoutineInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Creates the routine on obj; an empty Routine and an error when the argument does not fit.
    std::function<Routine(Object& obj, const MessageArg& arg, std::string& error)> create;
};

class TypeInfo {
public:
    TypeInfo(std::string name, const TypeInfo* base, std::string qualifiedName = {})
        : name_(std::move(name)), base_(base),
          qualifiedName_(qualifiedName.empty() ? name_ : std::move(qualifiedName)) {
        if (base_) {
            chain_ = base_->chain_;
        }
        chain_.push_back(this);
    }

    const std::string& name() const { return name_; }
    // The name with its namespace, as tools show it: "engine." and any sub-namespace before the
    // engine's own types ("engine.Transform", "engine.ui.OffScreenIndicator"), the plain name
    // for the game's ("Enemy"). A type may name its namespace itself (TypeBuilder::Namespace).
    const std::string& qualifiedName() const { return qualifiedName_; }
    const TypeInfo* base() const { return base_; }
    // True when this type is other or derives from it.
    bool IsA(const TypeInfo& other) const {
        const std::size_t depth = other.chain_.size();
        return depth <= chain_.size() && chain_[depth - 1] == &other;
    }
    bool creatable() const { return static_cast<bool>(factory_); }
    std::unique_ptr<Object> Create() const { return factory_ ? factory_() : nullptr; }
    int executionOrder() const { return executionOrder_; }

    // Every field, the base type's first, in declaration order.
    const std::vector<const FieldInfo*>& Fields() const;
    const FieldInfo* FindField(std::string_view name) const;
    // A field declared with NonPublicField by this type or one of its bases; a public field of
    // that name is not found.
    const FieldInfo* FindNonPublicField(std::string_view name) const;
    // Operations and routines are looked up from the most derived type up.
    const OperationInfo* FindOperation(std::string_view name) const;
    const RoutineInfo* FindRoutine(std::string_view name) const;

    // `self` for a field's get and set: obj as a pointer to the type that declared the field.
    void* SelfOf(Object& obj, const FieldInfo& field) const;
    const void* SelfOf(const Object& obj, const FieldInfo& field) const;

    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();

private:
    template <class T>
    friend class TypeBuilder;
    friend struct detail::TypeFiller;
    friend TypeInfo& RegisterTypeInfo(std::unique_ptr<TypeInfo> info);

    std::string name_;
    const TypeInfo* base_;
    std::string qualifiedName_;
    std::function<std::unique_ptr<Object>()> factory_;
    std::vector<FieldInfo> ownFields_;
    std::vector<OperationInfo> operations_;
    std::vector<RoutineInfo> routines_;
    int executionOrder_ = 0;
    // The cast from Object* to the declaring type, as void*.
    void* (*cast_)(Object*) = nullptr;
    // The type's bases from the root down, and the type itself last.
    std::vector<const TypeInfo*> chain_;
    mutable std::vector<const FieldInfo*> allFields_;
    mutable bool allFieldsBuilt_ = false;
};

TypeInfo& RegisterTypeInfo(std::unique_ptr<TypeInfo> info);

// Collects a type's declaration in its Reflect function. T is an Object subclass or a record.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(std::vector<FieldInfo>& fields, TypeInfo* info = nullptr)
        : fields_(fields), info_(info) {}

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        return AddField(std::move(name), member, false);
    }
    // A private or protected field. Scene files and dumps treat it like any other; the content
    // tools reach it by name (FindNonPublicField, NonPublicField below).
    template <class M>
    TypeBuilder& NonPublicField(std::string name, M T::*member) {
        return AddField(std::move(name), member, true);
    }

    // Replaces the namespace of the type's qualified name: Namespace("engine.AI") makes it
    // "engine.AI.<name>".
    TypeBuilder& Namespace(const std::string& qualifier) {
        info_->qualifiedName_ = qualifier + "." + info_->name_;
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& Operation(std::string name, R (T::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations take no argument or one");
        OperationInfo op;
        op.name = std::move(name);
        if constexpr (sizeof...(A) == 1) {
            op.arg = detail::ParamKind<A...>();
        }
        op.call = [fn, opName = op.name](Object& obj, const MessageArg& arg, std::string& error) {
            T& self = static_cast<T&>(obj);
            if constexpr (sizeof...(A) == 0) {
                (self.*fn)();
                return true;
            } else {
                return CallWith<A...>(self, fn, arg, opName, error);
            }
        };
        info_->operations_.push_back(std::move(op));
        return *this;
    }

    template <class... A>
    TypeBuilder& Routine(std::string name, ::engine::Routine (T::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "routines take no argument or one");
        RoutineInfo routine;
        routine.name = std::move(name);
        if constexpr (sizeof...(A) == 1) {
            routine.arg = detail::ParamKind<A...>();
        }
        routine.create = [fn, routineName = routine.name](Object& obj, const MessageArg& arg,
                                                          std::string& error) {
            T& self = static_cast<T&>(obj);
            if constexpr (sizeof...(A) == 0) {
                return (self.*fn)();
            } else {
                using P = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
                P value{};
                if (!detail::FitArg<P>(arg, value)) {
                    error = std::string("argument of kind ") + ArgKindName(KindOf(arg)) +
                            " does not fit " + ArgKindName(detail::ParamKind<P>()) + " of " +
                            routineName;
                    return ::engine::Routine();
                }
                return (self.*fn)(value);
            }
        };
        info_->routines_.push_back(std::move(routine));
        return *this;
    }

    // Types with a lower order run their callbacks first in every phase (default 0).
    TypeBuilder& ExecutionOrder(int order) {
        info_->executionOrder_ = order;
        return *this;
    }

private:
    template <class M>
    TypeBuilder& AddField(std::string name, M T::*member, bool nonPublic) {
        static_assert(HasCodec<M>, "this field type cannot be reflected");
        FieldInfo field{
            std::move(name),
            FieldCodec<M>::kind,
            FieldCodec<M>::TypeName(),
            [member](const void* self, RefWriter& writer) {
                return FieldCodec<M>::Write(static_cast<const T*>(self)->*member, writer);
            },
            [member](void* self, const Json& value, RefReader& reader, std::string& error) {
                return FieldCodec<M>::Read(value, static_cast<T*>(self)->*member, reader, error);
            },
            [member](const void* self, RefWriter& writer) {
                return WriteOrdered(static_cast<const T*>(self)->*member, writer);
            },
            [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); },
            std::type_index(typeid(M)),
            nonPublic,
            [member](void* self, const void* from, const CloneMap& clones) {
                return CopyValue(static_cast<T*>(self)->*member,
                                 static_cast<const T*>(from)->*member, clones);
            }};
        fields_.push_back(std::move(field));
        return *this;
    }

    template <class P, class Fn>
    static bool CallWith(T& self, Fn fn, const MessageArg& arg, const std::string& name,
                         std::string& error) {
        using D = std::remove_cvref_t<P>;
        D value{};
        if (std::holds_alternative<std::monostate>(arg) || !detail::FitArg<D>(arg, value)) {
            error = std::string("argument of kind ") + ArgKindName(KindOf(arg)) + " does not fit " +
                    ArgKindName(detail::ParamKind<D>()) + " of " + name;
            return false;
        }
        (self.*fn)(value);
        return true;
    }

    std::vector<FieldInfo>& fields_;
    TypeInfo* info_;
};

namespace detail {

// "engine.<sub-namespaces>.<name>" for a type declared in the engine's namespace, else "".
std::string EngineQualifiedName(const std::type_info& type, const std::string& name);

template <class T>
TypeInfo& RegisterType(const char* name) {
    const TypeInfo* base = nullptr;
    if constexpr (!std::is_same_v<typename T::Super, void>) {
        base = &T::Super::StaticType();
    }
    auto info = std::make_unique<TypeInfo>(name, base, EngineQualifiedName(typeid(T), name));
    TypeInfo& registered = RegisterTypeInfo(std::move(info));
    return registered;
}

template <class T>
void TypeFiller::Fill(TypeInfo& info) {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.factory_ = [] { return std::unique_ptr<Object>(new T()); };
    }
    info.cast_ = [](Object* obj) -> void* { return static_cast<T*>(obj); };
    TypeBuilder<T> builder(info.ownFields_, &info);
    T::Reflect(builder);
}

template <ReflectedRecord S>
void BuildRecordFields(std::vector<FieldInfo>& fields) {
    TypeBuilder<S> builder(fields);
    S::Reflect(builder);
}

} // namespace detail

template <ReflectedRecord S>
const std::vector<FieldInfo>& RecordFields() {
    static const std::vector<FieldInfo> fields = [] {
        std::vector<FieldInfo> built;
        detail::BuildRecordFields<S>(built);
        return built;
    }();
    return fields;
}

// The non-public field `name` of obj (declared by its run-time type or a base, see
// FindNonPublicField) as a T; nullptr when there is no such field or it is not a T. Valid as
// long as obj is.
template <class T>
T* NonPublicField(Object& obj, std::string_view name) {
    const TypeInfo& type = obj.GetType();
    const FieldInfo* field = type.FindNonPublicField(name);
    if (!field || field->type != std::type_index(typeid(T))) {
        return nullptr;
    }
    return static_cast<T*>(field->address(type.SelfOf(obj, *field)));
}
template <class T>
const T* NonPublicField(const Object& obj, std::string_view name) {
    return NonPublicField<T>(const_cast<Object&>(obj), name);
}

// Inside the class body: declares the type's identity. Leaves the access at private.
#define TESSERA_TYPE(Type, BaseType)                                                               \
public:                                                                                            \
    using Super = BaseType;                                                                        \
    static const ::engine::TypeInfo& StaticType();                                                 \
    static std::string StaticTypeName() {                                                          \
        return #Type;                                                                              \
    }                                                                                              \
    const ::engine::TypeInfo& GetType() const override {                                           \
        return StaticType();                                                                       \
    }                                                                                              \
    static void Reflect(::engine::TypeBuilder<Type>& t);                                           \
                                                                                                   \
private:

// In one source file: registers the type and opens the body of its Reflect function, in which
// `t` is the builder.
#define TESSERA_REFLECT(Type)                                                                      \
    const ::engine::TypeInfo& Type::StaticType() {                                                 \
        static ::engine::TypeInfo& info = []() -> ::engine::TypeInfo& {                            \
            ::engine::TypeInfo& registered = ::engine::detail::RegisterType<Type>(#Type);          \
            ::engine::detail::TypeFiller::Fill<Type>(registered);                                  \
            return registered;                                                                     \
        }();                                                                                       \
        return info;                                                                               \
    }                                                                                              \
    [[maybe_unused]] static const ::engine::TypeInfo& tessera_registered_##Type =                  \
        Type::StaticType();                                                                        \
    void Type::Reflect([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

} // namespace engine

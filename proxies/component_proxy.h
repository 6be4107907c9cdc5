#pragma once
// The content tools' mirror of a component: a plain record of its tunable values that can be
// written as JSON, compared, converted and pasted onto another object. No play code uses it.
//
// Every mirror derives from ComponentProxy through ProxyOf<Derived> and is named after the type
// name of the component it mirrors followed by "Proxy" (BoxColliderProxy, EnemyProxy): that name
// is how ComponentDetails finds the mirror of a component, and how a record read from JSON gets
// its concrete class back. Register each one with TESSERA_PROXY(Name) in its source file.

#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/core/named_registry.h"

namespace game {

// Raised by the base copy and paste: a mirror that forgets to override one fails at first use.
class SubclassResponsibilityException : public std::runtime_error {
public:
    SubclassResponsibilityException() : std::runtime_error("SubclassResponsibilityException") {}
    explicit SubclassResponsibilityException(const std::string& message)
        : std::runtime_error(message) {}
    SubclassResponsibilityException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner_(std::move(inner)) {}
    const std::exception_ptr& inner() const { return inner_; }

private:
    std::exception_ptr inner_;
};

// Declared for callers of the content tools; nothing here raises it.
class NoProxyAvailableException : public std::runtime_error {
public:
    NoProxyAvailableException() : std::runtime_error("NoProxyAvailableException") {}
    explicit NoProxyAvailableException(const std::string& message) : std::runtime_error(message) {}
    NoProxyAvailableException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner_(std::move(inner)) {}
    const std::exception_ptr& inner() const { return inner_; }

private:
    std::exception_ptr inner_;
};

// A reference to a content asset or template by its identifier: its path under the content root
// ("materials/world/Bark.mat", "templates/enemies/Soldier Ragdoll.json"). An object that is
// neither (a material copied at run time, a procedural mesh) gives no identifier.
class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(const engine::Object* asset) { SetFromObject(asset); }

    const std::optional<std::string>& guid() const { return guid_; } // absent or "" = no asset
    void SetGuid(std::optional<std::string> guid) { guid_ = std::move(guid); }
    // Always the empty text; setting it does nothing (records keep the key for older tools).
    std::string path() const { return {}; }
    void SetPath(std::string_view) {}

    bool IsNullAssetReference() const { return !guid_ || guid_->empty(); }
    // Records the identifier of a content asset or template; false (recording nothing) for
    // anything else.
    bool SetFromObject(const engine::Object* asset);
    // The referenced asset or template as a T; nullptr when there is none or it is no T.
    template <class T>
    T* As() const {
        return dynamic_cast<T*>(Resolve());
    }
    engine::Object* Resolve() const;

    // Two references without identifiers are equal (absent and empty alike); otherwise the
    // identifiers are compared exactly.
    bool Equals(const AssetReference* other) const;

private:
    std::optional<std::string> guid_;
};

// The template an object was made from: the identifier and path of the template file.
struct PrefabDetails {
    bool hasPrefab = false;
    std::optional<std::string> guid;      // "templates/<name>.json"
    std::optional<std::string> assetPath; // the same path

    // Records the template that the scene or template file instantiated `obj` from; no template
    // (hasPrefab false, both texts empty) for any other object.
    void SetDetailsForPrefabOfObject(const engine::GameObject& obj);
    // The template's root object; nullptr when the details name none that can be loaded.
    engine::GameObject* FindPrefab() const;
    // The template's name as Templates know it ("enemies/Soldier"); empty when none.
    std::string TemplateName() const;

    bool Equals(const PrefabDetails* other) const;
    std::string ToString() const;
    std::string ToHelpfulStringForMissingPrefab() const;

    static void Reflect(engine::TypeBuilder<PrefabDetails>& t);
};

// The content identifier of an asset or template object ("" when it has none), and back.
std::string ContentIdOf(const engine::Object* object);
engine::Object* ResolveContentId(std::string_view id);

class ComponentProxy {
public:
    ComponentProxy() = default;
    ComponentProxy(const ComponentProxy&) = default;
    ComponentProxy& operator=(const ComponentProxy&) = default;
    virtual ~ComponentProxy() = default;

    // The class name ("BoxColliderProxy"); the base answers "ComponentProxy".
    virtual std::string TypeName() const { return "ComponentProxy"; }
    // Identity unless a mirror compares its values.
    virtual bool Equals(const ComponentProxy* other) const { return other == this; }
    virtual std::string ToString() const { return TypeName(); }

    // Reads the component's values into this record and returns the component.
    virtual engine::Component& CopyComponentValuesIntoProxy(engine::Component& component);
    // Writes this record's values onto the component and returns it.
    virtual engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const;
    virtual std::vector<AssetReference> GetAllAssetReferences() const { return {}; }

    // The record as JSON, members in declaration order; and read back, keeping what a value
    // that does not fit leaves (an error names it).
    virtual engine::OrderedJson ToJson(engine::RefWriter& refs) const;
    virtual bool FromJson(const engine::Json& json, engine::RefReader& refs, std::string& error);

    // Non-public fields of a component by name, declared by its run-time type or a base (the
    // game's reflection marks them NonPublicField). A public field of that name is not found.
    static const engine::FieldInfo* GetField(const engine::Object& obj, std::string_view name);
    // The field's value; a missing field (a programming error: the names are fixed) logs an
    // error and gives T{}.
    template <class T>
    static T GetFieldValue(const engine::Object& obj, std::string_view name) {
        if (const T* field = engine::NonPublicField<T>(obj, name)) {
            return *field;
        }
        ReportMissingField(obj, name);
        return T{};
    }
    template <class T>
    static void SetFieldValue(engine::Object& obj, std::string_view name, const T& value) {
        if (T* field = engine::NonPublicField<T>(obj, name)) {
            *field = value;
            return;
        }
        ReportMissingField(obj, name);
    }

protected:
    static void ExchangeSameNamed(const std::vector<engine::FieldInfo>& fields, void* record,
                                  engine::Component& component, bool intoRecord);

private:
    static void ReportMissingField(const engine::Object& obj, std::string_view name);
};

// The base of every mirror: its name, and its JSON form from its reflected members.
template <class Derived>
class ProxyOf : public ComponentProxy {
public:
    std::string TypeName() const override { return Derived::kTypeName; }
    engine::OrderedJson ToJson(engine::RefWriter& refs) const override {
        return engine::WriteRecordOrdered(engine::RecordFields<Derived>(),
                                          static_cast<const Derived*>(this), refs);
    }
    bool FromJson(const engine::Json& json, engine::RefReader& refs, std::string& error) override {
        return engine::ReadRecord(engine::RecordFields<Derived>(), static_cast<Derived*>(this),
                                  json, refs, error);
    }

protected:
    // The other record as this class; nullptr when it is absent or of another class (two
    // mirrors of different classes are simply unequal).
    static const Derived* Same(const ComponentProxy* other) {
        return dynamic_cast<const Derived*>(other);
    }
    // Every member from, or onto, the component's reflected field of the same name and type
    // (members without such a field are left alone): the copy and paste of a mirror of a game
    // component, whose tunable values are its public fields.
    void CopySameNamed(const engine::Component& component) {
        ExchangeSameNamed(engine::RecordFields<Derived>(), static_cast<Derived*>(this),
                          const_cast<engine::Component&>(component), true);
    }
    void PasteSameNamed(engine::Component& component) const {
        ExchangeSameNamed(engine::RecordFields<Derived>(),
                          const_cast<Derived*>(static_cast<const Derived*>(this)), component,
                          false);
    }
};

using ProxyFactory = std::shared_ptr<ComponentProxy> (*)();

// A new mirror of the class registered under `className` ("BoxColliderProxy"); nullptr when
// there is none.
std::shared_ptr<ComponentProxy> CreateProxy(std::string_view className);

// Registers a mirror's factory under its class name.
#define TESSERA_PROXY(Name)                                                                        \
    [[maybe_unused]] static const ::engine::NamedRegistration<::game::ProxyFactory>                \
        tessera_proxy_##Name(Name::kTypeName, []() -> std::shared_ptr<::game::ComponentProxy> {    \
            return std::make_shared<Name>();                                                       \
        })

// One component of a mirrored object.
struct ComponentDetails {
    std::string name = "None"; // the component's type name (EnemyExporterExtensionMethods)
    bool ignored = true;       // no mirror holds its values
    std::shared_ptr<ComponentProxy> proxy; // absent exactly when ignored

    ComponentDetails() = default;
    // An entry for a mirror made by hand: named after its class without "Proxy", not ignored.
    explicit ComponentDetails(std::shared_ptr<ComponentProxy> proxy);
    // The entry of a live component: ignored without a message when its type name is on
    // `ignore`, ignored with a warning when no mirror class exists, else mirrored.
    ComponentDetails(engine::Component& component, std::span<const std::string> ignore);

    bool Equals(const ComponentDetails* other) const;
    std::string ToString() const;
};

} // namespace game

// JSON form of the references and entries: {"guid": ..., "path": ""} and {"name", "ignored",
// "proxy"}; an entry's proxy is read as the class its name names.
template <>
struct engine::FieldCodec<game::AssetReference> {
    static constexpr FieldKind kind = FieldKind::Record;
    static std::string TypeName() { return "AssetReference"; }
    static Json Write(const game::AssetReference& v, RefWriter& writer);
    static OrderedJson WriteOrdered(const game::AssetReference& v, RefWriter& writer);
    static bool Read(const Json& j, game::AssetReference& v, RefReader& reader, std::string& error);
};

template <>
struct engine::FieldCodec<game::ComponentDetails> {
    static constexpr FieldKind kind = FieldKind::Record;
    static std::string TypeName() { return "ComponentDetails"; }
    static Json Write(const game::ComponentDetails& v, RefWriter& writer);
    static OrderedJson WriteOrdered(const game::ComponentDetails& v, RefWriter& writer);
    static bool Read(const Json& j, game::ComponentDetails& v, RefReader& reader,
                     std::string& error);
};

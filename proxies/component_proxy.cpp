/*
 * Moves values between live engine objects, plain records and JSON. A ComponentDetails built from
 * a component takes its type name, adds "Proxy", has CreateProxy make the registered mirror and
 * lets that mirror copy the component's values. The codecs at the end write such entries and read
 * them back, using the same name rule to choose the class. Asset and template references are held
 * as identifiers, made by ContentIdOf and turned back into objects by ResolveContentId, so both
 * must agree on the form of a template path.
 */
#include "proxies/component_proxy.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/scene/scene.h"
#include "proxies/extension_methods.h"

namespace game {

namespace {

constexpr std::string_view kTemplateFolder = "templates/";
constexpr std::string_view kTemplateExtension = ".json";

std::string TemplateId(const std::string& templateName) {
    return std::string(kTemplateFolder) + templateName + std::string(kTemplateExtension);
}

// "enemies/Soldier" for "templates/enemies/Soldier.json"; "" for any other identifier.
std::string TemplateNameOf(std::string_view id) {
    // The prefix takes 10 characters and the extension 5, so an identifier needs at least 16;
    // "templates/.json" has no name and is refused.
    if (!id.starts_with(kTemplateFolder) || !id.ends_with(kTemplateExtension) ||
        id.size() <= kTemplateFolder.size() + kTemplateExtension.size()) {
        return {};
    }
    // "templates/enemies/Soldier.json" has 30 characters; without the 15 of prefix and extension,
    // the 15 of "enemies/Soldier" remain.
    return std::string(id.substr(kTemplateFolder.size(),
                                 id.size() - kTemplateFolder.size() - kTemplateExtension.size()));
}

// C# text of an absent text: nothing.
std::string TextOf(const std::optional<std::string>& text) {
    return text.value_or("");
}

} // namespace

// ---------------------------------------------------------------------------------------------

std::string ContentIdOf(const engine::Object* object) {
    if (!object) {
        return {};
    }
    const engine::GameObject* obj = dynamic_cast<const engine::GameObject*>(object);
    // A component stands for the object it sits on, so a component on a template's root gives that
    // template's identifier.
    if (const auto* component = dynamic_cast<const engine::Component*>(object)) {
        obj = component->gameObject();
    }
    if (obj) {
        std::string name;
        std::string path;
        // Only a template's root stands for the template file.
        return engine::Templates::NameOf(*obj, name, path) && path.empty() ? TemplateId(name)
                                                                           : std::string();
    }
    return engine::Assets::PathOf(*object);
}

// The form of the identifier picks the source: a template path is looked up among the templates,
// and everything else is loaded as an asset. The error text stays in this function; callers see
// only the pointer.
engine::Object* ResolveContentId(std::string_view id) {
    if (id.empty()) {
        return nullptr;
    }
    const std::string templateName = TemplateNameOf(id);
    std::string error;
    if (!templateName.empty()) {
        return engine::Templates::Find(templateName, error);
    }
    return engine::Assets::Load(id, {}, error);
}

bool AssetReference::SetFromObject(const engine::Object* asset) {
    std::string id = ContentIdOf(asset);
    // A failed call returns before the assignment, so the reference keeps the identifier it held.
    if (id.empty()) {
        return false;
    }
    guid_ = std::move(id);
    return true;
}

engine::Object* AssetReference::Resolve() const {
    return IsNullAssetReference() ? nullptr : ResolveContentId(*guid_);
}

bool AssetReference::Equals(const AssetReference* other) const {
    if (!other) {
        return false;
    }
    // Tested first because an absent identifier and an empty one differ as optionals, though both
    // mean no asset.
    if (IsNullAssetReference() && other->IsNullAssetReference()) {
        return true;
    }
    return guid_ == other->guid_;
}

// ---------------------------------------------------------------------------------------------

void PrefabDetails::Reflect(engine::TypeBuilder<PrefabDetails>& t) {
    t.Field("hasPrefab", &PrefabDetails::hasPrefab);
    t.Field("guid", &PrefabDetails::guid);
    t.Field("assetPath", &PrefabDetails::assetPath);
}

// Overwrites all three members, so details can be reused for another object. Without a template,
// both texts become empty rather than absent.
void PrefabDetails::SetDetailsForPrefabOfObject(const engine::GameObject& obj) {
    std::string name;
    hasPrefab = engine::Templates::SourceOf(obj, name);
    guid = hasPrefab ? TemplateId(name) : std::string();
    assetPath = guid;
}

std::string PrefabDetails::TemplateName() const {
    return guid ? TemplateNameOf(*guid) : std::string();
}

// Needs both the flag and a name. A guid that is not a template path yields an empty name, and the
// result is then nullptr without a lookup.
engine::GameObject* PrefabDetails::FindPrefab() const {
    const std::string name = TemplateName();
    std::string error;
    return hasPrefab && !name.empty() ? engine::Templates::Find(name, error) : nullptr;
}

// Compares the optionals as they are, so an absent guid and an empty one differ here, unlike in
// AssetReference.
bool PrefabDetails::Equals(const PrefabDetails* other) const {
    return other && hasPrefab == other->hasPrefab && guid == other->guid &&
           assetPath == other->assetPath;
}

std::string PrefabDetails::ToString() const {
    return engine::StringFormat("[PrefabDetails] hasPrefab: {0}, assetPath: {1}, guid: {2}",
                                hasPrefab, TextOf(assetPath), TextOf(guid));
}

std::string PrefabDetails::ToHelpfulStringForMissingPrefab() const {
    return engine::StringFormat("Could not find prefab at assetPath: {0}, guid: {1}",
                                TextOf(assetPath), TextOf(guid));
}

// ---------------------------------------------------------------------------------------------

engine::Component& ComponentProxy::CopyComponentValuesIntoProxy(engine::Component&) {
    throw SubclassResponsibilityException();
}

engine::Component& ComponentProxy::PasteProxyValuesIntoComponent(engine::Component&) const {
    throw SubclassResponsibilityException();
}

engine::OrderedJson ComponentProxy::ToJson(engine::RefWriter&) const {
    return engine::OrderedJson::object();
}

// The base record has no members, so any object is accepted and its contents are ignored. ProxyOf
// replaces this with a read of the mirror's reflected members.
bool ComponentProxy::FromJson(const engine::Json& json, engine::RefReader&, std::string& error) {
    if (!json.is_object()) {
        error = "expected an object, got " + json.dump();
        return false;
    }
    return true;
}

const engine::FieldInfo* ComponentProxy::GetField(const engine::Object& obj,
                                                  std::string_view name) {
    return obj.GetType().FindNonPublicField(name);
}

void ComponentProxy::ReportMissingField(const engine::Object& obj, std::string_view name) {
    engine::LogError(engine::StringFormat("{0} has no non-public field \"{1}\" of that type",
                                          obj.GetType().name(), name),
                     obj.name());
}

// One loop serves both directions: with intoRecord the component's field is read and the record's
// is set, otherwise the reverse. A value that cannot be set is logged and the loop goes on, so the
// other fields are still exchanged.
void ComponentProxy::ExchangeSameNamed(const std::vector<engine::FieldInfo>& fields, void* record,
                                       engine::Component& component, bool intoRecord) {
    const engine::TypeInfo& type = component.GetType();
    engine::NoRefs noRefs; // same-typed values of plain kinds only
    for (const engine::FieldInfo& field : fields) {
        const engine::FieldInfo* own = type.FindField(field.name);
        // A field missing on the component, or there with another type, is skipped without a
        // message and the target keeps its value.
        if (!own || own->type != field.type) {
            continue;
        }
        // The component's address is worked out for each field, while the record pointer is used
        // as passed; it must therefore point to the type that the fields describe.
        void* self = type.SelfOf(component, *own);
        const engine::FieldInfo& from = intoRecord ? *own : field;
        const engine::FieldInfo& to = intoRecord ? field : *own;
        std::string error;
        if (!to.Set(intoRecord ? record : self, from.Get(intoRecord ? self : record, noRefs),
                    noRefs, error)) {
            engine::LogError(type.name() + "." + field.name + ": " + error, component.name());
        }
    }
}

std::shared_ptr<ComponentProxy> CreateProxy(std::string_view className) {
    // The registry hands back a pointer to the stored factory, hence the dereference before the
    // call. Each call makes a new mirror.
    const ProxyFactory* make = engine::NamedRegistry<ProxyFactory>::Find(className);
    return make ? (*make)() : nullptr;
}

// ---------------------------------------------------------------------------------------------

ComponentDetails::ComponentDetails(std::shared_ptr<ComponentProxy> proxy)
    : ignored(false), proxy(std::move(proxy)) {
    // Here this-> is needed: the plain name means the parameter, which was moved from in the
    // initializer list and is now empty.
    const std::string className = this->proxy ? this->proxy->TypeName() : std::string();
    // Drops the last five characters, the length of "Proxy": "BoxColliderProxy" becomes
    // "BoxCollider". A shorter name, or no mirror at all, gives an empty name.
    name = className.size() >= 5 ? className.substr(0, className.size() - 5) : std::string();
}

ComponentDetails::ComponentDetails(engine::Component& component,
                                   std::span<const std::string> ignore)
    : name(EnemyExporterExtensionMethods::TypeName(&component)), ignored(false) {
    if (std::ranges::find(ignore, name) != ignore.end()) {
        ignored = true;
        return;
    }
    // The component's type name must match the registered class name exactly: "BoxCollider" is
    // looked up as "BoxColliderProxy".
    proxy = CreateProxy(name + "Proxy");
    if (!proxy) {
        engine::LogWarning("There is no proxy class for \"" + name + "\"");
        ignored = true;
        return;
    }
    // A mirror class that does not override the copy throws from here, and the exception leaves
    // this constructor.
    proxy->CopyComponentValuesIntoProxy(component);
}

bool ComponentDetails::Equals(const ComponentDetails* other) const {
    if (!other) {
        return false;
    }
    // Two absent mirrors are equal. When only the other one is absent, Equals receives nullptr, so
    // an override has to accept that.
    const bool proxiesEqual = proxy ? proxy->Equals(other->proxy.get()) : !other->proxy;
    return proxiesEqual && name == other->name && ignored == other->ignored;
}

std::string ComponentDetails::ToString() const {
    return ignored ? engine::StringFormat("ignored {0}", name) : name;
}

} // namespace game

// ---------------------------------------------------------------------------------------------

namespace engine {

// Built from the ordered form, so both forms carry the same members.
Json FieldCodec<game::AssetReference>::Write(const game::AssetReference& v, RefWriter& writer) {
    return Json(WriteOrdered(v, writer));
}

OrderedJson FieldCodec<game::AssetReference>::WriteOrdered(const game::AssetReference& v,
                                                           RefWriter&) {
    OrderedJson out = OrderedJson::object();
    // An absent identifier is written as null and an empty one as "", and Read keeps the two
    // apart.
    out["guid"] = v.guid() ? OrderedJson(*v.guid()) : OrderedJson(nullptr);
    out["path"] = v.path();
    return out;
}

bool FieldCodec<game::AssetReference>::Read(const Json& j, game::AssetReference& v, RefReader&,
                                            std::string& error) {
    if (!j.is_object()) {
        error = "expected an object, got " + j.dump();
        return false;
    }
    const auto guid = j.find("guid");
    // A missing or null guid is valid input and clears the reference.
    if (guid == j.end() || guid->is_null()) {
        v.SetGuid(std::nullopt);
        return true;
    }
    // A guid of another kind fails before anything is assigned, so the reference keeps its old
    // identifier.
    if (!guid->is_string()) {
        error = "guid: expected text, got " + guid->dump();
        return false;
    }
    v.SetGuid(guid->get<std::string>());
    return true;
}

Json FieldCodec<game::ComponentDetails>::Write(const game::ComponentDetails& v, RefWriter& writer) {
    return Json(WriteOrdered(v, writer));
}

OrderedJson FieldCodec<game::ComponentDetails>::WriteOrdered(const game::ComponentDetails& v,
                                                             RefWriter& writer) {
    OrderedJson out = OrderedJson::object();
    out["name"] = v.name;
    out["ignored"] = v.ignored;
    out["proxy"] = v.proxy ? v.proxy->ToJson(writer) : OrderedJson(nullptr);
    return out;
}

bool FieldCodec<game::ComponentDetails>::Read(const Json& j, game::ComponentDetails& v,
                                              RefReader& reader, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object, got " + j.dump();
        return false;
    }
    bool ok = true;
    // Collects problems instead of stopping at the first, joined by "; " and added after any text
    // the caller already had in error.
    auto note = [&](const std::string& problem) {
        error += (error.empty() ? "" : "; ") + problem;
        ok = false;
    };
    // The name has to be read before the proxy, since it selects the mirror's class. Without a
    // usable name the entry's present one is used; for a default entry that is "None", which leads
    // to a lookup of "NoneProxy".
    if (const auto name = j.find("name"); name != j.end()) {
        if (name->is_string()) {
            v.name = name->get<std::string>();
        } else {
            note("name: expected text, got " + name->dump());
        }
    }
    if (const auto ignored = j.find("ignored"); ignored != j.end()) {
        if (ignored->is_boolean()) {
            v.ignored = ignored->get<bool>();
        } else {
            note("ignored: expected true or false, got " + ignored->dump());
        }
    }
    const auto proxy = j.find("proxy");
    if (proxy == j.end() || proxy->is_null()) {
        v.proxy.reset();
        return ok;
    }
    std::shared_ptr<game::ComponentProxy> made = game::CreateProxy(v.name + "Proxy");
    // With no class to read into, the record cannot be taken in; the entry keeps the proxy it had,
    // while a name and flag already read stay changed.
    if (!made) {
        note("proxy: there is no proxy class for \"" + v.name + "\"");
        return false;
    }
    std::string proxyError;
    // The mirror reports into its own string so that its message can be prefixed with "proxy: ".
    // It is stored even after a failure, and the false result tells the caller that something did
    // not fit.
    if (!made->FromJson(*proxy, reader, proxyError)) {
        note("proxy: " + proxyError);
    }
    v.proxy = std::move(made);
    return ok;
}

} // namespace engine

/*
 * Captures a scene object as a name, a template reference and one entry per component, and turns
 * captures back into objects. Placing looks up the template, converts the capture until its layout
 * fits, checks the component names and only then creates an instance and pastes the entries onto
 * it by index. That pairing by index rests on every component having an entry, even an ignored
 * one. A failed placement leaves an empty object whose name tells the problem. Groups repeat these
 * steps for each of their captures and count the outcomes.
 */
#include "proxies/game_object_proxy.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/scene/templates.h"
#include "proxies/converter.h"
#include "proxies/extension_methods.h"

namespace game {

namespace {

// More rounds than any chain of layouts needs: each conversion moves a capture onto its
// template's layout, so a second round already finds nothing to do.
constexpr int kMaxConversions = 8;

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : ", ") + names[i];
    }
    return text;
}

// An absent list counts as empty, so a record without entries compares like one with an empty
// list, and loops bounded by this count do not open an absent optional.
std::size_t CountOf(const std::optional<std::vector<ComponentDetails>>& components) {
    return components ? components->size() : 0;
}

// A new instance of the named template with the capture pasted onto it and under `parent`,
// then woken: as a scene file places an instance, its values and pose are set before its Awake.
engine::GameObject* InstantiateTemplate(const std::string& templateName,
                                        const GameObjectProxy& capture, engine::Transform* parent) {
    engine::Context& context = engine::Context::Current();
    // Construction is closed again below whether or not an instance came back, so a template that
    // yields nullptr does not leave the context in its construction state.
    context.BeginConstruction();
    engine::GameObject* instance = engine::Templates::Instantiate(
        engine::Json{{"template", templateName}}, &context.activeScene(), nullptr, "PlaceInScene");
    if (instance) {
        capture.PasteProxyObjectsIntoComponents(*instance);
        instance->transform()->SetParent(parent);
    }
    context.EndConstruction();
    if (instance) {
        context.ActivateTree(*instance);
    }
    return instance;
}

} // namespace

void GameObjectProxy::Reflect(engine::TypeBuilder<GameObjectProxy>& t) {
    t.Field("name", &GameObjectProxy::name);
    t.Field("prefabDetails", &GameObjectProxy::prefabDetails);
    t.Field("components", &GameObjectProxy::components);
    t.Field("componentsToIgnore", &GameObjectProxy::componentsToIgnore);
}

GameObjectProxy::GameObjectProxy(engine::GameObject& gameObject) {
    CopyComponentsIntoProxyObjects(gameObject);
}

// With the name absent, pasting such a capture leaves the target's own name alone.
GameObjectProxy::GameObjectProxy(const std::vector<std::shared_ptr<ComponentProxy>>& proxies)
    : name(std::nullopt), components(std::vector<ComponentDetails>{}) {
    for (const auto& proxy : proxies) {
        components->emplace_back(proxy);
    }
}

void GameObjectProxy::CopyComponentsIntoProxyObjects(engine::GameObject& gameObject) {
    name = gameObject.name();
    // A fresh list replaces whatever an earlier capture left, so capturing again does not append.
    components.emplace();
    for (engine::Component* component : gameObject.components()) {
        // Ignored types still get an entry, which keeps entry i lined up with component i when
        // pasting.
        components->emplace_back(*component, componentsToIgnore);
    }
    prefabDetails.SetDetailsForPrefabOfObject(gameObject);
}

std::vector<std::string> GameObjectProxy::GetComponentNames() const {
    std::vector<std::string> names;
    if (components) {
        for (const ComponentDetails& entry : *components) {
            names.push_back(entry.name);
        }
    }
    return names;
}

bool GameObjectProxy::CanPasteOntoGameObject(const engine::GameObject& target) const {
    const std::string targetNames =
        Joined(EnemyExporterExtensionMethods::GetComponentNames(target));
    const std::string proxyNames = Joined(GetComponentNames());
    // The lists are compared as joined text, so a difference in order or count refuses the paste
    // just as a different type does: "Transform, BoxCollider, Rigidbody" does not accept
    // "Transform, Rigidbody, BoxCollider".
    if (targetNames == proxyNames) {
        return true;
    }
    engine::LogWarning(
        engine::StringFormat("Cannot paste values from proxy into gameobjects. (Click for "
                             "details).\nProxy: {0}\nGameObj: {1}",
                             proxyNames, targetNames),
        target.name());
    engine::LogWarning(engine::StringFormat("GameObjectContents: {0}, proxyContents: {1}",
                                            targetNames, proxyNames));
    return false;
}

void GameObjectProxy::PasteProxyObjectsIntoComponents(engine::GameObject& gameObject) const {
    // Checked before the first write, so a refused object keeps its name and values.
    if (!CanPasteOntoGameObject(gameObject)) {
        return;
    }
    if (name) {
        gameObject.SetName(*name);
    }
    const std::vector<engine::Component*> targets = gameObject.components();
    for (std::size_t i = 0; i < CountOf(components) && i < targets.size(); ++i) {
        const ComponentDetails& entry = (*components)[i];
        engine::Component& component = *targets[i];
        const std::string typeName = EnemyExporterExtensionMethods::TypeName(&component);
        engine::Log(engine::StringFormat("PPOIC {0} -> {1}", entry.name, typeName));
        if (entry.name != typeName) {
            engine::LogWarning(
                engine::StringFormat("On {0}, expected {1} in index {2}, but got a {3}",
                                     gameObject.name(), entry.name, i, typeName));
            continue;
        }
        // Ignored entries carry no values, so with the default list the target keeps its own mesh
        // and Rigidbody settings.
        if (!entry.ignored && entry.proxy) {
            engine::Log(engine::StringFormat("<color=blue><b>realCompoent {0}</b></color>",
                                             component.name()));
            entry.proxy->PasteProxyValuesIntoComponent(component);
        }
    }
}

bool GameObjectProxy::Equals(const GameObjectProxy* other, bool verbose) const {
    if (!other) {
        if (verbose) {
            engine::LogWarning("Proxy GameObject A == B? B is null");
        }
        return false;
    }
    const std::size_t count = CountOf(components);
    const std::size_t otherCount = CountOf(other->components);
    // The report is built before the early returns below, so it also covers captures that differ
    // in count or name. It runs to the end of the longer list and shows "----" for the missing
    // side: with 3 entries against 2, the line for index 2 ends in "? Nope".
    if (verbose) {
        std::string report = "Detailed comparison of GameObject A vs GameObject B\n";
        report += engine::StringFormat("name: {0} == {1}? {2}\n", name.value_or(""),
                                       other->name.value_or(""), name == other->name);
        report += engine::StringFormat("components: {0} == {1}? {2}\n", count, otherCount,
                                       count == otherCount);
        for (std::size_t i = 0; i < std::max(count, otherCount); ++i) {
            const ComponentDetails* mine = i < count ? &(*components)[i] : nullptr;
            const ComponentDetails* theirs = i < otherCount ? &(*other->components)[i] : nullptr;
            report += engine::StringFormat("{0}: ", i) + (mine ? mine->ToString() : "----") +
                      " == " + (theirs ? theirs->ToString() : "----");
            report += mine && theirs ? engine::StringFormat("? {0}\n", mine->Equals(theirs))
                                     : std::string("? Nope\n");
        }
        engine::Log(report);
    }
    // The counts have to agree before the last loop, which indexes both lists with the same i.
    if (count != otherCount) {
        if (verbose) {
            engine::LogWarning(engine::StringFormat(
                "Proxy GameObject A has {0} components, while B has {1}", count, otherCount));
        }
        return false;
    }
    // An absent name equals only another absent one, though the texts print absent and empty names
    // alike.
    if (name != other->name) {
        if (verbose) {
            engine::LogWarning(engine::StringFormat("Proxy GameObject A is named {0}, but B is {1}",
                                                    name.value_or(""), other->name.value_or("")));
        }
        return false;
    }
    // Entries are compared by position. The template details and the ignore lists take no part in
    // equality.
    for (std::size_t i = 0; i < count; ++i) {
        if (!(*components)[i].Equals(&(*other->components)[i])) {
            return false;
        }
    }
    return true;
}

std::string GameObjectProxy::ToString() const {
    return engine::StringFormat("GameObjectProxy named: {0} with {1}", name.value_or(""),
                                Joined(GetComponentNames()));
}

std::vector<AssetReference> GameObjectProxy::GetAllAssetReferences() const {
    std::vector<AssetReference> references;
    if (components) {
        for (const ComponentDetails& entry : *components) {
            if (entry.proxy) {
                const std::vector<AssetReference> own = entry.proxy->GetAllAssetReferences();
                references.insert(references.end(), own.begin(), own.end());
            }
        }
    }
    return references;
}

engine::GameObject* GameObjectProxy::CreateEmptyPlaceholderObject(const std::string& name,
                                                                  engine::Transform* parent) {
    engine::GameObject* placeholder = engine::GameObject::Create(name);
    placeholder->transform()->SetParent(parent);
    return placeholder;
}

bool GameObjectProxy::PlaceInScene(engine::Transform* parent, bool /*updatePrefab*/) const {
    // Conversion works on a copy, so the stored capture keeps its layout and can be placed again.
    GameObjectProxy capture = *this;
    for (int round = 0;; ++round) {
        // Looked up anew in each round, since a converted capture brings its own template details.
        engine::GameObject* prefab = capture.prefabDetails.FindPrefab();
        if (!prefab) {
            const std::string message = capture.prefabDetails.ToHelpfulStringForMissingPrefab();
            engine::LogError(message);
            CreateEmptyPlaceholderObject(message, parent);
            return false;
        }
        std::optional<GameObjectProxy> converted = Converter::UpdateIfNeeded(capture, *prefab);
        // Rounds 0 to 7 may each replace the capture, eight conversions in all. If the converter
        // still returns one in round 8, it is not applied and the placement ends in the
        // placeholder below.
        if (converted && round < kMaxConversions) {
            capture = std::move(*converted);
            continue;
        }
        // The names are checked against the template itself before an instance exists, because the
        // paste inside InstantiateTemplate would only warn and return, leaving an instance with
        // the template's own values.
        if (converted || !capture.CanPasteOntoGameObject(*prefab)) {
            CreateEmptyPlaceholderObject(
                engine::StringFormat("Could not paste settings from '{0}' into '{1}'",
                                     capture.name.value_or(""), prefab->name()),
                parent);
            return false;
        }
        // The lookup can succeed and the instantiation still fail; that case gets the
        // missing-template text as well.
        if (!InstantiateTemplate(capture.prefabDetails.TemplateName(), capture, parent)) {
            CreateEmptyPlaceholderObject(capture.prefabDetails.ToHelpfulStringForMissingPrefab(),
                                         parent);
            return false;
        }
        return true;
    }
}

// ---------------------------------------------------------------------------------------------

void GameObjectProxyGroup::Reflect(engine::TypeBuilder<GameObjectProxyGroup>& t) {
    t.Field("objects", &GameObjectProxyGroup::objects);
}

GameObjectProxyGroup::GameObjectProxyGroup(const std::vector<engine::GameObject*>& objects)
    : objects(std::vector<GameObjectProxy>{}) {
    // The parameter hides the member here, hence this->. Each pointer is dereferenced, so the list
    // must hold no nulls.
    for (engine::GameObject* obj : objects) {
        this->objects->emplace_back(*obj);
    }
}

bool GameObjectProxyGroup::Equals(const GameObjectProxyGroup* other) const {
    // Absent and empty lists are equal, and order counts: the same captures in another order do
    // not match unless they are equal pairwise.
    const std::size_t count = objects ? objects->size() : 0;
    if (!other || count != (other->objects ? other->objects->size() : 0)) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!(*objects)[i].Equals(&(*other->objects)[i])) {
            return false;
        }
    }
    return true;
}

std::string GameObjectProxyGroup::ToString() const {
    const std::size_t count = objects ? objects->size() : 0;
    std::string text = engine::StringFormat("EnemyHordeProxy containing {0} enemies\n", count);
    for (std::size_t i = 0; i < count; ++i) {
        text += engine::StringFormat("- {0}\n", (*objects)[i].ToString());
    }
    return text;
}

PlacedInSceneResults GameObjectProxyGroup::PlaceInScene(const std::string& parentName,
                                                        bool updatePrefab) const {
    // Only "Enemies" is looked up. Placing twice under another name, say "Pickups", makes two
    // parents of that name, while a second horde joins the first.
    engine::GameObject* parent =
        parentName == "Enemies" ? engine::GameObject::Find(parentName) : nullptr;
    if (!parent) {
        parent = engine::GameObject::Create(parentName);
    }
    PlacedInSceneResults results;
    results.parent = parent;
    if (objects) {
        for (const GameObjectProxy& capture : *objects) {
            // Each capture raises one of the two counters, so they add up to the group's size. A
            // capture that fails still leaves its placeholder under the parent.
            if (capture.PlaceInScene(parent->transform(), updatePrefab)) {
                ++results.objectsCreated;
            } else {
                ++results.objectsNotCreated;
            }
        }
    }
    return results;
}

std::vector<AssetReference> GameObjectProxyGroup::GetAllAssetReferences() const {
    std::vector<AssetReference> references;
    if (objects) {
        for (const GameObjectProxy& capture : *objects) {
            const std::vector<AssetReference> own = capture.GetAllAssetReferences();
            references.insert(references.end(), own.begin(), own.end());
        }
    }
    return references;
}

std::set<std::string> GameObjectProxyGroup::GetPrefabReferences() const {
    std::set<std::string> references;
    if (objects) {
        for (const GameObjectProxy& capture : *objects) {
            // A capture without a template or without its identifier adds nothing. The set merges
            // repeats, so five captures of two templates give two identifiers.
            if (capture.prefabDetails.hasPrefab && capture.prefabDetails.guid) {
                references.insert(*capture.prefabDetails.guid);
            }
        }
    }
    return references;
}

} // namespace game

/*
 * Keeps two lists of objects that other code can look up. The Locator survives scene loads and the
 * first one wins: later copies remove themselves in Awake. The Finder works the other way round,
 * with the newest one replacing its predecessor. Their static functions go through the current
 * instance and cope with its absence, mostly by returning an empty result or logging a warning,
 * except for Append, which needs a registry.
 */
#include "core/locator.h"

#include <algorithm>

#include "engine/base/format.h"

namespace game {

namespace {

// The text an object shows in the registry dump: "name (Type)", or "null" once destroyed.
std::string Describe(const engine::Object* obj) {
    // Tested before the name and type are read, so the dump can handle entries whose object has
    // gone.
    if (!obj || obj->destroyed()) {
        return "null";
    }
    return obj->name() + " (" + obj->GetType().name() + ")";
}

} // namespace

// Takes the whole object, not just the component, so whatever else sits on the copy goes too.
// Callers return straight afterwards and leave the first instance in place.
void DestroyDuplicate(engine::Component& duplicate) {
    engine::GameObject* obj = duplicate.gameObject();
    // Deactivated first so that nothing on the copy starts or updates before the destroy
    // takes effect; destroying it outright here would free the object inside its own Awake.
    obj->SetActive(false);
    engine::Destroy(obj);
}

// --- Locator ----------------------------------------------------------------------------------

TESSERA_REFLECT(Locator) {}

void Locator::Awake() {
    // Leaving before SetInstance keeps the first registry, and with it the services already listed
    // there.
    if (Exists()) {
        DestroyDuplicate(*this);
        return;
    }
    SetInstance();
    engine::DontDestroyOnLoad(gameObject());
}

// Points into the live registry, or is null without one, so callers test it and fetch it anew
// instead of keeping it.
std::vector<ServiceEntry>* Locator::List() {
    Locator* registry = I().get();
    return registry ? &registry->service : nullptr;
}

int Locator::Count() {
    const std::vector<ServiceEntry>* list = List();
    return list ? static_cast<int>(list->size()) : 0;
}

const std::vector<ServiceEntry>& Locator::Service() {
    // A shared empty list lets the function return a reference even when there is no registry.
    static const std::vector<ServiceEntry> none;
    const std::vector<ServiceEntry>* list = List();
    return list ? *list : none;
}

// Call only once a registry exists, because the list is used without a test. Entries are not
// compared, so registering a component twice lists it twice. The stored type is the object's
// runtime type, not that of the pointer passed in.
void Locator::Append(engine::Component* value) {
    if (!value || value->destroyed()) {
        engine::LogWarning("Locator: refused to register an empty or destroyed service");
        return;
    }
    List()->push_back(ServiceEntry{value, &value->GetType()});
}

// Drops entries that are no longer live and keeps the rest in order of registration.
void Locator::PruneDestroyed(std::vector<ServiceEntry>& list) {
    std::erase_if(list, [](const ServiceEntry& entry) { return !entry.live(); });
}

void Locator::ReportMissingRegistry(const engine::Object* value) {
    engine::LogWarning("Locator: no registry exists yet; " + Describe(value) + " is not registered",
                       value);
}

void Locator::PrintAllServices(const engine::Object* requestedBy) {
    const std::vector<ServiceEntry>* list = List();
    if (!list) {
        engine::Log("<color=cyan>I.PrintAllServices().services: EMPTY</color>\n", requestedBy);
        return;
    }
    engine::Log(engine::StringFormat("<color=cyan>I.PrintAllServices().requestedBy: {0}</color>\n",
                                     Describe(requestedBy)),
                requestedBy);
    // Nothing is pruned first, so a destroyed service still shows up, as "null".
    for (const ServiceEntry& entry : *list) {
        const engine::Component* component = entry.component.get();
        engine::Log(engine::StringFormat("<color=blue>I.PrintAllServices().services: {0}</color>\n",
                                         Describe(component)),
                    component);
    }
}

// --- Finder -----------------------------------------------------------------------------------

TESSERA_REFLECT(Finder) {
    t.Field("item", &Finder::item);
}

// Only the older component is destroyed, not its object, and its items are not carried over. The
// slot is set at once, so lookups reach the new Finder from here on.
void Finder::Awake() {
    Finder* older = Slot().instance.get();
    if (older && older != this) {
        engine::Destroy(older);
    }
    Slot().instance = this;
}

bool Finder::Exists() {
    return static_cast<bool>(Slot().instance);
}

Finder* Finder::Instance() {
    return Slot().instance.get();
}

const std::vector<engine::Ref<engine::Object>>& Finder::Item() {
    static const std::vector<engine::Ref<engine::Object>> none;
    const Finder* finder = Instance();
    return finder ? finder->item : none;
}

// Compares exact types by the address of their type information: an object of a derived class does
// not count as its base class. Emptied references are skipped.
bool Finder::ContainsType(const engine::TypeInfo& type) {
    for (const engine::Ref<engine::Object>& entry : Item()) {
        if (entry && &entry->GetType() == &type) {
            return true;
        }
    }
    return false;
}

// Lists at most one object for a given runtime type when `type` is the type of the value: a second
// one is dropped silently and the first stays. Emptied entries are removed first so that they do
// not pile up.
void Finder::AddObject(engine::Object* value, const engine::TypeInfo& type) {
    Finder* finder = Instance();
    if (!finder) {
        engine::LogWarning("Finder: no Finder in this scene; " + Describe(value) + " is not listed",
                           value);
        return;
    }
    std::erase_if(finder->item, [](const engine::Ref<engine::Object>& entry) { return !entry; });
    if (!ContainsType(type)) {
        finder->item.emplace_back(value);
    }
}

// Looks for the same object, not the same type, and removes its first entry; an object that is not
// listed changes nothing.
void Finder::RemoveObject(const engine::Object* value) {
    Finder* finder = Instance();
    if (!finder) {
        return;
    }
    auto& items = finder->item;
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const engine::Ref<engine::Object>& entry) {
            return entry.get() == value;
        });
    if (found != items.end()) {
        items.erase(found);
    }
}

// Empties the list only; the objects in it live on.
void Finder::Clear() {
    if (Finder* finder = Instance()) {
        finder->item.clear();
    }
}

} // namespace game

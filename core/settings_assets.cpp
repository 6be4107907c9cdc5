/*
 * Fills settings objects from JSON resources by way of their reflected type data, so a settings
 * type lists its fields and needs no parsing code. Fill and FillWithReferences both run FillFrom
 * and differ in the reference reader they pass. IOSAppSettings::Instance creates its asset on
 * first use and keeps it in the engine context.
 */
#include "core/settings_assets.h"

#include "engine/data/services.h"
#include "engine/scene/content.h"

namespace game {

TESSERA_REFLECT(SettingsAsset) {}

bool ScriptableObjectModifier::FillFrom(SettingsAsset& asset, std::string_view resourceName,
                                        engine::RefReader& refs) {
    engine::Resources& resources = engine::ContentResources();
    if (!resources.Exists(resourceName)) {
        return false;
    }
    const engine::Json json = resources.LoadJson(resourceName);
    const engine::TypeInfo& type = asset.GetType();
    const auto named = json.find("type");
    // A "type" member that is absent or not a string is accepted; only a different name is
    // refused. The test precedes the loop, so a refused asset has had no field set.
    if (named != json.end() && named->is_string() && named->get<std::string>() != type.name()) {
        engine::LogWarning("Settings " + std::string(resourceName) + " are a " +
                           named->get<std::string>() + ", not a " + type.name() +
                           "; using empty settings");
        return false;
    }
    for (const auto& [member, value] : json.items()) {
        // "type" labels the resource and is no field, so it must not reach the unknown-field
        // warning.
        if (member == "type") {
            continue;
        }
        const engine::FieldInfo* field = type.FindField(member);
        if (!field) {
            engine::LogWarning("Settings " + std::string(resourceName) + ": " + type.name() +
                               " has no field " + member);
            continue;
        }
        std::string error;
        // A member that fails is logged and the loop goes on, so the result is still true with
        // some fields left at their defaults.
        if (!field->Set(type.SelfOf(asset, *field), value, refs, error)) {
            engine::LogWarning("Settings " + std::string(resourceName) + ": field " + member +
                               ": " + error);
        }
    }
    return true;
}

void ScriptableObjectModifier::Fill(SettingsAsset& asset, std::string_view resourceName) {
    engine::NoRefs noRefs;
    FillFrom(asset, resourceName, noRefs);
}

bool ScriptableObjectModifier::FillWithReferences(SettingsAsset& asset,
                                                  std::string_view resourceName) {
    engine::ContentRefs refs;
    return FillFrom(asset, resourceName, refs);
}

TESSERA_REFLECT(IOSAppSettings) {
    t.Field("iOSStoreID", &IOSAppSettings::iOSStoreID);
}

IOSAppSettings* IOSAppSettings::Instance() {
    // The cache belongs to the current context rather than to a static variable, so another
    // context loads its own asset. An instance left empty by a missing resource is cached as well.
    engine::Ref<IOSAppSettings>& cached = engine::Context::Current().State<State>().instance;
    if (!cached) {
        cached = ScriptableObjectModifier::GetResourceInstance<IOSAppSettings>(
            "Assets/Settings", "Resources", "iOSAppSettings", ".asset");
    }
    return cached.get();
}

} // namespace game

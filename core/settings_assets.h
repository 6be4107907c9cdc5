#pragma once
// Settings assets: objects whose fields come from a JSON file under content/resources, one
// member per reflected field. A missing resource gives an empty instance of the type, kept in
// memory only, so callers never handle an absent asset.

#include <string>
#include <string_view>

#include "engine/core/core.h"

namespace game {

// Base of every settings asset: an engine object with a name.
class SettingsAsset : public engine::Object {
    TESSERA_TYPE(SettingsAsset, engine::Object)
public:
    const std::string& name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

class ScriptableObjectModifier {
public:
    // The asset stored as the resource `resourceName`, or a new empty T when there is none or
    // it is not a T. The two folders and the extension say where the asset lives among the
    // project's files and are not used at run time. The asset belongs to the engine context.
    template <class T>
    static T* GetResourceInstance(std::string_view settingsPathExceptFinalFolder,
                                  std::string_view settingsFinalFolder,
                                  std::string_view resourceName, std::string_view extension);

    // Sets the reflected fields of asset from the resource's JSON members, references included
    // (templates as {"template": "Name"}, assets as {"asset": path}); a member that does not fit
    // its field is logged and skipped. False, with the asset left empty, when the resource is
    // missing or its "type" member names another type.
    static bool FillWithReferences(SettingsAsset& asset, std::string_view resourceName);

private:
    // Sets the reflected fields of asset from the resource's JSON members. Leaves it empty when
    // the resource is missing, or when its "type" member names another type.
    static void Fill(SettingsAsset& asset, std::string_view resourceName);
    static bool FillFrom(SettingsAsset& asset, std::string_view resourceName,
                         engine::RefReader& refs);
};

// The store identity of the iOS build; nothing in the game reads it.
class IOSAppSettings : public SettingsAsset {
    TESSERA_TYPE(IOSAppSettings, SettingsAsset)
public:
    // The cached asset, loaded from the resource "iOSAppSettings" on first use.
    static IOSAppSettings* Instance();

    std::string iOSStoreID = "Insert number here";

private:
    struct State {
        engine::Ref<IOSAppSettings> instance;
    };
};

template <class T>
T* ScriptableObjectModifier::GetResourceInstance(std::string_view /*settingsPathExceptFinalFolder*/,
                                                 std::string_view /*settingsFinalFolder*/,
                                                 std::string_view resourceName,
                                                 std::string_view /*extension*/) {
    T* asset = engine::Context::Current().CreateAsset<T>();
    asset->SetName(std::string(resourceName));
    Fill(*asset, resourceName);
    return asset;
}

} // namespace game

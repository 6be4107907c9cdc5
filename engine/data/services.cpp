/*
 * Gives game code static access to the data services of the current engine context. Calls go
 * through Services(), which fetches that context's DataServices, so the answer follows the
 * context. PlayerPrefs forwards to the Preferences held there, and ProtectedPrefs adds sealing on
 * top of PlayerPrefs, so both share one set of keys.
 */
#include "engine/data/services.h"

#include <filesystem>
#include <memory>

#include "engine/core/context.h"

namespace engine {

namespace {

// Made on first use in each context; writes the preferences at every frame end.
struct DataServices {
    DataServices()
        : preferences(Context::Current().dataFolder()), files(Context::Current().dataFolder()),
          resources(std::filesystem::path(Context::Current().options().contentRoot) / "resources"),
          protectedValues(files) {
        // The hook captures this, so the object must stay at its address for as long as the
        // context can run the hook.
        Context::Current().AddHook(
            Phase::EndOfFrame, [this] { preferences.EndOfFrame(); }, 100);
    }
    Preferences preferences;
    DataFolder files;
    Resources resources;
    // Must be declared after files, which it refers to: members are built in this order and
    // destroyed in reverse.
    ProtectedValues protectedValues;
};

DataServices& Services() {
    return Context::Current().State<DataServices>();
}

} // namespace

Preferences& PlayerPrefs::store() {
    return Services().preferences;
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return store().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return store().GetFloat(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return store().GetString(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    store().SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    store().SetFloat(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    store().SetString(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return store().HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    store().DeleteKey(key);
}
ProtectedValues& ProtectedPrefs::values() {
    return Services().protectedValues;
}
bool ProtectedPrefs::SetString(std::string_view key, std::string_view value) {
    const std::optional<std::string> sealed = values().Seal(value);
    if (sealed) {
        // When sealing fails, an older value under the key stays as it was.
        PlayerPrefs::SetString(key, *sealed);
    }
    return sealed.has_value();
}
std::optional<std::string> ProtectedPrefs::GetString(std::string_view key) {
    if (!PlayerPrefs::HasKey(key)) {
        return std::nullopt;
    }
    // A key holding a number reads as empty text, which Open refuses because the prefix is absent.
    return values().Open(PlayerPrefs::GetString(key));
}
void PlayerPrefs::DeleteAll() {
    store().DeleteAll();
}
void PlayerPrefs::Save() {
    store().Save();
}

DataFolder& DataFiles() {
    return Services().files;
}

Resources& ContentResources() {
    return Services().resources;
}

} // namespace engine

/*
 * Keeps one object per asset path in the current context and finds the loader that makes it on
 * first use. A load checks the path, looks in the context's table, then picks a loader by type or
 * extension and stores the outcome, success or failure. A second table leads from instance ids
 * back to paths, so that AssetRefOf can tell a writer under which path an object is known. Such a
 * reverse lookup counts only when both tables agree.
 */
#include "engine/scene/assets.h"

#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_local.h"

namespace engine {

namespace {

std::unordered_map<std::string, AssetLoader>& GlobalLoaders() {
    // Built on the first call, because registrations run from static initialisers of other source
    // files, whose order against this one is not fixed.
    static std::unordered_map<std::string, AssetLoader> loaders;
    return loaders;
}

struct AssetState {
    struct Entry {
        Ref<Object> asset;
        std::string type;  // the loader key given with the reference; empty: by extension
        std::string error; // why it could not be loaded; empty when it was
    };
    std::unordered_map<std::string, AssetLoader> loaders;
    std::unordered_map<std::string, Entry> byPath;
    // Ids stay here when an asset is destroyed or its path goes to another object, so a hit must
    // be checked against byPath.
    std::unordered_map<int, std::string> pathByInstance;
};

AssetState& State() {
    return Context::Current().State<AssetState>();
}

const AssetLoader* FindLoader(const AssetState& state, const std::string& key) {
    if (auto it = state.loaders.find(key); it != state.loaders.end()) {
        return &it->second;
    }
    const auto& global = GlobalLoaders();
    if (auto it = global.find(key); it != global.end()) {
        return &it->second;
    }
    return nullptr;
}

} // namespace

namespace scene_internal {

bool AssetRefOf(const Object& asset, std::string& path, std::string& type) {
    AssetState& state = State();
    auto it = state.pathByInstance.find(asset.GetInstanceID());
    if (it == state.pathByInstance.end()) {
        return false;
    }
    auto entry = state.byPath.find(it->second);
    // If A and then B are added as "x.mat", A's id still leads to that path, but the entry holds
    // B, so A counts as having no path.
    if (entry == state.byPath.end() || entry->second.asset.get() != &asset) {
        return false;
    }
    path = it->second;
    type = entry->second.type;
    return true;
}

} // namespace scene_internal

void Assets::RegisterLoader(std::string key, AssetLoader loader) {
    GlobalLoaders()[std::move(key)] = std::move(loader);
}

void Assets::RegisterContextLoader(std::string key, AssetLoader loader) {
    State().loaders[std::move(key)] = std::move(loader);
}

Object* Assets::Load(std::string_view path, std::string_view type, std::string& error) {
    std::string why;
    if (!IsSafeContentName(path, why)) {
        error = "refused asset path '" + std::string(path) + "': " + why;
        return nullptr;
    }
    AssetState& state = State();
    const std::string key(path);
    // The path alone is the key: a later request with another type gets the object, or the
    // remembered error, of the first load.
    if (auto it = state.byPath.find(key); it != state.byPath.end()) {
        if (Object* asset = it->second.asset.get()) {
            return asset;
        }
        if (!it->second.error.empty()) {
            error = it->second.error;
            return nullptr;
        }
        // Destroyed since it was loaded: load it again.
    }
    const std::string loaderKey =
        type.empty() ? std::filesystem::path(key).extension().string() : std::string(type);
    AssetState::Entry entry;
    // Keeps only a type the caller gave, not the extension used in its place, so that a written
    // reference names a type only where it was read with one.
    entry.type = std::string(type);
    const AssetLoader* loader = loaderKey.empty() ? nullptr : FindLoader(state, loaderKey);
    Object* asset = nullptr;
    if (!loader) {
        entry.error = "unknown asset '" + key + "': " +
                      (loaderKey.empty() ? std::string("it has no extension and no type")
                                         : "no loader for '" + loaderKey + "'");
    } else {
        // The loader may load other assets, which may rehash byPath: copy it, keep no iterator.
        const AssetLoader load = *loader;
        asset = load(key, ContentFile(key));
        if (!asset) {
            entry.error = "asset '" + key + "' could not be loaded";
        }
    }
    entry.asset = Ref<Object>(asset);
    error = entry.error;
    if (asset) {
        state.pathByInstance[asset->GetInstanceID()] = key;
    }
    state.byPath[key] = std::move(entry);
    return asset;
}

Object* Assets::Load(std::string_view path, std::string_view type) {
    std::string error;
    Object* asset = Load(path, type, error);
    if (!asset) {
        LogWarning(error);
    }
    return asset;
}

void Assets::Add(std::string path, Object& asset) {
    AssetState& state = State();
    // The path is copied here first, since the next statement moves it away.
    state.pathByInstance[asset.GetInstanceID()] = path;
    state.byPath[std::move(path)] = AssetState::Entry{Ref<Object>(&asset), {}, {}};
}

std::string Assets::PathOf(const Object& asset) {
    std::string path;
    std::string type;
    return scene_internal::AssetRefOf(asset, path, type) ? path : std::string();
}

} // namespace engine

#pragma once
// Assets named in content files by path ({"asset": "materials/Metal.mat"}): materials, clips,
// textures and the like, each made by a loader that its engine module registers for a file
// extension or an asset type name. A loaded asset is kept, under its path, for the life of the
// context, so every reference to a path shares one object.
//
//     Object* LoadMaterial(const std::string& path, const std::filesystem::path& file);
//     static const AssetLoaderRegistration kMaterials(".mat", &LoadMaterial);

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

// Makes the asset at `path` (as written in the content file, relative to the content root;
// `file` is where it is on disk) and hands it to the context (Context::CreateAsset). Returns
// nullptr when it cannot, after logging why. Runs on the main thread, inside a load.
using AssetLoader =
    std::function<Object*(const std::string& path, const std::filesystem::path& file)>;

class Assets {
public:
    // A loader for every context. `key` is a file extension with its dot (".mat") or an asset
    // type name ("Material"); a second loader for a key replaces the first. Loaders are code,
    // not state, so they are kept outside the contexts, as the component types are.
    static void RegisterLoader(std::string key, AssetLoader loader);
    // A loader for the current context only; it wins over a loader for every context.
    static void RegisterContextLoader(std::string key, AssetLoader loader);

    // The asset at `path`, loaded on first use by the loader for `type` (when given) or for the
    // path's extension. nullptr, with the reason in `error`, for an unsafe path, a path no
    // loader takes, or a loader that fails; a failure is remembered and not retried.
    static Object* Load(std::string_view path, std::string_view type, std::string& error);
    // The same, logging the reason.
    static Object* Load(std::string_view path, std::string_view type = {});

    // Makes an asset made elsewhere known under `path`: references to the path resolve to it,
    // and references to it are written with the path. The context keeps owning it.
    static void Add(std::string path, Object& asset);
    // The path an asset was loaded or added under; empty when it has none.
    static std::string PathOf(const Object& asset);
};

// Registers a loader for every context from a static initialiser.
struct AssetLoaderRegistration {
    AssetLoaderRegistration(std::string key, AssetLoader loader) {
        Assets::RegisterLoader(std::move(key), std::move(loader));
    }
};

} // namespace engine

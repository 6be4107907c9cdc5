#include "engine/runtime/runtime.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/nav/nav_local.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"
#include "engine/scene/assets.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {

// A scene file's "render" object sets fog and ambient light before its objects awake; a scene
// without one (an interface scene loaded on top of a level) leaves them as they are.
void ApplyRenderSettings(const Scene& scene, const Json& settings) {
    if (!settings.contains("render")) {
        return;
    }
    NoRefs none;
    std::string error;
    RenderSettings::Reset();
    if (!FieldCodec<RenderSettingsData>::Read(settings["render"], RenderSettings::data(), none,
                                              error)) {
        LogWarning(scene.name() + ": render settings: " + error);
    }
}

// content/layers.json, {"layers": {"12": "NPCs", ...}}: the names of the game's own layers, which
// code finds with LayerMask::NameToLayer. No file: the layers keep only the built-in names.
void LoadLayerNames(const Context& context) {
    const std::filesystem::path file =
        std::filesystem::path(context.options().contentRoot) / "layers.json";
    if (!std::filesystem::exists(file)) {
        return;
    }
    std::string error;
    const std::optional<Json> root = ReadContentJson("layers.json", error);
    if (!root || !root->contains("layers") || !(*root)["layers"].is_object()) {
        LogWarning("layers.json: " + (error.empty() ? "no \"layers\" object" : error) +
                   "; the game's layers keep no names");
        return;
    }
    for (const auto& [key, value] : (*root)["layers"].items()) {
        char* end = nullptr;
        const long layer = std::strtol(key.c_str(), &end, 10);
        if (key.empty() || *end != '\0' || layer < 0 || layer > 31 || !value.is_string()) {
            LogWarning("layers.json: entry \"" + key + "\" skipped (a layer 0..31 with a name)");
            continue;
        }
        LayerMask::SetLayerName(static_cast<int>(layer), value.get<std::string>());
    }
}

// "primitives/Cube.primitive": the context's shared mesh of that primitive.
Object* LoadPrimitive(const std::string& path, const std::filesystem::path&) {
    PrimitiveType type{};
    const std::string name = std::filesystem::path(path).stem().string();
    if (!EnumParse(name, type)) {
        LogWarning("unknown primitive mesh '" + path +
                   "' (Cube, Sphere, Capsule, Cylinder, Plane "
                   "or Quad)");
        return nullptr;
    }
    return Mesh::Primitive(type);
}

Object* LoadTexture(const std::string& path, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    Texture2D* texture = Texture2D::Create(2, 2);
    if (bytes.empty() || !texture->LoadImage(bytes)) {
        LogWarning("texture '" + path + "' could not be read");
        Context::Current().DestroyImmediate(texture);
        return nullptr;
    }
    return texture;
}

// A material file: {"shader": "Standard", "color": [1, 0, 0, 1], "mainTexture": "a.png",
// "floats": {"_Glossiness": 0.2}, "colors": {"_EmissionColor": [0, 0, 0, 1]}}.
Object* LoadMaterial(const std::string& path, const std::filesystem::path&) {
    std::string error;
    const std::optional<Json> file = ReadContentJson(path, error);
    if (!file || !file->is_object()) {
        LogWarning("material '" + path + "': " + (error.empty() ? "not an object" : error));
        return nullptr;
    }
    Material* material = Material::Create(file->value("shader", std::string("Standard")));
    NoRefs none;
    auto problem = [&](const std::string& what) { LogWarning("material '" + path + "': " + what); };
    if (file->contains("color")) {
        Color color;
        if (FieldCodec<Color>::Read((*file)["color"], color, none, error)) {
            material->SetColor(color);
        } else {
            problem("color: " + error);
        }
    }
    if (file->contains("mainTexture") && (*file)["mainTexture"].is_string()) {
        const std::string texturePath = (*file)["mainTexture"].get<std::string>();
        if (auto* texture = dynamic_cast<Texture*>(Assets::Load(texturePath))) {
            material->SetMainTexture(texture);
        }
    }
    if (file->contains("floats") && (*file)["floats"].is_object()) {
        for (const auto& [name, value] : (*file)["floats"].items()) {
            if (value.is_number()) {
                material->SetFloat(name, value.get<float>());
            } else {
                problem(name + " is not a number");
            }
        }
    }
    if (file->contains("colors") && (*file)["colors"].is_object()) {
        for (const auto& [name, value] : (*file)["colors"].items()) {
            Color color;
            if (FieldCodec<Color>::Read(value, color, none, error)) {
                material->SetColor(name, color);
            } else {
                problem(name + ": " + error);
            }
        }
    }
    return material;
}

// A sprite file: {"texture": "sprites/ui/Panel.png", "pivot": [0.5, 0.5], "pixelsPerUnit": 100}.
// The sprite covers the whole texture and takes the file's name; pivot and pixels per unit are
// optional.
Object* LoadSprite(const std::string& path, const std::filesystem::path&) {
    std::string error;
    const std::optional<Json> file = ReadContentJson(path, error);
    if (!file || !file->is_object() || !file->contains("texture") ||
        !(*file)["texture"].is_string()) {
        LogWarning("sprite '" + path + "': " + (error.empty() ? "no \"texture\" path" : error));
        return nullptr;
    }
    auto* texture = dynamic_cast<Texture2D*>(Assets::Load((*file)["texture"].get<std::string>()));
    if (!texture) {
        LogWarning("sprite '" + path + "': its texture could not be loaded");
        return nullptr;
    }
    NoRefs none;
    Vector2 pivot(0.5f, 0.5f);
    if (file->contains("pivot") && !FieldCodec<Vector2>::Read((*file)["pivot"], pivot, none, error))
        LogWarning("sprite '" + path + "': pivot: " + error);
    const float pixelsPerUnit = file->value("pixelsPerUnit", 100.0f);
    const Rect whole(0, 0, static_cast<float>(texture->width()),
                     static_cast<float>(texture->height()));
    Sprite* sprite =
        Sprite::Create(texture, whole, pivot, pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f);
    // Named after its file, as pictures are, so that logs and dumps say which one it is.
    if (sprite)
        sprite->SetName(std::filesystem::path(path).stem().string());
    return sprite;
}

const AssetLoaderRegistration kPrimitives(".primitive", &LoadPrimitive);
const AssetLoaderRegistration kTextures(".png", &LoadTexture);
const AssetLoaderRegistration kMaterials(".mat", &LoadMaterial);
const AssetLoaderRegistration kSprites(".sprite", &LoadSprite);

// A scene file's "navigation" object (the agent's build settings) asks for a navigation mesh of
// the static level geometry: every enabled, solid box collider of the loaded scenes that moves
// with no rigid body. The shipped levels come with their meshes, made by scripts/make-navmeshes
// (content/scenes/<scene>.navmesh), used when they were made from the same geometry. Any other
// mesh is built and cached in the data folder under the scene's name, keyed by a hash of that
// geometry, so an unchanged level loads it instead of building it again.
void BuildNavigation(const Scene& scene, const Json& settings) {
    if (!settings.contains("navigation")) {
        return;
    }
    NavMeshBuildSettings build;
    NoRefs none;
    std::string error;
    if (!FieldCodec<NavMeshBuildSettings>::Read(settings["navigation"], build, none, error)) {
        LogWarning(scene.name() + ": navigation settings: " + error);
    }
    std::vector<NavMeshBuildSource> sources;
    for (GameObject* obj : Context::Current().AllObjects(false)) {
        for (BoxCollider* box : obj->GetComponents<BoxCollider>()) {
            if (box->enabled() && !box->isTrigger() && !box->attachedRigidbody()) {
                sources.push_back(NavMeshBuildSource::Box(obj->transform()->localToWorldMatrix(),
                                                          box->center(), box->size()));
            }
        }
    }
    const std::filesystem::path shipped =
        std::filesystem::path(Context::Current().options().contentRoot) / "scenes" /
        (scene.name() + ".navmesh");
    if (InstallShippedNavMesh(shipped, sources, build)) {
        return;
    }
    const std::filesystem::path cache = std::filesystem::path(Context::Current().dataFolder()) /
                                        "navcache" / (scene.name() + ".navcache");
    if (NavMesh::BuildCached(sources, build, cache) == NavMeshBuildStatus::Failed) {
        LogWarning(scene.name() + ": no navigation mesh could be built from " +
                   std::to_string(sources.size()) + " static boxes");
    }
}

// The pointer reaches 3D objects through physics: the nearest solid collider under it.
class PhysicsPointerRaycaster final : public PointerRaycaster3D {
public:
    bool Raycast(const Ray& ray, float maxDistance, int layerMask, PointerHit3D& hit) override {
        RaycastHit found;
        if (!Physics::Raycast(ray, found, maxDistance, layerMask,
                              QueryTriggerInteraction::Ignore) ||
            !found.collider) {
            return false;
        }
        hit.gameObject = found.collider->gameObject();
        hit.distance = found.distance;
        hit.point = found.point;
        hit.normal = found.normal;
        return true;
    }
};

struct Installed {
    bool done = false;
};

} // namespace

void InstallRuntime(Context& context) {
    Installed& installed = context.State<Installed>();
    if (installed.done) {
        return;
    }
    installed.done = true;
    LoadLayerNames(context);
    EventSystem::current().SetRaycaster3D(std::make_unique<PhysicsPointerRaycaster>());
    SceneManager::sceneBuilt().Add([](Scene& scene, const Json& settings) {
        ApplyRenderSettings(scene, settings);
        BuildNavigation(scene, settings);
    });
    SceneManager::sceneLoaded().Add([](Scene& scene, LoadSceneMode mode) {
        // A level without navigation must not keep the last level's mesh.
        if (mode == LoadSceneMode::Single &&
            !SceneManager::GetSceneSettings(scene).contains("navigation")) {
            NavMesh::RemoveAllNavMeshData();
        }
    });
}

} // namespace engine

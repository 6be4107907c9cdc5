#include "core/world_recenter.h"

#include "core/layers.h"
#include "engine/math/mathf.h"
#include "engine/render/terrain.h"
#include "engine/scene/scene_manager.h"

namespace game {

using engine::Time;
using engine::Vector3;
namespace Mathf = engine::Mathf;

TESSERA_REFLECT(WorldRecenter) {
    t.ExecutionOrder(kWorldRecenterOrder);
    t.Field("threshold", &WorldRecenter::threshold);
    t.Field("refreshTerrain", &WorldRecenter::refreshTerrain);
    t.Field("removePrefabRoot", &WorldRecenter::removePrefabRoot);
    t.Field("worldRecenterTime", &WorldRecenter::worldRecenterTime);
    t.Field("objects", &WorldRecenter::objects);
}

namespace {

// The screen fade lives on this layer; it is drawn in screen space and must never move.

// Re-applies the terrain's heights (an empty block at the corner) so that the drawn surface
// and its collision triangles are rebuilt where the terrain now stands.
void RefreshTerrain() {
    engine::Terrain* terrain = engine::Terrain::activeTerrain();
    if (!terrain) {
        return;
    }
    if (engine::TerrainData* data = terrain->terrainData()) {
        data->SetHeights(0, 0, 1, {});
    }
    terrain->Flush();
}

} // namespace

void WorldRecenter::Start() {
    if (!removePrefabRoot) {
        return;
    }
    engine::Transform* prefabRoot = transform()->parent();
    if (!prefabRoot) {
        return; // already at the scene root
    }
    // The player and its rig come as one template; free them so that every part is a root
    // object that a recentering moves by itself.
    while (prefabRoot->childCount() > 0) {
        prefabRoot->GetChild(0)->SetParent(nullptr, true);
    }
    engine::Destroy(prefabRoot->gameObject());
}

void WorldRecenter::LateUpdate() {
    const Vector3 position = transform()->position();
    const float distance = Mathf::Sqrt(position.x * position.x + position.z * position.z);
    if (!(distance > threshold)) {
        return;
    }
    worldRecenterTime = Time::time();
    if (!(Time::timeScale() > 0)) {
        return;
    }
    engine::Scene* scene = gameObject()->scene();
    if (!scene) {
        scene = &engine::SceneManager::GetActiveScene();
    }
    const Vector3 shift(-position.x, 0, -position.z);
    // A copy: the list must not change under the loop whatever moving an object triggers.
    const std::vector<engine::GameObject*> roots = scene->GetRootGameObjects();
    objects.clear();
    for (engine::GameObject* root : roots) {
        if (!root || root->layer() == layers::kScreenFade) {
            continue;
        }
        engine::Transform* moved = root->transform();
        moved->SetPosition(moved->position() + shift);
        objects.emplace_back(moved);
    }
    if (refreshTerrain) {
        RefreshTerrain();
    }
}

} // namespace game

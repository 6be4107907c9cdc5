#include "core/world_recenter.h"

namespace game {

TESSERA_REFLECT(WorldRecenter) {
    t.Field("threshold", &WorldRecenter::threshold);
    t.Field("refreshTerrain", &WorldRecenter::refreshTerrain);
    t.Field("removePrefabRoot", &WorldRecenter::removePrefabRoot);
    t.Field("worldRecenterTime", &WorldRecenter::worldRecenterTime);
    t.Field("objects", &WorldRecenter::objects);
}

// --- stubs: the behaviour is written against these declarations ---

void WorldRecenter::Start() {}
void WorldRecenter::LateUpdate() {}

} // namespace game

#pragma once
// Moves the whole scene back toward the origin when the player has gone beyond `threshold` in
// the horizontal plane, so that far levels keep their float precision. Objects on layer 14 (the
// screen fade) are never moved. Runs after all per-frame updates.

#include <vector>

#include "engine/core/core.h"

namespace game {

// Runs before the camera rig in every phase, so that the camera's snap window opens in the very
// frame of a recentering rather than one frame late.
inline constexpr int kWorldRecenterOrder = -10;

class WorldRecenter : public engine::Behaviour {
    TESSERA_TYPE(WorldRecenter, engine::Behaviour)
public:
    float threshold = 700;        // units from the origin in (x, z) beyond which it recenters
    bool refreshTerrain = true;   // re-apply the active terrain's heights after a shift
    bool removePrefabRoot = true; // at start, the player's parent frees its children and goes
    float worldRecenterTime = 0;  // s, time of the last recentering (read by the camera rig)
    // The root transforms found at the last recentering.
    std::vector<engine::Ref<engine::Transform>> objects;

    void Start() override;
    void LateUpdate() override;
};

} // namespace game

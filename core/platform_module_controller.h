#pragma once
// One module of the scenery conveyor: moves along its own x axis each frame until it reaches
// the manager's action pivot, then jumps back to the origin pivot's x.

#include "engine/core/core.h"

namespace game {

class PlatformModuleController : public engine::Behaviour {
    TESSERA_TYPE(PlatformModuleController, engine::Behaviour)
public:
    engine::Ref<engine::Transform> _transform; // its own, taken when created
    float velocity = 1; // units per frame (not scaled by time); the manager's at start

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool warned_ = false;
};

} // namespace game

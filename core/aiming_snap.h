#pragma once
// Aim assist: while an enemy is under the crosshair the look slows down to the snap
// sensitivity and the camera turns toward the enemy; once the ray leaves it the look returns
// to its own sensitivity.

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace game {

class SmoothMouseLook;

class AimingSnap : public engine::Behaviour {
    TESSERA_TYPE(AimingSnap, engine::Behaviour)
public:
    // Scene values.
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> cameraObject;
    float snapSensitivity = 0;
    float distanceToCheck = 0;
    int layerMask = engine::Physics::DefaultRaycastLayers;
    bool hasSeenEnemy = false;

    void Start() override;
    void Update() override;
    void SetPosition();

private:
    void SetSensitivity(float value);

    engine::Ref<SmoothMouseLook> smoothMouseLook;
    engine::Ref<SmoothMouseLook> thisSmoothMouseLook;
    engine::RaycastHit hit;
    float originalSensitivity = 0;
};

} // namespace game

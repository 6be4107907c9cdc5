#pragma once
// Climbing volumes. A Ladder's trigger keeps the walker climbing while the player stays in it
// (the walker then moves up and down with the look pitch and the jump and crouch inputs); an
// EdgeClimbTrigger pulls the player up over a ledge and switches its own collider off once the
// player has left it (EdgeClimbTriggerActivate switches it on again).
//
// Both find the player object when they start as the `playerObj` of the CameraKick on the main
// camera, and react only to the collider tagged "Player".

#include "engine/core/core.h"

namespace engine {
class Collider;
} // namespace engine

namespace game {

class FPSRigidBodyWalker;
class InputControl;

class Ladder : public engine::Behaviour {
    TESSERA_TYPE(Ladder, engine::Behaviour)
public:
    // false: no footstep choice while on this ladder (the walker's noClimbingSfx).
    bool playClimbingAudio = true;

    void Start() override;
    // Walker climbing.
    void OnTriggerStay(engine::Collider& other) override;
    // Climbing ends; the jump is disarmed and blocked for antiBunnyHopFactor + 0.25 s.
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Ref<engine::GameObject> playerObj;
    engine::Ref<InputControl> InputComponent;
    engine::Ref<FPSRigidBodyWalker> walker; // from playerObj
};

class EdgeClimbTrigger : public engine::Behaviour {
    TESSERA_TYPE(EdgeClimbTrigger, engine::Behaviour)
public:
    float upwardPullForce = 0.3f; // upward velocity change per physics step, units per second

    void Start() override;
    // Pulls the body up and holds the walker climbing, grounded and walking forward.
    void OnTriggerStay(engine::Collider& other) override;
    // Climbing ends and the trigger's own box collider goes off.
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Ref<engine::GameObject> playerObj;
    engine::Ref<FPSRigidBodyWalker> walker; // from playerObj
};

} // namespace game

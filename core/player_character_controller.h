#pragma once
// The melee demo character under the player's control: walks and turns relative to the main
// camera from the "Horizontal" and "Vertical" axes, punches on "Fire1" and kicks on "Fire2",
// each strike switching on one of its four limb colliders until the strike's state is left.

#include <array>

#include "core/attack_limb.h"
#include "core/base_character_controller.h"

namespace game {

class PlayerCharacterController : public BaseCharacterController {
    TESSERA_TYPE(PlayerCharacterController, BaseCharacterController)
public:
    float speedMultiplier = 5;   // kept; not used
    float decelerationSpeed = 5; // per s, how fast Velocity follows the input
    float turnRate = 720;        // degrees per second
    float timeTillRestless = 5;  // s in idle before "IsRestless"
    engine::Vector3 Velocity;    // smoothed input (x, 0, z)
    engine::Vector3 rawVelocity; // raw input (x, 0, z)
    float speed = 0;             // length of Velocity
    float rawSpeed = 0;          // length of rawVelocity
    int stopFrameCount = 0;      // physics steps without input in Locomotion
    float fieldOfView = 90;      // kept; not used
    float sightRange = 5;        // kept; not used
    std::array<engine::Ref<AttackLimb>, 4> attackLimbs; // indexed by eAttackLimb
    engine::Ref<AttackLimb> currentAttackLimb;          // the striking limb; none between strikes

    void Start() override;
    void FixedUpdate() override;
    void UpdateOrientationCasual() override;

private:
    void GatherLimbs();
    void RegisterStates();
    void ReadMovement(float deltaTime);
    void DetectStop();
    void AttackInput();
    void Strike(eAttackLimb limb);
    void EndStrike(const char* boolName);
    void SetBool(const char* name, bool value);
    bool GetBool(const char* name) const;
    void SetFloat(const char* name, float value);
};

} // namespace game

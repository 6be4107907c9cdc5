#pragma once
// The melee demo character's animator-driven core. Each physics step it watches the state of
// animator layer 0 and runs the enter, leave and per-step callbacks registered for the state
// hashes; subclasses fill the maps and steer the facing through the orientation operations.

#include <functional>
#include <map>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace game {

class BaseCharacterController : public engine::Behaviour {
    TESSERA_TYPE(BaseCharacterController, engine::Behaviour)
public:
    using StateCallback = std::function<void(const engine::AnimatorStateInfo&)>;
    using StepCallback = std::function<void(float deltaTime)>;

    // Hashes of the animator states the callbacks are keyed by.
    static const int idleStateHash;          // "Base Layer.Idle"
    static const int restlessStateHash;      // "Base Layer.Idle_Restless"
    static const int stopStateHash;          // "Base Layer.Stop"
    static const int locoStateHash;          // "Base Layer.Locomotion"
    static const int changeDirRunStateHash;  // "ChangeDir.Running"
    static const int changeDirIdleStateHash; // "ChangeDir.Idle"
    static const int punchStateHash;         // "Combat.Punch"
    static const int kickStateHash;          // "Combat.Kick"
    static const int damageStateHash;        // "Damage.Reactions"

    engine::Ref<engine::Animator> animController; // its own, at start
    // Layer 0's state as seen in the last physics step (not reflected: a snapshot).
    engine::AnimatorStateInfo currentBaseState;
    float timeSpentInIdle = 0;                   // s in the idle state
    engine::Ref<engine::GameObject> targetEnemy; // the opponent faced and looked at (scene)
    engine::Vector3 desiredOrientation;          // the facing the character turns toward
    float IKWeight = 0;                          // smoothed look-at weight
    float MotionType = 0; // smoothed presence of a target, 0 to 1; animator float "MotionType"
    // Keyed by the state's full path hash, or by its path in the layer for a state in a
    // sub-state machine ("Combat.Punch"); not reflected.
    std::map<int, StateCallback> EnterState;
    std::map<int, StateCallback> LeaveState;
    std::map<int, StepCallback> UpdateState;

    void Start() override;
    void FixedUpdate() override;
    // Runs the look-at pass every frame: the animator applies the weight after the updates.
    void Update() override;
    virtual void UpdateOrientationCasual();
    virtual void UpdateOrientationAttack();

    // Called from the state callbacks: faces the target when there is one, else casually.
    void UpdateOreintation();
    // The inverse kinematics pass: looks at the target's head height.
    void OnAnimatorIK(int layerIndex);

protected:
    // Turns the forward axis toward desiredOrientation by the fraction (clamped to 0..1).
    void TurnToward(float fraction);
};

} // namespace game

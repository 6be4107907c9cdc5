#pragma once
// Carries out the tank's state every frame: patrol, approach, fire, search and the one batch of
// cubes at death. Owns the engine sound.

#include <vector>

#include "engine/core/core.h"

namespace engine {
class AudioClip;
class AudioSource;
class MeshRenderer;
} // namespace engine

namespace game {

class CubePickupManager;
class AttackController;
class TankIdle;
class TankMovement;
class TankStateController;

class TankAIController : public engine::Behaviour {
    TESSERA_TYPE(TankAIController, engine::Behaviour)
public:
    engine::Ref<TankStateController> _tankStateController; // own, at start
    engine::Ref<TankIdle> _tankIdle;                       // own, at start
    engine::Ref<AttackController> _attackController;       // own, at start
    engine::Ref<TankMovement> _tankMovement;               // own, at start
    // The state controller's at start; looked up by the tag "Player" while missing.
    engine::Ref<engine::GameObject> player;
    // 0 engine at rest, 1 shot, 2 turret turning, 3 engine driving.
    std::vector<engine::Ref<engine::AudioClip>> audioFX;
    engine::Ref<engine::AudioSource> idleSound; // own; the looping engine sound
    // The level's cube pool (CubePickupManager, economy); set on the object or by
    // GetTankReferences.
    engine::Ref<CubePickupManager> CubeManager;
    engine::Ref<engine::MeshRenderer> meshRenderer; // first child's; its material colours the cubes

    void Start() override;
    void Update() override;

    // The actions of one frame for the current state.
    void ActionsController();
    // Engine sound at rest (audioFX[0]).
    void SetNotMovingSound();
    // Puts audioFX[index] on the engine source unless it is there, and plays it unless playing.
    // Nothing when the source or the clip is missing.
    void SetEngineSound(int index);

    static constexpr int kRestSound = 0;
    static constexpr int kShotSound = 1;
    static constexpr int kTurretSound = 2;
    static constexpr int kDrivingSound = 3;

    // audioFX[index], or null when out of range or unset.
    engine::AudioClip* Clip(int index) const;

private:
    void DropCubes();
    bool cubesDropped_ = false; // the death frame has run
};

} // namespace game

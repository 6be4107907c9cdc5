/*
 * Turns the tank's current state into calls on its other components, once per frame. The state is
 * read from the TankStateController; the one change made here is from _Initialized to _Idle. Idle,
 * turret and movement components do the actual work and are skipped when absent, while the engine
 * sound and the cubes dropped at death are handled here. Start has to find the components first,
 * because without a state controller ActionsController does nothing beyond looking for the player.
 */
#include "enemies/tank_ai_controller.h"

#include "economy/cube_pickup_manager.h"
#include "enemies/enemy.h"
#include "enemies/tank_attack_controller.h"
#include "enemies/tank_idle.h"
#include "enemies/tank_movement.h"
#include "enemies/tank_state_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/renderer.h"

namespace game {

namespace {
constexpr float kCubesHeight = 1; // units above the tank's origin where the cubes appear
} // namespace

TESSERA_REFLECT(TankAIController) {
    t.Field("_tankStateController", &TankAIController::_tankStateController);
    t.Field("_tankIdle", &TankAIController::_tankIdle);
    t.Field("_attackController", &TankAIController::_attackController);
    t.Field("_tankMovement", &TankAIController::_tankMovement);
    t.Field("player", &TankAIController::player);
    t.Field("audioFX", &TankAIController::audioFX);
    t.Field("idleSound", &TankAIController::idleSound);
    t.Field("CubeManager", &TankAIController::CubeManager);
    t.Field("meshRenderer", &TankAIController::meshRenderer);
    t.Operation("SetNotMovingSound", &TankAIController::SetNotMovingSound);
}

void TankAIController::Start() {
    _tankStateController = GetComponent<TankStateController>();
    _tankIdle = GetComponent<TankIdle>();
    _attackController = GetComponent<AttackController>();
    _tankMovement = GetComponent<TankMovement>();
    idleSound = GetComponent<engine::AudioSource>();
    if (idleSound) {
        idleSound->SetClip(Clip(kRestSound));
        idleSound->SetLoop(true);
        idleSound->Play();
    }
    if (_tankStateController) {
        player = _tankStateController->player;
    }
    // GetChild(0) needs a child to exist; without one meshRenderer stays as it was set.
    if (transform()->childCount() > 0) {
        meshRenderer = transform()->GetChild(0)->GetComponent<engine::MeshRenderer>();
    }
}

void TankAIController::Update() {
    ActionsController();
}

engine::AudioClip* TankAIController::Clip(int index) const {
    // Both ends are checked before the cast, since a negative index would turn into a huge
    // unsigned one.
    if (index < 0 || index >= static_cast<int>(audioFX.size())) {
        return nullptr;
    }
    return audioFX[static_cast<std::size_t>(index)].get();
}

void TankAIController::ActionsController() {
    // Repeated each frame while the reference is empty, so a player that appears after Start is
    // still picked up.
    if (!player) {
        player = engine::GameObject::FindWithTag("Player");
    }
    TankStateController* state = _tankStateController.get();
    if (!state) {
        return;
    }
    AttackController* turret = _attackController.get();
    switch (state->myAIState) {
    case TankAIStates::_Initialized:
        // Takes up the whole frame; the idle actions begin with the next one.
        state->myAIState = TankAIStates::_Idle;
        break;
    case TankAIStates::_Idle:
        if (_tankIdle) {
            _tankIdle->ChooseWayPoint();
            _tankIdle->IsNotAiming();
        }
        if (turret) {
            turret->StopTurretSound();
            turret->SetLostFalse();
        }
        break;
    case TankAIStates::_Attacking:
        if (turret && player) {
            turret->IsAiming(*player);
        }
        if (_tankMovement && player) {
            _tankMovement->IsMoving(*player->transform());
        }
        if (turret) {
            turret->SetLostFalse();
        }
        break;
    case TankAIStates::_Firing:
        if (turret && player) {
            // The turret is aimed before the shot in the same frame. Movement is not called in
            // this state, hence the sound of the resting engine.
            turret->IsAiming(*player);
            turret->FireProjectile(*player);
        }
        SetNotMovingSound();
        break;
    case TankAIStates::_Searching:
        if (_tankIdle) {
            _tankIdle->IsAISearching();
        }
        if (state->_agent) {
            // With a stopping distance of 0 the agent goes all the way to its destination instead
            // of halting short of it.
            state->_agent->stoppingDistance = 0;
        }
        break;
    case TankAIStates::_Damaged:
        break;
    case TankAIStates::_Death:
        // The state lasts for many frames, so the flag limits the drop to the first. It is set
        // before the call, so a missing cube manager is reported once and not on each frame.
        if (!cubesDropped_) {
            cubesDropped_ = true;
            DropCubes();
        }
        break;
    }
}

void TankAIController::DropCubes() {
    if (!CubeManager) {
        engine::LogWarning("TankAIController: no cube manager; the tank drops no cubes", name());
        return;
    }
    engine::MeshRenderer* body = meshRenderer.get();
    // A tank at height 3 drops its cubes at height 4. Without a renderer the pool is given a null
    // material.
    CubeManager->SpawnBlocks(transform()->position() + engine::Vector3::up() * kCubesHeight,
                             body ? body->material() : nullptr);
}

void TankAIController::SetNotMovingSound() {
    SetEngineSound(kRestSound);
}

// Can be called every frame, as _Firing does through SetNotMovingSound: a clip already in place
// and playing is left alone, so the loop does not restart. The clip is changed before the playing
// test, so a source that is silent after the change is started.
void TankAIController::SetEngineSound(int index) {
    engine::AudioSource* source = idleSound.get();
    engine::AudioClip* clip = Clip(index);
    if (!source || !clip) {
        return;
    }
    if (source->clip() != clip) {
        source->SetClip(clip);
    }
    if (!source->isPlaying()) {
        source->Play();
    }
}

} // namespace game

/*
 * Two trigger volumes that put the player's walker into climbing while the player is inside and
 * take it out again on leaving. Both find the walker at start through the CameraKick on the main
 * camera; without it their handlers do nothing. The ladder only sets flags, while the edge trigger
 * also pushes the player up and forces forward input.
 */
#include "core/ladder.h"

#include "core/camera_kick.h"
#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"

namespace game {

TESSERA_REFLECT(Ladder) {
    t.Field("playClimbingAudio", &Ladder::playClimbingAudio);
}

namespace {

// The player object as the main camera's rig knows it, and the walker on it.
void FindPlayer(engine::Ref<engine::GameObject>& playerObj,
                engine::Ref<FPSRigidBodyWalker>& walker) {
    engine::Camera* camera = engine::Camera::main();
    CameraKick* kick = camera ? camera->GetComponent<CameraKick>() : nullptr;
    if (!kick || !kick->playerObj) {
        engine::LogWarning("Climbing trigger: no CameraKick with a player on the main camera");
        return;
    }
    // The object may lack a walker, so each trigger handler tests for one.
    playerObj = kick->playerObj;
    walker = playerObj->GetComponent<FPSRigidBodyWalker>();
}

} // namespace

void Ladder::Start() {
    FindPlayer(playerObj, walker);
    if (playerObj) {
        InputComponent = playerObj->GetComponent<InputControl>();
    }
}

void Ladder::OnTriggerStay(engine::Collider& other) {
    if (!other.CompareTag("Player") || !walker) {
        return;
    }
    // Set again on each stay call, so a flag cleared elsewhere returns while the player remains
    // inside.
    walker->climbing = true;
    if (!playClimbingAudio) {
        walker->noClimbingSfx = true;
    }
}

void Ladder::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag("Player") || !walker) {
        return;
    }
    walker->climbing = false;
    walker->jumpBtn = false;
    // Lies a quarter of a second ahead: leaving at 8.0 stores 8.25.
    walker->landStartTime = engine::Time::time() + 0.25f;
    walker->noClimbingSfx = false;
}

TESSERA_REFLECT(EdgeClimbTrigger) {
    t.Field("upwardPullForce", &EdgeClimbTrigger::upwardPullForce);
}

void EdgeClimbTrigger::Start() {
    FindPlayer(playerObj, walker);
}

void EdgeClimbTrigger::OnTriggerStay(engine::Collider& other) {
    if (!other.CompareTag("Player") || !walker) {
        return;
    }
    if (engine::Rigidbody* body = walker->rigidbody()) {
        // VelocityChange ignores mass and adds to the velocity on each call, so the upward speed
        // builds up while the player stays inside.
        body->AddForce(engine::Vector3(0, upwardPullForce, 0), engine::ForceMode::VelocityChange);
    }
    walker->climbing = true;
    walker->noClimbingSfx = true;
    walker->inputY = 1;
    walker->grounded = true;
    walker->jumpBtn = false;
}

void EdgeClimbTrigger::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag("Player") || !walker) {
        return;
    }
    walker->climbing = false;
    walker->noClimbingSfx = false;
    // Off until its activator switches it on again.
    if (auto* box = GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(false);
    }
}

} // namespace game

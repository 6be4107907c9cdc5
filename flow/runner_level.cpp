/*
 * Slides the runner's player and truck together along world z and pushes a ragdoll with a repeated
 * impulse. The button handlers only set flags; Update refreshes its references, tests the truck
 * against the road ends and moves both objects through Slide. The ragdoll works independently of
 * the buttons.
 */
#include "flow/runner_level.h"

#include "core/fps_player.h"
#include "engine/base/log.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace game {

TESSERA_REFLECT(strafeStuff) {
    t.Field("truck", &strafeStuff::truck);
    t.Field("clampPivot", &strafeStuff::clampPivot);
}

TESSERA_REFLECT(RunnerLeftRightPlayerMovement) {
    using M = RunnerLeftRightPlayerMovement;
    t.Field("player", &M::player);
    t.Field("truck", &M::truck);
    t.Field("clampPivot", &M::clampPivot);
    // The member carries an underscore because the plain name is already the type's; the field is
    // still registered without it.
    t.Field("strafeStuff", &M::strafeStuff_);
    t.Field("velocity", &M::velocity);
    t.Field("isLeft", &M::isLeft);
    t.Field("isRight", &M::isRight);
    t.Operation("OnLeftClick", &M::OnLeftClick);
    t.Operation("OnRightClick", &M::OnRightClick);
    t.Operation("OnReleaseButtons", &M::OnReleaseButtons);
}

TESSERA_REFLECT(RunnerLevelRagdollController) {
    using R = RunnerLevelRagdollController;
    t.Field("velocity", &R::velocity);
    t.Field("_tr", &R::_tr);
    t.Field("_rb", &R::_rb);
    t.Field("isGrounded", &R::isGrounded);
}

// The player is searched for on every call and becomes null when there is no FPSPlayer. The holder
// is searched for only until found; without one, truck and clampPivot keep their present values.
void RunnerLeftRightPlayerMovement::FindPieces() {
    FPSPlayer* vitals = engine::FindObjectOfType<FPSPlayer>();
    player = vitals ? vitals->gameObject() : nullptr;
    if (!strafeStuff_) {
        strafeStuff_ = engine::FindObjectOfType<strafeStuff>();
    }
    if (strafeStuff_) {
        truck = strafeStuff_->truck;
        clampPivot = strafeStuff_->clampPivot;
    }
}

void RunnerLeftRightPlayerMovement::Update() {
    FindPieces();
    // Both buttons held: forward and back in the same frame, which nets out inside the ends.
    if (isLeft) {
        engine::Log("Click on left button");
        // The truck's position alone decides, and it is tested before the step, so the last step
        // can pass the end: with the end at z 5 and the truck at 4.9, a step of 0.2 lands on 5.1,
        // and the next frame stops.
        if (player && truck && clampPivot[0] &&
            truck->transform()->position().z < clampPivot[0]->position().z) {
            Slide(velocity);
        }
    }
    if (isRight) {
        engine::Log("Click on right button");
        if (player && truck && clampPivot[1] &&
            truck->transform()->position().z > clampPivot[1]->position().z) {
            Slide(-velocity);
        }
    }
}

// Dereferences both objects, so callers check them first. Equal world-space steps keep the gap
// between player and truck, whatever way they are turned.
void RunnerLeftRightPlayerMovement::Slide(float dz) {
    const engine::Vector3 step{0, 0, dz};
    player->transform()->Translate(step, engine::Space::World);
    truck->transform()->Translate(step, engine::Space::World);
}

void RunnerLevelRagdollController::Start() {
    _tr = transform();
    _rb = GetComponent<engine::Rigidbody>();
    isGrounded = true;
}

void RunnerLevelRagdollController::Update() {
    if (isGrounded && _rb) {
        // Applied once per frame without time scaling: at 60 frames a second the default adds up
        // to -48 along x each second.
        _rb->AddForce(velocity, engine::ForceMode::Impulse);
    }
}

void RunnerLevelRagdollController::OnCollisionEnter(const engine::Collision& collision) {
    // A substring match, case-sensitive: a tag such as "GroundLeft" counts too.
    if (collision.gameObject && collision.gameObject->tag().find("Ground") != std::string::npos) {
        isGrounded = true;
    }
}

} // namespace game

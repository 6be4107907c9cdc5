/*
 * Finds the player once through the main camera's CameraKick, then turns the object toward him
 * every frame, either at once or eased about the vertical axis.
 */
#include "enemies/look_at_player.h"

#include "core/camera_kick.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"

namespace game {

TESSERA_REFLECT(LookAtPlayer) {
    t.Field("player_ref", &LookAtPlayer::player_ref);
    t.Field("neutral_Y", &LookAtPlayer::neutral_Y);
    t.Field("damping", &LookAtPlayer::damping);
}

void LookAtPlayer::Start() {
    const engine::Camera* camera = engine::Camera::main();
    const CameraKick* kick = camera ? camera->GetComponent<CameraKick>() : nullptr;
    if (kick && kick->playerObj) {
        player_ref = kick->playerObj;
    } else {
        // player_ref keeps any value set on the object; if it is unset, Update does nothing.
        engine::LogWarning("LookAtPlayer: no main camera with a CameraKick player to look at",
                           name());
    }
}

void LookAtPlayer::Update() {
    if (!player_ref) {
        return;
    }
    const engine::Vector3 playerPosition = player_ref->transform()->position();
    if (!neutral_Y) {
        transform()->LookAt(playerPosition);
        return;
    }
    engine::Vector3 direction = playerPosition - transform()->position();
    direction.y = 0;
    if (direction.sqrMagnitude() < 1e-10f) {
        return; // straight above or below: no heading to turn to
    }
    // Covers a share of the remaining angle, so the turn slows as it closes: damping 3 at 60
    // frames per second gives 0.05, or 5 percent per frame.
    transform()->SetRotation(engine::Quaternion::Slerp(transform()->rotation(),
                                                       engine::Quaternion::LookRotation(direction),
                                                       engine::Time::deltaTime() * damping));
}

} // namespace game

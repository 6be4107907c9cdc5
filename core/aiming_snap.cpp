/*
 * Follows the player at camera height, casts a ray forward each frame and switches two mouse looks
 * between a slowed and a normal sensitivity. Start finds the looks and stores the normal value; a
 * delayed call then copies the camera's pose once. Update does the rest, with hasSeenEnemy
 * carrying from frame to frame whether a snap still has to be undone.
 */
#include "core/aiming_snap.h"

#include "core/smooth_mouse_look.h"
#include "engine/physics/collider.h"

namespace game {

TESSERA_REFLECT(AimingSnap) {
    t.Field("player", &AimingSnap::player);
    t.Field("cameraObject", &AimingSnap::cameraObject);
    t.Field("snapSensitivity", &AimingSnap::snapSensitivity);
    t.Field("distanceToCheck", &AimingSnap::distanceToCheck);
    t.Field("layerMask", &AimingSnap::layerMask);
    t.Field("hasSeenEnemy", &AimingSnap::hasSeenEnemy);
    t.Operation("SetPosition", &AimingSnap::SetPosition);
}

void AimingSnap::Start() {
    if (engine::GameObject* camera = cameraObject.get()) {
        smoothMouseLook = camera->GetComponent<SmoothMouseLook>();
    }
    // Only the camera's look supplies the normal value, which is later written to both looks.
    if (const SmoothMouseLook* look = smoothMouseLook.get())
        originalSensitivity = look->sensitivity;
    thisSmoothMouseLook = GetComponent<SmoothMouseLook>();
    // The camera rig settles during the first second; copy its pose only after that.
    Invoke("SetPosition", 1);
}

void AimingSnap::SetPosition() {
    if (const engine::GameObject* camera = cameraObject.get()) {
        // The lasting effect is the rotation: Update overwrites the position every frame while
        // both player and camera exist.
        transform()->SetPositionAndRotation(camera->transform()->position(),
                                            camera->transform()->rotation());
    }
}

void AimingSnap::SetSensitivity(float value) {
    if (SmoothMouseLook* look = smoothMouseLook.get())
        look->sensitivityAmt = value;
    if (SmoothMouseLook* own = thisSmoothMouseLook.get())
        own->sensitivityAmt = value;
}

void AimingSnap::Update() {
    const engine::GameObject* body = player.get();
    const engine::GameObject* camera = cameraObject.get();
    if (body && camera) {
        const engine::Vector3 at = body->transform()->position();
        transform()->SetPosition({at.x, camera->transform()->position().y, at.z});
    }
    const bool didHit = engine::Physics::Raycast(transform()->position(), transform()->forward(),
                                                 hit, distanceToCheck, layerMask);
    // hit is a member and outlives the frame, so its collider counts only when this frame's ray
    // struck something.
    engine::Collider* collider = didHit ? hit.collider.get() : nullptr;
    if (collider && collider->gameObject()->CompareTag("Enemy")) {
        hasSeenEnemy = true;
        if (SmoothMouseLook* look = smoothMouseLook.get()) {
            look->currentEnemy = collider->gameObject();
            look->isSnapping = true;
        }
        SetSensitivity(snapSensitivity);
        return;
    }
    // An empty ray with no snap pending leaves everything alone. After an enemy, the first empty
    // ray resets once; a ray on any other object resets every frame.
    if (!didHit && !hasSeenEnemy)
        return;
    hasSeenEnemy = false;
    SetSensitivity(originalSensitivity);
    if (SmoothMouseLook* look = smoothMouseLook.get()) {
        look->currentEnemy = nullptr;
        look->isSnapping = false;
    }
}

} // namespace game

/*
 * Turns the player's input into camera sway, idle animation and a stamp for the animal being
 * ridden. Start finds the camera, then the player through it, then the player's components;
 * without an InputControl, Update does nothing. Holding a direction gives a gentle sway each
 * frame, and a jump press starts Stamp, whose Shake routine sways harder for a while. Both paths
 * write randXkick and randYkick just before calling SwayCamera, which reads them.
 */
#include "core/mounted_animal_behaviour.h"

#include "core/camera_kick.h"
#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "core/ironsights.h"
#include "core/player_weapons.h"
#include "core/smooth_mouse_look.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace game {

namespace {
// Applied once per call, so a sway of 10 degrees turns the camera by about 1 degree each time.
constexpr float kSwayShare = 0.1f; // of the way the camera turns toward the sway each frame
} // namespace

TESSERA_REFLECT(mountedAnimalBehaviour) {
    t.Field("playerObj", &mountedAnimalBehaviour::playerObj);
    t.Field("FPSWalkerComponent", &mountedAnimalBehaviour::FPSWalkerComponent);
    t.Field("PlayerWeaponsComponent", &mountedAnimalBehaviour::PlayerWeaponsComponent);
    t.Field("IronsightsComponent", &mountedAnimalBehaviour::IronsightsComponent);
    t.Field("FPSPlayerComponent", &mountedAnimalBehaviour::FPSPlayerComponent);
    t.Field("InputComponent", &mountedAnimalBehaviour::InputComponent);
    t.Field("MouseLookComponent", &mountedAnimalBehaviour::MouseLookComponent);
    t.Field("isMounting", &mountedAnimalBehaviour::isMounting);
    t.Field("hasheadgear", &mountedAnimalBehaviour::hasheadgear);
    t.Field("objectWithAnims", &mountedAnimalBehaviour::objectWithAnims);
    t.Field("firesnd", &mountedAnimalBehaviour::firesnd);
    t.Field("fireSndRandPitch", &mountedAnimalBehaviour::fireSndRandPitch);
    t.Field("duration", &mountedAnimalBehaviour::duration);
    t.Field("magnitude", &mountedAnimalBehaviour::magnitude);
    t.Field("mainCamPos", &mountedAnimalBehaviour::mainCamPos);
    t.Field("mainCamTransform", &mountedAnimalBehaviour::mainCamTransform);
    t.Field("groundEffect", &mountedAnimalBehaviour::groundEffect);
    t.Field("spawnPoint", &mountedAnimalBehaviour::spawnPoint);
    t.Field("bounceDamageZone", &mountedAnimalBehaviour::bounceDamageZone);
    t.Field("idleAnimSpeed", &mountedAnimalBehaviour::idleAnimSpeed);
    t.Field("walkAnimSpeed", &mountedAnimalBehaviour::walkAnimSpeed);
    t.Field("runAnimSpeed", &mountedAnimalBehaviour::runAnimSpeed);
    t.Field("shootAnimSpeed", &mountedAnimalBehaviour::shootAnimSpeed);
    t.Field("kickRotation", &mountedAnimalBehaviour::kickRotation);
    t.Field("kickUp", &mountedAnimalBehaviour::kickUp);
    t.Field("kickSide", &mountedAnimalBehaviour::kickSide);
    t.Field("kickUpAmt", &mountedAnimalBehaviour::kickUpAmt);
    t.Field("kickSideAmt", &mountedAnimalBehaviour::kickSideAmt);
    t.Field("randXkick", &mountedAnimalBehaviour::randXkick);
    t.Field("randYkick", &mountedAnimalBehaviour::randYkick);
    t.Routine("Shake", &mountedAnimalBehaviour::Shake);
}

void mountedAnimalBehaviour::Start() {
    engine::Camera* camera = engine::Camera::main();
    if (camera != nullptr) {
        mainCamTransform = camera->transform();
        mainCamPos = camera->transform()->localPosition();
        // A player set in the scene data wins; the camera's CameraKick is asked only when none is
        // set. This has to come before the component lookups below, which all start from
        // playerObj.
        if (!playerObj) {
            if (auto* kick = camera->GetComponent<CameraKick>()) {
                playerObj = kick->playerObj;
            }
        }
    } else {
        engine::LogWarning("mountedAnimalBehaviour on \"" + name() + "\": no main camera");
    }
    if (playerObj) {
        FPSWalkerComponent = playerObj->GetComponent<FPSRigidBodyWalker>();
        PlayerWeaponsComponent = playerObj->GetComponent<PlayerWeapons>();
        IronsightsComponent = playerObj->GetComponent<Ironsights>();
        FPSPlayerComponent = playerObj->GetComponent<FPSPlayer>();
        InputComponent = playerObj->GetComponent<InputControl>();
        MouseLookComponent = playerObj->GetComponent<SmoothMouseLook>();
    } else {
        engine::LogWarning("mountedAnimalBehaviour on \"" + name() + "\": no player object");
    }
    // The fallback lets an animal with its Animation on this same object work without being wired
    // up.
    if (!objectWithAnims) {
        objectWithAnims = transform();
    }
    if (engine::Animation* anims = Anims()) {
        // Looping is set for the whole component first, then the two firing clips are made
        // exceptions. A clip the model lacks is skipped in each of these loops.
        anims->SetWrapMode(engine::WrapMode::Loop);
        for (const char* once : {"multiShot", "pistolFire"}) {
            if (engine::AnimationState* state = (*anims)[once]) {
                state->SetWrapMode(engine::WrapMode::Once);
            }
        }
        // These clips go to layer -1, a lower layer than that of clips left at zero or above, so
        // that such clips can play over them.
        for (const char* under : {"idle", "moveForward", "runNoWeap"}) {
            if (engine::AnimationState* state = (*anims)[under]) {
                state->SetLayer(-1);
            }
        }
        const std::pair<const char*, float> speeds[] = {{"moveForward", walkAnimSpeed},
                                                        {"idle", idleAnimSpeed},
                                                        {"multiShot", shootAnimSpeed},
                                                        {"runNoWeap", runAnimSpeed}};
        for (const auto& [clip, rate] : speeds) {
            if (engine::AnimationState* state = (*anims)[clip]) {
                state->SetSpeed(rate);
            }
        }
        // Ends anything already playing once the clips are set up; the idle clip then starts from
        // Update.
        anims->Stop();
    }
    // Overrides whatever the scene data holds for this field.
    isMounting = false;
}

void mountedAnimalBehaviour::Update() {
    if (!InputComponent) {
        return;
    }
    const InputControl& input = *InputComponent;
    // Movement is tested first, so a jump pressed while a direction is held does not stamp.
    if (input.leftHold || input.rightHold || input.forwardHold || input.backHold) {
        // With both amounts at 2, the sideways kick is drawn between -0.6 and 0.6 each frame,
        // while the upward one is a steady 0.6.
        randXkick = engine::Random::Range(-0.3f * kickSideAmt, 0.3f * kickSideAmt);
        randYkick = 0.3f * kickUpAmt;
        CrossFadeIdle();
        SwayCamera();
    } else if (input.jumpPress) {
        Stamp();
    } else {
        CrossFadeIdle();
    }
}

// The shake, the sound and the ground effect do not depend on each other: a missing clip or effect
// leaves out only its own part.
void mountedAnimalBehaviour::Stamp() {
    StartRoutine(Shake());
    auto* source = GetComponent<engine::AudioSource>();
    // A muted source would make the volume scale divide by zero; it plays nothing anyway.
    if (source != nullptr && firesnd && source->volume() > 0) {
        source->SetPitch(engine::Random::Range(fireSndRandPitch, 1.0f));
        // Dividing by the source's volume cancels it out, so the stamp is equally loud on any
        // source: at volume 0.5 the scale is 1.8, and 0.5 times 1.8 is 0.9.
        source->PlayOneShot(firesnd.get(), 0.9f / source->volume());
    }
    if (groundEffect && spawnPoint) {
        engine::GameObject* effect =
            engine::Instantiate(*groundEffect, spawnPoint->position(), spawnPoint->rotation());
        if (effect != nullptr) {
            // Attached after being placed at the spawn point, so that it travels with the animal
            // from there.
            effect->transform()->SetParent(transform());
        }
    }
}

// Runs one pass per frame until duration is used up: with duration 0.5 and frames of 0.25 s there
// are two passes. Each stamp starts its own run with its own elapsed time, so runs can overlap.
engine::Routine mountedAnimalBehaviour::Shake() {
    float elapsed = 0;
    while (elapsed < duration) {
        // Switched on in every pass, not just once, because an overlapping run that ends first
        // switches the zone off; the run still going restores it at its next pass.
        if (bounceDamageZone) {
            bounceDamageZone->SetActive(true);
        }
        // Much stronger than the sway of walking: with both amounts at 2, sideways lies between -4
        // and 4 and upward between 3 and 4, drawn anew each frame so the view jitters.
        randXkick = engine::Random::Range(-2 * kickSideAmt, 2 * kickSideAmt);
        randYkick = engine::Random::Range(1.5f * kickUpAmt, 2 * kickUpAmt);
        SwayCamera();
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // Reached even when duration is zero or less, in which case the zone is never switched on by
    // this run.
    if (bounceDamageZone) {
        bounceDamageZone->SetActive(false);
    }
}

// The upward kick is taken from the x angle and the sideways kick from the y angle; roll is left
// alone. Each call starts from the camera's present rotation, so successive kicks add up. From a
// level view, a randYkick of 3 tilts it by about 0.3 degrees per call.
void mountedAnimalBehaviour::SwayCamera() {
    if (!mainCamTransform) {
        return;
    }
    const engine::Quaternion current = mainCamTransform->localRotation();
    const engine::Vector3 euler = current.eulerAngles() - engine::Vector3{randYkick, randXkick, 0};
    mainCamTransform->SetLocalRotation(
        engine::Quaternion::Slerp(current, engine::Quaternion::Euler(euler), kSwayShare));
}

// The clip is checked first, so an animal without an idle clip is left as it is. Update calls this
// on every frame without a stamp.
void mountedAnimalBehaviour::CrossFadeIdle() {
    if (engine::Animation* anims = Anims()) {
        if ((*anims)["idle"] != nullptr) {
            anims->CrossFade("idle");
        }
    }
}

// Looks the component up on each call and gives null when the object is unset or destroyed, so
// callers have to test the result.
engine::Animation* mountedAnimalBehaviour::Anims() const {
    return objectWithAnims ? objectWithAnims->GetComponent<engine::Animation>() : nullptr;
}

} // namespace game

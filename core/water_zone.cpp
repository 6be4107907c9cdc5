/*
 * Runs a volume of water around the player. Start records the scene's fog, ambient light and sun
 * colour, the trigger callbacks set the walker's swimming state from heights against the top of
 * the zone's collider, and Submerge and Surface swap the atmosphere as the camera crosses that
 * height. OnTriggerStay does most of this work. holdBreathState says whether the underwater
 * settings are in force, so each swap happens once per crossing. Leaving the zone or disabling it
 * also goes through Surface, which puts the recorded settings back.
 */
#include "core/water_zone.h"

#include "core/camera_kick.h"
#include "core/fps_rigid_body_walker.h"
#include "core/player_weapons.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"

namespace game {

TESSERA_REFLECT(WaterZone) {
    t.Field("underwaterSound", &WaterZone::underwaterSound);
    t.Field("aboveWaterAudioSources", &WaterZone::aboveWaterAudioSources);
    t.Field("flipWaterPlane", &WaterZone::flipWaterPlane);
    t.Field("waterPlane", &WaterZone::waterPlane);
    t.Field("waterPlaneRot", &WaterZone::waterPlaneRot);
    t.Field("rippleEffect", &WaterZone::rippleEffect);
    t.Field("particlesEffect", &WaterZone::particlesEffect);
    t.Field("waterSplash", &WaterZone::waterSplash);
    t.Field("splashTrail", &WaterZone::splashTrail);
    t.Field("SunlightObj", &WaterZone::SunlightObj);
    t.Field("underwaterSunightColor", &WaterZone::underwaterSunightColor);
    t.Field("underwaterFogEnabled", &WaterZone::underwaterFogEnabled);
    t.Field("underwaterFogMode", &WaterZone::underwaterFogMode);
    t.Field("underwaterFogColor", &WaterZone::underwaterFogColor);
    t.Field("underwaterLightColor", &WaterZone::underwaterLightColor);
    t.Field("underwaterFogDensity", &WaterZone::underwaterFogDensity);
    t.Field("underwaterLinearFogStart", &WaterZone::underwaterLinearFogStart);
    t.Field("underwaterLinearFogEnd", &WaterZone::underwaterLinearFogEnd);
}

namespace {

// Gives null when there is no player or it has no walker, and the callers test for that.
FPSRigidBodyWalker* WalkerOf(const engine::Ref<engine::GameObject>& playerObj) {
    return playerObj ? playerObj->GetComponent<FPSRigidBodyWalker>() : nullptr;
}

} // namespace

void WaterZone::Start() {
    myTransform = transform();
    if (engine::Camera* camera = engine::Camera::main()) {
        mainCamTransform = camera->transform();
        // Player and weapons are taken from the main camera's CameraKick; without it the trigger
        // callbacks do nothing.
        if (auto* kick = camera->GetComponent<CameraKick>()) {
            playerObj = kick->playerObj;
            weaponObj = kick->weaponObj;
        }
    }
    if (!playerObj) {
        engine::LogWarning("WaterZone " + gameObject()->name() +
                           ": no CameraKick with a player on the main camera");
    }
    auto* source = gameObject()->AddComponent<engine::AudioSource>();
    source->SetClip(underwaterSound.get());
    source->SetLoop(true);
    source->SetVolume(0.8f);
    audioSource = source;

    // Must be read before the first dive overwrites these settings. Surface writes exactly these
    // values back, so changes made to them elsewhere after Start are lost at the next surfacing.
    fogEnabled = engine::RenderSettings::fog();
    origFogColor = engine::RenderSettings::fogColor();
    origFogDensity = engine::RenderSettings::fogDensity();
    origFogMode = engine::RenderSettings::fogMode();
    origLinearFogStart = engine::RenderSettings::fogStartDistance();
    origLinearFogEnd = engine::RenderSettings::fogEndDistance();
    origLightColor = engine::RenderSettings::ambientLight();
    if (SunlightObj) {
        origSunightColor = SunlightObj->color();
    }
}

void WaterZone::OnTriggerEnter(engine::Collider& other) {
    FPSRigidBodyWalker* walker = WalkerOf(playerObj);
    // A player who jumps or falls in is handled at once; one who walks in waits for the first
    // OnTriggerStay.
    if (other.CompareTag("Player") && walker && (walker->jumping || !walker->grounded)) {
        OnTriggerStay(other);
    }
}

void WaterZone::OnTriggerStay(engine::Collider& other) {
    FPSRigidBodyWalker* walker = WalkerOf(playerObj);
    auto* zone = GetComponent<engine::Collider>();
    if (!other.CompareTag("Player") || !walker || !zone || !mainCamTransform) {
        return;
    }
    const float surface = zone->bounds().max().y;
    const float top = other.bounds().max().y;
    const float now = engine::Time::time();

    walker->inWater = true;
    // With the surface at 10, a collider top at 10.7 is wading, 10.55 is swimming with belowWater
    // false, and 10.4 is swimming with belowWater true.
    if (top - 0.6f > surface) {
        walker->swimming = false;
    } else {
        // The start time is stamped once per visit. Wading in between does not reset it, as only
        // OnTriggerExit clears swimTimeState.
        if (!swimTimeState) {
            swimTimeState = true;
            walker->swimStartTime = now;
        }
        walker->swimming = true;
        walker->belowWater = top - 0.5f <= surface;
    }

    const engine::Vector3 camera = mainCamTransform->position();
    // The camera has to be 0.02 below the surface to count as under: with the surface at 10, 9.99
    // is still above and 9.97 is submerged.
    if (camera.y + 0.02f > surface) {
        if (holdBreathState) {
            Surface();
        }
        // The ripple is moved only while there is no movement input, and otherwise stays where it
        // was. The tiny lift keeps it from lying in the same plane as the water.
        if (walker->inputX == 0 && walker->inputY == 0 && rippleEffect) {
            const engine::Vector3 feet = playerObj->transform()->position();
            rippleEffect->transform()->SetPosition(
                engine::Vector3(feet.x, surface + 0.0005f, feet.z));
        }
        return;
    }
    if (!holdBreathState) {
        Submerge();
    }
    if (particlesEffect) {
        engine::Transform* particles = particlesEffect->transform();
        // Deep enough, the particles float ahead of the camera. Closer to the surface their height
        // is fixed at particlesYPos below it, directly at the camera's x and z.
        if (camera.y < surface - particlesYPos) {
            particles->SetPosition(camera + mainCamTransform->forward() * particleForwardPos);
        } else {
            particles->SetPosition(engine::Vector3(camera.x, surface - particlesYPos, camera.z));
        }
    }
}

void WaterZone::OnTriggerExit(engine::Collider& other) {
    FPSRigidBodyWalker* walker = WalkerOf(playerObj);
    if (!other.CompareTag("Player") || !walker) {
        return;
    }
    // Leaving with the camera still under (out through the side or the floor of the volume)
    // must not keep the underwater atmosphere.
    if (holdBreathState) {
        Surface();
    }
    // Lets the next visit stamp a new swimStartTime.
    swimTimeState = false;
    walker->inWater = false;
    // Repeated here because Surface clears it only when the camera was under.
    walker->holdingBreath = false;
    walker->belowWater = false;
    walker->swimming = false;
    walker->canWaterJump = true;
}

// Fog and lighting belong to the whole scene, so a zone switched off during a dive would otherwise
// leave them in their underwater state.
void WaterZone::OnDisable() {
    Surface();
}

void WaterZone::Submerge() {
    // Set first, so the following OnTriggerStay calls do not dive again. Unlike swimStartTime,
    // diveStartTime is renewed each time the camera goes under.
    holdBreathState = true;
    if (FPSRigidBodyWalker* walker = WalkerOf(playerObj)) {
        walker->holdingBreath = true;
        walker->diveStartTime = engine::Time::time();
    }
    if (auto* weapons = weaponObj ? weaponObj->GetComponent<PlayerWeapons>() : nullptr) {
        // Copies the three colour channels one by one, which leaves the flash colour's alpha as it
        // was.
        weapons->waterMuzzleFlashColor.r = underwaterFogColor.r;
        weapons->waterMuzzleFlashColor.g = underwaterFogColor.g;
        weapons->waterMuzzleFlashColor.b = underwaterFogColor.b;
    }
    engine::RenderSettings::SetFog(underwaterFogEnabled);
    engine::RenderSettings::SetFogColor(underwaterFogColor);
    engine::RenderSettings::SetFogDensity(underwaterFogDensity);
    engine::RenderSettings::SetFogMode(underwaterFogMode);
    engine::RenderSettings::SetFogStartDistance(underwaterLinearFogStart);
    engine::RenderSettings::SetFogEndDistance(underwaterLinearFogEnd);
    engine::RenderSettings::SetAmbientLight(underwaterLightColor);
    if (SunlightObj) {
        SunlightObj->SetColor(underwaterSunightColor);
    }
    if (flipWaterPlane && waterPlane) {
        waterPlaneRot = waterPlane->eulerAngles();
        // Turns the plane over by its roll alone, so that it faces the camera below; the other two
        // angles are kept.
        waterPlane->SetEulerAngles(engine::Vector3(waterPlaneRot.x, waterPlaneRot.y, 180));
    }
}

void WaterZone::Surface() {
    // Without this test, disabling a zone nobody dived in would write its recorded settings over
    // the current ones.
    if (!holdBreathState) {
        return;
    }
    holdBreathState = false;
    engine::RenderSettings::SetFog(fogEnabled);
    engine::RenderSettings::SetFogColor(origFogColor);
    engine::RenderSettings::SetFogDensity(origFogDensity);
    engine::RenderSettings::SetFogMode(origFogMode);
    engine::RenderSettings::SetFogStartDistance(origLinearFogStart);
    engine::RenderSettings::SetFogEndDistance(origLinearFogEnd);
    engine::RenderSettings::SetAmbientLight(origLightColor);
    if (SunlightObj) {
        SunlightObj->SetColor(origSunightColor);
    }
    if (flipWaterPlane && waterPlane) {
        // The angles are read again, so a turn around x or y made during the dive survives. Roll
        // is set to 0 and not to a saved value, so the plane has to be one that lies at roll 0
        // when seen from above.
        waterPlaneRot = waterPlane->eulerAngles();
        waterPlane->SetEulerAngles(engine::Vector3(waterPlaneRot.x, waterPlaneRot.y, 0));
    }
    if (FPSRigidBodyWalker* walker = WalkerOf(playerObj)) {
        walker->holdingBreath = false;
    }
}

} // namespace game

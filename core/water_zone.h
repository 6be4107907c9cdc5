#pragma once
// A body of water: a volume with a trigger collider. While the player stays inside it sets the
// walker's water states (in water, swimming near the surface, below water, holding breath with
// the camera under), and while the camera is under the surface it swaps the fog, the ambient
// light, the sunlight and the weapon's muzzle flash colour for underwater ones, restoring the
// saved above-water settings when the camera comes up.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"

namespace engine {
class Collider;
} // namespace engine

namespace game {

class WaterZone : public engine::Behaviour {
    TESSERA_TYPE(WaterZone, engine::Behaviour)
public:
    // --- scene values ---
    engine::Ref<engine::AudioClip> underwaterSound; // looped by a source the zone adds at start
    std::vector<engine::Ref<engine::AudioSource>> aboveWaterAudioSources; // not used
    bool flipWaterPlane = true; // turn the water plane over (Euler z 180) while under water
    engine::Ref<engine::Transform> waterPlane;
    engine::Vector3 waterPlaneRot;                   // waterPlane's Euler angles
    engine::Ref<engine::GameObject> rippleEffect;    // put on the surface under a still player
    engine::Ref<engine::GameObject> particlesEffect; // follows the camera under water
    engine::Ref<engine::GameObject> waterSplash;     // not used
    engine::Ref<engine::GameObject> splashTrail;     // not used
    engine::Ref<engine::Light> SunlightObj;          // optional; recoloured under water
    engine::Color underwaterSunightColor{0.15f, 0.32f, 0.4f, 1};
    bool underwaterFogEnabled = false;
    engine::FogMode underwaterFogMode = engine::FogMode::Linear;
    engine::Color underwaterFogColor{0.15f, 0.32f, 0.4f, 1};   // also the muzzle flash's rgb
    engine::Color underwaterLightColor{0.15f, 0.32f, 0.4f, 1}; // ambient light under water
    float underwaterFogDensity = 0.15f;
    float underwaterLinearFogStart = 0;
    float underwaterLinearFogEnd = 15;

    // Remembers the transforms, takes playerObj and weaponObj from the main camera's
    // CameraKick, adds the underwater sound source and saves the above-water settings.
    void Start() override;
    // For the player while jumping or airborne: the stay handling at once.
    void OnTriggerEnter(engine::Collider& other) override;
    // For the collider tagged "Player", every physics step (see the class comment).
    void OnTriggerStay(engine::Collider& other) override;
    // For the player: clears the walker's water states and re-arms swimStartTime.
    void OnTriggerExit(engine::Collider& other) override;
    // A zone unloaded or switched off with the camera under gives the atmosphere back.
    void OnDisable() override;

    // The camera came up (or the player left the zone, or respawned, with the camera under):
    // the saved settings back, the plane back, holding breath cleared. Nothing when the camera
    // was not under.
    void Surface();

private:
    // Camera went under: holding breath, underwater fog, light, sunlight, flash colour, plane.
    void Submerge();

    engine::Ref<engine::GameObject> playerObj;
    engine::Ref<engine::GameObject> weaponObj;
    bool swimTimeState = false;                   // swimStartTime taken since the player last left
    bool holdBreathState = false;                 // the camera is under the surface
    engine::Ref<engine::AudioSource> audioSource; // the one added at start
    // The above-water settings saved at start.
    bool fogEnabled = false;
    engine::FogMode origFogMode = engine::FogMode::ExponentialSquared;
    engine::Color origFogColor;
    engine::Color origLightColor;
    float origFogDensity = 0;
    float origLinearFogStart = 0;
    float origLinearFogEnd = 0;
    engine::Color origSunightColor;
    float particlesYPos = 2.04f;      // depth below the surface the particles stay at
    float particleForwardPos = 3.25f; // distance ahead of a deep camera
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::Transform> mainCamTransform;
};

} // namespace game

#pragma once
// Two small HUD pieces of the player's view: the night-vision goggles, whose buttons turn the
// scene's light green (with a mask over the screen) and back to a dark night, and the lens that
// is hidden while the player aims down the sights.

#include "core/camera_kick.h"
#include "core/fps_player.h"
#include "engine/core/core.h"

namespace game {

class enableNightVision : public engine::Behaviour {
    TESSERA_TYPE(enableNightVision, engine::Behaviour)
public:
    bool nightVision = false; // on; read by the second scripted level
    engine::Ref<nightVisionLocateStuff> nightlocator;
    bool located = false; // the locator was looked for since the goggles were shown
    engine::Ref<engine::GameObject> buttonOn, buttonOff;
    // Scene values, replaced by the locator's children "DirectionalLight" and "Mask" when the
    // scene's locator carries them.
    engine::Ref<engine::GameObject> directionalLight, Mask;

    void EnableNightVision();
    void DisableNightVision();

    void OnEnable() override;
    void Update() override;
};

class deactivateLens : public engine::Behaviour {
    TESSERA_TYPE(deactivateLens, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> Lens;
    engine::Ref<FPSPlayer> player; // from the Locator

    void Start() override;
    void Update() override;
};

} // namespace game

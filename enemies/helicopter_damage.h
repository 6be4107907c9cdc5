#pragma once
// The NPC helicopter's health. A hit flashes the body and the turret red for half a second; at
// zero the helicopter bursts into one cube drop per body material and is removed.

#include <vector>

#include "core/damage_receivers.h"
#include "engine/core/core.h"
#include "engine/math/color.h"

namespace engine {
class Material;
class SkinnedMeshRenderer;
} // namespace engine

namespace game {

class CubePickupManager;
class HelicopterDamage : public engine::Behaviour, public HelicopterDamageReceiver {
    TESSERA_TYPE(HelicopterDamage, engine::Behaviour)
public:
    float health = 0; // preset 1000
    // The CubePickupManager (economy) on "CubePickupManager"; found at start when unset.
    engine::Ref<CubePickupManager> cubePickUpManager;
    // The body; its materials flash and each one is a cube drop. When unset at start, the one
    // on "Helicopter_obj".
    engine::Ref<engine::SkinnedMeshRenderer> helicopterSkinnedRenderer;
    // The turret; its material flashes. When unset at start, the one on "Turret_gun".
    engine::Ref<engine::SkinnedMeshRenderer> turretSkinnedRenderer;
    engine::RoutineHandle flashCorountine; // the last red flash started; run-time only
    // Recorded by the preset; not used by any behaviour.
    std::vector<engine::Ref<engine::Material>> helicopterMaterials;
    std::vector<engine::Color> helicopterOriginalColors;
    engine::Color turretOriginalColor;

    void Start() override;

    // A hit of `damage` points: flash, or burst into cubes at 0 or below.
    void ApplyDamage(int damage) override;
    // Cubes for every body material, then the helicopter object is destroyed.
    void BlockyExplosion();
    void SetMaterialDamageColor();
    void SetMaterialOriginalColor();
    // The red flash: red, 0.5 s of game time, white.
    engine::Routine FlashDamage();
    // Designer preset: health 1000, the cube manager, and the materials' colours.
    void SetUpHelicopterDamage();

private:
    void FindCubeManager();
    bool flashStarted_ = false; // a flash was ever started (flashCorountine is meaningful)
};

} // namespace game

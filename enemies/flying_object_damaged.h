#pragma once
// The flying helicopter's health. No weapon of the game reaches it on its own: a damage sender
// wired in the scene calls ApplyDamage by name. A hit flashes the body red; at zero it asks its
// own object for "DestroyVehicle", which the state controller answers.

#include <vector>

#include "engine/core/core.h"
#include "engine/math/color.h"

namespace engine {
class Material;
class MeshRenderer;
class SkinnedMeshRenderer;
} // namespace engine

namespace game {

class FlyingObjectDamaged : public engine::Behaviour {
    TESSERA_TYPE(FlyingObjectDamaged, engine::Behaviour)
public:
    float health = 0;
    int damageValue = 0; // multiplier applied to each damage
    // Body parts with one material each; the first one's material colours the cubes.
    std::vector<engine::Ref<engine::MeshRenderer>> vehicleRenderers;
    // Body parts with several materials; without mesh renderers the first one's second material
    // colours the cubes.
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> vehicleSkinRenderers;
    engine::RoutineHandle flashCorountine; // the last flash started; run-time only
    engine::Color originalColour;          // restored after a flash; read at start

    void Start() override;

    // Takes damage x damageValue; flashes, or at 0 or below sends "DestroyVehicle".
    void ApplyDamage(int damage);
    // The cube material: the first mesh renderer's, else the second of the first skinned
    // renderer, else none.
    engine::Material* GetVehicleMaterial();
    engine::Routine Flash();

private:
    void PaintMeshRenderers(const engine::Color& color);
    void PaintSkinRenderers(const engine::Color& color);
    bool flashStarted_ = false; // a flash was ever started (flashCorountine is meaningful)
};

} // namespace game

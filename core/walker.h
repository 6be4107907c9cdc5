#pragma once
// A target dummy of the melee demo: wanders by its animator, and dies when its lifetime runs
// out or an attack limb touches it; the object goes once the death animation has played.

#include "engine/core/core.h"

namespace engine {
class Animator;
}

namespace game {

class Walker : public engine::Behaviour {
    TESSERA_TYPE(Walker, engine::Behaviour)
public:
    float lifeTime = 5;                           // s left before it dies on its own
    engine::Ref<engine::GameObject> impactVFX;    // template shown where a limb hits; optional
    bool shouldDie = false;                       // dying: "Die" was set
    engine::Ref<engine::Animator> animController; // its own, at start

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

private:
    void Die();
    void TakeHits(const engine::Collision& collision);
    void SetBool(const char* name, bool value);
};

} // namespace game

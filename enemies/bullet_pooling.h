#pragma once
// Fixed pools of the NPC helicopter's bullets, bombs and explosions. The copies are made once,
// when the helicopter starts; a free copy is one that is not active in the scene, and a caller
// that finds none free goes without: nothing is created later.

#include <vector>

#include "engine/core/core.h"

namespace game {

class BulletPooling : public engine::Behaviour {
    TESSERA_TYPE(BulletPooling, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> helicopterBullet; // bullet template
    engine::Ref<engine::GameObject> helicopterBomb;   // bomb template
    engine::Ref<engine::GameObject> explosion;        // explosion template
    int bulletPoolNumber = 0;    // copies of helicopterBullet; negative counts as 0
    int bombPoolNumber = 0;      // copies of helicopterBomb
    int explosionPoolNumber = 0; // copies of explosion
    std::vector<engine::Ref<engine::GameObject>> bulletList;
    std::vector<engine::Ref<engine::GameObject>> bombList;
    std::vector<engine::Ref<engine::GameObject>> explosionList;

    // Makes the three pools, bullets first, then bombs, then explosions.
    void Start() override;

    // The first copy that is not active in the scene, or nullptr when all are busy.
    engine::GameObject* GetBullet();
    engine::GameObject* GetBomb();
    engine::GameObject* GetExplosion();
};

} // namespace game

#pragma once
// Every `checkTimer` seconds puts a randomly chosen material of `mats` on its mesh renderer.

#include <vector>

#include "engine/core/core.h"

namespace engine {
class Material;
}

namespace game {

class changeSprite : public engine::Behaviour {
    TESSERA_TYPE(changeSprite, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Material>> mats; // the choices
    engine::Ref<engine::Material> currentMat;        // kept; nothing sets it
    float timer = 0;                                 // s since the last change
    float checkTimer = 0;                            // s between two changes

    void Update() override;

private:
    bool warned_ = false;
};

} // namespace game

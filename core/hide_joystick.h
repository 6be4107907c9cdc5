#pragma once
// Hides the on-screen stick in sniper levels (where the player never walks) when the scene asks
// for it, and gives it back when the component is switched off.

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine::ui {
class Image;
} // namespace engine::ui

namespace game {

class HideJoystick : public engine::Behaviour {
    TESSERA_TYPE(HideJoystick, engine::Behaviour)
public:
    bool hideJoystick = false; // scene value

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    bool Hiding() const;

    std::vector<engine::Ref<engine::GameObject>> parts; // knob, then base
    engine::Ref<engine::ui::Image> area;
};

} // namespace game

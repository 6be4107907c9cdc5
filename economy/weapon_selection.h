#pragma once
// A weapon tile of the shop: pressing it turns the carousel, one slide at a time, until the
// tile's weapon is selected. A slide refuses to start while another runs, so a step that falls
// inside a running slide is tried again after the next wait.

#include "engine/core/core.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace game {

class WeaponWorldSpacePage;

class WeaponSelection : public engine::Behaviour {
    TESSERA_TYPE(WeaponSelection, engine::Behaviour)
public:
    engine::Ref<WeaponWorldSpacePage> WWSP; // the scene's carousel, found when the tile starts
    int index = 0;                          // the carousel weapon the tile stands for
    float secondsToWait = 0.5f;             // between two steps

    // Bound to the tile's control.
    void OnClick();

    void Start() override;

private:
    engine::Routine Left();
    engine::Routine Right();
};

// A tile's picture and ammunition label; kept for scenes that carry one.
struct WeaponSelectionObj {
    engine::Ref<engine::ui::Image> WeaponImg;
    engine::Ref<engine::ui::Text> WeaponAmmo;

    static void Reflect(engine::TypeBuilder<WeaponSelectionObj>& t);
};

} // namespace game

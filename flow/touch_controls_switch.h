#pragma once
// Shows the HUD's on-screen stick and buttons where there is touch input and hides them on the
// desktop, where the keyboard and mouse play. It decides when it starts and again only when touch
// support changes, so screens that hide the controls for a while (popups, tutorial steps) are
// not overruled every frame.

#include "engine/core/core.h"

namespace game {

class TouchControlsSwitch : public engine::Behaviour {
    TESSERA_TYPE(TouchControlsSwitch, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> touchControls; // scene value: the group shown with touch

    void Start() override;
    void Update() override;

private:
    void Apply(bool touch);

    bool applied = false;
    bool lastTouch = false;
};

} // namespace game

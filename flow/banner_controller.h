#pragma once
// A banner that grows while the zoom button is held and returns to its size when it is let go.

#include "core/input_control.h"
#include "engine/core/core.h"
#include "engine/math/vector3.h"
#include "engine/ui/ui.h"

namespace game {

class BannerController : public engine::Behaviour {
    TESSERA_TYPE(BannerController, engine::Behaviour)
public:
    engine::Ref<engine::RectTransform> banner;     // scene value
    engine::Ref<InputControl> inputControl;        // found by type when it starts
    engine::Vector3 initialScale, initialPosition; // the banner's, taken when it starts
    engine::Vector3 zoomScale = engine::Vector3(0.0052f, 0.0052f, 0.8f);
    // x and z are replaced by the initial position's when it starts.
    engine::Vector3 zoomPosition = engine::Vector3(0.0052f, 0.0052f, 0.8f);

    void Start() override;
    void Update() override;
};

} // namespace game

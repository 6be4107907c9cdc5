#pragma once
// Hide the night-vision canvas and the crouch button of the interface root: canvasesDeactivator
// when it starts, restartdeactivate from its button.

#include "engine/core/core.h"

namespace game {

class canvasesDeactivator : public engine::Behaviour {
    TESSERA_TYPE(canvasesDeactivator, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> nightCanvas;  // the root's nightVisionGoggles
    engine::Ref<engine::GameObject> crouchbutton; // the root's crouchButton
    bool deactivated = false;                     // kept; nothing reads it

    void Start() override;
};

class restartdeactivate : public engine::Behaviour {
    TESSERA_TYPE(restartdeactivate, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> nightCanvas;
    engine::Ref<engine::GameObject> crouchbutton;

    void Start() override;
    void Deactivate();
};

} // namespace game

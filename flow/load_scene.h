#pragma once
// Scene-load buttons: LoadScene loads its scene (its object's name when none is set) when
// clicked; ButtonClick loads ButtonLocation when its collider is clicked.

#include <string>

#include "engine/core/core.h"
#include "engine/ui/event_system.h"

namespace game {

class LoadScene : public engine::Behaviour {
    TESSERA_TYPE(LoadScene, engine::Behaviour)
public:
    std::string LevelToLoad; // scene name; empty: the object's own name

    void Start() override;
    void OnClick();
};

// The engine delivers a click on an object's collider as a pointer click (PhysicsRaycaster).
class ButtonClick : public engine::Behaviour, public engine::IPointerClickHandler {
    TESSERA_TYPE(ButtonClick, engine::Behaviour)
public:
    std::string ButtonLocation; // scene name

    void OnPointerClick(engine::PointerEventData& eventData) override;
};

} // namespace game

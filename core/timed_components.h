#pragma once
// Components that remove their object a while after it is enabled: timedDeactivate switches it
// off, timedDestroy destroys it. The countdown runs on the game clock (it stands still while the
// time scale is 0) and starts afresh every time the component is enabled; disabling the
// component or its object cancels it.

#include "engine/core/core.h"

namespace game {

class timedDeactivate : public engine::Behaviour {
    TESSERA_TYPE(timedDeactivate, engine::Behaviour)
public:
    int time = 0; // seconds after enabling at which the object is deactivated

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine DeactivateCountdown();
};

class timedDestroy : public engine::Behaviour {
    TESSERA_TYPE(timedDestroy, engine::Behaviour)
public:
    float time = 0; // seconds after enabling at which the object is destroyed

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine DeactivateCountdown();
};

} // namespace game

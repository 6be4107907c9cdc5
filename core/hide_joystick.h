#pragma once
// Scene components that show or hide the on-screen stick per mode: HideJoystick hides it in
// sniper levels (where the player never walks) when the scene asks for it and gives it back when
// switched off, when it also gives the level's TimeManager its usual first time to beat;
// JoystickCheck shows the HUD's stick (UIGamePlay) only in the horde level and keeps it switched
// on.

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine::ui {
class Image;
} // namespace engine::ui

namespace game {

class Joystick;
class TimeManager;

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
    engine::Ref<TimeManager> timeManager; // the level's, when it starts
};

class JoystickCheck : public engine::Behaviour {
    TESSERA_TYPE(JoystickCheck, engine::Behaviour)
public:
    void Start() override;
    void Update() override;

private:
    engine::Ref<Joystick> joystick;
};

} // namespace game

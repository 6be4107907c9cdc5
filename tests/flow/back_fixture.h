#pragma once
// What the back-key and settings tests share: a context with the registry and the launch
// settings object as the first scene makes them, a stand-in popup, and the back key pressed
// and released frame by frame.

#include <gtest/gtest.h>

#include <string>

#include "core/launch_controller.h"
#include "core/locator.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "flow/back_button.h"

namespace game::back_testing {

inline constexpr double kFrame = 0.02;

// A popup as the game's popups are: on the stack while shown; the back key hides it, unless
// it is one that ignores the back key (the loading screen outside levels).
class StandInPopup : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(StandInPopup, engine::Behaviour)
public:
    bool hidesOnBack = true;
    bool leavesStackOnHide = true;
    int backPresses = 0;

    void RemovePopup() override {
        ++backPresses;
        if (hidesOnBack) {
            gameObject()->SetActive(false);
        }
    }
    void OnEnable() override { BackButton::AddPopup(this); }
    void OnDisable() override {
        if (leavesStackOnHide) {
            BackButton::RemovePopup(this);
        }
    }
};

// The world of one test: usable by a fixture or, one per case, inside a table of cases.
struct BackWorld {
    BackWorld() {
        engine::SetConsoleLogging(false);
        engine::GameObject::Create("Locator")->AddComponent<Locator>();
        context.BeginConstruction();
        launch = engine::GameObject::Create("LaunchController")->AddComponent<LaunchController>();
        context.EndConstruction();
        context.ActivateTree(*launch->gameObject());
        context.Step(kFrame);
    }

    StandInPopup* Show(const std::string& name) {
        auto* popup = engine::GameObject::Create(name)->AddComponent<StandInPopup>();
        context.Step(kFrame);
        return popup;
    }

    // Loads the scene at once and lets the load take effect.
    void Enter(const std::string& scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << scene;
        context.Step(kFrame);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), scene);
    }

    // The device's back key: held for a frame, released in the next; the release is the press.
    // One more frame lets a scene load asked for by the press take effect.
    void PressBack() {
        engine::InputFeed::KeyDown(engine::KeyCode::Escape);
        context.Step(kFrame);
        engine::InputFeed::KeyUp(engine::KeyCode::Escape);
        context.Step(kFrame);
        context.Step(kFrame);
    }

    engine::Context context;
    LaunchController* launch = nullptr;
};

class BackTest : public ::testing::Test, public BackWorld {};

} // namespace game::back_testing

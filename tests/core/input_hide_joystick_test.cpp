#include <gtest/gtest.h>

#include "core/hide_joystick.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game::input_hide_joystick_test {

using engine::GameObject;

TEST(HideJoystick, OutsideSniperLevelsTheStickIsShownAndTheSearchIsLogged) {
    engine::SetConsoleLogging(false);
    engine::Context context;
    engine::LogCapture capture;
    GameObject* knob = GameObject::Create("joystick_top_a");
    knob->SetActive(false);
    GameObject* base = GameObject::Create("joystick_bottom");
    auto* hider = GameObject::Create("HideJoystick")->AddComponent<HideJoystick>();
    hider->hideJoystick = true; // set, but the scene is no sniper level
    context.Step(1.0 / 60.0);

    EXPECT_TRUE(knob->activeSelf());
    EXPECT_TRUE(base->activeSelf());
    EXPECT_TRUE(capture.Contains("Number of objects: "));
    EXPECT_TRUE(capture.Contains("joystick_top_a found"));
    EXPECT_TRUE(capture.Contains("joystick_bottom found"));
    EXPECT_TRUE(capture.Contains("joystick_area not found"));

    knob->SetActive(false);
    hider->SetEnabled(false); // no level clock in this scene: showing the stick must not fail
    EXPECT_TRUE(knob->activeSelf());
    engine::SetConsoleLogging(true);
}

} // namespace game::input_hide_joystick_test

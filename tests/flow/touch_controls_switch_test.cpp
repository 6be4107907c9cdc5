// The HUD's touch controls show where there is touch input and hide on the desktop, and are
// decided again only when that changes.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "flow/touch_controls_switch.h"

namespace game {
namespace {

constexpr double kFrame = 0.02;

TEST(TouchControlsSwitch, FollowsTouchSupportAndLeavesOtherHidingAlone) {
    engine::Context context;
    engine::Input::SetTouchSupported(false);
    engine::GameObject* hud = engine::GameObject::Create("GamePlayCanvas");
    engine::GameObject* controls = engine::GameObject::Create("GamePlayButtons");
    controls->transform()->SetParent(hud->transform(), false);
    hud->AddComponent<TouchControlsSwitch>()->touchControls = controls;
    context.Step(kFrame);
    EXPECT_FALSE(controls->activeSelf()) << "the desktop plays with keys and mouse";

    engine::Input::SetTouchSupported(true);
    context.Step(kFrame);
    EXPECT_TRUE(controls->activeSelf());

    // A popup hides the controls for a while: the switch does not undo that every frame.
    controls->SetActive(false);
    context.Step(kFrame);
    EXPECT_FALSE(controls->activeSelf());

    engine::Input::SetTouchSupported(false);
    context.Step(kFrame);
    engine::Input::SetTouchSupported(true);
    context.Step(kFrame);
    EXPECT_TRUE(controls->activeSelf());
}

} // namespace
} // namespace game

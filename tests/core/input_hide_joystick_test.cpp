/*
 * Checks when the on-screen joystick is shown or hidden, which depends on the name of the active
 * scene. HideJoystick looks up the stick's parts by object name and, when disabled, shows them
 * again and resets the level clock if there is one. JoystickCheck instead takes the stick from the
 * HUD, sets its visibility by level and keeps the component enabled. The scene must be named
 * before the first step, because the decision is made from there on.
 */
#include <gtest/gtest.h>

#include "core/hide_joystick.h"
#include "core/touch_controls.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "flow/time_manager.h"
#include "flow/ui_game_play.h"

namespace game::input_hide_joystick_test {

using engine::GameObject;

TEST(HideJoystick, OutsideSniperLevelsTheStickIsShownAndTheSearchIsLogged) {
    engine::SetConsoleLogging(false);
    engine::Context context;
    engine::LogCapture capture;
    // One part starts hidden and joystick_area is left out, so showing, finding and not finding
    // are all covered in one run.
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

TEST(HideJoystick, InSniperLevelsTheStickHidesAndSwitchingOffResetsTheLevelClock) {
    engine::SetConsoleLogging(false);
    engine::Context context;
    // The flag on the component hides nothing by itself; the scene must also be a sniper level,
    // and this name makes it one.
    context.activeScene().SetName("Level1SniperDefence");
    auto* clock = GameObject::Create("TimeManager")->AddComponent<TimeManager>();
    // Starts at 9 and 9 so that the reset to 4 minutes 40 seconds on disabling can be told from an
    // untouched clock.
    clock->m_MinutesToBeat = {9};
    clock->m_SecondsToBeat = {9};
    GameObject* knob = GameObject::Create("joystick_top_a");
    GameObject* base = GameObject::Create("joystick_bottom");
    auto* hider = GameObject::Create("HideJoystick")->AddComponent<HideJoystick>();
    hider->hideJoystick = true;
    context.Step(1.0 / 60.0);
    EXPECT_FALSE(knob->activeSelf());
    EXPECT_FALSE(base->activeSelf());
    knob->SetActive(true);
    context.Step(1.0 / 60.0);
    EXPECT_FALSE(knob->activeSelf()) << "shown again by someone else, hidden again";
    EXPECT_EQ(clock->MinutesToBeat(0), 9);

    hider->SetEnabled(false);
    EXPECT_TRUE(knob->activeSelf());
    EXPECT_TRUE(base->activeSelf());
    EXPECT_EQ(clock->MinutesToBeat(0), 4);
    EXPECT_EQ(clock->SecondsToBeat(0), 40);
    engine::SetConsoleLogging(true);
}

TEST(JoystickCheck, ShowsTheStickOnlyInTheHordeLevelAndKeepsItOn) {
    struct Case {
        const char* scene;
        bool shown;
        // Expected log text, in Chinese: the first row's says that the stick is shown, the others'
        // that it is hidden.
        const char* line;
    };
    // The last name only adds a 2 to the horde level's and is still refused, so a match on the
    // beginning of the name is not enough.
    for (const Case& c :
         {Case{"Level1_Horde_Woods", true, "显示摇杆"}, Case{"Level1Linear", false, "隐藏摇杆"},
          Case{"Level1_Horde_Woods2", false, "隐藏摇杆"}}) {
        engine::SetConsoleLogging(false);
        engine::Context context;
        engine::LogCapture capture;
        context.activeScene().SetName(c.scene);
        GameObject* stickObject = GameObject::Create("joystick_area");
        // Starts in the opposite state, so the check passes only if the component really changed
        // it.
        stickObject->SetActive(!c.shown);
        auto* stick = stickObject->AddComponent<Joystick>();
        auto* hud = GameObject::Create("HUD")->AddComponent<UIGamePlay>();
        hud->_controls.joystick = stick;
        GameObject::Create("JoystickCheck")->AddComponent<JoystickCheck>();
        context.Step(1.0 / 60.0);
        EXPECT_EQ(stickObject->activeSelf(), c.shown) << c.scene;
        EXPECT_TRUE(capture.Contains(c.line)) << c.scene;

        // Enabling is separate from visibility: the stick component is switched back on even in
        // levels where its object is hidden.
        stick->SetEnabled(false);
        context.Step(1.0 / 60.0);
        EXPECT_TRUE(stick->enabled()) << c.scene;
        engine::SetConsoleLogging(true);
    }
}

TEST(JoystickCheck, WithoutAHudJoystickItWarnsAndDoesNothing) {
    engine::SetConsoleLogging(false);
    engine::Context context;
    engine::LogCapture capture;
    GameObject::Create("JoystickCheck")->AddComponent<JoystickCheck>();
    // Two frames, so a warning repeated on each update would be counted twice.
    context.StepFrames(2, 1.0 / 60.0);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
    engine::SetConsoleLogging(true);
}

} // namespace game::input_hide_joystick_test

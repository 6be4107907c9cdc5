/*
 * Drives InputControl through simulated keys, axes, touches and interface buttons, and checks the
 * intents it publishes after a frame. A test usually creates the objects inside a live Context,
 * feeds input, steps one frame and reads the fields, so input has to be fed before the step that
 * should see it. Much of the work compares the keyboard path with the touch path, which reads
 * UIInputManager while the interface buttons are shown and the engine's virtual buttons otherwise.
 * The pure helpers for dead zone and pitch are checked on their own, without a Context.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/input_control.h"
#include "core/locator.h"
#include "core/touch_controls.h"
#include "core/ui_input_manager.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/input/input.h"
#include "engine/input/virtual_input.h"
#include "engine/ui/ui.h"
#include "flow/ui_manager.h"

namespace game::input_control_test {

using engine::GameObject;
using engine::InputFeed;
using engine::KeyCode;
using engine::Vector2;
using engine::VirtualInput;

constexpr double kFrame = 1.0 / 60.0;

// Puts an InputControl on a new object and picks its path: true for keyboard and mouse, false for
// touch. The objects go into the current Context, so one must be alive before the call.
InputControl* Make(bool keyboard) {
    auto* control = GameObject::Create("FPS Player")->AddComponent<InputControl>();
    control->keyboard = keyboard;
    return control;
}

// Gives each test its own Context, so held keys and axes do not carry over, and records the log
// while the console stays quiet. Tests that loop over cases use plain TEST instead, because they
// need a new Context for each case.
class InputControlTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    engine::Context context;
    engine::LogCapture capture;
};

// The part of the stick's length beyond the dead zone is rescaled to run from 0 to 1. A length of
// 0.625 with a zone of 0.25 gives (0.625 - 0.25) / 0.75 = 0.5, while 0.2 lies inside the zone and
// gives 0. The rows with a zero stick and with a zone of 1 cover the two divisions by zero that
// the formula could run into.
TEST(InputDeadZone, StretchesTheTravelOutsideTheDeadZone) {
    struct Case {
        Vector2 stick;
        float deadzone;
        float length;
    };
    for (const Case& c :
         {Case{{0.2f, 0}, 0.25f, 0}, Case{{0, 1}, 0.25f, 1}, Case{{0.625f, 0}, 0.25f, 0.5f},
          Case{{0, 0}, 0, 0}, Case{{0.6f, 0.8f}, 0.25f, 1}, Case{{1, 0}, 1, 0}}) {
        const Vector2 out = ApplyDeadZone(c.stick, c.deadzone);
        EXPECT_NEAR(out.magnitude(), c.length, 1e-5f) << c.stick.x << "," << c.stick.y;
        if (c.length > 0) {
            // The cross product of input and output is zero when the two are parallel, so the
            // rescaling has not bent the stick's direction.
            EXPECT_NEAR(out.x * c.stick.y - out.y * c.stick.x, 0, 1e-5f) << "keeps the direction";
        }
    }
}

// Pitch arrives as an angle from 0 to 360, so looking the other way shows up as a large value: 315
// counts as 45 and 290 as 70. Up to 30 degrees the look keeps full speed, 45 and 60 take the first
// slow factor, and 70 takes the second. The rows at 30, 60 and 300 pin down that a boundary
// belongs to the faster band.
TEST(InputTouchLook, FactorFollowsTheCameraPitch) {
    struct Case {
        float pitch;
        float factor;
    };
    for (const Case& c : {Case{10, 1}, Case{350, 1}, Case{30, 1}, Case{45, 0.5f}, Case{315, 0.5f},
                          Case{60, 0.5f}, Case{70, 0.25f}, Case{290, 0.25f}, Case{300, 0.5f}}) {
        EXPECT_FLOAT_EQ(TouchLookFactor(c.pitch, 0.5f, 0.25f), c.factor) << c.pitch;
    }
}

// Opposite keys cancel instead of one winning: A with D gives 0, and W, S and D together leave
// only x = 1. With no stick deflection, the combined move equals the button axes exactly.
TEST(InputControlTable, DirectionKeysGiveButtonAxes) {
    struct Case {
        std::initializer_list<KeyCode> keys;
        float x, y;
    };
    for (const Case& c :
         {Case{{KeyCode::A}, -1, 0}, Case{{KeyCode::D}, 1, 0}, Case{{KeyCode::A, KeyCode::D}, 0, 0},
          Case{{KeyCode::W}, 0, 1}, Case{{KeyCode::S}, 0, -1},
          Case{{KeyCode::W, KeyCode::S, KeyCode::D}, 1, 0}}) {
        // A new Context for each row, or keys pressed for an earlier row would still be down.
        engine::Context fresh;
        auto* control = Make(true);
        for (KeyCode key : c.keys)
            InputFeed::KeyDown(key);
        fresh.Step(kFrame);
        EXPECT_EQ(control->moveXButton, c.x);
        EXPECT_EQ(control->moveYButton, c.y);
        EXPECT_EQ(control->moveX, c.x);
        EXPECT_EQ(control->moveY, c.y);
    }
}

TEST_F(InputControlTest, StickAddsToButtonsAfterTheDeadZone) {
    auto* control = Make(true);
    InputFeed::KeyDown(KeyCode::D);
    VirtualInput::SetAxis("Joystick Move X", 1);
    VirtualInput::SetAxis("Joystick Move Y", 0.2f);
    context.Step(kFrame);
    // The stick's length is sqrt(1 + 0.04), about 1.0198, which the dead zone turns into about
    // 1.0264. Its x share is 1.0264 / 1.0198, about 1.0065, and key D adds 1, so moveX is about
    // 2.0065. The sum is therefore not clamped to 1 here.
    EXPECT_NEAR(control->moveX, 1 + (std::sqrt(1.04f) - 0.25f) / 0.75f / std::sqrt(1.04f), 1e-4f);
    // The zone is measured on the stick's whole length, not on each axis, so y = 0.2 survives
    // although it is below 0.25 by itself.
    EXPECT_GT(control->moveY, 0) << "a deflection inside the dead zone on one axis still counts";
}

TEST_F(InputControlTest, PressesLastOneFrameAndHoldsLastWhileHeld) {
    auto* control = Make(true);
    InputFeed::KeyDown(KeyCode::R);
    InputFeed::KeyDown(KeyCode::Space);
    InputFeed::KeyDown(KeyCode::Alpha3);
    context.Step(kFrame);
    EXPECT_TRUE(control->reloadPress);
    EXPECT_TRUE(control->jumpPress);
    EXPECT_TRUE(control->jumpHold);
    EXPECT_TRUE(control->selectWeap3Press);
    // The keys are not released here, so a press flag that merely mirrored the key state would
    // stay true and fail.
    for (int frame = 0; frame < 3; ++frame) {
        context.Step(kFrame);
        EXPECT_FALSE(control->reloadPress);
        EXPECT_FALSE(control->jumpPress);
        EXPECT_FALSE(control->selectWeap3Press);
        EXPECT_TRUE(control->jumpHold);
    }
    InputFeed::KeyUp(KeyCode::Space);
    context.Step(kFrame);
    EXPECT_FALSE(control->jumpHold);
}

// The axis has to be turned into button edges by remembering the side held on the previous frame.
// Going straight from 1 to -1 is a new press on the left without passing through 0, and returning
// to 0 arms the side again, so the last row presses once more.
TEST_F(InputControlTest, DpadPressesOncePerPushOfASide) {
    auto* control = Make(true);
    struct Step {
        float x;
        bool rightHold, rightPress, leftHold, leftPress;
    };
    for (const Step& s : {Step{1, true, true, false, false}, Step{1, true, false, false, false},
                          Step{-1, false, false, true, true}, Step{-1, false, false, true, false},
                          Step{1, true, true, false, false}, Step{0, false, false, false, false},
                          Step{1, true, true, false, false}}) {
        VirtualInput::SetAxis("Xbox Dpad X", s.x);
        context.Step(kFrame);
        EXPECT_EQ(control->xboxDpadRightHold, s.rightHold) << s.x;
        EXPECT_EQ(control->xboxDpadRightPress, s.rightPress) << s.x;
        EXPECT_EQ(control->xboxDpadLeftHold, s.leftHold) << s.x;
        EXPECT_EQ(control->xboxDpadLeftPress, s.leftPress) << s.x;
    }
}

// Analogue triggers count as held only above a threshold: 0.05 is treated as resting and 0.5 as
// pulled. Both controls live in one Context and read the same axes, so the two paths must agree.
TEST_F(InputControlTest, TriggersHoldFireAndZoomOnBothPaths) {
    auto* keys = Make(true);
    auto* touch = Make(false);
    VirtualInput::SetAxis("Xbox R Trigger", 0.05f);
    VirtualInput::SetAxis("Xbox L Trigger", 0.5f);
    context.Step(kFrame);
    for (InputControl* control : {keys, touch}) {
        EXPECT_FALSE(control->fireHold);
        EXPECT_TRUE(control->zoomHold);
    }
}

// With no interface in the scene, the touch path falls back to the engine buttons, and must then
// derive the same directions from keys and stick as the keyboard path does.
TEST(InputControlTable, KeyboardAndTouchPathsGiveTheSameMoveIntents) {
    struct Case {
        std::initializer_list<KeyCode> keys;
        float stickX, stickY;
    };
    for (const Case& c : {Case{{KeyCode::W}, 0, 0}, Case{{KeyCode::A, KeyCode::S}, 0, 0},
                          Case{{}, 0.7f, -0.7f}, Case{{KeyCode::D}, -0.3f, 0.9f}}) {
        engine::Context fresh;
        auto* keys = Make(true);
        auto* touch = Make(false);
        for (KeyCode key : c.keys)
            InputFeed::KeyDown(key);
        VirtualInput::SetAxis("Joystick Move X", c.stickX);
        VirtualInput::SetAxis("Joystick Move Y", c.stickY);
        fresh.Step(kFrame);
        EXPECT_EQ(keys->leftHold, touch->leftHold);
        EXPECT_EQ(keys->rightHold, touch->rightHold);
        EXPECT_EQ(keys->forwardHold, touch->forwardHold);
        EXPECT_EQ(keys->backHold, touch->backHold);
        EXPECT_FLOAT_EQ(keys->moveX, touch->moveX);
        EXPECT_FLOAT_EQ(keys->moveY, touch->moveY);
        // Rules out a match in which both controls simply reported no movement.
        EXPECT_TRUE(keys->moveX != 0 || keys->moveY != 0);
    }
}

// The virtual buttons are pressed once and not released, so the second step separates the hold,
// which stays true, from the press, which lasts a single frame.
TEST_F(InputControlTest, TouchReadsTheVirtualButtons) {
    auto* touch = Make(false);
    VirtualInput::SetButtonDown("Fire");
    VirtualInput::SetButtonDown("Use");
    VirtualInput::SetButtonDown("Holster Weapon");
    context.Step(kFrame);
    EXPECT_TRUE(touch->fireHold);
    EXPECT_TRUE(touch->useHold);
    EXPECT_TRUE(touch->holsterPress);
    context.Step(kFrame);
    EXPECT_TRUE(touch->fireHold);
    EXPECT_FALSE(touch->holsterPress);
}

// Horizontal look is slowed by pitch in each case, vertical look only while walking. At pitch 70 a
// swipe of (10, 4) gives x = 10 * 0.25 * 2 = 5; y is 4 * 2 = 8 when standing and 4 * 0.25 * 2 = 2
// when walking.
TEST(InputControlTable, TouchLookIsScaledByPitchAndSensitivity) {
    struct Case {
        float pitch;
        bool walking;
        float lookX, lookY;
    };
    // Swipe (10, 4); slow factors 0.5 and 0.25; camera slider at 20 doubles everything.
    for (const Case& c : {Case{10, false, 20, 8}, Case{45, false, 10, 8}, Case{45, true, 10, 4},
                          Case{70, false, 5, 8}, Case{70, true, 5, 2}}) {
        engine::Context fresh;
        engine::PlayerPrefs::SetInt("Camera", 20);
        auto* touch = Make(false);
        touch->m_XLookSlow1 = 0.5f;
        touch->m_XLookSlow2 = 0.25f;
        auto* camera = GameObject::Create("Main Camera")->transform();
        camera->SetLocalEulerAngles({c.pitch, 0, 0});
        touch->m_Camera = camera;
        auto* slide = GameObject::Create("Slide")->AddComponent<Input_SlideOnImage>();
        touch->_Slide = slide;
        if (c.walking)
            InputFeed::KeyDown(KeyCode::W);
        fresh.Step(kFrame);
        // Set after the frame's own update so the still pointer does not clear it first.
        slide->m_delta = Vector2(10, 4);
        // Called by hand to read the delta just set; another step would give the swipe area a
        // chance to clear it.
        touch->Update();
        EXPECT_NEAR(touch->lookX, c.lookX, 1e-4f) << c.pitch;
        EXPECT_NEAR(touch->lookY, c.lookY, 1e-4f) << c.pitch;
    }
}

// The look must be written back to zero when the swipe ends. If lookY kept its last value, the
// camera would go on pitching with no finger moving.
TEST_F(InputControlTest, TouchPitchStopsWhenTheSwipeStops) {
    auto* touch = Make(false);
    auto* slide = GameObject::Create("Slide")->AddComponent<Input_SlideOnImage>();
    touch->_Slide = slide;
    context.Step(kFrame);
    slide->m_delta = Vector2(0, 6);
    touch->Update();
    EXPECT_NE(touch->lookY, 0);
    context.Step(kFrame); // the pointer did not move: the swipe area clears its delta
    EXPECT_EQ(slide->m_delta.y, 0);
    context.Step(kFrame); // the control may have updated before the swipe area did
    EXPECT_EQ(touch->lookY, 0);
}

// The click flips the state rather than setting it, so two clicks end where they began. The
// comparison is made against the starting value for that reason.
TEST_F(InputControlTest, ZoomButtonTogglesAndLogs) {
    auto* touch = Make(false);
    const bool first = touch->zoomHold;
    touch->OnZoomButtonClick();
    EXPECT_NE(touch->zoomHold, first);
    EXPECT_TRUE(capture.Contains("zoom hold: True"));
    touch->OnZoomButtonClick();
    EXPECT_EQ(touch->zoomHold, first);
    EXPECT_TRUE(capture.Contains("zoom hold: False"));
}

// UIZoomButton is given no reference to the control; it has to find the InputControl in the scene
// itself and listen to the Button on its own object.
TEST_F(InputControlTest, ZoomButtonClickReachesTheSceneInputControl) {
    auto* touch = Make(false);
    GameObject* buttonObject = GameObject::Create("ZoomButton");
    auto* button = buttonObject->AddComponent<engine::ui::Button>();
    buttonObject->AddComponent<UIZoomButton>();
    // A frame must pass before the click, so that the components have started and the listener is
    // in place.
    context.Step(kFrame);
    button->onClick.Invoke();
    EXPECT_TRUE(capture.Contains("Click on zoom button"));
    EXPECT_TRUE(touch->zoomHold);
    button->onClick.Invoke();
    EXPECT_FALSE(touch->zoomHold);
}

// The interface's button widget lives with the front end; the input layer only needs its
// held state, which the tests set by hand.
class TestHoldButton : public HoldButton {
    TESSERA_TYPE(TestHoldButton, HoldButton)
};
// Empty because the class adds no fields to those of its base.
TESSERA_REFLECT(TestHoldButton) {}

using ButtonSlot = engine::Ref<HoldButton> UIInputManager::*;

// Lists the interface buttons as member pointers, so that tests can create, clear or pick one in a
// loop. A button added to UIInputManager but not here would stay unset in MakeInterface and would
// not be released between the queries that are checked below.
const std::vector<ButtonSlot>& AllButtonSlots() {
    static const std::vector<ButtonSlot> slots = {
        &UIInputManager::m_RightSwapButton, &UIInputManager::m_LeftSwapButton,
        &UIInputManager::m_FireButton,      &UIInputManager::m_ReloadButton,
        &UIInputManager::m_ZoomButton,      &UIInputManager::m_JumpButton,
        &UIInputManager::m_RunButton,       &UIInputManager::m_CrouchButton,
        &UIInputManager::m_PauseButton,     &UIInputManager::m_PickUpButton};
    return slots;
}

// The interface root, bare: the touch path reads its button group, swipe area and look slider.
UIManager* InterfaceRoot() {
    // Reuses the root that is already there, so MakeInterface and a test can both call this and
    // end up configuring the same object.
    if (UIManager* root = UIManager::instance())
        return root;
    // The Locator is created first, so it is already in place when the UIManager is added.
    if (!Locator::Exists())
        GameObject::Create("Locator")->AddComponent<Locator>();
    return GameObject::Create("UI")->AddComponent<UIManager>();
}

// A gameplay interface: the manager with all ten buttons on the interface root's button group.
UIInputManager* MakeInterface() {
    // The manager sits on the group object itself, and the group is then handed to the root. The
    // touch path starts from that group, so a manager that was created but not linked there would
    // not serve as the shown interface.
    GameObject* group = GameObject::Create("GamePlayButtons");
    auto* manager = group->AddComponent<UIInputManager>();
    for (ButtonSlot slot : AllButtonSlots())
        manager->*slot = GameObject::Create("Button")->AddComponent<TestHoldButton>();
    manager->m_MoveCamera = GameObject::Create("MoveCamera")->AddComponent<UIMovementTouch>();
    InterfaceRoot()->m_GamePlayButtons = group;
    return manager;
}

// The queries are static and go through the current manager, so they must also cope with there
// being none. Hold queries stay true for as long as the button is down; one-shot queries use up
// the press, which means that a second caller in the same frame gets false.
TEST_F(InputControlTest, InterfaceQueriesHoldOrFireOncePerPress) {
    EXPECT_FALSE(UIInputManager::GetFire()) << "no interface: every query reads false";
    EXPECT_FALSE(UIInputManager::GetReload());
    EXPECT_EQ(UIInputManager::GetLookX(), 0);

    UIInputManager* manager = MakeInterface();
    struct Query {
        ButtonSlot slot;
        bool (*read)();
        bool oneShot;
    };
    const Query queries[] = {
        {&UIInputManager::m_FireButton, &UIInputManager::GetFire, false},
        {&UIInputManager::m_RunButton, &UIInputManager::GetRun, false},
        {&UIInputManager::m_CrouchButton, &UIInputManager::GetCrouch, false},
        {&UIInputManager::m_PickUpButton, &UIInputManager::GetPickUp, false},
        {&UIInputManager::m_RightSwapButton, &UIInputManager::GetRightSwap, false},
        {&UIInputManager::m_LeftSwapButton, &UIInputManager::GetleftSwap, false},
        {&UIInputManager::m_ReloadButton, &UIInputManager::GetReload, true},
        {&UIInputManager::m_ZoomButton, &UIInputManager::GetZoom, true},
        {&UIInputManager::m_JumpButton, &UIInputManager::GetJump, true},
        {&UIInputManager::m_PauseButton, &UIInputManager::GetPause, true}};
    for (const Query& pressed : queries) {
        // Clears the whole set first, because a hold button from the previous round keeps its
        // status when it is read.
        for (ButtonSlot slot : AllButtonSlots())
            (manager->*slot)->m_Status = false;
        (manager->*pressed.slot)->m_Status = true;
        // The other queries are read before the pressed one, so a query that wrongly consumed or
        // reported this button would show up here or at the first read below.
        for (const Query& other : queries) {
            if (&other != &pressed) {
                EXPECT_FALSE(other.read()) << "one button answers only its own query";
            }
        }
        EXPECT_TRUE(pressed.read());
        EXPECT_EQ(pressed.read(), !pressed.oneShot) << "a one-shot press goes to its first reader";
    }

    // Directions are plain flags on the manager, not buttons. The run button was cleared in the
    // loop, so GetFastWalk does not get its true from there.
    manager->getForward = true;
    manager->getLeft = true;
    EXPECT_TRUE(UIInputManager::GetForward());
    EXPECT_TRUE(UIInputManager::GetLeft());
    EXPECT_FALSE(UIInputManager::GetBack());
    EXPECT_FALSE(UIInputManager::GetRight());
    EXPECT_TRUE(UIInputManager::GetFastWalk());
}

// The second manager sets getBack so that it would be noticed if the queries reached it. Once the
// first is destroyed the second is not promoted: Exists turns false and queries read false,
// although a manager component is still in the scene.
TEST_F(InputControlTest, TheFirstInterfaceStaysTheInstance) {
    UIInputManager* first = MakeInterface();
    auto* second = GameObject::Create("Second")->AddComponent<UIInputManager>();
    second->getBack = true;
    context.Step(kFrame);
    EXPECT_EQ(UIInputManager::I().get(), first);
    EXPECT_FALSE(UIInputManager::GetBack());
    EXPECT_FALSE(second->destroyPending()) << "a later one is kept, only not asked";
    engine::Destroy(first->gameObject());
    // Destruction is completed by the step, so the checks on the missing instance come after it.
    context.Step(kFrame);
    EXPECT_FALSE(UIInputManager::Exists());
    EXPECT_FALSE(UIInputManager::GetFire());
}

TEST_F(InputControlTest, InterfaceReferencesAreSetByReflection) {
    // A copy goes through the reflected fields: references inside the copied tree must follow.
    GameObject* root = GameObject::Create("GamePlayButtons");
    auto* manager = root->AddComponent<UIInputManager>();
    GameObject* fire = GameObject::Create("Fire");
    fire->transform()->SetParent(root->transform());
    manager->m_FireButton = fire->AddComponent<TestHoldButton>();
    manager->m_MoveCamera = fire->AddComponent<UIMovementTouch>();
    auto* control = GameObject::Create("FPS Player")->AddComponent<InputControl>();
    control->m_Camera = fire->transform();

    // Button and drag area are children of the copied root, so the copy must point to its own
    // child and not to the original's. A field left out of reflection would come out null or
    // stale.
    auto* copy = engine::Instantiate(*root)->GetComponent<UIInputManager>();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->m_FireButton);
    EXPECT_NE(copy->m_FireButton.get(), manager->m_FireButton.get());
    EXPECT_EQ(copy->m_FireButton->transform()->parent(), copy->transform());
    EXPECT_EQ(copy->m_MoveCamera->gameObject(), copy->m_FireButton->gameObject());
    // The camera lies outside the copied object, so here the reference must stay on the original
    // transform.
    EXPECT_EQ(engine::Instantiate(*control)->m_Camera.get(), fire->transform());
}

// Movement is measured between frames from the touch list, not from drag events. The finger has id
// 3 but is the first touch in the list, hence touchIndex 0; mixing up the two would read the wrong
// entry.
TEST_F(InputControlTest, LookDragAreaMeasuresItsFingerPerFrame) {
    UIInputManager* manager = MakeInterface();
    UIMovementTouch* area = manager->m_MoveCamera.get();
    InputFeed::TouchBegan(3, {100, 100});
    // The step puts the touch into the frame's list before the pointer event arrives and looks it
    // up.
    context.Step(kFrame);
    engine::PointerEventData down;
    down.pointerId = 3;
    down.position = Vector2(100, 100);
    area->OnPointerDown(down);
    EXPECT_TRUE(area->pointerDown());
    EXPECT_EQ(area->touchIndex, 0);

    // From (100, 100) to (130, 90) the finger travels (30, -10), which is what the look queries
    // return. The next step has no movement, so the distance must fall back to zero instead of
    // being repeated.
    InputFeed::TouchMoved(3, {130, 90});
    context.Step(kFrame);
    EXPECT_FLOAT_EQ(UIInputManager::GetLookX(), 30);
    EXPECT_FLOAT_EQ(UIInputManager::GetLookY(), -10);
    context.Step(kFrame);
    EXPECT_EQ(area->m_DistanceMoved, Vector2(0, 0)) << "the finger rests";

    area->OnPointerUp(down);
    InputFeed::TouchEnded(3);
    context.Step(kFrame);
    EXPECT_EQ(UIInputManager::GetLookX(), 0);
}

// Each keyboard binding and the touch interface control that stands for it give the same
// intent on the frame they are pressed, and the same on the frame after while still held.
TEST(InputControlTable, KeyboardAndInterfaceButtonsGiveTheSameIntents) {
    using Intent = bool InputIntents::*;
    // One row pairs a key with its button and names the shared intent. The member pointers let the
    // same checks run for both controls.
    struct Case {
        KeyCode key;
        ButtonSlot button;
        Intent intent;
        bool stillHeld; // the intent while the key or button stays down
    };
    for (const Case& c :
         {Case{KeyCode::Mouse0, &UIInputManager::m_FireButton, &InputIntents::fireHold, true},
          Case{KeyCode::C, &UIInputManager::m_CrouchButton, &InputIntents::crouchHold, true},
          Case{KeyCode::LeftShift, &UIInputManager::m_RunButton, &InputIntents::sprintHold, true},
          Case{KeyCode::E, &UIInputManager::m_PickUpButton, &InputIntents::useHold, true},
          Case{KeyCode::R, &UIInputManager::m_ReloadButton, &InputIntents::reloadPress, false},
          Case{KeyCode::Space, &UIInputManager::m_JumpButton, &InputIntents::jumpPress, false},
          Case{KeyCode::P, &UIInputManager::m_PauseButton, &InputIntents::pausePress, false},
          Case{KeyCode::RightBracket, &UIInputManager::m_RightSwapButton,
               &InputIntents::selectNextPress, false},
          Case{KeyCode::LeftBracket, &UIInputManager::m_LeftSwapButton,
               &InputIntents::selectPrevPress, false}}) {
        engine::Context fresh;
        // There is no fixture here, so the console is silenced for each case and switched on again
        // at the end of the loop body.
        engine::SetConsoleLogging(false);
        auto* keys = Make(true);
        auto* touch = Make(false);
        UIInputManager* manager = MakeInterface();
        InputFeed::KeyDown(c.key);
        (manager->*c.button)->m_Status = true;
        fresh.Step(kFrame);
        EXPECT_TRUE(keys->*c.intent) << static_cast<int>(c.key);
        EXPECT_TRUE(touch->*c.intent) << static_cast<int>(c.key);
        fresh.Step(kFrame);
        EXPECT_EQ(keys->*c.intent, c.stillHeld) << static_cast<int>(c.key);
        // The swap buttons step on every held frame; the keys and the one-shots do not.
        const bool swap = c.intent == &InputIntents::selectNextPress ||
                          c.intent == &InputIntents::selectPrevPress;
        EXPECT_EQ(touch->*c.intent, c.stillHeld || swap) << static_cast<int>(c.key);
        engine::SetConsoleLogging(true);
    }
}

TEST(InputControlTable, KeyboardAndInterfaceDirectionsGiveTheSameMove) {
    struct Case {
        std::initializer_list<KeyCode> keys;
        bool left, right, forward, back;
    };
    // The results are copied out by value, because the controls belong to a Context that ends when
    // the lambda returns.
    struct Move {
        bool left, back;
        float x, y;
    };
    // Each side in a context of its own, so the touch path cannot pass by reading the keys.
    const auto byKeys = [](const Case& c) {
        engine::Context fresh;
        auto* keys = Make(true);
        for (KeyCode key : c.keys)
            InputFeed::KeyDown(key);
        fresh.Step(kFrame);
        return Move{keys->leftHold, keys->backHold, keys->moveX, keys->moveY};
    };
    const auto byInterface = [](const Case& c) {
        engine::Context fresh;
        auto* touch = Make(false);
        UIInputManager* manager = MakeInterface();
        manager->getLeft = c.left;
        manager->getRight = c.right;
        manager->getForward = c.forward;
        manager->getBack = c.back;
        fresh.Step(kFrame);
        return Move{touch->leftHold, touch->backHold, touch->moveX, touch->moveY};
    };
    // In the last row left and right cancel to x = 0 while leftHold stays true, and back still
    // gives y = -1. The hold flags therefore report the raw direction, and only the move axes are
    // summed.
    for (const Case& c : {Case{{KeyCode::A}, true, false, false, false},
                          Case{{KeyCode::W, KeyCode::D}, false, true, true, false},
                          Case{{KeyCode::A, KeyCode::D, KeyCode::S}, true, true, false, true}}) {
        const Move keys = byKeys(c);
        const Move touch = byInterface(c);
        EXPECT_EQ(touch.left, keys.left);
        EXPECT_EQ(touch.back, keys.back);
        EXPECT_EQ(touch.x, keys.x);
        EXPECT_EQ(touch.y, keys.y);
        EXPECT_TRUE(keys.x != 0 || keys.y != 0);
    }
}

// The interface zoom button is a one-shot, and each tap it delivers flips zoomHold. Holding the
// state between taps is the control's job, since the button reads false again on the following
// frame.
TEST_F(InputControlTest, InterfaceZoomTapsToggleAndHiddenButtonsUseTheEngineButtons) {
    auto* touch = Make(false);
    UIInputManager* manager = MakeInterface();
    HoldButton* zoom = manager->m_ZoomButton.get();
    zoom->m_Status = true;
    context.Step(kFrame);
    EXPECT_TRUE(touch->zoomHold);
    context.Step(kFrame);
    EXPECT_TRUE(touch->zoomHold) << "the tap was consumed; aiming stays on";
    zoom->m_Status = true;
    context.Step(kFrame);
    EXPECT_FALSE(touch->zoomHold);

    // Hidden buttons: fire and the directions come from the engine buttons, not the interface.
    manager->m_FireButton->m_Status = true;
    manager->getForward = true;
    // Only the group on the root is swapped for an inactive one. The manager stays alive with fire
    // and forward still set, so the false results below show that those flags are ignored while
    // the buttons are hidden.
    engine::GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    InterfaceRoot()->m_GamePlayButtons = hidden;
    context.Step(kFrame);
    EXPECT_FALSE(touch->fireHold);
    EXPECT_FALSE(touch->forwardHold);
    VirtualInput::SetButtonDown("Fire");
    InputFeed::KeyDown(KeyCode::W);
    context.Step(kFrame);
    EXPECT_TRUE(touch->fireHold);
    EXPECT_TRUE(touch->forwardHold);
}

// The group is shown but carries no manager. The touch path must then fall back to the engine
// buttons, and the warning must not be repeated on each of the three frames.
TEST_F(InputControlTest, ShownButtonsWithoutAManagerWarnOnceAndReadTheEngineButtons) {
    auto* touch = Make(false);
    InterfaceRoot()->m_GamePlayButtons = GameObject::Create("GamePlayButtons");
    InputFeed::KeyDown(KeyCode::D);
    context.StepFrames(3, kFrame);
    EXPECT_TRUE(touch->rightHold);
    int warnings = 0;
    for (const engine::LogRecord& record : capture.records())
        warnings += record.message.find("no UIInputManager") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

// The root's swipe area takes precedence over the control's own, and the live slider over the
// stored setting. A slider at 15 scales by 1.5, so (2, 4) becomes (3, 6); the stored 5 would have
// given (1, 2), and the own area far larger values.
TEST_F(InputControlTest, InterfaceSwipeAreaAndSliderDriveTheTouchLook) {
    auto* touch = Make(false);
    MakeInterface();
    auto* own = GameObject::Create("OwnSlide")->AddComponent<Input_SlideOnImage>();
    auto* lent = GameObject::Create("RootSlide")->AddComponent<Input_SlideOnImage>();
    touch->_Slide = own;
    InterfaceRoot()->_Slide = lent;
    auto* slider = GameObject::Create("CameraSlider")->AddComponent<engine::ui::Slider>();
    // The range is raised before the value is set, so that 15 lies within it.
    slider->SetMaxValue(20);
    slider->SetValue(15);
    InterfaceRoot()->m_CameraSlider = slider;
    engine::PlayerPrefs::SetInt("Camera", 5); // the slider wins over the stored value
    context.Step(kFrame);
    own->m_delta = Vector2(100, 100);
    lent->m_delta = Vector2(2, 4);
    touch->Update();
    EXPECT_NEAR(touch->lookX, 3, 1e-4f);
    EXPECT_NEAR(touch->lookY, 6, 1e-4f);
}

// Both components read the same frame of input, so their values can be compared directly. Mouse
// and look stick are fed together to cover the sum of the two sources.
TEST_F(InputControlTest, KeyboardOnlyComponentMatchesTheKeyboardPath) {
    auto* control = Make(true);
    auto* keyboardOnly = GameObject::Create("Desktop")->AddComponent<InputControlKeyboard>();
    InputFeed::KeyDown(KeyCode::W);
    InputFeed::KeyDown(KeyCode::Mouse0);
    InputFeed::KeyDown(KeyCode::Alpha7);
    InputFeed::MouseMoveBy({12, -6});
    InputFeed::Scroll({0, 1});
    VirtualInput::SetAxis("Joystick Look X", 0.8f);
    context.Step(kFrame);
    EXPECT_EQ(keyboardOnly->moveY, control->moveY);
    EXPECT_EQ(keyboardOnly->fireHold, control->fireHold);
    EXPECT_EQ(keyboardOnly->selectWeap7Press, control->selectWeap7Press);
    EXPECT_FLOAT_EQ(keyboardOnly->lookX, control->lookX);
    EXPECT_FLOAT_EQ(keyboardOnly->lookY, control->lookY);
    // Equality alone would also hold if both components ignored the input, so these checks require
    // real values.
    EXPECT_TRUE(keyboardOnly->fireHold && keyboardOnly->selectWeap7Press);
    EXPECT_NE(keyboardOnly->lookX, 0);
    EXPECT_FLOAT_EQ(keyboardOnly->mouseWheel, control->mouseWheel());
    EXPECT_GT(keyboardOnly->mouseWheel, 0);
    EXPECT_FALSE(keyboardOnly->exitHold);
}

} // namespace game::input_control_test

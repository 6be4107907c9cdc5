/*
 * Checks the small interface components one at a time: buttons, swipes, labels, the fader, the
 * banner, deactivators, scene buttons and font scaling. Each test creates just the objects it
 * needs, feeds them pointer events or changed values, and compares the callbacks or widget state.
 * Components that do their work at start or on update need a context step before the result can be
 * read, while events act at once. A few tests use UIRig because their component reads its targets
 * from the interface root.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/input_control.h"
#include "engine/base/log.h"
#include "engine/window/screen.h"
#include "flow/banner_controller.h"
#include "flow/canvases_deactivator.h"
#include "flow/load_scene.h"
#include "flow/radar.h"
#include "flow/sensitivity_percentage.h"
#include "flow/text_scaling_script.h"
#include "flow/texture_manager.h"
#include "flow/ui_button.h"
#include "flow/ui_fader.h"
#include "flow/ui_swipe.h"
#include "tests/flow/ui_rig.h"

namespace game::ui_test {
namespace {

class UIWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    engine::Context context;
};

// Records the callbacks of one button in the order they run.
struct ButtonJournal {
    // Covers both ways of hooking a button: the single down, up and exit slots, and the listener
    // lists. The callbacks capture this journal, so it must not be copied or moved and must
    // outlive the last event sent to the button.
    explicit ButtonJournal(UIButton& button) {
        button.down = [this] { calls += "down "; };
        button.up = [this] { calls += "up "; };
        button.exit = [this] { calls += "exit "; };
        button.AddOnDown([this] { calls += "onDown "; });
        button.AddOnUp([this] { calls += "onUp "; });
    }
    std::string calls;
};

// A release counts only while the button is held. Sliding off ends the hold, so in "dxu" the later
// release runs nothing, just like a release with no press before it.
TEST_F(UIWidgetsTest, ButtonEventsSetTheHeldStateAndRunTheirCallbacks) {
    struct Case {
        const char* name;
        std::string events; // d: down, u: up, x: exit
        std::string calls;
        bool heldAfter;
    };
    const Case cases[] = {
        {"press and release", "du", "down onDown up onUp ", false},
        {"press, slide off, release", "dxu", "down onDown exit ", false},
        {"held", "d", "down onDown ", true},
        {"release without a press", "u", "", false},
    };
    for (const Case& c : cases) {
        auto* button = engine::GameObject::Create("Button")->AddComponent<UIButton>();
        // A new button and journal are made for each case, so no held state or text carries over.
        ButtonJournal journal(*button);
        engine::PointerEventData event;
        for (char e : c.events) {
            if (e == 'd')
                button->OnPointerDown(event);
            else if (e == 'u')
                button->OnPointerUp(event);
            else
                button->OnPointerExit(event);
        }
        EXPECT_EQ(journal.calls, c.calls) << c.name;
        EXPECT_EQ(button->m_Status, c.heldAfter) << c.name;
    }
}

TEST_F(UIWidgetsTest, ListenersCanBeRemovedAndCleared) {
    auto* button = engine::GameObject::Create("Button")->AddComponent<UIButton>();
    int ups = 0, downs = 0;
    // The returned id is what removes this one listener. The two listeners add 1 and 10, so the
    // total tells them apart: after the removal, one click gives 10 and not 11.
    const int first = button->AddOnUp([&] { ++ups; });
    button->AddOnUp([&] { ups += 10; });
    button->AddOnDown([&] { ++downs; });
    button->RemoveOnUp(first);
    engine::PointerEventData event;
    button->OnPointerDown(event);
    button->OnPointerUp(event);
    EXPECT_EQ(ups, 10);
    EXPECT_EQ(downs, 1);
    button->ClearOnUp();
    button->ClearOnDown();
    button->OnPointerDown(event);
    button->OnPointerUp(event);
    // Both counts stay where they were, which shows the cleared lists run nothing on a full press
    // and release.
    EXPECT_EQ(ups, 10);
    EXPECT_EQ(downs, 1);
    // The input layer's one-shot read consumes the press.
    button->OnPointerDown(event);
    // Reading the press also ends the hold, so one press is not acted on twice.
    EXPECT_TRUE(button->TakePress());
    EXPECT_FALSE(button->held());
}

TEST_F(UIWidgetsTest, TheHudListensToItsWeaponButtonsOnlyWhileEnabled) {
    UIRig rig(context);
    auto* next = Child(rig.root, "Next")->AddComponent<UIButton>();
    auto* prev = Child(rig.root, "Prev")->AddComponent<UIButton>();
    // The HUD awoke in the rig with no buttons set. It has to be disabled while they are assigned
    // and enabled again, because it subscribes to them when it is enabled.
    rig.hud->SetEnabled(false);
    rig.hud->nextButton = next;
    rig.hud->prevButton = prev;
    rig.hud->SetEnabled(true);
    EXPECT_EQ(next->onUp.listenerCount(), 1);
    EXPECT_EQ(prev->onUp.listenerCount(), 1);
    engine::LogCapture capture;
    engine::PointerEventData event;
    next->OnPointerDown(event);
    next->OnPointerUp(event); // no weapons registered: a warning, no failure
    EXPECT_TRUE(capture.Contains("no PlayerWeapons registered"));
    rig.hud->SetEnabled(false);
    // Disabling takes the listeners off again. Otherwise each switch off and on would add another
    // one, and a single click would change the weapon several times.
    EXPECT_EQ(next->onUp.listenerCount(), 0);
    EXPECT_EQ(prev->onUp.listenerCount(), 0);
}

TEST_F(UIWidgetsTest, ThePopupsSwitchTogether) {
    UIRig rig(context);
    engine::GameObject* a = Child(rig.root, "A");
    engine::GameObject* b = Child(rig.root, "B", false);
    // The empty last entry checks that a missing popup is skipped and does not stop the others
    // from switching.
    rig.hud->popup = {a, b, {}};
    rig.hud->ActiveAllPopups(true);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    rig.hud->ActiveAllPopups(false);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
}

// The horizontal distance must be more than 50. From 100, a release at 150 moves exactly 50 and
// does nothing, while 151 is a swipe to the right; 50 and 49 mirror this to the left.
TEST_F(UIWidgetsTest, ASwipeCountsOnlyBeyondItsResistance) {
    auto* swipe = engine::GameObject::Create("Swipe")->AddComponent<UISwipe>();
    std::string calls;
    swipe->onSwipeLeft = [&] { calls += "L"; };
    swipe->onSwipeRight = [&] { calls += "R"; };
    struct Case {
        float from, to;
        const char* calls;
    };
    for (const Case& c :
         {Case{100, 150, ""}, Case{100, 151, "R"}, Case{100, 50, ""}, Case{100, 49, "L"}}) {
        calls.clear();
        engine::PointerEventData event;
        event.position = {c.from, 10};
        swipe->OnPointerDown(event);
        // The pointer also moves 290 units vertically, far more than the resistance, to show that
        // height plays no part in the decision.
        event.position = {c.to, 300};
        swipe->OnPointerUp(event);
        EXPECT_EQ(calls, c.calls) << c.from << " -> " << c.to;
        // The direction is cleared by the end of the release, so it cannot be read afterwards;
        // listeners have to use the callbacks.
        EXPECT_EQ(swipe->Direction(), SwipeDirection::None);
    }
    Swipe plain;
    EXPECT_TRUE(plain.IsSwiping(SwipeDirection::None));
    EXPECT_FALSE(plain.IsSwiping(SwipeDirection::Left));
    // Directions are bit flags. The value 3 sets two bits at once, so it answers yes to both left
    // and right.
    plain.SetDirection(static_cast<SwipeDirection>(3));
    EXPECT_TRUE(plain.IsSwiping(SwipeDirection::Left));
    EXPECT_TRUE(plain.IsSwiping(SwipeDirection::Right));
    plain.Reset();
    EXPECT_FALSE(plain.IsSwiping(SwipeDirection::Right));
}

// The label shows the slider value times ten, not its share of the maximum: 10 of 20 reads 100%,
// the neutral sensitivity, and 7 reads 70%.
TEST_F(UIWidgetsTest, TheSensitivityLabelFollowsItsSlider) {
    engine::GameObject* obj = engine::GameObject::Create("Label");
    obj->AddComponent<engine::ui::Text>();
    auto* slider = engine::GameObject::Create("Slider")->AddComponent<engine::ui::Slider>();
    slider->SetMaxValue(20);
    slider->SetValue(10);
    auto* label = obj->AddComponent<SensitivityPercentage>();
    // The slider is set before the first step, when the label hooks up to it. The label's own text
    // reference is not assigned here; the component finds it on its object.
    label->m_Slider = slider;
    context.Step(0.02);
    EXPECT_EQ(label->m_Text->text(), "100%");
    // No step follows this change, so the label must be updating from the slider's change event.
    slider->SetValue(7);
    EXPECT_EQ(label->m_Text->text(), "70%");
}

TEST_F(UIWidgetsTest, TheFaderFadesInOnceThenOutAndRunsTheActions) {
    engine::GameObject* obj = engine::GameObject::Create("Fader");
    auto* image = obj->AddComponent<engine::ui::Image>();
    // The speed, image and colours have to be set before the fader awakes, so it is built in a
    // construction block.
    context.BeginConstruction();
    auto* fader = obj->AddComponent<UIFader>();
    fader->speed = 2;
    fader->image = image;
    fader->fadeInColor = {0, 0, 0, 1};
    fader->fadeOutColor = {0, 0, 0, 1};
    context.EndConstruction();
    context.ActivateTree(*obj);
    EXPECT_EQ(UIFader::instance(), fader);
    EXPECT_EQ(Locator::Get<UIFader>(), nullptr); // no registry in this scene: logged, not fatal

    std::string calls;
    // Fade runs in and then out, calling one action at the end of each half. The FadeIn that
    // follows arrives while this is under way and is dropped along with its action.
    fader->Fade([&] { calls += "in "; }, [&] { calls += "out "; });
    fader->FadeIn([&] { calls += "again "; }); // a second fade-in does nothing
    EXPECT_FLOAT_EQ(image->color().a, 0);
    // At speed 2 a step of 0.05 moves the alpha by 0.1. Ten steps reach 1 and run the first
    // action; the other five bring it back down to 0.5.
    for (int i = 0; i < 15; ++i)
        context.Step(0.05);
    EXPECT_EQ(calls, "in ");
    EXPECT_NEAR(image->color().a, 0.5f, 1e-4f);
    // Five more steps reach 0 and run the second action. The remaining ten must change nothing, so
    // each action is seen to run once.
    for (int i = 0; i < 15; ++i)
        context.Step(0.05);
    EXPECT_EQ(calls, "in out ");
    EXPECT_FLOAT_EQ(image->color().a, 0);

    // A later fader switches itself off and leaves the first as the instance.
    auto* second = engine::GameObject::Create("Fader2")->AddComponent<UIFader>();
    EXPECT_EQ(UIFader::instance(), fader);
    EXPECT_FALSE(second->gameObject()->activeSelf());
}

// With a speed of 0 the colour would make no progress, so the fade has to finish anyway and run
// its action, or whoever waits for it would be stuck. One step is enough.
TEST_F(UIWidgetsTest, AFaderWithoutSpeedStillEnds) {
    auto* fader = engine::GameObject::Create("Fader")->AddComponent<UIFader>();
    fader->speed = 0; // mended: would never reach its colour
    int done = 0;
    fader->FadeIn([&] { ++done; });
    context.Step(0.02);
    EXPECT_EQ(done, 1);
}

TEST_F(UIWidgetsTest, TheBannerGrowsWhileZoomIsHeld) {
    auto* input = engine::GameObject::Create("Player")->AddComponent<InputControl>();
    input->SetEnabled(false); // the test holds the zoom flag itself
    engine::GameObject* bannerObj = engine::GameObject::Create("Banner");
    auto* rect = bannerObj->AddComponent<engine::RectTransform>();
    // Three different coordinates show which ones the zoomed position keeps: x and z come from the
    // banner's resting place, and only the height is replaced.
    bannerObj->transform()->SetLocalPosition({3, 4, 5});
    auto* banner = engine::GameObject::Create("Controller")->AddComponent<BannerController>();
    banner->banner = rect;
    // The first step lets the controller record the resting position. The banner must be assigned
    // before it, and the zoom flag raised after it.
    context.Step(0.02);
    EXPECT_EQ(banner->zoomPosition, engine::Vector3(3, 0.0052f, 5));
    input->zoomHold = true;
    context.Step(0.02);
    EXPECT_EQ(bannerObj->transform()->localScale(), banner->zoomScale);
    EXPECT_EQ(bannerObj->transform()->localPosition(), banner->zoomPosition);
    // Letting go must restore both the scale and the recorded position, or the banner would drift
    // from its place with each zoom.
    input->zoomHold = false;
    context.Step(0.02);
    EXPECT_EQ(bannerObj->transform()->localScale(), engine::Vector3::one());
    EXPECT_EQ(bannerObj->transform()->localPosition(), engine::Vector3(3, 4, 5));
}

// Both components reach their targets through the interface root, so the goggles and the crouch
// button are set on it before either component starts.
TEST_F(UIWidgetsTest, DeactivatorsHideTheRootsNightVisionAndCrouchButton) {
    UIRig rig(context);
    rig.ui->nightVisionGoggles = Child(rig.root, "NightVision");
    rig.ui->crouchButton = Child(rig.root, "Crouch");
    auto* atStart = engine::GameObject::Create("A")->AddComponent<canvasesDeactivator>();
    auto* onButton = engine::GameObject::Create("B")->AddComponent<restartdeactivate>();
    context.Step(0.02);
    EXPECT_EQ(atStart->nightCanvas.get(), rig.ui->nightVisionGoggles.get());
    EXPECT_FALSE(rig.ui->nightVisionGoggles->activeSelf());
    EXPECT_FALSE(rig.ui->crouchButton->activeSelf());
    // Shown again by hand, so that the next calls have something to hide. The first call runs with
    // the component disabled and must leave the goggles visible.
    rig.ui->nightVisionGoggles->SetActive(true);
    onButton->SetEnabled(false);
    onButton->Deactivate(); // switched off: leaves them
    EXPECT_TRUE(rig.ui->nightVisionGoggles->activeSelf());
    onButton->SetEnabled(true);
    onButton->Deactivate();
    EXPECT_FALSE(rig.ui->nightVisionGoggles->activeSelf());
}

// An empty scene name is filled from the object's own name at start, while a name that is already
// set is kept. Renaming such an object therefore changes the scene it loads.
TEST_F(UIWidgetsTest, ALoadSceneButtonWithoutASceneLoadsItsObjectsName) {
    auto* button = engine::GameObject::Create("Menu")->AddComponent<LoadScene>();
    context.Step(0.02);
    EXPECT_EQ(button->LevelToLoad, "Menu");
    auto* named = engine::GameObject::Create("Other")->AddComponent<LoadScene>();
    named->LevelToLoad = "Level2";
    context.Step(0.02);
    EXPECT_EQ(named->LevelToLoad, "Level2");
}

// The second manager is switched off on awaking. The check is repeated after a step to show that
// its removal does not clear the first one's instance slot.
TEST_F(UIWidgetsTest, ASecondTextureManagerRemovesItself) {
    auto* first = engine::GameObject::Create("Textures")->AddComponent<TextureManager>();
    auto* second = engine::GameObject::Create("Textures")->AddComponent<TextureManager>();
    EXPECT_EQ(TextureManager::Instance(), first);
    EXPECT_FALSE(second->gameObject()->activeSelf());
    context.Step(0.02);
    EXPECT_EQ(TextureManager::Instance(), first);
}

// The factor is the width times 10 over 414, cut to a whole number: 1242 gives 30, and 600 gives
// 14.49, so 14. Font sizes and the radar distance are then multiplied by the factor and divided by
// 10, so at 600 a font of 20 becomes 28 and a distance of 100 becomes 140.
TEST_F(UIWidgetsTest, HudFontsScaleWithTheScreenWidth) {
    struct Case {
        int width, k, font;
    };
    for (const Case& c : {Case{1242, 30, 60}, Case{600, 14, 28}, Case{414, 10, 20}}) {
        // Each width gets its own context, so the scaled objects of one case do not reach the
        // next. The steps must go to this context and not to the fixture's.
        engine::Context ctx;
        EXPECT_EQ(TextScaleFactor(c.width), c.k) << c.width;
        // The resolution has to be set before the scaler starts, since the scaler reads the width
        // then.
        engine::Screen::SetResolution(c.width, 800);
        engine::LogCapture capture;
        auto* health = engine::GameObject::Create("Health")->AddComponent<engine::ui::Text>();
        auto* death = engine::GameObject::Create("Death")->AddComponent<engine::ui::Text>();
        health->SetFontSize(20);
        death->SetFontSize(20);
        auto* radar = engine::GameObject::Create("Radar")->AddComponent<NewRadarScript>();
        radar->distance = 100;
        // Only the scaler needs the construction block: its targets already exist, and its three
        // references must be in place before it awakes.
        ctx.BeginConstruction();
        auto* scaler = engine::GameObject::Create("Scaler")->AddComponent<TextScalingScript>();
        scaler->m_HealthText = health;
        scaler->m_DeathScriptText = death;
        scaler->m_RadarDistance = radar;
        ctx.EndConstruction();
        ctx.ActivateTree(*scaler->gameObject());
        ctx.Step(0.02);
        EXPECT_EQ(health->fontSize(), c.font) << c.width;
        EXPECT_EQ(death->fontSize(), c.font) << c.width;
        EXPECT_EQ(radar->distance, 100 * c.k / 10) << c.width;
        EXPECT_TRUE(capture.Contains(" FIX"));
    }
}

} // namespace
} // namespace game::ui_test

// The back key: the popup stack, the key polled by the launch settings object, and the way back
// out of each scene when no popup is open.

#include <vector>

#include "core/scene_management.h"
#include "engine/base/log.h"
#include "flow/pause_manager.h"
#include "flow/tutorial_manager.h"
#include "tests/flow/back_fixture.h"

namespace game::back_testing {

// Registered here once for every test file that uses the stand-in.
TESSERA_REFLECT(StandInPopup) {}

namespace {

using Stack = std::vector<IPopup*>;

TEST_F(BackTest, TheKeyClosesTheLastShownPopupFirstAndAReshownPopupGoesBackOnTop) {
    StandInPopup* loading = Show("Loading");
    StandInPopup* pause = Show("Pause");
    EXPECT_EQ(BackButton::popup(), (Stack{loading, pause}));
    EXPECT_EQ(BackButton::TopPopup(), pause);

    PressBack();
    EXPECT_FALSE(pause->gameObject()->activeSelf());
    EXPECT_EQ(loading->backPresses, 0);
    EXPECT_EQ(BackButton::popup(), (Stack{loading}));

    pause->gameObject()->SetActive(true);
    loading->gameObject()->SetActive(false);
    loading->gameObject()->SetActive(true);
    EXPECT_EQ(BackButton::popup(), (Stack{pause, loading}));
    PressBack();
    EXPECT_EQ(loading->backPresses, 1);
    EXPECT_EQ(BackButton::popup(), (Stack{pause}));
    PressBack();
    EXPECT_EQ(BackButton::TopPopup(), nullptr);
    EXPECT_FALSE(context.quitRequested()) << "the popups took the presses";
}

TEST_F(BackTest, OneReleaseIsOnePressHoweverLongTheKeyIsHeld) {
    StandInPopup* stuck = Show("Loading");
    stuck->hidesOnBack = false; // stays on top, so it counts every press
    engine::InputFeed::KeyDown(engine::KeyCode::Escape);
    context.StepFrames(5, kFrame);
    EXPECT_EQ(stuck->backPresses, 0) << "pressing is not the back action; releasing is";
    engine::InputFeed::KeyUp(engine::KeyCode::Escape);
    context.StepFrames(5, kFrame);
    EXPECT_EQ(stuck->backPresses, 1);
    PressBack();
    EXPECT_EQ(stuck->backPresses, 2);
}

TEST_F(BackTest, RemovingKeepsTheStackAsItIsForStrangersAndTakesOnlyTheFirstCopy) {
    StandInPopup* a = Show("A");
    StandInPopup* b = Show("B");
    StandInPopup* stranger = Show("Stranger");
    BackButton::RemovePopup(stranger);
    BackButton::RemovePopup(stranger);
    BackButton::RemovePopup(nullptr);
    EXPECT_EQ(BackButton::popup(), (Stack{a, b}));

    BackButton::AddPopup(a);
    BackButton::RemovePopup(a);
    EXPECT_EQ(BackButton::popup(), (Stack{b, a}));
}

TEST_F(BackTest, APopupDestroyedWhileOnTheStackDropsOutInsteadOfTakingThePress) {
    StandInPopup* below = Show("Below");
    StandInPopup* gone = Show("Gone");
    gone->leavesStackOnHide = false;
    engine::Destroy(gone->gameObject());
    context.Step(kFrame);
    EXPECT_EQ(BackButton::popup(), (Stack{below}));
    PressBack();
    EXPECT_EQ(below->backPresses, 1);
}

TEST_F(BackTest, APopupThatIsNoComponentIsRefused) {
    struct Loose : IPopup {
        void RemovePopup() override {}
    } loose;
    engine::LogCapture log;
    BackButton::AddPopup(&loose);
    BackButton::AddPopup(nullptr);
    EXPECT_TRUE(BackButton::popup().empty());
    EXPECT_TRUE(log.Contains("a popup must be a component"));
}

TEST(BackButtonService, OnlyTheLaunchSettingsPollTheKeyAndTheyDoBeforeAnyPopupOpens) {
    engine::Context context;
    engine::SetConsoleLogging(false);
    engine::GameObject::Create("Locator")->AddComponent<Locator>();
    // An empty menu: the game's own "Menu" brings the launch settings object.
    context.activeScene().SetName("Menu");
    context.Step(kFrame);
    const auto press = [&] {
        engine::InputFeed::KeyDown(engine::KeyCode::Escape);
        context.Step(kFrame);
        engine::InputFeed::KeyUp(engine::KeyCode::Escape);
        context.Step(kFrame);
    };
    press();
    EXPECT_FALSE(context.quitRequested()) << "no launch settings object, nothing polls the key";

    engine::GameObject::Create("LaunchController")->AddComponent<LaunchController>();
    context.Step(kFrame);
    press();
    EXPECT_TRUE(context.quitRequested());
}

struct WayBack {
    const char* scene;
    bool withScreens;       // a tutorial manager is there to take the back key's call
    const char* sceneAfter; // the scene loaded by the press, or the same one
    bool quits;
    int tutorialSkips;
};

// With no popup open the key goes back by the current scene's name; a level's interface root
// holds the pause popup, so there the key pauses and the popup's menu button is the way out.
// The level select opens with the day's start power-up offer, which takes the first press.
const WayBack kWaysBack[] = {
    {"Menu", true, "Menu", true, 0},
    {"Credits", true, "Credits", false, 0},
    {"Logo", true, "Logo", false, 0},
    {"Level1_Horde_Woods", true, "Level1_Horde_Woods", false, 0},
    {"Level3", true, "Level3", false, 0},
    {"Level1SniperDefence", true, "Level1SniperDefence", false, 0},
    {"LevelSelect", true, "LevelSelect", false, 0},
    {"Tutorial", true, "Menu", false, 1},
    {"Tutorial", false, "Menu", false, 0},
    {"WeaponUpgrade", false, "Menu", false, 0},
};

TEST(BackButtonWayBack, WithNoPopupOpenTheSceneDecides) {
    for (const WayBack& c : kWaysBack) {
        SCOPED_TRACE(std::string(c.scene) + (c.withScreens ? " with screens" : " without"));
        BackWorld f;
        f.Enter(c.scene);
        // The tutorial's stage machine, kept across the load the back key asks for.
        engine::Ref<TutorialManager> tutorial;
        if (c.withScreens) {
            tutorial = Locator::Get<TutorialManager>();
            if (!tutorial) {
                tutorial = engine::GameObject::Create("Tutorial")->AddComponent<TutorialManager>();
            }
            engine::DontDestroyOnLoad(tutorial->gameObject());
        }
        f.PressBack();
        const int tutorialSkips = tutorial && tutorial->skipped ? 1 : 0;
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), c.sceneAfter);
        EXPECT_EQ(f.context.quitRequested(), c.quits);
        EXPECT_EQ(tutorialSkips, c.tutorialSkips);
        const PauseManager* pause = PauseManager::Find();
        EXPECT_EQ(pause && pause->opened, SceneManagement::IsLevel());
    }
}

TEST_F(BackTest, AnOpenPopupKeepsTheSceneFromGoingBack) {
    Enter("Menu");
    StandInPopup* popup = Show("Settings");
    PressBack();
    EXPECT_FALSE(context.quitRequested());
    EXPECT_EQ(popup->backPresses, 1);
    PressBack();
    EXPECT_TRUE(context.quitRequested());
}

} // namespace

} // namespace game::back_testing

/*
 * Runs the loading screen against a three-scene build written to a temporary folder. With a UI
 * root present, UIManager::LoadScene shows the screen, which fills its bar over the following
 * frames, changes the scene and hides again; hiding runs the close listeners and drops them.
 * Without a root the scene loads directly and the load listener is not called. The tests step
 * frames between a request and its check, because loads finish over frames and not inside the
 * call. The splash, an older overlay and the scene buttons are checked as other ways into the same
 * scene changes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/scene_management.h"
#include "economy/studio_settings.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "flow/back_button.h"
#include "flow/load_scene.h"
#include "flow/loading_component.h"
#include "flow/logo_changer_script.h"
#include "tests/flow/ui_rig.h"

namespace game::ui_test {
namespace {

// A small build: the menu, the level select and one level, each an empty scene.
class UILoadingTest : public ::testing::Test {
protected:
    // The folder carries the running test's name, so different tests do not write into or delete
    // each other's files.
    UILoadingTest()
        : root(std::filesystem::temp_directory_path() /
               ("tessera-ui-loading-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))),
          context(Options(root)) {
        engine::SetConsoleLogging(false);
    }
    ~UILoadingTest() override {
        engine::SetConsoleLogging(true);
        std::filesystem::remove_all(root);
    }

    // Static because the constructor's initializer list calls it before the fixture is complete.
    // It writes the whole build first and returns the options after, so the context finds its
    // content in place.
    static engine::ContextOptions Options(const std::filesystem::path& root) {
        std::filesystem::create_directories(root / "scenes");
        // The unnamed stream closes at the end of the statement, so the file is complete on disk
        // before the context can read it.
        std::ofstream(root / "build.json") << R"({"scenes": ["Menu", "LevelSelect", "Level1"]})";
        for (const char* name : {"Menu", "LevelSelect", "Level1"}) {
            std::ofstream(root / "scenes" / (std::string(name) + ".json"))
                << R"({"name": ")" << name << R"(", "objects": []})";
        }
        engine::ContextOptions options;
        options.contentRoot = root.string();
        return options;
    }

    // Frames until the loading screen hides; -1 when it is still up after `limit`.
    int FramesUntilHidden(UILoading* loading, int limit = 300) {
        // It steps before it looks, so the smallest result is 1, even for a screen that was
        // already hidden. The default limit of 300 frames is five seconds of game time.
        for (int frame = 1; frame <= limit; ++frame) {
            context.Step(1.0 / 60.0);
            if (!loading->gameObject()->activeSelf())
                return frame;
        }
        return -1;
    }

    // Must stay declared before the context: members are built in this order, and the context's
    // options are made from this path.
    std::filesystem::path root;
    engine::Context context;
};

TEST_F(UILoadingTest, ALoadShowsOneTipFillsTheBarAndRunsEachListenerOnce) {
    UIRig rig(context);
    engine::GameObject* loadingObj = rig.loading->gameObject();
    std::vector<engine::GameObject*> tips;
    for (const char* name : {"TipA", "TipB", "TipC"}) {
        tips.push_back(Child(loadingObj, name, false));
        rig.loading->element.emplace_back(tips.back());
    }
    int loaded = 0, closed = 0;
    // The screen opens and picks its tip inside this call; the checks below run before any frame.
    UIManager::LoadScene("LevelSelect", [&] { ++loaded; });
    // A close listener may still be added once the load is under way, as long as the screen has
    // not hidden yet.
    rig.loading->AddOnClose([&] { ++closed; });
    EXPECT_TRUE(loadingObj->activeSelf());
    int shown = 0;
    for (auto* tip : tips)
        shown += tip->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // The tips were put into both lists in the same order, so one index fits both.
    EXPECT_TRUE(tips[static_cast<size_t>(rig.loading->elementIndex)]->activeSelf());
    context.Step(1.0 / 60.0);
    // The loading screen hands its bar and label to the root when it starts.
    EXPECT_EQ(rig.ui->m_TipSlider.get(), rig.loading->loadingBar.get());
    EXPECT_EQ(rig.ui->m_LoadingText.get(), rig.loading->loadingLabel.get());

    EXPECT_GT(FramesUntilHidden(rig.loading), 0);
    EXPECT_EQ(SceneManagement::Name(), "LevelSelect");
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(closed, 1);
    // The screen's own bar runs to 100, not to 1.
    EXPECT_FLOAT_EQ(rig.loading->barValue(), 100);
    EXPECT_EQ(rig.loading->loadingLabel->text(), "加载中 100%");
    for (auto* tip : tips)
        EXPECT_FALSE(tip->activeSelf());
    // Both lists are empty after the hide, so a listener serves one load only. The second load
    // below depends on this: it passes no listener, and the counts stay at 1.
    EXPECT_TRUE(rig.loading->onLoaded.empty());
    EXPECT_TRUE(rig.loading->onClose.empty());
    // The root went along with the load and switched to the level select.
    EXPECT_TRUE(rig.ui->m_PowerUpCanvas->activeSelf());

    // A second load runs the listeners of that load only.
    UIManager::LoadScene("Menu");
    EXPECT_GT(FramesUntilHidden(rig.loading), 0);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(rig.ui->m_MenuCanvas->activeSelf());
}

TEST_F(UILoadingTest, TheLabelRoundsHalvesToEven) {
    struct Case {
        float progress;
        int percent;
    };
    // 0.125 is 12.5 percent, a tie that goes down to the even 12; 0.135 is 13.5 and goes up to the
    // even 14. Plain rounding up of halves would make the first one 13.
    for (const Case& c :
         {Case{0.125f, 12}, Case{0.135f, 14}, Case{0.5f, 50}, Case{0.9f, 90}, Case{1, 100}}) {
        EXPECT_EQ(LoadingPercent(c.progress), c.percent) << c.progress;
    }
    UIRig rig(context);
    rig.loading->gameObject()->SetActive(true);
    // The third value is the share of the way from 20 to 60: 20 + 40 * 0.5 = 40.
    rig.loading->SetLoadingBar(20, 60, 0.5f);
    EXPECT_FLOAT_EQ(rig.loading->loadingBar->value(), 40);
    // The share is held between 0 and 1. Unclamped, 3 would give 140 and -1 would give -20;
    // instead the bar stops at 60 and at 20.
    rig.loading->SetLoadingBar(20, 60, 3);
    EXPECT_FLOAT_EQ(rig.loading->loadingBar->value(), 60);
    rig.loading->SetLoadingBar(20, 60, -1);
    EXPECT_FLOAT_EQ(rig.loading->loadingBar->value(), 20);
}

TEST_F(UILoadingTest, WithoutTipsHidingStillRunsTheCloseListeners) {
    UIRig rig(context);
    int closed = 0;
    rig.loading->AddOnClose([&] { ++closed; });
    rig.loading->gameObject()->SetActive(true);
    // No frame passes between showing and hiding, so it is the hiding itself that runs the
    // listener, even with no tips to put away.
    rig.loading->gameObject()->SetActive(false);
    EXPECT_EQ(closed, 1);
    rig.loading->gameObject()->SetActive(true);
    rig.loading->gameObject()->SetActive(false);
    // The second hide adds nothing, because the first one used the listener up.
    EXPECT_EQ(closed, 1);
}

TEST_F(UILoadingTest, TheScreenSitsOnThePopupStackWhileShown) {
    UIRig rig(context);
    rig.loading->LoadAsync("Level1");
    // The cast turns the screen into its popup interface, the type the stack holds. The screen is
    // already on top before the first frame of the load.
    EXPECT_EQ(BackButton::TopPopup(), static_cast<IPopup*>(rig.loading));
    EXPECT_GT(FramesUntilHidden(rig.loading), 0);
    EXPECT_EQ(BackButton::TopPopup(), nullptr);
}

TEST_F(UILoadingTest, TheBackKeyGoesToTheMenuFromLevelsAndTheLevelSelectOnly) {
    UIRig rig(context);
    struct Case {
        const char* from;
        const char* after;
    };
    for (const Case& c :
         {Case{"LevelSelect", "Menu"}, Case{"Level1", "Menu"}, Case{"Menu", "Menu"}}) {
        engine::SceneManager::LoadScene(c.from);
        context.Step(1.0 / 60.0);
        ASSERT_EQ(SceneManagement::Name(), c.from);
        // Called directly, this is what the back key does to the top popup. From the level select
        // and from a level the menu loads; from the menu the name stays the same.
        rig.loading->RemovePopup();
        context.Step(1.0 / 60.0);
        EXPECT_EQ(SceneManagement::Name(), c.after) << c.from;
    }
    // Any other scene: nothing loads.
    engine::SceneManager::LoadScene("LevelSelect");
    context.Step(1.0 / 60.0);
    // The small build has no such scene, so the loaded one is renamed. Had the call loaded the
    // menu, the name would have changed with it.
    context.activeScene().SetName("Credits");
    rig.loading->RemovePopup();
    context.Step(1.0 / 60.0);
    EXPECT_EQ(SceneManagement::Name(), "Credits");
}

TEST_F(UILoadingTest, WithoutTheRootTheSceneStillLoads) {
    int loaded = 0;
    UIManager::LoadScene("Level1", [&] { ++loaded; });
    for (int i = 0; i < 10; ++i)
        context.Step(1.0 / 60.0);
    EXPECT_EQ(SceneManagement::Name(), "Level1");
    // The listener is held by the loading screen, so without one it is dropped. Callers cannot
    // count on it running after every load.
    EXPECT_EQ(loaded, 0);
}

TEST_F(UILoadingTest, TheSplashShowsTheStudiosLogoAndMovesOnToTheMenu) {
    engine::SceneManager::LoadScene("Level1");
    context.Step(1.0 / 60.0);
    // The build's studio, from the resource "StudioSettings".
    StudioSettings* settings = StudioSettings::Instance();
    // The expected colour below depends on this studio, so the test stops here if the resource
    // names another.
    ASSERT_EQ(settings->studio, Studio::A_VantrelStudio);
    auto* renderer = engine::GameObject::Create("Logo")->AddComponent<engine::SpriteRenderer>();
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    // The fields are filled between these two calls and the object is activated only afterwards,
    // so the splash wakes with its renderer, camera and content already set.
    context.BeginConstruction();
    auto* splash = engine::GameObject::Create("Splash")->AddComponent<LogoChangerScript>();
    splash->spriteRenderer = renderer;
    splash->camera = camera;
    splash->content.resize(2);
    // A red entry for another studio comes first and the matching blue one second. A blue
    // background then proves that the entry was found by studio and not simply taken from the
    // front.
    splash->content[0].studio = 1;
    splash->content[0]._color = {1, 0, 0, 1};
    splash->content[1].studio = static_cast<int>(Studio::A_VantrelStudio);
    splash->content[1]._color = {0, 0, 1, 1};
    context.EndConstruction();
    context.ActivateTree(*splash->gameObject());
    // A studio without an entry gives null, which callers must check for.
    EXPECT_EQ(splash->GetContent(3), nullptr);
    context.Step(1.0 / 60.0);
    EXPECT_EQ(splash->settings.get(), settings);
    EXPECT_EQ(camera->backgroundColor(), (engine::Color{0, 0, 1, 1}));
    for (int i = 0; i < 10 && SceneManagement::Name() != "Menu"; ++i)
        context.Step(1.0 / 60.0);
    EXPECT_EQ(SceneManagement::Name(), "Menu");
}

TEST_F(UILoadingTest, TheOlderOverlayFeedsTheRootsBarAndGoesAfterItsDelay) {
    UIRig rig(context);
    // Joined by hand, since the loading screen has not started here and so has not yet handed its
    // bar and label to the root.
    rig.ui->m_TipSlider = rig.loading->loadingBar;
    rig.ui->m_LoadingText = rig.loading->loadingLabel;
    // The scale is set to 1 for this test, so a full bar reads 1 further down and not 100.
    rig.loading->loadingBar->SetMaxValue(1);
    engine::GameObject* obj = engine::GameObject::Create("Overlay");
    obj->AddComponent<engine::RectTransform>();
    engine::DontDestroyOnLoad(obj); // it must outlive the scene it loads away from
    auto* overlay = obj->AddComponent<LoadingComponent>();
    overlay->startDelay = 0.5f;
    context.Step(0.02);
    EXPECT_NE(obj->GetComponent<engine::ui::Image>(), nullptr);
    EXPECT_EQ(overlay->textStyle.fontSize, 5);
    overlay->LoadNextLevel("Level1");
    EXPECT_EQ(obj->transform()->localScale(), engine::Vector3::zero());
    // This reference turns false once the object is destroyed, which the plain pointer cannot
    // show.
    engine::Ref<engine::GameObject> alive(obj);
    // Ten frames are 0.2 seconds, less than the delay of 0.5, so the scene has changed while the
    // overlay still exists. The 30 frames further down add 0.6 seconds and take it past the delay.
    for (int i = 0; i < 10; ++i)
        context.Step(0.02);
    EXPECT_EQ(SceneManagement::Name(), "Level1");
    EXPECT_FLOAT_EQ(rig.loading->loadingBar->value(), 1);
    EXPECT_EQ(rig.loading->loadingLabel->text(), "加载中 100%");
    ASSERT_TRUE(alive);
    // Shown by hand so that the overlay has something to hide when it goes.
    rig.loading->gameObject()->SetActive(true);
    for (int i = 0; i < 30; ++i)
        context.Step(0.02);
    EXPECT_FALSE(alive);
    // Going, it took the loading screen down with it.
    EXPECT_FALSE(rig.loading->gameObject()->activeSelf());
}

TEST_F(UILoadingTest, SceneButtonsLoadTheirScenes) {
    // This button gets no location of its own; its object is named like the scene it loads.
    auto* toSelect = engine::GameObject::Create("LevelSelect")->AddComponent<LoadScene>();
    auto* toLevel = engine::GameObject::Create("Door")->AddComponent<ButtonClick>();
    toLevel->ButtonLocation = "Level1";
    // The door is clicked after the first button has already changed the scene, so it has to
    // survive that load.
    engine::DontDestroyOnLoad(toLevel->gameObject());
    context.Step(1.0 / 60.0);
    toSelect->OnClick();
    context.Step(1.0 / 60.0);
    EXPECT_EQ(SceneManagement::Name(), "LevelSelect");
    engine::PointerEventData click;
    toLevel->OnPointerClick(click);
    context.Step(1.0 / 60.0);
    EXPECT_EQ(SceneManagement::Name(), "Level1");
}

} // namespace
} // namespace game::ui_test

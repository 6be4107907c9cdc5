/*
 * Plays through the two popups offered when the player dies, from the lethal hit to either the
 * continue or the return to the menu. Each test builds its own ContinueWorld, which empties a
 * level, hangs both popups under the interface root and creates the player last. A test opens a
 * popup, by damage or by activating it, and presses before and after the revive logic is armed.
 * The time scale is 0 while a popup holds the game, yet stepped frames still advance the real
 * clock that the popups count on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "back_fixture.h"
#include "core/fps_player.h"
#include "core/ui_input_manager.h"
#include "engine/data/services.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "flow/back_button.h"
#include "flow/continue_popups.h"
#include "flow/dynamic_difficulty_manager.h"
#include "flow/save_life_script.h"
#include "flow/ui_button.h"
#include "tests/flow/bare_scene.h"
#include "tests/flow/ui_rig.h"

namespace game::continue_popups_test {
namespace {

using back_testing::kFrame;

// A bare level with the interface root, the revive logic with both popup forms on one object
// each, the touch group (shown, as on a touch device) and the player.
struct ContinueWorld : back_testing::BackWorld {
    // The references between the popups, the label and the root are assigned before
    // EndConstruction, and the two trees are activated only after it, so their components wake
    // with these fields in place.
    ContinueWorld() {
        testing_scenes::LoadBareScene(context, "Level1Linear");
        rig = std::make_unique<ui_test::UIRig>(context);
        context.BeginConstruction();
        difficulty =
            engine::GameObject::Create("Difficulty")->AddComponent<DynamicDifficultyManager>();
        touch = ui_test::Child(rig->root, "TouchGroup");
        touch->AddComponent<UIInputManager>();
        saveMe = Popup<UISaveMe>("SaveMe");
        label = ui_test::Child(saveMe->gameObject(), "Label")->AddComponent<engine::ui::Text>();
        saveMe->selfDestructLabel = label;
        saveMe->saveButtonGameObject = ui_test::Child(saveMe->gameObject(), "Video");
        saveMe->noInternetGameObject = ui_test::Child(saveMe->gameObject(), "Free", false);
        rig->ui->saveMe = saveMe;
        rig->ui->m_SaveLifeButton = saveMe->GetComponent<SaveLifeScript>();
        second = Popup<UIContinueGameplay>("Continue");
        second->saveLife = second->GetComponent<SaveLifeScript>();
        second->watchVideo =
            ui_test::Child(second->gameObject(), "Watch")->AddComponent<UIButton>();
        context.EndConstruction();
        for (engine::GameObject* obj : {difficulty->gameObject(), rig->root})
            context.ActivateTree(*obj);

        engine::GameObject* playerObj = engine::GameObject::Create("Player");
        playerObj->SetTag("Player");
        player = playerObj->AddComponent<FPSPlayer>();
        context.Step(kFrame);
    }
    // A popup can leave the time scale at 0, and it is set through a static call rather than on
    // this world, so it goes back to 1 even when a test stops halfway.
    ~ContinueWorld() { engine::Time::SetTimeScale(1); }

    template <typename T>
    T* Popup(const char* name) {
        // The child starts inactive, so the popup stays closed until a death or a test opens it.
        // SaveLifeScript goes on beside T because the constructor later fetches it from the same
        // object with GetComponent.
        engine::GameObject* popup = ui_test::Child(rig->root, name, false);
        popup->AddComponent<SaveLifeScript>();
        return popup->AddComponent<T>();
    }

    void Run(double seconds) { context.StepSeconds(seconds, kFrame); }
    // Hides the inherited PressBack, which steps one more frame for a scene load. Without that
    // frame a test sees the state right after the release, and must step once itself before it
    // reads the active scene.
    void PressBack() {
        engine::InputFeed::KeyDown(engine::KeyCode::Escape);
        context.Step(kFrame);
        engine::InputFeed::KeyUp(engine::KeyCode::Escape);
        context.Step(kFrame);
    }
    SaveLifeScript* ReviveOf(engine::Component* popup) const {
        return popup->GetComponent<SaveLifeScript>();
    }

    std::unique_ptr<ui_test::UIRig> rig;
    DynamicDifficultyManager* difficulty = nullptr;
    engine::GameObject* touch = nullptr;
    UISaveMe* saveMe = nullptr;
    UIContinueGameplay* second = nullptr;
    engine::ui::Text* label = nullptr;
    FPSPlayer* player = nullptr;
};

TEST(ContinuePopup, ALethalHitOpensItFrozenWithTheDeathCountedAndContinuePlaysOn) {
    ContinueWorld w;
    w.player->ApplyDamage(500);
    w.context.Step(kFrame);
    ASSERT_TRUE(w.saveMe->gameObject()->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(BackButton::TopPopup(), w.saveMe);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Deaths"), 1);
    EXPECT_EQ(w.difficulty->m_MediumDeaths, 1);
    EXPECT_FALSE(w.touch->activeSelf());
    EXPECT_TRUE(w.saveMe->noInternetGameObject->activeSelf()) << "the free continue is offered";
    EXPECT_FALSE(w.saveMe->saveButtonGameObject->activeSelf());
    EXPECT_EQ(w.label->text(), "This message will self-destruct in 15 Seconds");

    w.PressBack(); // in the first real second: ignored, the run is not decided by accident
    EXPECT_TRUE(w.saveMe->gameObject()->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0);

    // The label starts from 15, so 15.5 seconds carry it half a second past the end; the text has
    // to stop at 0 and not go negative.
    w.Run(15.5); // real seconds: the countdown runs while the game stands
    EXPECT_EQ(w.label->text(), "This message will self-destruct in 0 Seconds");
    EXPECT_TRUE(w.saveMe->gameObject()->activeSelf()) << "at 0 it waits for the choice";

    w.ReviveOf(w.saveMe)->SaveLife();
    EXPECT_FALSE(w.saveMe->gameObject()->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(w.player->hitPoints, 100);
    EXPECT_TRUE(w.touch->activeSelf()) << "the touch group comes back";
    EXPECT_TRUE(BackButton::popup().empty());

    w.Run(3.5); // past the revive's shield; a second death in the same run counts again
    w.player->ApplyDamage(500);
    w.context.Step(kFrame);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Deaths"), 2);
}

TEST(ContinuePopup, TheBackKeyGivesUpOnceArmedAndTheMenuFollows) {
    ContinueWorld w;
    w.touch->SetActive(false); // the desktop: no touch group to give back
    w.player->ApplyDamage(500);
    // At 0.02 s a frame this is 60 frames, 0.2 s beyond the first second in which presses are
    // ignored.
    w.Run(1.2);
    w.PressBack();
    w.context.Step(kFrame);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Menu") << "no power-up to retry with";
    EXPECT_FALSE(w.touch && w.touch->activeSelf());
}

TEST(SecondContinuePopup, ItClosesOnlyThroughTheReviveLogicAndNeverLeavesTheClockStopped) {
    struct Case {
        const char* how;
        bool menuPanel;
        bool giveUp; // the back key; otherwise the continue button
    };
    // A new world for each case keeps the counts apart, so Deaths is expected to be 1 in each of
    // them and not 1, 2, 3.
    for (const Case& c : {Case{"continue", false, false}, Case{"back key", false, true},
                          Case{"menu panel", true, true}}) {
        ContinueWorld w;
        w.second->isMenuPanel = c.menuPanel;
        // The hit points are set directly because a lethal ApplyDamage would open the first popup,
        // not the one under test.
        w.player->hitPoints = 0;
        w.second->gameObject()->SetActive(true);
        w.context.Step(kFrame);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Deaths"), 1) << c.how;
        EXPECT_EQ(engine::Time::timeScale(), c.menuPanel ? 1 : 0) << c.how;

        // Too early: the revive logic is not armed, so nothing closes over a frozen game.
        if (c.giveUp)
            w.PressBack();
        else
            w.second->watchVideo->onDown.Invoke();
        // A menu panel has no such wait: the first back press already closes it, so the block
        // below runs only for the two cases that froze the game.
        EXPECT_EQ(w.second->gameObject()->activeSelf(), !c.menuPanel) << c.how;

        if (w.second->gameObject()->activeSelf()) {
            w.Run(1.2);
            if (c.giveUp)
                w.PressBack();
            else
                w.second->watchVideo->onDown.Invoke();
            EXPECT_FALSE(w.second->gameObject()->activeSelf()) << c.how;
        }
        EXPECT_EQ(engine::Time::timeScale(), 1) << c.how;
        EXPECT_TRUE(w.touch->activeSelf()) << c.how;
        EXPECT_EQ(w.rig->ui->adsCount, 0) << c.how;
        if (!c.giveUp) {
            EXPECT_FLOAT_EQ(w.player->hitPoints, 100) << c.how;
        }
        w.context.Step(kFrame);
        const std::string scene = engine::SceneManager::GetActiveScene().name();
        // Only giving up on a frozen game leads to the menu; the menu panel also closes by the
        // back key but stays in the level.
        EXPECT_EQ(scene, c.giveUp && !c.menuPanel ? "Menu" : "Level1Linear") << c.how;
    }
}

} // namespace
} // namespace game::continue_popups_test

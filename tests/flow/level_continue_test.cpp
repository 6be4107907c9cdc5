/*
 * Plays the shipped first level through a death and the choice that follows it. LevelWorld loads
 * the level, Die kills the player, which stops the clock and opens the continue popup, and Press
 * answers it. Reviving carries on in the same level; giving up leads to the menu, or to a retry
 * when a power-up was owned. The popup's buttons need about a second of real time before they
 * respond, so each test waits between Die and Press.
 */
#include <gtest/gtest.h>

#include <string>

#include "back_fixture.h"
#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/locator.h"
#include "economy/power_up.h"
#include "engine/data/services.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "flow/continue_popups.h"
#include "flow/save_life_script.h"
#include "flow/ui_manager.h"

namespace game::level_continue_test {
namespace {

using back_testing::kFrame;

// The first level as it ships, with its interface root.
struct LevelWorld : back_testing::BackWorld {
    LevelWorld() {
        Enter("Level1");
        context.StepFrames(5, kFrame);
    }
    // A death leaves the global time scale at 0; it is put back so that a test which stops early
    // does not freeze the next one.
    ~LevelWorld() { engine::Time::SetTimeScale(1); }

    FPSPlayer* Player() const { return Locator::Get<FPSPlayer>(); }
    // Null when there is no interface root, or when its saveMe is not a UISaveMe.
    UISaveMe* Popup() const {
        const UIManager* root = UIManager::instance();
        return root ? dynamic_cast<UISaveMe*>(root->saveMe.get()) : nullptr;
    }
    // Presses a button of the continue popup as a click would.
    void Press(const char* button) {
        engine::Transform* found = Popup()->transform()->Find(std::string("Panel/") + button);
        ASSERT_NE(found, nullptr) << button;
        found->gameObject()->GetComponent<engine::ui::Button>()->onClick.Invoke();
        context.StepFrames(2, kFrame);
    }
    void Die() {
        // Far above the 100 hit points, so a single hit kills even with armour: 1000 * 0.67 is
        // still 670.
        Player()->ApplyDamage(1000);
        context.Step(kFrame);
    }
};

TEST(LevelContinue, AfterADeathTheContinuePopupRevivesOrTheRunEnds) {
    for (bool accept : {true, false}) {
        LevelWorld w;
        w.Die();
        UISaveMe* popup = w.Popup();
        ASSERT_NE(popup, nullptr) << "the root's continue popup";
        ASSERT_TRUE(popup->gameObject()->activeSelf());
        EXPECT_EQ(engine::Time::timeScale(), 0);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Deaths"), 1);
        w.context.StepSeconds(1.2, kFrame); // real seconds: the buttons arm

        w.Press(accept ? "ReviveButton" : "GiveUpButton");
        EXPECT_EQ(engine::Time::timeScale(), 1);
        if (accept) {
            EXPECT_FALSE(popup->gameObject()->activeSelf());
            EXPECT_FLOAT_EQ(w.Player()->hitPoints, 100) << "he plays on";
            EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Level1");
        } else {
            EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Menu")
                << "no power-up to retry with: back to the menu";
        }
    }
}

TEST(LevelStartPowerUp, ABoughtPowerUpChangesTheLevelAndIsGoneAfterTheFinalDeath) {
    LevelWorld w;
    PowerUp::Grant(PowerUp::Type::armor);
    PowerUp::Grant(PowerUp::Type::speed);
    // The level is entered again because the constructor loaded it before the grants, and the
    // power-ups have to be there when it starts.
    w.Enter("Level1"); // bought before the level
    w.context.StepFrames(5, kFrame);
    w.Player()->ApplyDamage(30);
    // 30 * 0.67 is 20.1, which leaves 79.9; the tolerance covers float rounding.
    EXPECT_NEAR(w.Player()->hitPoints, 100 - 30 * 0.67f, 1e-3f) << "armour takes a third";
    EXPECT_FALSE(Locator::Get<FPSRigidBodyWalker>()->limitedSprint) << "sprint without limit";

    w.Die();
    w.context.StepSeconds(1.2, kFrame);
    w.Press("GiveUpButton"); // a power-up was owned: the level is played again, without it
    w.context.StepFrames(5, kFrame);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "Level1");
    EXPECT_EQ(PowerUp::armor(), 0);
    EXPECT_EQ(PowerUp::speed(), 0);
    EXPECT_TRUE(Locator::Get<FPSRigidBodyWalker>()->limitedSprint);
    w.Player()->ApplyDamage(30);
    EXPECT_FLOAT_EQ(w.Player()->hitPoints, 70) << "the retry takes the full hit";
}

} // namespace
} // namespace game::level_continue_test

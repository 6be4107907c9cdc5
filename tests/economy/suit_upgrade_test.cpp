/*
 * Drives the suit upgrade panel in a small hand-built world and checks what its boosts do to the
 * player, to the offer buttons and to the time scale. Each test builds a SuitWorld, opens the
 * panel by activating its canvas, acts on the SuitUpgrade component and ends with Close. Opening
 * stops the time scale and closing puts it back, so that global value is the state the tests
 * share, and SuitWorld resets it when it goes.
 */
#include <gtest/gtest.h>

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/locator.h"
#include "economy/suit_upgrade.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "flow/ui_manager.h"

namespace game::suit_upgrade_test {
namespace {

constexpr double kFrame = 0.02;

struct SuitWorld {
    SuitWorld() {
        engine::SetConsoleLogging(false);
        engine::GameObject::Create("Locator")->AddComponent<Locator>();
        ui = engine::GameObject::Create("UI")->AddComponent<UIManager>();
        engine::GameObject* body = engine::GameObject::Create("FPS Player");
        player = body->AddComponent<FPSPlayer>();
        walker = body->AddComponent<FPSRigidBodyWalker>();
        canvas = engine::GameObject::Create("SuitUpgradeCanvas");
        // The canvas is switched off before SuitUpgrade is added, so the panel starts closed and a
        // test opens it with SetActive(true) once the fields below are filled.
        canvas->SetActive(false);
        suit = canvas->AddComponent<SuitUpgrade>();
        suit->suitUpgradeCanvas = canvas;
        suit->newHealth = 150;
        suit->healthToAdd = 80;
        suit->newWalkSpeed = 6;
        suit->newSpeed = 12;
        suit->newJumpSpeed = 5;
        // Each pair holds the addresses of two fields of the suit, so assigning through them fills
        // the component itself. The earned look starts hidden, which lets a later check see the
        // swap.
        for (auto [offer, earned] : {std::pair{&suit->button1Ad, &suit->button1Earned},
                                     std::pair{&suit->button2Ad, &suit->button2Earned},
                                     std::pair{&suit->button6Ad, &suit->button6Earned}}) {
            *offer = engine::GameObject::Create("Offer");
            *earned = engine::GameObject::Create("Earned");
            (*earned)->SetActive(false);
        }
        context.Step(kFrame);
    }
    // The body runs before the members are destroyed, so the context still exists while the time
    // scale goes back to 1. Without this, a test that stopped with the panel open would leave 0
    // behind for the next one.
    ~SuitWorld() {
        engine::Time::SetTimeScale(1);
        engine::SetConsoleLogging(true);
    }

    engine::Context context;
    UIManager* ui = nullptr;
    FPSPlayer* player = nullptr;
    FPSRigidBodyWalker* walker = nullptr;
    engine::GameObject* canvas = nullptr;
    SuitUpgrade* suit = nullptr;
};

TEST(SuitUpgrade, BoostsChangeThePlayerOnceAndSwapToTheirEarnedLook) {
    SuitWorld w;
    w.canvas->SetActive(true);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the game stands while the panel is open";

    w.suit->HealthBoost();
    EXPECT_FLOAT_EQ(w.player->hitPoints, w.player->maximumHitPoints) << "150 + 80, capped";
    EXPECT_EQ(w.ui->adsCount, 0) << "the health boost is not counted";
    EXPECT_FALSE(w.suit->button1Ad->activeSelf());
    EXPECT_TRUE(w.suit->button1Earned->activeSelf());

    w.suit->SpeedBoost();
    w.suit->JumpBoost();
    w.suit->DamageBoost(); // an offer with no effect of its own
    EXPECT_FLOAT_EQ(w.walker->walkSpeed, 6);
    EXPECT_FLOAT_EQ(w.walker->sprintSpeed, 12);
    EXPECT_FLOAT_EQ(w.walker->jumpSpeed, 5);
    // Speed, jump and damage make three; the health boost before them left the count at 0.
    EXPECT_EQ(w.ui->adsCount, 3);
    EXPECT_TRUE(w.suit->button6Earned->activeSelf());

    w.suit->Close();
    EXPECT_FALSE(w.canvas->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(SuitUpgrade, ClosingPutsBackTheTimeScaleItFound) {
    struct Case {
        float before;
    };
    // The values 0.5 and 0 tell a restored scale from one simply set to 1. With 0 the scale is the
    // same before, during and after the second opening.
    for (const Case& c : {Case{1}, Case{0.5f}, Case{0}}) {
        SuitWorld w;
        // A first opening at full speed must not leak into a later one over a paused game.
        w.canvas->SetActive(true);
        w.suit->Close();
        engine::Time::SetTimeScale(c.before);
        w.canvas->SetActive(true);
        EXPECT_EQ(engine::Time::timeScale(), 0) << c.before;
        w.suit->Close();
        EXPECT_EQ(engine::Time::timeScale(), c.before);
    }
}

} // namespace
} // namespace game::suit_upgrade_test

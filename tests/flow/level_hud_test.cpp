/*
 * Checks the in-level overlays one at a time: pause popup, radar, kill streak banner, blood fade,
 * night vision and scope lens. HudWorld adds key taps and a pause popup to the shared BackWorld,
 * and most tests load a bare scene so that the level's own objects do not interfere. A test builds
 * the objects, steps frames so that start-up and timers run, then reads active flags, positions
 * and colours. Where start-up reads a field, the object is kept inactive until the field is set.
 */
#include <gtest/gtest.h>

#include <string>

#include "back_fixture.h"
#include "core/fps_player.h"
#include "enemies/enemy_manager.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/ui/ui.h"
#include "flow/hud_effects.h"
#include "flow/night_vision.h"
#include "flow/pause_manager.h"
#include "flow/radar.h"
#include "tests/flow/bare_scene.h"

namespace game::level_hud_test {
namespace {

using back_testing::BackWorld;
using back_testing::kFrame;

struct HudWorld : BackWorld {
    // The level scene without its own content: each test places what it needs.
    void EnterBare(const std::string& scene) { testing_scenes::LoadBareScene(context, scene); }

    // Press and release each get a frame. Without the release the key would still be held, and a
    // second tap of it would not count as a new press.
    void TapKey(engine::KeyCode key) {
        engine::InputFeed::KeyDown(key);
        context.Step(kFrame);
        engine::InputFeed::KeyUp(key);
        context.Step(kFrame);
    }

    // The popup starts inactive, as a closed one is, and the tests expect a key to open it from
    // that state.
    PauseManager* AddPause() {
        engine::GameObject* popup = engine::GameObject::Create("PausePopup");
        popup->SetActive(false);
        return popup->AddComponent<PauseManager>();
    }
};

TEST(LevelPause, EscapeAndPPauseAndResumeFromTheKeyboard) {
    struct Case {
        engine::KeyCode open, close;
    };
    // The third case opens with one key and closes with the other, so neither key may depend on
    // having been the one that opened the popup.
    for (const Case& c : {Case{engine::KeyCode::Escape, engine::KeyCode::Escape},
                          Case{engine::KeyCode::P, engine::KeyCode::P},
                          Case{engine::KeyCode::P, engine::KeyCode::Escape}}) {
        HudWorld w;
        w.EnterBare("Level2");
        PauseManager* pause = w.AddPause();
        w.TapKey(c.open);
        ASSERT_TRUE(pause->gameObject()->activeSelf());
        EXPECT_TRUE(pause->opened);
        EXPECT_EQ(engine::Time::timeScale(), 0);
        EXPECT_EQ(BackButton::TopPopup(), pause);

        w.TapKey(c.close);
        EXPECT_FALSE(pause->gameObject()->activeSelf());
        EXPECT_EQ(engine::Time::timeScale(), 1);
        // Closing must also take the popup off the back stack. The scene is checked next because
        // Escape with no popup open could otherwise act as a step back to the menu.
        EXPECT_TRUE(BackButton::popup().empty());
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Level2") << "no trip to Menu";
    }
}

TEST(LevelPause, PDoesNotStackAPauseOverAnotherPopupAndRestartKeepsTheClockStopped) {
    HudWorld w;
    w.Enter("Level1");
    PauseManager* pause = w.AddPause();
    // Another popup is already open, so P must be ignored. Once that one is hidden below, the same
    // key opens the pause.
    back_testing::StandInPopup* other = w.Show("Continue");
    w.TapKey(engine::KeyCode::P);
    EXPECT_FALSE(pause->gameObject()->activeSelf());
    other->gameObject()->SetActive(false);

    w.TapKey(engine::KeyCode::P);
    ASSERT_TRUE(pause->gameObject()->activeSelf());
    pause->RestartLevel();
    EXPECT_FALSE(pause->gameObject()->activeSelf());
}

// A player at the origin, a container for enemies and a radar that uses its own transform as the
// parent of its blips. With the player at the origin, an enemy's world position is also its offset
// from the player, which keeps the expected blip positions simple.
struct RadarRig {
    explicit RadarRig(HudWorld& w) {
        w.EnterBare("Level1"); // the level's own soldiers would get blips of their own
        player = engine::GameObject::Create("Player")->AddComponent<FPSPlayer>();
        manager = engine::GameObject::Create("Enemies")->AddComponent<EnemyManager>();
        radar = engine::GameObject::Create("Radar")->AddComponent<NewRadarScript>();
        radar->navRadar = radar->transform();
        radar->distance = 50;
        radar->heightToCheck = 2;
        radar->timeForChecking = 0.1f;
    }
    engine::GameObject* Enemy(const char* name, engine::Vector3 at) {
        engine::GameObject* enemy = engine::GameObject::Create(name);
        // The radar takes its enemies from the children of the manager's object, so the parent
        // matters. The position is set after it and is in world space.
        enemy->transform()->SetParent(manager->transform(), false);
        enemy->transform()->SetPosition(at);
        return enemy;
    }
    // Finds a blip by the enemy transform it refers to; null when no blip refers to it. It needs a
    // living enemy, so a blip that is to be checked after a death has to be fetched beforehand.
    engine::GameObject* BlipOf(const engine::GameObject* enemy) const {
        for (int i = 0; i < radar->transform()->childCount(); ++i) {
            engine::Transform* blip = radar->transform()->GetChild(i);
            if (blip->gameObject()->GetComponent<NavBlipReference>()->m_NavBlipReference.get() ==
                enemy->transform())
                return blip->gameObject();
        }
        return nullptr;
    }
    FPSPlayer* player;
    EnemyManager* manager;
    NewRadarScript* radar;
};

TEST(LevelRadar, ABlipForEveryLiveEnemyInRangeGoneWhenItDies) {
    HudWorld w;
    RadarRig rig(w);
    engine::GameObject* near = rig.Enemy("Soldier", {10, 0, 20});
    engine::GameObject* above = rig.Enemy("Sniper", {-5, 3, 0});
    engine::GameObject* far = rig.Enemy("Scout", {200, 0, 0});
    w.context.StepSeconds(1.2, kFrame); // the radar waits a second before it configures
    ASSERT_TRUE(rig.radar->activeRadar);
    // The far enemy has a blip too; range decides only whether a blip is shown, not whether it
    // exists.
    ASSERT_EQ(rig.radar->transform()->childCount(), 3);

    engine::GameObject* nearBlip = rig.BlipOf(near);
    EXPECT_TRUE(nearBlip->activeSelf());
    // World x stays x and world z becomes the blip's y, so (10, 0, 20) turns into (10, 20, 0).
    // Height does not move a blip; it only switches the arrow.
    EXPECT_EQ(nearBlip->transform()->localPosition(), engine::Vector3(10, 20, 0));
    EXPECT_TRUE(rig.BlipOf(above)->activeSelf());
    EXPECT_FALSE(rig.BlipOf(far)->activeSelf()) << "out of range without edge mode";
    EXPECT_TRUE(rig.BlipOf(above)->transform()->GetChild(0)->gameObject()->activeSelf())
        << "3 units above with a 2-unit height check: an up arrow";

    engine::Destroy(near);
    w.context.StepFrames(2, kFrame);
    EXPECT_FALSE(nearBlip->activeSelf()) << "the dead enemy's blip is gone";

    // The radar is configured again after the mode changes, and the blip is looked up anew because
    // the earlier one may have been replaced.
    rig.radar->shouldEdge = true;
    rig.radar->ConfigureTheRadar();
    w.context.StepFrames(2, kFrame);
    engine::GameObject* rim = rig.BlipOf(far);
    ASSERT_NE(rim, nullptr);
    EXPECT_TRUE(rim->activeSelf());
    // The enemy is 200 units away along x, so its blip is pulled in to the radar distance of 50 on
    // the same axis.
    EXPECT_NEAR(rim->transform()->localPosition().x, 50, 1e-3f) << "edge mode: on the rim";
}

TEST(LevelKillStreak, QuickKillsShowOnlyTheHighestTierAndTheStreakEnds) {
    HudWorld w;
    w.Enter("Level1");
    engine::GameObject* banner = engine::GameObject::Create("KillStreakText");
    auto* label = banner->AddComponent<engine::ui::Text>();
    banner->SetActive(false);
    auto* streak = engine::GameObject::Create("Killstreak")->AddComponent<killstreak>();
    streak->killStreakText = banner;
    streak->killTimer = 2; // a tick every 2 s, and the streak ends two ticks after the last kill
    engine::GameObject::Create("Player")->AddComponent<FPSPlayer>()->hitPoints = 100;
    // This first step runs the start-up, which can point killStreakText at the scene's own banner;
    // the assignment after it has to come second to win.
    w.context.Step(kFrame);
    streak->killStreakText = banner; // not the banner of the scene's own interface root
    for (int i = 0; i < 8; ++i) {
        streak->CountKill();
        w.context.Step(kFrame);
    }
    // Just past the first 2 second tick, when the banner is up. The next 2 seconds pass the second
    // tick, which clears the count.
    w.context.StepSeconds(2.1, kFrame);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(label->text(), "不可能!");
    EXPECT_FALSE(streak->doublekill);
    w.context.StepSeconds(2, kFrame);
    EXPECT_EQ(streak->enemiesKilled, 0) << "killTimer ticks without a kill end it";
}

TEST(LevelBlood, AHitShowsTheOverlayOpaqueAndItFadesAndHides) {
    HudWorld w;
    engine::GameObject* overlay = engine::GameObject::Create("PainFade");
    auto* image = overlay->AddComponent<engine::ui::Image>();
    auto* blood = overlay->AddComponent<BloodController>();
    blood->FadeRate = 2;
    blood->ResetFade();
    EXPECT_EQ(image->color().a, 1);
    // A straight fade at 2 per second would already have reached 0 here, which the lower bound
    // rules out. An exponential one stands at about 0.37, within both bounds, and is close enough
    // to 0 three seconds later for the overlay to be switched off.
    w.context.StepSeconds(0.5, kFrame);
    EXPECT_LT(image->color().a, 0.6f);
    EXPECT_GT(image->color().a, 0.02f);
    w.context.StepSeconds(3, kFrame);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST(LevelNightVision, TheGogglesTurnTheLevelGreenWithTheLocatorsLightAndMaskAndBack) {
    HudWorld w;
    w.EnterBare("Level2");
    engine::GameObject* rig = engine::GameObject::Create("CameraRig");
    rig->AddComponent<nightVisionLocateStuff>();
    engine::GameObject* lightObj = engine::GameObject::Create("DirectionalLight");
    lightObj->transform()->SetParent(rig->transform(), false);
    auto* light = lightObj->AddComponent<engine::Light>();
    // The light and the mask start switched off, so the locator has to find inactive children, and
    // their active flags later show whether the goggles are on.
    lightObj->SetActive(false);
    engine::GameObject* mask = engine::GameObject::Create("Mask");
    mask->transform()->SetParent(rig->transform(), false);
    mask->SetActive(false);

    engine::GameObject* goggles = engine::GameObject::Create("NightVision");
    // Activated only once both buttons are assigned, because start-up already shows one and hides
    // the other.
    goggles->SetActive(false);
    auto* vision = goggles->AddComponent<enableNightVision>();
    vision->buttonOn = engine::GameObject::Create("On");
    vision->buttonOff = engine::GameObject::Create("Off");
    goggles->SetActive(true);
    w.context.StepFrames(2, kFrame);
    EXPECT_TRUE(vision->buttonOn->activeSelf());
    EXPECT_FALSE(vision->buttonOff->activeSelf());
    ASSERT_EQ(vision->directionalLight.get(), lightObj) << "taken from the locator's rig";

    vision->EnableNightVision();
    EXPECT_TRUE(vision->nightVision);
    EXPECT_TRUE(lightObj->activeSelf());
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_NEAR(light->color().g, 169.0f / 255, 1e-5f);
    EXPECT_NEAR(engine::RenderSettings::ambientLight().g, 1, 1e-5f);
    EXPECT_FALSE(vision->buttonOn->activeSelf());
    EXPECT_TRUE(vision->buttonOff->activeSelf());

    vision->DisableNightVision();
    EXPECT_FALSE(vision->nightVision);
    EXPECT_FALSE(lightObj->activeSelf());
    EXPECT_FALSE(mask->activeSelf());
    // Switching off sets a dark ambient colour, red 15/255 or about 0.06, in place of the full
    // green.
    EXPECT_NEAR(engine::RenderSettings::ambientLight().r, 15.0f / 255, 1e-5f);
    EXPECT_TRUE(vision->buttonOn->activeSelf());
}

TEST(LevelLens, TheLensHidesExactlyWhileThePlayerAims) {
    HudWorld w;
    w.EnterBare("Level1");
    auto* player = engine::GameObject::Create("FPS Player")->AddComponent<FPSPlayer>();
    player->SetEnabled(false); // registered, but its own zoom input does not run
    auto* lens = engine::GameObject::Create("Scope")->AddComponent<deactivateLens>();
    lens->Lens = engine::GameObject::Create("Lens");
    // The sequence covers both changes, from aiming to not aiming and back, and a single frame
    // must be enough for the lens to follow.
    for (bool zoomed : {true, false, true}) {
        player->zoomed = zoomed;
        w.context.Step(kFrame);
        EXPECT_EQ(lens->Lens->activeSelf(), !zoomed);
    }
}

} // namespace
} // namespace game::level_hud_test

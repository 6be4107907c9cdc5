/*
 * Checks the full-screen fade on its own and as the player uses it, along with a few small
 * interface pieces. The alpha function is tested as plain arithmetic, then the component is driven
 * by stepping engine time, then a whole player rig shows which fades come from starting a level,
 * from holding restart and from dying. Rig tests change the player's fields between building the
 * rig and calling Start, because the player's own Start runs in that first step. The remaining
 * tests cover layer collisions, text formats, the hunger overlay and the camera's registration.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/fps_player.h"
#include "core/game_camera.h"
#include "core/input_control.h"
#include "core/legacy_texts.h"
#include "core/level_load_fade.h"
#include "core/locator.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/ui/image.h"
#include "tests/core/player_fixture.h"

namespace game::player_test {
namespace {

class PlayerFadeTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The component is pointed at its own object, so the image, the layer change and the final
    // removal all concern the object made here.
    LevelLoadFade* MakeFade() {
        auto* fade = engine::GameObject::Create("Fade")->AddComponent<LevelLoadFade>();
        fade->LevelLoadFadeobj = fade->gameObject();
        return fade;
    }
    // Call it after FadeAndLoadLevel: MakeFade adds no Image, and the pointer is used without a
    // null check.
    static float Alpha(const LevelLoadFade& fade) {
        return fade.gameObject()->GetComponent<engine::ui::Image>()->color().a;
    }

    // The test framework builds a new fixture for each test, so each starts with its own engine
    // context.
    engine::Context context;
};

TEST(PlayerFade, AlphaOverTimeWithTheZeroLengthGuard) {
    struct Case {
        float t, length;
        bool fadeIn;
        float alpha;
    };
    // With length 2, t = 1 gives 0.5 in both directions and t = 3 is held at the end value. A
    // length of zero or less counts as finished: 0 for a fade-in, 1 for a fade-out. Without that
    // guard the row {0, 0} would divide zero by zero.
    const Case cases[] = {
        {0, 2, true, 1},  {1, 2, true, 0.5f},  {3, 2, true, 0},  {0, 0, true, 0},
        {0, 2, false, 0}, {1, 2, false, 0.5f}, {3, 2, false, 1}, {0, 0, false, 1},
        {5, 0, false, 1}, {0, -1, false, 1},   {0, -1, true, 0},
    };
    for (const Case& c : cases) {
        const float alpha = LevelLoadFade::FadeAlpha(c.t, c.length, c.fadeIn);
        EXPECT_FALSE(std::isnan(alpha));
        EXPECT_FLOAT_EQ(alpha, c.alpha) << c.t << " / " << c.length << " in " << c.fadeIn;
    }
}

TEST_F(PlayerFadeTest, AZeroLengthFadeOutIsOpaqueAtOnce) {
    LevelLoadFade* fade = MakeFade();
    engine::LogCapture log;
    // No frame is stepped before the checks, so the layer and the opaque alpha must be set inside
    // this call.
    fade->FadeAndLoadLevel(engine::Color(0, 0, 0, 1), 0, false);
    EXPECT_EQ(fade->gameObject()->layer(), 14);
    EXPECT_EQ(Alpha(*fade), 1.0f);
    EXPECT_TRUE(log.Contains("CORRECTFADE"));
}

TEST_F(PlayerFadeTest, TheFadeInRunsOnGameTimeAndRemovesItself) {
    LevelLoadFade* fade = MakeFade();
    // The reference turns false once the object is destroyed, which a raw pointer could not show.
    const engine::Ref<engine::GameObject> obj(fade->gameObject());
    fade->FadeAndLoadLevel(engine::Color(0, 0, 0, 1), 2, true);
    EXPECT_EQ(Alpha(*fade), 1.0f);
    // With the time scale at 0, a second of real time must leave the alpha alone, so the fade
    // counts game time.
    engine::Time::SetTimeScale(0);
    context.StepSeconds(1, 0.02);
    EXPECT_EQ(Alpha(*fade), 1.0f);
    engine::Time::SetTimeScale(1);
    context.StepSeconds(1, 0.02);
    // One of two seconds has passed, so alpha is near 0.5. One 0.02 s frame moves it by 0.01, and
    // the tolerance allows two such frames.
    EXPECT_NEAR(Alpha(*fade), 0.5f, 0.02f);
    // Brings the game time to 2.1 s, just past the length of 2.
    context.StepSeconds(1.1, 0.02);
    EXPECT_FALSE(obj);
}

TEST_F(PlayerFadeTest, HoldingRestartFadesAndReloadsOnce) {
    PlayerRig rig(context);
    engine::GameObject* child = engine::GameObject::Create("Hands");
    auto* probe = child->AddComponent<FakeUsable>();
    // Must be listed before the restart, which is expected to disable the behaviours on the
    // player's listed children.
    rig.player->children.push_back(child);
    rig.Start();
    // Capturing begins after Start, so messages from the level's opening are not counted.
    engine::LogCapture log;
    rig.input->restartHold = true;
    // The key stays down for about 15 frames; a restart begun anew in each of them would log as
    // many fade-outs instead of one.
    rig.Run(0.3f);
    EXPECT_TRUE(rig.player->restarting);
    EXPECT_FALSE(probe->enabled());
    int fadeOuts = 0;
    for (const engine::LogRecord& record : log.records())
        fadeOuts += record.message == "CORRECTFADE" ? 1 : 0;
    EXPECT_EQ(fadeOuts, 1);
    // the level's fade-in and the one restart fade
    EXPECT_EQ(engine::FindObjectsOfType<LevelLoadFade>().size(), 2u);
}

TEST_F(PlayerFadeTest, StartingTheLevelSwitchesOffTheIgnoredLayerPairsAndFadesIn) {
    // Shows that the pair collides beforehand, so the later checks prove that Start made the
    // change.
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(11, 12));
    PlayerRig rig(context);
    rig.Start();
    const int pairs[][2] = {{11, 12}, {12, 12}, {11, 9}, {9, 13}, {8, 2},
                            {8, 13},  {8, 12},  {8, 11}, {8, 10}, {8, 9}};
    for (const auto& pair : pairs) {
        EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(pair[0], pair[1]))
            << pair[0] << "," << pair[1];
        EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(pair[1], pair[0]));
    }
    // Two pairs outside the list serve as controls: a Start that ignored every pair would fail
    // here.
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(11, 13));
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(0, 0));
    EXPECT_EQ(engine::FindObjectsOfType<LevelLoadFade>().size(), 1u);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(PlayerFadeTest, AMissingFadeTemplateIsLoggedNotFatal) {
    PlayerRig rig(context);
    // Cleared before Start, so both users of the template, the level's opening and Die, run
    // without it.
    rig.player->levelLoadFadeObj = {};
    engine::LogCapture log;
    rig.Start();
    rig.player->Die();
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(engine::FindObjectsOfType<LevelLoadFade>().empty());
}

TEST(PlayerLegacyTexts, Compose) {
    EXPECT_EQ(HealthText::Compose(87.5f, true), "血量 : 87.5");
    // The flag decides whether a negative value is shown: -5 stays -5 with true and becomes 0 with
    // false.
    EXPECT_EQ(HealthText::Compose(-5, true), "血量 : -5");
    EXPECT_EQ(HealthText::Compose(-5, false), "血量 : 0");
    EXPECT_EQ(HungerText::Compose(3), "饥饿 : 3");
    EXPECT_EQ(ThirstText::Compose(100), "Thirst : 100");
    EXPECT_EQ(AmmoText::Compose(12, 90), "弹药 : 12 / 90");
}

TEST_F(PlayerFadeTest, TheHungerOverlayTakesTheRoundedValueAndItsColour) {
    PlayerRig rig(context);
    engine::GameObject* overlay = context.CreateTemplateObject("Hunger");
    auto* text = overlay->AddComponent<HungerText>();
    text->textColor = engine::Color(0, 1, 0, 1);
    rig.player->usePlayerHunger = true;
    rig.player->hungerGuiObj = overlay;
    rig.Start();
    ASSERT_TRUE(rig.player->hungerGuiObjInstance);
    // The player shows an instance of the template, so the checks read this copy and not the text
    // set up above.
    auto* shown = rig.player->hungerGuiObjInstance->GetComponent<HungerText>();
    struct Case {
        float add, value;
        engine::Color color;
    };
    // The additions pile up: 65, 75.5, 85.5, then 135.5, which is capped at 100. The template's
    // green survives at 65, and the colour has changed by 76 and again by 86.
    const Case cases[] = {{65, 65, {0, 1, 0, 1}},
                          {10.5f, 76, {1, 0.92156863f, 0.015686275f, 1}}, // 75.5 to even
                          {10, 86, {1, 0, 0, 1}},
                          {50, 100, {1, 0, 0, 1}}};
    for (const Case& c : cases) {
        rig.player->UpdateHunger(c.add);
        EXPECT_EQ(shown->hungerGui, c.value);
        EXPECT_EQ(shown->textColor, c.color) << c.value;
    }
    rig.player->hitPoints = 0.5f;
    rig.player->hungerPoints = 10;
    rig.player->UpdateHunger(5);
    EXPECT_EQ(rig.player->hungerPoints, 10); // ignored below 1 hit point
}

TEST_F(PlayerFadeTest, TheGameCameraRegisters) {
    // The locator has to exist before the camera is added, since the lookup succeeds without a
    // single frame being stepped.
    engine::GameObject::Create("Locator")->AddComponent<Locator>();
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<GameCamera>();
    EXPECT_EQ(Locator::Get<GameCamera>(), camera);
}

} // namespace
} // namespace game::player_test

// The truck ride "Level1Linear_Runner" as shipped, headless on a fresh engine: the on-screen left
// and right buttons slide the truck and the player on its bed across the road a fixed step per
// frame, up to the road's two ends and no further, and a roadside soldier shot down leaves a body
// that the road carries away behind the truck.

#include <gtest/gtest.h>

#include <string>

#include "core/fps_player.h"
#include "core/locator.h"
#include "core/stats.h"
#include "enemies/enemy_manager.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "flow/runner_level.h"
#include "flow/ui_button.h"

namespace game {
namespace {

constexpr double kFrame = 0.02;

class RunnerLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::InstallRuntime(context);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Level1Linear_Runner"));
        Frames(5);
        player = Locator::Get<FPSPlayer>();
        ASSERT_TRUE(player);
        player->hitPoints = player->maximumHitPoints = 1e9f;
        holder = engine::FindObjectOfType<strafeStuff>();
        ASSERT_TRUE(holder && holder->truck && holder->clampPivot[0] && holder->clampPivot[1]);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            context.Step(kFrame);
        }
    }

    static UIButton& Button(const char* name) {
        engine::GameObject* button = engine::GameObject::Find(name);
        EXPECT_NE(button, nullptr) << name;
        return *button->GetComponent<UIButton>();
    }

    float TruckZ() const { return holder->truck->transform()->position().z; }
    float PlayerZ() const { return player->transform()->position().z; }

    engine::Context context;
    engine::Ref<FPSPlayer> player;
    engine::Ref<strafeStuff> holder;
};

TEST_F(RunnerLevelTest, TheButtonsSlideTheTruckAndThePlayerAcrossTheRoadBetweenItsEnds) {
    UIButton& left = Button("Left Button");
    UIButton& right = Button("Right Button");
    const float start = TruckZ();
    const float offset = PlayerZ() - start;

    // Held, a button moves both a fixed step every frame toward its end (+z for left).
    left.onDown.Invoke();
    Frames(5);
    EXPECT_NEAR(TruckZ(), start + 5 * 0.2f, 1e-3f);
    EXPECT_NEAR(PlayerZ() - TruckZ(), offset, 0.05f) << "the player rides along";
    left.onUp.Invoke();
    Frames(5);
    EXPECT_NEAR(TruckZ(), start + 1.0f, 1e-3f) << "released, the truck holds its place";

    // Held long, it stops at the road's end: the step that reaches the end is the last.
    const float farLeft = holder->clampPivot[0]->position().z;
    left.onDown.Invoke();
    Frames(100);
    EXPECT_GE(TruckZ(), farLeft);
    EXPECT_LT(TruckZ(), farLeft + 0.2f + 1e-3f);
    left.onUp.Invoke();

    // Both held inside the ends: forward and back in the same frame.
    right.onDown.Invoke();
    Frames(10);
    const float inside = TruckZ();
    EXPECT_NEAR(inside, farLeft - 2.0f, 0.25f);
    left.onDown.Invoke();
    Frames(10);
    EXPECT_NEAR(TruckZ(), inside, 1e-3f);
    left.onUp.Invoke(); // any release lets go of both
    Frames(10);
    EXPECT_NEAR(TruckZ(), inside, 1e-3f) << "the release stopped the right button too";

    const float farRight = holder->clampPivot[1]->position().z;
    right.onDown.Invoke();
    Frames(100);
    EXPECT_LE(TruckZ(), farRight);
    EXPECT_GT(TruckZ(), farRight - 0.2f - 1e-3f);
}

TEST_F(RunnerLevelTest, AShotSoldiersBodyIsCarriedBackAlongTheRoad) {
    EnemyManager* enemies = engine::FindObjectOfType<EnemyManager>();
    ASSERT_NE(enemies, nullptr);
    ASSERT_GT(enemies->Children(), 0);
    engine::GameObject* soldier = enemies->transform()->GetChild(0)->gameObject();
    const engine::Vector3 post = soldier->transform()->position();
    soldier->GetComponent<Stats>()->Damage(100000, engine::Vector3::zero(),
                                           engine::Vector3::zero());
    RunnerLevelRagdollController* body = nullptr;
    for (int i = 0; i < 100 && !body; ++i) {
        Frames(1);
        body = engine::FindObjectOfType<RunnerLevelRagdollController>();
    }
    ASSERT_NE(body, nullptr) << "the soldier fell as a runner ragdoll";
    const engine::Ref<RunnerLevelRagdollController> watched(body);
    Frames(50);
    ASSERT_TRUE(watched);
    EXPECT_TRUE(watched->isGrounded);
    const float after1s = watched->transform()->position().x;
    Frames(50);
    ASSERT_TRUE(watched);
    const float after2s = watched->transform()->position().x;
    EXPECT_LT(after1s, post.x) << "pushed back along the road (-x)";
    EXPECT_LT(after2s, after1s - 0.5f) << "and still going";
}

} // namespace
} // namespace game

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/enemies/enemy_test_world.h"

namespace game::enemy_test {

// A level in miniature: a walled-off floor with a knee-high hedge across its middle that the
// navigation mesh goes around but the eye sees over, an enemy container with one roaming soldier,
// and the player far off at first.
class EnemySceneTest : public EnemyWorld {
protected:
    static constexpr float kHedgeHalfLength = 6; // along z, at x = 0
    static constexpr float kHedgeHeight = 0.8f;

    void BuildLevel() {
        const engine::Vector3 hedgeCenter{0, kHedgeHeight / 2, 0};
        const engine::Vector3 hedgeSize{1, kHedgeHeight, 2 * kHedgeHalfLength};
        const std::vector<engine::NavMeshBuildSource> sources{
            engine::NavMeshBuildSource::Box({0, -0.5f, 0}, {40, 1, 40}),
            engine::NavMeshBuildSource::Box(hedgeCenter, hedgeSize)};
        ASSERT_TRUE(engine::NavMesh::Build(sources));
        MakeWall(hedgeCenter, hedgeSize)->SetName("Hedge");
    }

    static bool InsideHedge(const engine::Vector3& p) {
        return std::fabs(p.x) < 0.5f && std::fabs(p.z) < kHedgeHalfLength;
    }
};

TEST_F(EnemySceneTest, ASoldierRoamsSeesThePlayerAndChasesHimAroundTheHedgeToAttack) {
    BuildLevel();
    engine::GameObject* player = MakePlayer({17, 1, 17}, /*withFpsPlayer=*/true);
    engine::GameObject* level = engine::GameObject::Create("Enemies");
    auto* manager = level->AddComponent<EnemyManager>();
    manager->player = player->GetComponent<FPSPlayer>();
    EnemyRig rig = MakeEnemy(
        {.position = {-12, 0, -12}, .behaviour = EnemyBehaviourType::Roam, .withAnimation = true});
    rig.object->transform()->SetParent(level->transform());

    // Out of hearing (41 units), the soldier roams near where it was placed.
    ASSERT_TRUE(RunUntil([&] { return rig.state() == EnemyState::Roam; }, 4));
    EXPECT_EQ(rig.enemy->target.get(), player->transform()); // from the container
    ASSERT_TRUE(RunUntil([&] { return rig.agent->velocity() != engine::Vector3::zero(); }, 3));
    EXPECT_LE(FlatDistance(rig.machine->roamTarget, rig.enemy->SpawnPoint()), 5.01f);
    EXPECT_FALSE(rig.enemy->isFollowing);

    // The player steps into view on the far side of the hedge; the next sight ray sees him.
    player->transform()->SetPosition({10, 1, 0});
    ASSERT_TRUE(RunUntil([&] { return rig.enemy->isFollowing; }, 0.6));
    ASSERT_TRUE(RunUntil([&] { return rig.state() == EnemyState::Follow; }, 0.1));

    std::size_t mostCorners = 0;
    bool clearOfHedge = true;
    bool ran = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            mostCorners = std::max(mostCorners, rig.agent->path().corners.size());
            clearOfHedge = clearOfHedge && !InsideHedge(rig.position());
            const engine::AnimationState* run = (*rig.animation)[EnemyAnimationName::Run];
            ran = ran || (run->enabled() && run->weight() > 0.5f);
            return rig.state() == EnemyState::Attack;
        },
        10));
    EXPECT_GT(mostCorners, 2u); // the straight line crosses the hedge: the path bends around it
    EXPECT_TRUE(clearOfHedge);
    EXPECT_TRUE(ran);
    EXPECT_LT(FlatDistance(rig.position(), player->transform()->position()), 5.0f);

    // In Attack it takes aim and fires, again and again.
    int shots = 0;
    bool wasFiring = false;
    for (int frame = 0; frame < 5 * 50; ++frame) {
        context.Step(kFrame);
        const bool firing = rig.animation->IsPlaying(EnemyAnimationName::Fire);
        shots += firing && !wasFiring ? 1 : 0;
        wasFiring = firing;
    }
    EXPECT_EQ(rig.state(), EnemyState::Attack);
    EXPECT_GE(shots, 2);
}

} // namespace game::enemy_test

// The enemy gun's arrows: launch, flight, sticking, the "NPCs" layer, the player hit and the
// life span that ends every arrow.

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/physics/layer_mask.h"
#include "tests/enemies/enemy_gun_rig.h"

namespace game::enemy_gun_test {
namespace {

// The layer number is arbitrary for these tests as long as SetUp gives it the name NPCs and the
// objects use the same number.
constexpr int kNpcLayer = 8;

// Adds arrows to the gun fixture. A test makes an archer, fires through FireOne or FireOneShot,
// then either steps the world or hands the arrow a collision directly.
class EnemyGunArrowTest : public EnemyGunTest {
protected:
    void SetUp() override {
        // The override replaces the base SetUp, so the base has to be called by hand.
        EnemyGunTest::SetUp();
        engine::LayerMask::SetLayerName(kNpcLayer, "NPCs");
    }

    // A gun with an arrow template, aimed at `aim`; started.
    GunRig MakeArcher(engine::Transform* aim, GameObject* arrowTemplate) {
        GunRig rig = MakeGun(aim);
        // The template is set before the gun's first step, so it is already there when the gun
        // starts.
        rig.gun->dependencies.arrow = arrowTemplate;
        context.Step(enemy_test::kFrame);
        return rig;
    }

    // Fires one arrow and returns the newest. A failed shot is recorded but does not stop the
    // test, as a function with a return value cannot use ASSERT; callers must therefore check for
    // nullptr first.
    ArrowProjectile* FireOne(GunRig& rig, const Vector3& to) {
        EXPECT_TRUE(rig.gun->FireArrow(to));
        const std::vector<ArrowProjectile*> arrows = Arrows();
        return arrows.empty() ? nullptr : arrows.back();
    }
};

TEST_F(EnemyGunArrowTest, AnArrowStartsAboveAndAheadOfTheGunAndFliesAtTheAimPoint) {
    GameObject* aim = GameObject::Create("Aim");
    aim->transform()->SetPosition({0, 1.6f, 10});
    GunRig rig = MakeArcher(aim->transform(), MakeArrowTemplate());
    rig.gun->offsety = 1.2f;
    rig.gun->damageResult = 17.9f;

    ArrowProjectile* arrow = FireOne(rig, aim->transform()->position());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->offsety, 1.2f);
    // The fraction is cut off, not rounded: 17.9 becomes 17.
    EXPECT_EQ(arrow->Damage, 17);
    // The gun is at the origin, so the start is offsety up and one unit ahead.
    EXPECT_EQ(arrow->transform()->position(), Vector3(0, 1.2f, 1));
    // The aim (0, 1.6, 10) minus the start (0, 1.2, 1) gives (0, 0.4, 9). On a mass of 1 kg an
    // impulse equals the change in velocity, so the same numbers are expected as the speed below.
    const Vector3 impulse(0, 0.4f, 9); // ShotForce 1 x (aim - start), on 1 kg
    EXPECT_EQ(arrow->transform()->forward(), impulse.normalized());

    context.Step(enemy_test::kFrame);
    // The narrow tolerance also shows that the arrow does not fall: a pull of 9.81 over one 0.02 s
    // frame would take about 0.2 off y.
    EXPECT_NEAR(arrow->Body->velocity().y, impulse.y, 1e-3f);
    EXPECT_NEAR(arrow->Body->velocity().z, impulse.z, 1e-3f);
    EXPECT_FALSE(arrow->Hit);
}

TEST_F(EnemyGunArrowTest, AShotThroughFireOneShotLaunchesAnArrowAndCountsIt) {
    FPSPlayer* player = MakeShotPlayer({0, 1.6f, 20});
    GunRig rig = MakeArcher(player->transform(), MakeArrowTemplate());
    ScriptShots(1, 0.5f); // 15 damage
    rig.gun->FireOneShot();
    EXPECT_EQ(rig.gun->shotsFired, 1);
    // No step follows the shot, so the arrow cannot have hit anything yet and exactly one is there
    // to count.
    ASSERT_EQ(Arrows().size(), 1u);
    EXPECT_EQ(Arrows().front()->Damage, 15);
}

TEST_F(EnemyGunArrowTest, AnArrowThatHitsAWallSticksForStickTimeAndIsDestroyed) {
    MakeWall({0, 1, 5}, {6, 4, 1});
    GameObject* aim = GameObject::Create("Aim");
    aim->transform()->SetPosition({0, 1, 10});
    GunRig rig = MakeArcher(aim->transform(), MakeArrowTemplate());
    // Held as a Ref because the arrow is destroyed during the test and the last check asks whether
    // it is gone.
    const engine::Ref<ArrowProjectile> arrow = FireOne(rig, aim->transform()->position());
    ASSERT_TRUE(arrow);

    ASSERT_TRUE(RunUntil([&] { return arrow && arrow->Hit; }, 2));
    // Being kinematic is what holds the arrow in the wall: forces and contacts no longer move it.
    EXPECT_TRUE(arrow->Body->isKinematic());
    // The two checks lie on either side of the stick time, counted from the hit: still there at
    // 0.70 s, gone by 0.80 s.
    context.StepFrames(35, enemy_test::kFrame); // 0.70 s
    EXPECT_TRUE(arrow);
    context.StepFrames(5, enemy_test::kFrame); // 0.80 s
    EXPECT_FALSE(arrow);
}

TEST_F(EnemyGunArrowTest, OnlyTheFirstCollisionOutsideTheNpcLayerCounts) {
    GameObject* aim = GameObject::Create("Aim");
    aim->transform()->SetPosition({0, 1.6f, 30});
    GunRig rig = MakeArcher(aim->transform(), MakeArrowTemplate());
    ArrowProjectile* arrow = FireOne(rig, aim->transform()->position());
    ASSERT_NE(arrow, nullptr);

    GameObject* npc = GameObject::Create("Soldier");
    npc->SetLayer(kNpcLayer);
    GameObject* wall = GameObject::Create("Wall");
    GameObject* player = MakePlayer({0, 1, 40}, true);

    // Collisions are passed in by hand with no physics step between them, so their order is exact:
    // first the layer that is ignored, then the wall, then the player.
    engine::Collision touch;
    touch.gameObject = npc;
    arrow->OnCollisionEnter(touch);
    EXPECT_FALSE(arrow->Hit);
    EXPECT_FALSE(arrow->Body->isKinematic());

    touch.gameObject = wall;
    arrow->OnCollisionEnter(touch);
    EXPECT_TRUE(arrow->Hit);
    EXPECT_TRUE(arrow->Body->isKinematic());

    // Later collisions, even with the player, do nothing.
    auto* fps = player->GetComponent<FPSPlayer>();
    touch.gameObject = player;
    arrow->OnCollisionEnter(touch);
    EXPECT_EQ(fps->hitPoints, 100);
    // A first hit on the player would end the arrow. That it is not marked for destruction shows
    // that the third call had no effect at all.
    EXPECT_FALSE(arrow->gameObject()->destroyPending());
}

TEST_F(EnemyGunArrowTest, AnArrowTouchingAColliderOnTheNpcLayerNeitherSticksNorEnds) {
    GameObject* npc = MakeWall({0, 1.6f, 4}, {2, 2, 0.5f});
    npc->SetLayer(kNpcLayer);
    GameObject* aim = GameObject::Create("Aim");
    aim->transform()->SetPosition({0, 1.6f, 30});
    GunRig rig = MakeArcher(aim->transform(), MakeArrowTemplate());
    const engine::Ref<ArrowProjectile> arrow = FireOne(rig, aim->transform()->position());
    ASSERT_TRUE(arrow);
    // The arrow covers about 29 units a second, the aim's z of 30 less the start's 1, so it meets
    // the box near z 4 after about 0.1 s. If it had stuck there, it would be destroyed before the
    // second is over.
    context.StepFrames(50, enemy_test::kFrame); // 1 s: past the contact and StickTime
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->Hit);
    EXPECT_FALSE(arrow->Body->isKinematic());
}

TEST_F(EnemyGunArrowTest, AnArrowThatHitsThePlayerDealsItsDamageAndGoesAtOnce) {
    GameObject* body = MakePlayer({0, 1.6f, 6}, true);
    auto* player = body->GetComponent<FPSPlayer>();
    GunRig rig = MakeArcher(body->transform(), MakeArrowTemplate());
    rig.gun->damageResult = 12.5f;
    const engine::Ref<ArrowProjectile> arrow = FireOne(rig, body->transform()->position());
    ASSERT_TRUE(arrow);

    // The arrow's end is the signal that it hit, and the damage is read after it. The 12.5 is cut
    // to 12, which leaves 88.
    ASSERT_TRUE(RunUntil([&] { return !arrow; }, 2));
    EXPECT_EQ(player->hitPoints, 100 - 12);
}

// One way for an arrow to spend its life: whether a wall stops it, and how long it would stay
// stuck.
struct LifeCase {
    const char* name;
    bool wall;
    float stickTime;
};

TEST_F(EnemyGunArrowTest, EveryArrowEndsAtItsLifeSpanFlyingOrStuck) {
    // A stick time of 100 is far beyond the life span of 2, so in the wall case only the life span
    // can end the arrow.
    const LifeCase cases[] = {{"into open air", false, 0.75f}, {"stuck for long", true, 100}};
    for (const LifeCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* wall = c.wall ? MakeWall({0, 1, 5}, {6, 4, 1}) : nullptr;
        GameObject* arrowTemplate = MakeArrowTemplate();
        // Both times are set on the template before the shot, because the fired arrow is a copy of
        // it.
        arrowTemplate->GetComponent<ArrowProjectile>()->StickTime = c.stickTime;
        arrowTemplate->GetComponent<ArrowProjectile>()->LifeSpan = 2;
        GameObject* aim = GameObject::Create("Aim");
        aim->transform()->SetPosition({0, 1, 10});
        GunRig rig = MakeArcher(aim->transform(), arrowTemplate);
        const engine::Ref<ArrowProjectile> arrow = FireOne(rig, aim->transform()->position());
        ASSERT_TRUE(arrow);

        // The shot is followed for 1.96 s and then to 2.02 s, one check on each side of the 2 s
        // span.
        context.StepFrames(98, enemy_test::kFrame); // 1.96 s
        ASSERT_TRUE(arrow);
        // In the wall case the arrow has long been stuck by now, so the span runs on from the
        // launch and does not restart at the hit.
        EXPECT_EQ(arrow->Hit, c.wall);
        context.StepFrames(3, enemy_test::kFrame);
        EXPECT_FALSE(arrow);

        // The gun, aim and wall go before the next case, and the step below lets the destruction
        // take place.
        engine::Destroy(rig.object);
        engine::Destroy(aim);
        if (wall) {
            engine::Destroy(wall);
        }
        context.Step(enemy_test::kFrame);
    }
}

TEST_F(EnemyGunArrowTest, ATemplateWithoutArrowProjectileLeavesNoInstanceAndNoShot) {
    engine::LogCapture log;
    FPSPlayer* player = MakeShotPlayer({0, 1.6f, 20});
    GunRig rig = MakeArcher(player->transform(), MakeArrowTemplate(false));

    // Tried both ways: FireArrow itself reports failure, and FireOneShot must then leave the shot
    // uncounted.
    EXPECT_FALSE(rig.gun->FireArrow(player->transform()->position()));
    rig.gun->FireOneShot();
    EXPECT_EQ(rig.gun->shotsFired, 0);
    EXPECT_TRUE(log.Contains("no ArrowProjectile"));
    // The rejected instance may still exist until the frame ends, so one step runs before the
    // search by the name a clone would have.
    context.Step(enemy_test::kFrame);
    EXPECT_EQ(GameObject::Find("Arrow(Clone)"), nullptr);
}

} // namespace
} // namespace game::enemy_gun_test

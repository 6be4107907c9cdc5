// Where the enemy gun's line shot lands: the player's body and lean collider, the props and
// characters by layer, the push, and a soldier's attack reaching the player.

#include <gtest/gtest.h>

#include <vector>

#include "core/breakable_object.h"
#include "core/damage_receivers.h"
#include "core/explosive_object.h"
#include "core/lean_collider_damage.h"
#include "core/mine_explosion.h"
#include "core/stats.h"
#include "tests/enemies/enemy_gun_rig.h"

namespace game::enemy_gun_test {

// The older soldiers' health as the gun sees it: records every hit.
class GunTargetCharacter : public engine::Behaviour, public CharacterDamageReceiver {
    TESSERA_TYPE(GunTargetCharacter, engine::Behaviour)
public:
    // Counts the calls but keeps only the latest arguments, so a test can tell one hit from two
    // and still check what was passed.
    void ApplyDamage(float damage, Vector3 attackDir, Vector3 attackerPos) override {
        ++hits;
        lastDamage = damage;
        lastDir = attackDir;
        lastAttacker = attackerPos;
    }
    int hits = 0;
    float lastDamage = 0;
    // Starts at a value no test expects, because the gun passes a zero direction: a zero start
    // would look the same as a hit.
    Vector3 lastDir{9, 9, 9};
    Vector3 lastAttacker;
};
TESSERA_REFLECT(GunTargetCharacter) {}

namespace {

class EnemyGunHitsTest : public EnemyGunTest {};

// Which collider each of three shots strikes, and what the player loses each time.
struct LeanCase {
    const char* name;
    // Swaps which collider is struck first. The losses must be the same in both orders.
    bool leanFirst;
};

TEST_F(EnemyGunHitsTest, OnceBodyAndLeanColliderWereHitEveryPlayerHitReachesBoth) {
    const LeanCase cases[] = {{"body first", false}, {"lean collider first", true}};
    for (const LeanCase& c : cases) {
        SCOPED_TRACE(c.name);
        FPSPlayer* player = MakeShotPlayer();
        GameObject* lean = GameObject::Create("Lean");
        lean->SetLayer(kLeanLayer);
        lean->transform()->SetParent(player->transform(), false);
        // Two units to the side of the body, so that a line to one collider does not pass through
        // the other.
        lean->transform()->SetLocalPosition({2, 0, 0});
        lean->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        lean->AddComponent<LeanColliderDamage>();
        GunRig rig = MakeGun(player->transform());
        context.Step(kFrame60);

        engine::Transform* first = c.leanFirst ? lean->transform() : player->transform();
        engine::Transform* second = c.leanFirst ? player->transform() : lean->transform();
        const std::vector<engine::Transform*> aims{first, second, first, second};
        // With a damage draw of 0 a receiver takes 10. The first shot knows only the collider it
        // struck: 10. The second adds the other one, and from then on a hit on either goes through
        // both: 10 + 10 = 20.
        const std::vector<float> lost{10, 20, 20, 20};
        for (std::size_t shot = 0; shot < aims.size(); ++shot) {
            SCOPED_TRACE(testing::Message() << "shot " << shot);
            // The gun reads its enemy's target at the shot, so changing it here re-aims without
            // another frame.
            rig.enemy->target = aims[shot];
            const float before = player->hitPoints;
            ScriptShots(1);
            rig.gun->FireOneShot();
            EXPECT_EQ(before - player->hitPoints, lost[shot]);
        }
        // These two kept references are what makes later hits count twice. They belong to the gun,
        // so a new gun is built for the second case.
        EXPECT_EQ(rig.gun->player.get(), player);
        EXPECT_TRUE(rig.gun->leanColliderDamage);

        engine::Destroy(rig.object);
        engine::Destroy(player->gameObject());
        context.Step(kFrame60);
    }
}

// One prop carrying every receiver the gun knows, on the layer of the case.
struct LayerCase {
    int layer;
    bool appleFalls;
    bool characterHit;
    bool propsHit; // breakable, barrel and mine
};

TEST_F(EnemyGunHitsTest, TheHitObjectsLayerDecidesWhichReceiversTakeTheShot) {
    // The prop carries the same receivers in all four cases, so whatever stays untouched proves
    // that the layer decides and not the components found. Layer 0 reaches none of them.
    const LayerCase cases[] = {{9, true, false, false},
                               {13, false, true, false},
                               {19, false, false, true},
                               {0, false, false, false}};
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer);
        GameObject* prop = GameObject::Create("Prop");
        prop->SetLayer(c.layer);
        prop->transform()->SetPosition({0, enemy_test::kEyeHeight, 5});
        prop->AddComponent<engine::BoxCollider>();
        auto* body = prop->AddComponent<engine::Rigidbody>();
        // A falling apple is recognised by its gravity being switched on, so it has to start
        // switched off.
        body->SetUseGravity(false);
        prop->AddComponent<AppleFall>();
        auto* character = prop->AddComponent<GunTargetCharacter>();
        auto* breakable = prop->AddComponent<BreakableObject>();
        auto* health = prop->AddComponent<Stats>();
        health->maxHealth = 100;
        auto* barrel = prop->AddComponent<ExplosiveObject>();
        // The barrel has no health of its own here: the shot's damage is read from this Stats
        // component.
        barrel->stats = health;
        auto* mine = prop->AddComponent<MineExplosion>();
        GunRig rig = MakeGun(prop->transform(), {0, 0, 0});
        context.Step(kFrame60);
        // Confirms the starting state after the first frame, including that health was filled from
        // maxHealth. Without it the checks below could pass for the wrong reason.
        ASSERT_FALSE(body->useGravity());
        ASSERT_EQ(health->health, 100);

        ScriptShots(1);
        rig.gun->FireOneShot();
        EXPECT_EQ(rig.gun->shotsFired, 1); // every layer counts the shot
        EXPECT_EQ(body->useGravity(), c.appleFalls);
        EXPECT_EQ(character->hits, c.characterHit ? 1 : 0);
        // The breakable starts with 150, and the scripted draw of 0 makes the hit cost exactly 10.
        EXPECT_EQ(breakable->hitPoints, c.propsHit ? 150 - 10 : 150);
        EXPECT_EQ(health->health, c.propsHit ? 100 - 10 : 100);
        EXPECT_EQ(mine->detonated, c.propsHit);
        // The gun holds a reference only to receivers the layer selected. Each case has a fresh
        // gun, so none can be left from the layer before.
        EXPECT_EQ(static_cast<bool>(rig.gun->breakableObject), c.propsHit);
        EXPECT_EQ(static_cast<bool>(rig.gun->explosiveObject), c.propsHit);
        EXPECT_EQ(static_cast<bool>(rig.gun->mineExplosion), c.propsHit);
        EXPECT_EQ(static_cast<bool>(rig.gun->appleFall), c.appleFalls);
        if (c.characterHit) {
            EXPECT_EQ(rig.gun->characterDamage.get(), character);
            EXPECT_EQ(character->lastDamage, 10);
            // The character is given no direction, only the gun's position as the attacker's
            // place.
            EXPECT_EQ(character->lastDir, Vector3::zero());
            EXPECT_EQ(character->lastAttacker, rig.gun->position());
        }
        engine::Destroy(rig.object);
        engine::Destroy(prop);
        context.Step(kFrame60);
    }
}

TEST_F(EnemyGunHitsTest, AHitBodyIsPushedAlongTheShotByItsLengthOverFixedStepTimesHundred) {
    GameObject* crate = GameObject::Create("Crate");
    // The crate stands at 3 and the aim point at 5 on purpose: the push uses the length to the aim
    // point. The distance to the crate would give 1.5 N and 0.03 m/s, outside the tolerance below.
    crate->transform()->SetPosition({0, enemy_test::kEyeHeight, 3});
    crate->AddComponent<engine::BoxCollider>();
    auto* body = crate->AddComponent<engine::Rigidbody>();
    // Gravity would add a downward speed and spoil the check on y.
    body->SetUseGravity(false);
    GameObject* aim = GameObject::Create("Aim");
    aim->transform()->SetPosition({0, enemy_test::kEyeHeight, 5});
    GunRig rig = MakeGun(aim->transform());
    context.Step(0.02);
    ASSERT_EQ(body->velocity(), Vector3::zero());

    // Force (0, 0, 5) / (0.02 x 100) = 2.5 N on 1 kg for one 0.02 s step: 0.05 m/s.
    EXPECT_TRUE(rig.gun->RaycastShot(aim->transform()->position()));
    // The force reaches the velocity only in a physics step. This frame is one fixed step long, so
    // it acts exactly once.
    context.Step(0.02);
    EXPECT_NEAR(body->velocity().x, 0, 1e-4f);
    EXPECT_NEAR(body->velocity().y, 0, 1e-4f);
    EXPECT_NEAR(body->velocity().z, 0.05f, 1e-3f);
}

TEST_F(EnemyGunHitsTest, ASoldierThatSeesThePlayerShootsAndThePlayerLosesHealth) {
    BuildFloor();
    GameObject* body = MakePlayer({0, 1, 4}, true);
    body->SetLayer(kPlayerLayer);
    auto* player = body->GetComponent<FPSPlayer>();
    // Keeps the normal health instead of the large pool, because the loss is measured from 100.
    ASSERT_EQ(player->hitPoints, 100);

    enemy_test::EnemyOptions options;
    options.withAnimation = true;
    enemy_test::EnemyRig soldier = MakeEnemy(options);
    auto* gun = soldier.object->AddComponent<EnemyWeapon>();
    // The link is needed both ways: the gun takes its target from the enemy, and the enemy's
    // attack fires through the gun.
    gun->dependencies.enemy = soldier.enemy;
    soldier.enemy->dependencies().weapon = gun;
    soldier.enemy->target = body->transform();
    // This gun keeps its own inaccuracy, which MakeGun would have set to zero, so the seed is what
    // makes the scatter repeatable.
    context.random().SetSeed(11);

    // Stops at the first loss of health, so the range below is that of a single hit: 10 to 20, in
    // whole points.
    ASSERT_TRUE(RunUntil([&] { return player->hitPoints < 100; }, 10));
    const float lost = 100 - player->hitPoints;
    EXPECT_GE(lost, 10);
    EXPECT_LE(lost, 20);
    EXPECT_EQ(lost, static_cast<float>(static_cast<int>(lost)));
    EXPECT_EQ(soldier.state(), EnemyState::Attack);
}

} // namespace
} // namespace game::enemy_gun_test

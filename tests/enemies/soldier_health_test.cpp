// The legacy NPC health (hits, flash, death and its drops), dead bodies, and the scene parts
// that wake NPCs or turn things toward the player.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "economy/power_up.h"
#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "enemies/look_at_player.h"
#include "enemies/monster_item_trap.h"
#include "enemies/monster_trigger.h"
#include "enemies/remove_body.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "tests/enemies/cube_pool_rig.h"
#include "tests/enemies/soldier_world.h"

namespace game::soldier_test {
namespace {

// A colour far from the flash's pure red, so both the switch to red and the return to the original
// show up in a comparison.
const engine::Color kSkin(0.2f, 0.4f, 0.6f, 1);

// Adds a cube pool and a coloured skin to the soldier world, so that the tests can see what a hit
// or a death leaves behind.
class SoldierHealthTest : public SoldierWorld {
protected:
    // The base set-up has to run first, since the pool is built on its context. The pool then
    // exists before any soldier does, and the soldier's health can pick up its manager.
    void SetUp() override {
        SoldierWorld::SetUp();
        cubes = std::make_unique<cube_test::CubePool>(context);
    }

    // A soldier body with a skinned mesh in a child, standing at `at`.
    SoldierRig MakeBody(const Vector3& at = {3, 0, 3}) {
        SoldierRig rig = MakeSoldier({.position = at});
        GameObject* mesh = GameObject::Create("Mesh");
        mesh->transform()->SetParent(rig.object->transform(), false);
        auto* skin = mesh->AddComponent<engine::SkinnedMeshRenderer>();
        skin->material()->SetColor(kSkin);
        rig.health->m_SkinnedMeshRenderer = skin;
        // Set by hand to match the material. This is the colour the hit flash goes back to, so a
        // different value here would leave the skin wrong after the first hit.
        rig.health->OriginalColour = kSkin;
        context.Step(kFrame);
        return rig;
    }

    // Reads through the renderer that the health component itself holds, so it sees exactly what
    // the flash painted.
    engine::Color SkinColour(const SoldierRig& rig) const {
        return rig.health->m_SkinnedMeshRenderer->material()->color();
    }

    std::unique_ptr<cube_test::CubePool> cubes;
};

TEST_F(SoldierHealthTest, DifficultyAndPowerUpsScaleHealthAndHitsAndEveryHitSharpensSight) {
    // The factors are the current and the previous one. They must be set before the body is made,
    // because health is scaled as the soldier starts up: 100 * 1.5 / 1 = 150.
    difficulty_test::SetFactors(*difficulty, 1.5f, 1);
    PowerUp::Grant(PowerUp::Type::bulletRIP);
    SoldierRig rig = MakeBody();
    EXPECT_FLOAT_EQ(rig.health->hitPoints, 150);
    EXPECT_EQ(rig.health->AIComponent.get(), rig.ai);
    EXPECT_EQ(rig.health->cubeManager.get(), cubes->manager);

    // The power-up raises the hit by half: 40 becomes 60, and 150 - 60 leaves 90.
    rig.health->ApplyDamage(40, Vector3::zero(), Vector3::zero());
    EXPECT_FLOAT_EQ(rig.health->hitPoints, 90);
    EXPECT_FLOAT_EQ(rig.ai->attackRange, 90);
    EXPECT_EQ(SkinColour(rig), engine::Color(1, 0, 0, 1));
    context.StepSeconds(0.3, kFrame);
    rig.health->ApplyDamage(4, Vector3::zero(), Vector3::zero()); // restarts the flash
    // Sight range triples with every hit, however small: 90 after the first, 270 after this one.
    EXPECT_FLOAT_EQ(rig.ai->attackRange, 270);
    context.StepSeconds(0.4, kFrame);
    // This is 0.7 s after the first hit but only 0.4 s after the second. A first flash left
    // running would already have restored the skin, as the check at 0.6 s after the second hit
    // shows how short a flash is.
    EXPECT_EQ(SkinColour(rig), engine::Color(1, 0, 0, 1));
    context.StepSeconds(0.2, kFrame);
    EXPECT_EQ(SkinColour(rig), kSkin);
    EXPECT_EQ(cubes->Drops(), 0);
}

TEST_F(SoldierHealthTest, TheKillingHitDropsCubesAndTheBodysGunOnceAndRemovesTheSoldier) {
    GameObject* gunTemplate = context.CreateTemplateObject("GunPickup");
    GameObject* bodyTemplate = context.CreateTemplateObject("DeadSoldier");
    bodyTemplate->AddComponent<RemoveBody>()->GunPickup = gunTemplate;
    EXPECT_EQ(RemoveBody::GunPickupOf(*bodyTemplate), gunTemplate);

    SoldierRig rig = MakeBody({3, 0, 3});
    rig.health->deadReplacement = bodyTemplate;
    const Vector3 at = rig.position();
    // More than the 100 points the soldier has, so the next check also shows that health stops at
    // 0 instead of going to -50.
    rig.health->ApplyDamage(150, Vector3::zero(), Vector3::zero());
    EXPECT_FLOAT_EQ(rig.health->hitPoints, 0);
    EXPECT_EQ(cubes->Drops(), 1);
    // Cubes appear 1 above the soldier's position and the gun 2 above it, upright.
    EXPECT_TRUE(cubes->AllDroppedAt(at + Vector3(0, 1, 0)));
    GameObject* gun = GameObject::Find("GunPickup(Clone)");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->transform()->position(), at + Vector3(0, 2, 0));
    EXPECT_EQ(gun->transform()->rotation(), engine::Quaternion::identity());

    // Dead already: another hit or a kill-zone "Die" pays out nothing more.
    rig.health->ApplyDamage(10, Vector3::zero(), Vector3::zero());
    // The soldier can still get messages here, because its removal waits for the next step. The
    // death code therefore has to remember that it already ran.
    rig.object->SendMessage("Die");
    EXPECT_EQ(cubes->Drops(), 1);
    int guns = 0;
    // Find returns a single object and would hide a second gun, so all clones are counted by name.
    for (GameObject* object : engine::FindObjectsOfType<GameObject>()) {
        guns += object->name() == "GunPickup(Clone)" ? 1 : 0;
    }
    EXPECT_EQ(guns, 1);
    // The reference turns false once the object is destroyed, whereas the raw pointer in the rig
    // must not be used after the step.
    const engine::Ref<GameObject> soldier(rig.object);
    context.Step(kFrame);
    EXPECT_FALSE(soldier);
}

TEST_F(SoldierHealthTest, NotParentRemovesTheParentAndRecalculationRescalesHealth) {
    GameObject* squad = GameObject::Create("Squad");
    SoldierRig rig = MakeBody();
    rig.object->transform()->SetParent(squad->transform());
    // With this flag set, death removes the parent object, here the squad.
    rig.health->notParent = true;

    difficulty_test::SetFactors(*difficulty, 2, 1);
    rig.object->SendMessage("RecalculateDifficulty");
    EXPECT_FLOAT_EQ(rig.health->hitPoints, 200);
    // A previous factor of 0 cannot be divided by, so health stays at 200 instead of being
    // rescaled.
    difficulty_test::SetFactors(*difficulty, 2, 0);
    rig.health->RecalculateDifficulty();
    EXPECT_FLOAT_EQ(rig.health->hitPoints, 200);

    rig.health->ApplyDamage(500, Vector3::zero(), Vector3::zero());
    const engine::Ref<GameObject> parent(squad);
    context.Step(kFrame);
    EXPECT_FALSE(parent);
}

TEST_F(SoldierHealthTest, ADeadBodyGoesAfterItsStayTimeAndLeavesItsGun) {
    GameObject* body = GameObject::Create("DeadSoldier");
    GameObject* gun = GameObject::Create("Gun");
    gun->transform()->SetParent(body->transform(), false);
    gun->transform()->SetLocalPosition({0.5f, 0.2f, 0});
    // The gun is already a child and moves along: (4, 0, 4) plus its offset (0.5, 0.2, 0) gives
    // the (4.5, 0.2, 4) expected at the end.
    body->transform()->SetPosition({4, 0, 4});
    body->AddComponent<RemoveBody>()->GunPickup = gun;
    const engine::Ref<GameObject> bodyRef(body);
    const engine::Ref<GameObject> gunRef(gun);

    context.StepSeconds(14.9, kFrame);
    EXPECT_TRUE(bodyRef);
    context.StepSeconds(0.2, kFrame);
    EXPECT_FALSE(bodyRef);
    ASSERT_TRUE(gunRef);
    // The gun has to be detached before the body goes, since destroying an object takes its
    // children with it. Detaching must also keep its world position.
    EXPECT_EQ(gunRef->transform()->parent(), nullptr);
    EXPECT_NEAR(Vector3::Distance(gunRef->transform()->position(), {4.5f, 0.2f, 4}), 0, 1e-5f);
}

TEST_F(SoldierHealthTest, TriggersAndTrapsWakeTheirNpcsOnce) {
    GameObject* sleeper = GameObject::Create("Sleeper");
    GameObject* other = GameObject::Create("Other");
    GameObject* trigger = GameObject::Create("Trigger");
    auto* monsterTrigger = trigger->AddComponent<MonsterTrigger>();
    // The empty reference stands for an unfilled slot in the list, which both putting to sleep and
    // waking must skip.
    monsterTrigger->npcsToTrigger = {sleeper, engine::Ref<GameObject>()};
    GameObject* item = GameObject::Create("Item");
    item->AddComponent<MonsterItemTrap>()->npcsToTrigger = {other};
    // Both NPCs are put to sleep by the trigger and the trap themselves during this first frame.
    context.Step(kFrame);
    EXPECT_FALSE(sleeper->activeSelf());
    EXPECT_FALSE(other->activeSelf());

    GameObject* stranger = GameObject::Create("Stranger");
    auto* strangerCollider = stranger->AddComponent<engine::BoxCollider>();
    // The handler is called directly, without physics. A collider that is not the player's must
    // neither wake anyone nor use up the trigger.
    monsterTrigger->OnTriggerEnter(*strangerCollider);
    EXPECT_FALSE(sleeper->activeSelf());

    const PlayerRig player = MakePlayer();
    auto* playerCollider = player.object->GetComponent<engine::Collider>();
    monsterTrigger->OnTriggerEnter(*playerCollider);
    EXPECT_TRUE(sleeper->activeSelf());
    // Put back to sleep by hand, so that a second waking would be visible.
    sleeper->SetActive(false);
    monsterTrigger->OnTriggerEnter(*playerCollider); // the trigger is on its way out
    EXPECT_FALSE(sleeper->activeSelf());
    const engine::Ref<GameObject> triggerRef(trigger);
    context.Step(kFrame);
    EXPECT_FALSE(triggerRef);

    item->SendMessage("ActivateObject");
    EXPECT_TRUE(other->activeSelf());
}

TEST_F(SoldierHealthTest, LookAtPlayerFacesThePlayerStraightOrTurnsAboutTheVerticalOnly) {
    MakePlayer({0, 5, 10});
    GameObject* straight = GameObject::Create("Straight");
    straight->AddComponent<LookAtPlayer>();
    GameObject* level = GameObject::Create("Level");
    // Starts a quarter turn away from the player, who is straight ahead along z, so that damped
    // turning has a long way to go.
    level->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    auto* turner = level->AddComponent<LookAtPlayer>();
    turner->neutral_Y = true;
    turner->damping = 5;
    context.Step(kFrame);
    context.Step(kFrame);

    const Vector3 toPlayer = Vector3(0, 5, 10).normalized();
    EXPECT_NEAR(Vector3::Angle(straight->transform()->forward(), toPlayer), 0, 0.05f);
    const Vector3 facing = level->transform()->forward();
    // The player is 5 up and 10 away, so facing him fully would give y = 0.45. Staying at 0 shows
    // that the height difference is ignored.
    EXPECT_NEAR(facing.y, 0, 1e-5f);
    const float angle = Vector3::Angle(facing, Vector3::forward());
    EXPECT_GT(angle, 1);  // part of the way
    EXPECT_LT(angle, 89); // from 90 degrees
}

TEST_F(SoldierHealthTest, CopyTransformsRecurseFollowsTheChildrenByName) {
    GameObject* from = GameObject::Create("From");
    from->transform()->SetPosition({1, 2, 3});
    GameObject* arm = GameObject::Create("Arm");
    arm->transform()->SetParent(from->transform(), false);
    arm->transform()->SetLocalPosition({0, 1, 0});
    arm->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 45, 0));

    GameObject* to = GameObject::Create("To");
    GameObject* toArm = GameObject::Create("Arm");
    toArm->transform()->SetParent(to->transform(), false);
    GameObject* toLeg = GameObject::Create("Leg");
    toLeg->transform()->SetParent(to->transform(), false);
    // The source has no child called Leg, so this local offset must survive the copy. Only the
    // root moves it: (1, 2, 3) + (0, -1, 0) = (1, 1, 3).
    toLeg->transform()->SetLocalPosition({0, -1, 0});

    CharacterDamage::CopyTransformsRecurse(*from->transform(), *to->transform());
    EXPECT_EQ(to->transform()->position(), Vector3(1, 2, 3));
    // The arm takes the local offset of its namesake: (1, 2, 3) + (0, 1, 0) = (1, 3, 3).
    EXPECT_NEAR(Vector3::Distance(toArm->transform()->position(), {1, 3, 3}), 0, 1e-5f);
    EXPECT_NEAR(
        engine::Quaternion::Angle(toArm->transform()->rotation(), arm->transform()->rotation()), 0,
        0.01f);
    EXPECT_NEAR(Vector3::Distance(toLeg->transform()->position(), {1, 1, 3}), 0, 1e-5f);
}

} // namespace
} // namespace game::soldier_test

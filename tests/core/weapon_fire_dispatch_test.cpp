// The hit dispatch: the physics layer of the hit collider's object picks the receiver.
//
// The receivers of this folder (health, props, barrels, pickups) react in their own code. What
// the weapon owns is the choice of receiver and the amount, so each of those checks compares the
// hit receiver with a twin that was handed the same amount directly: the two must end alike, and
// a receiver that should not be reached must end like an untouched twin.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ammo_pickup.h"
#include "core/breakable_object.h"
#include "core/damage_receivers.h"
#include "core/explosive_object.h"
#include "core/head_shot.h"
#include "core/health_pickup.h"
#include "core/stats.h"
#include "core/weapon_pickup.h"
#include "engine/base/log.h"
#include "flow/ui_game_play.h"
#include "tests/core/weapon_fire_fixture.h"

namespace game::weapon_fire_test {

// The enemy-side receivers, recording what they take.
class WeaponDispatchTestHeli : public engine::Behaviour, public HelicopterHitReceiver {
    TESSERA_TYPE(WeaponDispatchTestHeli, engine::Behaviour)
public:
    // Each call is stored separately, so a test can check both how many hits arrived and how large
    // each was. A running total could not tell two hits of 5 from one of 10.
    void TakeDamage(float damageTaken) override { taken.push_back(damageTaken); }
    std::vector<float> taken;
};
TESSERA_REFLECT(WeaponDispatchTestHeli) {}

class WeaponDispatchTestTank : public engine::Behaviour, public TankDamageReceiver {
    TESSERA_TYPE(WeaponDispatchTestTank, engine::Behaviour)
public:
    void ApplyDamage(int damage) override { taken.push_back(damage); }
    std::vector<int> taken;
};
TESSERA_REFLECT(WeaponDispatchTestTank) {}

class WeaponDispatchTestHeliDamage : public engine::Behaviour, public HelicopterDamageReceiver {
    TESSERA_TYPE(WeaponDispatchTestHeliDamage, engine::Behaviour)
public:
    void ApplyDamage(int damage) override { taken.push_back(damage); }
    std::vector<int> taken;
};
TESSERA_REFLECT(WeaponDispatchTestHeliDamage) {}

namespace {

// The twins are handed this amount directly, so it has to equal the first value the rig passes to
// SetValues, which is 10. Changing only one of the two breaks the twin comparisons.
constexpr int kDamage = 10;

// The in-level HUD's hit crosshair, hidden until a hit shows it.
struct Crosshair {
    // The weapon is not given this HUD. The test only puts it in the scene, so a crosshair that
    // shows up proves the weapon reached it by itself.
    Crosshair() {
        auto* hud = engine::GameObject::Create("HUD")->AddComponent<UIGamePlay>();
        hit = engine::GameObject::Create("CrosshairsHit");
        hit->SetActive(false);
        hud->crosshairsHit = hit;
    }
    bool shown() const { return hit->activeSelf(); }
    engine::GameObject* hit = nullptr;
};

// Sets the maximum along with the current health, so the object starts full. Each call adds
// another Stats component, so call it once per object.
game::Stats* Health(engine::GameObject* obj, float hp = 100) {
    game::Stats* stats = Receiver<game::Stats>(obj);
    stats->maxHealth = hp;
    stats->health = hp;
    return stats;
}

// Members are built in declaration order and destroyed in reverse. The context therefore has to
// stay first: the rig and the crosshair create their objects in it, and the log has to be
// capturing before the weapon runs.
struct DispatchTest : ::testing::Test {
    DispatchTest() { engine::SetConsoleLogging(false); }
    ~DispatchTest() override { engine::SetConsoleLogging(true); }

    // Calls HitObject directly and so skips the fire gate, the ammunition and the spread. A failed
    // assertion leaves only this helper, and the calling test goes on with its own checks.
    void Shoot(engine::Vector3 direction = engine::Vector3::forward()) {
        const engine::RaycastHit hit = AimedHit();
        ASSERT_TRUE(hit.collider);
        rig.weapon->HitObject(hit, direction);
    }
    engine::Vector3 Camera() const { return rig.camera->transform()->position(); }

    engine::Context context;
    engine::LogCapture log;
    WeaponRig rig;
    Crosshair crosshair;
};

// One hit on layer 13 has two independent effects: Stats takes the weapon's 10, and a helicopter
// receiver on the same object takes a fixed 5.
TEST_F(DispatchTest, EnemyBodyTakesTheWeaponDamageAndAHelicopterFiveMore) {
    engine::GameObject* enemy = Target("Helicopter", 13, 5);
    game::Stats* health = Health(enemy);
    WeaponDispatchTestHeli* heli = enemy->AddComponent<WeaponDispatchTestHeli>();
    game::Stats* twin = Health(engine::GameObject::Create("Twin"));
    // The direction and the camera position match what Shoot uses, so any rule inside Stats that
    // depends on them acts alike on both sides.
    twin->Damage(kDamage, engine::Vector3::forward(), Camera());

    Shoot();
    EXPECT_EQ(health->health, twin->health);
    ASSERT_EQ(heli->taken.size(), 1u);
    EXPECT_EQ(heli->taken[0], 5);
    EXPECT_TRUE(log.Contains("Helicopter taking damage"));
    EXPECT_TRUE(crosshair.shown());
    // At 60 frames a second this is 21 frames, just past the 0.3 s for which the crosshair stays
    // up.
    context.StepSeconds(0.35, kFrame);
    EXPECT_FALSE(crosshair.shown()); // shown for 0.3 s
}

// A missing Stats must not end the dispatch early: the helicopter call and the crosshair do not
// depend on it.
TEST_F(DispatchTest, EnemyBodyWithoutHealthStillHitsTheHelicopter) {
    engine::GameObject* enemy = Target("Helicopter", 13, 5);
    WeaponDispatchTestHeli* heli = enemy->AddComponent<WeaponDispatchTestHeli>();
    Shoot();
    EXPECT_EQ(heli->taken.size(), 1u);
    EXPECT_TRUE(crosshair.shown());
}

TEST_F(DispatchTest, HeadshotDealsHeadshotDamageToTheMarkersHealth) {
    rig.weapon->canDoHeadShot = true;
    engine::GameObject* body = engine::GameObject::Create("Soldier");
    // The health sits on the body, not on the head that is hit, so it can only change through the
    // marker's curEnemyDmg. Starting at 1000 leaves the body well above zero after a 300 hit, so
    // the exact amount stays visible.
    game::Stats* health = Health(body, 1000);
    engine::GameObject* head = Target("Head", 29, 5);
    HeadShot* marker = Receiver<HeadShot>(head);
    marker->curEnemyDmg = health;

    game::Stats* twin = Health(engine::GameObject::Create("Twin"), 1000);
    twin->Damage(300, engine::Vector3::forward(), Camera());
    HeadShot* twinMarker = Receiver<HeadShot>(engine::GameObject::Create("Twin head"));
    // Hit is called on a marker of its own to learn which isHeadShot value it leaves. The test
    // then expects the same value on the marker the weapon reached.
    twinMarker->Hit();

    Shoot();
    EXPECT_EQ(health->health, twin->health); // 300, whatever the weapon's damage
    EXPECT_EQ(marker->isHeadShot, twinMarker->isHeadShot);
    EXPECT_TRUE(log.Contains("Damage"));
    EXPECT_TRUE(crosshair.shown());
}

// With headshots on, only a marker counts on layer 29. This target has "Tank" in its name and a
// tank receiver, which would be enough with headshots off, yet nothing is damaged, logged or
// shown.
TEST_F(DispatchTest, HeadshotWithoutMarkerDoesNothing) {
    rig.weapon->canDoHeadShot = true;
    engine::GameObject* head = Target("Tank head", 29, 5);
    WeaponDispatchTestTank* tank = head->AddComponent<WeaponDispatchTestTank>();
    Shoot();
    EXPECT_TRUE(tank->taken.empty());
    EXPECT_FALSE(crosshair.shown());
    EXPECT_FALSE(log.Contains("Damage"));
}

// With canDoHeadShot left at its default, the object's name chooses the route on layer 29. A name
// containing "Tank" goes to the tank receiver, or to the helicopter damage receiver if there is no
// tank one. Other names count as a head and log "headHit".
TEST(WeaponDispatch, HeadLayerWithoutHeadshotsGoesByName) {
    engine::SetConsoleLogging(false);
    struct Case {
        const char* name;
        bool tank, heliDamage;
        int tankTaken, heliTaken;
        bool headHit;
    };
    // "Tank_Turret" has both receivers and only the tank one is paid. "BigTank" shows that the
    // word may stand anywhere in the name. "Soldier head" carries both receivers but lacks the
    // word, so neither takes damage.
    const Case cases[] = {
        {"Tank_Turret", true, true, kDamage, 0, false},
        {"BigTank", false, true, 0, kDamage, false},
        {"Tank", false, false, 0, 0, false},
        {"Soldier head", true, true, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context for each case keeps the previous target, which stood at the same spot,
        // out of the ray and out of the log.
        engine::Context caseContext;
        engine::LogCapture caseLog;
        WeaponRig caseRig;
        Crosshair caseCrosshair;
        engine::GameObject* target = Target(c.name, 29, 5);
        WeaponDispatchTestTank* tank =
            c.tank ? target->AddComponent<WeaponDispatchTestTank>() : nullptr;
        WeaponDispatchTestHeliDamage* heli =
            c.heliDamage ? target->AddComponent<WeaponDispatchTestHeliDamage>() : nullptr;

        caseRig.weapon->HitObject(AimedHit(), engine::Vector3::forward());
        if (tank) {
            // No call counts as 0, so an expected 0 means the receiver was left alone. The size
            // check below catches a double delivery, which the first element alone would hide.
            EXPECT_EQ(tank->taken.empty() ? 0 : tank->taken[0], c.tankTaken);
            EXPECT_LE(tank->taken.size(), 1u);
        }
        if (heli) {
            EXPECT_EQ(heli->taken.empty() ? 0 : heli->taken[0], c.heliTaken);
            EXPECT_LE(heli->taken.size(), 1u);
        }
        EXPECT_EQ(caseLog.Contains("headHit"), c.headHit);
        // The crosshair appears in all four cases, even for the plain "Tank" that has no receiver
        // to damage.
        EXPECT_TRUE(caseCrosshair.shown());
    }
}

TEST_F(DispatchTest, HeadLayerWithoutHeadshotsDamagesByTheWeaponThroughTheMarker) {
    engine::GameObject* body = engine::GameObject::Create("Soldier");
    game::Stats* health = Health(body);
    engine::GameObject* head = Target("Soldier head", 29, 5);
    // The marker leads to the body's health here too, but the amount is the weapon's 10 and not
    // the 300 of a headshot.
    Receiver<HeadShot>(head)->curEnemyDmg = health;
    game::Stats* twin = Health(engine::GameObject::Create("Twin"));
    twin->Damage(kDamage, engine::Vector3::forward(), Camera());

    Shoot();
    EXPECT_EQ(health->health, twin->health);
    EXPECT_TRUE(log.Contains("headHit"));
}

// Both receivers sit on the same prop, and the breakable one comes first in the dispatch. The
// barrel must keep its full 50 health and stay undetonated.
TEST_F(DispatchTest, WeaponBreakableLayerDamagesOnlyTheFirstReceiver) {
    // A breakable barrel: it breaks and does not explode.
    engine::GameObject* prop = Target("Barrel", 30, 5);
    BreakableObject* breakable = Receiver<BreakableObject>(prop);
    // Receiver leaves the behaviour disabled, so the test fills in the transform by hand.
    breakable->myTransform = prop->transform();
    ExplosiveObject* barrel = Receiver<ExplosiveObject>(prop);
    // The barrel's health lives on an object of its own, out of the ray's path, so it can only
    // drop through the barrel component.
    barrel->stats = Health(engine::GameObject::Create("Barrel health"), 50);

    BreakableObject* twin = Receiver<BreakableObject>(engine::GameObject::Create("Twin"));
    twin->myTransform = twin->transform();
    twin->ApplyDamage(kDamage);

    Shoot();
    EXPECT_EQ(breakable->hitPoints, twin->hitPoints);
    EXPECT_EQ(breakable->broken, twin->broken);
    EXPECT_EQ(barrel->stats->health, 50);
    EXPECT_FALSE(barrel->detonated);
}

// Covers the remaining receivers of layer 30 in turn: a barrel on its own, then a new-style
// breakable that has to win over a barrel on the same crate.
TEST_F(DispatchTest, WeaponBreakableLayerReachesBarrelsAndNewBreakables) {
    engine::GameObject* barrelObj = Target("Barrel", 30, 5);
    ExplosiveObject* barrel = Receiver<ExplosiveObject>(barrelObj);
    barrel->stats = Health(engine::GameObject::Create("Barrel health"), 50);
    ExplosiveObject* twinBarrel = Receiver<ExplosiveObject>(engine::GameObject::Create("Twin"));
    twinBarrel->stats = Health(engine::GameObject::Create("Twin health"), 50);
    twinBarrel->Damage(kDamage);

    Shoot();
    EXPECT_EQ(barrel->stats->health, twinBarrel->stats->health);

    engine::Destroy(barrelObj);
    // The crate takes the same place at z = 5, so a frame runs first to let the destruction of the
    // old barrel go through. Otherwise the next ray could still meet the old box.
    context.Step(kFrame);
    engine::GameObject* crate = Target("Crate", 30, 5);
    BreakableObjectNew* breakable = Receiver<BreakableObjectNew>(crate);
    breakable->myTransform = crate->transform();
    ExplosiveObject* behind = Receiver<ExplosiveObject>(crate);
    behind->stats = Health(engine::GameObject::Create("Crate health"), 50);
    BreakableObjectNew* twinCrate =
        Receiver<BreakableObjectNew>(engine::GameObject::Create("Twin crate"));
    twinCrate->myTransform = twinCrate->transform();
    twinCrate->ApplyDamage(kDamage);

    Shoot();
    EXPECT_EQ(breakable->hitPoints, twinCrate->hitPoints);
    EXPECT_EQ(behind->stats->health, 50);
}

TEST_F(DispatchTest, FallingTargetFalls) {
    // Builds the real apple and its twin the same way. Gravity starts switched off, so a change
    // made by the hit can be seen in useGravity.
    auto makeApple = [](engine::GameObject* obj) {
        engine::Rigidbody* body = obj->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        AppleFall* apple = Receiver<AppleFall>(obj);
        apple->myTransform = obj->transform();
        return apple;
    };
    engine::GameObject* apple = Target("Apple", 9, 5);
    makeApple(apple);
    makeApple(engine::GameObject::Create("Twin"))->ApplyDamage(kDamage);
    engine::GameObject* twin = engine::GameObject::Find("Twin");

    Shoot();
    EXPECT_EQ(apple->GetComponent<engine::Rigidbody>()->useGravity(),
              twin->GetComponent<engine::Rigidbody>()->useGravity());
    // Layer 9 gives no hit feedback, unlike the enemy and head layers.
    EXPECT_FALSE(crosshair.shown());
}

TEST(WeaponDispatch, SniperPickupLayerCollectsTheFirstPickupAndShowsTheEffect) {
    engine::SetConsoleLogging(false);
    struct Case {
        const char* kind;
        const char* line; // "" when nothing is collected
    };
    const Case cases[] = {
        {"health", "Hit with sniper health pickup"},
        {"weapon", "Hit with sniper weapon pickup"},
        {"ammo", "Hit with sniper ammo pickup"},
        {"none", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        engine::Context caseContext;
        engine::LogCapture caseLog;
        WeaponRig caseRig;
        // The effect is a template, so the weapon's instance carries the "(Clone)" suffix, and the
        // search further down finds the copy rather than the original.
        caseRig.weapon->pickupSniperEffect = caseContext.CreateTemplateObject("Sparkle");
        engine::GameObject* pickup = Target("Pickup", 31, 5);
        const std::string kind = c.kind;
        if (kind == "health") {
            Receiver<HealthPickup>(pickup)->myTransform = pickup->transform();
        } else if (kind == "weapon") {
            Receiver<WeaponPickupC17>(pickup);
        } else if (kind == "ammo") {
            Receiver<AmmoPickupC17>(pickup);
        }
        // An empty expected line marks the case with no pickup component, where no effect may
        // appear either.
        const bool collects = *c.line != '\0';

        caseRig.weapon->HitObject(AimedHit(), engine::Vector3::forward());
        // The general line is logged in all four cases, before or without any pickup being
        // collected.
        EXPECT_TRUE(caseLog.Contains("Hit with sniper pickup"));
        if (collects) {
            EXPECT_TRUE(caseLog.Contains(c.line));
        }
        EXPECT_EQ(caseLog.Contains("SniperEffectObject: Sparkle"), kind == "health");
        engine::GameObject* effect = engine::GameObject::Find("Sparkle(Clone)");
        EXPECT_EQ(effect != nullptr, collects);
        if (effect) {
            // The effect stands at the pickup's own position, not at the point on its near face
            // where the ray landed.
            EXPECT_EQ(effect->transform()->position(), engine::Vector3(0, 0, 5));
            // The reference turns false once the object is destroyed, which a raw pointer could
            // not show. The two waits bracket the 2 s lifetime: the effect is alive at 1.9 s and
            // gone at 2.1 s.
            engine::Ref<engine::GameObject> held = effect;
            caseContext.StepSeconds(1.9, kFrame);
            EXPECT_TRUE(held);
            caseContext.StepSeconds(0.2, kFrame);
            EXPECT_FALSE(held); // shown for 2 s
        }
    }
}

// The "Flesh" tag alone decides the count. The six layers cover each dispatch branch and the
// default one with no receiver present, and the untagged wall at the end shows that an ordinary
// hit adds nothing.
TEST(WeaponDispatch, FleshIsCountedOnEveryLayer) {
    engine::SetConsoleLogging(false);
    for (const int layer : {0, 9, 13, 29, 30, 31}) {
        SCOPED_TRACE(layer);
        engine::Context context;
        WeaponRig rig;
        Target("Meat", layer, 5, "Flesh");
        rig.weapon->HitObject(AimedHit(), engine::Vector3::forward());
        EXPECT_EQ(rig.weapon->hitCount, 1);
    }
    engine::Context context;
    WeaponRig rig;
    Target("Wall", 0, 5);
    rig.weapon->HitObject(AimedHit(), engine::Vector3::forward());
    EXPECT_EQ(rig.weapon->hitCount, 0);
}

TEST_F(DispatchTest, LooseBodiesArePushedAtTheHitPoint) {
    engine::GameObject* crate = Target("Crate", 0, 5);
    engine::Rigidbody* loose = crate->AddComponent<engine::Rigidbody>();
    Shoot();
    // A step has to run before the velocity is read, so that the push can take effect.
    context.Step(0.02);
    EXPECT_GT(loose->velocity().z, 0.5f);

    engine::Destroy(crate);
    context.Step(kFrame);
    engine::GameObject* hanging = Target("Lamp", 0, 5);
    engine::Rigidbody* floating = hanging->AddComponent<engine::Rigidbody>();
    // A body without gravity counts as fixed in place, so the shot must leave its velocity at
    // exactly zero.
    floating->SetUseGravity(false);
    Shoot();
    context.Step(0.02);
    EXPECT_EQ(floating->velocity().z, 0);
}

TEST_F(DispatchTest, AShotThroughWaterHitsWhatIsBelow) {
    engine::GameObject* water = Target("Pond", 18, 3, "Water");
    // Widened so that the pond surely covers the line of fire in front of the diver.
    water->transform()->SetLocalScale({4, 4, 1});
    engine::GameObject* enemy = Target("Diver", 13, 6, "Flesh");
    WeaponDispatchTestHeli* heli = enemy->AddComponent<WeaponDispatchTestHeli>();
    context.StepFrames(60, kFrame);

    // Uses Fire because passing through water is part of the cast. The first ray meets the pond on
    // layer 18, and a second one with the rig's liquidMask, which leaves out that layer, goes on
    // to the diver.
    rig.weapon->Fire();
    EXPECT_EQ(heli->taken.size(), 1u);
    EXPECT_EQ(rig.weapon->hitCount, 1);

    // Without the tag the surface stops the shot.
    water->SetTag("Untagged");
    // Moves the last shot far into the past. Without this the fire interval would refuse the
    // second shot, and an unchanged count would prove nothing about the water.
    rig.weapon->shootStartTime = -10;
    rig.weapon->Fire();
    EXPECT_EQ(heli->taken.size(), 1u);
}

// --- the sniper special shot ---

struct SpecialShotTest : DispatchTest {
    // Sets up all that a special shot needs: a sniper scene, the raised flag, and templates for
    // the bullet and its camera. The tests below take away one condition at a time.
    SpecialShotTest() {
        context.activeScene().SetName("Level1SniperDefence");
        // Switched off before it starts: it runs no waves, and its flag is the test's to set.
        waves = engine::GameObject::Create("Horde")->AddComponent<ABTest_HordeModeManager>();
        waves->SetEnabled(false);
        waves->isSpecialShot = true;
        Weapon& w = *rig.weapon;
        w.HordeScript = waves;
        w.projectileObj = context.CreateTemplateObject("Bullet");
        w.bulletCameraPrefab = context.CreateTemplateObject("BulletCamera");
        w.projectileSpeed = 2;
        enemy = Target("Soldier", 13, 10);
        context.StepFrames(60, kFrame);
    }
    engine::GameObject* enemy;
    ABTest_HordeModeManager* waves;
};

TEST_F(SpecialShotTest, FliesTheBulletInBulletTimeUntilItArrives) {
    rig.weapon->Fire();
    EXPECT_TRUE(log.Contains("Using a bullet"));
    // The shot uses up the flag, so it has to be raised again before another special shot.
    EXPECT_FALSE(waves->isSpecialShot);
    EXPECT_TRUE(rig.weapon->bulletTimeActive);
    engine::Ref<engine::GameObject> bullet = engine::GameObject::Find("Bullet(Clone)");
    ASSERT_TRUE(bullet);
    engine::Ref<engine::GameObject> camera = rig.weapon->bulletCamera;
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->activeSelf());

    // 2 units a frame toward a target about 9.5 units away: it arrives within five frames.
    context.StepFrames(3, kFrame);
    EXPECT_TRUE(rig.weapon->bulletTimeActive);
    // Three frames at 2 units make 6, past the middle but short of the target. Three more would
    // make 12, so the bullet has arrived by then.
    EXPECT_GT(bullet->transform()->position().z, 5);
    context.StepFrames(3, kFrame);
    EXPECT_FALSE(rig.weapon->bulletTimeActive);
    EXPECT_FALSE(bullet);
    // The camera is switched off rather than destroyed, which is what lets the next special shot
    // use it again.
    EXPECT_FALSE(camera->activeSelf());

    // The next special shot reuses the camera.
    waves->isSpecialShot = true;
    rig.weapon->shootStartTime = -10;
    rig.weapon->Fire();
    EXPECT_EQ(rig.weapon->bulletCamera, camera);
}

TEST_F(SpecialShotTest, IsAnOrdinaryShotOutsideSniperScenesOrWithoutTheFlag) {
    context.activeScene().SetName("Level1Linear");
    rig.weapon->Fire();
    EXPECT_FALSE(rig.weapon->bulletTimeActive);
    // An ordinary shot leaves the flag raised, so the special shot is still available in a fitting
    // scene.
    EXPECT_TRUE(waves->isSpecialShot);

    context.activeScene().SetName("Level1SniperDefence");
    waves->isSpecialShot = false;
    rig.weapon->shootStartTime = -10;
    rig.weapon->Fire();
    EXPECT_FALSE(rig.weapon->bulletTimeActive);
    EXPECT_EQ(engine::GameObject::Find("Bullet(Clone)"), nullptr);
}

TEST_F(SpecialShotTest, ABulletThatCannotMoveEndsAtOnce) {
    // A bullet with no speed or a negative one would never reach its target, so waiting for its
    // arrival would keep bullet time on forever.
    for (const float speed : {0.0f, -1.0f}) {
        SCOPED_TRACE(speed);
        waves->isSpecialShot = true;
        rig.weapon->projectileSpeed = speed;
        rig.weapon->shootStartTime = -10;
        // Cleared on each pass, so the second speed has to produce its own message.
        log.Clear();
        rig.weapon->Fire();
        EXPECT_TRUE(log.Contains("projectileSpeed"));
        // Checked before any frame has run: bullet time has to end within Fire itself. The bullet
        // object is only expected to be gone after the next step.
        EXPECT_FALSE(rig.weapon->bulletTimeActive);
        EXPECT_FALSE(rig.weapon->bulletCamera->activeSelf());
        context.Step(kFrame);
        EXPECT_EQ(engine::GameObject::Find("Bullet(Clone)"), nullptr);
    }
}

TEST_F(SpecialShotTest, ABulletRemovedInFlightEndsBulletTime) {
    rig.weapon->Fire();
    engine::Ref<engine::GameObject> bullet = engine::GameObject::Find("Bullet(Clone)");
    ASSERT_TRUE(bullet);
    engine::Destroy(bullet.get()); // what disabling the weapon does with the bullet in flight
    // Two frames would carry the bullet only 4 of about 9.5 units, so bullet time ends here
    // because the bullet vanished and not because it arrived.
    context.StepFrames(2, kFrame);
    EXPECT_FALSE(rig.weapon->bulletTimeActive);
    EXPECT_FALSE(rig.weapon->bulletCamera->activeSelf());
}

} // namespace
} // namespace game::weapon_fire_test

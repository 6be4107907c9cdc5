/*
 * Checks the mines, which explode when something steps into their trigger or when they are shot.
 * One component type plays two roles: the body carries the explosion, and a child with
 * isRadiusCollider set receives trigger entries and passes them to its parent. A step starts a
 * beep, with explosion and damage together after a delay; a shot explodes at once and damages
 * after the delay. The trigger also consults the main camera's rig, so tests build that rig first
 * and usually let the grace period after a world recentering pass. Damage is a flat 200 within 1.5
 * times the trigger radius.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/damage_receivers.h"
#include "tests/core/explosive_fixture.h"

namespace game::explosive_test {

// The older soldiers' health as the mines see it: records every hit.
class FakeCharacterDamage : public engine::Behaviour, public CharacterDamageReceiver {
    TESSERA_TYPE(FakeCharacterDamage, engine::Behaviour)
public:
    void ApplyDamage(float damage, Vector3 attackDir, Vector3 attackerPos) override {
        // The count shows whether a mine hit this target more than once; the other fields keep
        // only the arguments of the latest hit.
        ++hits;
        lastDamage = damage;
        lastDir = attackDir;
        lastAttacker = attackerPos;
    }
    int hits = 0;
    float lastDamage = 0;
    Vector3 lastDir;
    Vector3 lastAttacker;
};
TESSERA_REFLECT(FakeCharacterDamage) {}

namespace {

class MineTest : public ExplosiveTest {
protected:
    // The main camera's rig pointing at a player with a world recentering. Only their fields are
    // used, so their behaviours stay off.
    WorldRecenter* Rig() {
        GameObject* player = GameObject::Create("rig player");
        player->transform()->SetPosition(Vector3(0, 50, 0));
        auto* recenter = player->AddComponent<WorldRecenter>();
        recenter->SetEnabled(false);
        GameObject* cameraObj = GameObject::Create("Main Camera");
        // Mines reach the recentering through this tag, then the camera's CameraKick and its
        // playerObj; a missing link leaves them without a grace period.
        cameraObj->SetTag("MainCamera");
        cameraObj->AddComponent<engine::Camera>();
        auto* kick = cameraObj->AddComponent<CameraKick>();
        kick->SetEnabled(false);
        kick->playerObj = player;
        return recenter;
    }

    // A mine at `position`: the body (box, mesh, sound) and its trigger child of radius 2, so
    // that the blast reaches 3 m. `withSphere` false leaves the trigger child out.
    MineExplosion* Mine(const Vector3& position, bool withSphere = true) {
        GameObject* body = Box("mine", position, kShootableLayer, 0.4f);
        body->AddComponent<engine::MeshRenderer>();
        AddSource(*body, 0.5f);
        auto* mine = body->AddComponent<MineExplosion>();
        // Both clips play on the body's single AudioSource, so the clip set on it tells which
        // phase the mine is in.
        mine->explosionFX = Clip(0.5f);
        mine->beepFx = Clip(0.1f);
        mine->blastMask = engine::Physics::AllLayers;
        if (withSphere) {
            GameObject* child = GameObject::Create("radius");
            child->transform()->SetParent(body->transform());
            // The local position is set after parenting, which centres the trigger on the body
            // wherever the mine stands.
            child->transform()->SetLocalPosition(Vector3::zero());
            auto* sphere = child->AddComponent<engine::SphereCollider>();
            sphere->SetRadius(2);
            sphere->SetIsTrigger(true);
            // The flag is set before the first step, so the child already starts in its trigger
            // role. This has to stay the body's first child, since Trigger looks it up by index 0.
            child->AddComponent<MineExplosion>()->isRadiusCollider = true;
        }
        return mine;
    }

    // Needs a mine built with its trigger sphere; without one there is no child at index 0.
    static MineExplosion* Trigger(const MineExplosion& mine) {
        return mine.transform()->GetChild(0)->GetComponent<MineExplosion>();
    }

    // Something stepping into the trigger, on `layer`.
    static engine::Collider* Stepper(int layer, const Vector3& at = Vector3(0, 0, 1.5f)) {
        return Box("stepper", at, layer)->GetComponent<engine::Collider>();
    }
};

TEST_F(MineTest, StartTakesTheRadiusAndSettlesOnTheGround) {
    Rig();
    GameObject* ground = Box("ground", Vector3(0, -1, 0), 8, 1);
    // Tilted by 20 degrees, the cube's top face meets the vertical through its centre 0.5 / cos
    // 20°, about 0.53, above that centre. The mine should therefore settle near y = -0.47, turned
    // to match the slope.
    ground->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 20)); // a slope
    MineExplosion* mine = Mine(Vector3(0, 0, 0));
    // Bit 8 selects the ground's layer and leaves out the mine's own layer 30. It has to be set
    // before the first step, in which the mine looks for the ground.
    mine->initPosMask = 1 << 8;
    context.Step(0.02);

    EXPECT_FLOAT_EQ(mine->radius, 2);
    EXPECT_FLOAT_EQ(Trigger(*mine)->radius, 0) << "the child keeps its own default";
    EXPECT_LT(mine->transform()->position().y, -0.4f) << "moved down onto the slope";
    EXPECT_NEAR(Vector3::Angle(mine->transform()->up(), Vector3::up()), 20, 0.5f);
    EXPECT_EQ(mine->transform()->position(), mine->hitInit.point);
    EXPECT_TRUE(mine->WorldRecenterComponent);
    EXPECT_TRUE(Trigger(*mine)->WorldRecenterComponent);
}

// Follows one mine through its whole life: entry, beep, delayed explosion with its damage, and
// removal after the sound.
TEST_F(MineTest, SteppedOnItBeepsThenExplodesAndDamagesAtOnce) {
    Rig();
    const Vector3 at(10, 0, 10);
    MineExplosion* mine = Mine(at);
    // The mine is destroyed before the end, so its existence is tested through a handle and not
    // through the raw pointer.
    engine::Ref<GameObject> mineObj(mine->gameObject());
    // Flat damage everywhere within 3 m that sees the mine.
    BreakableObject* near = Breakable(at + Vector3(1, 0, 0));
    BreakableObject* far = Breakable(at + Vector3(-2.8f, 0, 0));
    // With an edge of 0.5 its near face is 3.25 m away, outside the 3 m blast, while the one at
    // 2.8 m takes full damage.
    BreakableObject* outOfReach = Breakable(at + Vector3(0, 0, -3.5f));
    BreakableObject* hidden = Breakable(at + Vector3(0, 2.5f, 0));
    // The wall covers heights 0.7 to 1.7 and cuts the line to the prop at 2.5, which is within
    // reach and would otherwise lose 200.
    Box("wall", at + Vector3(0, 1.2f, 0), 0, 1); // between the mine and `hidden`
    GameObject* soldier = Box("soldier", at + Vector3(1.5f, 0, 1.5f), kEnemyLayer);
    auto* legacy = soldier->AddComponent<FakeCharacterDamage>();
    GameObject* modern = Box("spider", at + Vector3(-1.5f, 0, 1.5f), kEnemyLayer);
    Stats* modernHealth = Health(*modern, 500);
    GameObject* apple = Box("apple", at + Vector3(-1.5f, 0, -1.5f), kFallingTargetLayer);
    auto* appleBody = apple->AddComponent<engine::Rigidbody>();
    // Gravity starts off so that the check after the blast can show that the mine switched it on.
    appleBody->SetUseGravity(false);
    apple->AddComponent<AppleFall>();
    Seconds(0.4); // past the grace period of the recentering at time 0

    engine::Collider* stepper = Stepper(kPlayerLayer, at + Vector3(0, 0, 1.5f));
    MineExplosion* trigger = Trigger(*mine);
    // Called directly, so the entry happens at a known moment. The trigger marks itself detonated,
    // switches off its sphere and hands the step to the body, which alone is marked as triggered.
    trigger->OnTriggerEnter(*stepper);
    EXPECT_TRUE(trigger->detonated);
    EXPECT_TRUE(mine->triggered);
    EXPECT_TRUE(mine->detonated);
    EXPECT_FALSE(trigger->GetComponent<engine::SphereCollider>()->enabled());
    EXPECT_TRUE(mine->GetComponent<engine::AudioSource>()->isPlaying()) << "the beep";

    // Up to here the mine only beeps: mesh still visible, no damage. By 0.25 s both have changed
    // together, unlike a shot mine, which hides its mesh at once.
    Seconds(0.15);
    EXPECT_TRUE(mine->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_FLOAT_EQ(near->hitPoints, 1000);
    Seconds(0.1);
    EXPECT_FALSE(mine->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_TRUE(mine->audioPlayed);
    // 1000 - 200 at 1 m and again at 2.8 m; the barrels would scale the amount by distance.
    EXPECT_FLOAT_EQ(near->hitPoints, 800);
    EXPECT_FLOAT_EQ(far->hitPoints, 800) << "no falloff";
    EXPECT_FLOAT_EQ(outOfReach->hitPoints, 1000);
    EXPECT_FLOAT_EQ(hidden->hitPoints, 1000) << "the wall stands between";
    ASSERT_EQ(legacy->hits, 1);
    EXPECT_FLOAT_EQ(legacy->lastDamage, 200);
    EXPECT_EQ(legacy->lastDir, Vector3::zero());
    EXPECT_EQ(legacy->lastAttacker, at) << "the mine's position";
    EXPECT_FLOAT_EQ(modernHealth->health, 500) << "Stats alone takes no mine damage";
    EXPECT_TRUE(appleBody->useGravity());
    EXPECT_FALSE(mine->GetComponent<engine::BoxCollider>()->enabled());

    Seconds(0.3);
    EXPECT_TRUE(mineObj) << "the explosion sound still plays";
    Seconds(0.6);
    EXPECT_FALSE(mineObj);
}

TEST_F(MineTest, ShotItExplodesAtOnceAndDamagesAfterTheDelay) {
    Rig();
    MineExplosion* mine = Mine(Vector3::zero());
    BreakableObject* near = Breakable(Vector3(1, 0, 0));
    GameObject* soldier = Box("soldier", Vector3(0, 0, 2), kEnemyLayer);
    auto* legacy = soldier->AddComponent<FakeCharacterDamage>();
    context.Step(0.02);

    // A single point of damage is enough: a mine has no health to wear down first.
    mine->ApplyDamage(1);
    EXPECT_TRUE(mine->detonated);
    // The triggered flag tells the two ways apart; it stays false here although the trigger's
    // sphere is switched off just the same.
    EXPECT_FALSE(mine->triggered);
    EXPECT_FALSE(Trigger(*mine)->GetComponent<engine::SphereCollider>()->enabled());
    EXPECT_FALSE(mine->GetComponent<engine::MeshRenderer>()->enabled()) << "exploded at once";
    EXPECT_TRUE(mine->audioPlayed);
    EXPECT_EQ(mine->GetComponent<engine::AudioSource>()->clip(), mine->explosionFX.get());
    EXPECT_FLOAT_EQ(near->hitPoints, 1000);

    Seconds(0.15);
    EXPECT_FLOAT_EQ(near->hitPoints, 1000);
    Seconds(0.1);
    EXPECT_FLOAT_EQ(near->hitPoints, 800);
    EXPECT_EQ(legacy->hits, 1);
    EXPECT_EQ(mine->characterDamage.get(), legacy);

    // The body and then its trigger are shot again after the blast; a second explosion from either
    // would leave 600.
    mine->ApplyDamage(1);
    Trigger(*mine)->ApplyDamage(1);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(near->hitPoints, 800) << "a mine goes off once";
}

// Without a sound the mine has nothing to play out, but it must still outlive its damage delay.
// Going at once would lose the pending damage.
TEST_F(MineTest, SilentShotMineStillDealsItsDelayedDamageBeforeItGoes) {
    Rig();
    MineExplosion* mine = Mine(Vector3::zero());
    engine::DestroyImmediate(mine->GetComponent<engine::AudioSource>());
    engine::Ref<GameObject> mineObj(mine->gameObject());
    BreakableObject* near = Breakable(Vector3(1, 0, 0));
    context.Step(0.02);

    mine->ApplyDamage(1);
    Seconds(0.1);
    EXPECT_TRUE(mineObj) << "waits for its damage";
    Seconds(0.15);
    EXPECT_FLOAT_EQ(near->hitPoints, 800);
    // The damage is already done, so one more step is enough for the object to go.
    context.Step(0.02);
    EXPECT_FALSE(mineObj);
}

TEST_F(MineTest, TriggerFiresOnlyForItsLayersAndAfterTheRecenteringGrace) {
    struct Case {
        const char* name;
        int layer;
        float secondsSinceRecenter;
        float timeScale;
        bool fires;
    };
    // The grace grows with the time scale. Blocked at 0.2 s and passed at 0.5 s with scale 1, it
    // must drop below 0.2 s at scale 0.5 and exceed 0.5 s at scale 2; a grace proportional to the
    // scale meets all four with a base between 0.25 and 0.4 s.
    const std::vector<Case> cases = {
        {"player, well after", kPlayerLayer, 0.5f, 1, true},
        {"enemy", kEnemyLayer, 0.5f, 1, true},
        {"prop", kBreakableLayer, 0.5f, 1, true},
        {"falling target", kFallingTargetLayer, 0.5f, 1, true},
        {"default layer", 0, 0.5f, 1, false},
        {"shootable layer", kShootableLayer, 0.5f, 1, false},
        {"player, just after a recentering", kPlayerLayer, 0.2f, 1, false},
        {"player, grace shortened by the time scale", kPlayerLayer, 0.2f, 0.5f, true},
        {"player, grace lengthened by the time scale", kPlayerLayer, 0.5f, 2, false},
    };
    WorldRecenter* recenter = Rig();
    std::vector<MineExplosion*> mines;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each row gets a mine of its own, because a mine goes off once and a fired one would
        // spoil the next row.
        mines.push_back(Mine(Vector3(100.0f * static_cast<float>(i), 0, 0)));
    }
    context.Step(0.02);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        engine::Time::SetTimeScale(c.timeScale);
        // Moving the recentering into the past replaces waiting. The result may be negative this
        // early in the run, which is fine because only the difference counts.
        recenter->worldRecenterTime = engine::Time::time() - c.secondsSinceRecenter;
        Trigger(*mines[i])->OnTriggerEnter(*Stepper(c.layer));
        EXPECT_EQ(mines[i]->detonated, c.fires) << c.name;
        EXPECT_EQ(Trigger(*mines[i])->detonated, c.fires) << c.name;
    }
    // The loop uses EXPECT rather than ASSERT, so a failing row doesn't return early and skip this
    // reset.
    engine::Time::SetTimeScale(1);
}

// Only one 0.02 s step has passed, which with a rig would still fall inside the grace period.
// Without a rig there is no recentering to wait for, so the mine fires.
TEST_F(MineTest, WithoutARigTheMineFiresAtOnceAndSaysWhy) {
    MineExplosion* mine = Mine(Vector3::zero());
    context.Step(0.02);
    EXPECT_TRUE(capture.Contains("no main camera; the mine ignores world recentering"));
    EXPECT_FALSE(mine->WorldRecenterComponent);

    Trigger(*mine)->OnTriggerEnter(*Stepper(kPlayerLayer));
    EXPECT_TRUE(mine->detonated);
}

TEST_F(MineTest, RealStepIntoTheTriggerSetsItOff) {
    Rig();
    MineExplosion* mine = Mine(Vector3::zero());
    GameObject* walker = Box("walker", Vector3(0, 0, 5), kEnemyLayer);
    auto* body = walker->AddComponent<engine::Rigidbody>();
    // Kinematic, so that the walker stays where it is put instead of falling during the wait.
    body->SetIsKinematic(true);
    Seconds(0.4);
    EXPECT_FALSE(mine->detonated);

    // The box starts at z = 5, clear of the 2 m sphere, and is moved to 1.5 m inside it. Here the
    // physics step itself must deliver the trigger entry that other tests make by hand.
    body->MovePosition(Vector3(0, 0, 1.5f));
    Seconds(0.1);
    EXPECT_TRUE(mine->triggered);
}

// Without the sphere the radius stays 0, so the blast has no reach: even a prop half a metre away
// keeps its hit points, though the mine still counts as detonated.
TEST_F(MineTest, MineWithoutItsSphereReachesNothingAndDoesNotCrash) {
    Rig();
    MineExplosion* mine = Mine(Vector3::zero(), false);
    BreakableObject* near = Breakable(Vector3(0.5f, 0, 0));
    context.Step(0.02);
    EXPECT_TRUE(capture.Contains("no trigger sphere below the mine"));
    EXPECT_FLOAT_EQ(mine->radius, 0);

    mine->ApplyDamage(1);
    Seconds(0.3);
    EXPECT_TRUE(mine->detonated);
    EXPECT_FLOAT_EQ(near->hitPoints, 1000);
}

TEST_F(MineTest, TriggerWithoutAMineAboveItLogsOnce) {
    Rig();
    GameObject* loose = GameObject::Create("loose trigger");
    auto* sphere = loose->AddComponent<engine::SphereCollider>();
    sphere->SetIsTrigger(true);
    auto* trigger = loose->AddComponent<MineExplosion>();
    // Marked as a trigger but given no parent, so an entry has no body to pass on to.
    trigger->isRadiusCollider = true;
    Seconds(0.4);

    engine::Collider* stepper = Stepper(kPlayerLayer);
    capture.Clear(); // the rig's own set-up warnings are not this test's business
    trigger->OnTriggerEnter(*stepper);
    // The second entry repeats the same problem; the count of one shows that the warning isn't
    // written for each entry.
    trigger->OnTriggerEnter(*stepper);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("has no mine above it"));
}

TEST_F(MineTest, PlayerTakesTheWholeDamageAndPartsWithoutAPlayerAreSkipped) {
    const bool playerWorks = PlayerLosesHitPoints();
    Rig();
    MineExplosion* mine = Mine(Vector3::zero());
    // 250 hit points survive the flat 200 and leave 50.
    FPSPlayer* player = Player(Vector3(1.5f, 0, 0), 250);
    context.Step(0.02);

    mine->ApplyDamage(1);
    Seconds(0.25);
    EXPECT_EQ(mine->player, player);
    if (playerWorks) {
        EXPECT_FLOAT_EQ(player->hitPoints, 50);
    }

    // Another mine, whose own `player` is still empty, reaches only a stray player-layer part.
    MineExplosion* second = Mine(Vector3(100, 0, 0));
    Box("player part", Vector3(101.5f, 0, 0), kPlayerLayer);
    context.Step(0.02);
    capture.Clear();
    second->ApplyDamage(1);
    Seconds(0.25);
    EXPECT_FALSE(second->player);
    EXPECT_TRUE(capture.Contains("which has no FPSPlayer; skipped"));
}

TEST_F(MineTest, ChainReachesBarrelsAndOtherMines) {
    Rig();
    MineExplosion* mine = Mine(Vector3::zero());
    MineExplosion* neighbour = Mine(Vector3(2, 0, 0));
    // Mine puts bodies on layer 30; this neighbour moves to layer 19, the one the barrels use,
    // where the chain is expected to find it.
    neighbour->gameObject()->SetLayer(kBreakableLayer);
    MineExplosion* nearBarrel = Mine(Vector3(100, 0, 0));
    // At 2 m the barrel is within the 3 m reach. This pair stands 100 m from the other, so each
    // chain is tested alone.
    ExplosiveObject* barrel = MakeBarrel<ExplosiveObject>(Vector3(100, 0, 2));
    context.Step(0.02);

    mine->ApplyDamage(1);
    nearBarrel->ApplyDamage(1);
    Seconds(0.25);
    EXPECT_EQ(mine->mineExplosion, neighbour);
    EXPECT_TRUE(neighbour->detonated);
    EXPECT_FALSE(neighbour->triggered) << "set off as if shot";
    EXPECT_EQ(nearBarrel->explosiveObject, barrel);
    if (StatsLoseHealth()) {
        EXPECT_TRUE(barrel->detonated) << "200 is more than its 50";
    }
}

} // namespace

} // namespace game::explosive_test

/*
 * Runs the rocket, launcher, drag, shell and muzzle flash components in a simulated engine context
 * and checks their fields and the objects they leave in the scene. The tests make templates, wire
 * component fields by hand, then advance time with Step, StepFrames or StepSeconds and look at the
 * result. Input is faked by writing InputControl fields or by calling handlers such as
 * OnTriggerEnter directly. GameObject::Create takes no context argument, so a context is set up
 * before the first object. Spawned copies are told from their templates by the "(Clone)" at the
 * end of the name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/drag_rigidbody.h"
#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "core/player_weapons.h"
#include "core/rocket_launcher.h"
#include "core/weapon.h"
#include "core/weapon_effects.h"
#include "core/world_recenter.h"
#include "economy/rewarded_refills.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/services/test_doubles.h"
#include "flow/ui_manager.h"

namespace game::inventory_rockets_test {

using engine::GameObject;

// Seconds per step. The waits below are chosen against it: a lifetime of 0.03 outlasts one step
// but not two, and 0.4 s is 20 steps.
constexpr double kFrame = 0.02;

// Compares whole names, so the template "Boom" does not count towards "Boom(Clone)". An object
// that is gone from the context's list no longer counts, which is how the tests see that a rocket
// was destroyed.
int CountNamed(engine::Context& context, const std::string& name) {
    int count = 0;
    for (GameObject* obj : context.AllObjects(true)) {
        count += obj->name() == name ? 1 : 0;
    }
    return count;
}

GameObject* MainCamera() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    return camera;
}

// A rocket in flight with a lifetime of `lifetime` seconds and the explosion template "Boom".
Rocket* LaunchedRocket(engine::Context& context, float lifetime) {
    GameObject* boom = context.CreateTemplateObject("Boom");
    // The fields are set inside the construction bracket and the tree is activated last, so the
    // rocket first runs with its detonator and lifetime in place.
    context.BeginConstruction();
    auto* rocket = GameObject::Create("Rocket")->AddComponent<Rocket>();
    rocket->detonator = engine::Ref<GameObject>(boom);
    rocket->time = lifetime;
    context.EndConstruction();
    context.ActivateTree(*rocket->gameObject());
    return rocket;
}

// Three causes compete for one explosion: the trigger, the collision and the countdown. The count
// must be 1 straight after the two handlers and still 1 once the countdown has had time to run
// out.
TEST(InventoryRocket, ExplodesOnceWhenCountdownTriggerAndCollisionMeet) {
    engine::Context context;
    Rocket* rocket = LaunchedRocket(context, 0.03f);
    // Held as a Ref because it is tested after the rocket is destroyed, when the raw pointer may
    // no longer be used. It then reads as false.
    engine::Ref<GameObject> rocketObj(rocket->gameObject());
    GameObject* enemy = GameObject::Create("Soldier");
    enemy->SetTag("Enemy");
    auto* enemyCollider = enemy->AddComponent<engine::BoxCollider>();
    GameObject* ground = GameObject::Create("Ground");
    ground->SetTag("Ground");
    engine::Collision hitGround;
    hitGround.gameObject = engine::Ref<GameObject>(ground);

    // One step takes the rocket to 0.02 s of its 0.03 s, so the countdown is still pending when
    // the handlers are called.
    context.Step(kFrame);
    // A trigger and a collision in the same step, then the countdown runs out, all before the
    // end-of-frame destroy takes the rocket away.
    rocket->OnTriggerEnter(*enemyCollider);
    // No step lies between the two calls, so the rocket still exists here and has to remember by
    // itself that it has exploded.
    rocket->OnCollisionEnter(hitGround);
    EXPECT_EQ(CountNamed(context, "Boom(Clone)"), 1);
    context.StepSeconds(0.5, kFrame);
    EXPECT_EQ(CountNamed(context, "Boom(Clone)"), 1);
    EXPECT_FALSE(rocketObj);
}

// Enemies count through the trigger and the ground through the collision. The two crossed pairs,
// ground by trigger and enemy by collision, must leave the rocket unexploded.
TEST(InventoryRocket, ExplodesAtOnceOnEnemiesAndGroundOnly) {
    struct Case {
        const char* tag;
        bool trigger;
        int explosions;
    };
    const Case cases[] = {
        {"Enemy", true, 1}, {"Ground", false, 1}, {"Ground", true, 0}, {"Enemy", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.trigger ? " trigger" : " collision"));
        engine::Context context;
        // A lifetime of 5 s is far beyond the two steps of 0.04 s in total, so an explosion seen
        // here comes from the contact and not from the countdown.
        Rocket* rocket = LaunchedRocket(context, 5);
        context.Step(kFrame);
        GameObject* other = GameObject::Create("Other");
        other->SetTag(c.tag);
        if (c.trigger) {
            rocket->OnTriggerEnter(*other->AddComponent<engine::BoxCollider>());
        } else {
            engine::Collision collision;
            collision.gameObject = engine::Ref<GameObject>(other);
            rocket->OnCollisionEnter(collision);
        }
        context.Step(kFrame);
        EXPECT_EQ(CountNamed(context, "Boom(Clone)"), c.explosions);
    }
}

// The checks stand on both sides of the 1.0 s lifetime: nothing at 0.9 s, one explosion at 1.1 s.
// The further 2 s would show a second explosion from a countdown that kept running, and the last
// line shows that the rocket itself is gone.
TEST(InventoryRocket, AHitlessRocketExplodesAfterItsTimeExactlyOnce) {
    engine::Context context;
    LaunchedRocket(context, 1.0f);
    context.StepSeconds(0.9, kFrame);
    EXPECT_EQ(CountNamed(context, "Boom(Clone)"), 0);
    context.StepSeconds(0.2, kFrame);
    EXPECT_EQ(CountNamed(context, "Boom(Clone)"), 1);
    context.StepSeconds(2, kFrame);
    EXPECT_EQ(CountNamed(context, "Boom(Clone)"), 1);
    EXPECT_EQ(CountNamed(context, "Rocket"), 0);
}

class InventoryRocketLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainCamera();
        GameObject* rocket = context.CreateTemplateObject("LaunchedRocket");
        // The rocket template gets a body but no Rocket component, so a launched copy has no
        // countdown and stays in the scene to be counted.
        rocket->AddComponent<engine::Rigidbody>();
        context.BeginConstruction();
        GameObject* obj = GameObject::Create("Launcher");
        launcher = obj->AddComponent<RocketLauncher>();
        launcher->rocketPrefab = engine::Ref<GameObject>(rocket);
        launcher->positionr = engine::Ref<engine::Transform>(obj->transform());
        launcher->shotDelayTime = 0.5f;
        context.EndConstruction();
        context.ActivateTree(*obj);
        context.Step(kFrame);
    }

    engine::Context context;
    RocketLauncher* launcher = nullptr;
};

TEST_F(InventoryRocketLauncherTest, WaitsTheShotDelayBetweenLaunches) {
    engine::LogCapture log;
    EXPECT_EQ(launcher->rocketAmmo, 10);
    launcher->Fire();
    // The refusal text "不能发射" contains this text as well, so it is the ammunition and the clone
    // count that tell a launch from a refusal.
    EXPECT_TRUE(log.Contains("发射"));
    EXPECT_FALSE(launcher->canFire);
    EXPECT_EQ(launcher->rocketAmmo, 9);
    EXPECT_EQ(CountNamed(context, "LaunchedRocket(Clone)"), 1);

    log.Clear();
    context.StepSeconds(0.4, kFrame);
    launcher->Fire(); // still cooling down
    EXPECT_TRUE(log.Contains("不能发射"));
    EXPECT_EQ(launcher->rocketAmmo, 9);
    EXPECT_EQ(CountNamed(context, "LaunchedRocket(Clone)"), 1);

    context.StepSeconds(0.15, kFrame);
    EXPECT_TRUE(launcher->canFire);
    launcher->Fire();
    EXPECT_EQ(launcher->rocketAmmo, 8);
    EXPECT_EQ(CountNamed(context, "LaunchedRocket(Clone)"), 2);
}

// While the ammunition is 0 the launcher asks for the rewarded video once per frame: three frames,
// three requests. Setting the ammunition back to 10 ends this, so the count stays at 3 over the
// next three frames.
TEST_F(InventoryRocketLauncherTest, AnEmptyLauncherRefusesAndKeepsAskingForTheRefill) {
    engine::RecordingHost& host = engine::RecordingHost::Install();
    GameObject* ui = GameObject::Create("UIManager");
    auto* root = ui->AddComponent<UIManager>();
    // The launcher reaches the refill button through managerUI, so both links are set before the
    // ammunition drops to 0.
    root->m_EarnRocketButton = GameObject::Create("EarnRocket")->AddComponent<EarnRocketScript>();
    launcher->managerUI = root;
    const auto requests = [&] { return host.CountOf("ShowRewardedVideoAd"); };

    launcher->rocketAmmo = 0;
    engine::LogCapture log;
    launcher->Fire();
    EXPECT_TRUE(log.Contains("不能发射"));
    EXPECT_EQ(CountNamed(context, "LaunchedRocket(Clone)"), 0);
    context.StepFrames(3, kFrame);
    EXPECT_EQ(requests(), 3);
    launcher->rocketAmmo = 10; // what the refill callback does
    context.StepFrames(3, kFrame);
    EXPECT_EQ(requests(), 3);
}

// The expected reach follows 2.5 / (1 - heightMod / capsuleHeight). For 0.5 and 2 that is 2.5 /
// 0.75, for -1 and 2 it is 2.5 / 1.5. At heightMod 2 the divisor is 0 and at 3 it is -0.5; both
// keep the base reach of 2.5, as does a player with no capsule.
TEST(InventoryDrag, ReachIsCorrectedForHeightWithoutDividingByZero) {
    struct Case {
        float heightMod;
        float capsuleHeight; // 0: no capsule
        float reach;
    };
    const Case cases[] = {{0, 2, 2.5f}, {0.5f, 2, 2.5f / 0.75f}, {-1, 2, 2.5f / 1.5f}, {2, 2, 2.5f},
                          {3, 2, 2.5f}, {0.5f, 0, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.heightMod) + " of " + std::to_string(c.capsuleHeight));
        engine::Context context;
        engine::SetConsoleLogging(false);
        GameObject* player = GameObject::Create("FPS Player");
        player->SetActive(false); // the walker itself does not run here
        auto* walker = player->AddComponent<FPSRigidBodyWalker>();
        walker->playerHeightMod = c.heightMod;
        // With a height of 0 no capsule is added and walker->capsule is left unset, which is the
        // last case of the table.
        if (c.capsuleHeight > 0) {
            auto* capsule = player->AddComponent<engine::CapsuleCollider>();
            capsule->SetHeight(c.capsuleHeight);
            walker->capsule = engine::Ref<engine::CapsuleCollider>(capsule);
        }
        auto* drag = player->AddComponent<DragRigidbody>();
        // Called by hand because the player object is inactive. The reach is worked out in Start,
        // so the walker's height and capsule have to be set before this line.
        drag->Start();
        EXPECT_NEAR(drag->reachDistanceAmt, c.reach, 1e-4f);
        engine::SetConsoleLogging(true);
    }
}

// The player's drag component with its input, walker and player switched off, so that the test
// alone sets what they report; a loose crate 1.5 ahead of the camera.
class InventoryDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainCamera();
        context.BeginConstruction();
        GameObject* player = GameObject::Create("FPS Player");
        input = player->AddComponent<InputControl>();
        walker = player->AddComponent<FPSRigidBodyWalker>();
        auto* fpsPlayer = player->AddComponent<FPSPlayer>();
        // Switched off inside the construction bracket, before the tree is activated, so that none
        // of the three can overwrite the fields the tests write.
        for (engine::Behaviour* b : std::vector<engine::Behaviour*>{input, walker, fpsPlayer}) {
            b->SetEnabled(false);
        }
        drag = player->AddComponent<DragRigidbody>();
        drag->layersToDrag = engine::Physics::AllLayers;
        context.EndConstruction();
        engine::SetConsoleLogging(false); // no capsule: the base reach
        context.ActivateTree(*player);

        GameObject* crate = GameObject::Create("Crate");
        // At 1.5 the crate lies within the base reach of 2.5. The camera is left at its default
        // place and rotation, facing along z.
        crate->transform()->SetPosition({0, 0, 1.5f});
        crate->AddComponent<engine::BoxCollider>();
        body = crate->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(2);
        // A drag of 0.3 differs from the 10 set while the body is held, so the release test can
        // tell a restored value from one left behind. Gravity is off for a similar reason: the
        // grab has to turn it on.
        body->SetDrag(0.3f);
        context.Step(kFrame);
        engine::SetConsoleLogging(true);
    }
    // Presses and holds the button for one step, then ends the press but leaves moveHold set. The
    // grab therefore lasts over later steps until a test clears moveHold or throws.
    void Grab() {
        input->movePress = true;
        input->moveHold = true;
        context.Step(kFrame);
        input->movePress = false;
    }

    engine::Context context;
    InputControl* input = nullptr;
    FPSRigidBodyWalker* walker = nullptr;
    DragRigidbody* drag = nullptr;
    engine::Rigidbody* body = nullptr;
};

// Follows one grab from start to release. Holding turns gravity on and raises the drag to 10 and
// the angular drag to 5; letting go gives back the old drag of 0.3.
TEST_F(InventoryDragTest, HoldsTheBodyWhileTheButtonIsHeldAndRestoresItOnRelease) {
    Grab();
    // An ASSERT, since the lines below dereference the joint.
    ASSERT_TRUE(drag->springJoint);
    EXPECT_EQ(drag->springJoint->connectedBody(), body);
    EXPECT_EQ(drag->springJoint->gameObject()->name(), "Rigidbody dragger");
    context.StepFrames(3, kFrame);
    EXPECT_TRUE(walker->holdingObject);
    EXPECT_TRUE(body->useGravity());
    EXPECT_FLOAT_EQ(body->drag(), 10);
    EXPECT_FLOAT_EQ(body->angularDrag(), 5);

    input->moveHold = false;
    context.StepFrames(2, kFrame);
    EXPECT_FALSE(walker->holdingObject); // the weapon comes up again
    // The joint outlives the release and just lets go of its body, so a free joint is known by its
    // null connectedBody and not by a missing springJoint.
    EXPECT_EQ(drag->springJoint->connectedBody(), nullptr);
    EXPECT_FLOAT_EQ(body->drag(), 0.3f);
    EXPECT_FALSE(drag->dragState);
}

// The move button is still held when the throw comes, so it is the throw alone that ends the grab
// here.
TEST_F(InventoryDragTest, AThrowPushesAlongTheCameraAndEndsTheGrab) {
    Grab();
    context.Step(kFrame);
    input->throwHold = true;
    context.StepFrames(2, kFrame);
    EXPECT_FALSE(walker->holdingObject);
    EXPECT_EQ(drag->springJoint->connectedBody(), nullptr);
    // The crate has a mass of 2, but the push is scaled by mass, so its speed comes near 7
    // whatever it weighs. The bound of 5 leaves room for the drag.
    EXPECT_GT(body->velocity().z, 5); // 7 per unit of mass, less the drag of a step or two
}

class InventoryWeaponEffectsTest : public ::testing::Test {
protected:
    // Builds the effects component with a pool of the given size. The size and the template are
    // set before activation because the pool is made from them; changing numberOfShells on the
    // returned component is not how a test gets another size.
    WeaponEffects* Effects(int shells) {
        GameObject* shell = context.CreateTemplateObject("Shell");
        shell->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        context.BeginConstruction();
        auto* effects = GameObject::Create("FPS Player")->AddComponent<WeaponEffects>();
        effects->numberOfShells = shells;
        effects->shellPrefabRB = engine::Ref<GameObject>(shell);
        context.EndConstruction();
        engine::SetConsoleLogging(false); // no weapon holder in these fixtures
        context.ActivateTree(*effects->gameObject());
        context.Step(kFrame);
        engine::SetConsoleLogging(true);
        return effects;
    }

    engine::Context context;
};

// Four requests go to a pool of three. The first three return entries 0, 1 and 2 in order, and the
// fourth comes back to entry 0, which by then has been moving and must be handed out at rest.
TEST_F(InventoryWeaponEffectsTest, ShellPoolIsARingAndHandsOutShellsAtRest) {
    WeaponEffects* effects = Effects(3);
    ASSERT_EQ(effects->shellObjectList.size(), 3u);
    for (const auto& shell : effects->shellObjectList) {
        EXPECT_FALSE(shell->activeSelf());
        EXPECT_EQ(shell->transform()->parent()->gameObject()->name(), "ShellObjectsPool");
    }
    std::vector<GameObject*> handedOut;
    for (int i = 0; i < 4; ++i) {
        engine::Ref<GameObject> shell = effects->GetShellObject();
        ASSERT_TRUE(shell);
        handedOut.push_back(shell.get());
        // After the third shell this reaches 3, one past the last entry, and nothing here brings
        // it back. GetShellObject does the wrapping.
        ++effects->currentShell; // as "SpawnShell" does
        if (i == 0) {
            // It flies and spins until the ring comes round to it again.
            shell->SetActive(true);
            shell->transform()->SetRotation(engine::Quaternion::Euler(30, 40, 50));
            auto* body = shell->GetComponent<engine::Rigidbody>();
            body->SetVelocity({1, 2, 3});
            body->SetAngularVelocity({3, 2, 1});
            context.Step(kFrame);
        }
    }
    EXPECT_EQ(handedOut[0], effects->shellObjectList[0].get());
    EXPECT_EQ(handedOut[1], effects->shellObjectList[1].get());
    EXPECT_EQ(handedOut[2], effects->shellObjectList[2].get());
    EXPECT_EQ(handedOut[3], handedOut[0]);
    // The reused shell must have lost the velocity, spin and rotation given to it in the first
    // pass, and shellRB must point at the body of the shell handed out last.
    auto* body = handedOut[3]->GetComponent<engine::Rigidbody>();
    EXPECT_EQ(effects->shellRB.get(), body);
    EXPECT_EQ(body->velocity(), engine::Vector3::zero());
    EXPECT_EQ(body->angularVelocity(), engine::Vector3::zero());
    EXPECT_TRUE(handedOut[3]->transform()->rotation() == engine::Quaternion::identity());
}

// A pool of size 0 has no entry to wrap round to, so the request must return an empty Ref and log
// the reason.
TEST_F(InventoryWeaponEffectsTest, AnEmptyShellPoolGivesNothing) {
    WeaponEffects* effects = Effects(0);
    engine::LogCapture log;
    // Turns off the console output alone; the LogCapture above still receives the message.
    engine::SetConsoleLogging(false);
    EXPECT_FALSE(effects->GetShellObject());
    engine::SetConsoleLogging(true);
    EXPECT_TRUE(log.Contains("shell pool is empty"));
}

// The third argument says whether the player is under water. That case and a null muzzle must both
// leave the tracer stopped before the valid call starts it.
TEST_F(InventoryWeaponEffectsTest, ArrowTracerPlaysAheadOfTheMuzzleExceptUnderWater) {
    WeaponEffects* effects = Effects(0);
    auto* tracer = GameObject::Create("Arrow tracer")->AddComponent<engine::ParticleSystem>();
    // Stopped first, so that isPlaying() can become true through ArrowTracers alone.
    tracer->Stop();
    effects->arrowParticles = engine::Ref<engine::ParticleSystem>(tracer);
    GameObject* muzzle = GameObject::Create("Muzzle");
    muzzle->transform()->SetPosition({1, 2, 3});

    effects->ArrowTracers(engine::Vector3::right(), muzzle->transform(), true);
    EXPECT_FALSE(tracer->isPlaying());
    effects->ArrowTracers(engine::Vector3::right(), nullptr, false);
    EXPECT_FALSE(tracer->isPlaying());

    effects->ArrowTracers(engine::Vector3::right(), muzzle->transform(), false);
    EXPECT_TRUE(tracer->isPlaying());
    // The muzzle at (1, 2, 3) faces along z, so 0.5 ahead of it is (1, 2, 3.5). The shot direction
    // turns the tracer but does not move it.
    EXPECT_LT(engine::Vector3::Distance(tracer->transform()->position(), {1, 2, 3.5f}), 1e-4f);
    EXPECT_LT(engine::Vector3::Distance(tracer->transform()->forward(), engine::Vector3::right()),
              1e-4f);
}

// Runs one shell through two flights. In the first it gets a spin at once and the player's speed
// of 5 along z somewhat later; in the second, after being set inactive and active again, it must
// get neither.
TEST(InventoryShellEjection, SpinsAndTakesThePlayersVelocityOnlyOnItsFirstFlight) {
    engine::Context context;
    // The player's components, on an object that does not run.
    GameObject* rig = GameObject::Create("Rig");
    rig->SetActive(false);
    auto* fpsPlayer = rig->AddComponent<FPSPlayer>();
    auto* holder = rig->AddComponent<PlayerWeapons>();
    auto* weapon = rig->AddComponent<Weapon>();
    auto* recenter = rig->AddComponent<WorldRecenter>();
    recenter->removePrefabRoot = true; // the player object sits at the scene root
    holder->activeWeapon = engine::Ref<Weapon>(weapon);
    fpsPlayer->weaponManager = engine::Ref<PlayerWeapons>(holder);
    fpsPlayer->WorldRecenterComponent = engine::Ref<WorldRecenter>(recenter);

    GameObject* player = GameObject::Create("FPS Player");
    auto* playerBody = player->AddComponent<engine::Rigidbody>();
    playerBody->SetUseGravity(false);
    context.Step(kFrame);
    // Set after the step, so the player's body is already moving at 5 along z when the shell
    // starts its flight.
    playerBody->SetVelocity({0, 0, 5});

    GameObject* original = context.CreateTemplateObject("Shell");
    original->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    original->AddComponent<ShellEjection>();
    GameObject* shell = engine::Instantiate(*original);
    shell->SetActive(false); // pooled
    auto* ejection = shell->GetComponent<ShellEjection>();
    auto* body = shell->GetComponent<engine::Rigidbody>();

    // What "SpawnShell" hands over before the shell's first frame.
    ejection->playerObj = engine::Ref<GameObject>(player);
    ejection->FPSPlayerComponent = engine::Ref<FPSPlayer>(fpsPlayer);
    ejection->lerpShell = engine::Ref<engine::Transform>(shell->transform());
    shell->SetActive(true);
    context.Step(kFrame);
    EXPECT_GT(body->angularVelocity().magnitude(), 0);
    // The duration is read through the chain wired above: FPSPlayer to weaponManager to
    // activeWeapon.
    EXPECT_EQ(ejection->shellDuration, weapon->shellDuration);
    EXPECT_NEAR(body->velocity().z, 0, 1e-4f);
    context.StepSeconds(0.4, kFrame);
    EXPECT_NEAR(body->velocity().z, 5, 1e-3f);
    EXPECT_FALSE(ejection->parentState);

    // Reused by the ring: handed out at rest, it gets no new spin and no second velocity.
    shell->SetActive(false);
    body->SetVelocity(engine::Vector3::zero());
    body->SetAngularVelocity(engine::Vector3::zero());
    shell->SetActive(true);
    // Longer than the 0.4 s in which the first flight picked up the player's speed, so a second
    // transfer would have shown by now.
    context.StepSeconds(0.6, kFrame);
    EXPECT_NEAR(body->velocity().magnitude(), 0, 1e-4f);
    EXPECT_NEAR(body->angularVelocity().magnitude(), 0, 1e-4f);
}

// With a scaleVector of 2 the scale runs from 1 to 3 and the roll from 0 to 45 degrees as the
// random draw goes from 0 to 1. A draw of 0.5 gives a scale of 2 and a roll of 22.5.
TEST(InventoryMuzzleFX, ScalesAndRollsTheFlashWithinItsRangesWhileTheGameRuns) {
    engine::Context context;
    auto* flash = GameObject::Create("Muzzle flash")->AddComponent<MuzzleFX>();
    flash->scaleVector = {2, 2, 2};
    struct Case {
        float draw;
        float scale;
        float roll;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{1, 3, 45}, Case{0.5f, 2, 22.5f}}) {
        // Two equal values are scripted per frame, one for the scale and one for the roll, so the
        // order in which they are drawn does not matter.
        engine::Random::generator().ScriptNext({c.draw, c.draw});
        context.Step(kFrame);
        EXPECT_NEAR(flash->transform()->localScale().x, c.scale, 1e-4f);
        EXPECT_NEAR(flash->transform()->localEulerAngles().z, c.roll, 1e-3f);
    }
    engine::Time::SetTimeScale(0);
    // A running frame would turn these draws into a scale of 1, so the 2 left by the last case
    // shows that the paused frame did nothing.
    engine::Random::generator().ScriptNext({0, 0});
    context.Step(kFrame);
    EXPECT_NEAR(flash->transform()->localScale().x, 2, 1e-4f); // unchanged by the paused frame
}

} // namespace game::inventory_rockets_test

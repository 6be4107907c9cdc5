// The horde helicopter: its set-up, the movement ticks and their pace, the hover box, aiming and
// firing, and the hits that flash it, kill it and take it off the wave's count.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/damage_receivers.h"
#include "core/fps_player.h"
#include "enemies/helicopter_movement_controller.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "flow/horde_mode_manager.h"

namespace game {

namespace {

constexpr double kFrame = 0.02;
// The hover box: x in [-10, 10], y in [2, 17], z in [-10, 10].
constexpr float kBoxFloor = 2;

// Borrowed pointers to one helicopter and the children the tests look at. The objects belong to
// the context they were made in.
struct HeliRig {
    engine::GameObject* object = nullptr;
    HelicopterMovementController* heli = nullptr;
    engine::MeshRenderer* body = nullptr;
    engine::GameObject* fire = nullptr;
    engine::Transform* muzzle = nullptr;

    // True when every material of the body has that colour.
    bool BodyIs(const engine::Color& color) const {
        const std::vector<engine::Material*> materials = body->materials();
        for (const engine::Material* material : materials) {
            if (material->color() != color) {
                return false;
            }
        }
        // Demands both slots, because the loop above finds nothing wrong with an empty list.
        return materials.size() == 2;
    }
};

const engine::Color kRed(1, 0, 0, 1);
const engine::Color kWhite(1, 1, 1, 1);

// Tests that walk through a table make a local context for each case, and MakeHelicopter and
// CountNamed work on the current context. A case thus has its own scene, and must step that local
// context and not the fixture's.
class HordeHelicopterTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The player's own behaviour is off: only its transform matters here.
    engine::GameObject* MakePlayer(const engine::Vector3& position, bool withAimPoint = false) {
        engine::GameObject* player = engine::GameObject::Create("FPS Player");
        player->transform()->SetPosition(position);
        player->AddComponent<FPSPlayer>()->SetEnabled(false);
        // The child has the name and place of an aim point a scene may bring along, so a test can
        // see whether the helicopter uses it or makes its own.
        if (withAimPoint) {
            engine::GameObject* aim = engine::GameObject::Create("target");
            aim->transform()->SetParent(player->transform(), false);
            aim->transform()->SetLocalPosition({0, 1, 0});
        }
        return player;
    }

    void MakePivots() {
        // Each pivot sets one limit: the first two x, the other two z, and their common height the
        // floor of the box. The top has no pivot; it is the floor plus the helicopter's
        // HelicopterYOffset. The names must match kPivotNames letter for letter.
        const std::pair<const char*, engine::Vector3> pivots[] = {
            {"ClampHelicpoterFrontPivot", {-10, kBoxFloor, 0}},
            {"ClampHelicpoterBackPivot", {10, kBoxFloor, 0}},
            {"ClampHelicpoterLeftPivot", {0, kBoxFloor, 10}},
            {"ClampHelicpoterRightPivot", {0, kBoxFloor, -10}},
        };
        for (const auto& [name, at] : pivots) {
            engine::GameObject::Create(name)->transform()->SetPosition(at);
        }
    }

    // All fields are set before EndConstruction and the tree is activated after it. Values a test
    // changes on the returned rig still come before the first frame.
    HeliRig MakeHelicopter(const engine::Vector3& position = {0, 8, 0}) {
        HeliRig rig;
        engine::Context& current = engine::Context::Current();
        current.BeginConstruction();
        rig.object = engine::GameObject::Create("Helicopter");
        rig.object->SetLayer(13);
        rig.object->transform()->SetPosition(position);
        engine::GameObject* mesh = engine::GameObject::Create("Mesh");
        mesh->transform()->SetParent(rig.object->transform(), false);
        rig.body = mesh->AddComponent<engine::MeshRenderer>();
        // Two slots: the flash colours every material of the body.
        rig.body->SetSharedMaterials({engine::Material::Create(), engine::Material::Create()});
        rig.fire = engine::GameObject::Create("Fire");
        rig.fire->transform()->SetParent(rig.object->transform(), false);
        // Starts switched off, so that finding it active later proves the death turned it on.
        rig.fire->SetActive(false);
        engine::GameObject* muzzle = engine::GameObject::Create("Muzzle");
        muzzle->transform()->SetParent(rig.object->transform(), false);
        muzzle->transform()->SetLocalPosition({0, 0, 2});
        rig.muzzle = muzzle->transform();

        engine::GameObject* bullet = current.CreateTemplateObject("Bullet");
        bullet->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
        engine::Rigidbody* bulletBody = bullet->AddComponent<engine::Rigidbody>();
        bulletBody->SetUseGravity(false);

        rig.heli = rig.object->AddComponent<HelicopterMovementController>();
        rig.heli->meshObject = mesh;
        rig.heli->fireFX = rig.fire;
        rig.heli->bullet = bullet;
        rig.heli->bulletOrigin = rig.muzzle;
        current.EndConstruction();
        // One call is enough here, since the mesh, the fire and the muzzle are all children of the
        // helicopter.
        current.ActivateTree(*rig.object);
        return rig;
    }

    // The wave manager as the helicopter sees it: its helicopter count. Switched off before
    // it starts, so that it runs no waves of its own.
    static ABTest_HordeModeManager* StandInWaveManager(int counter) {
        auto* manager =
            engine::GameObject::Create("Horde")->AddComponent<ABTest_HordeModeManager>();
        manager->SetEnabled(false);
        manager->otherEnemyCounter = counter;
        return manager;
    }

    // The whole name must match, so counting "Bullet(Clone)" leaves out the template called
    // "Bullet".
    static int CountNamed(const std::string& name) {
        int count = 0;
        for (engine::GameObject* obj : engine::Context::Current().AllObjects(false)) {
            count += obj->name() == name ? 1 : 0;
        }
        return count;
    }

    engine::Context context;
};

TEST_F(HordeHelicopterTest, StartDrawsADriftFindsThePlayerAndMakesTheAimPoint) {
    struct Case {
        const char* name;
        bool playerHasAimPoint;
        float aimHeight; // local y of the aim point the helicopter uses
    };
    const Case cases[] = {
        {"aim point made", false, -2},
        {"aim point kept", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Context local;
        engine::GameObject* player = MakePlayer({0, 1, 20}, c.playerHasAimPoint);
        MakePivots();
        const HeliRig rig = MakeHelicopter();
        // The first frame runs the component's start, which does the look-ups and draws checked
        // below.
        local.Step(kFrame);
        HelicopterMovementController& heli = *rig.heli;
        EXPECT_EQ(heli.player.get(), player->transform());
        ASSERT_TRUE(heli.playerTarget);
        EXPECT_EQ(heli.playerTarget->parent(), player->transform());
        EXPECT_EQ(heli.playerTarget->name(), "target");
        // An aim point the helicopter makes sits 2 below the player's origin. One that is already
        // there keeps its height of 1.
        EXPECT_FLOAT_EQ(heli.playerTarget->localPosition().y, c.aimHeight);
        // One child in both cases: an existing aim point is used and not doubled.
        EXPECT_EQ(player->transform()->childCount(), 1);
        // The drift is drawn at random, so the checks are for its range: 1 or 2 for sec, and at
        // most velocity either way on each axis.
        EXPECT_TRUE(heli.sec == 1 || heli.sec == 2);
        for (float axis : {heli.target.x, heli.target.y, heli.target.z}) {
            EXPECT_LE(std::abs(axis), heli.velocity);
        }
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(heli.pivots[static_cast<std::size_t>(i)]);
            EXPECT_EQ(heli.pivots[static_cast<std::size_t>(i)]->name(),
                      HelicopterMovementController::kPivotNames[i]);
        }
        // The renderer sits on the child mesh and not on the helicopter's own object.
        EXPECT_EQ(heli._renderer.get(), rig.body);
    }
}

TEST_F(HordeHelicopterTest, TicksCountOnlyTheirOwnFrameSoHighFrameRatesRunSlower) {
    struct Case {
        double frame;
        int frames;
        float expectedFireTimer; // game seconds counted by the ticks
    };
    // At 1/60 s only 30 of the 60 frames tick, and each adds just its own 1/60, which makes 0.5 s.
    // At 1/50 and 1/30 every frame ticks, so 50 x 0.02 and 30 x 0.033 both come to 1 s.
    const Case cases[] = {
        {1.0 / 60, 60, 0.5f}, // a tick every second frame: half the time counts
        {1.0 / 50, 50, 1.0f}, // every frame ticks
        {1.0 / 30, 30, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        engine::Context local;
        MakePlayer({0, 1, 20});
        MakePivots();
        const HeliRig rig = MakeHelicopter();
        // Far beyond the time run, so no shot resets the fire timer that is being measured.
        rig.heli->bulletTime = 100;
        local.StepFrames(c.frames, c.frame);
        // The tolerance allows for about two frames of difference at the start or the end.
        EXPECT_NEAR(rig.heli->firetimer, c.expectedFireTimer, 0.04f);
    }
}

TEST_F(HordeHelicopterTest, StaysInsideTheHoverBoxAndFacesTheAimPoint) {
    MakePlayer({0, 1, 20});
    MakePivots();
    // Outside the box on all three axes, so the clamp has to move each one: 50 to 10, -5 to 2 and
    // -50 to -10.
    const HeliRig rig = MakeHelicopter({50, -5, -50});
    rig.heli->velocity = 0; // no drift: only the clamp moves it
    context.StepFrames(2, kFrame);
    const engine::Vector3 at = rig.object->transform()->position();
    EXPECT_FLOAT_EQ(at.x, 10);
    EXPECT_FLOAT_EQ(at.y, kBoxFloor);
    EXPECT_FLOAT_EQ(at.z, -10);

    // Both vectors have length 1, so a dot product of 1 means that they point the same way.
    const engine::Vector3 toAim = (rig.heli->playerTarget->position() - at).normalized();
    EXPECT_NEAR(engine::Vector3::Dot(rig.object->transform()->forward(), toAim), 1, 1e-4f);

    // Drifting for a while never leaves the box.
    rig.heli->velocity = 2;
    // That is 10 s of drifting, with every frame checked, so leaving the box even briefly fails
    // the test.
    for (int frame = 0; frame < 500; ++frame) {
        context.Step(kFrame);
        const engine::Vector3 p = rig.object->transform()->position();
        ASSERT_GE(p.x, -10);
        ASSERT_LE(p.x, 10);
        ASSERT_GE(p.y, kBoxFloor);
        // The box described at the top ends at 17, which is the floor of 2 plus an offset of 15.
        ASSERT_LE(p.y, kBoxFloor + rig.heli->HelicopterYOffset);
        ASSERT_GE(p.z, -10);
        ASSERT_LE(p.z, 10);
    }
}

TEST_F(HordeHelicopterTest, FiresAlongItsFacingAtTheIntervalAndTheBulletsExpire) {
    // The player is level with the helicopter, but the aim point made for him is 2 lower, so the
    // shot goes slightly downwards. Its direction is therefore compared with the muzzle and not
    // with an axis.
    MakePlayer({0, 8, 20});
    MakePivots();
    const HeliRig rig = MakeHelicopter({0, 8, 0});
    rig.heli->velocity = 0;
    rig.heli->bulletTime = 1;
    rig.heli->bulletForce = 10;
    // Must exist before the frames run, since it has to catch the message of the first shot.
    engine::LogCapture log;
    context.StepFrames(45, kFrame); // 0.9 s
    EXPECT_EQ(CountNamed("Bullet(Clone)"), 0);
    context.StepFrames(10, kFrame); // past 1 s
    EXPECT_EQ(CountNamed("Bullet(Clone)"), 1);
    EXPECT_TRUE(log.Contains("Helicoper fire"));

    engine::GameObject* shot = nullptr;
    // Exactly one clone exists at this point, as checked above, so the search cannot pick the
    // wrong one.
    for (engine::GameObject* obj : context.AllObjects(false)) {
        if (obj->name() == "Bullet(Clone)") {
            shot = obj;
        }
    }
    ASSERT_NE(shot, nullptr);
    const engine::Vector3 flight = shot->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_GT(engine::Vector3::Dot(flight.normalized(), rig.muzzle->forward()), 0.99f);

    // Now 2.1 s in, so the second shot is out while the first is still flying.
    context.StepFrames(50, kFrame);
    EXPECT_EQ(CountNamed("Bullet(Clone)"), 2);
    // Brings the time to 6.6 s. Shots leave about every second from 1 s to 6 s, six in all, and
    // the first is gone at 6 s, which leaves no more than five.
    context.StepSeconds(4.5, kFrame);
    EXPECT_LE(CountNamed("Bullet(Clone)"), 5) << "each bullet is gone 5 s after its shot";
}

TEST_F(HordeHelicopterTest, HitsWearItDownAndTheDeathIsCountedOnce) {
    struct Case {
        int counterBefore;
        int counterAfter;
    };
    // The count goes down by one for a death but stops at zero, as the last case shows.
    const Case cases[] = {{3, 2}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counterBefore);
        engine::Context local;
        MakePlayer({0, 1, 20});
        MakePivots();
        // The manager is in the scene before the helicopter is activated, so it can be found from
        // the start.
        ABTest_HordeModeManager* manager = StandInWaveManager(c.counterBefore);
        const HeliRig rig = MakeHelicopter();
        local.Step(kFrame);
        // The player's weapon reaches it through core's receiver interface.
        HelicopterHitReceiver* receiver = rig.object->GetComponent<HelicopterHitReceiver>();
        ASSERT_NE(receiver, nullptr);

        // From 100 points, 5 hits of 5 leave 75, and the 15 that follow take it to exactly 0.
        for (int hit = 0; hit < 5; ++hit) {
            receiver->TakeDamage(5);
        }
        EXPECT_FLOAT_EQ(rig.heli->health, 75);
        EXPECT_TRUE(rig.heli->isMoving);
        for (int hit = 5; hit < 20; ++hit) {
            receiver->TakeDamage(5);
        }
        EXPECT_FLOAT_EQ(rig.heli->health, 0);
        EXPECT_FALSE(rig.heli->isMoving);
        // Death leaves a body that gravity can pull down: the rigid body must be there and must
        // not be kinematic.
        ASSERT_TRUE(rig.heli->_rb);
        EXPECT_TRUE(rig.heli->_rb->useGravity());
        EXPECT_FALSE(rig.heli->_rb->isKinematic());
        EXPECT_TRUE(rig.fire->activeSelf());
        EXPECT_EQ(manager->otherEnemyCounter, c.counterAfter);
        // The flag is cleared together with the counting. With a count of zero there is nothing to
        // take off, so it stays true although the helicopter is dead.
        EXPECT_EQ(rig.heli->isNotDeadYet, c.counterBefore == 0);

        // Further hits on the wreck must not push health below zero, count the death again or add
        // a second rigid body.
        receiver->TakeDamage(5);
        receiver->TakeDamage(5);
        EXPECT_FLOAT_EQ(rig.heli->health, 0);
        EXPECT_EQ(manager->otherEnemyCounter, c.counterAfter);
        EXPECT_EQ(rig.object->GetComponents<engine::Rigidbody>().size(), 1u);
    }
}

TEST_F(HordeHelicopterTest, AHitFlashesRedForOneRealSecondEvenWhilePaused) {
    MakePlayer({0, 1, 20});
    MakePivots();
    const HeliRig rig = MakeHelicopter();
    context.Step(kFrame);
    rig.heli->TakeDamage(5);
    EXPECT_TRUE(rig.BodyIs(kRed));
    // Stops game time while real time goes on, so a flash timed in game seconds would stay red for
    // good.
    engine::Time::SetTimeScale(0);
    // After 0.9 s of real time the flash is still on, and the ten frames that follow take it past
    // one second.
    context.StepFrames(45, kFrame);
    EXPECT_TRUE(rig.BodyIs(kRed));
    context.StepFrames(10, kFrame);
    EXPECT_TRUE(rig.BodyIs(kWhite));
}

TEST_F(HordeHelicopterTest, AWreckTurnsWhiteAgainFallsDriftsAlongXAndIsGoneAfterFiveSeconds) {
    MakePlayer({0, 1, 20});
    MakePivots();
    const HeliRig rig = MakeHelicopter({0, 12, 0});
    context.Step(kFrame);
    // Taken while the helicopter exists. The plain pointer in the rig would tell nothing once the
    // wreck has been destroyed.
    const engine::Ref<engine::GameObject> wreck(rig.object);
    // One hit for the whole health, so the flash and the death begin in the same call.
    rig.heli->TakeDamage(100);
    EXPECT_TRUE(rig.BodyIs(kRed));
    const engine::Vector3 start = rig.object->transform()->position();

    context.StepSeconds(1.1, kFrame);
    EXPECT_TRUE(rig.BodyIs(kWhite));
    const engine::Vector3 later = rig.object->transform()->position();
    // The height shows the fall under gravity. The gain in x shows the sideways drift, since
    // falling alone would leave x as it was.
    EXPECT_LT(later.y, start.y - 1);
    EXPECT_GT(later.x, start.x + 1);

    // The wreck is checked at 4.9 s and again at 5.1 s after the hit, which brackets its five
    // seconds.
    context.StepSeconds(3.8, kFrame);
    EXPECT_TRUE(wreck);
    context.StepSeconds(0.2, kFrame);
    EXPECT_FALSE(wreck);
}

TEST_F(HordeHelicopterTest, MissingSceneObjectsAreLoggedAndTolerated) {
    engine::LogCapture log;
    // No player, pivots or wave manager are made here. The helicopter has to run its frames with
    // none of them.
    const HeliRig rig = MakeHelicopter({50, 8, 0});
    rig.heli->bullet.Reset();
    // The 20 frames last 0.4 s, long enough for a shot to fall due with the template taken away.
    rig.heli->bulletTime = 0.1f;
    context.StepFrames(20, kFrame);
    EXPECT_TRUE(log.Contains("no \"ClampHelicpoterFrontPivot\""));
    EXPECT_TRUE(log.Contains("no FPSPlayer"));
    EXPECT_TRUE(log.Contains("no bullet template"));
    EXPECT_FALSE(rig.heli->playerTarget);
    // Dying has to work without a wave manager to report to.
    rig.heli->TakeDamage(100);
    EXPECT_FALSE(rig.heli->isMoving);
}

TEST_F(HordeHelicopterTest, AZeroUpdateTimeTicksOncePerFrame) {
    MakePlayer({0, 1, 20});
    MakePivots();
    const HeliRig rig = MakeHelicopter();
    // With no interval to wait for, a frame must still give exactly one tick, so 10 frames of 0.02
    // s add up to 0.2 s on the fire timer.
    rig.heli->updateTime = 0;
    // Keeps the gun from firing, which would disturb the timer before it is read.
    rig.heli->bulletTime = 100;
    context.StepFrames(10, kFrame);
    EXPECT_NEAR(rig.heli->firetimer, 10 * kFrame, 1e-4);
}

} // namespace
} // namespace game

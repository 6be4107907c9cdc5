// The flying helicopter's state machine, its turret bursts, its health and the vehicle registry.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "enemies/enemy.h"
#include "enemies/find_all_vehicles.h"
#include "tests/enemies/cube_pool_rig.h"
#include "tests/enemies/flying_test_rig.h"

namespace game::flying_test {
namespace {

using States = FlyingControllerStates;

// A helicopter hovering at (0, 20, 0) with its machine already running: one FLIGHT frame with
// the player far away has armed the other states' entry actions, as after a take-off.
class FlyingStatesWorld : public FlyingWorld {
protected:
    // Builds the rig with the player 300 away, skips the take-off, runs one frame and only then
    // moves the player to playerAt. No frame has run with the player there when this returns, so
    // the caller's first Step makes the first choice about it. The default of 20 bullets is more
    // than any burst test here fires.
    FlyingRig Hovering(const Vector3& playerAt, int bullets = 20) {
        FlyingRig rig = MakeFlyer({0, 20, 0}, {0, 0, 300}, {true, bullets});
        rig.movement->startTakingOff = false;
        rig.movement->flyingPosition = {0, 20, 0};
        rig.states->startStates = true;
        context.Step(kFrame);
        // The frame just run may have moved or turned the craft. The pose is put back so that
        // distances and sight lines in the tests can be worked out from exactly (0, 20, 0).
        rig.object->transform()->SetPositionAndRotation({0, 20, 0}, engine::Quaternion::identity());
        player->transform()->SetPosition(playerAt);
        return rig;
    }
};

// One row of the choice table: where the player stands, whether a wall cuts the sight line, and
// the state that must come out.
struct ChoiceCase {
    const char* name;
    Vector3 player;
    bool wallBetween;
    States expected;
};

class FlyingStateChoiceTest : public FlyingStatesWorld,
                              public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(FlyingStateChoiceTest, DistanceAndSightPickTheState) {
    const ChoiceCase& c = GetParam();
    FlyingRig rig = Hovering(c.player);
    if (c.wallBetween) {
        // The wall covers y from -10 to 30 at z = 40. The line from (0, 20, 0) to a player at (0,
        // 0, 80) passes z = 40 at y = 10, its very centre, so the sight is blocked.
        MakeWall({0, 10, 40}, {40, 40, 1});
    }
    rig.states->controllerStates = States::SEARCH; // so that every choice shows
    Run(0.3); // the sight ray swings toward the player over a few frames
    EXPECT_EQ(rig.states->controllerStates, c.expected);
}

// The rig sets listenerRange to 100 and attackRange to 50. Seen from 20 up, the players at z =
// 200, 80 and 30 are about 201, 82.5 and 36 away, one in each band. The lambda turns the row's
// name into the test's name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Bands, FlyingStateChoiceTest,
    ::testing::Values(ChoiceCase{"BeyondTheListenerRange", {0, 0, 200}, false, States::FLIGHT},
                      ChoiceCase{"ChaseBandInSight", {0, 0, 80}, false, States::CHASE},
                      ChoiceCase{"ChaseBandBehindAWall", {0, 0, 80}, true, States::FLIGHT},
                      ChoiceCase{"AttackCircleInAim", {0, 0, 30}, false, States::ATTACK}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The player is only 2 units from the vertical through the craft. The first frame in CHASE must
// give FLIGHT and clear waitToSearch. That cleared flag is what keeps the same spot from
// triggering the switch again.
TEST_F(FlyingStatesWorld, APlayerStraightBelowSendsItToFlightOnceAndSpendsTheSearch) {
    FlyingRig rig = Hovering({0, 0, 2});
    rig.movement->movementSpeed = 0; // the chase must not carry it out of the overhead area
    rig.states->controllerStates = States::CHASE;
    context.Step(kFrame);
    EXPECT_EQ(rig.states->controllerStates, States::FLIGHT);
    EXPECT_FALSE(rig.states->waitToSearch);
    // CHASE is set by hand a second time with waitToSearch already false. The state must now hold
    // for the whole half second, although the player has not moved.
    rig.states->controllerStates = States::CHASE;
    Run(0.5);
    EXPECT_EQ(rig.states->controllerStates, States::CHASE);
}

// With 3 shots 0.2 s apart and a fireRate of 1, the shots of the first burst fall at 0, 0.2 and
// 0.4 s, counted from the entry frame. ActiveBullets works as a running total here only while no
// fired bullet is switched off again within the 1.7 s of the test.
TEST_F(FlyingStatesWorld, GunBurstsStartInTheEntryFrameAndRepeatAfterTheFireRate) {
    FlyingRig rig = Hovering({0, 0, 30});
    context.Step(kFrame);
    ASSERT_EQ(rig.states->controllerStates, States::ATTACK);
    EXPECT_EQ(rig.ActiveBullets(), 1);
    EXPECT_FALSE(rig.states->canShoot);
    EXPECT_TRUE(rig.movement->startAttacking);
    EXPECT_EQ(rig.movement->attackType, 0);
    Run(0.7);
    EXPECT_EQ(rig.ActiveBullets(), 3); // 3 shots 0.2 s apart
    // The clock now stands at 1.5 s, just short of the next burst.
    Run(0.8);
    EXPECT_EQ(rig.ActiveBullets(), 3); // the 1 s pause after the burst
    // At 1.7 s only the first shot of the second burst is out, because its second shot is due at
    // 1.8 s.
    Run(0.2);
    EXPECT_EQ(rig.ActiveBullets(), 4); // next burst at 3 x 0.2 + 1 = 1.6 s
}

// The state change must not cut a burst short. One shot is out when the player jumps beyond the
// listener range, and the two left, due at 0.2 and 0.4 s, still come while the state is FLIGHT.
TEST_F(FlyingStatesWorld, LeavingTheAttackLetsTheRunningBurstFinish) {
    FlyingRig rig = Hovering({0, 0, 30});
    context.Step(kFrame);
    ASSERT_EQ(rig.ActiveBullets(), 1);
    player->transform()->SetPosition({0, 0, 300});
    context.Step(kFrame);
    EXPECT_EQ(rig.states->controllerStates, States::FLIGHT);
    Run(0.6);
    EXPECT_EQ(rig.ActiveBullets(), 3);
}

TEST_F(FlyingStatesWorld, TheAttackSwitchesToTheFigureEightAndBackToTheGun) {
    FlyingRig rig = Hovering({0, 0, 30});
    context.Step(kFrame);
    ASSERT_EQ(rig.states->controllerStates, States::ATTACK);
    // Just past secondsToChangeAttack, which the rig sets to 4.
    Run(4.05);
    EXPECT_EQ(rig.states->attackType, 1);
    EXPECT_EQ(rig.movement->attackType, 1);
    EXPECT_TRUE(rig.movement->startAttacking);
    // During the figure-eight the choice makes no change, wherever the player goes.
    player->transform()->SetPosition({0, 0, 300});
    // A player at 300 would give FLIGHT if the choice were still being made, so a state that stays
    // ATTACK shows that it is suspended.
    Run(1);
    EXPECT_EQ(rig.states->controllerStates, States::ATTACK);
    player->transform()->SetPosition({0, 0, 30});
    // The waits add up to 4.05 + 1 + 3.1 = 8.15 s, just past the second change at about 8 s. The
    // player is put back first so that the attack can go on with the gun.
    Run(3.1);
    EXPECT_EQ(rig.states->attackType, 0);
}

// Follows the loss of aim in order: the wait begins in the first blocked frame, the state stays
// ATTACK for secondsToWaitForSearching (1 s), and the search then runs for secondsToStopSearching
// (3 s).
TEST_F(FlyingStatesWorld, LosingTheAimSearchesAfterADelayAndTheSearchEnds) {
    FlyingRig rig = Hovering({0, 0, 30});
    context.Step(kFrame);
    ASSERT_EQ(rig.states->controllerStates, States::ATTACK);
    rig.movement->movementSpeed = 0; // the search must not fly out from behind the wall
    // The line of sight to (0, 0, 30) meets z = 20 at a height of about 6.7, well inside the
    // wall's span from -10 to 30.
    MakeWall({0, 10, 20}, {40, 40, 1});
    context.Step(kFrame);
    EXPECT_FALSE(rig.states->waitToSearch);
    // The points change parent as soon as the wait begins, a second before the search itself. The
    // search parent is a separate object, so from here on they no longer move with the craft.
    EXPECT_EQ(rig.searchPoints[0]->transform()->parent(),
              rig.movement->searchingWaypointsParent.get());
    EXPECT_EQ(rig.states->controllerStates, States::ATTACK);
    Run(1.05);
    EXPECT_EQ(rig.states->controllerStates, States::SEARCH);
    EXPECT_TRUE(rig.states->isSearching);
    EXPECT_TRUE(rig.movement->canShoot);
    EXPECT_FALSE(rig.movement->startAttacking);
    // Which flag is set depends on how far the search has got after 0.05 s, so either one will do.
    EXPECT_TRUE(rig.movement->startRotatingToSearchPoint || rig.movement->startSearching);
    // The search ends after 3 s and hands the points back (a search step still under way takes
    // them again on its next frame).
    ASSERT_TRUE(RunUntil([&] { return !rig.states->isSearching; }, 3.1));
    // This has to be read in the very frame in which isSearching drops, which is why the test uses
    // RunUntil and not a fixed Run.
    EXPECT_EQ(rig.searchPoints[0]->transform()->parent(), rig.object->transform());
}

TEST_F(FlyingStatesWorld, SeeingThePlayerAgainEndsTheSearchAndAttacks) {
    FlyingRig rig = Hovering({0, 0, 30});
    context.Step(kFrame);
    rig.movement->movementSpeed = 0;
    GameObject* wall = MakeWall({0, 10, 20}, {40, 40, 1});
    ASSERT_TRUE(RunUntil([&] { return rig.states->controllerStates == States::SEARCH; }, 1.2));
    ASSERT_TRUE(rig.states->isSearching);
    engine::Destroy(wall);
    // The limit of 1 s is shorter than the 3 s search, so the switch to ATTACK can only come from
    // the player being visible again and not from the search running out.
    ASSERT_TRUE(RunUntil([&] { return rig.states->controllerStates == States::ATTACK; }, 1));
    EXPECT_FALSE(rig.states->isSearching);
    EXPECT_EQ(rig.searchPoints[0]->transform()->parent(), rig.object->transform());
    // Back in the chase band the choice works again at once.
    player->transform()->SetPosition({0, 0, 80});
    Run(2.1); // past the wait before chasing again
    EXPECT_EQ(rig.states->controllerStates, States::CHASE);
}

TEST_F(FlyingStatesWorld, ASearchThatCutsAFigureEightBurstHandsTheShotWindowBack) {
    FlyingRig rig = Hovering({0, 0, 300});
    rig.movement->canShoot = false; // a figure-eight window is open, its burst under way
    // The routine is started by name, without an attack or a loss of aim before it, so that only
    // its effect on the open shot window is tested. If the search left canShoot false, the window
    // would stay closed after the burst it cut off.
    rig.states->StartRoutine("WaitToSearch");
    Run(1.05);
    EXPECT_TRUE(rig.states->isSearching);
    EXPECT_TRUE(rig.movement->canShoot);
}

// Aiming at the craft's own position gives a direction of zero length, from which no angle can be
// worked out. The gun must keep its 10 degrees and not take a NaN, which would spread through its
// transform.
TEST_F(FlyingStatesWorld, AimingFromThePlayersOwnPositionKeepsTheGunsPitch) {
    FlyingRig rig = Hovering({0, 0, 300});
    rig.gun->SetLocalEulerAngles({10, 0, 0});
    rig.attack->AimToPlayer(rig.object->transform()->position());
    const Vector3 euler = rig.gun->localEulerAngles();
    EXPECT_TRUE(std::isfinite(euler.x));
    EXPECT_NEAR(euler.x, 10, 1e-3f);
}

TEST_F(FlyingStatesWorld, TheAimPitchesTheGunLessTheBodysFrontTiltWithinItsBounds) {
    FlyingRig rig = Hovering({0, 0, 300});
    rig.object->transform()->SetPosition({0, 20, 0});
    rig.animations->frontTiltDegrees = 5;
    // atan(20 / 36.06) = 29.0 degrees, less the 5 degree tilt.
    EXPECT_FALSE(rig.attack->AimToPlayer({0, 0, 30})); // the player is not there
    // The divisor 36.06 is the slanted distance, the root of 20² + 30², and not the level 30,
    // which would give 33.7 degrees. The tilt was set on the animations, and the next check shows
    // that aiming copies it into the attack component.
    EXPECT_NEAR(rig.gun->localEulerAngles().x, 24.0f, 0.1f);
    EXPECT_FLOAT_EQ(rig.attack->frontTiltDegrees, 5);
    rig.attack->maximumTurretRotation = 15;
    // The same target again gives 24 degrees, which the lowered upper bound cuts to 15.
    rig.attack->AimToPlayer({0, 0, 30});
    EXPECT_NEAR(rig.gun->localEulerAngles().x, 15.0f, 1e-3f);
}

// Adds a cube pool for the tests that kill the helicopter. The pool is a member of the derived
// fixture, so it is destroyed before the context it was built on.
class FlyingDamageTest : public FlyingStatesWorld {
protected:
    // Must be called before the fatal hit, because the states controller needs its cubeManager by
    // then.
    void CatchCubes(FlyingRig& rig) {
        cubes = std::make_unique<cube_test::CubePool>(context);
        rig.states->cubeManager = cubes->manager;
    }

    std::unique_ptr<cube_test::CubePool> cubes;
};

const engine::Color kRed{1, 0, 0, 1};

TEST_F(FlyingDamageTest, EachHitCostsDamageTimesDamageValueAndFlashesHalfASecond) {
    // Built without Hovering, which would already run a frame. The hull colour has to be set
    // before the first frame, when it is read as the one to restore.
    FlyingRig rig = MakeFlyer({0, 20, 0}, {0, 0, 300}, {true, 0});
    rig.movement->startTakingOff = false;
    rig.hull->material()->SetColor({0.2f, 0.4f, 0.6f, 1}); // read as the original at start
    context.Step(kFrame);
    engine::LogCapture log;
    // damageValue is 3, so a hit of 10 costs 30 of the 100 health.
    rig.damaged->ApplyDamage(10);
    EXPECT_FLOAT_EQ(rig.damaged->health, 70);
    EXPECT_TRUE(log.Contains("Taking damage"));
    EXPECT_EQ(rig.hull->material()->color(), kRed);
    Run(0.3);
    rig.damaged->ApplyDamage(1); // a new hit restarts the flash
    // At 0.6 s the first flash would be over. The hull is still red because the hit at 0.3 s moved
    // the end to 0.8 s, which the last wait passes.
    Run(0.3);
    EXPECT_EQ(rig.hull->material()->color(), kRed);
    Run(0.3);
    EXPECT_EQ(rig.hull->material()->color(), engine::Color(0.2f, 0.4f, 0.6f, 1));
}

TEST_F(FlyingDamageTest, WithBothRendererKindsTheFlashTakesTwoHalves) {
    FlyingRig rig = Hovering({0, 0, 300});
    auto* skin = rig.body->gameObject()->AddComponent<engine::SkinnedMeshRenderer>();
    skin->SetMaterials({engine::Material::Create(), engine::Material::Create()});
    rig.damaged->vehicleSkinRenderers.emplace_back(skin);
    context.Step(kFrame);
    rig.damaged->ApplyDamage(1);
    EXPECT_EQ(rig.hull->material()->color(), kRed);
    EXPECT_NE(skin->materials()[0]->color(), kRed);
    Run(0.55);
    EXPECT_NE(rig.hull->material()->color(), kRed);
    EXPECT_EQ(skin->materials()[0]->color(), kRed);
    EXPECT_EQ(skin->materials()[1]->color(), kRed);
    Run(0.5);
    EXPECT_NE(skin->materials()[1]->color(), kRed);
}

TEST_F(FlyingDamageTest, DeathDropsTheCubesOnceAndRemovesTheHelicopter) {
    FlyingRig rig = Hovering({0, 0, 300});
    CatchCubes(rig);
    context.Step(kFrame);
    // The Ref reads as false once its object is destroyed, which a raw pointer could not show. The
    // position is copied as well, since the transform goes with the helicopter.
    const engine::Ref<GameObject> helicopter = rig.object;
    const Vector3 at = rig.object->transform()->position();
    engine::LogCapture log;
    rig.damaged->ApplyDamage(40); // 120 > 100
    EXPECT_TRUE(log.Contains("Is dead"));
    EXPECT_FALSE(rig.states->startStates);
    EXPECT_EQ(cubes->Drops(), 3);
    EXPECT_TRUE(cubes->AllDroppedAt(at));
    // The object still exists until the next Step, so another hit can reach it. The drops must
    // stay at numberOfCubes, which is 3.
    rig.damaged->ApplyDamage(1); // before the removal: no second burst
    EXPECT_EQ(cubes->Drops(), 3);
    context.Step(kFrame);
    EXPECT_FALSE(helicopter);
}

// Walks through the fallbacks by emptying and filling the lists: the mesh material first, null
// when there is no renderer, and then slot 1 of the skinned renderer. A skin with a single
// material has no slot 1 and must give null, not an access past the end.
TEST_F(FlyingDamageTest, TheCubeMaterialComesFromTheMeshThenTheSecondSkinMaterial) {
    FlyingRig rig = Hovering({0, 0, 300});
    EXPECT_EQ(rig.damaged->GetVehicleMaterial(), rig.hull->material());
    rig.damaged->vehicleRenderers.clear();
    EXPECT_EQ(rig.damaged->GetVehicleMaterial(), nullptr);
    auto* skin = rig.body->gameObject()->AddComponent<engine::SkinnedMeshRenderer>();
    skin->SetMaterials({engine::Material::Create()});
    rig.damaged->vehicleSkinRenderers.emplace_back(skin);
    EXPECT_EQ(rig.damaged->GetVehicleMaterial(), nullptr);
    skin->SetMaterials({engine::Material::Create(), engine::Material::Create()});
    EXPECT_EQ(rig.damaged->GetVehicleMaterial(), skin->materials()[1]);
}

// WayPoints sits between the two vehicles, so the test also shows that leaving it out closes the
// gap and keeps the order of the children. No helicopter is needed, hence the plain FlyingWorld.
TEST_F(FlyingWorld, FindAllVehiclesListsTheHoldersChildrenButTheWayPoints) {
    context.BeginConstruction();
    GameObject* holder = GameObject::Create("Vehicles");
    GameObject* heli = Child(holder, "Heli");
    Child(holder, "WayPoints");
    GameObject* tank = Child(holder, "Tank");
    auto* registry = holder->AddComponent<FindAllVehicles>();
    context.EndConstruction();
    context.ActivateTree(*holder);
    EXPECT_EQ(FindAllVehicles::instance(), registry);
    ASSERT_EQ(registry->vehicles.size(), 2u);
    EXPECT_EQ(registry->vehicles[0].get(), heli);
    EXPECT_EQ(registry->vehicles[1].get(), tank);
}

} // namespace
} // namespace game::flying_test

// The tank's state bands, patrol turning, search, damage and death.

#include <algorithm>
#include <cmath>

#include "enemies/tank_get_tank_references.h"
#include "enemies/tank_get_velocity.h"
#include "engine/physics/rigidbody.h"
#include "tests/enemies/cube_pool_rig.h"
#include "tests/enemies/tank_test_rig.h"

namespace game::tank_test {
namespace {

using engine::Vector3;

class TankAITest : public TankWorld {};

// The rig's defaults apply: fireRange 50 and attackRange 100. 75 falls between them and gives
// _Attacking, 40 is inside fireRange and gives _Firing, and 120 is past both and gives _Idle.
TEST_F(TankAITest, DistanceBandsChooseTheStateAndStoppingDistance) {
    BuildFloor();
    struct Case {
        float distance;
        bool playerLost;
        TankAIStates expected;
        float stoppingDistance;
    };
    const Case cases[] = {
        {75, false, TankAIStates::_Attacking, 45},
        {40, false, TankAIStates::_Firing, 45},
        {120, false, TankAIStates::_Idle, 0},
        {50, false, TankAIStates::_Idle, 0},        // exactly at fireRange: in neither band
        {50, true, TankAIStates::_Initialized, 45}, // a lost player holds state and distance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        engine::GameObject* player = MakePlayer({0, 0, c.distance});
        TankRig tank = MakeTank(player);
        // The first frame lets the components start and the agent settle the tank on the floor.
        // The player is placed relative to the tank after that, because a shift in the tank's
        // height would spoil the exact 50 of the boundary case.
        context.Step(kFrame); // Start
        // Level with the tank where the agent placed it, so the distance is the one given.
        player->transform()->SetPosition(tank.position() + Vector3{0, 0, c.distance});
        // These seeds make a held value distinguishable from a written one. Idle must turn the 45
        // into 0, while a lost player must leave both the 45 and _Initialized untouched.
        tank.agent->stoppingDistance = 45;
        tank.turret->isPlayerLost = c.playerLost;
        tank.state->myAIState = TankAIStates::_Initialized;
        // Calling the decision directly, without stepping a frame, keeps movement and the turret's
        // own update from changing the distance or isPlayerLost before the check.
        tank.state->AIInputs();
        EXPECT_EQ(tank.aiState(), c.expected);
        EXPECT_EQ(tank.agent->stoppingDistance, c.stoppingDistance);
        // Both objects go before the next case, so that a single object tagged "Player" and a
        // single tank exist while that case runs.
        engine::DestroyImmediate(tank.object);
        engine::DestroyImmediate(player);
    }
}

TEST_F(TankAITest, ApproachingTankDrivesTowardThePlayer) {
    BuildFloor();
    engine::GameObject* player = MakePlayer({0, 1, 75});
    TankRig tank = MakeTank(player);
    // 50 frames of 0.02 s make one second. The player at 75 is in the attack band, and the gap
    // stays above 50 during that second, so the state holds while the tank drives.
    context.StepFrames(50, kFrame);
    EXPECT_EQ(tank.aiState(), TankAIStates::_Attacking);
    EXPECT_FALSE(tank.agent->isStopped());
    EXPECT_GT(tank.position().z, 3.0f);
    EXPECT_EQ(tank.ai->idleSound->clip(), tank.ai->Clip(TankAIController::kDrivingSound));
}

// Covers the two phases of a patrol turn. While isRotating is set the agent is stopped and the
// hull turns in place; once the heading is close enough the flag clears and the agent drives.
TEST_F(TankAITest, WaypointBehindMakesTheTankTurnOnTheSpotThenDrive) {
    BuildFloor();
    engine::GameObject* player = MakePlayer({0, 1, 140}); // beyond attackRange: patrol
    TankRig tank = MakeTank(player);
    engine::GameObject* waypoint = engine::GameObject::Create("Waypoint");
    waypoint->transform()->SetPosition({0, 0, -60});
    tank.idle->wayPoints = {waypoint->transform()};

    // A few frames are enough for start-up, the choice of the single waypoint and the start of the
    // turn. Position and heading are sampled after them, so the next second measures pure turning.
    context.StepFrames(3, kFrame);
    EXPECT_TRUE(tank.movement->isRotating);
    EXPECT_TRUE(tank.agent->isStopped());
    const Vector3 start = tank.position();
    const Vector3 heading = tank.object->transform()->forward();

    context.StepFrames(50, kFrame); // 1 s at 1 radian per second
    const float turned = Vector3::Angle(heading, tank.object->transform()->forward());
    EXPECT_NEAR(turned, 57.3f, 0.5f);
    EXPECT_LT(Vector3::Distance(start, tank.position()), 0.01f) << "turns on the spot";

    // 180 - 30 degrees is about 2.6 radians: by 3.5 s it drives.
    context.StepFrames(125, kFrame);
    EXPECT_FALSE(tank.movement->isRotating);
    EXPECT_FALSE(tank.agent->isStopped());
    // Half a second of driving must bring the tank more than 0.5 units closer to the waypoint,
    // which lies at negative z.
    context.StepFrames(25, kFrame);
    EXPECT_LT(tank.position().z, start.z - 0.5f);
}

// A point straight behind makes the hull and the turret turn round about the vertical; they stay
// level all the way instead of rearing up over the top. On patrol the hull turns toward a waypoint
// behind and the turret, mounted ahead of the tank's origin, toward its rest behind it; attacking
// a player behind, both turn toward him.
TEST_F(TankAITest, TurnsTowardAPointStraightBehindStayLevel) {
    BuildFloor();
    struct Case {
        const char* what;
        Vector3 player;
        TankAIStates state;
    };
    for (const Case c : {Case{"patrol", {0, 1, 140}, TankAIStates::_Idle},
                         Case{"attack", {0, 1, -75}, TankAIStates::_Attacking}}) {
        SCOPED_TRACE(c.what);
        engine::GameObject* player = MakePlayer(c.player);
        TankRig tank = MakeTank(player);
        // Moving the head one unit forward of the origin gives the turret a turn of its own to
        // make. The rig's default puts it straight above the origin.
        tank.head->transform()->SetLocalPosition({0, 2, 1});
        engine::GameObject* waypoint = engine::GameObject::Create("Waypoint");
        waypoint->transform()->SetPosition({0, 0, -60});
        tank.idle->wayPoints = {waypoint->transform()};

        // 1 is the largest y an up vector of unit length can have and 0 the smallest absolute
        // slope, so the first sample replaces them if it is worse.
        float lowestUp = 1;
        float steepest = 0;
        // Samples are taken after each frame, because a turn over the top could end level again
        // and a check at the end would miss it. 100 frames are 2 s, about 115 degrees of hull turn
        // at 1 radian per second.
        for (int frame = 0; frame < 100; ++frame) {
            context.Step(kFrame);
            for (const engine::Transform* t : {tank.object->transform(), tank.head->transform()}) {
                lowestUp = std::min(lowestUp, t->up().y);
                steepest = std::max(steepest, std::abs(t->forward().y));
            }
        }
        EXPECT_EQ(tank.aiState(), c.state);
        // An up.y of 0.9999 allows a tilt of about 0.8 degrees, and a forward.y of 0.001 a pitch
        // of about 0.06 degrees.
        EXPECT_GT(lowestUp, 0.9999f) << "tipped over";
        EXPECT_LT(steepest, 1e-3f) << "pitched";
        // Guards the two checks above: a tank that had not turned would also have stayed level.
        // Past 60 degrees from +z, both parts have clearly begun the turn.
        EXPECT_GT(Vector3::Angle(Vector3::forward(), tank.object->transform()->forward()), 60);
        EXPECT_GT(Vector3::Angle(Vector3::forward(), tank.head->transform()->forward()), 60);
        engine::DestroyImmediate(tank.object);
        engine::DestroyImmediate(player);
        engine::DestroyImmediate(waypoint);
    }
}

// The near waypoint, 3 units away, counts as reached and the far one, 30 units away, does not. The
// same call therefore picks anew the first time and keeps its choice the second time.
TEST_F(TankAITest, PatrolPicksANewWaypointOnlyWhenTheCurrentOneIsReached) {
    BuildFloor();
    engine::GameObject* player = MakePlayer({0, 1, 140});
    TankRig tank = MakeTank(player);
    engine::GameObject* near = engine::GameObject::Create("Near");
    near->transform()->SetPosition({0, 0, 3});
    engine::GameObject* far = engine::GameObject::Create("Far");
    far->transform()->SetPosition({0, 0, 30});
    tank.idle->wayPoints = {near->transform(), far->transform()};
    context.Step(kFrame);

    // The value is scripted after the start-up frame, so that nothing random in that frame can use
    // it up.
    context.random().ScriptNext({0.99f}); // picks index 1
    // Makes the near waypoint the current one, whatever the start-up frame chose.
    tank.idle->lastIndex = 0;
    tank.idle->ChooseWayPoint();
    EXPECT_EQ(tank.idle->lastIndex, 1);
    tank.idle->ChooseWayPoint(); // 30 units away: kept
    EXPECT_EQ(tank.idle->lastIndex, 1);
    // The index alone is not enough: movement steers by destiny, so the choice must have reached
    // it as well.
    EXPECT_EQ(tank.movement->destiny.get(), far->transform());
}

TEST_F(TankAITest, PatrolWithoutWaypointsLogsAndCarriesOn) {
    BuildFloor();
    engine::LogCapture capture;
    engine::GameObject* player = MakePlayer({0, 1, 140});
    TankRig tank = MakeTank(player);
    // The rig leaves wayPoints empty. Five frames show that the patrol gets past the missing
    // target repeatedly and stays in _Idle.
    context.StepFrames(5, kFrame);
    EXPECT_EQ(tank.aiState(), TankAIStates::_Idle);
    EXPECT_TRUE(capture.Contains("no waypoint"));
}

// A search has two ways out, and both must clear isSearching and lead to _Idle. The player stands
// at 140, beyond attackRange, so neither the firing nor the attack band can claim the tank once
// the search is over.
TEST_F(TankAITest, SearchEndsAtTheGhostPointOrAfterTenSeconds) {
    BuildFloor();
    for (const bool nearGhost : {true, false}) {
        SCOPED_TRACE(nearGhost);
        engine::GameObject* player = MakePlayer({0, 1, 140});
        TankRig tank = MakeTank(player);
        tank.movement->tankMovementSpeed = 0; // the far ghost is never reached
        context.Step(kFrame);
        tank.ghost2->SetPosition(nearGhost ? Vector3{0, 0, 2} : Vector3{0, 0, 100});
        // The search is set up by hand instead of waiting for the turret to lose the player. These
        // three values go together: the search flag, the lost player and the state itself.
        tank.state->isSearching = true;
        tank.turret->isPlayerLost = true;
        tank.state->myAIState = TankAIStates::_Searching;

        // With the ghost 2 units away the search ends within two frames. Otherwise 490 frames make
        // 9.8 s, just short of the limit, and the 20 that follow bring it to 10.2 s.
        context.StepFrames(nearGhost ? 2 : 490, kFrame);
        if (nearGhost) {
            EXPECT_EQ(tank.aiState(), TankAIStates::_Idle);
            EXPECT_FALSE(tank.state->isSearching);
            EXPECT_FALSE(tank.turret->isPlayerLost);
        } else {
            EXPECT_EQ(tank.aiState(), TankAIStates::_Searching);
            EXPECT_TRUE(tank.idle->waitingToFoundTarget);
            context.StepFrames(20, kFrame); // past 10 s
            EXPECT_EQ(tank.aiState(), TankAIStates::_Idle);
            EXPECT_FALSE(tank.state->isSearching);
            EXPECT_FALSE(tank.idle->waitingToFoundTarget);
        }
        engine::DestroyImmediate(tank.object);
        engine::DestroyImmediate(player);
    }
}

// waitingToFoundTarget marks a running time-out. If it stayed set after deactivation had stopped
// the routine, no new time-out would start and a search for an unreachable point would not end.
TEST_F(TankAITest, DeactivationDuringASearchLetsTheNextSearchTimeOut) {
    BuildFloor();
    engine::GameObject* player = MakePlayer({0, 1, 140});
    TankRig tank = MakeTank(player);
    tank.movement->tankMovementSpeed = 0;
    context.Step(kFrame);
    tank.ghost2->SetPosition({0, 0, 100});
    tank.state->isSearching = true;
    tank.state->myAIState = TankAIStates::_Searching;
    context.StepFrames(5, kFrame);
    // Asserted, not merely expected: if no time-out were running here, the cleared flag further
    // down would prove nothing.
    ASSERT_TRUE(tank.idle->waitingToFoundTarget);
    tank.object->SetActive(false); // stops the time-out routine
    tank.object->SetActive(true);
    EXPECT_FALSE(tank.idle->waitingToFoundTarget);
    // 510 frames are 10.2 s, enough for a full time-out counted from the reactivation.
    context.StepFrames(510, kFrame);
    EXPECT_EQ(tank.aiState(), TankAIStates::_Idle);
}

TEST_F(TankAITest, HitsAreScaledAndFlashRed) {
    BuildFloor();
    engine::GameObject* player = MakePlayer({0, 1, 140});
    TankRig tank = MakeTank(player);
    // Set before the first frame, so start-up already finds this colour. Only the hull gets it,
    // yet the barrel mesh is expected to return to it too: the parts are restored to the hull's
    // colour.
    tank.hull->material()->SetColor(engine::Color(0.2f, 0.4f, 0.6f, 1));
    context.Step(kFrame);

    engine::LogCapture capture;
    TankDamageReceiver* receiver = tank.object->GetComponent<TankDamageReceiver>();
    ASSERT_NE(receiver, nullptr);
    receiver->ApplyDamage(40);
    // The rig starts with 100 health and a damageDealt of 0.5, so a hit of 40 costs 20 and leaves
    // 80.
    EXPECT_FLOAT_EQ(tank.damaged->GetHealth(), 80);
    EXPECT_TRUE(capture.Contains("Taking damage"));
    for (engine::MeshRenderer* part : {tank.hull, tank.cannon, tank.barrelMesh}) {
        EXPECT_EQ(part->material()->color(), engine::Color(1, 0, 0, 1));
    }
    // 30 frames are 0.6 s, by which time the red flash must be over.
    context.StepFrames(30, kFrame);
    EXPECT_EQ(tank.hull->material()->color(), engine::Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(tank.barrelMesh->material()->color(), engine::Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(tank.aiState(), TankAIStates::_Idle);
}

TEST_F(TankAITest, DeathBlacksOutDropsOneBatchOfCubesAndRemovesTheTank) {
    BuildFloor();
    engine::GameObject* player = MakePlayer({0, 1, 140});
    cube_test::CubePool cubes(context);
    TankRig tank = MakeTank(player, {5, 0, 5});
    tank.ai->CubeManager = cubes.manager;
    context.Step(kFrame);

    // Even halved by damageDealt, 200 takes the full 100 health. The check reads the state
    // controller's health, so the damage component must have passed the result on.
    tank.damaged->ApplyDamage(200);
    EXPECT_LE(tank.state->health, 0);
    context.StepFrames(2, kFrame);
    EXPECT_EQ(tank.aiState(), TankAIStates::_Death);
    EXPECT_TRUE(tank.agent->isStopped());
    EXPECT_EQ(tank.hull->material()->color(), engine::Color(0, 0, 0, 1));
    EXPECT_EQ(tank.cannon->material()->color(), engine::Color(0, 0, 0, 1));
    EXPECT_EQ(cubes.Drops(), 1);
    // Thrown from a unit above the tank; a frame of falling takes them little lower.
    for (const CubePickup* cube : cubes.Active())
        EXPECT_GT(cube->position().y, tank.position().y + 1);

    tank.damaged->ApplyDamage(10); // a later hit changes nothing but the written health
    // A Ref tests false once its object is destroyed, whereas the raw pointer in the rig would
    // dangle. Take it while the tank still exists.
    const engine::Ref<engine::GameObject> handle = tank.object;
    context.StepFrames(5, kFrame);
    EXPECT_TRUE(handle);
    // 2 + 5 frames are 0.14 s, when the tank must still be there; 12 more make 0.38 s, past the
    // 0.3 s delay.
    context.StepFrames(12, kFrame);
    EXPECT_FALSE(handle) << "gone 0.3 s after death";
    EXPECT_EQ(cubes.Drops(), 1);
}

TEST_F(TankAITest, MissingPlayerIsLookedUpByTagAndTheStateHolds) {
    BuildFloor();
    engine::LogCapture capture;
    TankRig tank = MakeTank(nullptr);
    context.StepFrames(3, kFrame);
    EXPECT_TRUE(capture.Contains("no player"));
    EXPECT_FALSE(tank.ai->player);
    // The player appears after several frames without one, so the lookup has to be repeated and
    // not given up after the first miss.
    engine::GameObject* player = MakePlayer({0, 1, 40});
    context.StepFrames(2, kFrame);
    EXPECT_EQ(tank.ai->player.get(), player);
}

TEST_F(TankAITest, TankReferencesWireTheSecondPlayerAndTheCubeManager) {
    BuildFloor();
    engine::LogCapture capture;
    engine::GameObject* root = engine::GameObject::Create("TankRoot");
    root->AddComponent<GetVelocity>();
    auto* references = root->AddComponent<GetTankReferences>();
    engine::GameObject* first = Child(root, "Marker");
    engine::GameObject* player = MakePlayer({0, 1, 140});
    TankRig tank = MakeTank(player);
    tank.object->transform()->SetParent(root->transform());
    context.Step(kFrame);

    // The wiring takes the second object tagged "Player", at index 1. With one such object it logs
    // and leaves the references alone.
    references->SetTankReferences(); // one player only: not wired
    EXPECT_TRUE(capture.Contains("fewer than two"));

    engine::GameObject* body = MakePlayer({0, 1, 120});
    auto* rigidbody = body->AddComponent<engine::Rigidbody>();
    // Gravity would add a downward part to the velocity during the step below and spoil the
    // expected speed.
    rigidbody->SetUseGravity(false);
    cube_test::CubePool cubes(context);
    references->SetTankReferences();
    EXPECT_TRUE(capture.Contains("Setting Tank References"));
    EXPECT_TRUE(capture.Contains("name: Player, index: 1"));
    EXPECT_EQ(tank.state->player.get(), body);
    EXPECT_EQ(tank.ai->CubeManager.get(), cubes.manager);
    EXPECT_EQ(root->GetComponent<GetVelocity>()->player.get(), rigidbody);

    rigidbody->SetVelocity({3, 0, 4});
    context.Step(kFrame);
    // The speed is the length of (3, 0, 4), the square root of 9 + 16, which is 5.
    EXPECT_NEAR(root->GetComponent<GetVelocity>()->linearVelocity, 5, 1e-3f);
    (void)first;
}

} // namespace
} // namespace game::tank_test

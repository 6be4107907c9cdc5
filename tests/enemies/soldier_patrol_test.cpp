// The waypoint graph and the soldier's patrol along it.

#include <gtest/gtest.h>

#include <vector>

#include "tests/enemies/soldier_world.h"

namespace game::soldier_test {
namespace {

// Builds numbered waypoints on the floor of SoldierWorld and checks which of them link up, which
// one a soldier picks next and where a patrolling soldier really walks. MakeRoute creates the
// waypoints, MakeSoldier takes one of them as the first goal, and Visits steps the context and
// records each change of the soldier's curWayPoint. The waypoints have to exist before the soldier
// that starts on them. Visits reads curWayPoint before its first step, so the soldier must already
// have one by then.
class SoldierPatrolTest : public SoldierWorld {
protected:
    // Waypoints numbered 1..count, 4 units apart along +z from z = 4, all in one group.
    std::vector<AutoWayPoint*> MakeRoute(int count, int group = 0, float x = 0) {
        std::vector<AutoWayPoint*> route;
        for (int i = 1; i <= count; ++i) {
            // The number and group are assigned before ActivateTree runs, so the waypoint already
            // has them when it becomes active.
            context.BeginConstruction();
            GameObject* object = GameObject::Create("Waypoint" + std::to_string(i));
            object->transform()->SetPosition({x, 0.5f, 4.0f * static_cast<float>(i)});
            auto* waypoint = object->AddComponent<AutoWayPoint>();
            waypoint->waypointNumber = i;
            waypoint->waypointGroup = group;
            context.EndConstruction();
            context.ActivateTree(*object);
            route.push_back(waypoint);
        }
        return route;
    }

    static std::vector<int> Numbers(const std::vector<engine::Ref<AutoWayPoint>>& list) {
        std::vector<int> numbers;
        for (const engine::Ref<AutoWayPoint>& waypoint : list) {
            // An empty reference becomes -1, so a lost neighbour shows up in the compared list
            // instead of crashing the test.
            numbers.push_back(waypoint ? waypoint->waypointNumber : -1);
        }
        return numbers;
    }

    // The waypoint numbers the soldier heads for, in order, over `seconds`.
    std::vector<int> Visits(const SoldierRig& soldier, double seconds) {
        std::vector<int> visits{soldier.ai->curWayPoint->waypointNumber};
        for (double t = 0; t < seconds; t += kFrame) {
            context.Step(kFrame);
            const int now = soldier.ai->curWayPoint ? soldier.ai->curWayPoint->waypointNumber : -1;
            // A waypoint held over many frames is recorded once, and a soldier that loses its
            // waypoint adds a single -1.
            if (now != visits.back()) {
                visits.push_back(now);
            }
        }
        return visits;
    }
};

TEST_F(SoldierPatrolTest, WaypointsConnectWithinTheirGroupWhenNothingBlocksThePassage) {
    GameObject* wall = GameObject::Create("Wall");
    wall->SetLayer(3);
    wall->transform()->SetPosition({10, 0.5f, 10});
    // The wall spans x 9.5 to 10.5 and z -5 to 25, so it cuts each straight line between the route
    // at x = 0 and the hidden waypoint at x = 20.
    wall->AddComponent<engine::BoxCollider>()->SetSize({1, 3, 30});
    context.Step(kFrame);

    const std::vector<AutoWayPoint*> route = MakeRoute(3);
    // Group 1 stands on the same side of the wall as the hidden waypoint, so only the group number
    // keeps those apart.
    const std::vector<AutoWayPoint*> other = MakeRoute(2, 1, 20);
    // One more waypoint of group 0 behind the wall, seen from none of the route's.
    context.BeginConstruction();
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->transform()->SetPosition({20, 0.5f, 10});
    auto* behind = hidden->AddComponent<AutoWayPoint>();
    behind->waypointNumber = 9;
    context.EndConstruction();
    context.ActivateTree(*hidden);

    EXPECT_EQ(AutoWayPoint::waypointsObj().size(), 6u);
    // The list is filled from the last waypoint of the scene to the first; itself included.
    EXPECT_EQ(Numbers(route[1]->connected), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Numbers(other[0]->connected), (std::vector<int>{2, 1}));
    EXPECT_EQ(Numbers(behind->connected), (std::vector<int>{9}));

    // Waypoint 3 at z = 12 is about 1.1 units from the point, waypoint 2 at z = 8 about 3.
    EXPECT_EQ(route[0]->FindClosest({0, 0, 11}, 0), route[2]);
    EXPECT_EQ(route[0]->FindClosest({0, 0, 11}, 1), nullptr);  // no group-1 neighbour
    EXPECT_EQ(route[0]->FindClosest({0, 0, 200}, 0), nullptr); // all beyond 75 units
}

TEST_F(SoldierPatrolTest, PickingTheNextWaypointGoesUpAndDownTheNumbers) {
    const std::vector<AutoWayPoint*> route = MakeRoute(4);
    SoldierRig soldier = MakeSoldier({.targetPlayer = false});
    // With the routines stopped, the walk moves on only through the calls below.
    soldier.ai->StopAllRoutines();
    AutoWayPoint* at = route[0];
    std::vector<int> walk{at->waypointNumber};
    for (int i = 0; i < 8; ++i) {
        at = soldier.ai->PickNextWaypoint(*at);
        walk.push_back(at->waypointNumber);
    }
    // The soldier remembers its direction between calls: 4 has no neighbour 5, so it turns and
    // gives 3, and at 1 it turns upwards again.
    EXPECT_EQ(walk, (std::vector<int>{1, 2, 3, 4, 3, 2, 1, 2, 3}));

    // A waypoint with no neighbour of the next number keeps the soldier where it is.
    at->connected.clear();
    EXPECT_EQ(soldier.ai->PickNextWaypoint(*at), at);
}

TEST_F(SoldierPatrolTest, APatrolWalksTheRouteBackAndForth) {
    const std::vector<AutoWayPoint*> route = MakeRoute(4);
    SoldierRig soldier =
        MakeSoldier({.patrol = true, .targetPlayer = false, .firstWayPoint = route[0]});
    // The eighth entry appears once the soldier has gone from the origin up to z = 16 and back to
    // about z = 4, roughly 28 units, hence the long time.
    const std::vector<int> visits = Visits(soldier, 40);
    ASSERT_GE(visits.size(), 8u);
    EXPECT_EQ(std::vector<int>(visits.begin(), visits.begin() + 8),
              (std::vector<int>{1, 2, 3, 4, 3, 2, 1, 2}));
    EXPECT_FLOAT_EQ(soldier.ai->speedAmt, soldier.ai->walkSpeed);
}

TEST_F(SoldierPatrolTest, APatrolOnceStopsAtTheLastWaypointAndStandsWatch) {
    const std::vector<AutoWayPoint*> route = MakeRoute(3);
    SoldierRig soldier =
        MakeSoldier({.patrol = true, .targetPlayer = false, .firstWayPoint = route[0]});
    soldier.ai->patrolOnce = true;
    soldier.ai->walkOnPatrol = false; // running: 6 units per second
    // The last waypoint is 12 units away, about 2 seconds at a run. The rest of the time would let
    // a soldier that turned back add another number to the list.
    const std::vector<int> visits = Visits(soldier, 8);
    EXPECT_EQ(visits, (std::vector<int>{1, 2, 3}));
    const Vector3 stop = soldier.position();
    EXPECT_LT(FlatDistance(stop, route[2]->position()), 2);
    context.StepSeconds(3, kFrame);
    EXPECT_LT(FlatDistance(soldier.position(), stop), 0.01f);
}

TEST_F(SoldierPatrolTest, ASoldierWithoutWaypointsStandsWatch) {
    SoldierRig soldier = MakeSoldier({.patrol = true, .targetPlayer = false});
    context.StepSeconds(2, kFrame);
    EXPECT_LT(FlatDistance(soldier.position(), Vector3::zero()), 0.01f);
    // FlatDistance ignores height, so contact with the floor is checked separately.
    EXPECT_TRUE(soldier.ai->controller->isGrounded());
}

TEST_F(SoldierPatrolTest, AWalkingSoldierPushesLooseBodiesOutOfItsWay) {
    const std::vector<AutoWayPoint*> route = MakeRoute(2);
    SoldierRig soldier =
        MakeSoldier({.patrol = true, .targetPlayer = false, .firstWayPoint = route[1]});
    soldier.ai->walkOnPatrol = false;
    GameObject* crate = GameObject::Create("Crate");
    // The crate fills z 1.5 to 2.5, right on the line from the soldier at the origin to its
    // waypoint at z = 8.
    crate->transform()->SetPosition({0, 0.5f, 2});
    crate->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    crate->AddComponent<engine::Rigidbody>();
    ASSERT_TRUE(RunUntil([&] { return crate->transform()->position().z > 2.5f; }, 3));
}

} // namespace
} // namespace game::soldier_test

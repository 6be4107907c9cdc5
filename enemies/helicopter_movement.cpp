/*
 * Flies the helicopter by sending a navigation agent from waypoint to waypoint while coroutines
 * raise or lower the agent's base offset. Start fetches the sibling components and launches
 * TakeOff, which sets startMoving at cruising height and so lets Update advance the patrol.
 * StopFlying and ContinueFlying halt and resume the patrol without changing height; GoDownToAttack
 * and GoUpAgain change height without touching the patrol. These steps share the agent,
 * startMoving and waypointsCounter.
 */
#include "enemies/helicopter_movement.h"

#include "enemies/helicopter_animations.h"
#include "enemies/helicopter_search.h"
#include "enemies/helicopter_secondary_attack.h"
#include "enemies/helicopter_sight.h"
#include "engine/base/log.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

namespace {
// Not scaled by frame time: 60 frames a second give 12 units a second, 30 frames give 6.
constexpr float kHeightStep = 0.2f; // base-offset change per frame of a climb or descent
} // namespace

TESSERA_REFLECT(HelicopterMovement) {
    using M = HelicopterMovement;
    t.Field("navMeshAgent", &M::navMeshAgent);
    t.Field("takeOffSpeed", &M::takeOffSpeed);
    t.Field("takeOffDistanceLimit", &M::takeOffDistanceLimit);
    t.Field("movementSpeed", &M::movementSpeed);
    t.Field("rotationSpeed", &M::rotationSpeed);
    t.Field("waypointsList", &M::waypointsList);
    t.Field("distanceToGoDown", &M::distanceToGoDown);
    t.Field("stopMoving", &M::stopMoving);
    t.Field("startMoving", &M::startMoving);
    t.Field("waypointsCounter", &M::waypointsCounter);
    t.Field("originalPosition", &M::originalPosition);
    t.Field("flyingPosition", &M::flyingPosition);
    t.Field("helicopterAnimations", &M::helicopterAnimations);
    t.Field("helicopterSearch", &M::helicopterSearch);
    t.Field("helicopterSecondaryAttack", &M::helicopterSecondaryAttack);
    t.Operation("StartTakingOff", &M::StartTakingOff);
    t.Operation("MoveThroughWaypoints", &M::MoveThroughWaypoints);
    t.Operation("SetNextWaypoint", &M::SetNextWaypoint);
    t.Operation("StopFlying", &M::StopFlying);
    t.Operation("ContinueFlying", &M::ContinueFlying);
    t.Operation("GoDownToAttack", &M::GoDownToAttack);
    t.Operation("GoUpAgain", &M::GoUpAgain);
    t.Operation("SetupHelicopterMovement", &M::SetupHelicopterMovement);
    // These names must match the strings passed to StartRoutine and StopRoutine below.
    t.Routine("TakeOff", &M::TakeOff);
    t.Routine("GoDown", &M::GoDown);
    t.Routine("GoUp", &M::GoUp);
}

void HelicopterMovement::Start() {
    originalPosition = transform()->position();
    helicopterAnimations = GetComponent<HelicopterAnimations>();
    helicopterSearch = GetComponent<HelicopterSearch>();
    helicopterSecondaryAttack = GetComponent<HelicopterSecondaryAttack>();
    navMeshAgent = GetComponent<engine::NavMeshAgent>();
    if (!navMeshAgent) {
        engine::LogWarning("HelicopterMovement: no NavMeshAgent; the helicopter stays grounded",
                           name());
        return;
    }
    // The agent gets a copy here that this class does not refresh, so changing either field after
    // start does not alter the flight.
    navMeshAgent->speed = movementSpeed;
    navMeshAgent->angularSpeed = rotationSpeed;
    StartTakingOff();
}

void HelicopterMovement::Update() {
    if (startMoving) {
        MoveThroughWaypoints();
    }
    // The patrol step has already run in this frame, so the halt comes last and wins over a
    // destination that step may have set.
    if (stopMoving) {
        stopMoving = false;
        StopFlying();
    }
}

void HelicopterMovement::StartTakingOff() {
    StartRoutine("TakeOff");
}

// Guards the index and the entry itself: the counter is a public field that may point outside the
// list, and a slot may be empty.
bool HelicopterMovement::HasWaypoint() const {
    if (waypointsList.empty()) {
        return false;
    }
    const int count = static_cast<int>(waypointsList.size());
    return waypointsCounter >= 0 && waypointsCounter < count &&
           static_cast<bool>(waypointsList[waypointsCounter]);
}

void HelicopterMovement::MoveThroughWaypoints() {
    if (!navMeshAgent || waypointsList.empty()) {
        return;
    }
    // The counter moves before the new heading is set and wraps at the end: with three waypoints
    // it runs 0, 1, 2, 0. A single waypoint keeps it at 0.
    if (navMeshAgent->remainingDistance() == 0) {
        waypointsCounter = waypointsCounter + 1 >= static_cast<int>(waypointsList.size())
                               ? 0
                               : waypointsCounter + 1;
        SetNextWaypoint();
    }
}

void HelicopterMovement::SetNextWaypoint() {
    if (!navMeshAgent || !HasWaypoint()) {
        return;
    }
    navMeshAgent->SetDestination(waypointsList[waypointsCounter]->position());
}

// Leaves waypointsCounter alone, which is what lets ContinueFlying pick up the same leg.
void HelicopterMovement::StopFlying() {
    if (navMeshAgent) {
        navMeshAgent->Stop();
    }
    startMoving = false;
}

void HelicopterMovement::ContinueFlying() {
    // HelicopterSearch sends the same agent to its own points, so the patrol's destination has to
    // be set again before the agent resumes.
    SetNextWaypoint();
    startMoving = true;
    if (navMeshAgent) {
        navMeshAgent->Resume();
    }
}

// A climb and a descent at once would cancel out 0.2 for 0.2 every frame and never reach their
// ends, so the latest request wins.
void HelicopterMovement::GoDownToAttack() {
    StopRoutine("GoUp");
    StartRoutine("GoDown");
}

void HelicopterMovement::GoUpAgain() {
    StopRoutine("GoDown");
    StartRoutine("GoUp");
}

void HelicopterMovement::SetupHelicopterMovement() {
    // Emptied first so that running the preset again does not add the waypoints twice.
    waypointsList.clear();
    engine::GameObject* aux = engine::GameObject::Find("HelicopterAuxObjects");
    if (!aux || aux->transform()->childCount() == 0) {
        engine::LogWarning("HelicopterMovement: no \"HelicopterAuxObjects\" with a waypoint "
                           "holder; the patrol list stays empty",
                           name());
    } else {
        // Only the first child of the aux object is read, so the waypoint holder must stay first
        // among its children.
        for (engine::Transform* point :
             HelicopterHierarchy(*aux->transform()->GetChild(0), false)) {
            waypointsList.emplace_back(point);
        }
    }
    // Set whether or not waypoints were found; Start is what later hands the two speeds to the
    // agent.
    rotationSpeed = 100;
    takeOffDistanceLimit = 24;
    movementSpeed = 10;
    distanceToGoDown = 18;
}

// Each of the three height routines changes the offset, waits for the end of the frame and then
// checks its limit; the step in which the limit is found still changes the offset once more.

engine::Routine HelicopterMovement::TakeOff() {
    if (helicopterAnimations) {
        helicopterAnimations->StartBackTilt();
    }
    if (!navMeshAgent) {
        co_return;
    }
    navMeshAgent->baseOffset += kHeightStep;
    co_await engine::WaitForEndOfFrame{};
    for (;;) {
        // The agent is tested again after every wait, because it may have gone away while the
        // routine was suspended.
        if (!navMeshAgent) {
            co_return;
        }
        // Kept in a local because it is needed again after the wait: the cruise setup runs in this
        // pass, the offset rises once more, and only then does the routine end. From offset 0 with
        // a limit of 24, about 120 steps reach the limit and the last leaves it near 24.2.
        const bool cruising = navMeshAgent->baseOffset >= takeOffDistanceLimit;
        if (cruising) {
            flyingPosition = transform()->position();
            startMoving = true;
            if (helicopterAnimations) {
                helicopterAnimations->StopTilts();
            }
            if (helicopterSearch) {
                // Attaching the search points only now fixes their layout relative to the
                // helicopter at cruising height; from here on they travel with it.
                helicopterSearch->SetWaypointsAsChildren();
            }
            if (helicopterSecondaryAttack) {
                helicopterSecondaryAttack->SetPointsAsChildren();
            }
            // Heads for the waypoint at the counter without advancing, so a counter of 0 starts
            // the patrol at the first entry.
            SetNextWaypoint();
        }
        navMeshAgent->baseOffset += kHeightStep;
        co_await engine::WaitForEndOfFrame{};
        if (cruising) {
            co_return;
        }
    }
}

// Steps before it tests, so even a helicopter already low enough sinks by two steps, 0.4 in all.
// From 24 down to a limit of 18 takes about 30 steps, and the extra one ends near 17.8.
engine::Routine HelicopterMovement::GoDown() {
    for (;;) {
        if (!navMeshAgent) {
            co_return;
        }
        navMeshAgent->baseOffset -= kHeightStep;
        co_await engine::WaitForEndOfFrame{};
        // If the agent vanished during the wait this test fails, and the check at the top of the
        // loop ends the routine.
        if (navMeshAgent && navMeshAgent->baseOffset <= distanceToGoDown) {
            navMeshAgent->baseOffset -= kHeightStep;
            co_await engine::WaitForEndOfFrame{};
            co_return;
        }
    }
}

// Mirrors GoDown: from about 17.8 it needs some 31 steps to reach 24 and settles near 24.2, the
// height TakeOff also ends at.
engine::Routine HelicopterMovement::GoUp() {
    for (;;) {
        if (!navMeshAgent) {
            co_return;
        }
        navMeshAgent->baseOffset += kHeightStep;
        co_await engine::WaitForEndOfFrame{};
        if (navMeshAgent && navMeshAgent->baseOffset >= takeOffDistanceLimit) {
            navMeshAgent->baseOffset += kHeightStep;
            co_await engine::WaitForEndOfFrame{};
            co_return;
        }
    }
}

} // namespace game

/*
 * Flies the navigation agent around a ring of points while casting a sight ray for the player.
 * StartSearching releases the points from the helicopter, heads for the current one and starts a
 * time limit; Update then advances the circuit and looks out. Seeing the player sets the
 * controller's state to CHASING, while running out of time calls its FromSearchToFly. Neither path
 * clears startFlying in this class: StopSearching does that, takes the points back, halts the
 * agent and cancels the timer.
 */
#include "enemies/helicopter_search.h"

#include <string>

#include "enemies/helicopter_attack.h"
#include "enemies/helicopter_chase.h"
#include "enemies/helicopter_states_controller.h"
#include "engine/base/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"

namespace game {

TESSERA_REFLECT(HelicopterSearch) {
    using S = HelicopterSearch;
    t.Field("searchingWaypointsList", &S::searchingWaypointsList);
    t.Field("searchingWaypointsParentTransform", &S::searchingWaypointsParentTransform);
    t.Field("layerMask", &S::layerMask);
    t.Field("secondsToStopSearching", &S::secondsToStopSearching);
    t.Field("helicopterStates", &S::helicopterStates);
    t.Field("navMeshAgent", &S::navMeshAgent);
    t.Field("playerTransform", &S::playerTransform);
    t.Field("turretPointTransform", &S::turretPointTransform);
    t.Field("chaseDistance", &S::chaseDistance);
    t.Field("waypointsCounter", &S::waypointsCounter);
    t.Field("startFlying", &S::startFlying);
    t.Operation("StartSearching", &S::StartSearching);
    t.Operation("StopSearching", &S::StopSearching);
    t.Operation("MoveThroughWaypoints", &S::MoveThroughWaypoints);
    t.Operation("SetNextWaypoint", &S::SetNextWaypoint);
    t.Operation("SetWaypointsAsChildren", &S::SetWaypointsAsChildren);
    t.Operation("RemoveWaypoints", &S::RemoveWaypoints);
    t.Operation("StartedToFly", &S::StartedToFly);
    t.Operation("SetUpHelicopterSearch", &S::SetUpHelicopterSearch);
    t.Routine("StopSearchingByTime", &S::StopSearchingByTime);
}

// Takes one-time copies from the sibling components, so the chase component must already hold its
// playerTransform by now, and later changes there are not picked up. A missing sibling leaves the
// matching field as it was.
void HelicopterSearch::Start() {
    helicopterStates = GetComponent<HelicopterStatesController>();
    navMeshAgent = GetComponent<engine::NavMeshAgent>();
    if (auto* chase = GetComponent<HelicopterChase>()) {
        playerTransform = chase->playerTransform;
    }
    if (auto* attack = GetComponent<HelicopterAttack>()) {
        turretPointTransform = attack->GetTurretPointTransform();
    }
    if (helicopterStates) {
        chaseDistance = helicopterStates->chaseDistance;
    }
}

void HelicopterSearch::Update() {
    if (!startFlying) {
        return;
    }
    MoveThroughWaypoints();
    PlayerIsInSight();
}

bool HelicopterSearch::HasWaypoint() const {
    const int count = static_cast<int>(searchingWaypointsList.size());
    return waypointsCounter >= 0 && waypointsCounter < count &&
           static_cast<bool>(searchingWaypointsList[waypointsCounter]);
}

void HelicopterSearch::StartSearching() {
    // The points must be released before the flight begins: as children they would move along with
    // the helicopter, and it could not close in on them.
    RemoveWaypoints();
    SetNextWaypoint();
    startFlying = true;
    if (navMeshAgent) {
        navMeshAgent->Resume();
    }
    StartRoutine("StopSearchingByTime");
}

void HelicopterSearch::StopSearching() {
    SetWaypointsAsChildren();
    if (navMeshAgent) {
        navMeshAgent->Stop();
    }
    startFlying = false;
    // Without this, the timer of a search that ended early would still fire and call
    // FromSearchToFly in the middle of another state.
    StopRoutine("StopSearchingByTime");
}

void HelicopterSearch::MoveThroughWaypoints() {
    if (!navMeshAgent || searchingWaypointsList.empty()) {
        return;
    }
    // Turns towards the next point 10 units early, unlike the patrol, which waits for a distance
    // of 0. With four points the counter goes from 3 back to 0; with one it stays at 0 and the
    // same destination is set again.
    if (navMeshAgent->remainingDistance() <= 10) {
        waypointsCounter = waypointsCounter + 1 >= static_cast<int>(searchingWaypointsList.size())
                               ? 0
                               : waypointsCounter + 1;
        SetNextWaypoint();
    }
}

HelicopterSight HelicopterSearch::PlayerIsInSight() {
    if (!turretPointTransform || !playerTransform) {
        return HelicopterSight::None;
    }
    const HelicopterSight sight = CastHelicopterSightRay(
        *turretPointTransform, playerTransform->position(), chaseDistance, layerMask, hit);
    // hit is read only past this check, once the ray has reported something.
    if (sight == HelicopterSight::None) {
        return sight;
    }
    engine::Log(hit.collider ? hit.collider->tag() : std::string(), name());
    // A hit other than Seen is logged and returned but leaves the state alone. On Seen only the
    // state is written; the search runs on until StopSearching is called.
    if (sight == HelicopterSight::Seen && helicopterStates) {
        helicopterStates->currentState = HelicopterState::CHASING;
    }
    return sight;
}

void HelicopterSearch::SetNextWaypoint() {
    if (!navMeshAgent) {
        return;
    }
    // An empty entry counts as missing too. With a counter of 5 and a list cut to three points,
    // the search goes back to point 0; the warning comes only if that one is missing as well.
    if (!HasWaypoint()) {
        // The counter is kept between searches; a list that shrank since starts over.
        waypointsCounter = 0;
        if (!HasWaypoint()) {
            engine::LogWarning("HelicopterSearch: no search points", name());
            return;
        }
    }
    const engine::Vector3 destination = searchingWaypointsList[waypointsCounter]->position();
    navMeshAgent->SetDestination(destination);
    // Lifts the halt left by an earlier StopSearching, so the new destination is acted on.
    navMeshAgent->Resume();
    engine::Log("Destination: " + destination.ToString(), name());
}

// HelicopterMovement calls this when take-off ends and StopSearching after a search. The points
// then keep their layout relative to the helicopter: one 20 units ahead is still 20 ahead wherever
// the next search begins.
void HelicopterSearch::SetWaypointsAsChildren() {
    for (const engine::Ref<engine::Transform>& point : searchingWaypointsList) {
        if (point) {
            point->SetParent(transform(), true);
        }
    }
}

// The home parent must not itself move with the helicopter, or the released points would still
// travel along. Without a home parent nothing is moved.
void HelicopterSearch::RemoveWaypoints() {
    if (!searchingWaypointsParentTransform) {
        return;
    }
    for (const engine::Ref<engine::Transform>& point : searchingWaypointsList) {
        if (point) {
            point->SetParent(searchingWaypointsParentTransform.get(), true);
        }
    }
}

void HelicopterSearch::SetUpHelicopterSearch() {
    searchingWaypointsList.clear();
    searchingWaypointsParentTransform = engine::Ref<engine::Transform>();
    if (engine::GameObject* aux = engine::GameObject::Find("HelicopterAuxObjects")) {
        for (engine::Transform* candidate : HelicopterHierarchy(*aux->transform(), true)) {
            const std::string& pointName = candidate->gameObject()->name();
            // Matches part of the name, so the parent object passes this filter too and has to be
            // told apart by its full name below. The other matches become points, flown in the
            // order the hierarchy lists them.
            if (pointName.find("SearchingWaypoint") == std::string::npos) {
                continue;
            }
            if (pointName == "SearchingWaypointsParent") {
                searchingWaypointsParentTransform = candidate;
            } else {
                searchingWaypointsList.emplace_back(candidate);
            }
        }
    } else {
        engine::LogWarning("HelicopterSearch: no \"HelicopterAuxObjects\"; no search points",
                           name());
    }
    // Set even when no aux object was found, so the time limit does not depend on the points.
    secondsToStopSearching = 15;
}

engine::Routine HelicopterSearch::StopSearchingByTime() {
    // The limit is read once as the wait begins, so changing it during a search affects only the
    // next one.
    co_await engine::WaitForSeconds{secondsToStopSearching};
    if (helicopterStates) {
        helicopterStates->FromSearchToFly();
    }
}

} // namespace game

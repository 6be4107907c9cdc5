/*
 * Flies a helicopter by flags: Update looks at them each frame and runs the step behind each one
 * that is set, and the steps hand over to one another by setting and clearing flags themselves. A
 * turn that finishes in RotateToPoint starts a straight run, and arriving at a point starts the
 * next turn. The state entries switch between patrol, chase, attack and search by rewriting the
 * same flags. Vertical motion runs beside the steps in routines. TakeOff turns the obstacle checks
 * on at its end, after recording the cruising height that FlyDown later descends to; Start must
 * have recorded the base height before that.
 */
#include "enemies/flying_movement_controller.h"

#include <cmath>

#include "enemies/flying_object_animations.h"
#include "enemies/flying_object_states_controller.h"
#include "engine/base/log.h"
#include "engine/math/quaternion.h"

namespace game {

namespace {
// Closer than this to the figure-eight's entry point ends the run-in.
constexpr float kEightEntryRadius = 5;
// A turn closer than this to its target is done: the straight run may start.
constexpr float kTurnDoneDegrees = 0.5f;
// The passing ray reaches this much beyond the detection range, so the next obstacle ahead is
// seen before the helicopter has come down from the last one.
constexpr float kPassingRayExtra = 10;
} // namespace

// The strings repeat the member names letter for letter, odd spellings such as heigth included.
// Whatever refers to a field by its name depends on them, so a renamed member needs its string and
// the users of that string considered too.
TESSERA_REFLECT(FlyingMovementController) {
    using M = FlyingMovementController;
    t.Field("takeOffSpeed", &M::takeOffSpeed);
    t.Field("takeOffDistanceLimit", &M::takeOffDistanceLimit);
    t.Field("landingSpeed", &M::landingSpeed);
    t.Field("movementSpeed", &M::movementSpeed);
    t.Field("rotationSpeed", &M::rotationSpeed);
    t.Field("waypointsList", &M::waypointsList);
    t.Field("searchingWaypointsList", &M::searchingWaypointsList);
    t.Field("searchingWaypointsParent", &M::searchingWaypointsParent);
    t.Field("distanceToWaypoint", &M::distanceToWaypoint);
    t.Field("searchingWaypointsPositionsArray", &M::searchingWaypointsPositionsArray);
    t.Field("pointToStartDetection", &M::pointToStartDetection);
    t.Field("rangeToDetect", &M::rangeToDetect);
    t.Field("obstaclesLayerMask", &M::obstaclesLayerMask);
    t.Field("playerTransform", &M::playerTransform);
    t.Field("size", &M::size);
    t.Field("eightMovementSpeed", &M::eightMovementSpeed);
    t.Field("followObject", &M::followObject);
    t.Field("_trfollowObj", &M::_trfollowObj);
    t.Field("offsetFollow", &M::offsetFollow);
    t.Field("minorXValueForShoot", &M::minorXValueForShoot);
    t.Field("maximumXValueForShoot", &M::maximumXValueForShoot);
    t.Field("_tr", &M::_tr);
    t.Field("t", &M::t);
    t.Field("heigth", &M::heigth);
    t.Field("flyingObjectAnimations", &M::flyingObjectAnimations);
    t.Field("originalPosition", &M::originalPosition);
    t.Field("flyingPosition", &M::flyingPosition);
    t.Field("waypointCounter", &M::waypointCounter);
    t.Field("searchingWaypointCounter", &M::searchingWaypointCounter);
    t.Field("avoidingState", &M::avoidingState);
    t.Field("flyingObjectStatesController", &M::flyingObjectStatesController);
    t.Field("firstPositionToEight", &M::firstPositionToEight);
    t.Field("attackType", &M::attackType);
    t.Field("xValue", &M::xValue);
    t.Field("canShoot", &M::canShoot);
    t.Field("startTakingOff", &M::startTakingOff);
    t.Field("startLanding", &M::startLanding);
    t.Field("startMoving", &M::startMoving);
    t.Field("startRotatingToPoint", &M::startRotatingToPoint);
    t.Field("startCheckingObstacles", &M::startCheckingObstacles);
    t.Field("startChasingPlayer", &M::startChasingPlayer);
    t.Field("startSearching", &M::startSearching);
    t.Field("startRotatingToSearchPoint", &M::startRotatingToSearchPoint);
    t.Field("setParent", &M::setParent);
    t.Field("startEightMovement", &M::startEightMovement);
    t.Field("startAttacking", &M::startAttacking);
    t.Field("firstMovementToEight", &M::firstMovementToEight);
    t.Field("getFirstPositionTiEight", &M::getFirstPositionTiEight);
    t.Field("rotateTowardsPlayer", &M::rotateTowardsPlayer);
    t.Field("originalDistanceTowardsPlayer", &M::originalDistanceTowardsPlayer);
    t.Field("_transform", &M::_transform);
    t.Operation("StartFlightState", &M::StartFlightState);
    t.Operation("StartChaseState", &M::StartChaseState);
    t.Operation("StartAttackState", &M::StartAttackState);
    t.Operation("StartSearchState", &M::StartSearchState);
    t.Operation("StopEverything", &M::StopEverything);
    t.Operation("SetParentToSearchingWaypoints", &M::SetParentToSearchingWaypoints);
    t.Operation("SetSearchingWaypointsToOriginalParent", &M::SetSearchingWaypointsToOriginalParent);
    t.Operation("SetCanShoot", &M::SetCanShoot);
    t.Operation("GetFirstPositionToEight", &M::GetFirstPositionToEight);
    t.Operation("EightMovement", &M::EightMovement);
    // StartRoutine and StopRoutine are given these same strings in Update and CheckObstacles, so a
    // routine's name has to change in all those places together.
    t.Routine("TakeOff", &M::TakeOff);
    t.Routine("Landing", &M::Landing);
    t.Routine("FlyUp", &M::FlyUp);
    t.Routine("FlyDown", &M::FlyDown);
}

void FlyingMovementController::Start() {
    // Both heights hang on this value: TakeOff climbs until takeOffDistanceLimit above it, and
    // Landing uses it as the floor. It has to be read before the first Update, which may already
    // start the climb.
    originalPosition = transform()->position();
    flyingObjectAnimations = GetComponent<FlyingObjectAnimations>();
    flyingObjectStatesController = GetComponent<FlyingObjectStatesController>();
    // The array is a reflected field and could arrive with entries in it. Without the clear,
    // push_back would add after them and shift the indexes.
    searchingWaypointsPositionsArray.clear();
    for (const engine::Ref<engine::GameObject>& point : searchingWaypointsList) {
        // An empty entry still takes a slot, so that index i means the same point in both lists
        // when SetSearchingWaypointsToOriginalParent puts them back.
        searchingWaypointsPositionsArray.push_back(point ? point->transform()->localPosition()
                                                         : engine::Vector3::zero());
    }
    xValue = 0;
    if (waypointsList.empty()) {
        engine::LogWarning("FlyingMovementController: no patrol waypoints; the helicopter will "
                           "hover in place",
                           name());
    }
    if (searchingWaypointsList.empty()) {
        engine::LogWarning("FlyingMovementController: no search points; searches will hover",
                           name());
    }
    if (!playerTransform) {
        // A scene cannot name the player inside his template's copy: take the tagged player.
        if (engine::GameObject* tagged = engine::GameObject::FindWithTag("Player")) {
            playerTransform = tagged->transform();
        }
    }
    if (!playerTransform) {
        engine::LogWarning("FlyingMovementController: no playerTransform; no chase and no attack",
                           name());
    }
}

void FlyingMovementController::Update() {
    // The flag is cleared before the routine starts, so one setting gives one start. The order of
    // the tests in this method matters as well: PatrolStep and SearchStep come before the turns
    // they ask for, so a turn begins in the frame of arrival, while a run started by a finished
    // turn begins a frame later.
    if (startTakingOff) {
        startTakingOff = false;
        StartRoutine("TakeOff");
    }
    if (startLanding) {
        startLanding = false;
        StartRoutine("Landing");
    }
    if (startMoving) {
        PatrolStep();
    }
    if (startRotatingToPoint) {
        // With no current waypoint the flag stays set and nothing turns or moves, so the
        // helicopter hovers until there is one.
        if (engine::GameObject* waypoint = CurrentWaypoint()) {
            RotateToPoint(waypoint->transform()->position(), false, false);
        }
    }
    if (startCheckingObstacles) {
        CheckObstacles();
    }
    if (startChasingPlayer) {
        ChaseStep();
    }
    if (startSearching) {
        SearchStep();
    }
    if (startRotatingToSearchPoint) {
        if (engine::GameObject* point = CurrentSearchPoint()) {
            RotateToPoint(point->transform()->position(), false, true);
        }
    }
    if (setParent) {
        setParent = false;
        SetParentToSearchingWaypoints();
    }
    if (startEightMovement) {
        EightMovement();
    }
    if (startAttacking) {
        AttackStep();
    }
}

// --- state entries ---

void FlyingMovementController::StartFlightState() {
    // Patrol is entered through the turn, and RotateToPoint sets startMoving once the nose points
    // at the waypoint. waypointCounter is not touched, so the patrol goes on with the waypoint it
    // was heading for.
    startRotatingToPoint = true;
    startChasingPlayer = false;
    startSearching = false;
    startRotatingToSearchPoint = false;
    startAttacking = false;
}

// Leaves startCheckingObstacles as it is, so obstacle checks that are already on stay on during a
// chase.
void FlyingMovementController::StartChaseState() {
    startChasingPlayer = true;
    startMoving = false;
    startRotatingToPoint = false;
    startSearching = false;
    startRotatingToSearchPoint = false;
    startAttacking = false;
}

void FlyingMovementController::StartAttackState(int type) {
    startMoving = false;
    startRotatingToPoint = false;
    startChasingPlayer = false;
    startSearching = false;
    startRotatingToSearchPoint = false;
    attackType = type;
    startAttacking = true;
    StartNoseTilt();
    // Both flags are armed again for each attack, so a figure-eight computes a new entry point
    // from where the player is now and flies to it first. They have no effect when the type is 0.
    firstMovementToEight = true;
    getFirstPositionTiEight = true;
}

void FlyingMovementController::StartSearchState() {
    // The chase flag is left as it is: a search begun from a chase keeps closing in.
    startMoving = false;
    startRotatingToPoint = false;
    startAttacking = false;
    startRotatingToSearchPoint = true;
}

void FlyingMovementController::StopEverything() {
    startAttacking = false;
    startMoving = false;
    startRotatingToPoint = false;
    startCheckingObstacles = false;
    startChasingPlayer = false;
    startSearching = false;
    startRotatingToSearchPoint = false;
    // The points must be back under the helicopter so that the next search is laid out around
    // wherever it is then, not around the place of the last search.
    SetSearchingWaypointsToOriginalParent();
}

// --- search points ---

void FlyingMovementController::SetParentToSearchingWaypoints() {
    engine::Log("PARENTS", name());
    // As children the points would travel with the helicopter and keep their distance from it, so
    // it could not arrive at them. Under another parent they stay behind while it flies the
    // circuit.
    for (const engine::Ref<engine::GameObject>& point : searchingWaypointsList) {
        if (point) {
            point->transform()->SetParent(
                searchingWaypointsParent ? searchingWaypointsParent.get() : nullptr, true);
        }
    }
}

void FlyingMovementController::SetSearchingWaypointsToOriginalParent() {
    for (std::size_t i = 0; i < searchingWaypointsList.size(); ++i) {
        const engine::Ref<engine::GameObject>& point = searchingWaypointsList[i];
        if (!point) {
            continue;
        }
        // The parent is set before the local position because a local position is measured from
        // the parent. In the other order it would be applied relative to the search parent.
        point->transform()->SetParent(transform(), true);
        // Positions are recorded once, in Start. A point without a recorded position still gets
        // its parent back but keeps its present place in the world.
        if (i < searchingWaypointsPositionsArray.size()) {
            point->transform()->SetLocalPosition(searchingWaypointsPositionsArray[i]);
        }
    }
}

// --- steps ---

void FlyingMovementController::MoveForward() {
    // The step follows the helicopter's own nose, so the heading set by RotateToPoint or LookAt
    // decides where it goes, height included. Scaling by the frame time keeps the speed
    // independent of the frame rate: 20 units/s over a 0.02 s frame moves it 0.4 units.
    transform()->Translate(engine::Vector3::forward() *
                           (movementSpeed * engine::Time::deltaTime()));
}

void FlyingMovementController::PatrolStep() {
    MoveForward();
    engine::GameObject* waypoint = CurrentWaypoint();
    if (!waypoint) {
        return;
    }
    if (engine::Vector3::Distance(transform()->position(), waypoint->transform()->position()) <
        distanceToWaypoint) {
        // Wraps to the start of the list: with three waypoints, 2 becomes 3 % 3 = 0. The list
        // cannot be empty here, since CurrentWaypoint has just returned an entry, so there is no
        // division by zero.
        waypointCounter = (waypointCounter + 1) % static_cast<int>(waypointsList.size());
        LevelBody();
        // The run stops during the turn, which makes the patrol turn in place. RotateToPoint sets
        // startMoving again when it is done.
        startMoving = false;
        startRotatingToPoint = true;
    }
}

// Covers a fraction of the remaining angle per call, so the turn starts fast and slows down. With
// rotationSpeed 2 and 0.02 s frames the fraction is 0.04: 90 degrees left becomes 86.4, then about
// 82.9. The target is approached but not met exactly, which is why kTurnDoneDegrees ends the turn;
// from 90 degrees that takes about 128 frames, or 2.6 s.
void FlyingMovementController::RotateToPoint(const engine::Vector3& pointPosition, bool chasing,
                                             bool searching) {
    engine::Vector3 direction = pointPosition - transform()->position();
    if (chasing) {
        // Dropping the height difference keeps the nose level, and since MoveForward follows the
        // nose, the chase does not dive at a player on the ground.
        direction.y = 0;
    }
    // Standing on the point there is nothing to turn toward: the current heading will do.
    const engine::Quaternion target = direction.sqrMagnitude() > 0
                                          ? engine::Quaternion::LookRotation(direction)
                                          : transform()->rotation();
    const engine::Quaternion turned = engine::Quaternion::Slerp(
        transform()->rotation(), target, engine::Time::deltaTime() * rotationSpeed);
    transform()->SetRotation(turned);
    // Measured after this frame's turn. On a point with no direction, target equals the current
    // rotation, the angle is zero and the turn counts as done at once.
    if (engine::Quaternion::Angle(turned, target) >= kTurnDoneDegrees) {
        return;
    }
    if (searching) {
        // Search has its own run flag, so SearchStep and not PatrolStep flies the next leg and
        // tests for arrival at a search point.
        startSearching = true;
        startRotatingToSearchPoint = false;
        startMoving = false;
    } else {
        startRotatingToPoint = false;
        startMoving = true;
    }
    StartNoseTilt();
}

void FlyingMovementController::ChaseStep() {
    MoveForward();
    if (playerTransform) {
        RotateToPoint(playerTransform->position(), true, false);
    }
}

void FlyingMovementController::SearchStep() {
    if (searchingWaypointsList.empty()) {
        return;
    }
    const engine::Ref<engine::GameObject>& first = searchingWaypointsList.front();
    // The first point stands for the whole list, because attaching and detaching handle all points
    // together. If it is still a child, this frame detaches them and the flight begins on the next
    // one.
    if (first && first->transform()->parent() == transform()) {
        SetParentToSearchingWaypoints();
        return;
    }
    MoveForward();
    engine::GameObject* point = CurrentSearchPoint();
    if (!point) {
        return;
    }
    if (engine::Vector3::Distance(transform()->position(), point->transform()->position()) <
        distanceToWaypoint) {
        searchingWaypointCounter =
            (searchingWaypointCounter + 1) % static_cast<int>(searchingWaypointsList.size());
        LevelBody();
        startMoving = false;
        // startSearching stays set, unlike startMoving in a patrol, so the helicopter keeps flying
        // forward while it turns to the next search point.
        startRotatingToSearchPoint = true;
    }
}

void FlyingMovementController::AttackStep() {
    if (attackType == 1) {
        // The entry point has to exist before EightMovement steers at it, and it is computed once
        // per attack so that the run-in has a fixed goal even if the player moves.
        if (getFirstPositionTiEight) {
            GetFirstPositionToEight();
            getFirstPositionTiEight = false;
        }
        EightMovement();
    } else if (attackType == 0) {
        if (!playerTransform) {
            return;
        }
        engine::Vector3 direction = playerTransform->position() - transform()->position();
        // Flattened so that the body turns about the vertical and does not pitch toward a player
        // below. This attack has no forward step: the helicopter hovers and keeps facing the
        // player.
        direction.y = 0;
        if (direction.sqrMagnitude() == 0) {
            return; // straight overhead: no horizontal direction to face
        }
        transform()->SetRotation(engine::Quaternion::Slerp(
            transform()->rotation(), engine::Quaternion::LookRotation(direction),
            engine::Time::deltaTime() * rotationSpeed));
    }
}

// --- figure-eight ---

engine::Vector3 FlyingMovementController::EightPoint(float parameter) const {
    // Callers must have checked playerTransform and refreshed heigth first. The curve is centred
    // on the player and crosses itself there: x swings by size / 2 to either side and z by size.
    // With size 10 and a parameter of pi / 4, the sine times cosine is 0.5, so the point lies 5
    // units along x and about 7.07 along z from the player.
    const engine::Vector3 player = playerTransform->position();
    return {player.x + size * std::sin(parameter) * std::cos(parameter), heigth,
            player.z + size * std::sin(parameter)};
}

void FlyingMovementController::GetFirstPositionToEight() {
    if (!playerTransform) {
        return;
    }
    // Set before the call because EightPoint takes its y from this member. The entry point is
    // therefore level with the helicopter.
    heigth = transform()->position().y;
    firstPositionToEight = EightPoint(t);
}

void FlyingMovementController::EightMovement() {
    if (!playerTransform) {
        return;
    }
    // Writing the present height back each step means the figure-eight does not set a height of
    // its own, so a climb or descent made by a routine is kept.
    heigth = transform()->position().y;
    if (firstMovementToEight) {
        transform()->LookAt(firstPositionToEight);
        MoveForward();
        // A frame's step would rarely land exactly on the entry point, so coming within the radius
        // is enough. The next call then places the helicopter directly on the curve.
        if (engine::Vector3::Distance(transform()->position(), firstPositionToEight) <
            kEightEntryRadius) {
            firstMovementToEight = false;
        }
        return;
    }
    // At 1 rad/s a whole figure takes 2 pi, about 6.28 s.
    t += eightMovementSpeed * engine::Time::deltaTime();
    // The marker's position is needed even without a followObject, because the helicopter faces
    // this point at the end of the step to look along its path.
    _trfollowObj = EightPoint(t + offsetFollow);
    if (followObject) {
        followObject->SetPosition(_trfollowObj);
    }
    _tr = EightPoint(t);

    // The shot window opens only while s rises through it, once per pass.
    const float s = std::sin(t) * std::cos(t);
    // The value s stays between -0.5 and 0.5, so useful bounds lie in that range. With bounds 0.1
    // and 0.4, going from 0.08 to 0.12 opens the window, while going from 0.3 to 0.28 does not,
    // because s is falling. Clearing this class's canShoot blocks further openings until it is set
    // again, for example through SetCanShoot; the canShoot set below belongs to the state
    // controller.
    if (minorXValueForShoot < s && xValue < s && s < maximumXValueForShoot && canShoot) {
        canShoot = false;
        if (flyingObjectStatesController) {
            flyingObjectStatesController->canShoot = true;
        }
    }
    // Stored after the test, so that the next frame compares against this one to see whether s is
    // rising.
    xValue = s;

    // The move comes before LookAt, since the direction to the marker depends on where the
    // helicopter stands.
    transform()->SetPosition(_tr);
    transform()->LookAt(_trfollowObj);
}

// --- obstacles ---

void FlyingMovementController::CheckObstacles() {
    if (!pointToStartDetection) {
        return;
    }
    const engine::Vector3 origin = pointToStartDetection->position();
    const engine::Vector3 ahead = pointToStartDetection->forward();
    const engine::Vector3 below = -pointToStartDetection->up();
    // Both rays write their result into the member hit, so it describes the latest cast.
    const auto cast = [&](const engine::Vector3& direction, float length) {
        return engine::Physics::Raycast(origin, direction, hit, length, obstaclesLayerMask);
    };
    // One phase is handled per frame, and a phase change takes effect on the next. A full pass
    // goes from a hit ahead, through the climb until the way is clear and the flight until the
    // obstacle shows below, to the descent once nothing is below.
    switch (avoidingState) {
    case AvoidingState::startChecking:
        if (cast(ahead, rangeToDetect)) {
            startMoving = false;
            avoidingState = AvoidingState::foundObstacle;
            StartRoutine("FlyUp");
        }
        break;
    case AvoidingState::foundObstacle:
        if (!cast(ahead, rangeToDetect)) {
            // FlyUp has no end of its own, so leaving this phase without stopping it would let the
            // helicopter climb on.
            StopRoutine("FlyUp");
            avoidingState = AvoidingState::passingObstacle;
            startMoving = true;
        }
        break;
    case AvoidingState::passingObstacle:
        // Tested before the ray below, so another obstacle ahead takes precedence and no descent
        // starts between the two. With a rangeToDetect of 30 this ray reaches 40 units.
        if (cast(ahead, rangeToDetect + kPassingRayExtra)) {
            avoidingState = AvoidingState::startChecking;
        } else if (cast(below, rangeToDetect)) {
            avoidingState = AvoidingState::aboveObject;
        }
        break;
    case AvoidingState::aboveObject:
        engine::Log("ABove object", name());
        if (!cast(below, rangeToDetect)) {
            StartRoutine("FlyDown");
            avoidingState = AvoidingState::startChecking;
        }
        break;
    }
}

// --- vertical routines ---
// Each checks its limit before its move, so the step that reaches the limit still moves.

engine::Routine FlyingMovementController::TakeOff() {
    bool firstStep = true;
    for (;;) {
        if (firstStep) {
            if (flyingObjectAnimations) {
                flyingObjectAnimations->StartBackTilt();
            }
        }
        // The height is tested before the move, so the last step goes past the limit. From base 0
        // with limit 10, speed 15 and 0.02 s frames, a step is 0.3: at 10.2 the limit is met, 10.2
        // is recorded as the cruising height, and the climb ends at 10.5.
        const bool arrived =
            !firstStep && transform()->position().y >= originalPosition.y + takeOffDistanceLimit;
        if (arrived) {
            flyingPosition = transform()->position();
            LevelBody();
        }
        transform()->Translate(engine::Vector3::up() * (takeOffSpeed * engine::Time::deltaTime()));
        if (arrived) {
            // Set after flyingPosition has been recorded, because a pass over an obstacle ends in
            // FlyDown, which needs that height as its floor.
            startCheckingObstacles = true;
            if (flyingObjectStatesController) {
                flyingObjectStatesController->startStates = true;
            }
            co_return;
        }
        firstStep = false;
        co_await engine::WaitForEndOfFrame{};
    }
}

engine::Routine FlyingMovementController::FlyUp() {
    for (;;) {
        transform()->Translate(engine::Vector3::up() * (takeOffSpeed * engine::Time::deltaTime()));
        co_await engine::WaitForEndOfFrame{};
    }
}

namespace {

// Down along the helicopter's own up axis until floorHeight; the first step never stops.
engine::Routine Descend(engine::Transform& helicopter, float speed, float floorHeight) {
    bool firstStep = true;
    for (;;) {
        // The test precedes the move here too, so the descent ends below the floor. With floor 5
        // and steps of 0.2 from 5.1, the first step gives 4.9 and the second, which finds the
        // floor reached, ends at 4.7. The speed and floor are copies taken at the start, while the
        // transform is held by reference and must outlive the routine.
        const bool arrived = !firstStep && helicopter.position().y <= floorHeight;
        helicopter.Translate(engine::Vector3::down() * (speed * engine::Time::deltaTime()));
        if (arrived) {
            co_return;
        }
        firstStep = false;
        co_await engine::WaitForEndOfFrame{};
    }
}

} // namespace

engine::Routine FlyingMovementController::FlyDown() {
    // The floor is the cruising height from TakeOff, not the ground; Landing shares the same
    // descent but goes down to the base height.
    return Descend(*transform(), landingSpeed, flyingPosition.y);
}

engine::Routine FlyingMovementController::Landing() {
    return Descend(*transform(), landingSpeed, originalPosition.y);
}

// --- helpers ---

void FlyingMovementController::LevelBody() {
    if (flyingObjectAnimations) {
        flyingObjectAnimations->StopTilts();
    }
}

void FlyingMovementController::StartNoseTilt() {
    if (flyingObjectAnimations) {
        flyingObjectAnimations->StartFrontTilt();
    }
}

engine::GameObject* FlyingMovementController::CurrentWaypoint() const {
    // Catches an empty list, where 0 >= 0 holds, as well as a counter out of range. An entry in
    // range can be empty too, so callers have to test the result for null in either case.
    if (waypointCounter < 0 || waypointCounter >= static_cast<int>(waypointsList.size())) {
        return nullptr;
    }
    return waypointsList[waypointCounter].get();
}

engine::GameObject* FlyingMovementController::CurrentSearchPoint() const {
    if (searchingWaypointCounter < 0 ||
        searchingWaypointCounter >= static_cast<int>(searchingWaypointsList.size())) {
        return nullptr;
    }
    return searchingWaypointsList[searchingWaypointCounter].get();
}

} // namespace game

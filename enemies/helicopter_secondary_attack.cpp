/*
 * Flies the helicopter around a circuit of points centred on the player while a routine drops
 * bombs. StartAttack moves the auxiliary parent to the player, hands it the points, picks a
 * destination and starts the routine; Update then advances the circuit until StopAttack undoes
 * this. The points change parents between runs: auxiliary parent during one, helicopter after it.
 * pointsCounter is shared by the stepping methods and survives StopAttack, so a later run resumes
 * at the point where the last one left off.
 */
#include "enemies/helicopter_secondary_attack.h"

#include <algorithm>
#include <string>

#include "enemies/bullet_pooling.h"
#include "enemies/helicopter_chase.h"
#include "enemies/helicopter_sight.h"
#include "enemies/helicopter_sound_manager.h"
#include "engine/base/log.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

namespace {

constexpr float kPointReached = 5; // units of remaining distance at which the next point is due

// Matches by substring, so numbered copies such as "EightAttackPoint (3)" are found too. The
// result keeps hierarchy order, which makes the order of the objects in the scene the order in
// which the circuit is flown and the release points are used.
std::vector<engine::Ref<engine::Transform>> NamedIn(engine::Transform& root,
                                                    const std::string& part) {
    std::vector<engine::Ref<engine::Transform>> found;
    for (engine::Transform* candidate : HelicopterHierarchy(root, true)) {
        if (candidate->gameObject()->name().find(part) != std::string::npos) {
            found.emplace_back(candidate);
        }
    }
    return found;
}

} // namespace

TESSERA_REFLECT(HelicopterSecondaryAttack) {
    using S = HelicopterSecondaryAttack;
    t.Field("eightMovementPoints", &S::eightMovementPoints);
    t.Field("auxiliarParentTransform", &S::auxiliarParentTransform);
    t.Field("bombInstantiators", &S::bombInstantiators);
    t.Field("rateToDropBombs", &S::rateToDropBombs);
    t.Field("playerTransform", &S::playerTransform);
    t.Field("navMeshAgent", &S::navMeshAgent);
    t.Field("bulletPooling", &S::bulletPooling);
    t.Field("helicopterSoundManager", &S::helicopterSoundManager);
    t.Field("pointsCounter", &S::pointsCounter);
    t.Field("startSecondaryAttack", &S::startSecondaryAttack);
    t.Operation("StartAttack", &S::StartAttack);
    t.Operation("StopAttack", &S::StopAttack);
    t.Operation("SetPointsAsChildren", &S::SetPointsAsChildren);
    t.Operation("RemovePoints", &S::RemovePoints);
    t.Operation("MoveThroughPoints", &S::MoveThroughPoints);
    t.Operation("SetPointsToPlayer", &S::SetPointsToPlayer);
    t.Operation("SetNextWaypoint", &S::SetNextWaypoint);
    t.Operation("DropBombs", &S::DropBombs);
    t.Operation("StartedToFly", &S::StartedToFly);
    t.Operation("SetUpHelicopterSecondaryAttack", &S::SetUpHelicopterSecondaryAttack);
    // StartAttack and StopAttack name the routine by this string, so all three places must change
    // together.
    t.Routine("StartShooting", &S::StartShooting);
}

void HelicopterSecondaryAttack::Start() {
    if (auto* chase = GetComponent<HelicopterChase>()) {
        // Copied once: if the chase is given another player transform later, this component keeps
        // the old one.
        playerTransform = chase->playerTransform;
    }
    navMeshAgent = GetComponent<engine::NavMeshAgent>();
    bulletPooling = GetComponent<BulletPooling>();
    helicopterSoundManager = GetComponent<HelicopterSoundManager>();
}

void HelicopterSecondaryAttack::Update() {
    if (startSecondaryAttack) {
        MoveThroughPoints();
    }
}

// Guards every use of eightMovementPoints[pointsCounter]: the counter must lie inside the list and
// the reference there must be set.
bool HelicopterSecondaryAttack::HasPoint() const {
    const int count = static_cast<int>(eightMovementPoints.size());
    return pointsCounter >= 0 && pointsCounter < count &&
           static_cast<bool>(eightMovementPoints[pointsCounter]);
}

void HelicopterSecondaryAttack::StartAttack() {
    // The parent has to reach the player before it takes the points. Reparenting keeps world
    // places, so the points' offsets from the player are fixed at that moment; moving the parent
    // afterwards would shift the whole circuit by the length of the jump.
    SetPointsToPlayer();
    RemovePoints();
    SetNextWaypoint();
    startSecondaryAttack = true;
    if (navMeshAgent) {
        navMeshAgent->Resume();
    }
    StartRoutine("StartShooting");
}

// The states controller also calls this when no run is under way, so each step has to tolerate
// being repeated. Note that it stops the agent even then; whatever wants the helicopter to move
// must start after this call.
void HelicopterSecondaryAttack::StopAttack() {
    startSecondaryAttack = false;
    if (navMeshAgent) {
        navMeshAgent->Stop();
    }
    SetPointsAsChildren();
    StopRoutine("StartShooting");
}

void HelicopterSecondaryAttack::SetPointsAsChildren() {
    for (const engine::Ref<engine::Transform>& point : eightMovementPoints) {
        if (point) {
            point->SetParent(transform(), true);
        }
    }
}

void HelicopterSecondaryAttack::RemovePoints() {
    if (!auxiliarParentTransform) {
        return;
    }
    for (const engine::Ref<engine::Transform>& point : eightMovementPoints) {
        if (point) {
            point->SetParent(auxiliarParentTransform.get(), true);
        }
    }
}

// Expects a destination to have been set already by StartAttack, since remainingDistance decides
// when to move on.
void HelicopterSecondaryAttack::MoveThroughPoints() {
    if (navMeshAgent && !eightMovementPoints.empty() &&
        navMeshAgent->remainingDistance() <= kPointReached) {
        // Wraps after the last point: with 8 points, counter 6 becomes 7, and 7 becomes 0 because
        // 7 + 1 >= 8.
        pointsCounter = pointsCounter + 1 >= static_cast<int>(eightMovementPoints.size())
                            ? 0
                            : pointsCounter + 1;
        SetNextWaypoint();
    }
    SetPointsToPlayer();
}

void HelicopterSecondaryAttack::SetPointsToPlayer() {
    if (auxiliarParentTransform && playerTransform) {
        auxiliarParentTransform->SetPosition(playerTransform->position());
    }
}

// Passes on the point's position as it is now. The circuit goes on moving with the player, but the
// destination is not refreshed until the next point comes due.
void HelicopterSecondaryAttack::SetNextWaypoint() {
    if (!navMeshAgent) {
        return;
    }
    // An unset reference at the counter is treated like an index out of range. With 4 points and a
    // counter of 6 the run falls back to point 0; if that one is unset too, the agent keeps its
    // previous destination.
    if (!HasPoint()) {
        // The counter is kept between runs; a circuit that shrank since starts over.
        pointsCounter = 0;
        if (!HasPoint()) {
            engine::LogWarning("HelicopterSecondaryAttack: no circuit points", name());
            return;
        }
    }
    navMeshAgent->SetDestination(eightMovementPoints[pointsCounter]->position());
}

void HelicopterSecondaryAttack::DropBombs() {
    if (!bulletPooling) {
        return;
    }
    // Caps the loop by the list's size: three release points still give two bombs, one gives a
    // single bomb, and an empty list gives none.
    const std::size_t releasePoints = std::min<std::size_t>(2, bombInstantiators.size());
    for (std::size_t k = 0; k < releasePoints; ++k) {
        const engine::Ref<engine::Transform>& point = bombInstantiators[k];
        if (!point) {
            continue;
        }
        engine::GameObject* bomb = bulletPooling->GetBomb();
        if (!bomb) {
            continue; // the pool is exhausted: this release point drops nothing
        }
        bomb->transform()->SetPosition(point->position());
        bomb->transform()->SetRotation(point->rotation());
        // Activated last, so the bomb is already at the release point, turned the right way, when
        // it comes to life.
        bomb->SetActive(true);
    }
}

void HelicopterSecondaryAttack::SetUpHelicopterSecondaryAttack() {
    // Cleared first so that a failed lookup leaves an empty circuit rather than the points of an
    // earlier setup. The auxiliary parent, by contrast, keeps its old value when its object is not
    // found.
    eightMovementPoints.clear();
    if (engine::GameObject* aux = engine::GameObject::Find("HelicopterAuxObjects")) {
        eightMovementPoints = NamedIn(*aux->transform(), "EightAttackPoint");
    } else {
        engine::LogWarning("HelicopterSecondaryAttack: no \"HelicopterAuxObjects\"; no circuit",
                           name());
    }
    if (engine::GameObject* parent = engine::GameObject::Find("AuxiliarParentObject")) {
        auxiliarParentTransform = parent->transform();
    } else {
        engine::LogWarning("HelicopterSecondaryAttack: no \"AuxiliarParentObject\"", name());
    }
    bombInstantiators = NamedIn(*transform(), "BombInstantiator");
    rateToDropBombs = 3;
}

// Never ends by itself; StopAttack has to stop it. The first drop comes before the first wait, and
// the interval is read anew each round, so a changed rateToDropBombs counts from the next wait.
engine::Routine HelicopterSecondaryAttack::StartShooting() {
    for (;;) {
        DropBombs();
        co_await engine::WaitForSeconds{rateToDropBombs};
    }
}

} // namespace game

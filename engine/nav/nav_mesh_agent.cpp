// The path-following agent: a Detour path corridor walked corner to corner on the scaled clock.

#include "engine/nav/nav_mesh_agent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_local.h"

namespace engine {

// Holds the agent's Detour corridor together with two caches: the corners last read from it and
// the last polygon search. Each cache stores the inputs it was made from, so a change of mesh,
// mask or ends is noticed by comparison and needs no notice from other code.
struct NavAgentCore {
    NavAgentCore() { corridor.init(kMaxPathPolys); }
    dtPathCorridor corridor;

    // Every change to the corridor goes through here, so that the corners found last are known
    // to be stale.
    dtPathCorridor& Edit() {
        // The flag drops before the reference is handed out, so a caller must make its change
        // right away and not keep the reference for later. Code that just reads the corridor uses
        // the member directly and leaves the cached corners valid.
        cornersKnown = false;
        return corridor;
    }
    // The corridor's corners as last found; they are a function of the corridor and the mesh.
    std::vector<Vector3> corners;
    bool cornersKnown = false;
    std::uint64_t cornersMeshVersion = 0;
    int cornersAreaMask = 0;

    // The last polygon path found and what it was found from. A search is a function of the
    // mesh, the filter and both ends, so the same inputs give the same path without searching.
    struct PathQuery {
        std::uint64_t meshVersion = 0;
        int areaMask = 0;
        // Part of the key because a changed cost can lead the search along another route on the
        // same mesh with the same ends.
        std::array<float, NavMesh::MaxAreas> areaCosts{};
        dtPolyRef startRef = 0;
        dtPolyRef endRef = 0;
        std::array<float, 6> ends{}; // start and end positions, compared exactly

        bool operator==(const PathQuery&) const = default;
    };
    std::optional<PathQuery> lastQuery;
    PolyPath lastPath;

    // The filter must be the one made from this state and areaMask: the key records the mask and
    // the costs, not the filter itself. The returned reference points at lastPath and is
    // overwritten by the next search.
    const PolyPath& FindPath(const NavState& state, const NavPoint& start, const NavPoint& end,
                             const dtQueryFilter& filter, int areaMask) {
        const PathQuery query{state.meshVersion,
                              areaMask,
                              state.areaCosts,
                              start.ref,
                              end.ref,
                              {start.position.x, start.position.y, start.position.z, end.position.x,
                               end.position.y, end.position.z}};
        // An empty optional differs from any query, so the first call searches. Failed searches
        // are stored as well, so asking again for an unreachable end with the same inputs costs
        // nothing.
        if (lastQuery != query) {
            lastPath = FindPolyPath(state, start, end, filter);
            lastQuery = query;
        }
        return lastPath;
    }
};

namespace {

// A change of the object's position larger than this was made by someone else: the agent is
// placed anew there. Smaller ones are float noise from parents' transforms.
constexpr float kMoveTolerance = 1e-4f;

// Half extents of the box searched for the mesh around a destination that is not within an
// agent's reach of it: as tall and as wide as the levels' buildings, so that a player on a roof
// or a ledge brings enemies to the foot of the building.
constexpr float kDestinationSearch[3] = {8.0f, 20.0f, 8.0f};

// Sums the legs from `from` through the corners in order: from (0,0,0) through (3,0,0) and (3,0,4)
// it gives 3 + 4 = 7. An empty list gives 0.
float PathLength(const Vector3& from, const std::vector<Vector3>& corners) {
    float length = 0;
    Vector3 previous = from;
    for (const Vector3& corner : corners) {
        length += Vector3::Distance(previous, corner);
        previous = corner;
    }
    return length;
}

} // namespace

TESSERA_REFLECT(NavMeshAgent) {
    t.Namespace("engine.AI"); // tools name it "AI.NavMeshAgent", as content made elsewhere does
    t.Field("speed", &NavMeshAgent::speed);
    t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.Field("acceleration", &NavMeshAgent::acceleration);
    t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.Field("autoBraking", &NavMeshAgent::autoBraking);
    t.Field("radius", &NavMeshAgent::radius);
    t.Field("height", &NavMeshAgent::height);
    t.Field("baseOffset", &NavMeshAgent::baseOffset);
    t.Field("areaMask", &NavMeshAgent::areaMask);
    t.Field("updatePosition", &NavMeshAgent::updatePosition);
    t.Field("updateRotation", &NavMeshAgent::updateRotation);
    t.Operation("Stop", &NavMeshAgent::Stop);
    t.Operation("Resume", &NavMeshAgent::Resume);
    t.Operation("ResetPath", &NavMeshAgent::ResetPath);
}

NavMeshAgent::NavMeshAgent() : core_(std::make_unique<NavAgentCore>()) {}

// Leaves the navigation state here as well as in OnDisable, so that no destroyed agent stays
// registered. The context or its navigation state may be absent by now, hence both checks.
NavMeshAgent::~NavMeshAgent() {
    if (Context* context = Context::TryCurrent()) {
        if (NavState* state = context->FindState<NavState>()) {
            state->RemoveAgent(*this);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void NavMeshAgent::OnEnable() {
    NavState& state = CurrentNavState();
    state.AddAgent(*this);
    // Recording the present position keeps the next FollowTransform from taking it for an outside
    // move. The mesh is searched baseOffset below the object: an object at height 1.5 with
    // baseOffset 0.5 looks for the surface at 1.0.
    lastWritten_ = transform()->position();
    nextPosition_ = lastWritten_ - Vector3::up() * baseOffset;
    onMesh_ = Place(nextPosition_, true);
}

void NavMeshAgent::OnDisable() {
    if (NavState* state = Context::Current().FindState<NavState>()) {
        state->RemoveAgent(*this);
    }
    ClearPath();
    onMesh_ = false;
}

void NavMeshAgent::OnNavMeshChanged() {
    if (!isActiveAndEnabled()) {
        return;
    }
    // Read before ClearPath, which resets hasPath_.
    const bool hadPath = hasPath_;
    ClearPath();
    // An agent that had no place on the old mesh may hold an outdated nextPosition_, so it starts
    // again from where its object is now. One that was on the mesh keeps its simulated position.
    if (!onMesh_ && updatePosition) {
        lastWritten_ = transform()->position();
        nextPosition_ = lastWritten_ - Vector3::up() * baseOffset;
    }
    onMesh_ = Place(nextPosition_, true);
    if (onMesh_ && hadPath && hasDestination_) {
        Repath();
    }
}

// ---------------------------------------------------------------------------------------------
// Placing and paths

bool NavMeshAgent::Place(const Vector3& surfacePosition, bool logFailure) {
    NavState& state = CurrentNavState();
    if (!state.query) {
        return false;
    }
    const NavPoint point = FindNearestPoint(state, surfacePosition, state.reach.data(),
                                            MakeQueryFilter(state, areaMask));
    // On failure nextPosition_ and the corridor are left as they were, which lets Warp fail
    // without disturbing the current path. Setting onMesh_ is left to the callers.
    if (!point.ref) {
        if (logFailure) {
            LogWarning("NavMeshAgent is not close enough to the navigation mesh at " +
                           surfacePosition.ToString(),
                       name());
        }
        return false;
    }
    nextPosition_ = point.position;
    // The corridor shrinks to this one polygon with its target at the agent's feet, so a caller
    // must then clear the path or search for it again.
    core_->Edit().reset(point.ref, ToDetour(point.position).data());
    return true;
}

// Game code moved the object since the agent last wrote it: the agent stands where it was put,
// on its way to the same destination.
void NavMeshAgent::FollowTransform() {
    if (!updatePosition || !isActiveAndEnabled()) {
        return;
    }
    const Vector3 now = transform()->position();
    // Both sides are squared to avoid a square root. The tolerance is a tenth of a millimetre.
    if ((now - lastWritten_).sqrMagnitude() <= kMoveTolerance * kMoveTolerance) {
        return;
    }
    // Stored even when placing fails below, so an object left off the mesh is warned about once
    // per move and not in every frame.
    lastWritten_ = now;
    const bool hadPath = hasPath_;
    ClearPath();
    onMesh_ = Place(now - Vector3::up() * baseOffset, true);
    // Just an agent that was under way searches again. One that had arrived or had been reset
    // stays where it was put, although its destination is still remembered.
    if (onMesh_ && hadPath) {
        Repath();
    }
}

bool NavMeshAgent::Repath() {
    NavState& state = CurrentNavState();
    if (!onMesh_ || !hasDestination_ || !state.query) {
        return false;
    }
    const dtQueryFilter filter = MakeQueryFilter(state, areaMask);
    // destination_ was on the mesh when it was set, but the mesh or the mask may have changed
    // since, so its polygon is looked up anew.
    const NavPoint end = FindNearestPoint(state, destination_, state.reach.data(), filter);
    if (!end.ref) {
        return false;
    }
    NavPoint start;
    start.ref = core_->corridor.getFirstPoly();
    start.position = nextPosition_;
    const PolyPath& found = core_->FindPath(state, start, end, filter, areaMask);
    // Every failure returns before the corridor is edited, so the old path remains usable.
    // SetDestination counts on this.
    if (found.status == NavMeshPathStatus::PathInvalid) {
        return false;
    }
    // setCorridor takes the polygons and the target but not the agent's position, so reset has to
    // put that in first. For a partial path found.end is the closest reachable point, not
    // destination_.
    core_->Edit().reset(start.ref, ToDetour(nextPosition_).data());
    core_->Edit().setCorridor(ToDetour(found.end).data(), found.polys.data(),
                              static_cast<int>(found.polys.size()));
    hasPath_ = true;
    pathStatus_ = found.status;
    UpdateRemaining();
    return true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    FollowTransform();
    if (!onMesh_) {
        LogError("NavMeshAgent.SetDestination can only be called on an active agent that has "
                 "been placed on a navigation mesh",
                 name());
        return false;
    }
    NavState& state = CurrentNavState();
    const dtQueryFilter filter = MakeQueryFilter(state, areaMask);
    NavPoint end = FindNearestPoint(state, target, state.reach.data(), filter);
    // The wide box is tried when nothing lies within the agent's reach. Its values are half
    // extents: a target on a roof 12 m above the street finds the street, one 25 m above it does
    // not.
    if (!end.ref) {
        end = FindNearestPoint(state, target, kDestinationSearch, filter);
    }
    if (!end.ref) {
        return false;
    }
    // Repath reads destination_, so the new one must be stored before the search. The old pair is
    // put back on failure, so a later Repath does not head for a point that could not be reached.
    const Vector3 previous = destination_;
    const bool hadDestination = hasDestination_;
    destination_ = end.position;
    hasDestination_ = true;
    if (!Repath()) {
        destination_ = previous;
        hasDestination_ = hadDestination;
        return false;
    }
    return true;
}

bool NavMeshAgent::SetPath(const NavMeshPath& newPath) {
    if (newPath.status == NavMeshPathStatus::PathInvalid || newPath.corners.empty()) {
        return false;
    }
    // The last corner is all that is taken from the given path. The route is searched again from
    // where the agent stands now, so it can differ from the corners passed in.
    return SetDestination(newPath.corners.back());
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& out) {
    FollowTransform();
    if (!onMesh_) {
        LogError("NavMeshAgent.CalculatePath can only be called on an active agent that has "
                 "been placed on a navigation mesh",
                 name());
        out.status = NavMeshPathStatus::PathInvalid;
        out.ClearCorners();
        return false;
    }
    return NavMesh::CalculatePath(nextPosition_, target, areaMask, out);
}

Vector3 NavMeshAgent::destination() const {
    return hasDestination_ ? destination_ : nextPosition_;
}

const std::vector<Vector3>& NavMeshAgent::Corners() const {
    NavState& state = CurrentNavState();
    NavAgentCore& core = *core_;
    if (!hasPath_ || !state.query) {
        core.corners.clear();
        core.cornersKnown = false;
        return core.corners;
    }
    // The corridor, the mesh version and the mask must all be unchanged for the list to be reused.
    // The method is const but refills the list through core_, so a returned reference shows new
    // contents after the next refill.
    if (core.cornersKnown && core.cornersMeshVersion == state.meshVersion &&
        core.cornersAreaMask == areaMask) {
        return core.corners;
    }
    float points[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    const dtQueryFilter filter = MakeQueryFilter(state, areaMask);
    const int count =
        core.corridor.findCorners(points, flags, polys, kMaxCorners, state.query.get(), &filter);
    core.corners.clear();
    for (int i = 0; i < count; ++i) {
        core.corners.push_back(FromDetour(&points[i * 3]));
    }
    core.cornersKnown = true;
    core.cornersMeshVersion = state.meshVersion;
    core.cornersAreaMask = areaMask;
    return core.corners;
}

NavMeshPath NavMeshAgent::path() const {
    NavMeshPath out;
    if (!hasPath_) {
        return out;
    }
    out.status = pathStatus_;
    // Corners() starts with the next corner to walk to, so the agent's own position is put in
    // front to make a complete line.
    out.corners.push_back(nextPosition_);
    for (const Vector3& corner : Corners()) {
        out.corners.push_back(corner);
    }
    return out;
}

Vector3 NavMeshAgent::steeringTarget() const {
    const std::vector<Vector3>& corners = Corners();
    return corners.empty() ? nextPosition_ : corners.front();
}

void NavMeshAgent::UpdateRemaining() {
    remainingDistance_ = hasPath_ ? PathLength(nextPosition_, Corners()) : 0.0f;
}

void NavMeshAgent::ResetPath() {
    ClearPath();
    if (onMesh_) {
        // Cuts the corridor back to the polygon underfoot so that it no longer leads to the old
        // target. The agent stays on the mesh and can take a new destination at once.
        core_->Edit().reset(core_->corridor.getFirstPoly(), ToDetour(nextPosition_).data());
    }
}

// destination_, hasDestination_ and pathStatus_ are kept on purpose for callers: FollowTransform
// and OnNavMeshChanged clear the path first and then search again for the same destination.
void NavMeshAgent::ClearPath() {
    hasPath_ = false;
    remainingDistance_ = 0;
    Halt();
}

void NavMeshAgent::Halt() {
    velocity_ = Vector3::zero();
    desiredVelocity_ = Vector3::zero();
    currentSpeed_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Motion

void NavMeshAgent::SetVelocity(const Vector3& newVelocity) {
    velocity_ = newVelocity;
    // The length is what lasts: the next Advance takes its direction from the corners again. A
    // velocity of (3,0,4) makes the agent go on at 5 m/s along its path.
    currentSpeed_ = newVelocity.magnitude();
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    isStopped_ = stopped;
    if (stopped) {
        // Halting here makes velocity() zero at once, not at the next Step. The path is kept, and
        // after resuming the agent speeds up from a standstill.
        Halt();
    }
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!isActiveAndEnabled() || !Place(position, false)) {
        return false;
    }
    // Must be set before WriteTransform, which does nothing for an agent off the mesh.
    onMesh_ = true;
    ClearPath();
    WriteTransform();
    return true;
}

void NavMeshAgent::Move(const Vector3& offset) {
    FollowTransform();
    SetNextPosition(nextPosition_ + offset);
    WriteTransform();
}

void NavMeshAgent::SetNextPosition(const Vector3& position) {
    NavState& state = CurrentNavState();
    if (!onMesh_ || !state.query || !IsFiniteVector(position)) {
        return;
    }
    const dtQueryFilter filter = MakeQueryFilter(state, areaMask);
    // movePosition slides along the surface and stops at edges, so the place reached can differ
    // from the one asked for and is read back. The corridor keeps its target, so an existing path
    // goes on from the new place.
    core_->Edit().movePosition(ToDetour(position).data(), state.query.get(), &filter);
    nextPosition_ = FromDetour(core_->corridor.getPos());
    UpdateRemaining();
}

void NavMeshAgent::Step(float deltaTime) {
    // Outside moves are taken in before walking, since WriteTransform would otherwise overwrite
    // them. Turning comes last because it uses this frame's velocity. With a deltaTime of 0 the
    // agent stands still but keeps its velocity for when the clock runs again.
    FollowTransform();
    if (!onMesh_ || !hasPath_ || isStopped_) {
        Halt();
    } else if (deltaTime > 0) {
        Advance(deltaTime);
    }
    WriteTransform();
    TurnTowardMovement(deltaTime);
}

// One frame along the path: speed up toward `speed` (or brake to stop on the end), then walk
// that far along the corners, never past the end.
void NavMeshAgent::Advance(float deltaTime) {
    // A copy: walking along them changes the corridor, and the next look refills the list.
    const std::vector<Vector3> corners = Corners();
    if (corners.empty()) {
        // Detour drops corners within a centimetre: the agent stands on the end.
        Arrive();
        return;
    }
    const float remaining = PathLength(nextPosition_, corners);
    const float stopAt = std::max(0.0f, stoppingDistance);
    if (stopAt > 0 && remaining <= stopAt) {
        Halt();
        remainingDistance_ = remaining;
        return;
    }
    const float travel = remaining - stopAt;
    const float rate = std::max(0.0f, acceleration);
    float desiredSpeed = std::max(0.0f, speed);
    if (autoBraking) {
        // The highest speed from which braking at this rate still stops within travel, v = sqrt(2
        // * a * d). With acceleration 8 and 1 m left it is 4 m/s, at 0.25 m it is 2 m/s.
        desiredSpeed = std::min(desiredSpeed, std::sqrt(2.0f * rate * travel));
    }
    currentSpeed_ = Mathf::MoveTowards(currentSpeed_, desiredSpeed, rate * deltaTime);
    // Taken before walking, which moves nextPosition_. In a frame that rounds a corner the
    // reported velocity still points along the first leg.
    const Vector3 direction = (corners.front() - nextPosition_).normalized();
    const float step = currentSpeed_ * deltaTime;
    // This step would reach or pass the stopping point. With a stopping distance of 1 and 1.04 m
    // remaining, a step of 0.058 m is cut to 0.04 m. Without one, Arrive puts the agent exactly on
    // the end, free of rounding.
    if (step >= travel) {
        if (stopAt > 0) {
            WalkAlongCorners(corners, travel);
            Halt();
            UpdateRemaining();
        } else {
            Arrive();
        }
        return;
    }
    WalkAlongCorners(corners, step);
    velocity_ = direction * currentSpeed_;
    desiredVelocity_ = direction * desiredSpeed;
    UpdateRemaining();
}

// Spends the distance leg by leg. For 1.5 m over legs of 1 m and 3 m, it moves to the first
// corner, has 0.5 m left and goes a sixth of the way along the second. Stopping at each corner
// makes the corridor follow the bend.
void NavMeshAgent::WalkAlongCorners(const std::vector<Vector3>& corners, float distance) {
    NavState& state = CurrentNavState();
    const dtQueryFilter filter = MakeQueryFilter(state, areaMask);
    Vector3 from = nextPosition_;
    float left = distance;
    for (const Vector3& corner : corners) {
        const float d = Vector3::Distance(from, corner);
        if (d >= left) {
            // The test on d avoids dividing zero by zero when the corner coincides with the start
            // and nothing is left to walk.
            const Vector3 target = d > 0 ? from + (corner - from) * (left / d) : corner;
            core_->Edit().movePosition(ToDetour(target).data(), state.query.get(), &filter);
            break;
        }
        core_->Edit().movePosition(ToDetour(corner).data(), state.query.get(), &filter);
        left -= d;
        from = corner;
    }
    nextPosition_ = FromDetour(core_->corridor.getPos());
}

void NavMeshAgent::Arrive() {
    // The last polygon and the target have to be read before reset, which replaces both.
    const dtPolyRef last = core_->corridor.getLastPoly();
    nextPosition_ = FromDetour(core_->corridor.getTarget());
    core_->Edit().reset(last, ToDetour(nextPosition_).data());
    ClearPath();
}

void NavMeshAgent::WriteTransform() {
    if (!updatePosition || !onMesh_) {
        return;
    }
    transform()->SetPosition(nextPosition_ + Vector3::up() * baseOffset);
    // Read back instead of reusing the value set, because a parent's transform can round it.
    // FollowTransform then compares like with like.
    lastWritten_ = transform()->position();
}

void NavMeshAgent::TurnTowardMovement(float deltaTime) {
    if (!updateRotation || !onMesh_) {
        return;
    }
    // Height is dropped so that the object stays upright on slopes. Below about 0.0001 m/s there
    // is no usable direction and the facing is kept.
    const Vector3 flat(velocity_.x, 0, velocity_.z);
    if (flat.sqrMagnitude() < 1e-8f) {
        return;
    }
    Transform* t = transform();
    // Limits the turn per frame: 120 degrees per second at 60 frames per second is 2 degrees, so a
    // quarter turn takes 45 frames.
    t->SetRotation(Quaternion::RotateTowards(t->rotation(), Quaternion::LookRotation(flat),
                                             angularSpeed * deltaTime));
}

} // namespace engine

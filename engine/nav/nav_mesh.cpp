// The navigation mesh of the current context and the queries game code makes on it.

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/nav/nav_local.h"
#include "engine/nav/nav_mesh_agent.h"

namespace engine {

namespace {

// Nodes Detour may visit in one search; enough for paths across a large level.
constexpr int kMaxSearchNodes = 4096;
// How far FindClosestEdge looks for an edge.
constexpr float kEdgeSearchRadius = 1000.0f;

// SamplePosition, Raycast and FindClosestEdge fill their hit with this before any early return, so
// a failed query leaves infinite values and never an earlier result.
NavMeshHit Miss() {
    NavMeshHit hit;
    hit.position = Vector3::positiveInfinity();
    hit.distance = Mathf::Infinity;
    return hit;
}

// Turns an area index into its one-bit mask: area 2 gives 4. The range test keeps PolyArea's -1
// for an unknown polygon out of the shift and yields an empty mask.
int MaskOfArea(int area) {
    return area >= 0 && area < NavMesh::MaxAreas ? 1 << area : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// State

NavState::NavState() {
    // Costs multiply the length travelled inside an area, so by default 3 units through the jump
    // area weigh as much in a path search as 6 units elsewhere.
    areaCosts.fill(1.0f);
    areaCosts[NavMesh::JumpArea] = 2.0f;
}

// Defined here because NavMeshAgent is a complete type in this file, while the header only
// declares it. Members go in reverse order of declaration, so the query is freed before the mesh
// it points into.
NavState::~NavState() = default;

NavState& CurrentNavState() {
    return Context::Current().State<NavState>();
}

// Builds the new objects in locals and moves them into the state only once every step has
// succeeded. The old mesh goes first, so a failure at any point leaves no mesh at all. Agents are
// not told here; callers do that through NotifyAgents.
bool NavState::Install(const NavMeshData& data, const NavMeshBuildSettings& resolved) {
    Remove();
    std::unique_ptr<dtNavMesh, NavMeshDeleter> newMesh(dtAllocNavMesh());
    // Declared after newMesh so that an early return destroys the query before the mesh.
    std::unique_ptr<dtNavMeshQuery, NavQueryDeleter> newQuery(dtAllocNavMeshQuery());
    if (!newMesh || !newQuery || dtStatusFailed(newMesh->init(&data.params))) {
        LogError("Navigation: Detour refused the mesh layout");
        return false;
    }
    for (const auto& tile : data.tiles) {
        // DT_TILE_FREE_DATA makes the mesh own the tile memory and release it with Detour's
        // allocator. The bytes must therefore be a dtAlloc copy; the vector's own storage would be
        // freed twice, and by the wrong allocator.
        auto* copy = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
        if (!copy) {
            LogError("Navigation: out of memory for a tile");
            return false;
        }
        std::memcpy(copy, tile.data(), tile.size());
        if (dtStatusFailed(newMesh->addTile(copy, static_cast<int>(tile.size()), DT_TILE_FREE_DATA,
                                            0, nullptr))) {
            // A refused tile stays the caller's property, so the copy is freed here. Tiles added
            // earlier are freed along with newMesh.
            dtFree(copy);
            LogError("Navigation: Detour refused a tile");
            return false;
        }
    }
    if (dtStatusFailed(newQuery->init(newMesh.get(), kMaxSearchNodes))) {
        LogError("Navigation: could not make the query object");
        return false;
    }
    mesh = std::move(newMesh);
    query = std::move(newQuery);
    settings = resolved;
    // The reach is one agent diameter plus a cell sideways, and the larger of the agent's height
    // and twice its climb vertically. With radius 0.5, cell size 0.2, height 2 and climb 0.4 that
    // gives half extents of 1.2, 2 and 1.2.
    const float across = settings.agentRadius * 2.0f + settings.cellSize;
    reach = {across, std::max(settings.agentHeight, settings.agentClimb * 2.0f), across};
    return true;
}

// The query holds a pointer to the mesh and so goes first. The version moves on even when there
// was no mesh; Install relies on this call for its own step of the version.
void NavState::Remove() {
    query.reset();
    mesh.reset();
    ++meshVersion;
}

// Walks a copy of the list, because an agent's reaction may add or remove agents, and changing the
// vector during the loop would invalidate its iterators. Call it after the mesh has been swapped
// or removed, so that agents look at the final state.
void NavState::NotifyAgents() {
    const std::vector<Ref<NavMeshAgent>> current = agents;
    for (const Ref<NavMeshAgent>& agent : current) {
        if (agent) {
            agent->OnNavMeshChanged();
        }
    }
}

// Adding an agent twice has no effect. The first one also registers the per-frame hook; a hookId
// of 0 means that has not happened yet. The hook stays when the last agent leaves, and StepAgents
// then has nothing to loop over.
void NavState::AddAgent(NavMeshAgent& agent) {
    if (std::find(agents.begin(), agents.end(), &agent) == agents.end()) {
        agents.emplace_back(&agent);
    }
    if (hookId == 0) {
        // Before the other AfterUpdate hooks, so animation sees this frame's agent velocity.
        hookId = Context::Current().AddHook(
            Phase::AfterUpdate, [this] { StepAgents(); }, -100);
    }
}

// Drops empty references along with the given agent, so the list is tidied whenever an agent
// leaves.
void NavState::RemoveAgent(NavMeshAgent& agent) {
    std::erase_if(agents, [&agent](const Ref<NavMeshAgent>& a) { return !a || a == &agent; });
}

// Loops over a copy for the same reason as NotifyAgents. An agent added during the loop gets its
// first step on the next run, and a disabled one stays listed but is passed over.
void NavState::StepAgents() {
    const float deltaTime = Time::deltaTime();
    const std::vector<Ref<NavMeshAgent>> current = agents;
    for (const Ref<NavMeshAgent>& agent : current) {
        if (agent && agent->isActiveAndEnabled()) {
            agent->Step(deltaTime);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Helpers shared with the agent

dtQueryFilter MakeQueryFilter(const NavState& state, int areaMask) {
    // A polygon passes when its flags share a bit with the include flags and none with the exclude
    // flags, so a mask of 0 matches nothing. Detour flags are 16 bits wide, hence the cut: a mask
    // of -1 becomes 0xffff.
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    filter.setExcludeFlags(0);
    for (int area = 0; area < NavMesh::MaxAreas; ++area) {
        // The costs are copied into the filter, so a later SetAreaCost affects only filters made
        // after it.
        filter.setAreaCost(area, state.areaCosts[area]);
    }
    return filter;
}

namespace {

// Keeps the polygon whose nearest point is closest to the centre in straight-line distance
// (Detour's own nearest search ranks a point above a polygon by its height above the climb).
class NearestPolyQuery final : public dtPolyQuery {
public:
    // Keeps only the pointer to the centre, so the caller's array must outlive the query.
    NearestPolyQuery(const dtNavMeshQuery& query, const float* center)
        : query_(query), center_(center) {}

    // Detour may hand over the candidates in several batches, so the best result is kept in
    // members between calls. On equal distances the polygon seen first wins.
    void process(const dtMeshTile* /*tile*/, dtPoly** /*polys*/, dtPolyRef* refs,
                 int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            bool over = false;
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], center_, closest, &over))) {
                continue;
            }
            const float d = dtVdistSqr(center_, closest);
            if (d < bestDistanceSqr) {
                bestDistanceSqr = d;
                best = refs[i];
                dtVcopy(bestPoint, closest);
            }
        }
    }

    // Stays 0 when no polygon was accepted; bestPoint and bestDistanceSqr mean something only when
    // it is set.
    dtPolyRef best = 0;
    float bestPoint[3] = {};
    float bestDistanceSqr = FLT_MAX;

private:
    const dtNavMeshQuery& query_;
    const float* center_;
};

} // namespace

NavPoint FindNearestPoint(const NavState& state, const Vector3& position, const float* halfExtents,
                          const dtQueryFilter& filter) {
    NavPoint found;
    // Without a mesh, or with a NaN or infinite coordinate, the result keeps ref 0, which callers
    // test before using the other fields.
    if (!state.query || !IsFiniteVector(position)) {
        return found;
    }
    const auto center = ToDetour(position);
    NearestPolyQuery nearest(*state.query, center.data());
    // Detour selects polygons by whether their bounds overlap the box, so the nearest point of a
    // chosen polygon can itself lie outside it. A caller that needs a strict limit has to check
    // the distance, as SamplePosition does.
    state.query->queryPolygons(center.data(), halfExtents, &filter, &nearest);
    if (nearest.best) {
        found.ref = nearest.best;
        found.position = FromDetour(nearest.bestPoint);
        found.distance = std::sqrt(nearest.bestDistanceSqr);
    }
    return found;
}

// Gives -1 when there is no mesh or the reference does not belong to it, for example one kept from
// a mesh since replaced.
int PolyArea(const NavState& state, dtPolyRef ref) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (!state.mesh || dtStatusFailed(state.mesh->getTileAndPolyByRef(ref, &tile, &poly))) {
        return -1;
    }
    return poly->getArea();
}

// Only the height changes; x and z are kept. Detour's height lookup fails for a point outside the
// polygon's outline, and the point then comes back as it was.
Vector3 SurfacePoint(const NavState& state, dtPolyRef ref, const Vector3& point) {
    float height = 0;
    if (state.query &&
        dtStatusSucceed(state.query->getPolyHeight(ref, ToDetour(point).data(), &height))) {
        return {point.x, height, point.z};
    }
    return point;
}

// Needs a query object and non-zero references at both ends, which callers check first. The result
// is a chain of polygons, not corners; StraightPath turns it into points.
PolyPath FindPolyPath(const NavState& state, const NavPoint& start, const NavPoint& end,
                      const dtQueryFilter& filter) {
    PolyPath path;
    path.polys.resize(kMaxPathPolys);
    int count = 0;
    const dtStatus status = state.query->findPath(
        start.ref, end.ref, ToDetour(start.position).data(), ToDetour(end.position).data(), &filter,
        path.polys.data(), &count, kMaxPathPolys);
    // The buffer was sized for the longest path allowed and is now cut to what Detour wrote. A
    // failed search leaves it empty, which is reported as an invalid path.
    path.polys.resize(dtStatusFailed(status) ? 0 : static_cast<std::size_t>(count));
    if (path.polys.empty()) {
        path.status = NavMeshPathStatus::PathInvalid;
        return path;
    }
    path.end = end.position;
    path.status = NavMeshPathStatus::PathComplete;
    // The first test also catches a path cut off at kMaxPathPolys: if the target is 1500 polygons
    // away, the list stops at 1024 on some other polygon, and the path counts as partial.
    if (path.polys.back() != end.ref || (status & DT_PARTIAL_RESULT) != 0) {
        // Detour ends a partial path on the polygon nearest to the target; the path's end is
        // that polygon's point nearest to it.
        path.status = NavMeshPathStatus::PathPartial;
        float closest[3];
        if (dtStatusSucceed(state.query->closestPointOnPoly(
                path.polys.back(), ToDetour(end.position).data(), closest, nullptr))) {
            path.end = FromDetour(closest);
        }
    }
    return path;
}

std::vector<Vector3> StraightPath(const NavState& state, const Vector3& from,
                                  const PolyPath& path) {
    // Three floats per corner, so corner 2 starts at index 6. Corners beyond kMaxCorners are
    // dropped, and count stays 0 if Detour rejects the input, which gives an empty list.
    std::vector<float> points(kMaxCorners * 3);
    int count = 0;
    state.query->findStraightPath(ToDetour(from).data(), ToDetour(path.end).data(),
                                  path.polys.data(), static_cast<int>(path.polys.size()),
                                  points.data(), nullptr, nullptr, &count, kMaxCorners);
    std::vector<Vector3> corners;
    for (int i = 0; i < count; ++i) {
        corners.push_back(FromDetour(&points[static_cast<std::size_t>(i) * 3]));
    }
    return corners;
}

// ---------------------------------------------------------------------------------------------
// Building

bool NavMesh::Build(std::span<const NavMeshBuildSource> sources,
                    const NavMeshBuildSettings& settings) {
    NavState& state = CurrentNavState();
    // Resolved once and used for both the build and Install, so the stored settings and the reach
    // match the cell sizes the mesh was made with.
    const NavMeshBuildSettings resolved = ResolveSettings(settings);
    std::optional<NavMeshData> data = BuildNavMeshData(sources, resolved);
    const bool built = data && state.Install(*data, resolved);
    if (!built) {
        // Install clears the state itself, but it never runs when the build produced nothing; this
        // takes the old mesh out in that case too.
        state.Remove();
    }
    state.NotifyAgents();
    return built;
}

NavMeshBuildStatus NavMesh::BuildCached(std::span<const NavMeshBuildSource> sources,
                                        const NavMeshBuildSettings& settings,
                                        const std::filesystem::path& cacheFile) {
    NavState& state = CurrentNavState();
    const NavMeshBuildSettings resolved = ResolveSettings(settings);
    // Hashes the resolved settings, the same ones the build gets, so the key describes what really
    // went into the tiles.
    const std::uint64_t hash = HashNavMeshInputs(sources, resolved);
    NavMeshData cached;
    std::string why;
    switch (ReadNavMeshCache(cacheFile, hash, cached, why)) {
    case NavCacheRead::Loaded:
        // A cache can pass the reader's checks and still be refused by Detour; control then leaves
        // the switch and rebuilds, as for a stale or damaged file.
        if (state.Install(cached, resolved)) {
            state.NotifyAgents();
            return NavMeshBuildStatus::LoadedFromCache;
        }
        LogWarning(
            StringFormat("Navigation cache {0} does not load; rebuilding", cacheFile.string()));
        break;
    case NavCacheRead::Stale:
        Log(StringFormat("Navigation cache {0} is out of date; rebuilding", cacheFile.string()));
        break;
    case NavCacheRead::Damaged:
        LogWarning(StringFormat("Navigation cache {0} is damaged ({1}); rebuilding",
                                cacheFile.string(), why));
        break;
    case NavCacheRead::Missing:
        // Nothing is logged, since a missing cache is normal on a first run.
        break;
    }
    std::optional<NavMeshData> data = BuildNavMeshData(sources, resolved);
    if (!data || !state.Install(*data, resolved)) {
        state.Remove();
        state.NotifyAgents();
        return NavMeshBuildStatus::Failed;
    }
    // Written only after Install succeeded, so a mesh Detour refuses never reaches the cache. The
    // status is Built whether or not the write works, since the mesh is already in use.
    WriteNavMeshCache(cacheFile, hash, *data);
    state.NotifyAgents();
    return NavMeshBuildStatus::Built;
}

// Unlike BuildCached it never builds or writes anything. Only the Loaded case touches the state,
// and the other outcomes return before Install.
bool InstallShippedNavMesh(const std::filesystem::path& file,
                           std::span<const NavMeshBuildSource> sources,
                           const NavMeshBuildSettings& settings) {
    NavState& state = CurrentNavState();
    const NavMeshBuildSettings resolved = ResolveSettings(settings);
    NavMeshData shipped;
    std::string why;
    switch (ReadNavMeshCache(file, HashNavMeshInputs(sources, resolved), shipped, why)) {
    case NavCacheRead::Loaded:
        if (state.Install(shipped, resolved)) {
            state.NotifyAgents();
            return true;
        }
        LogWarning(StringFormat("Navigation mesh {0} does not load", file.string()));
        return false;
    case NavCacheRead::Stale:
        Log(StringFormat("Navigation mesh {0} was made from other geometry; it is not used",
                         file.string()));
        return false;
    case NavCacheRead::Damaged:
        LogWarning(StringFormat("Navigation mesh {0} is damaged ({1}); it is not used",
                                file.string(), why));
        return false;
    case NavCacheRead::Missing:
        return false;
    }
    return false;
}

void NavMesh::RemoveAllNavMeshData() {
    NavState& state = CurrentNavState();
    state.Remove();
    state.NotifyAgents();
}

bool NavMesh::hasNavMesh() {
    return CurrentNavState().mesh != nullptr;
}

NavMeshBuildSettings NavMesh::buildSettings() {
    const NavState& state = CurrentNavState();
    // The state keeps its last settings after Remove, so the mesh is tested to avoid reporting
    // those of a mesh that is gone.
    return state.mesh ? state.settings : NavMeshBuildSettings{};
}

// ---------------------------------------------------------------------------------------------
// Queries

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
    hit = Miss();
    const NavState& state = CurrentNavState();
    // Written as a negated comparison so that NaN is rejected as well. A distance of 0 is allowed
    // and accepts only a point lying on the mesh.
    if (!state.query || !(maxDistance >= 0) || !std::isfinite(maxDistance)) {
        return false;
    }
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    const NavPoint nearest =
        FindNearestPoint(state, sourcePosition, extents, MakeQueryFilter(state, areaMask));
    // The search box is a cube, but the limit is a radius. With maxDistance 1, a point 0.8 away on
    // each axis is inside the cube yet about 1.39 away, and is refused here.
    if (!nearest.ref || nearest.distance > maxDistance) {
        return false;
    }
    hit.position = nearest.position;
    hit.normal = Vector3::zero();
    hit.distance = nearest.distance;
    hit.mask = MaskOfArea(PolyArea(state, nearest.ref));
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition,
                            int areaMask, NavMeshPath& path) {
    // The caller's path is reset before anything can fail, so a false return never leaves old
    // corners behind.
    path.status = NavMeshPathStatus::PathInvalid;
    path.ClearCorners();
    const NavState& state = CurrentNavState();
    if (!state.query) {
        return false;
    }
    const dtQueryFilter filter = MakeQueryFilter(state, areaMask);
    // Both ends are first moved onto the mesh within the agent's reach, so the corners start at
    // the snapped point and not at sourcePosition itself.
    const NavPoint start = FindNearestPoint(state, sourcePosition, state.reach.data(), filter);
    const NavPoint end = FindNearestPoint(state, targetPosition, state.reach.data(), filter);
    if (!start.ref || !end.ref) {
        return false;
    }
    const PolyPath found = FindPolyPath(state, start, end, filter);
    if (found.status == NavMeshPathStatus::PathInvalid) {
        return false;
    }
    path.corners = StraightPath(state, start.position, found);
    // A partial path also returns true; callers that must reach the target have to look at the
    // status.
    path.status = found.status;
    return !path.corners.empty();
}

// Returns true when the ray is blocked and false when it gets to the target. Detour follows the
// ray across polygons in the horizontal plane only, so heights are taken from the surface
// afterwards.
bool NavMesh::Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit,
                      int areaMask) {
    hit = Miss();
    const NavState& state = CurrentNavState();
    const dtQueryFilter filter = MakeQueryFilter(state, areaMask);
    const NavPoint start = state.query
                               ? FindNearestPoint(state, sourcePosition, state.reach.data(), filter)
                               : NavPoint{};
    // A ray that cannot start on the mesh, or has no usable target, counts as blocked on the spot,
    // with distance 0.
    if (!start.ref || !IsFiniteVector(targetPosition)) {
        hit.position = sourcePosition;
        hit.distance = 0;
        hit.hit = true;
        return true;
    }
    float t = 0;
    float normal[3] = {};
    std::vector<dtPolyRef> visited(kMaxPathPolys);
    int visitedCount = 0;
    const dtStatus status = state.query->raycast(
        start.ref, ToDetour(start.position).data(), ToDetour(targetPosition).data(), &filter, &t,
        normal, visited.data(), &visitedCount, kMaxPathPolys);
    // Ruling out an empty list here keeps the index of the last visited polygon valid below.
    if (dtStatusFailed(status) || visitedCount == 0) {
        hit.position = start.position;
        hit.distance = 0;
        hit.hit = true;
        return true;
    }
    const dtPolyRef last = visited[static_cast<std::size_t>(visitedCount) - 1];
    // This is the polygon the ray ended in, so for a blocked ray the mask tells the area in front
    // of the edge, not what lies beyond it.
    hit.mask = MaskOfArea(PolyArea(state, last));
    // Detour reports FLT_MAX when the ray met no edge; any other value is the fraction of the way
    // covered.
    if (t == FLT_MAX) {
        hit.position = SurfacePoint(state, last, targetPosition);
        hit.distance = Vector3::Distance(start.position, hit.position);
        hit.normal = Vector3::zero();
        hit.hit = false;
        return false;
    }
    // From x = 0 to x = 8 with t = 0.25 the ray stops at x = 2. The interpolated height may be off
    // the ground, which SurfacePoint corrects.
    const Vector3 stop = Vector3::LerpUnclamped(start.position, targetPosition, t);
    hit.position = SurfacePoint(state, last, stop);
    hit.distance = Vector3::Distance(start.position, hit.position);
    hit.normal = FromDetour(normal);
    // The edge's normal faces back along the ray, into the part of the mesh it came through.
    if (Vector3::Dot(hit.normal, targetPosition - start.position) > 0) {
        // For a ray along +x and a normal of (1, 0, 0) the dot product is positive, so the normal
        // becomes (-1, 0, 0).
        hit.normal = -hit.normal;
    }
    hit.hit = true;
    return true;
}

bool NavMesh::FindClosestEdge(const Vector3& sourcePosition, NavMeshHit& hit, int areaMask) {
    hit = Miss();
    const NavState& state = CurrentNavState();
    if (!state.query) {
        return false;
    }
    const dtQueryFilter filter = MakeQueryFilter(state, areaMask);
    const NavPoint start = FindNearestPoint(state, sourcePosition, state.reach.data(), filter);
    if (!start.ref) {
        return false;
    }
    float distance = 0;
    float position[3] = {};
    float normal[3] = {};
    // Detour returns the search radius itself when it finds no edge within it, so a distance that
    // large means nothing was found.
    if (dtStatusFailed(state.query->findDistanceToWall(start.ref, ToDetour(start.position).data(),
                                                       kEdgeSearchRadius, &filter, &distance,
                                                       position, normal)) ||
        distance >= kEdgeSearchRadius) {
        return false;
    }
    hit.position = FromDetour(position);
    // Measured from the point snapped to the mesh, not from sourcePosition. The mask below
    // likewise belongs to the polygon of that point.
    hit.distance = distance;
    hit.normal = FromDetour(normal);
    hit.mask = MaskOfArea(PolyArea(state, start.ref));
    hit.hit = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Areas and drawing

int NavMesh::GetAreaFromName(std::string_view name) {
    // The match is exact, including case and the space in "Not Walkable". Other names give -1,
    // which SetAreaCost and GetAreaCost reject as out of range.
    if (name == "Walkable") {
        return WalkableArea;
    }
    if (name == "Not Walkable") {
        return NotWalkableArea;
    }
    if (name == "Jump") {
        return JumpArea;
    }
    return -1;
}

void NavMesh::SetAreaCost(int area, float cost) {
    if (area < 0 || area >= MaxAreas) {
        LogError(
            StringFormat("NavMesh.SetAreaCost: area {0} is outside 0..{1}", area, MaxAreas - 1));
        return;
    }
    // The negated test also catches NaN. Detour's search estimates the remaining cost from the
    // straight-line distance, so a cost below 1 could make it miss the cheapest route.
    if (!(cost >= 1.0f)) {
        LogWarning(
            StringFormat("NavMesh.SetAreaCost: cost {0} of area {1} raised to 1", cost, area));
        cost = 1.0f;
    }
    CurrentNavState().areaCosts[area] = cost;
}

float NavMesh::GetAreaCost(int area) {
    if (area < 0 || area >= MaxAreas) {
        LogError(
            StringFormat("NavMesh.GetAreaCost: area {0} is outside 0..{1}", area, MaxAreas - 1));
        // The same value the constructor gives ordinary areas, so a caller with a bad index still
        // gets a usable cost.
        return 1.0f;
    }
    return CurrentNavState().areaCosts[area];
}

// Lists the detail triangles, which follow the ground height more closely than the flat polygons.
// Vertices are not shared: two triangles give 6 vertices, indices 0 to 5 and 2 areas.
NavMeshTriangulation NavMesh::CalculateTriangulation() {
    NavMeshTriangulation out;
    const NavState& state = CurrentNavState();
    if (!state.mesh) {
        return out;
    }
    const dtNavMesh& mesh = *state.mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        // getMaxTiles counts slots, not loaded tiles, and an empty slot has no header.
        if (!tile || !tile->header) {
            continue;
        }
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are stored as polygons too but are links without a surface, so
            // they have no detail triangles to draw.
            if (poly.getType() != DT_POLYTYPE_GROUND) {
                continue;
            }
            const dtPolyDetail& detail = tile->detailMeshes[p];
            for (int j = 0; j < detail.triCount; ++j) {
                // Each detail triangle takes four bytes: three vertex numbers and a byte of edge
                // flags, which is not needed here.
                const unsigned char* tri = &tile->detailTris[(detail.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Numbers below vertCount mean the polygon's own corners, and the rest count
                    // on into the tile's detail vertices. With vertCount 4, vertBase 10 and number
                    // 5, the vertex is 10 + 5 - 4 = 11, starting at float 33.
                    const float* v =
                        tri[k] < poly.vertCount
                            ? &tile->verts[poly.verts[tri[k]] * 3]
                            : &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
                    // Taken before the vertex is added, so the current size is exactly the index
                    // the vertex is about to get.
                    out.indices.push_back(static_cast<int>(out.vertices.size()));
                    out.vertices.push_back(FromDetour(v));
                }
                out.areas.push_back(poly.getArea());
            }
        }
    }
    return out;
}

} // namespace engine

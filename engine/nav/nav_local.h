#pragma once
// Navigation internals: the per-context state, the Detour objects behind it, the Recast build
// and the cache file. Game code includes nav.h; tests may include this too.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector3.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavMeshAgent;

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct NavQueryDeleter {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

// What a build makes and the cache stores: the mesh layout and each tile's Detour data.
struct NavMeshData {
    dtNavMeshParams params{};
    std::vector<std::vector<unsigned char>> tiles;
};

// The current context's mesh, its query object and the agents that walk on it.
struct NavState {
    NavState();
    ~NavState();

    // Replaces the mesh with one made of data; false (no mesh) when Detour refuses it.
    bool Install(const NavMeshData& data, const NavMeshBuildSettings& settings);
    void Remove();
    // Lets every agent find its place on a new (or no) mesh.
    void NotifyAgents();

    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    void StepAgents();

    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, NavQueryDeleter> query;
    NavMeshBuildSettings settings;
    // How far from the mesh a point may lie and still be put on it, as Detour half extents.
    std::array<float, 3> reach{};
    std::array<float, NavMesh::MaxAreas> areaCosts{};
    // Moves on with every mesh put in or taken out: what was found on the old one is stale.
    std::uint64_t meshVersion = 0;
    std::vector<Ref<NavMeshAgent>> agents;
    int hookId = 0;
};

NavState& CurrentNavState();

// Settings with the automatic cell sizes filled in.
NavMeshBuildSettings ResolveSettings(const NavMeshBuildSettings& settings);

// Builds the tiles with Recast. Empty when nothing walkable came out or the input was unusable.
std::optional<NavMeshData> BuildNavMeshData(std::span<const NavMeshBuildSource> sources,
                                            const NavMeshBuildSettings& settings);

// The cache key: changes with any vertex, index, area or setting.
std::uint64_t HashNavMeshInputs(std::span<const NavMeshBuildSource> sources,
                                const NavMeshBuildSettings& settings);

enum class NavCacheRead { Loaded, Missing, Stale, Damaged };
// Loaded only when every tile has passed a check of all its counts and indices, so Detour can
// take it; Damaged, with the reason in `why`, otherwise.
NavCacheRead ReadNavMeshCache(const std::filesystem::path& file, std::uint64_t hash,
                              NavMeshData& data, std::string& why);
// Writes through a temporary file, so a crash never leaves half a cache behind.
bool WriteNavMeshCache(const std::filesystem::path& file, std::uint64_t hash,
                       const NavMeshData& data);
// Installs the mesh of a file shipped with the content (written like a cache) when it was made
// from exactly these sources and settings. False, with the mesh in place left alone, when the
// file is missing, out of date (logged) or damaged (a warning).
bool InstallShippedNavMesh(const std::filesystem::path& file,
                           std::span<const NavMeshBuildSource> sources,
                           const NavMeshBuildSettings& settings);

// --- query helpers shared by the facade and the agent ---

// Detour takes float triples; a temporary array lives to the end of the call it is passed to.
inline std::array<float, 3> ToDetour(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromDetour(const float* v) {
    return {v[0], v[1], v[2]};
}
inline bool IsFiniteVector(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

dtQueryFilter MakeQueryFilter(const NavState& state, int areaMask);

struct NavPoint {
    dtPolyRef ref = 0;
    Vector3 position;
    float distance = 0;
};
// The point of the mesh nearest to position inside the box of half extents around it (the
// true nearest, by straight-line distance); ref 0 when there is none.
NavPoint FindNearestPoint(const NavState& state, const Vector3& position, const float* halfExtents,
                          const dtQueryFilter& filter);
int PolyArea(const NavState& state, dtPolyRef ref);
// point moved onto the surface of the polygon (point itself when it is outside it).
Vector3 SurfacePoint(const NavState& state, dtPolyRef ref, const Vector3& point);

struct PolyPath {
    std::vector<dtPolyRef> polys;
    Vector3 end; // the target, or the reachable point nearest to it when partial
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
};
PolyPath FindPolyPath(const NavState& state, const NavPoint& start, const NavPoint& end,
                      const dtQueryFilter& filter);
// The corners of a polygon path, from `from` to its end.
std::vector<Vector3> StraightPath(const NavState& state, const Vector3& from, const PolyPath& path);

inline constexpr int kMaxPathPolys = 1024;
inline constexpr int kMaxCorners = 256;

} // namespace engine

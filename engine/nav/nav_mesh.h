#pragma once
// The navigation mesh: built with Recast from a scene's static triangles and queried with
// Detour. There is one mesh per engine context; building or loading one replaces the one before.
// Every query reads the current context's mesh and fails softly (returns false) without one.
//
// Areas: every polygon carries an area index (0 "Walkable", 1 "Not Walkable", 2 "Jump"; up to
// NavMesh::MaxAreas). An area mask has bit (1 << area) set for each area a query may use;
// NavMesh::AllAreas lets every area through.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/types.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

// Triangles the mesh is built from, in world space.
struct NavMeshBuildSource {
    std::vector<Vector3> vertices;
    // Three per triangle. A triangle is walkable when its front face, wound clockwise as seen
    // from the side it faces (the engine's front faces), points up within agentSlope.
    std::vector<int> indices;
    // Area of the walkable triangles. "Not Walkable" sources make no mesh but still block it.
    int area = 0;

    // A box (a level block or a static box collider) with centre, full size and rotation.
    static NavMeshBuildSource Box(const Vector3& center, const Vector3& size,
                                  const Quaternion& rotation = Quaternion::identity(),
                                  int area = 0);
    // A box given in the local space of a transform (BoxCollider center and size), carried into
    // the world by localToWorld, so parent scales and rotations count.
    static NavMeshBuildSource Box(const Matrix4x4& localToWorld, const Vector3& center,
                                  const Vector3& size, int area = 0);
};

struct NavMeshBuildSettings {
    float agentRadius = 0.5f; // metres kept clear of walls and ledges
    float agentHeight = 2.0f; // clearance needed under ceilings, metres
    float agentClimb = 0.4f;  // highest step walked up, metres
    float agentSlope = 45.0f; // steepest walkable slope, degrees
    float cellSize = 0.0f;    // = 0: agentRadius / 3. Horizontal voxel size, metres
    float cellHeight = 0.0f;  // = 0: cellSize / 2. Vertical voxel size, metres
    int tileSize = 128;       // voxels along a tile's side
    float minRegionArea = 2;  // square metres; smaller separate patches are dropped

    static void Reflect(TypeBuilder<NavMeshBuildSettings>& t);
};

enum class NavMeshBuildStatus { Built, LoadedFromCache, Failed };

TESSERA_ENUM(NavMeshPathStatus, int, PathComplete, PathPartial, PathInvalid)

// What a query found. When it found nothing, hit is false, position is infinite and distance
// is infinite.
struct NavMeshHit {
    Vector3 position;
    Vector3 normal; // Raycast, FindClosestEdge: the edge's normal, into the mesh; else zero
    float distance = 0;
    int mask = 0; // 1 << the area at position
    bool hit = false;
};

class NavMeshPath {
public:
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    // From the start to the end of the path (the closest reachable point when partial).
    std::vector<Vector3> corners;

    void ClearCorners() { corners.clear(); }
};

// The mesh's triangles, for drawing and checks.
struct NavMeshTriangulation {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::vector<int> areas; // one per triangle
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    static constexpr int WalkableArea = 0;
    static constexpr int NotWalkableArea = 1;
    static constexpr int JumpArea = 2;
    static constexpr int MaxAreas = 16;

    // Builds the mesh and makes it the current context's. Bad sources are skipped with a log
    // line; with nothing walkable to build from, the old mesh is removed and false returned.
    static bool Build(std::span<const NavMeshBuildSource> sources,
                      const NavMeshBuildSettings& settings = {});
    // As Build, through a cache file keyed by a hash of sources and settings: loads the file
    // when its hash matches, otherwise builds and writes it (making its folder). A stale or
    // damaged file is rebuilt with a log line.
    static NavMeshBuildStatus BuildCached(std::span<const NavMeshBuildSource> sources,
                                          const NavMeshBuildSettings& settings,
                                          const std::filesystem::path& cacheFile);
    static void RemoveAllNavMeshData();
    static bool hasNavMesh();
    // The settings of the current mesh (defaults without one).
    static NavMeshBuildSettings buildSettings();

    // The nearest point of the mesh within maxDistance of sourcePosition.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                               int areaMask);
    // Both ends are first put on the mesh (within an agent's reach). True with a complete or
    // partial path; an end that is not near the mesh gives PathInvalid, no corners and false.
    static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition,
                              int areaMask, NavMeshPath& path);
    // Walks the mesh surface from source toward target. True when an edge stops it first (hit
    // is where); false when it gets through (hit.position is target on the mesh). A source that
    // is not on the mesh stops at once.
    static bool Raycast(const Vector3& sourcePosition, const Vector3& targetPosition,
                        NavMeshHit& hit, int areaMask);
    // The nearest boundary edge of the mesh around sourcePosition.
    static bool FindClosestEdge(const Vector3& sourcePosition, NavMeshHit& hit, int areaMask);

    // -1 for an unknown name.
    static int GetAreaFromName(std::string_view name);
    // Cost per metre of crossing an area in path searches (1, and 2 for Jump, by default).
    // Costs below 1 are raised to 1 with a log line: the search needs them to stay optimal.
    static void SetAreaCost(int area, float cost);
    static float GetAreaCost(int area);

    static NavMeshTriangulation CalculateTriangulation();
};

} // namespace engine

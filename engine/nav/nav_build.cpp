// Building the navigation mesh with Recast: the level's triangles are voxelised tile by tile,
// the walkable voxels eroded by the agent's radius, and the result traced into Detour tiles.

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/nav/nav_local.h"

namespace engine {

// Registers eight settings under names that match the member names. HashNavMeshInputs lists the
// same eight by hand, so a new setting has to be added in both places.
void NavMeshBuildSettings::Reflect(TypeBuilder<NavMeshBuildSettings>& t) {
    t.Field("agentRadius", &NavMeshBuildSettings::agentRadius);
    t.Field("agentHeight", &NavMeshBuildSettings::agentHeight);
    t.Field("agentClimb", &NavMeshBuildSettings::agentClimb);
    t.Field("agentSlope", &NavMeshBuildSettings::agentSlope);
    t.Field("cellSize", &NavMeshBuildSettings::cellSize);
    t.Field("cellHeight", &NavMeshBuildSettings::cellHeight);
    t.Field("tileSize", &NavMeshBuildSettings::tileSize);
    t.Field("minRegionArea", &NavMeshBuildSettings::minRegionArea);
}

// ---------------------------------------------------------------------------------------------
// Box sources

namespace {

// Corner signs of each face, in order around it; the winding is fixed up after transforming.
struct BoxFace {
    // Direction in box space that is transformed along with the corners and serves only to tell
    // which side of the face is outside.
    Vector3 normal;
    // Each component is 1 or -1 and is multiplied by the half size, so one table serves boxes of
    // any size.
    Vector3 corners[4];
};

constexpr BoxFace kBoxFaces[6] = {
    {{1, 0, 0}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
    {{-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
    {{0, 1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
    {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
    {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
    {{0, 0, -1}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},
};

} // namespace

// Emits four vertices and two triangles per face, 24 vertices and 36 indices in total, without
// sharing corners between faces. The sign of a size component is dropped, so a size of -2 gives
// the same box as 2.
NavMeshBuildSource NavMeshBuildSource::Box(const Matrix4x4& localToWorld, const Vector3& center,
                                           const Vector3& size, int area) {
    NavMeshBuildSource source;
    source.area = area;
    const Vector3 half(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f,
                       std::fabs(size.z) * 0.5f);
    for (const BoxFace& face : kBoxFaces) {
        const int first = static_cast<int>(source.vertices.size());
        for (const Vector3& corner : face.corners) {
            source.vertices.push_back(
                localToWorld.MultiplyPoint3x4(center + Vector3::Scale(corner, half)));
        }
        // Decided in world space, so mirrored transforms still give outward front faces.
        const Vector3 outward = localToWorld.MultiplyVector(face.normal);
        const Vector3 faceNormal =
            Vector3::Cross(source.vertices[first + 1] - source.vertices[first],
                           source.vertices[first + 2] - source.vertices[first]);
        // The dot product turns negative when the transform mirrors. For the +X face under
        // identity the cross product points along +X and agrees with outward. With x scaled by -1
        // the cross product still points along +X while outward is now -X, so the face is flipped.
        const bool flip = Vector3::Dot(faceNormal, outward) < 0;
        const int b = flip ? 3 : 1;
        const int d = flip ? 1 : 3;
        // Unflipped, the triangles are corners 0,1,2 and 0,2,3; flipped, they are 0,3,2 and 0,2,1.
        // The direction matters because Prepare reads walkability from the triangle normal, and a
        // top face wound the wrong way would count as a ceiling.
        source.indices.insert(source.indices.end(),
                              {first, first + b, first + 2, first, first + 2, first + d});
    }
    return source;
}

// The centre goes into the matrix as its translation, so the box itself is built around the origin
// and rotates about its own centre.
NavMeshBuildSource NavMeshBuildSource::Box(const Vector3& center, const Vector3& size,
                                           const Quaternion& rotation, int area) {
    return Box(Matrix4x4::TRS(center, rotation, Vector3::one()), Vector3::zero(), size, area);
}

// ---------------------------------------------------------------------------------------------
// Settings

namespace {

// NaN and infinity fail the finite test and take the fallback as well, since a plain comparison
// would let infinity through.
float PositiveOr(float value, float fallback, const char* name) {
    if (std::isfinite(value) && value > 0) {
        return value;
    }
    LogError(StringFormat("Navigation build: {0} must be above 0 (got {1}); using {2}", name, value,
                          fallback));
    return fallback;
}

// Unlike PositiveOr this accepts 0, which is meaningful for a radius, a climb or a minimum area.
float NonNegativeOr(float value, float fallback, const char* name) {
    if (std::isfinite(value) && value >= 0) {
        return value;
    }
    LogError(StringFormat("Navigation build: {0} must not be negative (got {1}); using {2}", name,
                          value, fallback));
    return fallback;
}

} // namespace

// Returns a copy in which bad values are replaced, so the build can divide by the cell sizes. The
// order matters: cellSize may be derived from the radius and cellHeight from cellSize, so each
// must be settled before the next is read. A radius of 0.6 with both cell settings at 0 gives a
// cellSize of 0.2 and a cellHeight of 0.1.
NavMeshBuildSettings ResolveSettings(const NavMeshBuildSettings& settings) {
    const NavMeshBuildSettings defaults;
    NavMeshBuildSettings s = settings;
    s.agentRadius = NonNegativeOr(s.agentRadius, defaults.agentRadius, "agentRadius");
    s.agentHeight = PositiveOr(s.agentHeight, defaults.agentHeight, "agentHeight");
    s.agentClimb = NonNegativeOr(s.agentClimb, defaults.agentClimb, "agentClimb");
    s.agentSlope =
        std::isfinite(s.agentSlope) ? std::clamp(s.agentSlope, 0.0f, 90.0f) : defaults.agentSlope;
    s.minRegionArea = NonNegativeOr(s.minRegionArea, defaults.minRegionArea, "minRegionArea");
    // Zero means "derive it" and has to be handled before PositiveOr, which would report it as an
    // error.
    if (s.cellSize == 0) {
        s.cellSize = s.agentRadius > 0 ? s.agentRadius / 3.0f : 0.1f;
    }
    // The lower limit also applies to derived values: a radius of 0.015 would give cells of 0.005,
    // which are raised to 0.01.
    s.cellSize = std::max(PositiveOr(s.cellSize, 0.1f, "cellSize"), 0.01f);
    if (s.cellHeight == 0) {
        s.cellHeight = s.cellSize * 0.5f;
    }
    s.cellHeight = std::max(PositiveOr(s.cellHeight, 0.05f, "cellHeight"), 0.005f);
    // An out-of-range size falls back to the default instead of the nearest limit, so 2000 does
    // not become 1024.
    if (s.tileSize < 16 || s.tileSize > 1024) {
        LogError(StringFormat("Navigation build: tileSize {0} is outside 16..1024; using {1}",
                              s.tileSize, defaults.tileSize));
        s.tileSize = defaults.tileSize;
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// The Recast build

namespace {

// Recast reports its own failures through the context; they go to the engine log.
class RecastLog final : public rcContext {
public:
    RecastLog() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        // Only errors are forwarded; Recast's warnings and progress messages are dropped here.
        if (category == RC_LOG_ERROR) {
            LogError("Recast: " + std::string(message, static_cast<std::size_t>(length)));
        }
    }
};

// A source checked and put in the form Recast rasterises: flat floats and an area per
// triangle (Recast area = our area + 1, as Recast's 0 means "not walkable").
struct PreparedSource {
    std::vector<float> vertices;
    std::vector<int> triangles;
    // Runs parallel to the triangles, one entry for three indices, and its size doubles as the
    // triangle count when rasterising.
    std::vector<unsigned char> areas;
    float bmin[3];
    float bmax[3];
    // Set for whole sources, because BuildTile rasterises these in a separate, later pass.
    bool notWalkable = false;
};

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Checks a source completely before converting it. A faulty source is logged and left out while
// the build goes on with the others; one with no indices is left out silently.
std::optional<PreparedSource> Prepare(const NavMeshBuildSource& source, int index,
                                      float walkableCos) {
    const auto skip = [index](std::string_view why) {
        LogError(StringFormat("Navigation build: source {0} skipped: {1}", index, why));
        return std::nullopt;
    };
    if (source.area < 0 || source.area >= NavMesh::MaxAreas) {
        return skip(StringFormat("area {0} is outside 0..{1}", source.area, NavMesh::MaxAreas - 1));
    }
    if (source.indices.size() % 3 != 0) {
        return skip("its index count is not a multiple of 3");
    }
    const int vertexCount = static_cast<int>(source.vertices.size());
    for (const int i : source.indices) {
        // This has to pass before the triangle loop below, which uses the indices without checking
        // them.
        if (i < 0 || i >= vertexCount) {
            return skip(StringFormat("index {0} is outside its {1} vertices", i, vertexCount));
        }
    }
    // A NaN or infinite coordinate would spoil the bounds, and with them the tile grid of the
    // whole level.
    if (!std::all_of(source.vertices.begin(), source.vertices.end(), IsFinite)) {
        return skip("a vertex is not finite");
    }
    if (source.indices.empty()) {
        return std::nullopt;
    }

    PreparedSource prepared;
    prepared.vertices.reserve(source.vertices.size() * 3);
    for (const Vector3& v : source.vertices) {
        prepared.vertices.insert(prepared.vertices.end(), {v.x, v.y, v.z});
    }
    prepared.triangles = source.indices;
    const unsigned char walkableArea = static_cast<unsigned char>(source.area + 1);
    for (std::size_t t = 0; t < source.indices.size(); t += 3) {
        const Vector3& a = source.vertices[source.indices[t]];
        const Vector3& b = source.vertices[source.indices[t + 1]];
        const Vector3& c = source.vertices[source.indices[t + 2]];
        // The normal points up when the corners wind the right way: a=(0,0,0), b=(0,0,1),
        // c=(1,0,0) gives (0,1,0). With a 45 degree limit walkableCos is about 0.707, so a 30
        // degree slope (y about 0.87) is walkable and a 60 degree one (0.5) is not. Triangles that
        // fail keep their place with the null area, so they are still rasterised as obstacles.
        const Vector3 normal = Vector3::Cross(b - a, c - a).normalized();
        const bool walkable = source.area != NavMesh::NotWalkableArea && normal.y > walkableCos;
        prepared.areas.push_back(walkable ? walkableArea : RC_NULL_AREA);
    }
    // There is at least one vertex here, since the source has indices and they are all in range.
    rcCalcBounds(prepared.vertices.data(), vertexCount, prepared.bmin, prepared.bmax);
    prepared.notWalkable = source.area == NavMesh::NotWalkableArea;
    return prepared;
}

// Recast objects must be released by Recast's own free functions. Holding them this way releases
// them on each early return of BuildTile.
template <class T, void (*Free)(T*)>
struct RecastDeleter {
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr =
    std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield,
                                   RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr =
    std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Tells three outcomes apart: failed stops the whole build, empty data without failed is a normal
// tile with nothing to walk on, and otherwise data holds a finished Detour tile.
struct TileResult {
    std::vector<unsigned char> data; // empty: nothing walkable in the tile
    int polyCount = 0;
    bool failed = false;
};

// Takes one tile from triangles to Detour data: heightfield, filters, compact heightfield,
// erosion, regions, contours, polygons, height detail. Each stage reads the result of an earlier
// one, so they cannot be reordered freely. Sources are only read, and each tile starts from a
// fresh copy of the base configuration.
TileResult BuildTile(RecastLog& log, const rcConfig& base, const NavMeshBuildSettings& settings,
                     const std::vector<PreparedSource>& sources, int tileX, int tileY,
                     const float* worldMin) {
    TileResult result;
    const auto fail = [&result](const char* step) {
        LogError(StringFormat("Navigation build: {0} failed", step));
        result.failed = true;
        return result;
    };

    rcConfig cfg = base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The tile is widened by the border on each side, so that erosion and regions near its edge
    // take the neighbouring geometry into account. With 64 cells of 0.25 and a border of 6 cells,
    // tile 1 runs from 14.5 to 33.5 past worldMin: 19 units, or the 76 cells of cfg.width. The
    // vertical bounds stay those of the whole level.
    cfg.bmin[0] = worldMin[0] + static_cast<float>(tileX) * tileWorld - border;
    cfg.bmin[2] = worldMin[2] + static_cast<float>(tileY) * tileWorld - border;
    cfg.bmax[0] = worldMin[0] + static_cast<float>(tileX + 1) * tileWorld + border;
    cfg.bmax[2] = worldMin[2] + static_cast<float>(tileY + 1) * tileWorld + border;

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&log, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        return fail("making the heightfield");
    }
    // Compares x and z only, as each tile spans the full height of the level. Sources that merely
    // touch the widened bounds are included.
    const auto overlaps = [&cfg](const PreparedSource& source) {
        return source.bmin[0] <= cfg.bmax[0] && source.bmax[0] >= cfg.bmin[0] &&
               source.bmin[2] <= cfg.bmax[2] && source.bmax[2] >= cfg.bmin[2];
    };
    const auto rasterise = [&](const PreparedSource& source, int mergeThreshold) {
        return rcRasterizeTriangles(&log, source.vertices.data(),
                                    static_cast<int>(source.vertices.size() / 3),
                                    source.triangles.data(), source.areas.data(),
                                    static_cast<int>(source.areas.size()), *solid, mergeThreshold);
    };
    // Blocks do not count here: a tile that holds nothing but "Not Walkable" sources has no floor
    // and can stop early.
    bool anything = false;
    for (const PreparedSource& source : sources) {
        if (!source.notWalkable && overlaps(source)) {
            anything = true;
            if (!rasterise(source, cfg.walkableClimb)) {
                return fail("rasterising");
            }
        }
    }
    if (!anything) {
        return result;
    }
    // Steps an agent can climb count as walkable...
    rcFilterLowHangingWalkableObstacles(&log, cfg.walkableClimb, *solid);
    // ...but "Not Walkable" blocks never do, however low: they go in after that filter, and
    // with no merge threshold, so the walkable floor they stand on cannot outvote them.
    for (const PreparedSource& source : sources) {
        if (source.notWalkable && overlaps(source) && !rasterise(source, -1)) {
            return fail("rasterising");
        }
    }
    // Ledges and spans without head room are not walkable.
    rcFilterLedgeSpans(&log, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&log, cfg.walkableHeight, *solid);

    // The solid heightfield stores the filled spans; the compact one stores the open space above
    // them, which the remaining stages work on. The filters above must therefore be finished by
    // now.
    CompactPtr compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&log, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) {
        return fail("compacting the heightfield");
    }
    // Not needed any more, so its memory is released before the later stages allocate theirs.
    solid.reset();
    // Pulls the walkable area back from walls and edges by the agent's radius, so that the agent's
    // centre can be moved over the mesh like a point.
    if (!rcErodeWalkableArea(&log, cfg.walkableRadius, *compact)) {
        return fail("eroding by the agent radius");
    }
    // The regions are grown from the distance field, so it must be built first. Passing the border
    // size keeps the border cells out of the tile's own regions.
    if (!rcBuildDistanceField(&log, *compact) ||
        !rcBuildRegions(&log, *compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail("building regions");
    }
    ContoursPtr contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&log, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        return fail("tracing contours");
    }
    // Walkable ground can vanish through filtering, erosion or the minimum region area; that is an
    // empty tile, not an error.
    if (contours->nconts == 0) {
        return result;
    }
    PolyMeshPtr polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&log, *contours, cfg.maxVertsPerPoly, *polys)) {
        return fail("building polygons");
    }
    DetailPtr detail(rcAllocPolyMeshDetail());
    // Samples heights from the compact heightfield, which is why that one has to live until here.
    if (!detail || !rcBuildPolyMeshDetail(&log, *polys, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail)) {
        return fail("building the height detail");
    }
    // Must come before dtCreateNavMeshData, which refuses a tile without polygons and would turn
    // an empty tile into a failed build.
    if (polys->npolys == 0) {
        return result;
    }
    // Detour's polygons refer to vertices by 16-bit index. Checking here gives a message that says
    // what to change.
    if (polys->nverts >= 0xffff) {
        return fail("a tile with too many vertices (lower tileSize)");
    }
    for (int i = 0; i < polys->npolys; ++i) {
        // Undoes the shift made in Prepare and gives each area its own flag bit, so query filters
        // can select by flag. A source with area 3 was rasterised as 4, comes back as 3 and gets
        // the flag 1 << 3 = 8.
        const int area = polys->areas[i] - 1;
        polys->areas[i] = static_cast<unsigned char>(area);
        polys->flags[i] = static_cast<unsigned short>(1u << area);
    }

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in world units, unlike the fields of the same names in cfg, which count
    // cells.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    params.tileX = tileX;
    params.tileY = tileY;
    params.tileLayer = 0;
    // The bounds come from the polygon mesh, not from cfg, because cfg's include the border and
    // the vertices are relative to the mesh's own origin.
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        return fail("making the Detour tile");
    }
    // Copied into the vector so that the result owns its bytes, after which Detour's buffer goes
    // back through dtFree, the counterpart of the allocator that made it.
    result.data.assign(data, data + dataSize);
    result.polyCount = polys->npolys;
    dtFree(data);
    return result;
}

// Smallest number of bits that can number the given count of items: 1 gives 0, 5 gives 3 and 8
// gives 3. The value must not exceed 2^31, or the shift runs out of bits.
int Log2Ceil(unsigned value) {
    int bits = 0;
    while ((1u << bits) < value) {
        ++bits;
    }
    return bits;
}

} // namespace

// Expects settings that have been through ResolveSettings, as it divides by the cell sizes
// unchecked. Returns nothing when there is no usable source, the level is too large, a tile fails
// or nothing is walkable; a partial mesh is never returned.
std::optional<NavMeshData> BuildNavMeshData(std::span<const NavMeshBuildSource> sources,
                                            const NavMeshBuildSettings& settings) {
    const float walkableCos = std::cos(settings.agentSlope * Mathf::Deg2Rad);
    std::vector<PreparedSource> prepared;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // The index passed on is the position in the caller's list, so log messages still name the
        // right source after others have been skipped.
        if (auto p = Prepare(sources[i], static_cast<int>(i), walkableCos)) {
            prepared.push_back(std::move(*p));
        }
    }
    if (prepared.empty()) {
        LogWarning("Navigation build: no triangles to build from");
        return std::nullopt;
    }
    float worldMin[3];
    float worldMax[3];
    rcVcopy(worldMin, prepared[0].bmin);
    rcVcopy(worldMax, prepared[0].bmax);
    // Blocks widen the bounds too, so one far outside the level adds tiles to the grid.
    for (const PreparedSource& p : prepared) {
        rcVmin(worldMin, p.bmin);
        rcVmax(worldMax, p.bmax);
    }

    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentSlope;
    // Rounded against the agent: height and radius up, climb down, so the mesh does not promise
    // room that is missing. With cellHeight 0.125 and cellSize 0.25, a height of 1.8 becomes 15
    // cells, a climb of 0.4 becomes 3 and a radius of 0.6 becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are converted from square world units to cells: at a cellSize of 0.25, an area of 2
    // becomes 32 cells.
    cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = settings.tileSize;
    // Erosion reaches walkableRadius cells inwards from the edge of the heightfield, so the border
    // has to be wider than that to keep it out of the tile proper.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    // Only the vertical bounds are set here; BuildTile fills in x and z for each tile.
    cfg.bmin[1] = worldMin[1];
    cfg.bmax[1] = worldMax[1];

    int gridWidth = 0;
    int gridHeight = 0;
    rcCalcGridSize(worldMin, worldMax, cfg.cs, &gridWidth, &gridHeight);
    // Rounds up so that a partly covered tile is still built: 130 cells in tiles of 64 give 3
    // tiles.
    const int tilesX = (gridWidth + cfg.tileSize - 1) / cfg.tileSize;
    const int tilesZ = (gridHeight + cfg.tileSize - 1) / cfg.tileSize;
    // Detour's 32-bit polygon ids share 22 bits between the tile and the polygon index.
    const int tileBits = Log2Ceil(static_cast<unsigned>(std::max(1, tilesX * tilesZ)));
    // At most 14 tile bits leave at least 8 for polygons, or 256 per tile. The cache reader
    // rejects layouts above the same 1 << 14 tiles, so the two limits must change together. The
    // second test keeps the level's height in cells within what a Recast span can store.
    if (tileBits > 14 || (worldMax[1] - worldMin[1]) / cfg.ch > RC_SPAN_MAX_HEIGHT) {
        LogError(StringFormat("Navigation build: the level ({0} x {1} x {2} m) is too large for "
                              "cell size {3}; raise cellSize or tileSize",
                              worldMax[0] - worldMin[0], worldMax[1] - worldMin[1],
                              worldMax[2] - worldMin[2], cfg.cs));
        return std::nullopt;
    }
    const int polyBits = 22 - tileBits;

    RecastLog log;
    NavMeshData data;
    // The origin and tile width must match the placement in BuildTile, because Detour works out a
    // position's tile from them.
    rcVcopy(data.params.orig, worldMin);
    data.params.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    data.params.tileHeight = data.params.tileWidth;
    // A grid of 3 by 2 tiles needs 3 bits, which gives room for 8 tiles and leaves 19 bits, or
    // 524288 polygons, per tile.
    data.params.maxTiles = 1 << tileBits;
    data.params.maxPolys = 1 << polyBits;
    for (int z = 0; z < tilesZ; ++z) {
        for (int x = 0; x < tilesX; ++x) {
            // Detour's tile y runs along world z, hence z in the place of tileY.
            TileResult tile = BuildTile(log, cfg, settings, prepared, x, z, worldMin);
            if (tile.failed) {
                return std::nullopt;
            }
            // A polygon index beyond this would not fit its share of the polygon id.
            if (tile.polyCount > data.params.maxPolys) {
                LogError("Navigation build: a tile has too many polygons; lower tileSize");
                return std::nullopt;
            }
            // Empty tiles are left out, so the list can be shorter than the grid; each tile
            // carries its own coordinates in its header.
            if (!tile.data.empty()) {
                data.tiles.push_back(std::move(tile.data));
            }
        }
    }
    if (data.tiles.empty()) {
        LogWarning("Navigation build: nothing is walkable for these agent settings");
        return std::nullopt;
    }
    return data;
}

// ---------------------------------------------------------------------------------------------
// The cache key

namespace {

// A running hash over the bytes fed to it. The result depends on their order, and the
// multiplication is meant to wrap around at 64 bits.
class Fnv1a {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
        }
    }
    // Hashes the object's raw bytes, so pass only plain numbers: padding inside a struct would
    // make equal values hash differently.
    template <class T>
    void Value(const T& value) {
        Bytes(&value, sizeof(value));
    }
    // Works on the bit pattern, so 0.0 and -0.0 give different hashes although they compare equal.
    void Float(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        Value(bits);
    }
    std::uint64_t hash() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// Bump when the build changes in a way that makes old caches wrong.
constexpr std::uint32_t kBuildRevision = 1;

} // namespace

// Covers what BuildNavMeshData reads, plus the build revision. An input left out here would let an
// outdated cache pass as current. Settings are hashed as given, so a cellSize of 0 and the value
// derived from it produce different keys; writing and reading a cache must use the same form.
// Reordering the sources changes the key too.
std::uint64_t HashNavMeshInputs(std::span<const NavMeshBuildSource> sources,
                                const NavMeshBuildSettings& settings) {
    Fnv1a h;
    h.Value(kBuildRevision);
    for (const float f :
         {settings.agentRadius, settings.agentHeight, settings.agentClimb, settings.agentSlope,
          settings.cellSize, settings.cellHeight, settings.minRegionArea}) {
        h.Float(f);
    }
    h.Value(static_cast<std::int32_t>(settings.tileSize));
    h.Value(static_cast<std::uint64_t>(sources.size()));
    for (const NavMeshBuildSource& source : sources) {
        h.Value(static_cast<std::int32_t>(source.area));
        // Counts go in ahead of their contents, so that moving an element from one list to the
        // next cannot yield the same byte stream. The casts fix the width of each number whatever
        // the platform's size_t is.
        h.Value(static_cast<std::uint64_t>(source.vertices.size()));
        for (const Vector3& v : source.vertices) {
            h.Float(v.x);
            h.Float(v.y);
            h.Float(v.z);
        }
        h.Value(static_cast<std::uint64_t>(source.indices.size()));
        for (const int i : source.indices) {
            h.Value(static_cast<std::int32_t>(i));
        }
    }
    return h.hash();
}

} // namespace engine

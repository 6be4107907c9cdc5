/*
 * Tests the on-disk cache of navigation meshes: BuildCached has to load the file when the inputs
 * are the same, and to rebuild and rewrite it when they differ or the file is bad. A typical test
 * builds a level, changes the inputs or the bytes on disk, builds again and reads the returned
 * status, the captured log and a path around a wall. The mesh is engine-wide state, so some tests
 * remove it first to be sure that the path comes from the new build or load.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/nav/nav.h"
#include "engine/nav/nav_local.h"
#include "tests/engine/nav/nav_test_level.h"

namespace engine::nav_test {

// Gives each test an engine Context and a cache path in its data folder, with console logging off
// because several tests provoke log lines on purpose. file is initialized from context, so it has
// to stay declared after it.
class NavCacheTest : public ::testing::Test {
protected:
    void SetUp() override { SetConsoleLogging(false); }
    void TearDown() override { SetConsoleLogging(true); }

    // Queries whatever mesh is loaded at the moment and so serves as its fingerprint: tests
    // compare the corners before and after a reload. It returns a value, so it has to use EXPECT;
    // ASSERT works only in functions that return void.
    std::vector<Vector3> PathAroundTheWall() {
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        return path.corners;
    }

    Context context;
    // In a folder that does not exist yet: the cache makes it.
    const std::filesystem::path file =
        std::filesystem::path(context.dataFolder()) / "navigation" / "level.navcache";
};

TEST_F(NavCacheTest, SecondBuildLoadsTheFirstOnesMesh) {
    const std::vector<NavMeshBuildSource> sources = LevelSources();
    ASSERT_EQ(NavMesh::BuildCached(sources, {}, file), NavMeshBuildStatus::Built);
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::vector<Vector3> built = PathAroundTheWall();

    NavMesh::RemoveAllNavMeshData();
    ASSERT_EQ(NavMesh::BuildCached(sources, {}, file), NavMeshBuildStatus::LoadedFromCache);
    EXPECT_EQ(PathAroundTheWall(), built);

    // A fresh engine (the next run of the game) loads it too.
    {
        Context next;
        EXPECT_EQ(NavMesh::BuildCached(sources, {}, file), NavMeshBuildStatus::LoadedFromCache);
        EXPECT_EQ(PathAroundTheWall(), built);
    }
}

TEST_F(NavCacheTest, ChangedInputsRebuild) {
    ASSERT_EQ(NavMesh::BuildCached(LevelSources(), {}, file), NavMeshBuildStatus::Built);

    struct Case {
        const char* what;
        std::vector<NavMeshBuildSource> sources;
        NavMeshBuildSettings settings;
    };
    NavMeshBuildSettings wider;
    wider.agentRadius = 0.6f;
    std::vector<NavMeshBuildSource> jumpFloor = LevelSources();
    jumpFloor[0].area = NavMesh::JumpArea;
    const Case cases[] = {
        {"a moved block", LevelSources({0, 1.5f, 1}), {}},
        {"a wider agent", LevelSources(), wider},
        {"another area", jumpFloor, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the first level's cache, then the change.
        ASSERT_NE(NavMesh::BuildCached(LevelSources(), {}, file), NavMeshBuildStatus::Failed);
        // The capture starts after the reset above, which from the second round on is a rebuild
        // too and must not supply the expected line.
        LogCapture capture;
        EXPECT_EQ(NavMesh::BuildCached(c.sources, c.settings, file), NavMeshBuildStatus::Built);
        EXPECT_TRUE(capture.Contains("out of date"));
        EXPECT_EQ(NavMesh::BuildCached(c.sources, c.settings, file),
                  NavMeshBuildStatus::LoadedFromCache);
    }

    // The rebuilt mesh is the new level's: the wall moved by 1 along z.
    ASSERT_NE(NavMesh::BuildCached(LevelSources({0, 1.5f, 1}), {}, file),
              NavMeshBuildStatus::Failed);
    NavMeshHit hit;
    // Raycast returns true when the line is blocked. The line at 6.8 is blocked though it lies
    // farther from the middle than the open one at -6.2, which fits a wall shifted toward positive
    // z.
    EXPECT_FALSE(NavMesh::Raycast({-5, 0, -6.2f}, {5, 0, -6.2f}, hit, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::Raycast({-5, 0, 6.8f}, {5, 0, 6.8f}, hit, NavMesh::AllAreas));
}

TEST_F(NavCacheTest, DamagedFilesRebuildWithALogLine) {
    const std::vector<NavMeshBuildSource> sources = LevelSources();
    ASSERT_EQ(NavMesh::BuildCached(sources, {}, file), NavMeshBuildStatus::Built);
    const auto size = std::filesystem::file_size(file);

    const auto damage = [this](const std::function<void(std::fstream&)>& how) {
        // Opening for both in and out edits the file in place, since out alone would empty it. The
        // stream closes when the lambda returns, so the bytes are written before the next build
        // reads them.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        how(f);
    };
    const std::function<void(std::fstream&)> damages[] = {
        [size](std::fstream& f) { // a flipped byte deep in the tile data
            f.seekp(static_cast<std::streamoff>(size / 2));
            f.put('\x5a');
            f.seekp(static_cast<std::streamoff>(size / 2 + 1));
            f.put('\xa5');
        },
        [](std::fstream& f) { f.write("JUNK", 4); }, // not a cache file
    };
    // Each round ends with a cache that loads again, so the next damage starts from a good file.
    for (const auto& how : damages) {
        damage(how);
        LogCapture capture;
        EXPECT_EQ(NavMesh::BuildCached(sources, {}, file), NavMeshBuildStatus::Built);
        EXPECT_TRUE(capture.Contains("damaged"));
        EXPECT_EQ(NavMesh::BuildCached(sources, {}, file), NavMeshBuildStatus::LoadedFromCache);
    }

    // Cut short.
    std::filesystem::resize_file(file, size / 3);
    LogCapture capture;
    EXPECT_EQ(NavMesh::BuildCached(sources, {}, file), NavMeshBuildStatus::Built);
    EXPECT_TRUE(capture.Contains("damaged"));
    EXPECT_FALSE(PathAroundTheWall().empty());
}

// The cache's own checksum, recomputed after an edit, as someone who changes the file would.
void RewriteChecksum(std::vector<unsigned char>& bytes) {
    constexpr std::size_t kHeader = 32;
    // The first 32 bytes are left out of the sum, and the sum is stored at offset 16 among them,
    // so writing it does not change it. The steps have to match the cache's own, or an edited file
    // would be turned down for its checksum alone.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = kHeader; i < bytes.size(); ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    std::memcpy(bytes.data() + 16, &hash, sizeof hash);
}

template <class T>
void Put(std::vector<unsigned char>& bytes, std::size_t at, T value) {
    // A failed ASSERT leaves just this function, not the calling test. Callers name T so that the
    // width fits the field: Put<unsigned short> writes 60000 as two bytes, where a deduced int
    // would overwrite the two after it as well. memcpy is used because the offset need not be
    // aligned for T.
    ASSERT_LE(at + sizeof value, bytes.size());
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Where the parts of the first tile start in the file, by Detour's layout.
struct TileLayout {
    // Byte offsets from the start of the file, not of the tile, so they can go straight to Put.
    std::size_t header, verts, polys, detailMeshes, detailTris, bvTree;
};

// Walks the tile's sections in Detour's order, adding up their sizes from the counts in the
// header. It has to be given unedited bytes, because a changed count would shift the offsets after
// it. The tile itself starts at byte 68.
TileLayout FirstTile(const std::vector<unsigned char>& bytes) {
    const std::size_t header = 32 + 32 + 4; // file header, mesh layout, the tile's size
    dtMeshHeader h;
    std::memcpy(&h, bytes.data() + header, sizeof h);
    // Rounds a section's size up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    const auto align = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
    TileLayout t{};
    t.header = header;
    t.verts = header + align(sizeof(dtMeshHeader));
    t.polys = t.verts + align(sizeof(float) * 3 * h.vertCount);
    const std::size_t links = t.polys + align(sizeof(dtPoly) * h.polyCount);
    t.detailMeshes = links + align(sizeof(dtLink) * h.maxLinkCount);
    const std::size_t detailVerts =
        t.detailMeshes + align(sizeof(dtPolyDetail) * h.detailMeshCount);
    t.detailTris = detailVerts + align(sizeof(float) * 3 * h.detailVertCount);
    t.bvTree = t.detailTris + align(4 * h.detailTriCount);
    return t;
}

// One number changed in a tile and the checksum made to match: Detour trusts tile data, so the
// cache must find the lie itself, rebuild the mesh and write a sound cache again.
TEST_F(NavCacheTest, EditedTileWithAMatchingChecksumIsRebuilt) {
    const std::vector<NavMeshBuildSource> sources = LevelSources();
    ASSERT_EQ(NavMesh::BuildCached(sources, {}, file), NavMeshBuildStatus::Built);
    const std::vector<Vector3> built = PathAroundTheWall();
    std::vector<unsigned char> good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const TileLayout t = FirstTile(good);
    const std::size_t poly = t.polys;
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> edit;
    };
    // The offsets 32 + 12 and 32 + 20 point into the mesh layout behind the 32-byte file header;
    // the others lie in the first tile. In a bounding-volume node, i names a polygon when it is 0
    // or more and tells how many nodes to skip when negative, so two rows try both meanings.
    // INT_MIN is the extreme, as its negation does not fit in an int.
    const Case cases[] = {
        {"no links",
         [&](auto& b) { Put<int>(b, t.header + offsetof(dtMeshHeader, maxLinkCount), 0); }},
        {"more polygons than bytes",
         [&](auto& b) { Put<int>(b, t.header + offsetof(dtMeshHeader, polyCount), 1 << 20); }},
        {"negative vertex count",
         [&](auto& b) { Put<int>(b, t.header + offsetof(dtMeshHeader, vertCount), -5); }},
        {"no detail meshes",
         [&](auto& b) { Put<int>(b, t.header + offsetof(dtMeshHeader, detailMeshCount), 0); }},
        {"off-mesh links that are not there",
         [&](auto& b) { Put<int>(b, t.header + offsetof(dtMeshHeader, offMeshConCount), 2); }},
        {"a polygon of 200 corners",
         [&](auto& b) { Put<unsigned char>(b, poly + offsetof(dtPoly, vertCount), 200); }},
        {"a corner past the vertices",
         [&](auto& b) { Put<unsigned short>(b, poly + offsetof(dtPoly, verts), 60000); }},
        {"a neighbour past the polygons",
         [&](auto& b) { Put<unsigned short>(b, poly + offsetof(dtPoly, neis), 60000); }},
        {"a detail mesh past its vertices",
         [&](auto& b) {
             Put<unsigned>(b, t.detailMeshes + offsetof(dtPolyDetail, vertBase), 1u << 30);
         }},
        {"a polygon without detail triangles",
         [&](auto& b) {
             Put<unsigned char>(b, t.detailMeshes + offsetof(dtPolyDetail, triCount), 0);
         }},
        {"tiles a millimetre wide", [&](auto& b) { Put<float>(b, 32 + 12, 0.001f); }},
        {"a detail triangle corner past the vertices",
         [&](auto& b) { Put<unsigned char>(b, t.detailTris, 250); }},
        {"a bounding-volume leaf past the polygons",
         [&](auto& b) { Put<int>(b, t.bvTree + offsetof(dtBVNode, i), 1 << 20); }},
        {"a bounding-volume skip past the last node",
         [&](auto& b) { Put<int>(b, t.bvTree + offsetof(dtBVNode, i), INT_MIN); }},
        {"a tile grid of a billion tiles",
         [&](auto& b) { Put<std::int32_t>(b, 32 + 20, 1 << 30); }},
        {"a tile far off the grid",
         [&](auto& b) { Put<int>(b, t.header + offsetof(dtMeshHeader, x), 0x7fffffff); }},
        {"a NaN vertex",
         [&](auto& b) { Put<float>(b, t.verts, std::numeric_limits<float>::quiet_NaN()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = good;
        c.edit(bytes);
        RewriteChecksum(bytes);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        // Drops the mesh of the previous round, so the path checked below cannot come from it.
        NavMesh::RemoveAllNavMeshData();
        LogCapture capture;
        EXPECT_EQ(NavMesh::BuildCached(sources, {}, file), NavMeshBuildStatus::Built);
        EXPECT_TRUE(capture.Contains("damaged") || capture.Contains("does not load"));
        EXPECT_EQ(PathAroundTheWall(), built);
        EXPECT_EQ(NavMesh::BuildCached(sources, {}, file), NavMeshBuildStatus::LoadedFromCache);
    }
}

TEST_F(NavCacheTest, AnUnwritableCacheStillGivesAMesh) {
    // The cache's folder is a file: the cache cannot be written, the level still gets its mesh.
    const std::filesystem::path blocker = std::filesystem::path(context.dataFolder()) / "blocked";
    // The temporary stream closes at the end of this statement, so the file is in place before the
    // build tries to use it as a folder.
    std::ofstream(blocker) << "a file, not a folder";
    LogCapture capture;
    EXPECT_EQ(NavMesh::BuildCached(LevelSources(), {}, blocker / "level.navcache"),
              NavMeshBuildStatus::Built);
    EXPECT_TRUE(capture.Contains("Navigation cache"));
    EXPECT_FALSE(PathAroundTheWall().empty());
}

TEST(NavCacheHashTest, EveryInputChangesTheKey) {
    const std::vector<NavMeshBuildSource> base = LevelSources();
    const std::uint64_t key = HashNavMeshInputs(base, {});
    // A separately built list gives the same key, so the key depends on contents and not on
    // addresses.
    EXPECT_EQ(HashNavMeshInputs(LevelSources(), {}), key);

    std::vector<NavMeshBuildSource> vertex = base;
    vertex[1].vertices[3].x += 0.001f;
    std::vector<NavMeshBuildSource> index = base;
    // The same indices in another order: a key made from their sum alone would not notice.
    std::swap(index[1].indices[0], index[1].indices[1]);
    std::vector<NavMeshBuildSource> fewer = base;
    fewer.pop_back();
    NavMeshBuildSettings climb;
    climb.agentClimb = 0.5f;
    NavMeshBuildSettings tile;
    tile.tileSize = 64;
    EXPECT_NE(HashNavMeshInputs(vertex, {}), key);
    EXPECT_NE(HashNavMeshInputs(index, {}), key);
    EXPECT_NE(HashNavMeshInputs(fewer, {}), key);
    EXPECT_NE(HashNavMeshInputs(base, climb), key);
    EXPECT_NE(HashNavMeshInputs(base, tile), key);
}

} // namespace engine::nav_test

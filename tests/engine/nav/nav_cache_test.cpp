#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/nav/nav.h"
#include "engine/nav/nav_local.h"
#include "tests/engine/nav/nav_test_level.h"

namespace engine::nav_test {

class NavCacheTest : public ::testing::Test {
protected:
    void SetUp() override { SetConsoleLogging(false); }
    void TearDown() override { SetConsoleLogging(true); }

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
    EXPECT_FALSE(NavMesh::Raycast({-5, 0, -6.2f}, {5, 0, -6.2f}, hit, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::Raycast({-5, 0, 6.8f}, {5, 0, 6.8f}, hit, NavMesh::AllAreas));
}

TEST_F(NavCacheTest, DamagedFilesRebuildWithALogLine) {
    const std::vector<NavMeshBuildSource> sources = LevelSources();
    ASSERT_EQ(NavMesh::BuildCached(sources, {}, file), NavMeshBuildStatus::Built);
    const auto size = std::filesystem::file_size(file);

    const auto damage = [this](const std::function<void(std::fstream&)>& how) {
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

TEST_F(NavCacheTest, AnUnwritableCacheStillGivesAMesh) {
    // The cache's folder is a file: the cache cannot be written, the level still gets its mesh.
    const std::filesystem::path blocker = std::filesystem::path(context.dataFolder()) / "blocked";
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
    EXPECT_EQ(HashNavMeshInputs(LevelSources(), {}), key);

    std::vector<NavMeshBuildSource> vertex = base;
    vertex[1].vertices[3].x += 0.001f;
    std::vector<NavMeshBuildSource> index = base;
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

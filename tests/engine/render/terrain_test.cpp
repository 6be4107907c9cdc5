/*
 * Checks a small terrain from its stored heights up to the surface built from them. MakeTerrain
 * puts one sloping height field on a Terrain component, and the tests read it through TerrainData
 * in grid terms and through Terrain in world terms. Edits go into the data first; the version
 * number and the surface mesh show when the terrain has taken them over.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/render.h"

namespace engine {
namespace {

// A 3 x 3 height field over 20 x 20 units, 10 high, rising along x.
Terrain* MakeTerrain() {
    TerrainData* data = TerrainData::Create(3, {20, 10, 20});
    // Heights are fractions of the full height, row by row with x changing fastest, so each row
    // stands for 0, 5 and 10 units.
    data->SetHeights(0, 0, 3, {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1});
    auto* terrain = GameObject::Create("ground")->AddComponent<Terrain>();
    terrain->SetTerrainData(data);
    return terrain;
}

TEST(TerrainHeights, SamplesAndInterpolates) {
    Context context;
    Terrain* terrain = MakeTerrain();
    const TerrainData* data = terrain->terrainData();

    EXPECT_FLOAT_EQ(data->GetHeight(1, 0), 5);
    EXPECT_FLOAT_EQ(data->GetHeight(9, 9), 10) << "clamped to the grid";
    // A quarter of the width lies midway between the first two columns, at 0 and 5 units.
    EXPECT_FLOAT_EQ(data->GetInterpolatedHeight(0.25f, 0.5f), 2.5f);
    EXPECT_EQ(data->GetHeights(1, 1, 2, 1), (std::vector<float>{0.5f, 1}));

    terrain->transform()->SetPosition({100, 3, -10});
    // World x 115 is 15 units into the terrain, three quarters of its width, which gives 7.5. The
    // terrain's own y of 3 is not added.
    EXPECT_FLOAT_EQ(terrain->SampleHeight({115, 0, 0}), 7.5f);
    EXPECT_FLOAT_EQ(terrain->SampleHeight({0, 0, 0}), 0) << "outside";
    EXPECT_EQ(Terrain::activeTerrain(), terrain);
}

TEST(TerrainHeights, TrianglesCoverTheSurfaceInTheWorld) {
    Context context;
    Terrain* terrain = MakeTerrain();
    terrain->transform()->SetPosition({0, 1, 0});
    std::vector<Vector3> vertices;
    std::vector<int> indices;

    terrain->GetTriangles(vertices, indices);

    ASSERT_EQ(vertices.size(), 9u);
    // Four cells, two triangles each, three indices a triangle.
    ASSERT_EQ(indices.size(), 2u * 2 * 2 * 3);
    // The last vertex of the first row: full height 10 plus the terrain's y of 1.
    EXPECT_EQ(vertices[2], Vector3(20, 11, 0));
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        const Vector3& a = vertices[indices[i]];
        const Vector3 up =
            Vector3::Cross(vertices[indices[i + 1]] - a, vertices[indices[i + 2]] - a);
        EXPECT_GT(up.y, 0) << "clockwise seen from above";
    }
}

TEST(TerrainHeights, RefreshesShowWhenTheSurfaceChanged) {
    Context context;
    Terrain* terrain = MakeTerrain();
    TerrainData* data = terrain->terrainData();
    const unsigned start = terrain->heightsVersion();
    // Reading the mesh before the edit shows later that the delayed change has not reached it.
    EXPECT_FLOAT_EQ(terrain->surfaceMesh()->vertices()[0].y, 0);

    data->SetHeightsDelayLOD(0, 0, 1, {1});
    EXPECT_FLOAT_EQ(data->GetHeight(0, 0), 10) << "the data holds it at once";
    EXPECT_EQ(terrain->heightsVersion(), start) << "the surface waits";
    EXPECT_FLOAT_EQ(terrain->surfaceMesh()->vertices()[0].y, 0);

    terrain->ApplyDelayedHeightmapModification();
    EXPECT_NE(terrain->heightsVersion(), start);
    EXPECT_FLOAT_EQ(terrain->surfaceMesh()->vertices()[0].y, 10);

    const unsigned applied = terrain->heightsVersion();
    // No height was changed since the last apply, yet Flush still moves the version.
    terrain->Flush();
    EXPECT_NE(terrain->heightsVersion(), applied);
}

TEST(TerrainHeights, ABadBlockIsRefused) {
    Context context;
    Terrain* terrain = MakeTerrain();
    LogCapture log;
    // Three values cannot fill a 2 x 2 block, so none of them is written.
    terrain->terrainData()->SetHeights(0, 0, 2, {1, 1, 1});
    EXPECT_FLOAT_EQ(terrain->terrainData()->GetHeight(0, 0), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

} // namespace
} // namespace engine

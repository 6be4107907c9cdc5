/*
 * Checks the geometry of built-in, block-built, edited and combined meshes: sizes, vertex counts,
 * winding and bounds. The winding helper is shared by the primitive, block and combine tests,
 * since a triangle wound the wrong way would otherwise keep the right counts and bounds. The last
 * tests go through a MeshFilter and a renderer, to see that private copies and the object's pose
 * reach the renderer's bounds.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/render.h"

namespace engine {
namespace {

// Every triangle winds clockwise seen from the side its vertex normals face: its
// Cross(b - a, c - a) points the same way as they do.
int TrianglesFacingAgainstTheirNormals(const Mesh& mesh) {
    // There must be one normal for each vertex, because the loop looks both up with the same
    // index. The primitive test asserts this before it calls here.
    const std::vector<int> t = mesh.triangles();
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    int wrong = 0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
        // For (0, 0, 0), (0, 1, 0), (1, 1, 0) this is Cross((0, 1, 0), (1, 1, 0)) = (0, 0, -1), a
        // face seen from -z.
        const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        // The sum stands for the average normal of the corners, which may differ on rounded
        // shapes. Its length does not matter, as only the sign of the dot product is used.
        const Vector3 normal = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
        // Zero counts as wrong too, which catches triangles without area and normals that cancel
        // out.
        if (Vector3::Dot(face, normal) <= 0) {
            ++wrong;
        }
    }
    return wrong;
}

TEST(MeshPrimitives, AreSizedAsTheFamiliarOnesAndFaceOutward) {
    Context context;
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    const Case cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}},    {PrimitiveType::Sphere, {1, 1, 1}},
        {PrimitiveType::Capsule, {1, 2, 1}}, {PrimitiveType::Cylinder, {1, 2, 1}},
        {PrimitiveType::Plane, {10, 0, 10}}, {PrimitiveType::Quad, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const Mesh* mesh = Mesh::CreatePrimitive(c.type);
        const std::string name = EnumName(c.type);
        // These are ASSERTs because the winding check indexes the normals and would read past a
        // short array.
        ASSERT_GT(mesh->vertexCount(), 0) << name;
        ASSERT_EQ(mesh->normals().size(), mesh->vertices().size()) << name;
        ASSERT_EQ(mesh->uv().size(), mesh->vertices().size()) << name;
        EXPECT_EQ(mesh->bounds().center, Vector3::zero()) << name;
        EXPECT_EQ(mesh->bounds().size(), c.size) << name << " " << mesh->bounds().ToString();
        EXPECT_EQ(TrianglesFacingAgainstTheirNormals(*mesh), 0) << name;
        for (const Vector3& normal : mesh->normals()) {
            ASSERT_NEAR(normal.magnitude(), 1, 1e-4f) << name;
        }
    }
    EXPECT_EQ(Mesh::CreatePrimitive(PrimitiveType::Quad)->normals()[0], Vector3(0, 0, -1))
        << "a quad faces a camera looking along +z";
}

TEST(MeshPrimitives, SharedPrimitiveIsMadeOncePerContext) {
    Context context;
    Mesh* cube = Mesh::Primitive(PrimitiveType::Cube);
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube), cube);
    // CreatePrimitive builds a new mesh on each call, so its result may be edited without changing
    // the shared cube.
    EXPECT_NE(Mesh::CreatePrimitive(PrimitiveType::Cube), cube);
    GameObject* obj = CreatePrimitive(PrimitiveType::Cube);
    EXPECT_EQ(obj->GetComponent<MeshFilter>()->sharedMesh(), cube);
    EXPECT_NE(obj->GetComponent<MeshRenderer>()->sharedMaterial(), nullptr);
}

TEST(MeshBlocks, MergeBoxesWithTheirColours) {
    Context context;
    // Each block is a centre, a size and a colour. The blue one reaches x -1 and z -5, the green
    // one x 3.5 and y -1 to 1, and the red one z 0.5, which gives the bounds below.
    const MeshBlock blocks[] = {
        {{0, 0, 0}, {1, 1, 1}, Color::red()},
        {{3, 0, 0}, {1, 2, 1}, Color::green()},
        {{0, 0, -4}, {2, 1, 2}, Color::blue()},
    };
    Mesh* mesh = Mesh::CreateBlocks(blocks);

    // A box has 4 vertices for each of its 6 faces, so every face can have flat normals, and 6 * 2
    // * 3 = 36 indices.
    EXPECT_EQ(mesh->vertexCount(), 3 * 24);
    EXPECT_EQ(mesh->triangles().size(), 3u * 36);
    EXPECT_EQ(mesh->bounds().min(), Vector3(-1, -1, -5));
    EXPECT_EQ(mesh->bounds().max(), Vector3(3.5f, 1, 0.5f));
    // Vertices keep the order of the blocks: red 0 to 23, green 24 to 47, blue 48 to 71.
    EXPECT_EQ(mesh->colors()[0], Color::red());
    EXPECT_EQ(mesh->colors()[24], Color::green());
    EXPECT_EQ(mesh->colors()[71], Color::blue());
    EXPECT_EQ(TrianglesFacingAgainstTheirNormals(*mesh), 0);

    // Appends only the first block, and to the existing submesh.
    mesh->AddBlocks(std::span(blocks, 1));
    EXPECT_EQ(mesh->vertexCount(), 4 * 24);
    EXPECT_EQ(mesh->subMeshCount(), 1);
}

TEST(MeshEditing, RecalculateNormalsFollowsTheWinding) {
    Context context;
    Mesh* mesh = Mesh::Create();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateNormals();
    for (const Vector3& n : mesh->normals()) {
        EXPECT_EQ(n, Vector3(0, 0, -1)); // clockwise seen from -z
    }
    // The bounds are right without a separate call to recalculate them.
    EXPECT_EQ(mesh->bounds().size(), Vector3(1, 1, 0));
}

TEST(MeshEditing, BadTrianglesAndArraysAreRefused) {
    Context context;
    Mesh* mesh = Mesh::Create();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    // A valid triangle goes in first, so the refused calls have something they could damage.
    mesh->SetTriangles({0, 1, 2});
    LogCapture log;

    // Index 3 is past the last of three vertices, two indices make no triangle, and one normal
    // does not match three vertices. Each call logs one error and changes nothing.
    mesh->SetTriangles({0, 1, 3});
    mesh->SetTriangles({0, 1});
    mesh->SetNormals({{0, 0, 1}});

    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(mesh->normals().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST(MeshEditing, SubMeshesKeepTheirOwnTriangles) {
    Context context;
    Mesh* mesh = Mesh::Create();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    // The count is raised before submesh 1 is given triangles.
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles({0, 1, 2}, 0);
    mesh->SetTriangles({0, 2, 3}, 1);
    EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

TEST(MeshEditing, CombineMeshesPlacesEachPart) {
    Context context;
    const Mesh* cube = Mesh::Primitive(PrimitiveType::Cube);
    // The first cube covers x -2.5 to -1.5. The second is stretched to y -1.5 to 1.5 about its own
    // centre and then moved to x 1.5 to 2.5.
    const CombineInstance parts[] = {
        {cube, Matrix4x4::Translate({-2, 0, 0})},
        {cube, Matrix4x4::TRS({2, 0, 0}, Quaternion::identity(), {1, 3, 1})},
    };
    Mesh* merged = Mesh::Create();
    merged->CombineMeshes(parts);
    EXPECT_EQ(merged->vertexCount(), 48);
    EXPECT_EQ(merged->subMeshCount(), 1);
    EXPECT_EQ(merged->bounds().min(), Vector3(-2.5f, -1.5f, -0.5f));
    EXPECT_EQ(merged->bounds().max(), Vector3(2.5f, 1.5f, 0.5f));
    EXPECT_EQ(TrianglesFacingAgainstTheirNormals(*merged), 0);

    // Combining again replaces the earlier result. Unmerged, each part keeps a submesh, but all
    // share one vertex array, so the second part's indices are shifted by the 24 vertices before
    // it.
    merged->CombineMeshes(parts, false);
    EXPECT_EQ(merged->subMeshCount(), 2);
    EXPECT_EQ(merged->GetTriangles(1)[0], 24 + cube->GetTriangles(0)[0]);
}

TEST(MeshFilterMesh, ReadingMeshCopiesTheSharedOne) {
    Context context;
    GameObject* obj = CreatePrimitive(PrimitiveType::Cube);
    auto* filter = obj->GetComponent<MeshFilter>();
    Mesh* shared = filter->sharedMesh();

    Mesh* own = filter->mesh();
    // Empties the copy; the shared cube keeps its 24 vertices, while the renderer's bounds shrink
    // to nothing because it now uses the copy.
    own->SetVertices({});

    EXPECT_NE(own, shared);
    EXPECT_EQ(filter->mesh(), own);
    EXPECT_EQ(shared->vertexCount(), 24);
    EXPECT_EQ(obj->GetComponent<MeshRenderer>()->bounds().size(), Vector3::zero());
}

TEST(RendererBounds, FollowTheObjectsPose) {
    Context context;
    GameObject* obj = CreatePrimitive(PrimitiveType::Cube);
    obj->transform()->SetPosition({10, 0, 0});
    obj->transform()->SetLocalScale({2, 4, 2});
    obj->transform()->SetEulerAngles({0, 45, 0});
    const Bounds b = obj->GetComponent<MeshRenderer>()->bounds();
    EXPECT_EQ(b.center, Vector3(10, 0, 0));
    // Scaling comes before turning: a 2 by 2 square turned 45 degrees about y is as wide as its
    // diagonal, and its height stays 4.
    EXPECT_NEAR(b.size().x, 2 * std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.size().y, 4, 1e-4f);
}

} // namespace
} // namespace engine

#pragma once
// Meshes: vertices with normals, texture coordinates and colours, and triangles in one or more
// sub-meshes (one per material of the renderer). Triangles wind clockwise seen from their front,
// as in the familiar engine.

#include <span>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"

namespace engine {

TESSERA_ENUM(PrimitiveType, int, Sphere, Capsule, Cylinder, Cube, Plane, Quad)

class Mesh;

// One mesh to merge with CombineMeshes, placed by transform.
struct CombineInstance {
    const Mesh* mesh = nullptr;
    Matrix4x4 transform = Matrix4x4::identity();
    int subMeshIndex = 0;
};

// One box of block geometry: its centre and size in the mesh's space, and its colour (written
// to the vertex colours).
struct MeshBlock {
    Vector3 center;
    Vector3 size = Vector3::one();
    Color color = Color::white();
};

class Mesh final : public RenderAsset {
    TESSERA_TYPE(Mesh, RenderAsset)
public:
    Mesh() = default;

    static Mesh* Create();
    // A new mesh of the primitive, sized as the familiar engine's: a unit cube, a sphere of
    // diameter 1, a capsule 2 high, a cylinder 2 high, a 10 x 10 plane facing up, a unit quad
    // facing -z.
    static Mesh* CreatePrimitive(PrimitiveType type);
    // The context's shared mesh of the primitive (what CreatePrimitive objects use). Do not
    // change it: every object made that way draws it.
    static Mesh* Primitive(PrimitiveType type);
    // One mesh of many boxes, six faces each, in the order given: the block geometry of a level.
    static Mesh* CreateBlocks(std::span<const MeshBlock> blocks);
    // The same, appended to this mesh's single sub-mesh.
    void AddBlocks(std::span<const MeshBlock> blocks);

    const std::vector<Vector3>& vertices() const { return vertices_; }
    // Resizes the other vertex arrays that no longer match to empty.
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector2>& uv() const { return uv_; }
    void SetUV(std::vector<Vector2> uv);
    const std::vector<Color>& colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Every sub-mesh's triangles, one after the other: three vertex indices each.
    std::vector<int> triangles() const;
    // Replaces all sub-meshes by one. Indices out of range or a count that is not a multiple of
    // three log and leave the mesh as it was.
    void SetTriangles(std::vector<int> triangles);
    void SetTriangles(std::vector<int> triangles, int subMesh);
    const std::vector<int>& GetTriangles(int subMesh) const;
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);

    // Smooth normals: each vertex gets the area-weighted average of its triangles' normals.
    void RecalculateNormals();
    void RecalculateBounds();
    // Local-space box of the vertices, as of the last RecalculateBounds (SetVertices does it).
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
    void Clear();
    // Replaces this mesh by the merged meshes.
    void CombineMeshes(std::span<const CombineInstance> combine, bool mergeSubMeshes = true,
                       bool useMatrices = true);
    // Kept for the familiar call; every mesh may change.
    void MarkDynamic() {}
    // A deep copy of everything, named "<name> (Instance)" like the familiar engine's copies.
    Mesh* Clone() const;

    // Bumped whenever the GPU copy must be made again.
    unsigned version() const { return version_; }

private:
    bool CheckTriangles(const std::vector<int>& triangles) const;
    void Changed() { ++version_; }

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<int>> subMeshes_;
    Bounds bounds_;
    unsigned version_ = 0;
};

} // namespace engine

/*
 * Builds and edits triangle meshes: ready-made shapes, coloured blocks, combined meshes and the
 * setters for custom geometry. Vertex data sits in parallel arrays, where normals, uvs and colours
 * are each empty or as long as the vertices, and sub-meshes are index lists into those shared
 * vertices. Vertices therefore go in first, since the other setters check against their count and
 * refuse, with a log, what does not fit. The shape builders hand their arrays over through these
 * setters, while blocks and combined meshes write the fields directly. A setter that accepts its
 * input ends by calling Changed.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/render/render_local.h"

namespace engine {

namespace {

// GetTriangles returns a reference to this when there is no such sub-mesh, so it has to outlive
// the call.
const std::vector<int> kNoTriangles;

// Appends the six faces of a box; each face's triangles wind clockwise seen from outside.
void AppendBox(std::vector<Vector3>& vertices, std::vector<Vector3>& normals,
               std::vector<Vector2>& uv, std::vector<Color>* colors, std::vector<int>& triangles,
               const Vector3& center, const Vector3& size, const Color& color) {
    // Each face: its normal and two edge directions (right, up) seen from outside, so that
    // bottom-left, top-left, top-right, bottom-right runs clockwise.
    struct Face {
        Vector3 normal, right, up;
    };
    // In each row the cross product of up and right gives the normal, as in (0, 1, 0) x (1, 0, 0)
    // = (0, 0, -1). A row that broke this would wind its face the wrong way.
    static const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    const Vector3 half = size * 0.5f;
    for (const Face& face : faces) {
        // Read before the corners are added, as the face's indices count from here. The second
        // face of a lone box has base 4 and gets 4, 5, 6 and 4, 6, 7.
        const int base = static_cast<int>(vertices.size());
        const Vector3 c = center + Vector3::Scale(face.normal, half);
        const Vector3 r = Vector3::Scale(face.right, half);
        const Vector3 u = Vector3::Scale(face.up, half);
        // Faces share no corners, because each needs its own normal and uvs.
        const Vector3 corners[4] = {c - r - u, c - r + u, c + r + u, c + r - u};
        const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            vertices.push_back(corners[i]);
            normals.push_back(face.normal);
            uv.push_back(uvs[i]);
            if (colors) {
                colors->push_back(color);
            }
        }
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// Builds meshes of rings and strips, fixing each triangle's winding to face along its normals.
struct Builder {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;

    int Add(const Vector3& p, const Vector3& n, const Vector2& t) {
        vertices.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return static_cast<int>(vertices.size()) - 1;
    }
    // The cross product of the edges points to the side from which the corners run clockwise, as
    // in AppendBox. When it points against the summed corner normals, swapping b and c turns the
    // triangle over. Callers may therefore list corners in either direction, but must first have
    // added normals that point outwards.
    void Triangle(int a, int b, int c) {
        const Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        if (face.sqrMagnitude() < 1e-12f) {
            return; // the pinched corner at a pole
        }
        const Vector3 wanted = normals[a] + normals[b] + normals[c];
        if (Vector3::Dot(face, wanted) < 0) {
            std::swap(b, c);
        }
        triangles.insert(triangles.end(), {a, b, c});
    }
    void Quad(int a, int b, int c, int d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A grid of (columns + 1) x (rows + 1) vertices made by at(column, row); quads between.
    template <class Fn>
    void Grid(int columns, int rows, Fn&& at) {
        // The callback must add exactly one vertex per call, since the quads find their corners by
        // counting from base. With 24 columns the stride is 25, so column 2 of row 1 is base + 27.
        const int base = static_cast<int>(vertices.size());
        for (int row = 0; row <= rows; ++row) {
            for (int column = 0; column <= columns; ++column) {
                at(column, row);
            }
        }
        const int stride = columns + 1;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const int i = base + row * stride + column;
                Quad(i, i + stride, i + stride + 1, i + 1);
            }
        }
    }
    // Moves the arrays out, so a builder serves one mesh. Vertices go first: the normals and uvs
    // are checked against their count, and the indices against their range.
    void Into(Mesh& mesh) {
        mesh.SetVertices(std::move(vertices));
        mesh.SetNormals(std::move(normals));
        mesh.SetUV(std::move(uv));
        mesh.SetTriangles(std::move(triangles));
    }
};

constexpr int kSegments = 24; // around
constexpr int kRings = 16;    // pole to pole

// A sphere of radius r whose upper half is raised by lift and lower half lowered by it (a
// capsule when lift > 0).
void BuildRoundBody(Builder& b, float r, float lift) {
    const int half = kRings / 2;
    // Two rings at the equator when lifted, so the straight middle part gets its own quads.
    const int rows = lift > 0 ? kRings + 1 : kRings;
    b.Grid(kSegments, rows, [&](int column, int row) {
        int ring = row;
        float y0 = 0;
        if (lift > 0) {
            // With 16 rings, row 8 is the equator raised and row 9 the same ring lowered; the
            // quads between them form the straight wall. Later rows run one ring behind, so row 17
            // is ring 16, the bottom pole.
            ring = row <= half ? row : row - 1;
            y0 = row <= half ? lift : -lift;
        }
        const float theta = Mathf::PI * ring / kRings; // from the top pole
        // The last column lands on the first one's position but stays a separate vertex, because u
        // is 1 there and 0 at the start.
        const float phi = 2 * Mathf::PI * column / kSegments;
        const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                        std::sin(theta) * std::sin(phi));
        const float v = 1.0f - static_cast<float>(row) / rows;
        b.Add(n * r + Vector3(0, y0, 0), n, {static_cast<float>(column) / kSegments, v});
    });
}

// A tube of radius 0.5 from y = -1 to y = 1, closed by two caps.
void BuildCylinder(Builder& b) {
    const float r = 0.5f;
    b.Grid(kSegments, 1, [&](int column, int row) {
        const float phi = 2 * Mathf::PI * column / kSegments;
        const Vector3 n(std::cos(phi), 0, std::sin(phi));
        b.Add(n * r + Vector3(0, row == 0 ? -1.0f : 1.0f, 0), n,
              {static_cast<float>(column) / kSegments, static_cast<float>(row)});
    });
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 n(0, side, 0);
        // The caps have vertices of their own, as their normals point straight up or down while
        // the tube's point sideways.
        const int center = b.Add({0, side, 0}, n, {0.5f, 0.5f});
        const int first = static_cast<int>(b.vertices.size());
        for (int i = 0; i <= kSegments; ++i) {
            const float phi = 2 * Mathf::PI * i / kSegments;
            b.Add({std::cos(phi) * r, side, std::sin(phi) * r}, n,
                  {0.5f + std::cos(phi) * 0.5f, 0.5f + std::sin(phi) * 0.5f});
        }
        // A fan around the centre. One index order serves both caps because Triangle flips
        // whichever comes out facing inwards.
        for (int i = 0; i < kSegments; ++i) {
            b.Triangle(center, first + i, first + i + 1);
        }
    }
}

// A sheet of 10 x 10 units around the origin, facing up, with 11 x 11 = 121 vertices. Positions
// fall as the uvs rise: u = 0 lies at x = 5 and u = 1 at x = -5.
void BuildPlane(Builder& b) {
    constexpr int cells = 10;
    b.Grid(cells, cells, [&](int column, int row) {
        const float u = static_cast<float>(column) / cells;
        const float v = static_cast<float>(row) / cells;
        b.Add({5.0f - u * 10.0f, 0, 5.0f - v * 10.0f}, {0, 1, 0}, {u, v});
    });
}

// One unit square, facing -z.
void BuildQuad(Builder& b) {
    const Vector3 n(0, 0, -1);
    const int a = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    const int c = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    const int d = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    const int e = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    b.Quad(a, c, d, e);
}

} // namespace

TESSERA_REFLECT(Mesh) {}

Mesh* Mesh::Create() {
    return Context::Current().CreateAsset<Mesh>();
}

// Makes a new mesh on each call, which the caller can edit; Primitive hands out a shared one.
Mesh* Mesh::CreatePrimitive(PrimitiveType type) {
    Mesh* mesh = Create();
    mesh->SetName(EnumName(type));
    Builder b;
    switch (type) {
    // AppendBox already winds its faces, so the cube needs no Builder and returns before the Into
    // call, which would overwrite it with empty arrays.
    case PrimitiveType::Cube: {
        std::vector<Vector3> vertices, normals;
        std::vector<Vector2> uv;
        std::vector<int> triangles;
        AppendBox(vertices, normals, uv, nullptr, triangles, Vector3::zero(), Vector3::one(),
                  Color::white());
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetUV(std::move(uv));
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }
    case PrimitiveType::Sphere:
        BuildRoundBody(b, 0.5f, 0);
        break;
    case PrimitiveType::Capsule:
        BuildRoundBody(b, 0.5f, 0.5f);
        break;
    case PrimitiveType::Cylinder:
        BuildCylinder(b);
        break;
    case PrimitiveType::Plane:
        BuildPlane(b);
        break;
    case PrimitiveType::Quad:
        BuildQuad(b);
        break;
    default:
        LogError("Unknown primitive type " + std::to_string(static_cast<int>(type)) +
                 "; making a cube");
        // Gives up the empty mesh made above. The second call takes the Cube case, so the
        // recursion stops there.
        Destroy(mesh);
        return CreatePrimitive(PrimitiveType::Cube);
    }
    b.Into(*mesh);
    return mesh;
}

Mesh* Mesh::Primitive(PrimitiveType type) {
    auto& shared = detail::State().primitives;
    // A negative value becomes a huge index here, so the one comparison below catches both ends.
    const auto index = static_cast<std::size_t>(type);
    if (index >= shared.size()) {
        LogError("Unknown primitive type " + std::to_string(static_cast<int>(type)));
        return Primitive(PrimitiveType::Cube);
    }
    // Built on first request and kept in the renderer's state. Later callers get the same mesh, so
    // an edit to it shows wherever it is used.
    if (!shared[index]) {
        shared[index] = CreatePrimitive(type);
    }
    return shared[index].get();
}

Mesh* Mesh::CreateBlocks(std::span<const MeshBlock> blocks) {
    Mesh* mesh = Create();
    mesh->SetName("Blocks");
    mesh->AddBlocks(blocks);
    return mesh;
}

// Appends to the existing geometry and leaves a single sub-mesh, even when no blocks are given.
void Mesh::AddBlocks(std::span<const MeshBlock> blocks) {
    if (subMeshes_.size() > 1) {
        LogWarning("AddBlocks merges the sub-meshes of '" + name() + "' into one");
    }
    std::vector<int> triangles = this->triangles();
    const std::size_t before = vertices_.size();
    // Pads each array to the current vertex count before appending. Otherwise one that was empty
    // would end up too short, and the blocks' values would belong to the wrong vertices.
    normals_.resize(before, Vector3::up());
    uv_.resize(before);
    colors_.resize(before, Color::white());
    // A box has 6 faces of 4 vertices, so 24, and 2 triangles per face, so 36 indices.
    const std::size_t added = blocks.size() * 24;
    vertices_.reserve(before + added);
    normals_.reserve(before + added);
    uv_.reserve(before + added);
    colors_.reserve(before + added);
    triangles.reserve(triangles.size() + blocks.size() * 36);
    for (const MeshBlock& block : blocks) {
        AppendBox(vertices_, normals_, uv_, &colors_, triangles, block.center, block.size,
                  block.color);
    }
    subMeshes_.assign(1, std::move(triangles));
    RecalculateBounds();
    Changed();
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    const std::size_t count = vertices.size();
    vertices_ = std::move(vertices);
    // Attributes survive when the count is unchanged, so moving vertices needs no new uvs or
    // colours. Normals are kept as they were, not recomputed; RecalculateNormals does that.
    if (normals_.size() != count) {
        normals_.clear();
    }
    if (uv_.size() != count) {
        uv_.clear();
    }
    if (colors_.size() != count) {
        colors_.clear();
    }
    // Has to follow the assignment above, as the check uses the new count. A list that no longer
    // fits is emptied but keeps its slot, so the other sub-meshes keep their numbers. Going from
    // 24 vertices to 8 empties a list that holds index 23.
    for (std::vector<int>& sub : subMeshes_) {
        if (!CheckTriangles(sub)) {
            sub.clear();
        }
    }
    RecalculateBounds();
    Changed();
}

namespace {

// An empty array passes, which is how a caller removes normals, uvs or colours.
template <class T>
bool FitsVertices(const std::vector<T>& values, std::size_t vertexCount, const char* what,
                  const std::string& mesh) {
    if (!values.empty() && values.size() != vertexCount) {
        LogError(std::string("Mesh.") + what + " has " + std::to_string(values.size()) +
                     " values for " + std::to_string(vertexCount) + " vertices; ignored",
                 mesh);
        return false;
    }
    return true;
}

} // namespace

void Mesh::SetNormals(std::vector<Vector3> normals) {
    if (FitsVertices(normals, vertices_.size(), "normals", name())) {
        normals_ = std::move(normals);
        Changed();
    }
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    if (FitsVertices(uv, vertices_.size(), "uv", name())) {
        uv_ = std::move(uv);
        Changed();
    }
}

void Mesh::SetColors(std::vector<Color> colors) {
    if (FitsVertices(colors, vertices_.size(), "colors", name())) {
        colors_ = std::move(colors);
        Changed();
    }
}

std::vector<int> Mesh::triangles() const {
    if (subMeshes_.size() == 1) {
        return subMeshes_[0];
    }
    // Sub-meshes index the same vertices, so their lists join without any shift.
    std::vector<int> all;
    for (const std::vector<int>& sub : subMeshes_) {
        all.insert(all.end(), sub.begin(), sub.end());
    }
    return all;
}

// One bad index refuses the whole list; an empty list passes.
bool Mesh::CheckTriangles(const std::vector<int>& triangles) const {
    if (triangles.size() % 3 != 0) {
        LogError("Mesh triangles: " + std::to_string(triangles.size()) +
                     " indices is not a multiple of 3",
                 name());
        return false;
    }
    const int count = vertexCount();
    for (int index : triangles) {
        if (index < 0 || index >= count) {
            LogError("Mesh triangles: index " + std::to_string(index) + " is out of range 0.." +
                         std::to_string(count - 1),
                     name());
            return false;
        }
    }
    return true;
}

// Replaces all sub-meshes by one. A refused list leaves the mesh as it was.
void Mesh::SetTriangles(std::vector<int> triangles) {
    if (!CheckTriangles(triangles)) {
        return;
    }
    subMeshes_.assign(1, std::move(triangles));
    Changed();
}

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    // Index 0 is allowed on a mesh without sub-meshes, and the first one is then made below.
    // Higher ones need SetSubMeshCount beforehand.
    if (subMesh < 0 || subMesh >= std::max(1, subMeshCount())) {
        LogError("SetTriangles: sub-mesh " + std::to_string(subMesh) + " is out of range", name());
        return;
    }
    if (!CheckTriangles(triangles)) {
        return;
    }
    if (subMeshes_.empty()) {
        subMeshes_.resize(1);
    }
    subMeshes_[subMesh] = std::move(triangles);
    Changed();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        // Sub-mesh 0 can only be missing when the mesh has none, as when it is new, so that case
        // is not logged.
        if (subMesh != 0) {
            LogError("GetTriangles: sub-mesh " + std::to_string(subMesh) + " is out of range",
                     name());
        }
        return kNoTriangles;
    }
    return subMeshes_[subMesh];
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 0) {
        LogError("subMeshCount can't be negative", name());
        return;
    }
    // Growing adds empty sub-meshes at the end; shrinking drops the last ones with their
    // triangles.
    subMeshes_.resize(count);
    Changed();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(vertices_.size());
    for (const std::vector<int>& sub : subMeshes_) {
        for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
            const Vector3& a = vertices_[sub[i]];
            // Left unnormalised on purpose of weighting: its length is twice the triangle's area,
            // so larger faces count for more in the sum. Triangles that share a vertex are
            // smoothed together, while faces with their own corners, as in AppendBox, stay flat.
            const Vector3 face =
                Vector3::Cross(vertices_[sub[i + 1]] - a, vertices_[sub[i + 2]] - a);
            normals[sub[i]] += face;
            normals[sub[i + 1]] += face;
            normals[sub[i + 2]] += face;
        }
    }
    for (Vector3& n : normals) {
        n = n.normalized();
    }
    normals_ = std::move(normals);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starts from a vertex rather than zero, which would stretch the bounds of a mesh away from
    // the origin.
    Vector3 lo = vertices_[0];
    Vector3 hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    subMeshes_.clear();
    bounds_ = Bounds();
    Changed();
}

void Mesh::CombineMeshes(std::span<const CombineInstance> combine, bool mergeSubMeshes,
                         bool useMatrices) {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<std::vector<int>> subMeshes;
    bool anyColors = false;
    // Settled before any copying: if one part has colours, the others must supply white so that
    // the array stays as long as the vertices.
    for (const CombineInstance& part : combine) {
        if (part.mesh) {
            anyColors = anyColors || !part.mesh->colors_.empty();
        }
    }
    for (const CombineInstance& part : combine) {
        const Mesh* source = part.mesh;
        if (!source || source == this) {
            LogWarning("CombineMeshes skips an empty (or its own) mesh", name());
            continue;
        }
        const int base = static_cast<int>(vertices.size());
        // Normals need the inverse transpose to stay at right angles to an unevenly scaled
        // surface. Under scale (2, 1, 1) the direction (1, -1, 0) becomes (2, -1, 0), and the
        // normal (1, 1, 0) becomes (0.5, 1, 0), whose dot product with it is 0.
        const Matrix4x4 normalMatrix = part.transform.inverse().transpose();
        for (std::size_t i = 0; i < source->vertices_.size(); ++i) {
            const Vector3& v = source->vertices_[i];
            vertices.push_back(useMatrices ? part.transform.MultiplyPoint3x4(v) : v);
            const Vector3 n = i < source->normals_.size() ? source->normals_[i] : Vector3::up();
            normals.push_back(useMatrices ? normalMatrix.MultiplyVector(n).normalized() : n);
            uv.push_back(i < source->uv_.size() ? source->uv_[i] : Vector2());
            if (anyColors) {
                colors.push_back(i < source->colors_.size() ? source->colors_[i] : Color::white());
            }
        }
        // All the source's vertices were copied, even if only one sub-mesh is wanted, so its
        // indices need just base added. After a 24-vertex cube, index 5 becomes 29.
        const std::vector<int>& triangles = source->GetTriangles(part.subMeshIndex);
        // When merging, the first part used opens the only list; otherwise each part used opens
        // its own, in order.
        if (!mergeSubMeshes || subMeshes.empty()) {
            subMeshes.emplace_back();
        }
        std::vector<int>& into = subMeshes.back();
        for (int index : triangles) {
            into.push_back(base + index);
        }
    }
    // This mesh changes only here, once all parts are read. If every part was skipped, it ends up
    // empty.
    vertices_ = std::move(vertices);
    normals_ = std::move(normals);
    uv_ = std::move(uv);
    colors_ = std::move(colors);
    subMeshes_ = std::move(subMeshes);
    RecalculateBounds();
    Changed();
}

// Copies the fields directly, so the bounds come along without being worked out again.
Mesh* Mesh::Clone() const {
    Mesh* copy = Create();
    copy->vertices_ = vertices_;
    copy->normals_ = normals_;
    copy->uv_ = uv_;
    copy->colors_ = colors_;
    copy->subMeshes_ = subMeshes_;
    copy->bounds_ = bounds_;
    copy->SetName(name() + " Instance");
    return copy;
}

} // namespace engine

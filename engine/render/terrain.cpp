/*
 * Keeps a square grid of heights stored as fractions 0..1 and turns it into world heights,
 * normals, triangles and a drawn mesh. The height unit enters on reading, when GetHeight
 * multiplies a sample by size.y, so a new size rescales the ground without touching the samples.
 * Changes travel by version number: the data raises version_, and the component compares it with
 * builtVersion_ when surfaceMesh is asked for, so several edits between two draws cost one
 * rebuild. Delayed writes change the grid at once but leave the version alone until
 * ApplyDelayedHeightmapModification.
 */
#include "engine/render/terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/transform.h"
#include "engine/render/render_local.h"

namespace engine {

TESSERA_REFLECT(TerrainData) {
    t.Field("heightmapResolution", &TerrainData::resolution_);
    t.Field("size", &TerrainData::size_);
    t.Field("heights", &TerrainData::heights_);
}

TerrainData::TerrainData() {
    heights_.assign(static_cast<std::size_t>(resolution_) * resolution_, 0.0f);
}

TerrainData* TerrainData::Create(int heightmapResolution, const Vector3& size) {
    auto* data = Context::Current().CreateAsset<TerrainData>();
    data->SetHeightmapResolution(heightmapResolution);
    data->SetSize(size);
    return data;
}

// Drops the old heights even when the resolution stays the same, so set the resolution first and
// write heights after it. The lower limit of 2 matters elsewhere: steps are computed as 1 /
// (resolution_ - 1), and interpolation needs two samples along each side.
void TerrainData::SetHeightmapResolution(int resolution) {
    if (resolution < 2 || resolution > 4097) {
        LogError("heightmapResolution " + std::to_string(resolution) +
                     " is outside 2..4097; clamped",
                 name());
        resolution = std::clamp(resolution, 2, 4097);
    }
    resolution_ = resolution;
    heights_.assign(static_cast<std::size_t>(resolution_) * resolution_, 0.0f);
    ++version_;
}

void TerrainData::SetSize(const Vector3& size) {
    // Written as a negated test so that a NaN in any component is refused too, since comparisons
    // with NaN are false. x and z must be above zero because SampleHeight and the normals divide
    // by them; a y of 0 is allowed and gives flat ground.
    if (!(size.x > 0 && size.z > 0 && size.y >= 0)) {
        LogError("Terrain size " + size.ToString() + " is not a size; kept " + size_.ToString(),
                 name());
        return;
    }
    size_ = size;
    ++version_;
}

float TerrainData::GetHeight(int x, int y) const {
    x = std::clamp(x, 0, resolution_ - 1);
    y = std::clamp(y, 0, resolution_ - 1);
    return heights_[static_cast<std::size_t>(y) * resolution_ + x] * size_.y;
}

float TerrainData::GetInterpolatedHeight(float x, float y) const {
    const float fx = Mathf::Clamp01(x) * (resolution_ - 1);
    const float fy = Mathf::Clamp01(y) * (resolution_ - 1);
    // The cell index stops at resolution_ - 2 so that x0 + 1 is still a sample. With 33 samples, x
    // = 1 gives fx = 32, x0 = 31 and tx = 1, which is exactly the last sample.
    const int x0 = std::min(static_cast<int>(fx), resolution_ - 2);
    const int y0 = std::min(static_cast<int>(fy), resolution_ - 2);
    const float tx = fx - x0;
    const float ty = fy - y0;
    const float h00 = GetHeight(x0, y0);
    const float h10 = GetHeight(x0 + 1, y0);
    const float h01 = GetHeight(x0, y0 + 1);
    const float h11 = GetHeight(x0 + 1, y0 + 1);
    return Mathf::Lerp(Mathf::Lerp(h00, h10, tx), Mathf::Lerp(h01, h11, tx), ty);
}

Vector3 TerrainData::GetInterpolatedNormal(float x, float y) const {
    // The slope is the height difference between one sample step either side, divided by the world
    // distance between them. With 33 samples over 100 units the step is 1/32 and that distance is
    // 2 * 100 / 32 = 6.25 units. A surface y = h(x, z) then has the normal (-dh/dx, 1, -dh/dz).
    const float step = 1.0f / (resolution_ - 1);
    const float dx = (GetInterpolatedHeight(x + step, y) - GetInterpolatedHeight(x - step, y)) /
                     (2 * step * size_.x);
    const float dz = (GetInterpolatedHeight(x, y + step) - GetInterpolatedHeight(x, y - step)) /
                     (2 * step * size_.z);
    return Vector3(-dx, 1, -dz).normalized();
}

std::vector<float> TerrainData::GetHeights(int xBase, int yBase, int width, int height) const {
    // Both corners are clamped, so a clipped block has shorter rows than asked for: xBase -2 with
    // width 5 gives columns 0 to 2, three values a row. The caller must work out the clipped width
    // to index the result.
    const int x0 = std::clamp(xBase, 0, resolution_);
    const int y0 = std::clamp(yBase, 0, resolution_);
    const int x1 = std::clamp(xBase + width, 0, resolution_);
    const int y1 = std::clamp(yBase + height, 0, resolution_);
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(std::max(0, x1 - x0)) * std::max(0, y1 - y0));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            out.push_back(heights_[static_cast<std::size_t>(y) * resolution_ + x]);
        }
    }
    return out;
}

void TerrainData::Write(int xBase, int yBase, int width, const std::vector<float>& heights) {
    // The width is tested first because the remainder by zero is undefined. An empty list passes
    // and makes zero rows.
    if (width <= 0 || heights.size() % static_cast<std::size_t>(width) != 0) {
        LogError("SetHeights: " + std::to_string(heights.size()) + " heights do not make rows of " +
                     std::to_string(width),
                 name());
        return;
    }
    const int rows = static_cast<int>(heights.size() / static_cast<std::size_t>(width));
    for (int row = 0; row < rows; ++row) {
        const int y = yBase + row;
        // Cells outside the grid are skipped one by one while the source index keeps counting, so
        // the part of the block that overlaps the grid lands in its right place.
        if (y < 0 || y >= resolution_) {
            continue;
        }
        for (int column = 0; column < width; ++column) {
            const int x = xBase + column;
            if (x >= 0 && x < resolution_) {
                heights_[static_cast<std::size_t>(y) * resolution_ + x] =
                    Mathf::Clamp01(heights[static_cast<std::size_t>(row) * width + column]);
            }
        }
    }
}

void TerrainData::SetHeights(int xBase, int yBase, int width, const std::vector<float>& heights) {
    Write(xBase, yBase, width, heights);
    // The new version shows the whole grid, including earlier delayed writes, so nothing is left
    // pending.
    delayed_ = false;
    ++version_;
}

void TerrainData::SetHeightsDelayLOD(int xBase, int yBase, int width,
                                     const std::vector<float>& heights) {
    Write(xBase, yBase, width, heights);
    // GetHeight and SampleHeight already see the new values from here on; only the version, and
    // with it the mesh, lags behind.
    delayed_ = true;
}

// ---------------------------------------------------------------------------------------------

TESSERA_REFLECT(Terrain) {
    t.Field("terrainData", &Terrain::data_);
    t.Field("materialTemplate", &Terrain::material_);
    t.Field("drawHeightmap", &Terrain::drawHeightmap);
}

Terrain* Terrain::activeTerrain() {
    // The list is in order of enabling, so a terrain that is disabled and enabled again goes to
    // the back and the next one becomes active.
    const auto& terrains = detail::State().registry.terrains;
    return terrains.empty() ? nullptr : terrains.front();
}

std::vector<Terrain*> Terrain::activeTerrains() {
    return detail::State().registry.terrains;
}

void Terrain::OnEnable() {
    detail::State().registry.terrains.push_back(this);
}

void Terrain::OnDisable() {
    std::erase(detail::State().registry.terrains, this);
}

void Terrain::OnDestroy() {
    // The surface mesh was made by this component and goes with it; the terrain data and the
    // material are left alone.
    if (Mesh* mesh = mesh_.get()) {
        Destroy(mesh);
    }
}

void Terrain::SetTerrainData(TerrainData* data) {
    data_ = data;
    ++flushes_;
    // The new data may happen to have the same version number as the old, so the built version is
    // set to a value that a counter starting at 0 does not normally reach.
    builtVersion_ = ~0u;
}

unsigned Terrain::heightsVersion() const {
    const TerrainData* data = data_.get();
    // Folds both counters into one number: 2 flushes and data version 5 give 2 * 7919 + 5 = 15843.
    // Compare it only for equality, since changing the data can make it smaller.
    return flushes_ * 7919u + (data ? data->version() : 0u);
}

float Terrain::SampleHeight(const Vector3& worldPosition) const {
    const TerrainData* data = data_.get();
    if (!data) {
        return 0;
    }
    // Only the position is taken off, as GetTriangles only adds it: rotation and scale do not
    // affect the surface here. The result is bilinear, so inside a cell that is not flat it can
    // differ a little from the two triangles drawn there.
    const Vector3 local = worldPosition - transform()->position();
    const float u = local.x / data->size().x;
    const float v = local.z / data->size().z;
    if (u < 0 || u > 1 || v < 0 || v > 1) {
        return 0;
    }
    return data->GetInterpolatedHeight(u, v);
}

void Terrain::Flush() {
    // Moving the terrain changes no height, yet GetTriangles bakes the position into its vertices.
    // Raising this counter changes heightsVersion(), which tells users of the triangles to fetch
    // them again.
    ++flushes_;
    builtVersion_ = ~0u;
}

void Terrain::ApplyDelayedHeightmapModification() {
    // Without pending writes this does nothing, so it may be called freely. Terrains that share
    // the data all follow from one call, because the version belongs to the data.
    if (TerrainData* data = data_.get(); data && data->delayed_) {
        data->delayed_ = false;
        ++data->version_;
    }
}

namespace {

// The grid of the height field in the terrain's space.
void BuildSurface(const TerrainData& data, std::vector<Vector3>& vertices,
                  std::vector<int>* indices, std::vector<Vector3>* normals,
                  std::vector<Vector2>* uv) {
    const int n = data.heightmapResolution();
    const Vector3& size = data.size();
    const float step = 1.0f / (n - 1);
    vertices.reserve(static_cast<std::size_t>(n) * n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = x * step;
            const float v = y * step;
            vertices.push_back({u * size.x, data.GetHeight(x, y), v * size.z});
            if (normals) {
                normals->push_back(data.GetInterpolatedNormal(u, v));
            }
            if (uv) {
                uv->push_back({u, v});
            }
        }
    }
    if (!indices) {
        return;
    }
    // Two triangles of three indices for each cell: 33 samples a side make 32 * 32 * 6 = 6144
    // indices over 1089 vertices.
    indices->reserve(static_cast<std::size_t>(n - 1) * (n - 1) * 6);
    for (int y = 0; y + 1 < n; ++y) {
        for (int x = 0; x + 1 < n; ++x) {
            const int a = y * n + x; // the corner with the smallest x and z
            // With n = 33 the first cell has a = 0 and b = 33, giving triangles (0, 33, 34) and
            // (0, 34, 1), which share the diagonal from a to b + 1.
            const int b = a + n;     // one step along z
            // Clockwise seen from above: along z, then along x.
            indices->insert(indices->end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
}

} // namespace

void Terrain::GetTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    vertices.clear();
    indices.clear();
    const TerrainData* data = data_.get();
    if (!data) {
        return;
    }
    BuildSurface(*data, vertices, &indices, nullptr, nullptr);
    const Vector3 origin = transform()->position();
    for (Vector3& v : vertices) {
        v += origin;
    }
}

Mesh* Terrain::surfaceMesh() {
    const TerrainData* data = data_.get();
    if (!data) {
        return nullptr;
    }
    if (mesh_ && builtVersion_ == data->version()) {
        return mesh_.get();
    }
    // The mesh object is made once and refilled later, so a pointer to it stays good across
    // rebuilds.
    if (!mesh_) {
        mesh_ = Mesh::Create();
        mesh_->SetName(name() + " surface");
    }
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<int> indices;
    BuildSurface(*data, vertices, &indices, &normals, &uv);
    Mesh& mesh = *mesh_;
    // The old triangles must go before the vertices change: after going from 33 to 17 samples,
    // indices up to 1088 would refer to only 289 vertices.
    mesh.Clear();
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::move(indices));
    builtVersion_ = data->version();
    return mesh_.get();
}

} // namespace engine

#pragma once
// Terrain: a height field of the ground. TerrainData holds the grid of heights and the size it
// spans; the Terrain component places it in the world (its transform's position is the corner
// with the smallest x and z) and draws it. Colliders belong to physics: GetTriangles gives the
// surface to whoever builds one, and heightsVersion() says when to build it again.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class TerrainData final : public RenderAsset {
    TESSERA_TYPE(TerrainData, RenderAsset)
public:
    TerrainData();

    static TerrainData* Create(int heightmapResolution, const Vector3& size);

    // Samples along each side (at least 2). Setting it makes every height 0.
    int heightmapResolution() const { return resolution_; }
    void SetHeightmapResolution(int resolution);
    // Width (x), highest height (y) and length (z) in world units.
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);

    // World height (0..size.y) of sample x (along x), y (along z); clamped to the grid.
    float GetHeight(int x, int y) const;
    // World height at normalised position (0..1 each way), bilinear between samples.
    float GetInterpolatedHeight(float x, float y) const;
    // The normal of the surface there, in the terrain's space.
    Vector3 GetInterpolatedNormal(float x, float y) const;
    // A block of normalised heights, rows along z, width values each. Out-of-range blocks are
    // clipped.
    std::vector<float> GetHeights(int xBase, int yBase, int width, int height) const;
    // Writes a block of normalised heights (rows along z, width values each; clamped to 0..1).
    // A count that is not width * height logs and writes nothing.
    void SetHeights(int xBase, int yBase, int width, const std::vector<float>& heights);
    // The same, but the Terrain shows it only after ApplyDelayedHeightmapModification.
    void SetHeightsDelayLOD(int xBase, int yBase, int width, const std::vector<float>& heights);

    // Bumped by every change that reaches the surface.
    unsigned version() const { return version_; }

private:
    friend class Terrain;
    void Write(int xBase, int yBase, int width, const std::vector<float>& heights);

    int resolution_ = 33;
    Vector3 size_{100, 30, 100};
    std::vector<float> heights_; // resolution_ * resolution_, rows along z
    unsigned version_ = 0;
    bool delayed_ = false;
};

class Terrain final : public Behaviour {
    TESSERA_TYPE(Terrain, Behaviour)
public:
    Terrain() = default;

    // The first enabled terrain; nullptr when none.
    static Terrain* activeTerrain();
    static std::vector<Terrain*> activeTerrains();

    TerrainData* terrainData() const { return data_.get(); }
    void SetTerrainData(TerrainData* data);
    // Defaults to a lit grey material.
    Material* materialTemplate() const { return material_.get(); }
    void SetMaterialTemplate(Material* material) { material_ = material; }
    bool drawHeightmap = true;

    // World height of the surface under the world position (0 outside, or without data),
    // measured from the terrain's own y.
    float SampleHeight(const Vector3& worldPosition) const;
    // Makes the surface (drawn mesh and triangles) follow the heights and the transform again;
    // call after moving the terrain or the world around it.
    void Flush();
    // Shows heights written with SetHeightsDelayLOD.
    void ApplyDelayedHeightmapModification();

    // The surface in world space: vertices and three indices a triangle, wound clockwise seen
    // from above. Empty without data.
    void GetTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;
    // Changes whenever the surface GetTriangles gives changes (heights, data or Flush).
    unsigned heightsVersion() const;

    // The mesh drawn, in the terrain's local space, rebuilt when its heights changed.
    Mesh* surfaceMesh();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Ref<TerrainData> data_;
    Ref<Material> material_;
    Ref<Mesh> mesh_;
    unsigned builtVersion_ = ~0u;
    unsigned flushes_ = 0;
};

} // namespace engine

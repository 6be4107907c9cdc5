#pragma once
// Renderers: the components that make an object visible. A renderer holds its materials (one per
// sub-mesh); mesh renderers take their mesh from the MeshFilter beside them.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

TESSERA_ENUM(ShadowCastingMode, int, Off, On, TwoSided, ShadowsOnly)

namespace detail {
struct RenderRegistry;
}

class Renderer : public Behaviour {
    TESSERA_TYPE(Renderer, Behaviour)
public:
    ~Renderer() override;

    // The first material. Reading it the first time makes a copy of the shared material that
    // belongs to this renderer alone (and replaces the shared one in its slot), so changes
    // touch this renderer only; later reads return that copy. The copy is destroyed with the
    // renderer. With no material, the copy is of the default material.
    Material* material();
    void SetMaterial(Material* material);
    // The first material as assigned, shared with every renderer that holds it.
    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* material);
    // Every slot made this renderer's own, as material() does for the first.
    std::vector<Material*> materials();
    void SetMaterials(const std::vector<Material*>& materials);
    std::vector<Material*> sharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& materials) { SetMaterials(materials); }

    // World-space box of what it draws.
    virtual Bounds bounds() const;
    // True when some camera drew it in the last drawn frame.
    bool isVisible() const { return visible_; }

    int sortingOrder = 0; // sprites and blended materials: higher draws on top
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On; // kept; no shadows are drawn
    bool receiveShadows = true;                                  // kept; no shadows are drawn

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Local-space box of what it draws (empty when it draws nothing).
    virtual Bounds localBounds() const { return {}; }
    // Engine use: marks the renderer as drawn (or not) in the frame being drawn.
    void SetVisible(bool visible) { visible_ = visible; }

protected:
    Renderer() = default;

private:
    friend struct detail::RenderRegistry;
    Material* OwnCopy(int slot);

    std::vector<Ref<Material>> materials_;
    std::vector<Ref<Material>> ownCopies_; // made by material(); destroyed with the renderer
    int registryIndex_ = -1;
    bool visible_ = false;
};

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
    TESSERA_TYPE(MeshFilter, Component)
public:
    MeshFilter() = default;
    ~MeshFilter() override;

    // Like Renderer::material(): the first read makes this filter its own copy of the shared
    // mesh, destroyed with the filter.
    Mesh* mesh();
    void SetMesh(Mesh* mesh);
    Mesh* sharedMesh() const { return mesh_.get(); }
    void SetSharedMesh(Mesh* mesh) { mesh_ = mesh; }

private:
    Ref<Mesh> mesh_;
    Ref<Mesh> ownCopy_;
};

class MeshRenderer final : public Renderer {
    TESSERA_TYPE(MeshRenderer, Renderer)
public:
    MeshRenderer() = default;
    Bounds localBounds() const override;
    // The mesh of the MeshFilter beside it; nullptr when there is none.
    Mesh* drawnMesh() const;
};

// Draws its mesh like a MeshRenderer; bones are kept for the familiar calls but do not deform.
class SkinnedMeshRenderer final : public Renderer {
    TESSERA_TYPE(SkinnedMeshRenderer, Renderer)
public:
    SkinnedMeshRenderer() = default;
    Mesh* sharedMesh() const { return mesh_.get(); }
    void SetSharedMesh(Mesh* mesh) { mesh_ = mesh; }
    Transform* rootBone() const { return rootBone_.get(); }
    void SetRootBone(Transform* bone) { rootBone_ = bone; }
    bool updateWhenOffscreen = false;
    Bounds localBounds() const override;

private:
    Ref<Mesh> mesh_;
    Ref<Transform> rootBone_;
};

// Draws a sprite as a flat quad in the object's x-y plane, with alpha blending.
class SpriteRenderer final : public Renderer {
    TESSERA_TYPE(SpriteRenderer, Renderer)
public:
    SpriteRenderer() = default;
    Sprite* sprite() const { return sprite_.get(); }
    void SetSprite(Sprite* sprite) { sprite_ = sprite; }
    Color color = Color::white(); // multiplies the sprite's pixels
    bool flipX = false;
    bool flipY = false;
    Bounds localBounds() const override;
    // The four corners in local space, bottom-left, top-left, top-right, bottom-right, with
    // their texture coordinates (flips applied). False when there is nothing to draw.
    bool LocalQuad(Vector3 (&corners)[4], Vector2 (&uv)[4]) const;

private:
    Ref<Sprite> sprite_;
};

// A new active object at the root of the active scene with a MeshFilter holding the context's
// shared primitive mesh and a MeshRenderer with the default material. Colliders are physics'
// business: add one as the familiar engine's CreatePrimitive would.
GameObject* CreatePrimitive(PrimitiveType type);

} // namespace engine

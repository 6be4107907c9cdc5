/*
 * Implements the components that make objects visible and the materials and meshes they hold.
 * Enabling a renderer enters it in the context's registry, and disabling or destroying it takes it
 * out. The shared accessors hand out what was assigned, while material(), materials() and
 * MeshFilter::mesh() replace it with a private copy on first read and remember that copy for later
 * destruction. For culling and queries, each class supplies a local box that bounds() carries into
 * world space through the transform.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/transform.h"
#include "engine/render/render_local.h"

namespace engine {

namespace {

// The world box around a local box under a pose: the extents are the local ones through the
// absolute values of the matrix.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 center = m.MultiplyPoint3x4(local.center);
    const Vector3& e = local.extents;
    Vector3 extents;
    for (int row = 0; row < 3; ++row) {
        // Absolute values keep negative matrix entries from shrinking the box. Extents (1, 2, 0)
        // turned 90 degrees about z become (2, 1, 0): row 0 is (0, -1, 0) and gives 2, row 1 is
        // (1, 0, 0) and gives 1.
        extents[row] =
            std::abs(m(row, 0)) * e.x + std::abs(m(row, 1)) * e.y + std::abs(m(row, 2)) * e.z;
    }
    Bounds world;
    world.center = center;
    world.extents = extents;
    return world;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TESSERA_REFLECT(Renderer) {
    t.Field("sharedMaterials", &Renderer::materials_);
    t.Field("sortingOrder", &Renderer::sortingOrder);
    t.Field("shadowCastingMode", &Renderer::shadowCastingMode);
    t.Field("receiveShadows", &Renderer::receiveShadows);
}

// Covers a renderer that dies while still registered, which would leave a dangling pointer in the
// registry. FindState() is used because there may be no current context by then.
Renderer::~Renderer() {
    if (registryIndex_ >= 0) {
        if (detail::RenderState* state = detail::FindState()) {
            state->registry.Remove(*this);
        }
    }
}

void Renderer::OnEnable() {
    detail::State().registry.Add(*this);
}

void Renderer::OnDisable() {
    detail::State().registry.Remove(*this);
    // Cleared by hand, since a renderer outside the registry would otherwise keep the answer of
    // the last frame that drew it.
    visible_ = false;
}

void Renderer::OnDestroy() {
    const detail::RenderState& state = detail::State();
    for (const Ref<Material>& copy : ownCopies_) {
        Material* material = copy.get();
        if (!material) {
            continue;
        }
        // A copy handed on to another renderer stays for that one.
        const bool sharedOn =
            std::any_of(state.registry.renderers.begin(), state.registry.renderers.end(),
                        [&](const Renderer* other) {
                            return other != this &&
                                   std::find(other->materials_.begin(), other->materials_.end(),
                                             copy) != other->materials_.end();
                        });
        if (!sharedOn) {
            Destroy(material);
        }
    }
    ownCopies_.clear();
}

// A slot counts as private only while its present material is listed in ownCopies_. After
// SetMaterial() assigns another material, the next read therefore copies again, and the earlier
// copy stays listed until OnDestroy(). The slot must already exist; callers see to that.
Material* Renderer::OwnCopy(int slot) {
    Material* current = materials_[slot].get();
    if (current &&
        std::find(ownCopies_.begin(), ownCopies_.end(), materials_[slot]) != ownCopies_.end()) {
        return current;
    }
    // An empty slot gets a copy of the default material, so edits never reach the default that
    // other renderers share.
    const Material* source = current ? current : detail::DefaultMaterial();
    Material* copy = Material::Create(*source);
    copy->SetName(source->name() + " (Instance)");
    materials_[slot] = copy;
    ownCopies_.emplace_back(copy);
    return copy;
}

Material* Renderer::material() {
    // OwnCopy() indexes the list directly, so a renderer without materials first gets one empty
    // slot.
    if (materials_.empty()) {
        materials_.resize(1);
    }
    return OwnCopy(0);
}

// Replaces the first slot only and makes no copy; further slots keep their materials.
void Renderer::SetMaterial(Material* material) {
    if (materials_.empty()) {
        materials_.resize(1);
    }
    materials_[0] = material;
}

Material* Renderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_[0].get();
}

void Renderer::SetSharedMaterial(Material* material) {
    SetMaterial(material);
}

// Empty slots are filled with copies of the default material too, but an empty list stays empty,
// unlike in material().
std::vector<Material*> Renderer::materials() {
    std::vector<Material*> list;
    for (int slot = 0; slot < static_cast<int>(materials_.size()); ++slot) {
        list.push_back(OwnCopy(slot));
    }
    return list;
}

// The slot count follows the given list. Private copies made earlier are not destroyed here but
// remain in ownCopies_.
void Renderer::SetMaterials(const std::vector<Material*>& materials) {
    materials_.assign(materials.begin(), materials.end());
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> list;
    for (const Ref<Material>& material : materials_) {
        list.push_back(material.get());
    }
    return list;
}

Bounds Renderer::bounds() const {
    return TransformBounds(localBounds(), transform()->localToWorldMatrix());
}

// ---------------------------------------------------------------------------------------------

TESSERA_REFLECT(MeshFilter) {
    t.Field("mesh", &MeshFilter::mesh_);
}

// Destroys only the private copy; a mesh that was merely assigned is left to its other users.
MeshFilter::~MeshFilter() {
    if (Mesh* copy = ownCopy_.get()) {
        if (Context* context = Context::TryCurrent()) {
            context->Destroy(copy);
        }
    }
}

Mesh* MeshFilter::mesh() {
    Mesh* current = mesh_.get();
    // The null test matters: with neither a mesh nor a copy both pointers are null and would
    // compare equal, and the caller would get null instead of a new mesh.
    if (current && current == ownCopy_.get()) {
        return current;
    }
    Mesh* copy = current ? current->Clone() : Mesh::Create();
    mesh_ = copy;
    ownCopy_ = copy;
    return copy;
}

void MeshFilter::SetMesh(Mesh* mesh) {
    mesh_ = mesh;
}

// ---------------------------------------------------------------------------------------------

TESSERA_REFLECT(MeshRenderer) {}

// Looked up on every call, so a filter or mesh changed on the object counts from the next call on.
Mesh* MeshRenderer::drawnMesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

Bounds MeshRenderer::localBounds() const {
    const Mesh* mesh = drawnMesh();
    return mesh ? mesh->bounds() : Bounds();
}

// ---------------------------------------------------------------------------------------------

TESSERA_REFLECT(SkinnedMeshRenderer) {
    t.Field("sharedMesh", &SkinnedMeshRenderer::mesh_);
    t.Field("rootBone", &SkinnedMeshRenderer::rootBone_);
    t.Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}

// The box comes from the mesh alone; the root bone has no part in it.
Bounds SkinnedMeshRenderer::localBounds() const {
    const Mesh* mesh = mesh_.get();
    return mesh ? mesh->bounds() : Bounds();
}

// ---------------------------------------------------------------------------------------------

TESSERA_REFLECT(SpriteRenderer) {
    t.Field("sprite", &SpriteRenderer::sprite_);
    t.Field("color", &SpriteRenderer::color);
    t.Field("flipX", &SpriteRenderer::flipX);
    t.Field("flipY", &SpriteRenderer::flipY);
}

bool SpriteRenderer::LocalQuad(Vector3 (&corners)[4], Vector2 (&uv)[4]) const {
    const Sprite* s = sprite_.get();
    if (!s || !s->texture()) {
        return false;
    }
    const Vector2 size = s->size();
    const Vector2& pivot = s->normalizedPivot();
    // The pivot lands on the local origin. A width of 4 with pivot.x = 0.25 spans x from -1 to 3,
    // and flipX turns that into 1 to -3.
    float x0 = -pivot.x * size.x;
    float x1 = (1 - pivot.x) * size.x;
    float y0 = -pivot.y * size.y;
    float y1 = (1 - pivot.y) * size.y;
    // A flip mirrors the picture about the pivot.
    if (flipX) {
        x0 = -x0;
        x1 = -x1;
    }
    if (flipY) {
        y0 = -y0;
        y1 = -y1;
    }
    const Vector4 r = s->uvRect();
    // Corner numbers keep their texture coordinates through a flip: with flipX, corner 0 lies on
    // the right but still shows the picture's left edge. One flip also reverses the winding of the
    // quad, and two restore it.
    corners[0] = {x0, y0, 0};
    corners[1] = {x0, y1, 0};
    corners[2] = {x1, y1, 0};
    corners[3] = {x1, y0, 0};
    uv[0] = {r.x, r.y};
    uv[1] = {r.x, r.w};
    uv[2] = {r.z, r.w};
    uv[3] = {r.z, r.y};
    return true;
}

Bounds SpriteRenderer::localBounds() const {
    Vector3 corners[4];
    Vector2 uv[4];
    if (!LocalQuad(corners, uv)) {
        return {};
    }
    // Starts from a real corner with zero size, because a default box would pull the origin in
    // even when the quad lies away from it. Encapsulating also copes with the reversed order of
    // flipped corners.
    Bounds box(corners[0], Vector3::zero());
    for (const Vector3& corner : corners) {
        box.Encapsulate(corner);
    }
    return box;
}

// ---------------------------------------------------------------------------------------------

GameObject* CreatePrimitive(PrimitiveType type) {
    GameObject* obj = GameObject::Create(EnumName(type));
    obj->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(type));
    obj->AddComponent<MeshRenderer>()->SetSharedMaterial(detail::DefaultMaterial());
    return obj;
}

} // namespace engine

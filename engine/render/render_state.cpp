/*
 * Keeps what the renderer holds per context: the list of enabled renderers, default materials
 * built on first request, and the GPU device. The material functions fetch the state of the
 * current context, fill an empty slot in it and hand out the same object afterwards. Device() ties
 * the GPU side to the GL context that is current at the call and builds it again when that context
 * has changed.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/gl_device.h"
#include "engine/render/offscreen.h"
#include "engine/render/render_local.h"

namespace engine::detail {

// registryIndex_ is the renderer's position in the list, or -1 when it is out, so a repeated Add
// does nothing and Remove needs no search.
void RenderRegistry::Add(Renderer& renderer) {
    if (renderer.registryIndex_ >= 0) {
        return;
    }
    renderer.registryIndex_ = static_cast<int>(renderers.size());
    renderers.push_back(&renderer);
}

void RenderRegistry::Remove(Renderer& renderer) {
    const int index = renderer.registryIndex_;
    // The slot must hold this very renderer; an index that does not match this list must not evict
    // another entry.
    if (index < 0 || index >= static_cast<int>(renderers.size()) || renderers[index] != &renderer) {
        return;
    }
    // From [A, B, C], removing A moves C to index 0 and leaves [C, B]. When the renderer is itself
    // the last, it is written over itself, which is why its index is set to -1 only at the end.
    Renderer* last = renderers.back();
    renderers[index] = last;
    last->registryIndex_ = index;
    renderers.pop_back();
    renderer.registryIndex_ = -1;
}

// Defined here because deleting the unique_ptr members needs the full GpuDevice and
// OffscreenSurface types, which the header only declares.
RenderState::RenderState() = default;
RenderState::~RenderState() = default;

RenderState& State() {
    return Context::Current().State<RenderState>();
}

// Gives null when no context is current, so destructors can ask at any time.
RenderState* FindState() {
    Context* context = Context::TryCurrent();
    return context ? context->FindState<RenderState>() : nullptr;
}

namespace {

Material* Shared(Ref<Material>& slot, const char* name, const char* shader) {
    if (!slot) {
        slot = Material::Create(shader);
        slot->SetName(name);
    }
    return slot.get();
}

// A soft round spot: what particles look like without a texture of their own.
Texture2D* ParticleTexture(RenderState& state) {
    if (!state.particleTexture) {
        constexpr int size = 32;
        Texture2D* texture = Texture2D::Create(size, size);
        texture->SetName("Default-Particle");
        texture->SetWrapMode(TextureWrapMode::Clamp);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Maps pixel centres into -1..1: x = 0 gives -0.96875 and x = 31 gives 0.96875, so
                // the spot is symmetric.
                const float dx = (x + 0.5f) / size * 2 - 1;
                const float dy = (y + 0.5f) / size * 2 - 1;
                // Without the limit of 1, the square below would make alpha rise again outside the
                // circle; with it the corners are fully clear. Halfway out, d = 0.5 gives alpha
                // 0.25.
                const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                const float a = (1 - d) * (1 - d);
                texture->SetPixel(x, y, Color(1, 1, 1, a));
            }
        }
        texture->Apply();
        state.particleTexture = texture;
    }
    return state.particleTexture.get();
}

} // namespace

Material* DefaultMaterial() {
    return Shared(State().defaultMaterial, "Default-Material", "Standard");
}

Material* SpriteMaterial() {
    return Shared(State().spriteMaterial, "Sprites-Default", "Sprites/Default");
}

Material* ParticleMaterial() {
    RenderState& state = State();
    // Tested before Shared() fills the slot, so the texture is set only at creation and a later
    // change to this material is not overwritten.
    if (!state.particleMaterial) {
        Material* material =
            Shared(state.particleMaterial, "Default-Particle", "Particles/Alpha Blended");
        material->SetMainTexture(ParticleTexture(state));
    }
    return state.particleMaterial.get();
}

Material* TerrainMaterial() {
    RenderState& state = State();
    if (!state.terrainMaterial) {
        Shared(state.terrainMaterial, "Default-Terrain", "Standard")
            ->SetColor(Color(0.55f, 0.6f, 0.45f, 1));
    }
    return state.terrainMaterial.get();
}

GpuDevice* Device() {
    RenderState& state = State();
    if (!Graphics::EnsureContext()) {
        return nullptr;
    }
    void* current = CurrentGlContext();
    if (state.gpu && state.gpu->glContext() != current) {
        // Made under another context (a window that is gone): its names died with it.
        state.gpu->Abandon();
        state.gpu.reset();
    }
    if (!state.gpu) {
        std::string error;
        state.gpu = GpuDevice::Create(current, error);
        if (!state.gpu) {
            // Only the message is limited to once; gpu stays null, so the next call tries to
            // create the device again.
            if (!state.warnedNoContext) {
                LogError("The renderer could not start on this GL context: " + error);
                state.warnedNoContext = true;
            }
            return nullptr;
        }
        state.deviceName = state.gpu->deviceName();
    }
    return state.gpu.get();
}

} // namespace engine::detail

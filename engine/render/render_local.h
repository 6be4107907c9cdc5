#pragma once
// Inside the renderer module: the per-context state (registries of the enabled components,
// render settings, shared default assets, pending screenshots and the GPU side).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain.h"
#include "engine/render/texture.h"

namespace engine::detail {

class GpuDevice;
class OffscreenSurface;

// The enabled components on active objects, kept by their OnEnable and OnDisable so that a frame
// never searches the scenes. Cameras and lights keep their enable order (Camera::main() is the
// first); renderers are many and leave by swapping with the last.
struct RenderRegistry {
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<Renderer*> renderers;
    std::vector<Terrain*> terrains;

    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
};

struct PendingScreenshot {
    std::string path;
    int superSize = 1;
};

struct RenderState {
    RenderState();
    ~RenderState();
    RenderState(const RenderState&) = delete;
    RenderState& operator=(const RenderState&) = delete;

    RenderRegistry registry;
    RenderSettingsData settings;
    int screenWidth = 1280;
    int screenHeight = 720;

    // Shared defaults, made on first use.
    std::array<Ref<Mesh>, 6> primitives;
    Ref<Material> defaultMaterial;
    Ref<Material> spriteMaterial;
    Ref<Material> particleMaterial;
    Ref<Material> terrainMaterial;
    Ref<Texture2D> particleTexture;

    std::vector<PendingScreenshot> screenshots;
    bool screenshotHookAdded = false;
    RenderStats stats;
    bool warnedNoContext = false;
    std::string deviceName;

    // Off-screen context before the GPU objects: members go in reverse, so the GPU objects are
    // deleted while the context that made them still exists.
    std::unique_ptr<OffscreenSurface> offscreen;
    bool offscreenFailed = false;
    std::unique_ptr<GpuDevice> gpu;
};

RenderState& State();
RenderState* FindState();

Material* DefaultMaterial();
Material* SpriteMaterial();
Material* ParticleMaterial();
Material* TerrainMaterial();

// The GPU side with a current GL context (the window's or the renderer's own off-screen one);
// nullptr, logged once, when there is none.
GpuDevice* Device();

// Draws every camera at width x height into the framebuffer, and reads it back (row 0 at the
// top). fbo 0 is the default framebuffer of the current context.
void DrawAllCameras(RenderState& state, unsigned fbo, int width, int height);
Image DrawOffscreen(RenderState& state, Camera* onlyCamera, int width, int height);
void DrawOneCamera(RenderState& state, Camera& camera);
Image ReadRenderTexture(RenderState& state, const RenderTexture& texture);
Image ReadFramebuffer(unsigned fbo, int width, int height);

} // namespace engine::detail

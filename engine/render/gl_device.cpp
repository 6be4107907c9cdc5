/*
 * Renders a frame of the scene through OpenGL 3.3, with GpuDevice owning the GL objects and a
 * short-lived CameraPass doing the drawing for one camera. DrawCameras starts the frame, clears
 * the screen target and sends the cameras through DrawCamera, those that draw into textures first.
 * A pass collects visible renderers and terrain as items, sorts them, then draws opaque items, the
 * sky and blended items. On the way it asks the device for GL copies of meshes, textures and
 * targets, which are cached by instance ID and rebuilt when the source's version changes. The pass
 * also remembers what it last bound, so code that changes GL state behind its back must reset
 * those fields. All of this needs the device's own context to be current.
 */
#include "engine/render/gl_device.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/offscreen.h"

namespace engine::detail {

namespace {

// The layout of one vertex as the buffers hold it: position at byte 0, normal at 12, uv at 24 and
// colour at 32, 36 bytes in all. Meshes, sprites and particles share it, so one surface program
// can draw them all.
struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};
// Vertex arrays are uploaded as raw bytes, so padding added by a new field would change what is
// sent; this stops the build until the size is looked at again.
static_assert(sizeof(GpuVertex) == 36);

// Needs the target vertex array bound and the vertex buffer bound to GL_ARRAY_BUFFER, because
// glVertexAttribPointer records whichever buffer is bound at the call. Refilling that same buffer
// later with glBufferData does not require setting the layout again. The attribute numbers 0 to 3
// have to agree with the inputs of the surface vertex shader.
void SetVertexLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    // GL_TRUE turns the bytes into fractions, so 255 reaches the shader as 1.0 and 0 as 0.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, color)));
}

GpuVertex MakeVertex(const Vector3& p, const Vector3& n, const Vector2& uv, const Color32& c) {
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
}

// Returns a shader the caller must delete, or 0 with the driver's log in error. The failed shader
// is deleted here, so a caller has nothing to free after a 0.
GLuint Compile(GLenum type, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        error = std::string("shader did not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The colour a material draws with: "_Color", doubled "_TintColor" for the particle shaders.
Color DrawColor(const Material& material) {
    Color color = material.HasProperty("_Color") ? material.GetColor("_Color") : Color::white();
    if (material.HasProperty("_TintColor")) {
        // A tint component of 0.5 is neutral, since 0.5 * 2 = 1, while a larger one brightens the
        // base colour.
        color = color * (material.GetColor("_TintColor") * 2.0f);
    }
    return color;
}

// The inverse transpose of the upper 3x3 of m, up to a positive factor (the shader
// normalises), and whether m mirrors.
void NormalMatrix(const Matrix4x4& m, float out[9], bool& mirrored) {
    const float a = m(0, 0), b = m(0, 1), c = m(0, 2);
    const float d = m(1, 0), e = m(1, 1), f = m(1, 2);
    const float g = m(2, 0), h = m(2, 1), i = m(2, 2);
    // Cofactors: det(A) times the inverse transpose.
    const float c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
    const float c10 = c * h - b * i, c11 = a * i - c * g, c12 = b * g - a * h;
    const float c20 = b * f - c * e, c21 = c * d - a * f, c22 = a * e - b * d;
    const float det = a * c00 + b * c01 + c * c02;
    // A negative determinant means the matrix turns left-handed into right-handed. A flattened
    // pose with determinant 0 counts as not mirrored, and as nothing is divided by the determinant
    // it yields no infinities here.
    mirrored = det < 0;
    // The cofactors equal the inverse transpose times det, so a negative det would turn the
    // normals inside out. For a scale of (-2, 1, 1) the cofactor diagonal is (1, -2, -2) and det
    // is -2; the sign flip gives (-1, 2, 2), which is twice the true (-0.5, 1, 1).
    const float s = mirrored ? -1.0f : 1.0f;
    // Column-major, as GL takes it: column j holds row j of the cofactor matrix transposed.
    out[0] = s * c00;
    out[1] = s * c10;
    out[2] = s * c20;
    out[3] = s * c01;
    out[4] = s * c11;
    out[5] = s * c21;
    out[6] = s * c02;
    out[7] = s * c12;
    out[8] = s * c22;
}

constexpr float kIdentity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

} // namespace

// The caller owns the returned program; 0 means failure, with the reason in error. The fragment
// shader is compiled only after the vertex shader succeeded, so error keeps the message of the
// first stage that failed.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    const GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (!fragment) {
        // When the vertex shader is what failed this deletes name 0, which GL silently ignores.
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program,
    // so no one needs to keep their names.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
        error = std::string("program did not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// MirrorOnce shares the repeating mirror, as core GL 3.3 has no mode that mirrors a single time. A
// mode not named here repeats.
GLint GlWrapMode(TextureWrapMode mode) {
    switch (mode) {
    case TextureWrapMode::Clamp:
        return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror:
    case TextureWrapMode::MirrorOnce:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_REPEAT;
    }
}

// ---------------------------------------------------------------------------------------------
// One camera's drawing: clear, collect what it sees, draw opaque then blended.

class CameraPass {
public:
    CameraPass(GpuDevice& device, RenderState& state, Camera& camera, const FrameTarget& target,
               const Rect& viewport)
        : device_(device), state_(state), camera_(camera), target_(target), viewport_(viewport) {}

    // Meant to be called once on a fresh object: the light and item lists are only ever appended
    // to, and the binding cache starts out as unknown. A second call would draw the first call's
    // items again.
    void Run();

private:
    enum class Kind { Mesh, Sprite, Particles };
    struct Item {
        Kind kind = Kind::Mesh;
        Renderer* renderer = nullptr;
        const Material* material = nullptr;
        // Points into the device's mesh cache and is set for Kind::Mesh only. The entry has to
        // stay there until the pass has drawn its items.
        const GpuDevice::GpuMesh* mesh = nullptr;
        int subMesh = 0;
        Matrix4x4 model;
        Bounds bounds;
        float depth = 0;
        // Decides the list an item goes to and is the first sort key within it; lower queues are
        // drawn earlier.
        int queue = 2000;
        int order = 0;
        int layer = 0;
    };
    struct FrameLight {
        const Light* light = nullptr;
        LightType type = LightType::Point;
        Vector3 position;
        Vector3 direction; // where it shines
        // Packing the range into w lets colour and range travel to the shader as one vec4 per
        // light.
        Vector4 color;     // rgb times intensity, range in w
        float cosHalfAngle = 0;
        float intensity = 0;
        int mask = -1;
    };

    bool SetViewport();
    void Clear();
    void DrawSky();
    void SetCameraUniforms();
    void PrepareLights();
    void Collect();
    void AddMesh(Renderer& renderer, const Mesh& mesh, const Matrix4x4& model, const Bounds& bounds,
                 int layer);
    void AddItem(Item item, const Bounds& bounds);
    bool Visible(const Bounds& bounds) const;
    void Draw(const Item& item);
    void DrawMesh(const Item& item);
    void DrawSprite(const Item& item);
    void DrawParticles(const Item& item);
    void DrawStream(const std::vector<GpuVertex>& vertices);
    void BindMaterial(const Material& material, const Texture* textureOverride, bool culled);
    void BindLights(const Item& item);
    void SetModel(const Matrix4x4& model, bool normals);

    GpuDevice& device_;
    RenderState& state_;
    Camera& camera_;
    FrameTarget target_;
    Rect viewport_;
    // The viewport in whole target pixels, as SetViewport rounded it; the projection takes its
    // aspect ratio from this and not from the fractional rectangle.
    Rect pixels_;
    Matrix4x4 view_;
    Matrix4x4 viewProj_;
    Vector4 planes_[6];
    Vector3 cameraPosition_;
    Vector3 cameraForward_;
    Vector3 cameraRight_;
    Vector3 cameraUp_;
    std::vector<FrameLight> lights_;
    std::vector<Item> opaque_;
    std::vector<Item> blended_;

    // What is bound, so that runs of the same material cost nothing.
    const Material* boundMaterial_ = nullptr;
    const Texture* boundTexture_ = nullptr;
    // Kept next to the pointer because a texture's contents can change while its address stays the
    // same.
    unsigned boundTextureVersion_ = 0;
    bool boundLit_ = false;
    int cullState_ = -1;  // 0 off, 1 back faces, 2 back faces of a mirrored pose
    int blendState_ = -1; // BlendMode, or -1 for none yet
    // Points into lights_, so it is valid only while that vector does not grow. PrepareLights
    // fills it completely before the first draw.
    const FrameLight* boundLights_[kMaxLightsPerObject] = {};
    // Starts at -1 so that the first lit object uploads its lights even when there are none: a
    // count of 0 then still differs from what is remembered.
    int boundLightCount_ = -1;
};

// Turns the fractional viewport into pixels and directs GL at it. Returns false for an area
// without pixels, before any GL state has been touched, and Run then skips the camera.
bool CameraPass::SetViewport() {
    const float w = static_cast<float>(target_.width);
    const float h = static_cast<float>(target_.height);
    const int x0 = static_cast<int>(std::lround(viewport_.x * w));
    const int y0 = static_cast<int>(std::lround(viewport_.y * h));
    // The far edges are rounded themselves, not derived from a rounded size, so neighbouring
    // viewports meet without a gap or overlap. On a target 101 wide, a left half ends at 50.5,
    // rounded to 51, and a right half starting at 0.5 begins at the same 51.
    const int x1 = static_cast<int>(std::lround((viewport_.x + viewport_.width) * w));
    const int y1 = static_cast<int>(std::lround((viewport_.y + viewport_.height) * h));
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    pixels_ = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
               static_cast<float>(y1 - y0)};
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    glViewport(x0, y0, x1 - x0, y1 - y0);
    // glClear ignores the viewport but obeys the scissor rectangle; without this, clearing for one
    // camera would wipe what others drew elsewhere on the target.
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
    return true;
}

void CameraPass::Clear() {
    // glClear also obeys the colour and depth masks, so they are opened first; a depth mask left
    // off by blended drawing would keep the old depths.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const Color& bg = camera_.backgroundColor();
    switch (camera_.clearFlags()) {
    case CameraClearFlags::Skybox:
        glClear(GL_DEPTH_BUFFER_BIT); // the sky is drawn after the opaque objects
        break;
    case CameraClearFlags::SolidColor:
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    default:
        break;
    }
}

void CameraPass::DrawSky() {
    // Behind everything at the far plane, so it only fills what the opaque objects left.
    const RenderSettingsData& settings = state_.settings;
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is 1, the same as the far plane, so the comparison has to accept equal
    // values. With GL_LESS the sky would fail wherever nothing had been drawn.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // glUniform calls act on the program in use, so this has to come before the sky's values are
    // set.
    glUseProgram(device_.sky_.name);
    const Matrix4x4 inverse = viewProj_.inverse();
    glUniformMatrix4fv(device_.sky_.invViewProj, 1, GL_FALSE, inverse.m);
    glUniform3f(device_.sky_.sky, settings.skyColor.r, settings.skyColor.g, settings.skyColor.b);
    glUniform3f(device_.sky_.horizon, settings.horizonColor.r, settings.horizonColor.g,
                settings.horizonColor.b);
    glUniform3f(device_.sky_.ground, settings.groundColor.r, settings.groundColor.g,
                settings.groundColor.b);
    // The core profile refuses to draw without a vertex array bound, even when no attribute is
    // read. Three vertices without any buffer are enough for one triangle over the viewport.
    glBindVertexArray(device_.emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++device_.stats_->drawCalls;
    // Back to the surface program, with no GL state taken for granted.
    glUseProgram(device_.surface_.name);
    // Setting these to unknown makes the next BindMaterial and SetModel issue their calls again.
    // The light cache is left alone on purpose: uniforms belong to their program, so the surface
    // program still holds the lights it was given before the sky.
    blendState_ = -1;
    cullState_ = -1;
    boundMaterial_ = nullptr;
}

// Sets what stays the same for all items of the pass. The fog colour is missing here because it
// depends on the blend mode, and BindMaterial sends it.
void CameraPass::SetCameraUniforms() {
    const GpuDevice::Program& p = device_.surface_;
    glUseProgram(p.name);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj_.m);
    glUniformMatrix4fv(p.view, 1, GL_FALSE, view_.m);
    // Sampler unit 0, matching the GL_TEXTURE0 that BindMaterial activates before it binds a
    // texture.
    glUniform1i(p.mainTex, 0);
    const RenderSettingsData& settings = state_.settings;
    const Color ambient = settings.ambientLight * settings.ambientIntensity;
    glUniform3f(p.ambient, ambient.r, ambient.g, ambient.b);
    // 0 means no fog. With fog on, a mode outside 1 to 3 is treated as 3, so the shader receives
    // nothing but 0 to 3.
    int mode = 0;
    if (settings.fog) {
        mode = static_cast<int>(settings.fogMode);
        if (mode < 1 || mode > 3) {
            mode = 3;
        }
    }
    const float start = settings.fogStartDistance;
    // Keeps the end of the fog behind its start, so settings with both equal or swapped do not
    // give a zero or negative span. A start of 10 with an end of 5 becomes 10 to 10.001.
    const float end = std::max(settings.fogEndDistance, start + 1e-3f);
    glUniform1i(p.fogMode, mode);
    glUniform3f(p.fogParams, settings.fogDensity, start, end);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
}

// Copies the lights' state once per pass, so that BindLights can test them against many items
// without asking the scene again. Lights without positive intensity and area lights are left out,
// and culling by layer and range waits until an item is known.
void CameraPass::PrepareLights() {
    for (const Light* light : state_.registry.lights) {
        if (light->intensity() <= 0 || light->type() == LightType::Area) {
            continue;
        }
        FrameLight f;
        f.light = light;
        f.type = light->type();
        f.position = light->transform()->position();
        f.direction = light->transform()->forward();
        const Color c = light->color() * light->intensity();
        // The minimum range keeps the division by range in BindLights away from zero.
        f.color = {c.r, c.g, c.b, std::max(light->range(), 1e-3f)};
        // spotAngle is the full cone in degrees, so an angle of 60 gives cos(30°), about 0.866.
        // With a cosine stored, a cone test needs only a dot product.
        f.cosHalfAngle = std::cos(light->spotAngle() * 0.5f * Mathf::Deg2Rad);
        f.intensity = light->intensity();
        f.mask = light->cullingMask();
        lights_.push_back(f);
    }
}

// Tests the box against the six planes that Run derives. It may keep a box that lies just outside
// a corner of the frustum, which costs a draw call, but a box rejected here is wholly outside one
// plane.
bool CameraPass::Visible(const Bounds& b) const {
    for (const Vector4& plane : planes_) {
        const float distance =
            plane.x * b.center.x + plane.y * b.center.y + plane.z * b.center.z + plane.w;
        // How far the box extends towards the inside of the plane. For the plane (1, 0, 0, 5) and
        // an x extent of 2, a centre at x = -6 gives -1 + 2 = 1 and is kept; one at -8 gives -3 +
        // 2 = -1 and is culled. Only the sign matters, so the planes need no normalising.
        const float reach = std::abs(plane.x) * b.extents.x + std::abs(plane.y) * b.extents.y +
                            std::abs(plane.z) * b.extents.z;
        if (distance + reach < 0) {
            return false;
        }
    }
    return true;
}

// Finishes an item and files it. Depth is measured along the view direction, not as plain
// distance, so it orders objects the way the depth buffer does.
void CameraPass::AddItem(Item item, const Bounds& bounds) {
    item.bounds = bounds;
    item.depth = Vector3::Dot(bounds.center - cameraPosition_, cameraForward_);
    // A mesh in queue 2450 goes to the opaque list and is drawn before the sky; one in queue 3000
    // is drawn after it. Sprites and particles are blended whatever their queue.
    if (item.kind == Kind::Mesh && item.queue < 2500) {
        opaque_.push_back(item);
    } else {
        blended_.push_back(item);
    }
}

// Makes one item for each pair of sub-mesh and material. With 1 sub-mesh and 2 materials, sub-mesh
// 0 is drawn twice; with 3 sub-meshes and 1 material, only the first is drawn.
void CameraPass::AddMesh(Renderer& renderer, const Mesh& mesh, const Matrix4x4& model,
                         const Bounds& bounds, int layer) {
    const GpuDevice::GpuMesh* gpu = device_.MeshFor(mesh);
    if (!gpu || gpu->subMeshes.empty()) {
        return;
    }
    const std::vector<Material*> materials = renderer.sharedMaterials();
    // More materials than sub-meshes draw the last sub-mesh again, as the familiar engine does.
    const int slots =
        std::max<int>(static_cast<int>(gpu->subMeshes.size()), static_cast<int>(materials.size()));
    for (int slot = 0; slot < slots; ++slot) {
        const Material* material =
            slot < static_cast<int>(materials.size()) ? materials[slot] : nullptr;
        // Two cases get past the check below: a renderer with no materials at all, whose
        // sub-meshes all use the default, and an empty slot within the list.
        if (!material) {
            if (!materials.empty() && slot >= static_cast<int>(materials.size())) {
                continue; // sub-meshes beyond the materials are not drawn
            }
            material = DefaultMaterial();
        }
        Item item;
        item.kind = Kind::Mesh;
        item.renderer = &renderer;
        item.material = material;
        item.mesh = gpu;
        // Clamps to the last sub-mesh, so DrawMesh can index the ranges without a check of its
        // own.
        item.subMesh = std::min(slot, static_cast<int>(gpu->subMeshes.size()) - 1);
        item.model = model;
        item.queue = material->renderQueue();
        item.order = renderer.sortingOrder;
        item.layer = layer;
        AddItem(item, bounds);
    }
}

// Builds both item lists from the registry, applying the camera's layer mask and then the frustum.
// It has to run after the planes and the camera's position and direction are set, because Visible
// and AddItem read them.
void CameraPass::Collect() {
    const int mask = camera_.cullingMask();
    for (Renderer* renderer : state_.registry.renderers) {
        const int layer = renderer->gameObject()->layer();
        if ((mask & (1 << layer)) == 0) {
            continue;
        }
        // The bounds are used together with the world-space planes, so they have to be in world
        // space.
        const Bounds bounds = renderer->bounds();
        if (!Visible(bounds)) {
            ++device_.stats_->culled;
            continue;
        }
        if (auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer)) {
            if (const Mesh* mesh = meshRenderer->drawnMesh()) {
                AddMesh(*renderer, *mesh, renderer->transform()->localToWorldMatrix(), bounds,
                        layer);
            }
        } else if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(renderer)) {
            if (const Mesh* mesh = skinned->sharedMesh()) {
                AddMesh(*renderer, *mesh, renderer->transform()->localToWorldMatrix(), bounds,
                        layer);
            }
        } else {
            const bool sprite = dynamic_cast<SpriteRenderer*>(renderer) != nullptr;
            const bool particles = !sprite && dynamic_cast<ParticleSystemRenderer*>(renderer);
            if (!sprite && !particles) {
                continue;
            }
            Item item;
            item.kind = sprite ? Kind::Sprite : Kind::Particles;
            item.renderer = renderer;
            const Material* material = renderer->sharedMaterial();
            item.material = material ? material : (sprite ? SpriteMaterial() : ParticleMaterial());
            item.model = renderer->transform()->localToWorldMatrix();
            // Lifts the queue to at least 2500, so sprites and particles sort among the blended
            // items even when their material asks for an earlier queue.
            item.queue = std::max(item.material->renderQueue(), 2500);
            item.order = renderer->sortingOrder;
            item.layer = layer;
            AddItem(item, bounds);
        }
    }
    for (Terrain* terrain : state_.registry.terrains) {
        const int layer = terrain->gameObject()->layer();
        if ((mask & (1 << layer)) == 0 || !terrain->drawHeightmap) {
            continue;
        }
        const Mesh* mesh = terrain->surfaceMesh();
        if (!mesh || mesh->vertexCount() == 0) {
            continue;
        }
        const GpuDevice::GpuMesh* gpu = device_.MeshFor(*mesh);
        if (!gpu || gpu->subMeshes.empty()) {
            continue;
        }
        // Terrain takes only its position from the transform; rotation and scale play no part.
        // That is why moving the centre is enough to bring its bounds into world space below.
        const Matrix4x4 model = Matrix4x4::Translate(terrain->transform()->position());
        Bounds bounds = mesh->bounds();
        bounds.center = model.MultiplyPoint3x4(bounds.center);
        if (!Visible(bounds)) {
            continue;
        }
        Item item;
        item.material =
            terrain->materialTemplate() ? terrain->materialTemplate() : TerrainMaterial();
        item.mesh = gpu;
        item.model = model;
        item.queue = item.material->renderQueue();
        item.layer = layer;
        AddItem(item, bounds);
    }
}

// Brings blend state, texture and material uniforms in line with the material, sending only what
// differs from the last call. It also sets boundLit_, which DrawMesh reads straight after. With
// culled true the cull state is left to SetModel, which alone knows whether the pose is mirrored.
void CameraPass::BindMaterial(const Material& material, const Texture* textureOverride,
                              bool culled) {
    const GpuDevice::Program& p = device_.surface_;
    const BlendMode blend = material.blendMode();
    const int wantedBlend = static_cast<int>(blend);
    if (blendState_ != wantedBlend) {
        blendState_ = wantedBlend;
        switch (blend) {
        case BlendMode::Opaque:
        case BlendMode::Cutout:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::AlphaBlend:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that the target's alpha adds up as coverage. Drawing
            // alpha 0.5 over an opaque 1 gives 0.5 + 1 * 0.5 = 1, whereas the colour factors would
            // give 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // The colour is added in proportion to its alpha, while the factors zero and one leave
            // the target's own alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Multiply:
            glEnable(GL_BLEND);
            // Source times destination for the colour, so white leaves the picture unchanged and
            // black turns it black. The target's alpha is kept.
            glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
        }
        // Fog must not brighten what adds to or darkens what is below it.
        const Color fog =
            blend == BlendMode::Additive
                ? Color::black()
                : (blend == BlendMode::Multiply ? Color::white() : state_.settings.fogColor);
        // Sending this only on a change of blend mode is enough, because the colour depends on
        // nothing else that varies within the pass.
        glUniform3f(p.fogColor, fog.r, fog.g, fog.b);
    }
    if (!culled) {
        if (cullState_ != 0) {
            glDisable(GL_CULL_FACE);
            cullState_ = 0;
        }
    }
    const Texture* texture = textureOverride;
    if (!texture && material.HasProperty("_MainTex")) {
        texture = material.GetTexture("_MainTex");
    }
    const unsigned textureVersion = texture ? texture->version() : 0;
    // Stands before the early return for an unchanged material, since sprites sharing a material
    // can bring different textures. A null boundMaterial_ forces the binding on the first draw and
    // after the sky, when boundTexture_ says nothing reliable about GL.
    if (texture != boundTexture_ || textureVersion != boundTextureVersion_ ||
        boundMaterial_ == nullptr) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, device_.TextureFor(texture, target_));
        boundTexture_ = texture;
        boundTextureVersion_ = textureVersion;
    }
    if (&material == boundMaterial_) {
        return;
    }
    boundMaterial_ = &material;
    const Color color = DrawColor(material);
    glUniform4f(p.color, color.r, color.g, color.b, color.a);
    const Vector2 scale = material.GetTextureScale("_MainTex");
    const Vector2 offset = material.GetTextureOffset("_MainTex");
    glUniform4f(p.mainTexST, scale.x, scale.y, offset.x, offset.y);
    boundLit_ = material.lit();
    glUniform1i(p.lit, boundLit_ ? 1 : 0);
    // No alpha falls below -1, so this value stands for no cut-off; only Cutout materials get a
    // real threshold, 0.5 unless they set one.
    float cutoff = -1;
    if (blend == BlendMode::Cutout) {
        cutoff = material.HasProperty("_Cutoff") ? material.GetFloat("_Cutoff") : 0.5f;
    }
    glUniform1f(p.cutoff, cutoff);
}

// Picks the lights for one item and uploads them, unless they are the same ones in the same order
// as last time. Only lit materials come here, and the values stay in the program for later items.
void CameraPass::BindLights(const Item& item) {
    // The directional lights first, then the point and spot lights that reach the object,
    // strongest first.
    struct Pick {
        const FrameLight* light;
        float importance;
    };
    Pick picks[16];
    int count = 0;
    const int layerBit = 1 << item.layer;
    for (const FrameLight& f : lights_) {
        if ((f.mask & layerBit) == 0) {
            continue;
        }
        float importance = 0;
        if (f.type == LightType::Directional) {
            // The large offset ranks directional lights above ordinary point and spot lights, and
            // the intensity orders them among themselves.
            importance = 1e6f + f.intensity;
        } else {
            // Measured to the nearest point of the bounds, so a light inside a large object has
            // distance 0 and counts in full.
            const float distance = std::sqrt(item.bounds.SqrDistance(f.position));
            const float range = f.color.w;
            if (distance >= range) {
                continue;
            }
            // Falls off linearly to zero at the range. Intensity 2 with range 10 and distance 5
            // gives 2 * (1 - 0.5) = 1.
            importance = f.intensity * (1 - distance / range);
        }
        if (count < 16) {
            picks[count++] = {&f, importance};
        }
    }
    const int used = std::min(count, kMaxLightsPerObject);
    // Only the first used places need to be in order; the rest are dropped.
    std::partial_sort(picks, picks + used, picks + count,
                      [](const Pick& a, const Pick& b) { return a.importance > b.importance; });
    bool same = used == boundLightCount_;
    for (int i = 0; same && i < used; ++i) {
        // Comparing addresses is enough, as the values behind them do not change during the pass.
        same = boundLights_[i] == picks[i].light;
    }
    if (same) {
        return;
    }
    float positions[kMaxLightsPerObject * 4] = {};
    float colors[kMaxLightsPerObject * 4] = {};
    float spots[kMaxLightsPerObject * 4] = {};
    for (int i = 0; i < used; ++i) {
        const FrameLight& f = *picks[i].light;
        boundLights_[i] = &f;
        if (f.type == LightType::Directional) {
            // A directional light has no position, so this holds the direction towards it, hence
            // the minus. The fourth component tells the shader the kind: 0 directional, 1 point, 2
            // spot.
            positions[i * 4 + 0] = -f.direction.x;
            positions[i * 4 + 1] = -f.direction.y;
            positions[i * 4 + 2] = -f.direction.z;
            positions[i * 4 + 3] = 0;
        } else {
            positions[i * 4 + 0] = f.position.x;
            positions[i * 4 + 1] = f.position.y;
            positions[i * 4 + 2] = f.position.z;
            positions[i * 4 + 3] = f.type == LightType::Spot ? 2.0f : 1.0f;
        }
        colors[i * 4 + 0] = f.color.x;
        colors[i * 4 + 1] = f.color.y;
        colors[i * 4 + 2] = f.color.z;
        colors[i * 4 + 3] = f.color.w;
        spots[i * 4 + 0] = f.direction.x;
        spots[i * 4 + 1] = f.direction.y;
        spots[i * 4 + 2] = f.direction.z;
        spots[i * 4 + 3] = f.cosHalfAngle;
    }
    boundLightCount_ = used;
    const GpuDevice::Program& p = device_.surface_;
    glUniform1i(p.lightCount, used);
    if (used > 0) {
        glUniform4fv(p.lightPos, used, positions);
        glUniform4fv(p.lightColor, used, colors);
        glUniform4fv(p.lightSpot, used, spots);
    }
}

// Sends the pose and, for meshes, the matching normal matrix and culling. Pass false for normals
// when the vertices are already in world space; the normals then go through unchanged, and culling
// stays as BindMaterial left it.
void CameraPass::SetModel(const Matrix4x4& model, bool normals) {
    const GpuDevice::Program& p = device_.surface_;
    glUniformMatrix4fv(p.model, 1, GL_FALSE, model.m);
    if (!normals) {
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, kIdentity3);
        return;
    }
    float normal[9];
    bool mirrored = false;
    NormalMatrix(model, normal, mirrored);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
    // Triangles wind clockwise seen from the front; a mirroring pose turns that around.
    const int wanted = mirrored ? 2 : 1;
    if (cullState_ != wanted) {
        // Culling is off or unknown here. Going between 1 and 2 it is already on, and only the
        // winding has to change.
        if (cullState_ <= 0) {
            glEnable(GL_CULL_FACE);
        }
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        cullState_ = wanted;
    }
}

// The material comes first because it decides boundLit_, and unlit materials skip the light
// selection altogether.
void CameraPass::DrawMesh(const Item& item) {
    BindMaterial(*item.material, nullptr, true);
    if (boundLit_) {
        BindLights(item);
    }
    SetModel(item.model, true);
    const GpuDevice::GpuMesh::Range& range = item.mesh->subMeshes[item.subMesh];
    if (range.count == 0) {
        return;
    }
    glBindVertexArray(item.mesh->vao);
    // The last argument is a byte offset into the index buffer bound to the vertex array, not a
    // pointer. A range starting at index 6 begins at byte 24.
    glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(range.first) *
                                                 sizeof(std::uint32_t)));
    ++device_.stats_->drawCalls;
    ++device_.stats_->objects;
    if (item.renderer) { // terrain has none
        item.renderer->SetVisible(true);
    }
}

// Draws loose quads, four vertices each in order around the edge, through one shared stream
// buffer. Material and model must already be bound.
void CameraPass::DrawStream(const std::vector<GpuVertex>& vertices) {
    const int quads = static_cast<int>(vertices.size() / 4);
    if (quads == 0) {
        return;
    }
    // The binding of the index buffer belongs to the vertex array, so this must come before the
    // glBufferData below, which would otherwise fill whatever index buffer was bound.
    glBindVertexArray(device_.streamVao_);
    if (quads > device_.streamQuadCapacity_) {
        // At least doubling keeps rebuilds rare as the number of quads creeps up. The indices do
        // not depend on the vertices, so a list built for many quads also serves fewer.
        const int capacity = std::max(quads, device_.streamQuadCapacity_ * 2);
        std::vector<std::uint32_t> indices;
        indices.reserve(static_cast<std::size_t>(capacity) * 6);
        for (std::uint32_t q = 0; q < static_cast<std::uint32_t>(capacity); ++q) {
            const std::uint32_t b = q * 4;
            // Two triangles that share the diagonal from corner 0 to corner 2; quad 1 becomes 4,
            // 5, 6 and 4, 6, 7.
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        device_.streamQuadCapacity_ = capacity;
    }
    glBindBuffer(GL_ARRAY_BUFFER, device_.streamVbo_);
    // Giving the buffer new storage each time lets the driver keep the old contents for draws
    // still under way, so it need not wait for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
    ++device_.stats_->drawCalls;
}

void CameraPass::DrawSprite(const Item& item) {
    auto& sprite = static_cast<SpriteRenderer&>(*item.renderer);
    Vector3 corners[4];
    Vector2 uv[4];
    if (!sprite.LocalQuad(corners, uv)) {
        // Leaving here keeps the sprite out of the object count and not marked visible. It also
        // comes before sprite() is dereferenced below.
        return;
    }
    BindMaterial(*item.material, sprite.sprite()->texture(), false);
    // The corners are put into world space on the CPU below, so the model matrix must not move
    // them a second time.
    SetModel(Matrix4x4::identity(), false);
    const Color32 color(sprite.color);
    const Vector3 normal = item.model.MultiplyVector(Vector3::back()).normalized();
    std::vector<GpuVertex> vertices;
    vertices.reserve(4);
    for (int i = 0; i < 4; ++i) {
        vertices.push_back(
            MakeVertex(item.model.MultiplyPoint3x4(corners[i]), normal, uv[i], color));
    }
    DrawStream(vertices);
    ++device_.stats_->objects;
    item.renderer->SetVisible(true);
}

// Builds one quad per particle, facing the camera, and draws the whole system in a single call.
void CameraPass::DrawParticles(const Item& item) {
    const ParticleSystem* system = item.renderer->GetComponent<ParticleSystem>();
    if (!system || system->particleCount() == 0) {
        return;
    }
    BindMaterial(*item.material, nullptr, false);
    SetModel(Matrix4x4::identity(), false);
    // Any space other than World is treated as local to the renderer's transform.
    const bool local = system->main().simulationSpace != ParticleSystemSimulationSpace::World;
    const Vector3 normal = -cameraForward_;
    std::vector<GpuVertex> vertices;
    vertices.reserve(static_cast<std::size_t>(system->particleCount()) * 4);
    for (const Particle& particle : system->particles()) {
        const Vector3 center =
            local ? item.model.MultiplyPoint3x4(particle.position) : particle.position;
        // Corners are placed around the centre, so a size of 2 reaches 1 unit to each side.
        const float half = particle.GetCurrentSize(*system) * 0.5f;
        const Vector3 right = cameraRight_ * half;
        const Vector3 up = cameraUp_ * half;
        const Color32 color(particle.GetCurrentColor(*system));
        // Lower left, upper left, upper right, lower right: neighbours around the edge, as the
        // index pattern in DrawStream expects.
        vertices.push_back(MakeVertex(center - right - up, normal, {0, 0}, color));
        vertices.push_back(MakeVertex(center - right + up, normal, {0, 1}, color));
        vertices.push_back(MakeVertex(center + right + up, normal, {1, 1}, color));
        vertices.push_back(MakeVertex(center + right - up, normal, {1, 0}, color));
    }
    DrawStream(vertices);
    ++device_.stats_->objects;
    item.renderer->SetVisible(true);
}

void CameraPass::Draw(const Item& item) {
    switch (item.kind) {
    case Kind::Mesh:
        DrawMesh(item);
        break;
    case Kind::Sprite:
        DrawSprite(item);
        break;
    case Kind::Particles:
        DrawParticles(item);
        break;
    }
}

// The order matters throughout: the matrices and planes feed Collect, sorting needs the finished
// lists, and the sky comes between the opaque and blended items so that blended ones lie over it.
void CameraPass::Run() {
    if (!SetViewport()) {
        return;
    }
    ++device_.stats_->cameras;
    const Transform* t = camera_.transform();
    cameraPosition_ = t->position();
    cameraForward_ = t->forward();
    cameraRight_ = t->right();
    cameraUp_ = t->up();
    view_ = camera_.worldToCameraMatrix();
    // The aspect ratio comes from the pixels really covered, so the picture is not stretched by
    // the rounding of the viewport.
    const Matrix4x4 projection =
        camera_.ProjectionForAspect(camera_.AspectFor(pixels_.width, pixels_.height));
    viewProj_ = projection * view_;
    // The frustum's planes from the rows of the matrix; inside is where each is positive.
    const Vector4 r0 = viewProj_.GetRow(0), r1 = viewProj_.GetRow(1), r2 = viewProj_.GetRow(2),
                  r3 = viewProj_.GetRow(3);
    // A point is inside when -w <= x <= w in clip space. With x as row 0 times the point and w as
    // row 3, the left side reads (r3 + r0) * p >= 0 and the right side (r3 - r0) * p >= 0. The
    // other two pairs do the same for y and z.
    planes_[0] = r3 + r0;
    planes_[1] = r3 - r0;
    planes_[2] = r3 + r1;
    planes_[3] = r3 - r1;
    planes_[4] = r3 + r2;
    planes_[5] = r3 - r2;

    Clear();
    SetCameraUniforms();
    PrepareLights();
    Collect();

    // Opaque by material, so that runs share their state, and front to back within one, so
    // that the depth test spares the pixels behind.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) {
            return a.queue < b.queue;
        }
        if (a.material != b.material) {
            return a.material < b.material;
        }
        return a.depth < b.depth;
    });
    // Blended back to front, after their queue and sorting order.
    std::stable_sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) {
            return a.queue < b.queue;
        }
        if (a.order != b.order) {
            return a.order < b.order;
        }
        // Farthest first, because blending needs what lies behind to be in the target already. The
        // stable sort keeps ties in the order they were collected, so they do not swap places at
        // random.
        return a.depth > b.depth;
    });
    for (const Item& item : opaque_) {
        Draw(item);
    }
    if (camera_.clearFlags() == CameraClearFlags::Skybox) {
        DrawSky();
    }
    for (const Item& item : blended_) {
        Draw(item);
    }
    // Blended items leave depth writes off, and a later clear would then skip the depth buffer.
    // Scissoring is ended too, so work outside the pass is not confined to this viewport.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<GpuDevice> GpuDevice::Create(void* glContext, std::string& error) {
    std::unique_ptr<GpuDevice> device(new GpuDevice());
    device->glContext_ = glContext;
    if (!device->Init(error)) {
        // The context is still current after a failed start, so whatever Init had created is
        // deleted before the device goes.
        device->Release(true);
        device->Abandon();
        return nullptr;
    }
    return device;
}

bool GpuDevice::Init(std::string& error) {
    // The version is major times ten plus minor, so 33 is OpenGL 3.3 and 32 is refused.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context has " + std::to_string(epoxy_gl_version());
        return false;
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    deviceName_ = renderer ? renderer : "";

    surface_.name = LinkProgram(kSurfaceVertexShader, kSurfaceFragmentShader, error);
    if (!surface_.name) {
        return false;
    }
    const GLuint s = surface_.name;
    // A uniform that the linker dropped as unused gets location -1, and glUniform calls ignore
    // that, so no check is needed.
    surface_.model = glGetUniformLocation(s, "uModel");
    surface_.viewProj = glGetUniformLocation(s, "uViewProj");
    surface_.view = glGetUniformLocation(s, "uView");
    surface_.normalMatrix = glGetUniformLocation(s, "uNormalMatrix");
    surface_.mainTexST = glGetUniformLocation(s, "uMainTexST");
    surface_.mainTex = glGetUniformLocation(s, "uMainTex");
    surface_.color = glGetUniformLocation(s, "uColor");
    surface_.lit = glGetUniformLocation(s, "uLit");
    surface_.cutoff = glGetUniformLocation(s, "uCutoff");
    surface_.ambient = glGetUniformLocation(s, "uAmbient");
    surface_.lightCount = glGetUniformLocation(s, "uLightCount");
    surface_.lightPos = glGetUniformLocation(s, "uLightPos");
    surface_.lightColor = glGetUniformLocation(s, "uLightColor");
    surface_.lightSpot = glGetUniformLocation(s, "uLightSpot");
    surface_.fogMode = glGetUniformLocation(s, "uFogMode");
    surface_.fogColor = glGetUniformLocation(s, "uFogColor");
    surface_.fogParams = glGetUniformLocation(s, "uFogParams");

    sky_.name = LinkProgram(kSkyVertexShader, kSkyFragmentShader, error);
    if (!sky_.name) {
        return false;
    }
    sky_.invViewProj = glGetUniformLocation(sky_.name, "uInvViewProj");
    sky_.sky = glGetUniformLocation(sky_.name, "uSky");
    sky_.horizon = glGetUniformLocation(sky_.name, "uHorizon");
    sky_.ground = glGetUniformLocation(sky_.name, "uGround");

    glGenVertexArrays(1, &emptyVao_);

    // A single white texel stands in for a missing texture: multiplying by it changes nothing, so
    // materials without a picture need no shader of their own.
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps; without them the texture would count as
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    // The vertex array has to be bound at this point, since it remembers its index buffer;
    // DrawStream relies on that.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
    SetVertexLayout();
    glBindVertexArray(0);

    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while starting";
        return false;
    }
    return true;
}

GpuDevice::~GpuDevice() {
    // GL names mean something only in the context that made them. With another one current,
    // deleting could hit that context's objects, so the names are merely forgotten.
    Release(CurrentGlContext() == glContext_);
}

// For when the context is gone or not current: forgets the names without a GL call.
void GpuDevice::Abandon() {
    Release(false);
}

// Zeroes the names after deleting them, which makes a second call harmless, because GL ignores
// deletion of name 0. Create and the destructor depend on this after a failed start.
void GpuDevice::Release(bool deleteNames) {
    if (deleteNames) {
        for (auto& [id, mesh] : meshes_) {
            glDeleteVertexArrays(1, &mesh.vao);
            glDeleteBuffers(1, &mesh.vbo);
            glDeleteBuffers(1, &mesh.ibo);
        }
        for (auto& [id, texture] : textures_) {
            glDeleteTextures(1, &texture.name);
        }
        for (auto& [id, target] : targets_) {
            DeleteTarget(target);
        }
        DeleteTarget(capture_);
        if (surface_.name) {
            glDeleteProgram(surface_.name);
        }
        if (sky_.name) {
            glDeleteProgram(sky_.name);
        }
        glDeleteVertexArrays(1, &emptyVao_);
        glDeleteTextures(1, &whiteTexture_);
        glDeleteVertexArrays(1, &streamVao_);
        glDeleteBuffers(1, &streamVbo_);
        glDeleteBuffers(1, &streamIbo_);
    }
    meshes_.clear();
    textures_.clear();
    targets_.clear();
    capture_ = {};
    surface_ = {};
    sky_ = {};
    emptyVao_ = whiteTexture_ = streamVao_ = streamVbo_ = streamIbo_ = 0;
    streamQuadCapacity_ = 0;
}

// Resets the counters, drops GL copies whose owner handle has become empty, and marks all
// renderers as not visible; the draw methods mark the ones they draw. Call it once per frame and
// not per camera, or visibility from earlier cameras is lost.
void GpuDevice::BeginFrame(RenderState& state) {
    stats_ = &state.stats;
    state.stats = {};
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.owner) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // erase returns the entry after the removed one, so the loop must not advance again in
            // this branch.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.owner) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (!it->second.owner) {
            DeleteTarget(it->second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    for (Renderer* renderer : state.registry.renderers) {
        renderer->SetVisible(false);
    }
}

// Returns the GL copy of a mesh, uploading it on first use and again when its version has changed.
// The result belongs to the cache. Uploading leaves no vertex array bound, so callers bind the one
// they draw with.
const GpuDevice::GpuMesh* GpuDevice::MeshFor(const Mesh& mesh) {
    GpuMesh& gpu = meshes_[mesh.GetInstanceID()];
    if (gpu.version == mesh.version() && gpu.vao) {
        return &gpu;
    }
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        SetVertexLayout();
    } else {
        glBindVertexArray(gpu.vao);
        // Binding the vertex array brings back its index buffer but not GL_ARRAY_BUFFER, which is
        // not part of it; without this the upload would go to another buffer.
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    }
    gpu.owner = const_cast<Mesh*>(&mesh);
    gpu.version = mesh.version();

    const std::vector<Vector3>& positions = mesh.vertices();
    const std::vector<Vector3>& normals = mesh.normals();
    const std::vector<Vector2>& uv = mesh.uv();
    const std::vector<Color>& colors = mesh.colors();
    std::vector<GpuVertex> vertices(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Meshes may have fewer normals, uvs or colours than positions. The gaps become an upward
        // normal, uv (0, 0) and white.
        const Vector3 n = i < normals.size() ? normals[i] : Vector3::up();
        const Vector2 t = i < uv.size() ? uv[i] : Vector2();
        const Color32 c = i < colors.size() ? Color32(colors[i]) : Color32(255, 255, 255, 255);
        vertices[i] = MakeVertex(positions[i], n, t, c);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
                 vertices.data(), GL_STATIC_DRAW);

    std::vector<std::uint32_t> indices;
    gpu.subMeshes.clear();
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
        const std::vector<int>& triangles = mesh.GetTriangles(sub);
        // All sub-meshes share one index buffer, and each start is the number of indices so far.
        // Sub-meshes with 6 and 3 indices become {0, 6} and {6, 3}.
        gpu.subMeshes.push_back(
            {static_cast<int>(indices.size()), static_cast<int>(triangles.size())});
        indices.insert(indices.end(), triangles.begin(), triangles.end());
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Unbinding keeps a later index buffer binding from being recorded in this mesh's vertex
    // array.
    glBindVertexArray(0);
    return &gpu;
}

// Finds or uploads the GL texture to sample, falling back to white for null and for kinds it does
// not handle. It can change the binding on the active texture unit, so the caller binds the
// returned name itself.
GLuint GpuDevice::TextureFor(const Texture* texture, const FrameTarget& drawingInto) {
    if (!texture) {
        return whiteTexture_;
    }
    if (const auto* target = dynamic_cast<const RenderTexture*>(texture)) {
        // Creates the target if no camera has drawn into it yet, in which case sampling shows its
        // cleared contents.
        const FrameTarget made = TargetFor(*target);
        // Sampling what is being drawn into is undefined in GL; white stands in.
        return made.colorTexture == drawingInto.colorTexture ? whiteTexture_ : made.colorTexture;
    }
    const auto* picture = dynamic_cast<const Texture2D*>(texture);
    if (!picture) {
        return whiteTexture_;
    }
    GpuTexture& gpu = textures_[picture->GetInstanceID()];
    if (gpu.name && gpu.version == picture->version()) {
        return gpu.name;
    }
    if (!gpu.name) {
        glGenTextures(1, &gpu.name);
    }
    gpu.owner = const_cast<Texture2D*>(picture);
    // Filter and wrap mode are applied only during an upload, so changing them takes effect once
    // the version changes as well.
    gpu.version = picture->version();
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Color32 is four bytes, red first, rows bottom to top: what GL takes as it is.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width(), picture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture->pixels().data());
    const FilterMode filter = picture->filterMode();
    if (filter == FilterMode::Point) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    } else {
        // Must follow the upload, as it derives the smaller levels from level 0. Point filtering
        // never reads them and goes without.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        filter == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                        : GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    const GLint wrap = GlWrapMode(picture->wrapMode());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return gpu.name;
}

// Replaces the target's GL objects with new ones of the given size. BindMaterial can get here in
// the middle of a pass, so the framebuffer bound for drawing is remembered and bound again at the
// end.
void GpuDevice::MakeTarget(GpuTarget& target, int width, int height, bool depth) {
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    DeleteTarget(target);
    target.width = width;
    target.height = height;
    glGenTextures(1, &target.color);
    glBindTexture(GL_TEXTURE_2D, target.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // There are no mipmaps here, so the filter must be one that does not ask for them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &target.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    if (depth) {
        glGenRenderbuffers(1, &target.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  target.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        LogError("An off-screen target of " + std::to_string(width) + " x " +
                 std::to_string(height) + " is incomplete on this GL device");
    }
    // A new target starts clear rather than with whatever the memory held.
    glClearColor(0, 0, 0, 0);
    // Clearing obeys the depth mask and the scissor, so both are opened to reach the whole target.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// Only the names are reset; size, owner and version stay. A zero fbo is what TargetFor and
// CaptureTarget take as a sign to build anew.
void GpuDevice::DeleteTarget(GpuTarget& target) {
    if (target.fbo) {
        glDeleteFramebuffers(1, &target.fbo);
    }
    if (target.color) {
        glDeleteTextures(1, &target.color);
    }
    if (target.depth) {
        glDeleteRenderbuffers(1, &target.depth);
    }
    target.fbo = target.color = target.depth = 0;
}

// The result is a copy of the names, good until the texture's version changes or its owner goes;
// ask again rather than keep it.
FrameTarget GpuDevice::TargetFor(const RenderTexture& texture) {
    GpuTarget& gpu = targets_[texture.GetInstanceID()];
    if (!gpu.fbo || gpu.version != texture.version()) {
        gpu.owner = const_cast<RenderTexture*>(&texture);
        gpu.version = texture.version();
        MakeTarget(gpu, texture.width(), texture.height(), texture.depth() > 0);
    }
    return {gpu.fbo, gpu.width, gpu.height, gpu.color};
}

bool GpuDevice::HasTarget(const RenderTexture& texture) const {
    // Uses find because operator[] would add an empty entry just by asking.
    auto it = targets_.find(texture.GetInstanceID());
    return it != targets_.end() && it->second.fbo;
}

// One target is reused for all captures and rebuilt when the size differs, which makes a
// FrameTarget returned earlier for another size invalid.
FrameTarget GpuDevice::CaptureTarget(int width, int height) {
    if (!capture_.fbo || capture_.width != width || capture_.height != height) {
        MakeTarget(capture_, width, height, true);
    }
    return {capture_.fbo, capture_.width, capture_.height, capture_.color};
}

// Copies the target's pixels to memory, waiting until GL has finished drawing them. An empty size
// gives an empty image, and the target stays bound for reading.
Image GpuDevice::Read(const FrameTarget& target) {
    Image image;
    if (target.width <= 0 || target.height <= 0) {
        return image;
    }
    image.width = target.width;
    image.height = target.height;
    image.rgba.resize(static_cast<std::size_t>(target.width) * target.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
    // The window's framebuffer, name 0, has a back buffer but no colour attachments, and for
    // framebuffer objects it is the other way round; the wrong choice is a GL error.
    glReadBuffer(target.fbo == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows run bottom to top; pictures run top to bottom.
    const std::size_t stride = static_cast<std::size_t>(target.width) * 4;
    std::vector<std::uint8_t> row(stride);
    // Swaps rows from the outside in and stops halfway, or they would be swapped back. With height
    // 5, rows 0 and 4 and rows 1 and 3 change places, and row 2 stays.
    for (int y = 0; y < target.height / 2; ++y) {
        std::uint8_t* top = &image.rgba[static_cast<std::size_t>(y) * stride];
        std::uint8_t* bottom =
            &image.rgba[static_cast<std::size_t>(target.height - 1 - y) * stride];
        std::memcpy(row.data(), top, stride);
        std::memcpy(top, bottom, stride);
        std::memcpy(bottom, row.data(), stride);
    }
    return image;
}

void GpuDevice::DrawCamera(RenderState& state, Camera& camera, const FrameTarget& target,
                           const Rect& viewport) {
    // Covers a camera drawn before any BeginFrame, as the pass counts through this pointer without
    // checking it.
    if (!stats_) {
        stats_ = &state.stats;
    }
    CameraPass(*this, state, camera, target, viewport).Run();
}

void GpuDevice::DrawCameras(RenderState& state, const FrameTarget& frame) {
    BeginFrame(state);
    // A copy, so that sorting leaves the registry's own order alone.
    std::vector<Camera*> cameras = state.registry.cameras;
    // Cameras drawing into textures go first, so that the others can show what they drew.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool at = a->targetTexture() != nullptr;
        const bool bt = b->targetTexture() != nullptr;
        if (at != bt) {
            return at;
        }
        // Lower depth is drawn first, so a camera of higher depth lands on top where viewports
        // overlap. Equal depths keep registry order.
        return a->depth() < b->depth();
    });
    // What no camera covers stays black, as on the familiar engine's screen.
    glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* camera : cameras) {
        if (const RenderTexture* texture = camera->targetTexture()) {
            DrawCamera(state, *camera, TargetFor(*texture), camera->rect());
        } else {
            DrawCamera(state, *camera, frame, camera->rect());
        }
    }
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        LogError("GL error " + std::to_string(e) + " while drawing a frame");
    }
}

} // namespace engine::detail

#pragma once
// Inside the renderer module: the GPU side. It owns every GL name the renderer makes (programs,
// mesh buffers, textures, camera targets), made from the plain-state assets on first use and
// again when their version changes, and dropped once their asset is destroyed.

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/image_io.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/render/render_local.h"
#include "engine/render/texture.h"

namespace engine::detail {

// Compiles and links a program from GLSL sources; 0, with the reason in error, when either
// shader does not compile or the program does not link. Needs a current GL context.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);
// The GL wrap parameter of a texture wrap mode.
GLint GlWrapMode(TextureWrapMode mode);

// A framebuffer to draw into: 0 is the current context's default one.
struct FrameTarget {
    GLuint fbo = 0;
    int width = 0;
    int height = 0;
    GLuint colorTexture = 0; // 0 for the default framebuffer
};

class GpuDevice {
public:
    static std::unique_ptr<GpuDevice> Create(void* glContext, std::string& error);
    ~GpuDevice();
    GpuDevice(const GpuDevice&) = delete;
    GpuDevice& operator=(const GpuDevice&) = delete;

    // Forgets every GL name without deleting it (its context is gone or not current).
    void Abandon();
    void* glContext() const { return glContext_; }
    const std::string& deviceName() const { return deviceName_; }

    // Every enabled camera: those with a target texture first, then in depth order.
    void DrawCameras(RenderState& state, const FrameTarget& frame);
    // One camera into the viewport (normalised) of target, at that aspect ratio.
    void DrawCamera(RenderState& state, Camera& camera, const FrameTarget& target,
                    const Rect& viewport);
    FrameTarget TargetFor(const RenderTexture& texture);
    bool HasTarget(const RenderTexture& texture) const;
    // A reusable off-screen framebuffer of that size.
    FrameTarget CaptureTarget(int width, int height);
    // Row 0 at the top.
    Image Read(const FrameTarget& target);
    // Drops what belongs to destroyed assets; starts the frame's statistics.
    void BeginFrame(RenderState& state);

    struct Program {
        GLuint name = 0;
        GLint model = -1, viewProj = -1, view = -1, normalMatrix = -1, mainTexST = -1;
        GLint mainTex = -1, color = -1, lit = -1, cutoff = -1, ambient = -1;
        GLint lightCount = -1, lightPos = -1, lightColor = -1, lightSpot = -1;
        GLint fogMode = -1, fogColor = -1, fogParams = -1;
    };
    struct SkyProgram {
        GLuint name = 0;
        GLint invViewProj = -1, sky = -1, horizon = -1, ground = -1;
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        struct Range {
            int first = 0;
            int count = 0;
        };
        std::vector<Range> subMeshes;
        unsigned version = ~0u;
        Ref<Mesh> owner;
    };
    struct GpuTexture {
        GLuint name = 0;
        unsigned version = ~0u;
        Ref<Texture2D> owner;
    };
    struct GpuTarget {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        unsigned version = ~0u;
        Ref<RenderTexture> owner;
    };

private:
    GpuDevice() = default;
    bool Init(std::string& error);
    void Release(bool deleteNames);

    const GpuMesh* MeshFor(const Mesh& mesh);
    GLuint TextureFor(const Texture* texture, const FrameTarget& drawingInto);
    void MakeTarget(GpuTarget& target, int width, int height, bool depth);
    void DeleteTarget(GpuTarget& target);

    friend class CameraPass;

    void* glContext_ = nullptr;
    std::string deviceName_;
    Program surface_;
    SkyProgram sky_;
    GLuint emptyVao_ = 0;
    GLuint whiteTexture_ = 0;
    // Sprites and particles: vertices written on the CPU each draw.
    GLuint streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
    int streamQuadCapacity_ = 0;
    std::unordered_map<int, GpuMesh> meshes_;
    std::unordered_map<int, GpuTexture> textures_;
    std::unordered_map<int, GpuTarget> targets_;
    GpuTarget capture_;
    RenderStats* stats_ = nullptr;
};

} // namespace engine::detail

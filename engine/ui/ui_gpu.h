#pragma once
// Inside the UI module: the GPU side of UI drawing. It owns the GL names it makes (a program,
// buffers, the textures of fonts and pictures) in the GL context current when it was made, and
// draws Dear ImGui draw lists into a framebuffer.

#include <epoxy/gl.h>
#include <imgui.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/object.h"
#include "engine/render/graphics.h"

namespace engine::ui::detail {

class UiGpu {
public:
    // nullptr, with the reason in error, when the program cannot be made.
    static std::unique_ptr<UiGpu> Create(void* glContext, std::string& error);
    ~UiGpu();
    UiGpu(const UiGpu&) = delete;
    UiGpu& operator=(const UiGpu&) = delete;

    void* glContext() const { return glContext_; }
    // Forgets every GL name without deleting it (its context is gone).
    void Abandon();
    // Draws the list over the target, leaving the GL state as it found it.
    void Draw(const ImDrawList& list, const OverlayTarget& target);

private:
    UiGpu() = default;
    bool Init(std::string& error);
    void Release();
    // The GL texture for a draw command's texture id: a Font, a Texture2D, a RenderTexture, or
    // nullptr for white.
    GLuint TextureFor(const Object* texture);
    void DropDead();

    struct CachedTexture {
        GLuint name = 0;
        unsigned version = ~0u;
        Ref<Object> owner;
    };

    void* glContext_ = nullptr;
    GLuint program_ = 0;
    GLint projection_ = -1;
    GLint sampler_ = -1;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ibo_ = 0;
    GLuint white_ = 0;
    std::unordered_map<int, CachedTexture> textures_;
};

// The SDL GL context current on this thread; nullptr when there is none.
void* CurrentGlContext();

} // namespace engine::ui::detail

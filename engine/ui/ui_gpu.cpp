/*
 * Draws Dear ImGui draw lists with OpenGL. Create builds the program, the vertex layout and a
 * white texture once; each Draw then saves GL state, drops the textures of destroyed objects,
 * uploads vertices and indices, and walks the commands, asking TextureFor for the texture of each
 * one it draws. Those textures sit in a cache keyed by instance id, refreshed when the source's
 * version changes, or at every use for a render texture. Creating, drawing and releasing need the
 * context given to Create to be current.
 */
#include "engine/ui/ui_gpu.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/gl_device.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_local.h"

namespace engine::ui::detail {

namespace {

// Positions arrive in pixels and the projection set by Draw turns them into clip space. Locations
// 0, 1 and 2 must match the attribute indices that Init sets up.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 projection;
out vec2 fragmentUv;
out vec4 fragmentColor;
void main() {
    fragmentUv = uv;
    fragmentColor = color;
    gl_Position = projection * vec4(position, 0.0, 1.0);
}
)";

// One product serves every kind of command: the white texture leaves the vertex colour as it is, a
// font scales only its alpha, and a picture is tinted by it.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 fragmentUv;
in vec4 fragmentColor;
uniform sampler2D picture;
layout(location = 0) out vec4 outColor;
void main() {
    outColor = fragmentColor * texture(picture, fragmentUv);
}
)";

// The GL state an overlay changes, put back as it was afterwards.
class SavedState {
public:
    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
        // Draw binds its textures on unit 0, so that unit's binding is the one to keep. The active
        // unit has to be read before this switch, or the caller's choice would be lost.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer_);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetIntegerv(GL_SCISSOR_BOX, scissor_);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb_);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb_);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha_);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha_);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEquationRgb_);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEquationAlpha_);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
        blend_ = glIsEnabled(GL_BLEND);
        cull_ = glIsEnabled(GL_CULL_FACE);
        depth_ = glIsEnabled(GL_DEPTH_TEST);
        scissorTest_ = glIsEnabled(GL_SCISSOR_TEST);
    }
    ~SavedState() {
        glUseProgram(static_cast<GLuint>(program_));
        // Unit 0 must still be active here, as Draw leaves it. Switching back to the caller's unit
        // first would put this texture on the wrong unit.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
        glActiveTexture(static_cast<GLenum>(activeTexture_));
        // The element buffer binding is part of the vertex array, so it comes back with this call
        // and needs no field of its own.
        glBindVertexArray(static_cast<GLuint>(vertexArray_));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer_));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer_));
        glBlendEquationSeparate(static_cast<GLenum>(blendEquationRgb_),
                                static_cast<GLenum>(blendEquationAlpha_));
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb_), static_cast<GLenum>(blendDstRgb_),
                            static_cast<GLenum>(blendSrcAlpha_),
                            static_cast<GLenum>(blendDstAlpha_));
        Set(GL_BLEND, blend_);
        Set(GL_CULL_FACE, cull_);
        Set(GL_DEPTH_TEST, depth_);
        Set(GL_SCISSOR_TEST, scissorTest_);
        glDepthMask(depthMask_);
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glScissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    static void Set(GLenum capability, GLboolean on) {
        if (on) {
            glEnable(capability);
        } else {
            glDisable(capability);
        }
    }
    GLint program_ = 0, activeTexture_ = 0, texture_ = 0, arrayBuffer_ = 0, vertexArray_ = 0;
    GLint framebuffer_ = 0, readFramebuffer_ = 0;
    GLint viewport_[4] = {}, scissor_[4] = {};
    GLint blendSrcRgb_ = 0, blendDstRgb_ = 0, blendSrcAlpha_ = 0, blendDstAlpha_ = 0;
    GLint blendEquationRgb_ = 0, blendEquationAlpha_ = 0;
    GLboolean depthMask_ = GL_TRUE;
    GLboolean blend_ = GL_FALSE, cull_ = GL_FALSE, depth_ = GL_FALSE, scissorTest_ = GL_FALSE;
};

} // namespace

void* CurrentGlContext() {
    // Without SDL's video subsystem there is no SDL context to ask for. This covers calls made
    // before it starts or after it shuts down.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return nullptr;
    }
    return SDL_GL_GetCurrentContext();
}

std::unique_ptr<UiGpu> UiGpu::Create(void* glContext, std::string& error) {
    std::unique_ptr<UiGpu> gpu(new UiGpu());
    gpu->glContext_ = glContext;
    // A failed Init has already put its reason in error; Release then deletes whatever names were
    // made, while the context is still current.
    if (!gpu->Init(error)) {
        gpu->Release();
        return nullptr;
    }
    return gpu;
}

UiGpu::~UiGpu() {
    // GL names are plain numbers that mean something only within their context. Deleting them
    // while another context is current could destroy unrelated objects with the same numbers, so
    // in that case nothing is deleted.
    if (glContext_ && CurrentGlContext() == glContext_) {
        Release();
    }
}

// Zero names and an empty cache leave a later Release, including the one in the destructor,
// nothing to delete. Release ends with this call for the same reason.
void UiGpu::Abandon() {
    program_ = vao_ = vbo_ = ibo_ = white_ = 0;
    textures_.clear();
}

bool UiGpu::Init(std::string& error) {
    // Linking comes first, so a failure returns before any buffer or texture has been made.
    program_ = engine::detail::LinkProgram(kVertexShader, kFragmentShader, error);
    if (!program_) {
        error = "UI shaders: " + error;
        return false;
    }
    projection_ = glGetUniformLocation(program_, "projection");
    sampler_ = glGetUniformLocation(program_, "picture");

    // Draw's SavedState does not cover Init, so Init itself keeps and restores the bindings it
    // changes.
    GLint previousArray = 0;
    GLint previousVao = 0;
    GLint previousTexture = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousArray);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Bound while vao_ is bound, so the vertex array remembers it. Each attribute pointer below
    // likewise remembers vbo_, the array buffer bound when the pointer is set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // The colour is four bytes, normalized on the way in: 255 reaches the shader as 1.0 and 51 as
    // 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));

    // A single white pixel lets shapes without a texture use the same shader, since multiplying by
    // 1 keeps the vertex colour whatever the uv is.
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const unsigned char white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glBindVertexArray(static_cast<GLuint>(previousVao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousArray));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    return true;
}

void UiGpu::Release() {
    for (auto& [id, cached] : textures_) {
        glDeleteTextures(1, &cached.name);
    }
    textures_.clear();
    if (white_) {
        glDeleteTextures(1, &white_);
    }
    if (vbo_) {
        glDeleteBuffers(1, &vbo_);
    }
    if (ibo_) {
        glDeleteBuffers(1, &ibo_);
    }
    if (vao_) {
        glDeleteVertexArrays(1, &vao_);
    }
    if (program_) {
        glDeleteProgram(program_);
    }
    Abandon();
}

// An entry's owner reference turns null once the object is destroyed, and that is the only sign
// the cache gets. Draw calls this before its commands, when the context is current and the names
// can be deleted.
void UiGpu::DropDead() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.owner) {
            glDeleteTextures(1, &it->second.name);
            // The erased iterator is no longer valid, so the loop goes on from the one erase
            // returns.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Expects unit 0 to be active. An upload leaves the cached texture bound, which need not be the
// name returned, so the caller binds the result itself.
GLuint UiGpu::TextureFor(const Object* texture) {
    if (!texture) {
        return white_;
    }
    // The first use of an id adds an entry whose name is 0, which forces an upload. The reference
    // stays valid because nothing else is inserted during this call.
    CachedTexture& cached = textures_[texture->GetInstanceID()];
    auto* font = dynamic_cast<Font*>(const_cast<Object*>(texture));
    const auto* picture = dynamic_cast<const Texture2D*>(texture);
    const auto* target = dynamic_cast<const RenderTexture*>(texture);
    // A render texture's pixels live with the renderer: copied each frame it is drawn.
    const unsigned version =
        font ? font->version() : (picture ? picture->version() : (target ? ~1u : 0u));
    // A picture uploaded at version 3 is reused while its version stays 3; at 4 its pixels are
    // uploaded again under the same GL name. Render textures always go on to a fresh copy.
    if (cached.name && cached.version == version && !target) {
        return cached.name;
    }
    if (!cached.name) {
        glGenTextures(1, &cached.name);
    }
    // The reference type is not const, hence the cast; it is kept so that DropDead can notice the
    // object's end.
    cached.owner = const_cast<Object*>(texture);
    cached.version = version;
    glBindTexture(GL_TEXTURE_2D, cached.name);
    // Font rows are one byte per pixel with no padding. With GL's default alignment of 4, a row 5
    // pixels wide would be read as 8 bytes and the glyphs would come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (font) {
        const unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        if (!FontPixels(*font, pixels, width, height)) {
            return white_;
        }
        // Rows top to bottom, as the glyphs' texture coordinates count them.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        // The single channel holds coverage. Reading it as white with that coverage as alpha keeps
        // the text in its vertex colour: a coverage of 51 leaves a fifth of the vertex alpha.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        // The smaller levels are computed from level 0, so this has to follow the upload, and the
        // minification filter set next needs them.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return cached.name;
    }
    if (picture) {
        // Color32 rows bottom to top: texture coordinate v = 0 is the bottom row, as sprites
        // count it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width(), picture->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, picture->pixels().data());
        const bool point = picture->filterMode() == FilterMode::Point;
        // Only level 0 is uploaded, while GL's default minification filter expects mipmaps, so one
        // that does without them has to be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                        engine::detail::GlWrapMode(picture->wrapMode()));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                        engine::detail::GlWrapMode(picture->wrapMode()));
        return cached.name;
    }
    if (target) {
        // This reads the pixels back to memory and uploads them again for each command that shows
        // the render texture, so the cost grows with both its size and the number of such
        // commands.
        const Image image = target->ReadPixels();
        // Nothing was read, so white stands in. The version shortcut does not apply to render
        // textures, and the next use tries again.
        if (image.width == 0) {
            return white_;
        }
        std::vector<std::uint8_t> flipped(image.rgba.size());
        const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
        for (int y = 0; y < image.height; ++y) {
            // Reverses the row order to match the bottom-up rows of pictures: with a height of 3,
            // row 0 is filled from row 2, row 1 from itself and row 2 from row 0.
            std::memcpy(&flipped[static_cast<std::size_t>(y) * stride],
                        &image.rgba[static_cast<std::size_t>(image.height - 1 - y) * stride],
                        stride);
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, flipped.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return cached.name;
    }
    return white_;
}

void UiGpu::Draw(const ImDrawList& list, const OverlayTarget& target) {
    // The projection divides by width and height, so an empty target must stop here. Returning
    // this early touches no GL state.
    if (list.CmdBuffer.Size == 0 || list.VtxBuffer.Size == 0 || target.width < 1 ||
        target.height < 1) {
        return;
    }
    // Must come before the first state change; its destructor puts the saved values back when Draw
    // ends.
    const SavedState saved;
    DropDead();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colours are not premultiplied, so source alpha weighs them. Alpha has its own factors so
    // that coverage adds up in the target: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The order of the commands alone decides what lies on top, whichever way a triangle winds and
    // whatever depth the scene left behind.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);

    // Pixels from the top-left corner, y down, to clip space.
    const float w = static_cast<float>(target.width);
    const float h = static_cast<float>(target.height);
    // Stored column by column, as GL expects: x becomes 2x/w - 1 and y becomes 1 - 2y/h. On an 800
    // by 600 target, (0, 0) goes to (-1, 1), (400, 300) to (0, 0) and (800, 600) to (1, -1).
    const float projection[16] = {2 / w, 0, 0, 0, 0, -2 / h, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
    glUseProgram(program_);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
    glUniform1i(sampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    // Has to precede the element buffer binding below, which would otherwise be recorded in the
    // caller's vertex array.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size * sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.IdxBuffer.Size * sizeof(ImDrawIdx)),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        // Commands with a callback are passed over without calling it.
        if (cmd.ElemCount == 0 || cmd.UserCallback) {
            continue;
        }
        // Clip rectangles hold left, top, right and bottom edges and may reach past the target, so
        // they are cut to it.
        const float x0 = std::max(cmd.ClipRect.x, 0.0f);
        const float y0 = std::max(cmd.ClipRect.y, 0.0f);
        const float x1 = std::min(cmd.ClipRect.z, w);
        const float y1 = std::min(cmd.ClipRect.w, h);
        // A rectangle wholly outside the target ends up with no area or a negative one, and
        // glScissor rejects negative sizes.
        if (x1 <= x0 || y1 <= y0) {
            continue;
        }
        // GL measures the scissor box from the bottom edge, so y is turned over: with h at 600, a
        // clip from y 100 to 200 gives a box starting at 400 with height 100.
        glScissor(static_cast<GLint>(x0), static_cast<GLint>(h - y1), static_cast<GLsizei>(x1 - x0),
                  static_cast<GLsizei>(y1 - y0));
        // A texture id has to be stored as an Object pointer, because the cast from void* cannot
        // adjust a pointer to a derived type.
        glBindTexture(GL_TEXTURE_2D, TextureFor(static_cast<const Object*>(cmd.TextureId)));
        // The index offset is in bytes: IdxOffset 30 with 2-byte indices starts at byte 60.
        // VtxOffset is added to each index, which lets 16-bit indices reach vertices beyond the
        // first 65536.
        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                 sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                 reinterpret_cast<const void*>(
                                     static_cast<std::size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)),
                                 static_cast<GLint>(cmd.VtxOffset));
    }
    // The element buffer belongs to our vertex array; unbinding the array keeps it there.
    glBindVertexArray(0);
    // Checked while the saved state is still to be restored, so errors raised by the restoring
    // calls are not seen here.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        LogError("GL error " + std::to_string(e) + " while drawing the UI");
    }
}

} // namespace engine::ui::detail

#include "engine/render/offscreen.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <optional>

namespace engine::detail {

namespace {

// Starts SDL video with the off-screen driver, leaving the driver hint as it was so a window
// made later in the process gets the usual driver. Falls back to the usual driver.
bool StartVideo(std::string& error) {
    const char* previous = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::optional<std::string> saved =
        previous ? std::optional<std::string>(previous) : std::nullopt;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!started) {
        error = std::string("SDL offscreen video: ") + SDL_GetError();
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (saved) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, saved->c_str());
    }
    if (!started) {
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!started) {
            error += std::string("; default video: ") + SDL_GetError();
        }
    }
    return started;
}

} // namespace

void* CurrentGlContext() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return nullptr;
    }
    return SDL_GL_GetCurrentContext();
}

std::unique_ptr<OffscreenSurface> OffscreenSurface::Create(std::string& error) {
    std::unique_ptr<OffscreenSurface> surface(new OffscreenSurface());
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (!StartVideo(error)) {
            return nullptr;
        }
        // Held for the life of the process: SDL unloads the GL driver with the last GL window
        // otherwise, and the driver leaks a little on every load.
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            error = std::string("no GL library: ") + SDL_GetError();
            return nullptr;
        }
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    surface->window_ =
        SDL_CreateWindow("tessera offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!surface->window_) {
        error = std::string("no off-screen window: ") + SDL_GetError();
        SDL_GL_ResetAttributes();
        return nullptr;
    }
    surface->context_ = SDL_GL_CreateContext(surface->window_);
    SDL_GL_ResetAttributes();
    if (!surface->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    if (epoxy_gl_version() < 33) {
        error = "OpenGL " + std::to_string(epoxy_gl_version()) + " is older than 3.3";
        return nullptr;
    }
    return surface;
}

OffscreenSurface::~OffscreenSurface() {
    if (context_) {
        if (SDL_GL_GetCurrentContext() == context_) {
            SDL_GL_MakeCurrent(window_, nullptr);
        }
        SDL_GL_DeleteContext(context_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    // SDL's video and GL library stay up once started (see Create): the next engine context
    // would only start them again.
}

bool OffscreenSurface::MakeCurrent() {
    return SDL_GL_MakeCurrent(window_, context_) == 0;
}

} // namespace engine::detail

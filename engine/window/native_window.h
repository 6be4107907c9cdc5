#pragma once
// The desktop window and its OpenGL 3.3 core context, for engine code that draws into it (the
// renderer). Header only, so a module can read it without linking the window module.

#include "engine/core/context.h"

struct SDL_Window;

namespace engine {

struct NativeWindow {
    SDL_Window* window = nullptr;
    void* glContext = nullptr; // an SDL_GLContext, current on the main thread while open
    int drawableWidth = 0;     // pixels of the default framebuffer
    int drawableHeight = 0;
};

// The open window of the current context, or null when there is none (headless runs, or before
// Window::Open). Valid until Window::Close or the end of the context; the window module closes
// it when its own context state goes, so state that owns GL objects should be made after the
// window opens (it is then destroyed first, while the GL context still exists).
inline const NativeWindow* FindNativeWindow() {
    Context* context = Context::TryCurrent();
    const NativeWindow* native = context ? context->FindState<NativeWindow>() : nullptr;
    return native && native->window ? native : nullptr;
}

} // namespace engine

#pragma once
// Inside the renderer module: the renderer's own GL context for drawing without a window,
// through SDL's "offscreen" video driver (EGL, no X server).

#include <memory>
#include <string>

struct SDL_Window;

namespace engine::detail {

// The SDL GL context current on this thread; nullptr when there is none (or no SDL video).
void* CurrentGlContext();

class OffscreenSurface {
public:
    // Makes the context current. nullptr and the reason in error when it cannot.
    static std::unique_ptr<OffscreenSurface> Create(std::string& error);
    ~OffscreenSurface();
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    bool MakeCurrent();
    void* context() const { return context_; }

private:
    OffscreenSurface() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

} // namespace engine::detail

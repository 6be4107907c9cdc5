#pragma once
// Drawing frames. The desktop loop calls RenderFrame into its window's GL context after each
// Step; headless runs draw only for screenshots, into an off-screen GL context the renderer
// makes itself (SDL's "offscreen" video driver, no X server needed).

#include <string>

namespace engine {

struct RenderStats {
    int cameras = 0;   // cameras drawn
    int drawCalls = 0; // meshes, sprite batches and particle systems drawn
    int objects = 0;   // renderers drawn, after culling
    int culled = 0;    // renderers skipped as outside every view
};

class Graphics {
public:
    // Draws every enabled camera, in depth order, into the default framebuffer of the GL context
    // current on this thread, which is width x height pixels; cameras with a target texture
    // draw into it first. Also the new screen size. Logs once and does nothing without a
    // current context.
    static void RenderFrame(int width, int height);

    // The size cameras without a target texture draw at (1280 x 720 until set or drawn).
    static int screenWidth();
    static int screenHeight();
    static void SetScreenSize(int width, int height);

    // Makes a GL context current when none is: the renderer's own off-screen one. False, with
    // a log line naming why, when none can be made.
    static bool EnsureContext();
    // True when EnsureContext would succeed (tries it once and remembers).
    static bool OffscreenAvailable();
    // "llvmpipe (LLVM 15.0.6, 256 bits)" and the like; empty before the first context.
    static std::string deviceName();

    // What the last drawn frame cost.
    static RenderStats lastFrameStats();
};

} // namespace engine

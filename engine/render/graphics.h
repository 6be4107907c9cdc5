#pragma once
// Drawing frames. The desktop loop calls RenderFrame into its window's GL context after each
// Step; headless runs draw only for screenshots, into an off-screen GL context the renderer
// makes itself (SDL's "offscreen" video driver, no X server needed).

#include <functional>
#include <string>

namespace engine {

struct RenderStats {
    int cameras = 0;   // cameras drawn
    int drawCalls = 0; // meshes, sprite batches and particle systems drawn
    int objects = 0;   // renderers drawn, after culling
    int culled = 0;    // renderers skipped as outside every view
};

// Where an overlay draws: the framebuffer that holds the finished camera picture.
struct OverlayTarget {
    unsigned framebuffer = 0; // GL name; 0 is the default framebuffer of the current context
    int width = 0;            // pixels
    int height = 0;           // pixels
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

    // Adds a drawing made over the cameras' picture (the UI): run into the target framebuffer after
    // every camera has drawn, both in RenderFrame and in whole-screen screenshots (not in
    // CaptureCamera), while screenWidth() and screenHeight() give the picture's size. Lower order
    // draws first. An overlay restores any GL state it changes. Returns an id for RemoveOverlay.
    static int AddOverlay(std::function<void(const OverlayTarget&)> draw, int order = 0);
    static void RemoveOverlay(int id);

    // What the last drawn frame cost.
    static RenderStats lastFrameStats();
};

} // namespace engine

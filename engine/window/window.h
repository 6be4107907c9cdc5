#pragma once
// The desktop window (SDL2) with an OpenGL 3.3 core context, and the desktop frame loop that
// feeds the window's events into input. One window per engine context; everything here runs
// on the main thread. Headless runs never open one: Screen then keeps its own size.

#include <functional>
#include <string>
#include <string_view>

#include "engine/window/application.h"
#include "engine/window/native_window.h"
#include "engine/window/screen.h"

namespace engine {

struct WindowOptions {
    std::string title = "Tessera";
    int width = 1280; // pixels; values below 1 fall back to 1280x720
    int height = 720;
    bool resizable = true;
    bool fullscreen = false; // borderless, at the desktop's resolution
    bool vsync = true;
    // SDL falls back to its "offscreen" or "dummy" video driver when there is no display. A
    // game window there would run unseen, so Open refuses them unless this is set (tests).
    bool allowOffscreenDriver = false;
};

class Window {
public:
    // Opens the window, makes its GL context current and sizes Screen to it. False, with a
    // message fit to show the player in `error`, when there is no display or no OpenGL 3.3;
    // nothing is left open then.
    static bool Open(const WindowOptions& options, std::string& error);
    static void Close();
    static bool isOpen();
    // The SDL video driver in use ("x11", "wayland", "offscreen"); empty when closed.
    static std::string videoDriver();

    // Handles every pending window event: keys, mouse, wheel, touches and text go to input
    // (applied at the next frame start), resizes to Screen, a close request to
    // Context::RequestQuit. Alt+Enter toggles fullscreen. Call once before each frame.
    static void PollEvents();
    // Shows the frame drawn into the GL context.
    static void SwapBuffers();

    static void SetTitle(std::string_view title);
    static void SetFullscreen(bool fullscreen);
    static bool fullscreen();
    static void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
    static void SetVSync(bool on);
    static bool vsync();

    // Relative mouse mode while playing: the cursor hides and stays put, and the mouse
    // reports only movement (Input::mousePositionDelta, "Mouse X"/"Mouse Y"). The wish is
    // kept without a window and applied when one opens or regains focus. False when the
    // platform refused it (it is logged once).
    static bool SetMouseCaptured(bool captured);
    static bool mouseCaptured();
};

struct DesktopLoopOptions {
    int maxFrames = 0; // stop after this many frames when above 0
    // Draws the frame into the window's GL context after each Step, before the swap, given the
    // drawable size in pixels (the renderer's Graphics::RenderFrame).
    std::function<void(int width, int height)> drawFrame;
};

// Runs frames until a quit is requested: each frame polls the window, steps the context by the
// wall-clock time since the last frame (1/60 s for the first), draws, swaps, and sleeps out the
// rest of the frame when Application::targetFrameRate() is above 0. Returns the frames run.
int RunDesktopLoop(Context& context, const DesktopLoopOptions& options = {});

} // namespace engine

#pragma once
// The screen size in pixels, as game code reads it. Headless it is 1280x720 until set; with a
// window it follows the window (resizes, fullscreen) and setting it resizes the window.
// Header only, so the renderer and UI can read it without linking the window module.

#include <functional>
#include <string>

#include "engine/base/log.h"
#include "engine/core/context.h"

namespace engine {

struct ScreenState {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    float dpi = 96; // dots per inch of the display; 96 when unknown
    // Installed by the window while it is open.
    std::function<void(int width, int height)> resizeWindow;
    std::function<void(bool fullScreen)> setWindowFullScreen;
};

class Screen {
public:
    static int width() { return State().width; }
    static int height() { return State().height; }
    static bool fullScreen() { return State().fullScreen; }
    static float dpi() { return State().dpi; }

    // Sizes below 1 pixel or above 16384 are refused with a log line.
    static void SetResolution(int width, int height) {
        if (width < 1 || height < 1 || width > 16384 || height > 16384) {
            LogError("Screen.SetResolution(" + std::to_string(width) + ", " +
                     std::to_string(height) + ") is out of range; the size stays " +
                     std::to_string(State().width) + "x" + std::to_string(State().height));
            return;
        }
        ScreenState& state = State();
        state.width = width;
        state.height = height;
        if (state.resizeWindow) {
            state.resizeWindow(width, height);
        }
    }
    static void SetResolution(int width, int height, bool fullScreen) {
        SetResolution(width, height);
        SetFullScreen(fullScreen);
    }
    static void SetFullScreen(bool fullScreen) {
        ScreenState& state = State();
        state.fullScreen = fullScreen;
        if (state.setWindowFullScreen) {
            state.setWindowFullScreen(fullScreen);
        }
    }

    static ScreenState& State() { return Context::Current().State<ScreenState>(); }
};

} // namespace engine

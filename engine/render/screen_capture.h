#pragma once
// Screenshots: the whole screen or one camera, as an Image or a PNG file. They work on the
// desktop and headless (off-screen GL context, no X server).

#include <string>

#include "engine/data/image_io.h"

namespace engine {

class Camera;

class ScreenCapture {
public:
    // Writes the screen to a PNG at path once this frame is drawn: at the end of the next
    // RenderFrame on the desktop, or headless after this frame's GUI phase. superSize
    // multiplies the size (1 to 4). Failures are logged.
    static void CaptureScreenshot(const std::string& path, int superSize = 1);
    // Draws every camera now, at the screen size, and returns the picture (row 0 at the top).
    // An empty image, with a log line, without a GL context.
    static Image CaptureScreenshotAsImage(int superSize = 1);
    // Draws one camera now into a width x height picture, covering all of it whatever the
    // camera's rect and target texture.
    static Image CaptureCamera(Camera& camera, int width, int height);
};

// Draws every camera at width x height and writes the PNG: what `tessera --headless
// --screenshot FILE` calls after its last frame. False, with a log line, on failure.
bool RenderToPng(const std::string& path, int width, int height);

} // namespace engine

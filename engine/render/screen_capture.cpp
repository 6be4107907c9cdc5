/*
 * Turns what the cameras draw into opaque images or PNG files. CaptureScreenshot() only queues a
 * request in the RenderState, and in a headless context a hook in the Gui phase later draws the
 * queue through RenderToPng(). The image-returning captures draw off-screen at once and hand back
 * the result.
 */
#include "engine/render/screen_capture.h"

#include <algorithm>
#include <climits>

#include "engine/base/log.h"
#include "engine/render/render_local.h"

namespace engine {

namespace {

// Screenshots are what the player sees: opaque, whatever alpha the cameras cleared to.
Image Opaque(Image image) {
    // Pixels are four bytes with alpha last, so bytes 3, 7, 11 and so on are set; an empty image
    // passes through unchanged.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    return image;
}

// A value out of range falls back to 1, not to the nearest limit: 8 gives 1, not 4.
int CheckSuperSize(int superSize) {
    if (superSize < 1 || superSize > 4) {
        LogWarning("Screenshot super size " + std::to_string(superSize) +
                   " is outside 1..4; using 1");
        return 1;
    }
    return superSize;
}

// Headless runs have no RenderFrame, so the screenshots of a frame are drawn after its GUI.
void AddHeadlessHook(detail::RenderState& state) {
    Context& context = Context::Current();
    if (state.screenshotHookAdded || !context.headless()) {
        return;
    }
    // One hook serves all later requests of this context, since each run takes the whole queue.
    state.screenshotHookAdded = true;
    context.AddHook(
        Phase::Gui,
        [&context] {
            detail::RenderState& s = context.State<detail::RenderState>();
            std::vector<detail::PendingScreenshot> pending;
            // Emptying the queue before drawing means that each request is handled once, and one
            // added meanwhile waits for the next run instead of disturbing this loop.
            pending.swap(s.screenshots);
            for (const detail::PendingScreenshot& shot : pending) {
                // The screen size is read now, not at the request: 1280 x 720 with superSize 2 is
                // drawn at 2560 x 1440.
                RenderToPng(shot.path, s.screenWidth * shot.superSize,
                            s.screenHeight * shot.superSize);
            }
        },
        INT_MAX);
}

} // namespace

void ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
    if (path.empty()) {
        LogError("CaptureScreenshot needs a file name");
        return;
    }
    detail::RenderState& state = detail::State();
    state.screenshots.push_back({path, CheckSuperSize(superSize)});
    AddHeadlessHook(state);
}

Image ScreenCapture::CaptureScreenshotAsImage(int superSize) {
    detail::RenderState& state = detail::State();
    const int scale = CheckSuperSize(superSize);
    return Opaque(detail::DrawOffscreen(state, nullptr, state.screenWidth * scale,
                                        state.screenHeight * scale));
}

Image ScreenCapture::CaptureCamera(Camera& camera, int width, int height) {
    return Opaque(detail::DrawOffscreen(detail::State(), &camera, width, height));
}

bool RenderToPng(const std::string& path, int width, int height) {
    const Image image = Opaque(detail::DrawOffscreen(detail::State(), nullptr, width, height));
    // Zero width marks a drawing that failed; stopping here keeps WritePng() from being given an
    // empty image.
    if (image.width == 0) {
        LogError("No screenshot written to " + path + ": nothing could be drawn");
        return false;
    }
    if (!WritePng(path, image)) {
        LogError("Could not write the screenshot " + path);
        return false;
    }
    return true;
}

} // namespace engine

/*
 * Drives drawing at the frame level: it picks the target and size, has the GpuDevice draw the
 * cameras, then runs the overlays on top in order. RenderFrame draws to the window's framebuffer
 * and then serves the queued screenshots, while DrawOffscreen draws into a capture target and
 * reads it back. The screen size in RenderState is shared by these paths, so off-screen drawing
 * swaps it temporarily. A GL context has to be current before drawing; EnsureContext supplies an
 * off-screen one when there is none.
 */
#include "engine/render/graphics.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/gl_device.h"
#include "engine/render/offscreen.h"
#include "engine/render/render_local.h"
#include "engine/render/screen_capture.h"

namespace engine {

namespace detail {

namespace {

// The drawings added with Graphics::AddOverlay, in order.
struct OverlayList {
    struct Entry {
        int id;
        int order;
        std::function<void(const OverlayTarget&)> draw;
    };
    // Kept sorted by ascending order, so later entries draw over earlier ones.
    std::vector<Entry> entries;
    // Counts up and is not lowered on removal, so a stale id can't remove a newer overlay. The
    // first id is 1.
    int lastId = 0;
};

void DrawOverlays(const OverlayTarget& target) {
    OverlayList* list = Context::Current().FindState<OverlayList>();
    if (!list || list->entries.empty()) {
        return;
    }
    // An overlay may add or remove overlays while it draws.
    const std::vector<OverlayList::Entry> entries = list->entries;
    // Walking the copy means an overlay removed during this pass still draws in it, and one added
    // waits for the next pass.
    for (const OverlayList::Entry& entry : entries) {
        entry.draw(target);
    }
}

// The screen size for the duration of a drawing at another size (screenshots), so that
// cameras place their rects and aspect ratios in the picture being drawn.
class ScreenSizeScope {
public:
    ScreenSizeScope(RenderState& state, int width, int height)
        : state_(state), width_(state.screenWidth), height_(state.screenHeight) {
        state.screenWidth = width;
        state.screenHeight = height;
    }
    // Restoring in the destructor puts the window's size back on every way out of the drawing
    // function.
    ~ScreenSizeScope() {
        state_.screenWidth = width_;
        state_.screenHeight = height_;
    }
    ScreenSizeScope(const ScreenSizeScope&) = delete;
    ScreenSizeScope& operator=(const ScreenSizeScope&) = delete;

private:
    RenderState& state_;
    int width_;
    int height_;
};

} // namespace

void DrawAllCameras(RenderState& state, unsigned fbo, int width, int height) {
    GpuDevice* device = Device();
    if (!device) {
        return;
    }
    device->DrawCameras(state, {fbo, width, height, 0});
    DrawOverlays({fbo, width, height});
}

// With onlyCamera set, that camera fills the whole picture, ignoring its own rect, and overlays
// are left out. Otherwise the picture holds all enabled cameras plus the overlays. A refused size
// or a missing device gives an empty Image.
Image DrawOffscreen(RenderState& state, Camera* onlyCamera, int width, int height) {
    // Sizes 1 and 16384 pass, 0 and 16385 do not. At four bytes a pixel the largest picture
    // already takes 1 GiB.
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        LogError("Can't draw a picture of " + std::to_string(width) + " x " +
                 std::to_string(height) + " pixels");
        return {};
    }
    GpuDevice* device = Device();
    if (!device) {
        return {};
    }
    const ScreenSizeScope scope(state, width, height);
    const FrameTarget target = device->CaptureTarget(width, height);
    if (onlyCamera) {
        device->BeginFrame(state);
        device->DrawCamera(state, *onlyCamera, target, Rect(0, 0, 1, 1));
    } else {
        device->DrawCameras(state, target);
        DrawOverlays({target.fbo, width, height});
    }
    // The capture target is reused by later calls, so its pixels are copied out before returning.
    return device->Read(target);
}

// A camera without a target texture draws into the default framebuffer at the stored screen size.
// Overlays are not drawn here.
void DrawOneCamera(RenderState& state, Camera& camera) {
    GpuDevice* device = Device();
    if (!device) {
        return;
    }
    if (const RenderTexture* texture = camera.targetTexture()) {
        device->DrawCamera(state, camera, device->TargetFor(*texture), camera.rect());
    } else {
        device->DrawCamera(state, camera, {0, state.screenWidth, state.screenHeight, 0},
                           camera.rect());
    }
}

Image ReadRenderTexture(RenderState& state, const RenderTexture& texture) {
    // A texture that has not been drawn into has no GPU target, so it gives an empty Image here
    // before TargetFor is asked for one.
    if (!state.gpu || !state.gpu->HasTarget(texture)) {
        return {};
    }
    GpuDevice* device = Device();
    return device ? device->Read(device->TargetFor(texture)) : Image();
}

} // namespace detail

void Graphics::RenderFrame(int width, int height) {
    detail::RenderState& state = detail::State();
    // Tested before SetScreenSize, which would log an error on every frame of a minimised window.
    if (width < 1 || height < 1) {
        return; // a minimised window
    }
    SetScreenSize(width, height);
    // Returning here leaves the queued screenshots in place for a later frame. The flag limits the
    // error to one report.
    if (!detail::CurrentGlContext()) {
        if (!state.warnedNoContext) {
            LogError("RenderFrame needs the window's GL context to be current");
            state.warnedNoContext = true;
        }
        return;
    }
    detail::DrawAllCameras(state, 0, width, height);
    // Screenshots asked for during the frame read what was just drawn, before the swap.
    std::vector<detail::PendingScreenshot> pending;
    // Emptying the queue first means a request made while these are served waits for the next
    // frame and can't disturb the loop.
    pending.swap(state.screenshots);
    for (const detail::PendingScreenshot& shot : pending) {
        if (shot.superSize == 1 && state.gpu) {
            Image image = state.gpu->Read({0, width, height, 0});
            // Byte 3 of each RGBA pixel is alpha. Blending can leave any value there, which would
            // make the saved picture see-through.
            for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
                image.rgba[i] = 255;
            }
            if (!WritePng(shot.path, image)) {
                LogError("Could not write the screenshot " + shot.path);
            }
        } else {
            // A larger picture can't be read from the window, so the scene is drawn again: 800 x
            // 600 at superSize 2 becomes 1600 x 1200.
            RenderToPng(shot.path, width * shot.superSize, height * shot.superSize);
        }
    }
}

int Graphics::screenWidth() {
    return detail::State().screenWidth;
}

int Graphics::screenHeight() {
    return detail::State().screenHeight;
}

void Graphics::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) {
        LogError("Screen size " + std::to_string(width) + " x " + std::to_string(height) +
                 " is not a size; kept");
        return;
    }
    detail::RenderState& state = detail::State();
    state.screenWidth = width;
    state.screenHeight = height;
}

// A context that is already current wins, whoever made it. Next comes the off-screen surface made
// earlier, and only then is a new one created.
bool Graphics::EnsureContext() {
    detail::RenderState& state = detail::State();
    if (detail::CurrentGlContext()) {
        return true;
    }
    if (state.offscreen) {
        return state.offscreen->MakeCurrent();
    }
    // A failed creation is remembered, so it is neither retried nor logged again on later calls.
    if (state.offscreenFailed) {
        return false;
    }
    std::string error;
    state.offscreen = detail::OffscreenSurface::Create(error);
    if (!state.offscreen) {
        state.offscreenFailed = true;
        LogError("No off-screen GL context, so nothing is drawn: " + error);
        return false;
    }
    return true;
}

bool Graphics::OffscreenAvailable() {
    return EnsureContext();
}

std::string Graphics::deviceName() {
    return detail::State().deviceName;
}

int Graphics::AddOverlay(std::function<void(const OverlayTarget&)> draw, int order) {
    auto& list = Context::Current().State<detail::OverlayList>();
    const int id = ++list.lastId;
    // upper_bound finds the first entry with a greater order, so equal orders keep the sequence
    // they were added in. With orders 0, 10, 10, a new 10 goes last and a new 5 goes second.
    auto at = std::upper_bound(
        list.entries.begin(), list.entries.end(), order,
        [](int o, const detail::OverlayList::Entry& entry) { return o < entry.order; });
    list.entries.insert(at, {id, order, std::move(draw)});
    return id;
}

void Graphics::RemoveOverlay(int id) {
    // FindState leaves the list uncreated if no overlay was ever added. An unknown id removes
    // nothing.
    if (auto* list = Context::Current().FindState<detail::OverlayList>()) {
        std::erase_if(list->entries,
                      [id](const detail::OverlayList::Entry& entry) { return entry.id == id; });
    }
}

RenderStats Graphics::lastFrameStats() {
    return detail::State().stats;
}

} // namespace engine

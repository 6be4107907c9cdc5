/*
 * Opens and closes the desktop window with its OpenGL context, feeds SDL's events to the engine's
 * input, and runs the desktop frame loop. WindowState owns the SDL objects, while NativeWindow and
 * Screen receive copies of the handles and size for the renderer and game code. SyncSize refreshes
 * those sizes after a change. Vsync and mouse capture are stored as wishes, so they can be set
 * before a window exists and are applied by Window::Open. The loop polls events, steps the
 * context, draws, swaps buffers and then sleeps if a frame rate is set.
 */
#include "engine/window/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/window/window_local.h"

namespace engine {

namespace {

// Owns the window, the GL context and one start of SDL's video subsystem. It is kept per context
// and cannot be copied, since two owners would release the same handles twice.
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    // Pairs each successful SDL_InitSubSystem with exactly one SDL_QuitSubSystem.
    bool videoStarted = false;
    bool fullscreen = false;
    bool vsync = true;
    // What was asked for, not what the display granted; it outlives the window.
    bool mouseCaptured = false;
    bool captureRefusalLogged = false;
    // SDL's finger ids are large and arbitrary; the game sees small ones, reused once free.
    std::unordered_map<SDL_FingerID, int> fingers;

    WindowState() = default;
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;
    ~WindowState() { Release(); }

    // Tears down in reverse order of creation: the GL context, its window, then video. Each handle
    // is cleared once released, so Close followed by the destructor releases nothing twice, and
    // Open can call this after failing at any stage.
    void Release() {
        if (gl) {
            SDL_GL_DeleteContext(gl);
            gl = nullptr;
        }
        if (window) {
            SDL_DestroyWindow(window);
            window = nullptr;
        }
        if (videoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            videoStarted = false;
        }
        fingers.clear();
    }
};

WindowState& State() {
    return Context::Current().State<WindowState>();
}

// Gives null unless a window is open, and never creates the state, unlike State().
WindowState* OpenState() {
    WindowState* state = Context::Current().FindState<WindowState>();
    return state && state->window ? state : nullptr;
}

// Screen and the renderer's view of the window follow the drawable size in pixels.
void SyncSize(WindowState& state) {
    int width = 0;
    int height = 0;
    // On a high-density display the drawable can be larger than the window: a 1280x720 window may
    // have 2560x1440 pixels, and Screen then reports the latter. The window size serves only as a
    // fallback.
    SDL_GL_GetDrawableSize(state.window, &width, &height);
    if (width <= 0 || height <= 0) {
        SDL_GetWindowSize(state.window, &width, &height);
    }
    // The fields are written directly because Screen::SetResolution would call resizeWindow, which
    // leads back into this function.
    ScreenState& screen = Screen::State();
    screen.width = width;
    screen.height = height;
    screen.fullScreen = state.fullscreen;
    NativeWindow& native = Context::Current().State<NativeWindow>();
    native.drawableWidth = width;
    native.drawableHeight = height;
}

bool ApplyCapture(WindowState& state) {
    if (SDL_SetRelativeMouseMode(state.mouseCaptured ? SDL_TRUE : SDL_FALSE) == 0) {
        return true;
    }
    // Capture is tried again whenever the window regains focus, so the refusal is logged only
    // once.
    if (!state.captureRefusalLogged) {
        LogWarning(std::string("The mouse cannot be captured on this display: ") + SDL_GetError());
        state.captureRefusalLogged = true;
    }
    return false;
}

std::string NoDisplayMessage(const std::string& detail) {
    return "No display to open the game window on (" + detail +
           "). Set DISPLAY or WAYLAND_DISPLAY, or run with --headless.";
}

// Window coordinates have y down from the top; the engine's have y up from the bottom.
Vector2 FromWindow(const WindowState& state, int x, int y) {
    // Mouse events come in window units, so they are scaled to Screen's pixels. With a 1280x720
    // window and a 2560x1440 screen, (100, 20) becomes (200, 1400): 100 * 2 across, and (720 - 20)
    // * 2 up from the bottom.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(state.window, &width, &height);
    const ScreenState& screen = Screen::State();
    const float sx = width > 0 ? static_cast<float>(screen.width) / static_cast<float>(width) : 1;
    const float sy =
        height > 0 ? static_cast<float>(screen.height) / static_cast<float>(height) : 1;
    return Vector2(static_cast<float>(x) * sx, static_cast<float>(height - y) * sy);
}

// SDL gives touches as fractions of the window from the top left. On a 1280x720 screen, (0.25,
// 0.25) becomes (320, 540).
Vector2 FromTouch(float x, float y) {
    const ScreenState& screen = Screen::State();
    return Vector2(x * static_cast<float>(screen.width),
                   (1 - y) * static_cast<float>(screen.height));
}

// Hands out the smallest free id when a touch begins. With ids 0 and 1 in use, lifting finger 0
// makes the next new touch 0 again. A move or lift of a finger that was never seen going down
// gives -1, and the caller drops the event.
int FingerId(WindowState& state, SDL_FingerID finger, bool began) {
    auto it = state.fingers.find(finger);
    if (it != state.fingers.end()) {
        return it->second;
    }
    if (!began) {
        return -1;
    }
    int id = 0;
    while (std::any_of(state.fingers.begin(), state.fingers.end(),
                       [id](const auto& entry) { return entry.second == id; })) {
        ++id;
    }
    state.fingers.emplace(finger, id);
    return id;
}

void HandleTouch(WindowState& state, const SDL_TouchFingerEvent& touch, Uint32 type) {
    // A touch event proves there is a touch device, even if none was counted when the window
    // opened.
    Input::SetTouchSupported(true);
    const int id = FingerId(state, touch.fingerId, type == SDL_FINGERDOWN);
    if (id < 0) {
        return;
    }
    const Vector2 position = FromTouch(touch.x, touch.y);
    if (type == SDL_FINGERDOWN) {
        InputFeed::TouchBegan(id, position);
    } else if (type == SDL_FINGERMOTION) {
        InputFeed::TouchMoved(id, position);
    } else {
        InputFeed::TouchEnded(id, position);
        // The id is freed only after the end of the touch was reported under it.
        state.fingers.erase(touch.fingerId);
    }
}

void HandleWindowEvent(WindowState& state, const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        SyncSize(state);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys let go while another window has the focus may send no event here, and would
        // otherwise seem held down.
        InputFeed::ReleaseAll();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (state.mouseCaptured) {
            ApplyCapture(state);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Context::Current().RequestQuit();
        break;
    default:
        break;
    }
}

void HandleKey(const SDL_KeyboardEvent& event, bool down) {
    // Dropping auto-repeat gives the game one press per key held, and keeps a held Alt+Enter from
    // toggling fullscreen over and over.
    if (event.repeat) {
        return;
    }
    const SDL_Keycode sym = event.keysym.sym;
    if (down && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (event.keysym.mod & KMOD_ALT)) {
        // Alt+Enter belongs to the window: the game does not see a Return press.
        Window::ToggleFullscreen();
        return;
    }
    const KeyCode key = window_detail::KeyCodeFromSdl(sym, event.keysym.scancode);
    if (key == KeyCode::None) {
        return;
    }
    (down ? InputFeed::KeyDown : InputFeed::KeyUp)(key);
}

} // namespace

namespace window_detail {

// Split into two switches: quitting, keys and text work without an open window, while the events
// in the second switch need its state, for instance to convert positions.
void HandleEvent(const SDL_Event& event) {
    WindowState* state = OpenState();
    switch (event.type) {
    case SDL_QUIT:
        Context::Current().RequestQuit();
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event.key, event.type == SDL_KEYDOWN);
        return;
    case SDL_TEXTINPUT:
        InputFeed::Text(event.text.text);
        return;
    default:
        break;
    }
    if (!state) {
        return;
    }
    switch (event.type) {
    case SDL_WINDOWEVENT:
        HandleWindowEvent(*state, event.window);
        break;
    case SDL_MOUSEMOTION:
        // The position is scaled to screen pixels, but the relative motion stays in SDL's units
        // with only its y direction turned.
        InputFeed::MouseMotion(
            FromWindow(*state, event.motion.x, event.motion.y),
            Vector2(static_cast<float>(event.motion.xrel), static_cast<float>(-event.motion.yrel)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = MouseButtonFromSdl(event.button.button);
        if (button >= 0) {
            // Moves the pointer to the click's position before the button changes, so that the
            // press or release lands there. The zero delta keeps this from counting as mouse
            // movement.
            InputFeed::MouseMotion(FromWindow(*state, event.button.x, event.button.y),
                                   Vector2::zero());
            (event.type == SDL_MOUSEBUTTONDOWN ? InputFeed::MouseButtonDown
                                               : InputFeed::MouseButtonUp)(button);
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        // SDL marks reversed ("natural") scrolling as flipped; multiplying by -1 undoes it, so the
        // sign means the same on every system.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        InputFeed::Scroll(Vector2(event.wheel.preciseX * flip, event.wheel.preciseY * flip));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        HandleTouch(*state, event.tfinger, event.type);
        break;
    default:
        break;
    }
}

} // namespace window_detail

// Each step that fails after video has started calls Release, so a failed Open leaves no window,
// context or video subsystem behind and can be tried again. The reason goes to error.
bool Window::Open(const WindowOptions& options, std::string& error) {
    WindowState& state = State();
    if (state.window) {
        error = "The game window is already open";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = NoDisplayMessage(std::string("SDL could not start video: ") + SDL_GetError());
        return false;
    }
    state.videoStarted = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // These drivers have no visible output, so a player would get a running game without a window.
    // Callers that want that have to allow it.
    if ((driver == "offscreen" || driver == "dummy") && !options.allowOffscreenDriver) {
        state.Release();
        error = NoDisplayMessage("only SDL's " + driver + " video driver is available");
        return false;
    }

    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // One unusable dimension replaces both: 0x600 opens at 1280x720, not 1280x600.
    const bool sizeValid = options.width > 0 && options.height > 0;
    if (!sizeValid) {
        LogWarning("Window size " + std::to_string(options.width) + "x" +
                   std::to_string(options.height) + " is not usable; opening at 1280x720");
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    flags |= options.resizable ? SDL_WINDOW_RESIZABLE : 0;
    // The desktop variant covers the screen at its current resolution instead of changing the
    // display mode.
    flags |= options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    state.window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         sizeValid ? options.width : 1280, sizeValid ? options.height : 720, flags);
    if (!state.window) {
        // The message is built before Release, whose own SDL calls could replace the error text.
        error = NoDisplayMessage(std::string("the window could not be made: ") + SDL_GetError());
        state.Release();
        return false;
    }
    state.gl = SDL_GL_CreateContext(state.window);
    if (!state.gl) {
        error = std::string("OpenGL 3.3 core is not available on this display: ") + SDL_GetError();
        state.Release();
        return false;
    }
    // The swap interval applies to the current context, so this has to come before SetVSync.
    SDL_GL_MakeCurrent(state.window, state.gl);
    state.fullscreen = options.fullscreen;
    state.fingers.clear();
    SetVSync(options.vsync);

    NativeWindow& native = Context::Current().State<NativeWindow>();
    native.window = state.window;
    native.glContext = state.gl;
    SyncSize(state);
    ScreenState& screen = Screen::State();
    float dpi = 0;
    // When the display's density is unknown, Screen keeps the value it had.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(state.window), &dpi, nullptr, nullptr) == 0 &&
        dpi > 0) {
        screen.dpi = dpi;
    }
    // The callbacks find the open window when called instead of holding a pointer to it.
    // Screen::SetResolution stores the requested size first, and SyncSize then replaces it with
    // the size the window really has.
    screen.resizeWindow = [](int width, int height) {
        if (WindowState* open = OpenState()) {
            SDL_SetWindowSize(open->window, width, height);
            SyncSize(*open);
        }
    };
    screen.setWindowFullScreen = [](bool on) { Window::SetFullscreen(on); };
    Input::SetTouchSupported(SDL_GetNumTouchDevices() > 0);
    // Applies a capture that was requested before there was a window.
    if (state.mouseCaptured) {
        ApplyCapture(state);
    }
    return true;
}

// Uses FindState throughout, so closing creates no state that did not exist. The copied handles
// are cleared because they would dangle after Release, and without the callbacks Screen goes back
// to merely storing what is set.
void Window::Close() {
    Context& context = Context::Current();
    if (WindowState* state = context.FindState<WindowState>()) {
        state->Release();
    }
    if (NativeWindow* native = context.FindState<NativeWindow>()) {
        *native = NativeWindow{};
    }
    if (ScreenState* screen = context.FindState<ScreenState>()) {
        screen->resizeWindow = nullptr;
        screen->setWindowFullScreen = nullptr;
    }
}

bool Window::isOpen() {
    return OpenState() != nullptr;
}

std::string Window::videoDriver() {
    const char* driver = isOpen() ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver ? driver : "";
}

void Window::PollEvents() {
    WindowState* state = Context::Current().FindState<WindowState>();
    // Only video has to be running here, not a window; HandleEvent does its own check for one.
    if (!state || !state->videoStarted) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        window_detail::HandleEvent(event);
    }
}

void Window::SwapBuffers() {
    if (WindowState* state = OpenState()) {
        SDL_GL_SwapWindow(state->window);
    }
}

void Window::SetTitle(std::string_view title) {
    if (WindowState* state = OpenState()) {
        // A string_view need not end in a null byte, which SDL requires, hence the copy.
        SDL_SetWindowTitle(state->window, std::string(title).c_str());
    }
}

// Without a window only Screen's flag changes. With one, the stored flag changes only after SDL
// has accepted the switch.
void Window::SetFullscreen(bool on) {
    WindowState* state = OpenState();
    if (!state) {
        Screen::State().fullScreen = on;
        return;
    }
    if (SDL_SetWindowFullscreen(state->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        LogWarning(std::string("Fullscreen could not be switched: ") + SDL_GetError());
        return;
    }
    state->fullscreen = on;
    SyncSize(*state);
}

bool Window::fullscreen() {
    const WindowState* state = OpenState();
    return state ? state->fullscreen : Screen::fullScreen();
}

// Stores the wish even with no GL context yet; Open passes its own option through here once the
// context is current.
void Window::SetVSync(bool on) {
    WindowState& state = State();
    state.vsync = on;
    if (state.gl && SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
        LogWarning(std::string("Vsync could not be switched ") + (on ? "on" : "off") + ": " +
                   SDL_GetError());
    }
}

bool Window::vsync() {
    return State().vsync;
}

// Returns whether the display accepted the change. Without a window the result is true, as the
// request is kept for Open.
bool Window::SetMouseCaptured(bool captured) {
    WindowState& state = State();
    state.mouseCaptured = captured;
    return state.window ? ApplyCapture(state) : true;
}

bool Window::mouseCaptured() {
    return State().mouseCaptured;
}

// Runs until a quit is requested or maxFrames frames are done, where 0 or below means no limit,
// and returns the number of completed frames.
int RunDesktopLoop(Context& context, const DesktopLoopOptions& options) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point previous{};
    int frames = 0;
    while (!context.quitRequested() && (options.maxFrames <= 0 || frames < options.maxFrames)) {
        const Clock::time_point frameStart = Clock::now();
        Window::PollEvents();
        // A quit that arrives with the events ends the loop before another step, and that frame is
        // not counted.
        if (context.quitRequested()) {
            break;
        }
        // The first frame has no predecessor to measure from, so it counts as 1/60 second. Later
        // ones are timed from start to start, which includes drawing, the swap and any sleep.
        const double seconds =
            frames == 0 ? 1.0 / 60 : std::chrono::duration<double>(frameStart - previous).count();
        previous = frameStart;
        context.Step(seconds);
        if (options.drawFrame && Window::isOpen()) {
            // Looked up after the step, which may have resized or closed the window. While a
            // window is open this is not null, since Open fills both states.
            const NativeWindow* native = FindNativeWindow();
            options.drawFrame(native->drawableWidth, native->drawableHeight);
        }
        Window::SwapBuffers();
        ++frames;
        const int target = Application::targetFrameRate();
        if (target > 0) {
            // The wait counts from the start of the frame, so the work already done is part of it.
            // At a target of 50 a frame that took 8 ms sleeps about 12 more; one that took over 20
            // ms does not sleep.
            std::this_thread::sleep_until(frameStart +
                                          std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(1.0 / target)));
        }
    }
    return frames;
}

} // namespace engine

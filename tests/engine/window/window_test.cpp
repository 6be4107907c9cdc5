/*
 * Tests the SDL side of the engine at two levels: the key and button mappings and HandleEvent are
 * called directly and need no window, while WindowTest opens an off-screen one and sends events
 * through SDL's own queue. On both paths input is held back until the next context.Step, so a test
 * feeds events, polls if there is a window, steps and only then reads Input. A quit request shows
 * on the context at once. SDL_VIDEODRIVER belongs to the whole process, so whatever sets it also
 * unsets it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/window/window.h"
#include "engine/window/window_local.h"

namespace engine::window_test {

using window_detail::HandleEvent;
using window_detail::KeyCodeFromSdl;
using window_detail::MouseButtonFromSdl;

constexpr double kFrame = 1.0 / 60;

TEST(ScreenTest, HeadlessScreenHasADefaultSizeThatCanBeSet) {
    Context context;
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_FALSE(Window::isOpen());
    EXPECT_EQ(FindNativeWindow(), nullptr);
    Screen::SetResolution(800, 600, true);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_TRUE(Screen::fullScreen());

    // Counts the two errors provoked below while the console stays quiet.
    LogCapture capture;
    SetConsoleLogging(false);
    // A zero and a negative side are each refused with one error, and the earlier 800 x 600 stays
    // in force.
    Screen::SetResolution(0, 600);
    Screen::SetResolution(100, -1);
    SetConsoleLogging(true);
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    EXPECT_EQ(Screen::width(), 800);

    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(30);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    Application::Quit();
    EXPECT_TRUE(context.quitRequested());
}

// sym is what the key types in the user's layout, scancode is where it sits on the keyboard; the
// two differ on layouts other than US.
struct KeyCase {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    KeyCode expected;
};

class SdlKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeyTest, SdlKeysMapToKeyCodes) {
    const KeyCase c = GetParam();
    // The symbol decides when it names a known key, and the position is used when it does not. A
    // key known by neither gives None.
    EXPECT_EQ(KeyCodeFromSdl(c.sym, c.scancode), c.expected) << KeyName(c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeyTest,
    ::testing::Values(KeyCase{SDLK_w, SDL_SCANCODE_W, KeyCode::W},
                      KeyCase{SDLK_SPACE, SDL_SCANCODE_SPACE, KeyCode::Space},
                      KeyCase{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KeyCode::Escape},
                      KeyCase{SDLK_RETURN, SDL_SCANCODE_RETURN, KeyCode::Return},
                      KeyCase{SDLK_1, SDL_SCANCODE_1, KeyCode::Alpha1},
                      KeyCase{SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
                      KeyCase{SDLK_RCTRL, SDL_SCANCODE_RCTRL, KeyCode::RightControl},
                      KeyCase{SDLK_UP, SDL_SCANCODE_UP, KeyCode::UpArrow},
                      KeyCase{SDLK_F12, SDL_SCANCODE_F12, KeyCode::F12},
                      KeyCase{SDLK_KP_1, SDL_SCANCODE_KP_1, KeyCode::Keypad1},
                      KeyCase{SDLK_KP_0, SDL_SCANCODE_KP_0, KeyCode::Keypad0},
                      KeyCase{SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KeyCode::KeypadEnter},
                      KeyCase{SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KeyCode::RightBracket},
                      // a French keyboard: the key that types "a" is where q is
                      KeyCase{SDLK_a, SDL_SCANCODE_Q, KeyCode::A},
                      // ... and its digit row types accented letters: read by position
                      KeyCase{0xE9, SDL_SCANCODE_2, KeyCode::Alpha2},
                      KeyCase{SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, KeyCode::None}));

// SDL counts left, middle, right as 1, 2, 3 and the engine as 0, 2, 1, so this is not a plain
// subtraction. A button out of range gives -1.
TEST(SdlMouseTest, ButtonsMapLeftRightMiddle) {
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_X2), 4);
    EXPECT_EQ(MouseButtonFromSdl(9), -1);
}

// The event starts zeroed, so fields not set here, such as the window id and the timestamp, are 0.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = 0,
                   Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat;
    return event;
}

TEST(SdlEventTest, KeysTextAndQuitReachTheEngineWithoutAWindow) {
    Context context;
    HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E));
    HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E, 0, 1)); // auto-repeat
    // Typed text comes as an event of its own, apart from the key press: inputString holds one "e"
    // although two key-down events were sent.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "e");
    HandleEvent(text);
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
    EXPECT_TRUE(Input::GetButtonDown("Use"));
    EXPECT_EQ(Input::inputString(), "e");
    HandleEvent(KeyEvent(SDL_KEYUP, SDLK_e, SDL_SCANCODE_E));
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));

    EXPECT_FALSE(context.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    HandleEvent(quit);
    EXPECT_TRUE(context.quitRequested());
}

// A real window on SDL's off-screen driver, which needs no X server. Skipped where even that
// cannot make an OpenGL 3.3 context.
class WindowTest : public ::testing::Test {
protected:
    // The driver has to be named before Window::Open, since SDL picks it when its video part
    // starts. On a skip the test body does not run, but TearDown does, so the variable is still
    // cleared.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions options;
        options.title = "test";
        options.width = 640;
        options.height = 480;
        options.allowOffscreenDriver = true;
        std::string error;
        if (!Window::Open(options, error)) {
            GTEST_SKIP() << "no off-screen window here: " << error;
        }
    }
    void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }

    // SDL copies the event into its queue, so a local one may be passed. A failed assertion here
    // leaves only this helper; the calling test goes on.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    Context context;
};

TEST_F(WindowTest, OpensWithAGlContextAndSizesTheScreen) {
    EXPECT_TRUE(Window::isOpen());
    EXPECT_EQ(Window::videoDriver(), "offscreen");
    // Valid only while the window is open: after Close the lookup gives null, and this pointer
    // must not be used.
    const NativeWindow* native = FindNativeWindow();
    ASSERT_NE(native, nullptr);
    EXPECT_NE(native->window, nullptr);
    EXPECT_NE(native->glContext, nullptr);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 480);
    EXPECT_EQ(native->drawableWidth, 640);

    std::string error;
    EXPECT_FALSE(Window::Open(WindowOptions{}, error)) << "one window per context";

    // The request has to reach both sides: the size that Screen reports and the real SDL window,
    // which is asked directly below.
    Screen::SetResolution(800, 600);
    Window::PollEvents();
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(native->window, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    Window::Close();
    EXPECT_FALSE(Window::isOpen());
    EXPECT_EQ(FindNativeWindow(), nullptr);
    EXPECT_EQ(Screen::width(), 800) << "the last size stays";
}

TEST_F(WindowTest, PolledEventsFeedInputWithTheOriginAtTheBottomLeft) {
    Push(KeyEvent(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 30;
    motion.motion.xrel = 4;
    motion.motion.yrel = 6; // down the window
    Push(motion);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.x = 10;
    button.button.y = 30;
    Push(button);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1;
    Push(wheel);

    Window::PollEvents();
    EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "applied at the frame start";
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetButton("Forward"));
    // SDL measures y from the top and the engine from the bottom: 480 - 30 = 450. The movement is
    // flipped in the same way, so 6 down becomes -6.
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 450, 0));
    EXPECT_EQ(Input::mousePositionDelta(), Vector2(4, -6));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetButtonDown("Zoom"));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -1));
    EXPECT_TRUE(Input::GetButtonDown("Select Next Weapon"));

    // No key-up for W is ever sent; losing the focus has to release it.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    Window::PollEvents();
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W)) << "keys let go when the window loses focus";
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(WindowTest, AltEnterTogglesFullscreenWithoutPressingReturn) {
    ASSERT_FALSE(Window::fullscreen());
    // The left Alt modifier turns this into a window command, so the Return press is used up and
    // does not reach Input.
    Push(KeyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT));
    Window::PollEvents();
    context.Step(kFrame);
    EXPECT_TRUE(Window::fullscreen());
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    Window::ToggleFullscreen();
    EXPECT_FALSE(Screen::fullScreen());
}

TEST_F(WindowTest, DesktopLoopRunsFramesUntilQuit) {
    std::vector<std::pair<int, int>> drawn;
    DesktopLoopOptions options;
    options.maxFrames = 3;
    options.drawFrame = [&](int width, int height) {
        drawn.emplace_back(width, height);
        // The size was added just above, so on the first call both sides are 1: each frame steps
        // the context first and draws second.
        EXPECT_EQ(Time::frameCount(), static_cast<int>(drawn.size())) << "after the Step";
    };
    EXPECT_EQ(RunDesktopLoop(context, options), 3);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>(3, {640, 480})));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // No frame limit is given, so the queued quit is what ends this loop. It is seen before the
    // first step, hence 0 frames.
    EXPECT_EQ(RunDesktopLoop(context), 0);
    EXPECT_TRUE(context.quitRequested());

    // The capture wish survives a platform that refuses relative mouse mode.
    SetConsoleLogging(false);
    Window::SetMouseCaptured(true);
    SetConsoleLogging(true);
    EXPECT_TRUE(Window::mouseCaptured());
    Window::SetMouseCaptured(false);
    EXPECT_FALSE(Window::mouseCaptured());
}

TEST(WindowWithoutDisplayTest, RefusesSdlsStandInDriversWithAClearMessage) {
    // The dummy driver opens no display, so Open must fail, and its message has to point the user
    // to --headless.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Context context;
    std::string error;
    EXPECT_FALSE(Window::Open(WindowOptions{}, error));
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_NE(error.find("No display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_FALSE(Window::isOpen());
    EXPECT_EQ(FindNativeWindow(), nullptr);
}

} // namespace engine::window_test

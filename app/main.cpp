// The tessera executable: the desktop game, or a headless run for tests and automated play.

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "app/dump.h"
#include "core/fps_player.h"
#include "core/locator.h"
#include "economy/ai_player.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/input/input_script.h"
#include "engine/render/graphics.h"
#include "engine/render/screen_capture.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/window/window.h"

namespace {

struct Options {
    bool headless = false;
    std::string scene;
    std::optional<int> frames;
    std::optional<double> seconds;
    double dt = 1.0 / 60;
    std::uint32_t seed = 1;
    std::string dataFolder;
    std::string contentRoot;
    std::string inputScript;
    std::string dumpFile;
    std::string logFile;
    std::string screenshotFile;
    bool bot = false;
    double botSeconds = 1200;
    bool developerBuild = false;
};

// A headless run of more frames than this, implied by --seconds and --dt, is refused: it is
// almost certainly a typo (a day and a half of 60 Hz frames), and would run for hours unseen.
// --frames asks for its count in so many words and is not limited.
constexpr double kMaxImpliedFrames = 10'000'000;
// The longest frame --dt accepts, in seconds.
constexpr double kMaxFrameSeconds = 10;

// Accepts a finite number of seconds, above 0 or from 0, and at most `most`; CLI11's own number
// checks let nan and inf through and print their range as a 300-digit number.
CLI::Validator Seconds(bool zeroAllowed, double most) {
    std::ostringstream range;
    range << (zeroAllowed ? "of 0 or more" : "above 0");
    if (std::isfinite(most)) {
        range << " and at most " << most;
    }
    return CLI::Validator(
        [zeroAllowed, most, range = range.str()](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            const bool parsed = end != text.c_str() && *end == '\0';
            if (!parsed || !std::isfinite(value) || value < 0 || (value == 0 && !zeroAllowed) ||
                value > most) {
                return "needs a finite number of seconds " + range + ", not " + text;
            }
            return {};
        },
        "SECONDS");
}

// The command line, or the exit status of a refused one (after a short message on stderr).
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            return app.exit(e); // --help
        }
        std::cerr << "tessera: " << e.what() << " (see --help)\n";
        return 2;
    }
    return std::nullopt;
}

// False, with a message on stderr, for a run that --seconds and --dt make absurdly long.
bool CheckRunLength(const Options& options) {
    if (!options.seconds || options.frames) {
        return true;
    }
    const double frames = std::ceil(*options.seconds / options.dt);
    if (frames <= kMaxImpliedFrames) {
        return true;
    }
    const std::string count = frames < 1e18 ? std::to_string(static_cast<long long>(frames))
                                            : std::string("more than 10^18");
    std::cerr << "tessera: --seconds " << *options.seconds << " with --dt " << options.dt
              << " would run " << count << " frames, more than "
              << static_cast<long long>(kMaxImpliedFrames) << "; use --frames for so long a run\n";
    return false;
}

std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return (std::filesystem::path(xdg) / "tessera").string();
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (std::filesystem::path(home) / ".local" / "share" / "tessera").string();
    }
    return "tessera-data";
}

std::string DefaultContentRoot() {
    if (std::filesystem::is_directory("content")) {
        return "content";
    }
    return TESSERA_CONTENT_DIR;
}

// Loads the first scene before the first frame; false, with the reason on stderr, when it can't.
bool LoadFirstScene(const std::string& requested) {
    const std::string name =
        requested.empty() ? engine::SceneManager::GetSceneNameByBuildIndex(0) : requested;
    if (name.empty()) {
        std::cerr << "tessera: the build list (content/build.json) names no scene\n";
        return false;
    }
    if (!engine::SceneManager::LoadScene(name)) {
        std::cerr << "tessera: the scene \"" << name << "\" cannot load\n";
        return false;
    }
    engine::SceneManager::FlushLoads();
    if (engine::SceneManager::GetActiveScene().name() != name) {
        std::cerr << "tessera: the scene \"" << name << "\" did not load (see the log)\n";
        return false;
    }
    return true;
}

// Keeps the mouse captured while a living player is in play, and gives it back while the game
// is paused (the pause and popups stop the clock) or when there is no player (menus).
void CaptureMouseWhilePlaying(engine::Context& context) {
    context.AddHook(engine::Phase::AfterUpdate, [] {
        const game::FPSPlayer* player = game::Locator::Get<game::FPSPlayer>();
        const bool playing = player && player->hitPoints >= 1 && engine::Time::timeScale() > 0;
        if (playing != engine::Window::mouseCaptured()) {
            engine::Window::SetMouseCaptured(playing);
        }
    });
}

bool WriteDump(const std::string& path) {
    std::ofstream out(path);
    // Keys and texts of the preference store, and names set by code, are bytes that need not
    // be UTF-8: they are written with replacement characters rather than not at all.
    out << tessera::DumpState().dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
    out.close();
    if (!out) {
        std::cerr << "tessera: could not write the dump to " << path << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"Tessera: a first-person shooter of blocky levels."};
    app.add_flag("--headless", options.headless, "Run without a window");
    app.add_option("--scene", options.scene, "Start in this scene instead of build index 0");
    app.add_option("--frames", options.frames, "Headless: stop after this many frames")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    app.add_option("--seconds", options.seconds, "Headless: stop after this much time")
        ->check(Seconds(true, std::numeric_limits<double>::infinity()));
    app.add_option("--dt", options.dt, "Headless: seconds per frame (default 1/60)")
        ->check(Seconds(false, kMaxFrameSeconds));
    app.add_option("--seed", options.seed, "Seed of the random generator");
    app.add_option("--data", options.dataFolder, "Folder for preferences and data files");
    app.add_option("--content", options.contentRoot, "Folder of the game content");
    app.add_option("--input", options.inputScript, "Scripted input (docs/headless.md)")
        ->check(CLI::ExistingFile);
    app.add_option("--dump", options.dumpFile, "Write the state as JSON at exit");
    app.add_option("--log", options.logFile, "Write every log line to this file");
    app.add_option("--screenshot", options.screenshotFile, "Render the last frame to this PNG");
    app.add_flag("--bot", options.bot, "Let the test bot play every level of the run");
    app.add_option("--bot-seconds", options.botSeconds,
                   "Game seconds before the bot ends its run and quits (default 1200)")
        ->check(Seconds(false, std::numeric_limits<double>::infinity()));
    app.add_flag("--developer-build", options.developerBuild,
                 "Developer build: the bot uploads its run log to services.json's log server");
    if (const std::optional<int> refused = ParseCommandLine(app, argc, argv)) {
        return *refused;
    }
    if (!CheckRunLength(options)) {
        return 2;
    }

    std::optional<engine::FileLogSink> logFile;
    if (!options.logFile.empty()) {
        logFile.emplace(options.logFile);
        engine::AddLogSink(&*logFile);
    }

    engine::ContextOptions contextOptions;
    contextOptions.seed = options.seed;
    contextOptions.headless = options.headless;
    contextOptions.dataFolder =
        options.dataFolder.empty() ? DefaultDataFolder() : options.dataFolder;
    contextOptions.contentRoot =
        options.contentRoot.empty() ? DefaultContentRoot() : options.contentRoot;
    engine::Context context(contextOptions);
    engine::InstallRuntime(context);
    if (options.bot) {
        game::AIPlayer::SwitchOn({.on = true,
                                  .developerBuild = options.developerBuild,
                                  .runSeconds = static_cast<float>(options.botSeconds)});
    }

    if (!options.headless) {
        // The window goes first so that whatever owns GL objects dies while its context lives.
        std::string error;
        if (!engine::Window::Open(engine::WindowOptions{}, error)) {
            std::cerr << "tessera: " << error << '\n';
            return 2;
        }
        if (!LoadFirstScene(options.scene)) {
            engine::Window::Close();
            return 2;
        }
        CaptureMouseWhilePlaying(context);
        engine::DesktopLoopOptions loop;
        loop.drawFrame = [](int width, int height) {
            engine::Graphics::SetScreenSize(width, height);
            engine::Graphics::RenderFrame(width, height);
        };
        engine::RunDesktopLoop(context, loop);
        engine::PlayerPrefs::Save();
        engine::Window::Close();
        return 0;
    }

    if (!LoadFirstScene(options.scene)) {
        return 2;
    }
    if (!options.inputScript.empty()) {
        std::string error;
        std::optional<engine::InputScript> script =
            engine::InputScript::Load(options.inputScript, error);
        if (!script) {
            std::cerr << "tessera: " << error << '\n';
            return 2;
        }
        engine::InputScriptPlayer::Play(*script);
    }

    if (options.frames) {
        context.StepFrames(*options.frames, options.dt);
    } else if (options.seconds) {
        context.StepSeconds(*options.seconds, options.dt);
    } else {
        while (!context.quitRequested()) {
            context.Step(options.dt);
        }
    }

    int status = 0;
    if (!options.dumpFile.empty() && !WriteDump(options.dumpFile)) {
        status = 1;
    }
    if (!options.screenshotFile.empty() &&
        !engine::RenderToPng(options.screenshotFile, engine::Graphics::screenWidth(),
                             engine::Graphics::screenHeight())) {
        std::cerr << "tessera: could not render the screenshot " << options.screenshotFile << '\n';
        status = 1;
    }
    engine::PlayerPrefs::Save();
    return status;
}

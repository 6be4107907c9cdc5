#pragma once
// Application-wide settings game code reads and sets. Header only.

#include "engine/core/context.h"

namespace engine {

struct ApplicationState {
    int targetFrameRate = -1;
};

class Application {
public:
    // Frames per second the desktop loop paces itself to, sleeping out the rest of each
    // frame; 0 or below runs as fast as vsync allows. The headless loop ignores it.
    static int targetFrameRate() { return State().targetFrameRate; }
    static void SetTargetFrameRate(int framesPerSecond) {
        State().targetFrameRate = framesPerSecond;
    }
    // The game's version as feedback mails and store pages give it.
    static constexpr const char* version() { return "1.0"; }
    // Ends the run after the current frame.
    static void Quit() { Context::Current().RequestQuit(); }

private:
    static ApplicationState& State() { return Context::Current().State<ApplicationState>(); }
};

} // namespace engine

#pragma once
// Where the sound goes. Play state never depends on it: every backend sees the same sounds
// start, stop and move, and only the OpenAL one makes them heard.

#include <string>

namespace engine {

enum class AudioBackendKind {
    Automatic, // OpenAL Soft, unless the context is headless: then silent
    Silent,    // no device: tests and headless runs
    OpenAL,    // OpenAL Soft also when headless; silent, with one log line, when no device opens
};

class AudioSettings {
public:
    // For the current context. Takes effect at once: sounds that are playing go on, on the new
    // backend, from where they are.
    static void SetBackend(AudioBackendKind kind);
    static AudioBackendKind backend(); // as asked; Automatic by default
    // The backend in use, opened now when none is yet: "silent", or "OpenAL (device name)".
    static std::string backendName();
    static bool silent();
};

} // namespace engine

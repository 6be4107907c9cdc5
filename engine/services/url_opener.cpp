/*
 * Checks an address and passes it to the current context's backend, which by default records it or
 * starts xdg-open. The state is made on first use: headless contexts get a recorder, others the
 * desktop opener, and Install can swap either out. Started processes are kept by pid and collected
 * by a hook at frame start, so opening does not wait for the player's program to end.
 */
#include "engine/services/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/context.h"

extern char** environ;

namespace engine {

namespace {

struct OpenerState {
    OpenerState() {
        Context& context = Context::Current();
        if (context.headless()) {
            auto recording = std::make_unique<RecordingUrlOpener>();
            headlessRecord = recording.get();
            backend = std::move(recording);
        } else {
            backend = std::make_unique<XdgUrlOpener>();
        }
        context.AddHook(Phase::FrameStart, [&context] { context.State<OpenerState>().Reap(); });
    }
    void Reap() {
        // With WNOHANG, waitpid returns 0 while the child still runs. Its pid (ended) or -1
        // (nothing to wait for) drops the entry; without this wait, ended children would stay as
        // zombies.
        children.erase(std::remove_if(children.begin(), children.end(),
                                      [](pid_t pid) {
                                          int status = 0;
                                          return ::waitpid(pid, &status, WNOHANG) != 0;
                                      }),
                       children.end());
    }
    std::unique_ptr<UrlOpenerBackend> backend;
    RecordingUrlOpener* headlessRecord = nullptr;
    std::vector<pid_t> children;
};

OpenerState& State() {
    return Context::Current().State<OpenerState>();
}

std::string SchemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    return colon == std::string_view::npos ? std::string() : ToLower(url.substr(0, colon));
}

} // namespace

bool UrlOpener::IsAllowed(std::string_view url) {
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) {
            return false; // addresses are escaped: no spaces or control characters
        }
    }
    const std::string scheme = SchemeOf(url);
    if (scheme == "mailto") {
        // "mailto:" is 7 characters, so at least one more must follow it.
        return url.size() > 7;
    }
    if (scheme == "http" || scheme == "https") {
        const std::string_view rest = url.substr(scheme.size() + 1);
        return rest.size() > 2 && rest.substr(0, 2) == "//";
    }
    return false;
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        const std::string scheme = SchemeOf(url);
        LogWarning("Not opening an address " +
                   (scheme.empty() ? std::string("without a scheme")
                                   : "of the scheme \"" + scheme + "\"") +
                   ": only http, https and mailto addresses are opened");
        return false;
    }
    return State().backend->Open(std::string(url));
}

void UrlOpener::Install(std::unique_ptr<UrlOpenerBackend> backend) {
    OpenerState& state = State();
    state.backend = std::move(backend);
    // The old backend has just been destroyed, so a kept pointer to its recorder would dangle.
    // From here on recorded() gives an empty list, even when the new backend is a recorder.
    state.headlessRecord = nullptr;
}

const std::vector<std::string>& UrlOpener::recorded() {
    static const std::vector<std::string> kNone;
    const OpenerState& state = State();
    return state.headlessRecord ? state.headlessRecord->opened : kNone;
}

bool XdgUrlOpener::Open(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of reporting through errno. Success means that
    // the process started, not that the page opened.
    const int error = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (error != 0) {
        LogWarning(std::string("Could not start xdg-open to open an address: ") +
                   std::strerror(error));
        return false;
    }
    State().children.push_back(pid);
    return true;
}

} // namespace engine

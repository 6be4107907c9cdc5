#pragma once
// Opening a web page or a mail in the player's own programs. Only http, https and mailto
// addresses are opened, with xdg-open started directly (posix_spawn, no shell); anything else is
// refused with a log line that names the scheme only (an address may carry personal data).
// Headless runs and tests record the addresses instead of opening them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpenerBackend {
public:
    virtual ~UrlOpenerBackend() = default;
    // The address has been checked. True when it was handed on.
    virtual bool Open(const std::string& url) = 0;
};

class UrlOpener {
public:
    // False when the address was refused or could not be handed on.
    static bool Open(std::string_view url);
    static bool IsAllowed(std::string_view url);
    // Replaces the backend (tests install a RecordingUrlOpener).
    static void Install(std::unique_ptr<UrlOpenerBackend> backend);
    // The addresses the headless default has recorded in this context.
    static const std::vector<std::string>& recorded();
};

// The headless default and the test double: keeps every address, opens none.
class RecordingUrlOpener final : public UrlOpenerBackend {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// The desktop: xdg-open, reaped at the next frame starts.
class XdgUrlOpener final : public UrlOpenerBackend {
public:
    bool Open(const std::string& url) override;
};

} // namespace engine

#pragma once
// services.json in the data folder: where the game's remote services live, the application's
// identifier, the identifiers of the ad and analytics services and the secrets the services
// need. Every server address and secret is empty by default, and with no server named the game
// sends nothing. The file is written with its defaults on the first run and gains any key added
// by a later version; a malformed file is left untouched and read as the defaults. Nothing here
// logs a value read from the file.

#include <map>
#include <string>
#include <string_view>

namespace engine {

// "ads": what answers the game's ad and host-application calls.
enum class AdsMode {
    Simulated, // "simulated": the desktop's placeholder ad player stands in for the host
    None,      // "none": there is no host; every host call fails as it does without one
};

struct ServiceSettingsData {
    std::string applicationId = "org.tessera.game"; // "applicationId"
    AdsMode ads = AdsMode::Simulated;               // "ads"
    bool analyticsFile = true;                      // "analytics": "file" or "none"
    // Base addresses by service name ("settings", "cascade", "message", "log", "idCheck",
    // "playTime"), without a trailing "/"; empty: that service is not used.
    std::map<std::string, std::string, std::less<>> servers;
    std::map<std::string, std::string, std::less<>> identifiers; // "adNetworkPublisher", ...
    std::map<std::string, std::string, std::less<>> secrets;     // "idCheckAppCode", ...
};

class ServiceSettings {
public:
    static constexpr const char* kFileName = "services.json";

    // The settings of the current context, read (and on the first run written) on first use.
    static const ServiceSettingsData& Get();
    // A server's base address, or empty when none is named.
    static std::string Server(std::string_view name);
    static std::string Identifier(std::string_view name);
    static std::string Secret(std::string_view name);
    static const std::string& applicationId();

    // The settings a fresh file holds.
    static ServiceSettingsData Defaults();
    // Replaces the settings of the current context (tests); the file is not touched.
    static void Set(ServiceSettingsData data);
    // Reads the file again.
    static void Reload();
};

} // namespace engine

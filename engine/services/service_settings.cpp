/*
 * Loads the service settings from a JSON file in the data folder and keeps them for the context.
 * The first Get() reads the file, adds keys that the defaults have and the file lacks, writes it
 * back if anything was added, and turns it into ServiceSettingsData. Wrong values are reported and
 * replaced in memory only, so the user's text stays in the file. Lookups by name go through the
 * same cached data until Set or Reload replaces it.
 */
#include "engine/services/service_settings.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/json.h"
#include "engine/data/services.h"

namespace engine {

namespace {

using OrderedJson = nlohmann::ordered_json;

const char* AdsName(AdsMode mode) {
    return mode == AdsMode::None ? "none" : "simulated";
}

// Gives the file form of the settings, which Load uses both to create a new file and to find
// missing keys. Its key names and value words have to match those FromJson reads.
OrderedJson ToJson(const ServiceSettingsData& d) {
    OrderedJson j;
    j["applicationId"] = d.applicationId;
    j["ads"] = AdsName(d.ads);
    j["analytics"] = d.analyticsFile ? "file" : "none";
    // The groups are created up front so that an empty one is still written as an object;
    // AddMissing and ReadGroup both depend on that type.
    for (const char* group : {"servers", "identifiers", "secrets"}) {
        j[group] = OrderedJson::object();
    }
    for (const auto& [k, v] : d.servers) {
        j["servers"][k] = v;
    }
    for (const auto& [k, v] : d.identifiers) {
        j["identifiers"][k] = v;
    }
    for (const auto& [k, v] : d.secrets) {
        j["secrets"][k] = v;
    }
    return j;
}

void Warn(const std::string& what) {
    LogWarning(std::string(ServiceSettings::kFileName) + ": " + what);
}

// `out` comes in holding the default and changes only when the key holds a string, so a missing
// key is silent and a wrong type gives a warning.
void ReadText(const OrderedJson& j, const char* key, std::string& out) {
    if (!j.contains(key)) {
        return;
    }
    if (!j[key].is_string()) {
        Warn(std::string("\"") + key + "\" is not a text; using its default");
        return;
    }
    out = j[key].get<std::string>();
}

// Merges over what `out` already holds: names in the file replace defaults, names the defaults
// don't know are added, and a bad entry costs only itself.
void ReadGroup(const OrderedJson& j, const char* group,
               std::map<std::string, std::string, std::less<>>& out) {
    if (!j.contains(group)) {
        return;
    }
    if (!j[group].is_object()) {
        Warn(std::string("\"") + group + "\" is not an object; using its defaults");
        return;
    }
    for (const auto& [k, v] : j[group].items()) {
        if (v.is_string()) {
            out[k] = v.get<std::string>();
        } else {
            Warn(std::string("\"") + group + "." + k + "\" is not a text; ignored");
        }
    }
}

ServiceSettingsData FromJson(const OrderedJson& j) {
    ServiceSettingsData d = ServiceSettings::Defaults();
    ReadText(j, "applicationId", d.applicationId);
    // Starts from the default's own name, so a file without the key passes the checks below with
    // no warning. An unknown word leaves d.ads as Defaults() set it.
    std::string ads = AdsName(d.ads);
    ReadText(j, "ads", ads);
    if (ads == "none") {
        d.ads = AdsMode::None;
    } else if (ads == "simulated") {
        d.ads = AdsMode::Simulated;
    } else {
        Warn("\"ads\" is neither \"simulated\" nor \"none\"; using \"simulated\"");
    }
    std::string analytics = d.analyticsFile ? "file" : "none";
    ReadText(j, "analytics", analytics);
    if (analytics == "none" || analytics == "file") {
        d.analyticsFile = analytics == "file";
    } else {
        Warn("\"analytics\" is neither \"file\" nor \"none\"; using \"file\"");
    }
    ReadGroup(j, "servers", d.servers);
    ReadGroup(j, "identifiers", d.identifiers);
    ReadGroup(j, "secrets", d.secrets);
    for (auto& [name, url] : d.servers) {
        // Removes every slash at the end, not just one: "host/api//" becomes "host/api". Code that
        // adds a path has to supply its own slash.
        while (!url.empty() && url.back() == '/') {
            url.pop_back();
        }
    }
    return d;
}

// Adds the keys of `defaults` that `file` lacks; true when it added any.
bool AddMissing(OrderedJson& file, const OrderedJson& defaults) {
    bool added = false;
    for (const auto& [k, v] : defaults.items()) {
        // A key that is present is never overwritten, whatever its type. A file holding only
        // {"ads":"none"} keeps that value and gains the other keys after it.
        if (!file.contains(k)) {
            file[k] = v;
            added = true;
        } else if (v.is_object() && file[k].is_object()) {
            // The recursive call stands first on purpose: with `added ||` in front,
            // short-circuiting would skip the remaining groups once one key had been added.
            added = AddMissing(file[k], v) || added;
        }
    }
    return added;
}

ServiceSettingsData Load() {
    DataFolder& files = DataFiles();
    const OrderedJson defaults = ToJson(ServiceSettings::Defaults());
    const std::optional<std::string> text = files.ReadText(ServiceSettings::kFileName);
    if (!text) {
        // No text can mean a missing file or one that could not be read. Only a missing one is
        // created, so an unreadable file is not overwritten with defaults.
        if (!files.Exists(ServiceSettings::kFileName)) {
            files.WriteText(ServiceSettings::kFileName, defaults.dump(2) + "\n");
        }
        return ServiceSettings::Defaults();
    }
    std::string error;
    const std::optional<Json> parsed = ParseJson(*text, error);
    OrderedJson j = parsed ? OrderedJson(*parsed) : OrderedJson();
    if (!parsed || !j.is_object()) {
        LogError(std::string(ServiceSettings::kFileName) +
                 " is not a JSON object; no service is used this run, and the file is left as "
                 "it is");
        ServiceSettingsData none = ServiceSettings::Defaults();
        return none;
    }
    // The file is rewritten only when a key was added, so a complete one keeps its own layout.
    // This happens before FromJson, so the values written are those the user typed, not the
    // corrected ones.
    if (AddMissing(j, defaults)) {
        files.WriteText(ServiceSettings::kFileName, j.dump(2) + "\n");
    }
    return FromJson(j);
}

struct SettingsState {
    // Empty until the first Get(), Set or Reload; that is how Get() knows whether to load.
    std::optional<ServiceSettingsData> data;
};

SettingsState& State() {
    return Context::Current().State<SettingsState>();
}

// An unknown name gives an empty string, the same as an entry left empty, so callers can't tell
// the two apart. The map's std::less<> lets find take the string_view without building a string.
std::string Lookup(const std::map<std::string, std::string, std::less<>>& group,
                   std::string_view name) {
    const auto it = group.find(name);
    return it == group.end() ? std::string() : it->second;
}

} // namespace

ServiceSettingsData ServiceSettings::Defaults() {
    ServiceSettingsData d;
    // The names listed here and below are the ones AddMissing puts into existing files, so a new
    // name reaches users' files at their next load.
    for (const char* server : {"settings", "cascade", "message", "log", "idCheck", "playTime"}) {
        d.servers[server] = "";
    }
    for (const char* id : {"adNetworkPublisher", "analyticsProject"}) {
        d.identifiers[id] = "";
    }
    d.secrets["idCheckAppCode"] = "";
    return d;
}

// The reference points into the context's state, and a later Set or Reload changes what it shows.
// Server, Identifier and Secret return copies instead.
const ServiceSettingsData& ServiceSettings::Get() {
    SettingsState& state = State();
    if (!state.data) {
        state.data = Load();
    }
    return *state.data;
}

std::string ServiceSettings::Server(std::string_view name) {
    return Lookup(Get().servers, name);
}

std::string ServiceSettings::Identifier(std::string_view name) {
    return Lookup(Get().identifiers, name);
}

std::string ServiceSettings::Secret(std::string_view name) {
    return Lookup(Get().secrets, name);
}

const std::string& ServiceSettings::applicationId() {
    return Get().applicationId;
}

// Replaces the data in memory and leaves the file alone. FromJson is not involved, so server
// addresses keep any slashes at their end.
void ServiceSettings::Set(ServiceSettingsData data) {
    State().data = std::move(data);
}

// Reads the file at once rather than at the next Get(), and drops anything given through Set. A
// host already made from the old ads mode stays in use.
void ServiceSettings::Reload() {
    State().data = Load();
}

} // namespace engine

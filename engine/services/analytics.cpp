/*
 * Turns each custom event into a log line and hands it to the context's sink. CustomEvent builds
 * the event with a game time of 0, and Send stamps the real one, logs and calls Record. JsonLine
 * makes the line the file sink appends, with the same parameter conversion as the log.
 */
#include "engine/services/analytics.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/context.h"
#include "engine/core/time.h"
#include "engine/data/services.h"
#include "engine/services/service_settings.h"

namespace engine {

namespace {

using OrderedJson = nlohmann::ordered_json;

struct AnalyticsState {
    std::unique_ptr<AnalyticsSink> sink;
};

// The settings are consulted only while no sink is set, so one from Install wins, and installing
// null brings this choice back on the next event.
AnalyticsSink& Sink() {
    AnalyticsState& state = Context::Current().State<AnalyticsState>();
    if (!state.sink) {
        if (ServiceSettings::Get().analyticsFile) {
            state.sink = std::make_unique<FileAnalyticsSink>();
        } else {
            state.sink = std::make_unique<LogOnlyAnalyticsSink>();
        }
    }
    return *state.sink;
}

OrderedJson ValueJson(const AnalyticsValue& value) {
    if (const int* i = std::get_if<int>(&value)) {
        return *i;
    }
    if (const float* f = std::get_if<float>(&value)) {
        // JSON has no number for NaN or infinity, so these are written as null.
        if (!std::isfinite(*f)) {
            return nullptr;
        }
        // The float's shortest text read back as a double, so 0.1f is written 0.1.
        return std::stod(FormatDefault(*f));
    }
    return std::get<std::string>(value);
}

OrderedJson ParametersJson(const AnalyticsEvent& event) {
    // An event without parameters gives null, one with an empty set gives {}.
    if (!event.parameters) {
        return nullptr;
    }
    OrderedJson values = OrderedJson::object();
    for (const auto& [k, v] : *event.parameters) {
        values[k] = ValueJson(v);
    }
    return values;
}

constexpr auto kReplaceBadUtf8 = OrderedJson::error_handler_t::replace;

std::string WallTimeNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The text takes 20 characters and its terminator, so 32 is enough for four-digit years.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

void Send(AnalyticsEvent event) {
    event.gameTime = Time::timeAsDouble();
    std::string line = "Analytics event " + event.name;
    if (event.parameters) {
        line += " " + ParametersJson(event).dump(-1, ' ', false, kReplaceBadUtf8);
    }
    // Logging comes first, so the event is in the log even if the sink cannot write it.
    Log(line);
    Sink().Record(event);
}

} // namespace

void Analytics::CustomEvent(std::string name, AnalyticsParameters parameters) {
    Send({std::move(name), std::move(parameters), 0});
}

void Analytics::CustomEvent(std::string name) {
    Send({std::move(name), std::nullopt, 0});
}

void Analytics::Install(std::unique_ptr<AnalyticsSink> sink) {
    Context::Current().State<AnalyticsState>().sink = std::move(sink);
}

std::string Analytics::JsonLine(const AnalyticsEvent& event, std::string_view wallTime) {
    // The ordered type keeps the keys in the order they are set here. Line breaks inside texts are
    // escaped, so an event stays on one line.
    OrderedJson j;
    j["name"] = event.name;
    j["parameters"] = ParametersJson(event);
    j["gameTime"] = event.gameTime;
    j["wallTime"] = wallTime;
    // Invalid UTF-8 is replaced rather than thrown on: names are the game's own texts.
    return j.dump(-1, ' ', false, kReplaceBadUtf8);
}

void FileAnalyticsSink::Record(const AnalyticsEvent& event) {
    const std::optional<std::filesystem::path> path = DataFiles().Path(Analytics::kFileName);
    bool written = false;
    if (path) {
        // A failure here needs no handling of its own: the file then fails to open and the stream
        // check below catches it.
        std::error_code ignored;
        std::filesystem::create_directories(path->parent_path(), ignored);
        std::ofstream out(*path, std::ios::app | std::ios::binary);
        out << Analytics::JsonLine(event, WallTimeNow()) << '\n';
        // Writes are buffered, so without the flush a full disk could go unnoticed when the stream
        // is tested.
        out.flush();
        written = static_cast<bool>(out);
    }
    // One warning per sink; later events still try the file.
    if (!written && !warned_) {
        warned_ = true;
        LogWarning(std::string("Analytics events cannot be written to ") + Analytics::kFileName +
                   "; they are only logged");
    }
}

} // namespace engine

#pragma once
// Analytics: named custom events, most with an ordered list of named values, a few with the
// name alone. Sending is fire-and-forget. The desktop's sink appends each event as one JSON
// line to analytics.jsonl in the data folder and logs it:
//
//     {"name":"Level1_Played","parameters":{"DeathWatches":0,"LevelTime":12.5},
//      "gameTime":12.5,"wallTime":"2024-05-01T10:00:00Z"}
//
// ("parameters" keeps the order the game gave; it is null for a name-only event). With
// "analytics": "none" in services.json events are only logged.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<int, float, std::string>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    std::string name;
    std::optional<AnalyticsParameters> parameters; // nullopt: sent by name alone
    double gameTime = 0;                           // Time::time when sent
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Record(const AnalyticsEvent& event) = 0;
};

class Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    static void CustomEvent(std::string name, AnalyticsParameters parameters);
    static void CustomEvent(std::string name); // name only
    static void Install(std::unique_ptr<AnalyticsSink> sink);
    // One line of analytics.jsonl (without the line break).
    static std::string JsonLine(const AnalyticsEvent& event, std::string_view wallTime);
};

// Appends to analytics.jsonl; a failed write is logged once and the game goes on.
class FileAnalyticsSink final : public AnalyticsSink {
public:
    void Record(const AnalyticsEvent& event) override;

private:
    bool warned_ = false;
};

class LogOnlyAnalyticsSink final : public AnalyticsSink {
public:
    void Record(const AnalyticsEvent&) override {}
};

} // namespace engine

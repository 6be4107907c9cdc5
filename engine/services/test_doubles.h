#pragma once
// Test doubles of the platform services: each records what the game called and answers as the
// test scripts it. Install one with the service's Install(); it lives as long as the context.
//
//     auto& host = RecordingHost::Install();
//     host.results["GetAppType"] = "-1";
//     ... the game asks for a rewarded video ...
//     host.Inject("PublisherRoot", "OnRewardedVideoAdSuccess", host.calls.back().args[0]);

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/services/ad_network.h"
#include "engine/services/analytics.h"
#include "engine/services/game_services.h"
#include "engine/services/host_application.h"
#include "engine/services/url_opener.h"

namespace engine {

class RecordingHost final : public HostApplication {
public:
    struct CallRecord {
        std::string method;
        std::vector<std::string> args; // as texts (HostValueText)
    };

    // Makes one and installs it as the context's host.
    static RecordingHost& Install();

    bool present() const override { return hostPresent; }
    HostCallResult Call(std::string_view method, const std::vector<HostValue>& args) override;
    // A reply from the host, delivered at the next frame start as the host's would be.
    void Inject(std::string objectName, std::string operation, std::string text);
    int CountOf(std::string_view method) const;

    std::vector<CallRecord> calls;
    std::map<std::string, std::string, std::less<>> results; // method -> answer text
    std::set<std::string, std::less<>> failing;              // methods whose calls fail
    bool hostPresent = true;                                 // false: every call fails
};

class RecordingAdNetwork final : public AdNetworkSdk {
public:
    static RecordingAdNetwork& Install();

    void Start(std::string_view publisherId) override { startedWith.emplace_back(publisherId); }
    bool started() const override { return !startedWith.empty(); }
    void Fetch(AdKind kind) override { fetched.push_back(kind); }
    bool IsAvailable(AdKind kind) const override {
        return kind == AdKind::Rewarded ? rewardedReady : videoReady;
    }
    bool Show(AdKind kind) override {
        shown.push_back(kind);
        return IsAvailable(kind);
    }
    void ShowTestSuite() override { ++testSuites; }

    std::vector<std::string> startedWith;
    std::vector<AdKind> fetched;
    std::vector<AdKind> shown; // every Show call, also those with nothing ready
    bool rewardedReady = false;
    bool videoReady = false;
    int testSuites = 0;
};

class RecordingAnalytics final : public AnalyticsSink {
public:
    static RecordingAnalytics& Install();

    void Record(const AnalyticsEvent& event) override { events.push_back(event); }
    // The names sent, in order.
    std::vector<std::string> Names() const;
    // The last event of that name, or nullptr.
    const AnalyticsEvent* Last(std::string_view name) const;

    std::vector<AnalyticsEvent> events;
};

// Answers at the next frame start, as the real services do: sign-in as `signInSucceeds` says,
// scores from `boards` (best first, as given), profiles from `names`.
class RecordingGameServices final : public GameServicesBackend {
public:
    struct Report {
        std::int64_t score;
        std::string board;
    };

    static RecordingGameServices& Install();

    LocalUser localUser() const override { return user; }
    void Authenticate(Done done) override;
    void SignOut() override { user.authenticated = false; }
    void ReportScore(std::int64_t score, std::string_view board, Done done) override;
    void LoadScores(std::string_view board, LeaderboardPeriod period, int count,
                    ScoresLoaded done) override;
    void LoadUsers(std::vector<std::string> ids, UsersLoaded done) override;

    LocalUser user{"player-1", "Tester", false};
    bool signInSucceeds = true;
    int signInRequests = 0;
    std::vector<Report> reports; // the accepted ones
    std::vector<std::pair<std::string, LeaderboardPeriod>> loads;
    std::map<std::string, std::vector<LeaderboardScore>, std::less<>> boards;
    std::map<std::string, std::string, std::less<>> names; // user id -> name
};

RecordingUrlOpener& InstallRecordingUrlOpener();

} // namespace engine

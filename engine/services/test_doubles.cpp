/*
 * Scripted test versions of the platform services that keep what the game asked of them. Each
 * installer builds the double, takes a reference to it and then moves ownership to the service, so
 * the test goes on scripting an object it does not own. Outcomes are settled at once from the
 * public fields; the game services double then passes them to GameServices::AnswerLater instead of
 * calling back from inside the request.
 */
#include "engine/services/test_doubles.h"

#include <algorithm>

#include "engine/base/text.h"

namespace engine {

RecordingHost& RecordingHost::Install() {
    auto host = std::make_unique<RecordingHost>();
    // Taken before the move, since the unique_ptr is empty afterwards; it stays valid while the
    // service keeps this double.
    RecordingHost& ref = *host;
    Host::Install(std::move(host));
    return ref;
}

HostCallResult RecordingHost::Call(std::string_view method, const std::vector<HostValue>& args) {
    CallRecord record{std::string(method), {}};
    for (const HostValue& v : args) {
        record.args.push_back(HostValueText(v));
    }
    // Logged before the failure checks, so CountOf also counts calls that failed.
    calls.push_back(std::move(record));
    HostCallResult r;
    if (!hostPresent || failing.contains(method)) {
        r.error = hostPresent ? "the host failed " + std::string(method)
                              : std::string("there is no host application");
        return r;
    }
    r.called = true;
    if (const auto it = results.find(method); it != results.end()) {
        r.text = it->second;
        // A scripted "-1" gives text "-1" and number -1; text that does not parse gives 0. A
        // method with no script still succeeds, with the result's default text and number.
        r.number = ParseInt(r.text).value_or(0);
    }
    return r;
}

void RecordingHost::Inject(std::string objectName, std::string operation, std::string text) {
    Host::Reply(std::move(objectName), std::move(operation), std::move(text));
}

int RecordingHost::CountOf(std::string_view method) const {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [method](const CallRecord& c) { return c.method == method; }));
}

RecordingAdNetwork& RecordingAdNetwork::Install() {
    auto sdk = std::make_unique<RecordingAdNetwork>();
    RecordingAdNetwork& ref = *sdk;
    AdNetwork::Install(std::move(sdk));
    return ref;
}

RecordingAnalytics& RecordingAnalytics::Install() {
    auto sink = std::make_unique<RecordingAnalytics>();
    RecordingAnalytics& ref = *sink;
    Analytics::Install(std::move(sink));
    return ref;
}

std::vector<std::string> RecordingAnalytics::Names() const {
    std::vector<std::string> names;
    for (const AnalyticsEvent& e : events) {
        names.push_back(e.name);
    }
    return names;
}

// Searches from the newest event back. The pointer refers into events, so a later Record may
// invalidate it.
const AnalyticsEvent* RecordingAnalytics::Last(std::string_view name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->name == name) {
            return &*it;
        }
    }
    return nullptr;
}

RecordingUrlOpener& InstallRecordingUrlOpener() {
    auto opener = std::make_unique<RecordingUrlOpener>();
    RecordingUrlOpener& ref = *opener;
    UrlOpener::Install(std::move(opener));
    return ref;
}

RecordingGameServices& RecordingGameServices::Install() {
    auto services = std::make_unique<RecordingGameServices>();
    RecordingGameServices& ref = *services;
    GameServices::Install(std::move(services));
    return ref;
}

void RecordingGameServices::Authenticate(Done done) {
    ++signInRequests;
    // Copied now so that the callback reports the outcome user received, even if the test changes
    // signInSucceeds before it runs.
    const bool success = signInSucceeds;
    if (success) {
        user.authenticated = true;
    }
    if (done) {
        GameServices::AnswerLater([done, success] { done(success); });
    }
}

void RecordingGameServices::ReportScore(std::int64_t score, std::string_view board, Done done) {
    const bool accepted = user.authenticated;
    if (accepted) {
        reports.push_back({score, std::string(board)});
    }
    if (done) {
        GameServices::AnswerLater([done, accepted] { done(accepted); });
    }
}

void RecordingGameServices::LoadScores(std::string_view board, LeaderboardPeriod period, int count,
                                       ScoresLoaded done) {
    loads.emplace_back(std::string(board), period);
    std::vector<LeaderboardScore> scores;
    if (const auto it = boards.find(board); it != boards.end()) {
        // Clamps count to the scores held: with 3 scores, 10 gives all 3 and -1 gives none. An
        // unknown board answers with an empty list, and period is logged but does not filter.
        scores.assign(it->second.begin(),
                      it->second.begin() +
                          std::min<std::ptrdiff_t>(std::max(count, 0),
                                                   static_cast<std::ptrdiff_t>(it->second.size())));
    }
    if (done) {
        GameServices::AnswerLater(
            [done, scores = std::move(scores)]() mutable { done(std::move(scores)); });
    }
}

void RecordingGameServices::LoadUsers(std::vector<std::string> ids, UsersLoaded done) {
    std::vector<UserProfile> profiles;
    for (const std::string& id : ids) {
        // Unknown ids are dropped, so the answer can be shorter than the request and has to be
        // matched by id, not by position.
        if (const auto it = names.find(id); it != names.end()) {
            profiles.push_back({id, it->second});
        }
    }
    if (done) {
        GameServices::AnswerLater(
            [done, profiles = std::move(profiles)]() mutable { done(std::move(profiles)); });
    }
}

} // namespace engine

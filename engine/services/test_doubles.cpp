#include "engine/services/test_doubles.h"

#include <algorithm>

#include "engine/base/text.h"

namespace engine {

RecordingHost& RecordingHost::Install() {
    auto host = std::make_unique<RecordingHost>();
    RecordingHost& ref = *host;
    Host::Install(std::move(host));
    return ref;
}

HostCallResult RecordingHost::Call(std::string_view method, const std::vector<HostValue>& args) {
    CallRecord record{std::string(method), {}};
    for (const HostValue& v : args) {
        record.args.push_back(HostValueText(v));
    }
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

} // namespace engine

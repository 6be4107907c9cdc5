/*
 * Forwards the game's requests to the host application by method name and turns the host's answers
 * into plain results. The host calls go through Send, which logs a failure and blanks the answer,
 * so callers need only check its return value. Quit first asks AllowEngineQuit and hands the job
 * to the host when the game may not quit by itself.
 */
#include "economy/publisher_platform.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/time.h"
#include "engine/window/application.h"

namespace game {

namespace {

// Real seconds after start during which the application type is asked afresh.
constexpr float kAppTypeQuestionSeconds = 30;

} // namespace

std::string PlatformAndroid::ArgumentsText(const HostArgs& args) {
    if (args.empty()) {
        return "空";
    }
    std::string text;
    for (const engine::HostValue& v : args) {
        text += engine::HostValueText(v) + ";";
    }
    return text;
}

bool PlatformAndroid::Send(std::string_view method, const HostArgs& args,
                           engine::HostCallResult* answer) {
    engine::HostCallResult result = engine::Host::Call(method, args);
    if (!result.called) {
        engine::LogWarning(
            engine::StringFormat("调用Android层参数为【{0}】的方法【{1}】时发生错误：{2}",
                                 ArgumentsText(args), method, result.error));
        // Blanked so that a caller ignoring the return value reads 0 or an empty text, not a
        // partial answer.
        result.text.clear();
        result.number = 0;
    }
    if (answer) {
        *answer = std::move(result);
        // Read from answer because result has just been moved from.
        return answer->called;
    }
    return result.called;
}

bool PlatformAndroid::ShowRewardedVideoAd(const HostArgs& args) {
    // The host takes the event identifier alone; it answers with it once the video was watched.
    const HostArgs identifier = args.empty() ? HostArgs{} : HostArgs{args.front()};
    return Send("ShowRewardedVideoAd", identifier);
}

bool PlatformAndroid::AllowEngineQuit() {
    engine::HostCallResult answer;
    if (!Send("AllowEngineQuit", {}, &answer)) {
        engine::Log("AllowEngineQuit: no host answered, so the game quits by itself");
        return true;
    }
    // A 0 from the host means the game may quit by itself; any other number leaves quitting to the
    // host.
    const bool allowed = answer.number == 0;
    engine::Log(engine::StringFormat("AllowEngineQuit:{0},{1}", allowed, answer.number));
    return allowed;
}

int PlatformAndroid::GetAppType() {
    // After 30 s the last answer stands; if nobody asked before then, that is the initial 0.
    if (engine::Time::realtimeSinceStartup() > kAppTypeQuestionSeconds) {
        return m_AppType;
    }
    engine::HostCallResult answer;
    // Reset before each question, so a failed call or a text that is no integer gives 0 rather
    // than the previous answer.
    m_AppType = 0;
    if (Send("GetAppType", {}, &answer)) {
        m_AppType = engine::ParseInt(answer.text).value_or(0);
    }
    return m_AppType;
}

Language PlatformAndroid::GetAppLanguage() {
    engine::HostCallResult answer;
    if (!Send("GetAppLanguage", {}, &answer)) {
        return Language::Unspecified;
    }
    switch (answer.number) {
    case 1:
        return Language::ChineseSimplified;
    case 2:
        return Language::English;
    default:
        return Language::Unspecified;
    }
}

bool PlatformAndroid::Quit(const HostArgs& args) {
    if (AllowEngineQuit()) {
        engine::Application::Quit();
        return true;
    }
    // The list goes out empty when no language was given; a first value that does not parse as an
    // integer is sent as 0.
    HostArgs language;
    if (!args.empty()) {
        const std::string text = engine::HostValueText(args.front());
        language.push_back(engine::ParseInt(text).value_or(0));
    }
    return Send("Quit", language);
}

} // namespace game

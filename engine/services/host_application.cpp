/*
 * Stands in for a phone's embedding application: calls go out by method name, and replies come
 * back later as messages to a named game object. Host forwards each call to the context's
 * HostApplication, which is made from the service settings on first use. An ad call returns at
 * once; the ad player's callback later queues a reply, and the next frame start looks up the
 * object and sends it the message. The host, receiver name and reply queue share one per-context
 * state.
 */
#include "engine/services/host_application.h"

#include <cstdlib>
#include <deque>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/services/ad_player.h"
#include "engine/services/service_settings.h"

namespace engine {

namespace {

// Holds the target by name rather than by pointer, so an object destroyed before delivery leaves
// nothing dangling.
struct PendingReply {
    std::string objectName;
    std::string operation;
    std::string text;
};

// Only the start of LANG is compared: "zh_CN.UTF-8" gives 1, "en_US.UTF-8" gives 2, and
// "de_DE.UTF-8" or an unset variable gives 0.
int LanguageFromEnvironment() {
    const char* lang = std::getenv("LANG");
    const std::string value = lang ? lang : "";
    if (value.rfind("zh", 0) == 0) {
        return 1;
    }
    if (value.rfind("en", 0) == 0) {
        return 2;
    }
    return 0;
}

// The ads mode is read once, when the host is made. Changing the settings later does not swap a
// host that already exists.
std::unique_ptr<HostApplication> MakeHost() {
    if (ServiceSettings::Get().ads == AdsMode::None) {
        return std::make_unique<AbsentHost>();
    }
    auto host = std::make_unique<SimulatedHost>();
    host->language = Context::Current().headless() ? 0 : LanguageFromEnvironment();
    return host;
}

// The delivery hook is registered together with the state, so any first use of Host that reaches
// State() also starts delivery.
struct HostState {
    HostState() {
        Context& context = Context::Current();
        context.AddHook(
            Phase::FrameStart, [] { Host::DeliverReplies(); }, 60);
    }
    std::unique_ptr<HostApplication> host;
    std::string receiver = "PublisherRoot";
    std::deque<PendingReply> replies;
};

HostState& State() {
    return Context::Current().State<HostState>();
}

HostCallResult Answer(std::string text) {
    HostCallResult r;
    r.called = true;
    // Parsed before the move on the next line, which would leave `text` unspecified. "2" gives
    // number 2, and text that is no integer gives 0.
    r.number = ParseInt(text).value_or(0);
    r.text = std::move(text);
    return r;
}

std::string FirstText(const std::vector<HostValue>& args) {
    return args.empty() ? std::string() : HostValueText(args.front());
}

// Shows a card, then (for the ads the host answers) replies with `reply` and the first value.
HostCallResult ShowCard(std::string caption, const char* reply,
                        const std::vector<HostValue>& args) {
    std::string text = FirstText(args);
    // A reply needs both an operation name and at least one argument. Without either, the card
    // still plays but nothing is sent back.
    const bool answers = reply && !args.empty();
    std::string replyOperation = reply ? reply : "";
    // The closure takes copies because it may run after the caller's `args` are gone. The
    // receiver's name is read only when the closure runs, so a SetReceiverObject made while the
    // card shows decides who gets the reply.
    SimulatedAdPlayer::Play(std::move(caption), [answers, replyOperation, text] {
        if (answers) {
            Host::Reply(Host::receiverObject(), replyOperation, text);
        }
    });
    // Success here means the call was accepted, not that the ad was watched; only the later reply
    // tells that.
    return Answer({});
}

} // namespace

std::string HostValueText(const HostValue& value) {
    struct Visitor {
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return FormatDefault(f); }
        // Bool needs its own overload, or it would be promoted to int and come out as "1" or "0".
        std::string operator()(bool b) const { return b ? "True" : "False"; }
    };
    return std::visit(Visitor{}, value);
}

HostCallResult AbsentHost::Call(std::string_view, const std::vector<HostValue>&) {
    HostCallResult r;
    r.error = "there is no host application";
    return r;
}

// Matches the method name exactly, including case. A null reply name marks ads that play without
// answering, and a name matched by no branch comes back with `called` false and an error.
HostCallResult SimulatedHost::Call(std::string_view method, const std::vector<HostValue>& args) {
    if (method == "ShowRewardedVideoAd") {
        return ShowCard("rewarded video", "OnRewardedVideoAdSuccess", args);
    }
    if (method == "ShowBannerAd") {
        return ShowCard("banner", "OnBannerAdSuccess", args);
    }
    if (method == "ShowFullScreenAd") {
        // The operation name reaches SendMessage letter for letter, so it has to stay as the
        // header gives it.
        return ShowCard("full-screen ad", "OnFullScreeAdSuccess", args);
    }
    if (method == "ShowInterstitialAd" || method == "ShowInterstitialAd2" ||
        method == "ShowInterstitialVideoAd" || method == "ShowAutoNative") {
        return ShowCard("interstitial", nullptr, args);
    }
    if (method == "BaoXiang" || method == "ShowOpenReward") {
        return ShowCard("treasure box", nullptr, args);
    }
    if (method == "GetAppType" || method == "AllowEngineQuit") {
        return Answer("0");
    }
    if (method == "GetAppLanguage") {
        return Answer(std::to_string(language));
    }
    if (method == "Quit") {
        Context::Current().RequestQuit();
        // Answers with `called` true and empty text; the quit itself is only requested from the
        // context.
        return Answer({});
    }
    if (method == "PrivacyPolicy" || method == "ShowContact" || method == "MoreWonderful" ||
        method == "CleanPackageData") {
        Log("The desktop has no host page for " + std::string(method));
        return Answer({});
    }
    HostCallResult r;
    r.error = "the host has no method " + std::string(method);
    return r;
}

HostApplication& Host::Get() {
    HostState& state = State();
    if (!state.host) {
        state.host = MakeHost();
    }
    return *state.host;
}

HostCallResult Host::Call(std::string_view method, const std::vector<HostValue>& args) {
    return Get().Call(method, args);
}

// Replies already queued stay in the state and are still delivered after the change. Installing
// null makes the next Get() build a host from the settings again.
void Host::Install(std::unique_ptr<HostApplication> host) {
    State().host = std::move(host);
}

const std::string& Host::receiverObject() {
    return State().receiver;
}

void Host::SetReceiverObject(std::string name) {
    State().receiver = std::move(name);
}

void Host::Reply(std::string objectName, std::string operation, std::string text) {
    State().replies.push_back({std::move(objectName), std::move(operation), std::move(text)});
}

void Host::DeliverReplies() {
    HostState& state = State();
    std::deque<PendingReply> replies;
    // Replies queued by a receiver while this loop runs go into the emptied queue and wait for the
    // next delivery, so the loop always ends.
    replies.swap(state.replies);
    for (PendingReply& reply : replies) {
        // Looked up for each reply just before sending, since an earlier message may have created
        // or removed the object. A missing target skips only its own reply.
        GameObject* target = GameObject::Find(reply.objectName);
        if (!target) {
            LogWarning("A host reply " + reply.operation + " found no object named \"" +
                       reply.objectName + "\"");
            continue;
        }
        target->SendMessage(reply.operation, std::move(reply.text));
    }
}

} // namespace engine

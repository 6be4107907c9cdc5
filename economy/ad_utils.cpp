#include "economy/ad_utils.h"

#include <cstdio>

#include "economy/ad_component.h"
#include "economy/ad_event_manager.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/ui/gui.h"
#include "engine/window/screen.h"

namespace game {

namespace {

AdComponent* Ad() {
    return PublisherRoot::Get().Ad();
}

int Channel(float value) {
    return std::clamp(static_cast<int>(value * 255), 0, 255);
}

struct ToastState {
    engine::Ref<NotificationToast> toast;
};

} // namespace

void AdUtils::ShowWhiteAd() {
    if (AdComponent* ad = Ad()) {
        ad->ShowInterstitialAd({});
    }
}

void AdUtils::ShowBlackAd() {
    if (AdComponent* ad = Ad()) {
        ad->ShowInterstitialAd2({});
    }
}

void AdUtils::ShowBox() {
    if (AdComponent* ad = Ad()) {
        ad->BaoXiang({});
    }
}

void AdUtils::BaoXiangReward(const HostArgs& args) {
    if (AdComponent* ad = Ad()) {
        ad->ShowRewardedVideoAd(args.empty() ? HostArgs{std::string()} : args);
    }
}

void AdUtils::ShowOpenReward(const HostArgs& args) {
    if (AdComponent* ad = Ad()) {
        ad->ShowOpenReward(args);
    }
}

void AdUtils::ShowRewardAD(std::string objectName, std::string methodName,
                           engine::MessageArg param) {
    AdEventManager::PostReward([objectName, methodName, param] {
        engine::GameObject* receiver = engine::GameObject::Find(objectName);
        if (!receiver) {
            engine::LogWarning("The reward " + methodName + " found no object named \"" +
                               objectName + "\"");
            return;
        }
        receiver->SendMessage(methodName, param);
    });
}

std::string AdUtils::SetColor(std::string_view s, const engine::Color& color) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", Channel(color.r), Channel(color.g),
                  Channel(color.b), Channel(color.a));
    return "<color=#" + std::string(hex) + ">" + std::string(s) + "</color>";
}

std::string AdUtils::SetSize(std::string_view s, int size) {
    return engine::StringFormat("<size={0}>{1}</size>", size, s);
}

void AdUtils::Notify(std::string_view s, float seconds) {
    Notify(s, engine::Color(0, 0, 0, 0.7f), seconds);
}

void AdUtils::Notify(std::string_view s, const engine::Color& bgColor, float seconds) {
    engine::Ref<NotificationToast>& toast = engine::Context::Current().State<ToastState>().toast;
    if (!toast) {
        engine::GameObject* obj = engine::GameObject::Create("Notification");
        engine::DontDestroyOnLoad(obj);
        toast = obj->AddComponent<NotificationToast>();
    }
    toast->text = std::string(s);
    toast->background = bgColor;
    toast->hideAt = engine::Context::Current().time().realtime + seconds;
}

void AdUtils::Log(std::string_view value) {
    engine::Log(value);
}

TESSERA_REFLECT(ShowAd) {}
TESSERA_REFLECT(ShowAd2) {}
TESSERA_REFLECT(NotificationToast) {
    t.Field("text", &NotificationToast::text);
    t.Field("background", &NotificationToast::background);
}

void NotificationToast::OnGUI() {
    if (engine::Context::Current().time().realtime >= hideAt) {
        return;
    }
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    engine::GUI::SetDepth(-5000);
    const engine::Color saved = engine::GUI::color();
    engine::GUI::SetColor(background);
    const engine::Rect box(w * 0.2f, h * 0.8f, w * 0.6f, h * 0.08f);
    engine::GUI::Box(box, "");
    engine::GUI::SetColor(saved);
    engine::GUIStyle style = engine::GUI::skin().label;
    style.alignment = engine::TextAnchor::MiddleCenter;
    style.normal.textColor = engine::Color::white();
    engine::GUI::Label(box, text, style);
}

} // namespace game

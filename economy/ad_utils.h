#pragma once
// The ad facade the screens call: interstitials, the treasure box and rewarded videos whose
// reward reaches a named operation on a named object. ADManager and AdTotalManager are the two
// names screens know it by; callers write ADManager::Instance::ShowWhiteAd().

#include <string>
#include <string_view>

#include "economy/publisher_platform.h"
#include "engine/core/core.h"
#include "engine/math/color.h"

namespace game {

class AdUtils {
public:
    static void ShowWhiteAd(); // interstitial: host method "ShowInterstitialAd"
    static void ShowBlackAd(); // second interstitial: "ShowInterstitialAd2"
    static void ShowBox();     // treasure-box ad: "BaoXiang"
    static void BaoXiang() { ShowBox(); }
    // A rewarded video with the given values (one empty text when there are none); no reward
    // callback is registered.
    static void BaoXiangReward(const HostArgs& args = {});
    static void ShowOpenReward(const HostArgs& args = {});
    // A rewarded video: when the host reports it watched, methodName(param) is sent to the
    // first active object named objectName.
    static void ShowRewardAD(std::string objectName, std::string methodName,
                             engine::MessageArg param = {});

    // "<color=#RRGGBBAA>s</color>", each channel times 255, truncated.
    static std::string SetColor(std::string_view s, const engine::Color& color);
    static std::string SetSize(std::string_view s, int size);
    // Shows s in a toast for the given seconds of real time (diagnostics).
    static void Notify(std::string_view s, float seconds);
    static void Notify(std::string_view s, const engine::Color& bgColor, float seconds);
    static void Log(std::string_view value);
};

class ADManager {
public:
    static void ShowWhiteAd() { AdUtils::ShowWhiteAd(); }
    static void ShowBlackAd() { AdUtils::ShowBlackAd(); }
    static void ShowBox() { AdUtils::ShowBox(); }
    static void Show(int /*addition*/) { AdUtils::ShowBox(); }
    static void ShowRewardAD(std::string objectName, std::string methodName,
                             engine::MessageArg param = {}) {
        AdUtils::ShowRewardAD(std::move(objectName), std::move(methodName), std::move(param));
    }
    struct Instance {
        static void ShowWhiteAd() { ADManager::ShowWhiteAd(); }
        static void ShowBlackAd() { ADManager::ShowBlackAd(); }
        static void ShowBox() { ADManager::ShowBox(); }
        static void Show(int addition) { ADManager::Show(addition); }
        static void ShowRewardAD(std::string objectName, std::string methodName,
                                 engine::MessageArg param = {}) {
            ADManager::ShowRewardAD(std::move(objectName), std::move(methodName), std::move(param));
        }
    };
};

class AdTotalManager {
public:
    static void ShowWhiteAd() { AdUtils::ShowWhiteAd(); }
    static void ShowBlackAd() { AdUtils::ShowBlackAd(); }
    static void ShowBox() { AdUtils::ShowBox(); }
    static void Show(int /*addition*/) { AdUtils::ShowBox(); }
    static void ShowRewardAd(std::string objectName, std::string methodName,
                             engine::MessageArg param = {}) {
        AdUtils::ShowRewardAD(std::move(objectName), std::move(methodName), std::move(param));
    }
    struct Instance {
        static void ShowWhiteAd() { AdTotalManager::ShowWhiteAd(); }
        static void ShowBlackAd() { AdTotalManager::ShowBlackAd(); }
        static void ShowBox() { AdTotalManager::ShowBox(); }
        static void Show(int addition) { AdTotalManager::Show(addition); }
        static void ShowRewardAd(std::string objectName, std::string methodName,
                                 engine::MessageArg param = {}) {
            AdTotalManager::ShowRewardAd(std::move(objectName), std::move(methodName),
                                         std::move(param));
        }
    };
};

// Shows an interstitial whenever its object becomes active.
class ShowAd : public engine::Behaviour {
    TESSERA_TYPE(ShowAd, engine::Behaviour)
public:
    void OnEnable() override { ADManager::Instance::ShowWhiteAd(); }
};

// Shows the second interstitial whenever its object becomes active.
class ShowAd2 : public engine::Behaviour {
    TESSERA_TYPE(ShowAd2, engine::Behaviour)
public:
    void OnEnable() override { ADManager::Instance::ShowBlackAd(); }
};

// The toast of AdUtils::Notify: one scene-surviving object "Notification" that shows the
// latest text over the game.
class NotificationToast : public engine::Behaviour {
    TESSERA_TYPE(NotificationToast, engine::Behaviour)
public:
    std::string text;
    engine::Color background{0, 0, 0, 0.7f};
    double hideAt = 0; // real time

    void OnGUI() override;
};

} // namespace game

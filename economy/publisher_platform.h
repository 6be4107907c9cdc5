#pragma once
// The platform layer under the publisher's ad component: the interface every platform answers
// (IPlatform) and the one this game ships, which calls the host application's methods by name
// through the engine's host bridge (PlatformAndroid; on the desktop the bridge's stand-in
// answers, see docs/services.md).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/services/host_application.h"

namespace game {

TESSERA_ENUM(AppPlatform, int, Pc = 0, Android = 1, Ios = 2)
TESSERA_ENUM(GamePlatform, int, Hw = 100, HwOverseas = 101, Oppo = 102, Vivo = 103, Google = 104,
             Toutiao = 105, Xm = 106, Mz = 107, HwQg = 108, OppoQg = 109, VivoQg = 110, Qq = 111,
             Wx = 112, Bilibili = 113, Zfb = 114, BdQg = 115, TtoQg = 116, W4399 = 117)
// The host's language code.
TESSERA_ENUM(Language, int, Unspecified = 0, ChineseSimplified = 1, English = 2)

// The values passed to a host method, each as its own value.
using HostArgs = std::vector<engine::HostValue>;

// What a platform offers. Every operation that shows or opens something returns true when the
// host call was made.
class IPlatform {
public:
    virtual ~IPlatform() = default;
    virtual bool IsFreeApp() = 0;
    virtual bool AllowEngineQuit() = 0;
    virtual int GetAppType() = 0;
    virtual bool ShowRewardedVideoAd(const HostArgs& args) = 0;
    virtual bool ShowBannerAd(const HostArgs& args) = 0;
    virtual bool CleanPackageData(const HostArgs& args) = 0;
    virtual bool ShowInterstitialAd(const HostArgs& args) = 0;
    virtual bool ShowInterstitialAd2(const HostArgs& args) = 0;
    virtual bool ShowOpenReward(const HostArgs& args) = 0;
    virtual bool BaoXiang(const HostArgs& args) = 0;
    virtual bool ShowAutoNative(const HostArgs& args) = 0;
    virtual bool ShowInterstitialVideoAd(const HostArgs& args) = 0;
    virtual bool ShowFullScreenAd(const HostArgs& args) = 0;
    virtual bool MoreWonderful(const HostArgs& args) = 0;
    virtual bool ContactCustomerService(const HostArgs& args) = 0;
    virtual bool PrivacyPolicy(const HostArgs& args) = 0;
    virtual Language GetAppLanguage() = 0;
    virtual bool Quit(const HostArgs& args) = 0;
};

// Calls the host application's methods by name with the values passed through. A failed call
// (no host, or the host failed) logs a warning naming the method and its values and returns
// false; an integer or text answer is then 0 or empty.
class PlatformAndroid final : public IPlatform {
public:
    // The application type, asked of the host during the first 30 s of real time and kept
    // for the rest of the run: 0 the free edition, -1 the overseas one.
    int m_AppType = 0;

    bool IsFreeApp() override { return GetAppType() == 0; }
    // Whether the game may quit by itself. When no host answers the game may: there is then
    // nobody to quit for it.
    bool AllowEngineQuit() override;
    int GetAppType() override;
    bool ShowRewardedVideoAd(const HostArgs& args) override;
    bool ShowBannerAd(const HostArgs& args) override { return Send("ShowBannerAd", args); }
    bool CleanPackageData(const HostArgs& args) override { return Send("CleanPackageData", args); }
    bool ShowInterstitialAd(const HostArgs& args) override {
        return Send("ShowInterstitialAd", args);
    }
    bool ShowInterstitialAd2(const HostArgs& args) override {
        return Send("ShowInterstitialAd2", args);
    }
    bool ShowOpenReward(const HostArgs& args) override { return Send("ShowOpenReward", args); }
    bool BaoXiang(const HostArgs& args) override { return Send("BaoXiang", args); }
    bool ShowAutoNative(const HostArgs& args) override { return Send("ShowAutoNative", args); }
    bool ShowInterstitialVideoAd(const HostArgs& args) override {
        return Send("ShowInterstitialVideoAd", args);
    }
    bool ShowFullScreenAd(const HostArgs& args) override { return Send("ShowFullScreenAd", args); }
    bool MoreWonderful(const HostArgs& args) override { return Send("MoreWonderful", args); }
    bool ContactCustomerService(const HostArgs& args) override { return Send("ShowContact", args); }
    bool PrivacyPolicy(const HostArgs& args) override { return Send("PrivacyPolicy", args); }
    Language GetAppLanguage() override;
    // Quits directly when the game may; otherwise asks the host to, with the first value as an
    // integer (the language) when one is given.
    bool Quit(const HostArgs& args) override;

    // The warning's list of values: each one's text followed by ";", or "空" when there are none.
    static std::string ArgumentsText(const HostArgs& args);

private:
    // True when the call was made; `answer` receives the host's result.
    bool Send(std::string_view method, const HostArgs& args,
              engine::HostCallResult* answer = nullptr);
};

} // namespace game

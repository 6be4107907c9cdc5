#pragma once
// The publisher layer: its root object (PublisherRoot, scene-surviving, named "PublisherRoot",
// the name the host sends its replies to), the ad component on it that forwards every
// operation to the platform implementation (AdComponent), and GameScene, which the game's
// scenes carry to hide the play-time panel when they start.

#include <memory>
#include <string>

#include "economy/publisher_platform.h"
#include "engine/core/core.h"

namespace game {

class AdComponent;
class NativeMsgReceiver;

class PublisherRoot : public engine::Behaviour {
    TESSERA_TYPE(PublisherRoot, engine::Behaviour)
public:
    static constexpr const char* kObjectName = "PublisherRoot";

    // The current language of the publisher's localisation, asked of the host once when the
    // root starts.
    Language language = Language::Unspecified;

    // The live root; nullptr when there is none.
    static PublisherRoot* Instance();
    // The live root, made (with its ad component and reply receiver) when there is none, so
    // the ad facade works in every scene.
    static PublisherRoot& Get();
    AdComponent* Ad() const;

    void Awake() override;
    // The publisher's localisation starts here: the language is asked, then the ad component
    // initialised.
    void Start() override;
};

class AdComponent : public engine::Behaviour {
    TESSERA_TYPE(AdComponent, engine::Behaviour)
public:
    bool m_IsWhitePackage = true; // logged at Init only
    AppPlatform m_CurrentPlatformType = AppPlatform::Android;
    GamePlatform m_CurrentGamePlatformType = GamePlatform::Hw; // set by the command channel
    bool m_SimulatedRewards = false; // a reward is paid at once, without the host
    bool m_RewardIconEnable = false;
    bool m_IsNeedMuteSound = false;
    engine::Ref<NativeMsgReceiver> m_NativeMsgReceiver;

    // Start-up, also run again after every command batch: logs the settings, makes the
    // platform implementation when there is none (one that exists is kept, with what it has
    // cached), finds or adds the reply receiver and asks the application type.
    void Init();

    bool IsWhitePackage() const { return m_IsWhitePackage; }
    bool SimulatedRewards() const { return m_SimulatedRewards; }
    bool RewardIconEnable() const { return m_RewardIconEnable; }
    bool IsNeedMuteSound() const; // logs "NeedMute:{0}"
    GamePlatform CurrentGamePlatformType() const { return m_CurrentGamePlatformType; }
    AppPlatform CurrentAppPlatform() const { return m_CurrentPlatformType; }
    void SetCurrentAppPlatform(AppPlatform platform); // logs "设置当前发布平台为：{0}"
    IPlatform& CurrentGamePlatform();
    NativeMsgReceiver* NativeMsgReceiverInstance();

    bool IsFreeApp() { return CurrentGamePlatform().IsFreeApp(); }
    bool AllowEngineQuit() { return CurrentGamePlatform().AllowEngineQuit(); }
    int GetAppType() { return CurrentGamePlatform().GetAppType(); }
    bool IsSea() { return GetAppType() == -1; }
    bool IsOverseas() { return GetAppType() == -1; }
    // With simulated rewards on, the rewarded video, banner and full-screen ad pay their first
    // value's registration at once.
    bool ShowRewardedVideoAd(const HostArgs& args);
    bool ShowBannerAd(const HostArgs& args);
    bool ShowFullScreenAd(const HostArgs& args);
    bool CleanPackageData(const HostArgs& args = {});
    bool ShowInterstitialAd(const HostArgs& args = {});
    bool ShowInterstitialAd2(const HostArgs& args = {});
    bool ShowOpenReward(const HostArgs& args = {});
    bool BaoXiang(const HostArgs& args = {});
    bool ShowAutoNative(const HostArgs& args = {});
    bool ShowInterstitialVideoAd(const HostArgs& args = {});
    bool MoreWonderful(const HostArgs& args = {});
    bool ContactCustomerService(const HostArgs& args = {});
    bool PrivacyPolicy(const HostArgs& args = {});
    Language GetAppLanguage() { return CurrentGamePlatform().GetAppLanguage(); }
    // Passes the publisher's current language.
    bool Quit();
    void ShowGameComment() {}

private:
    void PaySimulated(const HostArgs& args);
    std::unique_ptr<IPlatform> m_CurrentGamePlatform;
};

// On every game scene: hides the play-time component's loading panel and on-screen log.
class GameScene : public engine::Behaviour {
    TESSERA_TYPE(GameScene, engine::Behaviour)
public:
    void Start() override;
};

} // namespace game

/*
 * Keeps one publisher object alive across scenes and passes ad requests from it to a platform
 * implementation. The first root to wake claims the instance held in the current context and gives
 * the host its object name for replies; its start then asks for the language and initialises the
 * ad component. That component makes its platform object on demand and forwards each operation to
 * it, and with simulated rewards on, three of the ad calls also hand the reward message straight
 * to the reply receiver.
 */
#include "economy/ad_component.h"

#include "economy/antiaddiction.h"
#include "economy/native_msg_receiver.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/services/host_application.h"

namespace game {

namespace {

struct RootState {
    engine::Ref<PublisherRoot> instance;
};

// The instance belongs to the current engine context rather than to the process, so each context
// can have its own root.
RootState& Root() {
    return engine::Context::Current().State<RootState>();
}

} // namespace

TESSERA_REFLECT(PublisherRoot) {
    t.Field("language", &PublisherRoot::language);
}

PublisherRoot* PublisherRoot::Instance() {
    return Root().instance.get();
}

PublisherRoot& PublisherRoot::Get() {
    if (PublisherRoot* root = Instance()) {
        return *root;
    }
    engine::GameObject* obj = engine::GameObject::Create(kObjectName);
    // The root goes on last, so that its Awake and Start find the ad component and the receiver
    // already on the object.
    obj->AddComponent<AdComponent>();
    obj->AddComponent<NativeMsgReceiver>();
    return *obj->AddComponent<PublisherRoot>();
}

AdComponent* PublisherRoot::Ad() const {
    return gameObject()->GetComponent<AdComponent>();
}

void PublisherRoot::Awake() {
    RootState& state = Root();
    // A second root removes its whole object, ad component and receiver included, and returns
    // before it can take over the instance or register with the host.
    if (state.instance && state.instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    state.instance = this;
    engine::DontDestroyOnLoad(gameObject());
    engine::Host::SetReceiverObject(gameObject()->name());
}

void PublisherRoot::Start() {
    if (Root().instance.get() != this) {
        return;
    }
    AdComponent* ad = Ad();
    if (!ad) {
        engine::LogWarning("The publisher root has no AdComponent", name());
        return;
    }
    // This works before Init because CurrentGamePlatform makes the platform object when it is
    // missing.
    language = ad->GetAppLanguage();
    ad->Init();
}

TESSERA_REFLECT(AdComponent) {
    t.Field("m_IsWhitePackage", &AdComponent::m_IsWhitePackage);
    t.Field("m_CurrentPlatformType", &AdComponent::m_CurrentPlatformType);
    t.Field("m_CurrentGamePlatformType", &AdComponent::m_CurrentGamePlatformType);
    t.Field("m_SimulatedRewards", &AdComponent::m_SimulatedRewards);
    t.Field("m_RewardIconEnable", &AdComponent::m_RewardIconEnable);
    t.Field("m_IsNeedMuteSound", &AdComponent::m_IsNeedMuteSound);
    t.Field("m_NativeMsgReceiver", &AdComponent::m_NativeMsgReceiver);
}

void AdComponent::Init() {
    engine::Log(engine::StringFormat("白包：{0}", m_IsWhitePackage));
    engine::Log(engine::StringFormat("模拟发送奖励：{0}", m_SimulatedRewards));
    engine::Log(
        engine::StringFormat("当前游戏发布平台：{0}", engine::EnumName(m_CurrentPlatformType)));
    engine::Log(
        engine::StringFormat("当前游戏运营平台：{0}", engine::EnumName(m_CurrentGamePlatformType)));
    // Only the host-application platform exists; iOS keeps whatever it has. A platform that
    // exists is kept, so the application type it cached survives a command batch.
    if (m_CurrentPlatformType != AppPlatform::Ios && !m_CurrentGamePlatform) {
        m_CurrentGamePlatform = std::make_unique<PlatformAndroid>();
    }
    // The search is not limited to this object, so repeated Init calls reuse a receiver found
    // elsewhere. Only when there is none is one added, to the object with the root's name or,
    // failing that, to this one.
    NativeMsgReceiver* receiver = engine::FindObjectOfType<NativeMsgReceiver>();
    if (!receiver) {
        engine::GameObject* root = engine::GameObject::Find(PublisherRoot::kObjectName);
        receiver = (root ? root : gameObject())->AddComponent<NativeMsgReceiver>();
        engine::Log(engine::StringFormat("添加{0}组件.", NativeMsgReceiver::StaticTypeName()));
    } else {
        engine::Log(
            engine::StringFormat("已有{0},无需再次添加.", NativeMsgReceiver::StaticTypeName()));
    }
    m_NativeMsgReceiver = receiver;
    GetAppType();
}

bool AdComponent::IsNeedMuteSound() const {
    engine::Log(engine::StringFormat("NeedMute:{0}", m_IsNeedMuteSound));
    return m_IsNeedMuteSound;
}

void AdComponent::SetCurrentAppPlatform(AppPlatform platform) {
    m_CurrentPlatformType = platform;
    engine::Log(engine::StringFormat("设置当前发布平台为：{0}", engine::EnumName(platform)));
}

// Makes the platform object on first use whatever the platform type is, so the reference is valid
// even before Init has run.
IPlatform& AdComponent::CurrentGamePlatform() {
    if (!m_CurrentGamePlatform) {
        m_CurrentGamePlatform = std::make_unique<PlatformAndroid>();
    }
    return *m_CurrentGamePlatform;
}

// Searches again while the reference is empty. The result can still be null, so callers must check
// it.
NativeMsgReceiver* AdComponent::NativeMsgReceiverInstance() {
    if (!m_NativeMsgReceiver) {
        m_NativeMsgReceiver = engine::FindObjectOfType<NativeMsgReceiver>();
    }
    return m_NativeMsgReceiver.get();
}

// Feeds the first argument, as text, to the receiver as if the host had replied; with no arguments
// the message is an empty string. Does nothing unless simulated rewards are on.
void AdComponent::PaySimulated(const HostArgs& args) {
    if (!m_SimulatedRewards) {
        return;
    }
    if (NativeMsgReceiver* receiver = NativeMsgReceiverInstance()) {
        receiver->MsgProcess(args.empty() ? std::string() : engine::HostValueText(args.front()));
    }
}

// The platform is called first and its answer is returned unchanged. The simulated payment follows
// even when that answer is false; the banner and full-screen calls below work the same way.
bool AdComponent::ShowRewardedVideoAd(const HostArgs& args) {
    const bool called = CurrentGamePlatform().ShowRewardedVideoAd(args);
    PaySimulated(args);
    return called;
}

bool AdComponent::ShowBannerAd(const HostArgs& args) {
    const bool called = CurrentGamePlatform().ShowBannerAd(args);
    PaySimulated(args);
    return called;
}

bool AdComponent::ShowFullScreenAd(const HostArgs& args) {
    const bool called = CurrentGamePlatform().ShowFullScreenAd(args);
    PaySimulated(args);
    return called;
}

// From here on the operations are plain forwards: simulated rewards do not apply to them.
bool AdComponent::CleanPackageData(const HostArgs& args) {
    return CurrentGamePlatform().CleanPackageData(args);
}
bool AdComponent::ShowInterstitialAd(const HostArgs& args) {
    return CurrentGamePlatform().ShowInterstitialAd(args);
}
bool AdComponent::ShowInterstitialAd2(const HostArgs& args) {
    return CurrentGamePlatform().ShowInterstitialAd2(args);
}
bool AdComponent::ShowOpenReward(const HostArgs& args) {
    return CurrentGamePlatform().ShowOpenReward(args);
}
bool AdComponent::BaoXiang(const HostArgs& args) {
    return CurrentGamePlatform().BaoXiang(args);
}
bool AdComponent::ShowAutoNative(const HostArgs& args) {
    return CurrentGamePlatform().ShowAutoNative(args);
}
bool AdComponent::ShowInterstitialVideoAd(const HostArgs& args) {
    return CurrentGamePlatform().ShowInterstitialVideoAd(args);
}
bool AdComponent::MoreWonderful(const HostArgs& args) {
    return CurrentGamePlatform().MoreWonderful(args);
}
bool AdComponent::ContactCustomerService(const HostArgs& args) {
    return CurrentGamePlatform().ContactCustomerService(args);
}
bool AdComponent::PrivacyPolicy(const HostArgs& args) {
    return CurrentGamePlatform().PrivacyPolicy(args);
}

// The language travels as a single integer argument. Without a live root it is Unspecified, so
// quitting does not depend on the root.
bool AdComponent::Quit() {
    const PublisherRoot* root = PublisherRoot::Instance();
    const Language language = root ? root->language : Language::Unspecified;
    return CurrentGamePlatform().Quit({static_cast<int>(language)});
}

TESSERA_REFLECT(GameScene) {}

void GameScene::Start() {
    // A scene may start without the play-time component; there is then nothing to hide.
    if (AntiaddictionComponent* limitation = AntiaddictionComponent::Instance()) {
        limitation->ShowLoadingPanel(false);
        limitation->CanvasLogEnable(false);
    }
}

} // namespace game

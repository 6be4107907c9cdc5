/*
 * Follows a rewarded video from request to payment, then checks the command batches and the other
 * calls to the host. A request names a receiving object and one of its methods, and the host is
 * asked under an identifier made for that request. A success reply with that identifier calls the
 * method once and uses the request up, so late, repeated or unknown replies pay nothing. CubeShop
 * is the receiver that counts payments. Tests that install a recording host inject the replies
 * themselves, while the desktop test lets the simulated player answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ad_component.h"
#include "economy/ad_event_manager.h"
#include "economy/ad_utils.h"
#include "economy/auto_ad_settings.h"
#include "economy/native_msg_receiver.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/services/services.h"
#include "engine/services/test_doubles.h"

namespace game::publisher_reward_test {

using engine::GameObject;
using engine::LogCapture;

// A screen that asked for a rewarded video and is paid by name.
class CubeShop : public engine::Behaviour {
    TESSERA_TYPE(CubeShop, engine::Behaviour)
public:
    // A count rather than a flag, so a double payment shows up as 2.
    int paid = 0;
    void VideoGetCube() { ++paid; }
};

TESSERA_REFLECT(CubeShop) {
    // Payment looks the method up by this text, so it must match the second argument of the reward
    // requests.
    t.Operation("VideoGetCube", &CubeShop::VideoGetCube);
}

class PublisherTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The object's name is the address for payment and must equal the first argument of the
    // request.
    CubeShop* Shop(const std::string& name) {
        return GameObject::Create(name)->AddComponent<CubeShop>();
    }
    // The identifier of the last rewarded video asked of the host.
    std::string LastRewardId(const engine::RecordingHost& host) {
        // Searches from the newest call back. The result is empty if no video was requested or if
        // the newest request had no argument.
        for (auto it = host.calls.rbegin(); it != host.calls.rend(); ++it) {
            if (it->method == "ShowRewardedVideoAd") {
                return it->args.empty() ? std::string() : it->args[0];
            }
        }
        return {};
    }

    engine::Context context;
};

TEST_F(PublisherTest, ARewardedVideoPlaysOnTheDesktopAndPaysItsReceiverOnce) {
    CubeShop* shop = Shop("SuccessPanel");
    // With the time scale at 0 scaled time stands still, so the countdown and the payment below
    // must run on real time.
    engine::Time::SetTimeScale(0); // the panel paused the game
    // No recording host is installed here, so the simulated player shows the video.
    ADManager::Instance::ShowRewardAD("SuccessPanel", "VideoGetCube");
    context.Step(0.1);
    EXPECT_TRUE(engine::SimulatedAdPlayer::showing());
    // This brings the clock to 2.6 s, before the video ends; the next wait brings it to 3.6 s,
    // after the end.
    context.StepSeconds(2.5, 0.1);
    EXPECT_EQ(shop->paid, 0); // the card still counts down
    context.StepSeconds(1.0, 0.1);
    EXPECT_FALSE(engine::SimulatedAdPlayer::showing());
    EXPECT_EQ(shop->paid, 1);
    EXPECT_TRUE(AdEventManager::Instance().events.empty()); // paid: its event is released
}

TEST_F(PublisherTest, ARepeatedOrStaleReplyPaysNothingAndTheNewestRequestIsPaid) {
    engine::RecordingHost& host = engine::RecordingHost::Install();
    CubeShop* first = Shop("UpgradePopup");
    CubeShop* second = Shop("FreeCubesButton");
    ADManager::Instance::ShowRewardAD("UpgradePopup", "VideoGetCube");
    const std::string firstId = LastRewardId(host);
    // Capturing begins after the first request, so the unregister line below must come from the
    // second one.
    LogCapture log;
    // A new request replaces the pending one: the first identifier is unregistered before its
    // reply arrives.
    AdTotalManager::Instance::ShowRewardAd("FreeCubesButton", "VideoGetCube");
    const std::string secondId = LastRewardId(host);
    EXPECT_NE(firstId, secondId);
    EXPECT_EQ(firstId.size(), 36u);
    EXPECT_TRUE(log.Contains("event:" + firstId + " unregister <color=green>success</color>"));

    const std::string root = PublisherRoot::kObjectName;
    // The first reply finds its event gone and the third finds it used up, so both log a failed
    // payment. The middle one pays the second shop.
    host.Inject(root, "OnRewardedVideoAdSuccess", firstId); // the replaced request's reply
    host.Inject(root, "OnRewardedVideoAdSuccess", secondId);
    host.Inject(root, "OnRewardedVideoAdSuccess", secondId); // answered twice
    // Gives the injected replies a frame to arrive before the counts are read.
    context.Step(0.1);
    EXPECT_EQ(first->paid, 0);
    EXPECT_EQ(second->paid, 1);
    EXPECT_TRUE(log.Contains("发放奖励" + firstId + "失败."));
    EXPECT_TRUE(log.Contains("发放奖励" + secondId + "失败."));
}

TEST_F(PublisherTest, RepliesWithoutARequestOrWithoutTextPayNothing) {
    engine::RecordingHost& host = engine::RecordingHost::Install();
    Shop("SuccessPanel");
    // The replies are addressed by object name, so the root has to exist before they are injected.
    PublisherRoot::Get();
    LogCapture log;
    host.Inject(PublisherRoot::kObjectName, "OnRewardedVideoAdSuccess", "7821730465472");
    // An empty identifier is logged as 【null or empty】, so the failure can still be read in the
    // log.
    host.Inject(PublisherRoot::kObjectName, "OnFullScreeAdSuccess", "");
    context.Step(0.1);
    EXPECT_TRUE(log.Contains("发放奖励7821730465472失败."));
    EXPECT_TRUE(log.Contains("发放奖励【null or empty】失败."));
}

TEST_F(PublisherTest, SimulatedRewardsPayInTheSameCallBeforeTheHostShowsAnything) {
    engine::RecordingHost::Install();
    CubeShop* shop = Shop("RocketRefill");
    // With this flag the receiver is paid inside ShowRewardAD itself, which is why no step stands
    // between the request and the check.
    PublisherRoot::Get().Ad()->m_SimulatedRewards = true;
    ADManager::ShowRewardAD("RocketRefill", "VideoGetCube");
    EXPECT_EQ(shop->paid, 1);
}

TEST_F(PublisherTest, WithoutAHostCallsFailWithAWarningAndTheGameMayQuitByItself) {
    // Starts from the defaults so that the ad mode is the one setting that differs.
    engine::ServiceSettingsData settings = engine::ServiceSettings::Defaults();
    settings.ads = engine::AdsMode::None;
    engine::ServiceSettings::Set(settings);
    CubeShop* shop = Shop("AmmoRefill");
    LogCapture log;
    ADManager::Instance::ShowWhiteAd();
    // The warning names the host method, ShowInterstitialAd, and not the ShowWhiteAd that the game
    // called.
    EXPECT_TRUE(log.Contains("调用Android层参数为【空】的方法【ShowInterstitialAd】时发生错误"));
    ADManager::Instance::ShowRewardAD("AmmoRefill", "VideoGetCube");
    // Five seconds is longer than the 3.6 s within which the desktop test is paid, so a payment
    // that was merely late would show here.
    context.StepSeconds(5, 0.1);
    EXPECT_EQ(shop->paid, 0);
    EXPECT_FALSE(engine::SimulatedAdPlayer::showing());
    AdComponent* ad = PublisherRoot::Get().Ad();
    // With nobody to answer, quitting is allowed and Quit() passes the request to the engine.
    EXPECT_TRUE(ad->AllowEngineQuit());
    EXPECT_TRUE(ad->Quit());
    EXPECT_TRUE(context.quitRequested());
}

TEST_F(PublisherTest, AHostThatKeepsTheQuitGetsTheLanguageAndTheAppTypeIsCachedAfter30s) {
    engine::RecordingHost& host = engine::RecordingHost::Install();
    // Answers from the host are text. They are set before the root is created, because it asks for
    // the language when it starts.
    host.results["AllowEngineQuit"] = "1";
    host.results["GetAppLanguage"] = "2";
    host.results["GetAppType"] = "-1";
    PublisherRoot& root = PublisherRoot::Get();
    context.Step(0.1); // the root starts: language asked, ad component initialised
    EXPECT_EQ(root.language, Language::English);
    AdComponent* ad = root.Ad();
    EXPECT_TRUE(ad->Quit());
    // Quit() reports success here too, but the request went to the host and the engine was not
    // asked to quit.
    EXPECT_FALSE(context.quitRequested());
    // An ASSERT, because the next check reads the arguments of this very call.
    ASSERT_EQ(host.calls.back().method, "Quit");
    // The 2 is the host's own language answer, passed back to it.
    EXPECT_EQ(host.calls.back().args, (std::vector<std::string>{"2"}));

    context.StepSeconds(9.9, 0.5); // 10 s: still asked afresh
    // The answer changes twice, and each question sees the new value at once: 0 counts as a free
    // app, -1 as overseas.
    host.results["GetAppType"] = "0";
    EXPECT_TRUE(ad->IsFreeApp());
    host.results["GetAppType"] = "-1";
    EXPECT_TRUE(ad->IsOverseas());
    // About 31 s have now passed. The last answer was -1, so the 0 set below must not be seen.
    context.StepSeconds(21, 0.5); // past 30 s: the last answer is kept
    host.results["GetAppType"] = "0";
    // Counted before the next question, so equality at the end proves that neither it nor the
    // command batch asked the host again.
    const int asked = host.CountOf("GetAppType");
    EXPECT_EQ(ad->GetAppType(), -1);
    // A command batch runs Init again; the platform, and what it cached, stays.
    GameObject::Create("commands")->AddComponent<AutoAdSettings>();
    AutoAdSettings::Instance()->Receiver("SetOrientation 1");
    EXPECT_EQ(ad->GetAppType(), -1);
    EXPECT_EQ(host.CountOf("GetAppType"), asked);
}

TEST_F(PublisherTest, ACommandBatchRunsEachLineThenOneRefresh) {
    PublisherRoot::Get();
    AutoAdSettings* settings = GameObject::Create("x")->AddComponent<AutoAdSettings>();
    // The object was created as x; the component gives it the name that commands are addressed to.
    EXPECT_EQ(settings->gameObject()->name(), "AutoAdSettings");
    int refreshes = 0;
    AutoAdSettings::AddRefreshListener([&] { ++refreshes; });
    LogCapture log;
    // One batch mixes both kinds of line ending, an empty line and a lower-case true. None of them
    // may log an error, and the listeners run once after the three commands, not once per line.
    settings->Receiver("SetPlatform Oppo\r\nSetOrientation 1\n\nEyePanel true");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(settings->platform, GamePlatform::Oppo);
    EXPECT_EQ(settings->orientation, 1);
    EXPECT_TRUE(settings->EyePanelActive());
    // The platform is passed on to the ad component as well as kept in the settings.
    EXPECT_EQ(PublisherRoot::Get().Ad()->m_CurrentGamePlatformType, GamePlatform::Oppo);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Without an argument the command changes nothing and reports the current platform.
    settings->Receiver("SetPlatform");
    EXPECT_TRUE(log.Contains("Current Platform:Oppo"));
}

TEST_F(PublisherTest, BadCommandsAreLoggedAndTheRestOfTheBatchStillRuns) {
    AutoAdSettings* settings = GameObject::Create("x")->AddComponent<AutoAdSettings>();
    // Each line is wrong in its own way: an argument too many, an unknown command, a number for a
    // platform name, wrong letter case, text for a number, yes for a truth value, and a doubled
    // space.
    for (const char* line :
         {"SetPlatform Oppo Vivo", "Format C:", "SetPlatform 102", "SetPlatform oppo",
          "SetOrientation x", "EyePanel yes", "SetOrientation  1"}) {
        SCOPED_TRACE(line);
        LogCapture log;
        settings->Receiver(std::string(line) + "\nSetOrientation 7");
        EXPECT_TRUE(log.Contains(std::string("Invalid token : ") + line + "\n "));
        EXPECT_EQ(settings->orientation, 7); // the next line ran
        // Without this reset the 7 from one round would let the next round pass even if its second
        // line never ran.
        settings->orientation = 0;
    }
    // None of the bad platform lines took effect, so the initial platform is still set.
    EXPECT_EQ(settings->platform, GamePlatform::Hw);
}

// No frame is stepped, so the root has not started and its opening questions to the host stay out
// of the exact list below.
TEST_F(PublisherTest, TheFacadeNamesTheHostMethodsAndFormatsItsDiagnostics) {
    engine::RecordingHost& host = engine::RecordingHost::Install();
    ADManager::Instance::ShowWhiteAd();
    ADManager::Instance::ShowBlackAd();
    // The names mislead here: Show(3) sends BaoXiang, while BaoXiangReward() asks for a rewarded
    // video.
    ADManager::Instance::Show(3);
    AdUtils::BaoXiangReward();
    PublisherRoot::Get().Ad()->ContactCustomerService();
    std::vector<std::string> methods;
    for (const auto& call : host.calls) {
        methods.push_back(call.method);
    }
    EXPECT_EQ(methods,
              (std::vector<std::string>{"ShowInterstitialAd", "ShowInterstitialAd2", "BaoXiang",
                                        "ShowRewardedVideoAd", "ShowContact"}));
    // The video is requested with one empty argument, not with an empty argument list.
    EXPECT_EQ(host.calls[3].args, (std::vector<std::string>{""}));
    // Channels are cut, not rounded: 0.5 x 255 = 127.5 becomes 127, which is 7F.
    EXPECT_EQ(AdUtils::SetColor("hi", engine::Color(1, 0.5f, 0, 1)), "<color=#FF7F00FF>hi</color>");
    EXPECT_EQ(AdUtils::SetSize("hi", 20), "<size=20>hi</size>");
}

TEST_F(PublisherTest, ShowAdComponentsAskForAnInterstitialEachTimeTheyBecomeActive) {
    engine::RecordingHost& host = engine::RecordingHost::Install();
    GameObject* panel = GameObject::Create("panel");
    panel->AddComponent<ShowAd>();
    panel->AddComponent<ShowAd2>();
    panel->SetActive(false);
    panel->SetActive(true);
    // Adding the component to an active object counts as the first activation and switching the
    // panel back on as the second.
    EXPECT_EQ(host.CountOf("ShowInterstitialAd"), 2);
    EXPECT_EQ(host.CountOf("ShowInterstitialAd2"), 2);
}

} // namespace game::publisher_reward_test

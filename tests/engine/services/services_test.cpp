/*
 * Exercises the engine's services headless: the settings in services.json, calls to the host
 * application, the ad network, analytics and the opening of addresses, with a picture test of the
 * ad card at the end. A Context has to exist before the static service classes are used, so it is
 * the first thing a test or its fixture builds. Requests go to the host by method name, and
 * replies come back as reflected operations on a Receiver attached to the object named
 * PublisherRoot. Cards and replies advance as the context is stepped, which is why checks sit
 * between Step calls. Results are read from data files, from LogCapture or from recording doubles
 * that take a service's place once installed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/image_io.h"
#include "engine/data/services.h"
#include "engine/render/render.h"
#include "engine/services/services.h"
#include "engine/services/test_doubles.h"

namespace engine::services_test {

// Plays the game script that asked for an ad. The ids are kept in order of arrival, so a test sees
// which reply came and also how often.
class Receiver : public Behaviour {
    TESSERA_TYPE(Receiver, Behaviour)
public:
    std::vector<std::string> rewards;
    std::vector<std::string> banners;
    void OnRewardedVideoAdSuccess(const std::string& id) { rewards.push_back(id); }
    void OnBannerAdSuccess(const std::string& id) { banners.push_back(id); }
};

// A reply carries just a method name as text, so these strings must match the names the host
// sends.
TESSERA_REFLECT(Receiver) {
    t.Operation("OnRewardedVideoAdSuccess", &Receiver::OnRewardedVideoAdSuccess);
    t.Operation("OnBannerAdSuccess", &Receiver::OnBannerAdSuccess);
}

// A file that cannot be opened gives an empty string, not an error; parsing that as JSON then
// throws and fails the test.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The name has to resolve to a path, because the result is dereferenced straight away.
std::string DataPath(const char* name) {
    return DataFiles().Path(name)->string();
}

// --- services.json ---

TEST(ServiceSettingsTest, TheFirstRunWritesTheDefaultsAndNamesNoServer) {
    Context context;
    // The settings load on first use, so Get has to run before the file it writes is read back
    // below.
    const ServiceSettingsData& settings = ServiceSettings::Get();
    EXPECT_EQ(settings.ads, AdsMode::Simulated);
    EXPECT_TRUE(settings.analyticsFile);
    for (const auto& [name, url] : settings.servers) {
        EXPECT_EQ(url, "") << name;
    }
    const nlohmann::json file = nlohmann::json::parse(ReadFile(DataPath("services.json")));
    EXPECT_EQ(file["ads"], "simulated");
    EXPECT_EQ(file["servers"]["settings"], "");
    EXPECT_EQ(file["identifiers"]["adNetworkPublisher"], "");
    EXPECT_EQ(file["secrets"]["idCheckAppCode"], "");
}

TEST(ServiceSettingsTest, AnOlderFileKeepsItsValuesGainsNewKeysAndNoSecretIsLogged) {
    Context context;
    // The file goes in after the Context exists and before the first Get, so that Get loads this
    // text instead of writing the defaults.
    DataFiles().WriteText("services.json", R"({
        "applicationId": "org.example.shooter",
        "ads": "none",
        "servers": {"settings": "https://settings.example/", "mine": "https://mine.example"},
        "secrets": {"idCheckAppCode": "s3cr3t-code"},
        "extra": 1
    })");
    // Capturing starts before the load; otherwise the last check could pass without having seen
    // the messages that loading writes.
    LogCapture log;
    const ServiceSettingsData& settings = ServiceSettings::Get();
    EXPECT_EQ(settings.applicationId, "org.example.shooter");
    EXPECT_EQ(settings.ads, AdsMode::None);
    // The file gives this address with a closing slash and Server returns it without one.
    EXPECT_EQ(ServiceSettings::Server("settings"), "https://settings.example");
    EXPECT_EQ(ServiceSettings::Server("mine"), "https://mine.example");
    // A server with no address gives an empty string, so callers test for that and not for an
    // error.
    EXPECT_EQ(ServiceSettings::Server("cascade"), "");
    EXPECT_EQ(ServiceSettings::Secret("idCheckAppCode"), "s3cr3t-code");
    const nlohmann::json file = nlohmann::json::parse(ReadFile(DataPath("services.json")));
    EXPECT_EQ(file["extra"], 1);               // the player's own key stays
    EXPECT_EQ(file["servers"]["cascade"], ""); // a key of this version is added
    EXPECT_EQ(file["secrets"]["idCheckAppCode"], "s3cr3t-code");
    // Searching for the first part alone also catches a message that cuts the secret short.
    EXPECT_FALSE(log.Contains("s3cr3t"));
}

TEST(ServiceSettingsTest, BadFilesFallBackToNoServiceAndAreNotOverwritten) {
    struct Case {
        const char* what;
        const char* text;
        LogLevel level;
    };
    // The level also selects the last check: text that is no JSON object logs an error and must
    // stay as it was, while an object with values of the wrong type logs a warning and its file is
    // not compared.
    const Case cases[] = {
        {"not JSON", "{\"servers\": {\"settings\": ", LogLevel::Error},
        {"not an object", "[1, 2]", LogLevel::Error},
        {"wrong types", R"({"ads": 3, "servers": {"settings": 5}, "secrets": []})",
         LogLevel::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A Context for each case gives each file a first load of its own, instead of the settings
        // of the case before.
        Context context;
        DataFiles().WriteText("services.json", c.text);
        LogCapture log;
        EXPECT_EQ(ServiceSettings::Server("settings"), "");
        EXPECT_EQ(ServiceSettings::Get().ads, AdsMode::Simulated);
        EXPECT_GE(log.Count(c.level), 1);
        if (c.level == LogLevel::Error) {
            EXPECT_EQ(ReadFile(DataPath("services.json")), c.text);
        }
    }
}

// --- the host application ---

class HostTest : public ::testing::Test {
protected:
    Context context;
    // Members are built in order of declaration, so the Context above is there before this object
    // is created. Replies find the object by its name.
    Receiver* receiver = GameObject::Create("PublisherRoot")->AddComponent<Receiver>();
};

TEST_F(HostTest, ARewardedVideoShowsACardThatCountsDownInRealTimeThenTheHostPays) {
    Time::SetTimeScale(0); // the popup that asked has paused the game
    const HostCallResult r = Host::Call("ShowRewardedVideoAd", {std::string("id-1")});
    EXPECT_TRUE(r.called);
    context.Step(0.1);
    EXPECT_TRUE(SimulatedAdPlayer::showing());
    EXPECT_EQ(SimulatedAdPlayer::caption(), "rewarded video");
    EXPECT_EQ(SimulatedAdPlayer::secondsLeft(), 3);
    // About 2.1 of the 3 seconds have now run. The part of a second that is left still reads as 1,
    // because the count is rounded up.
    context.StepSeconds(2.0, 0.1);
    EXPECT_EQ(SimulatedAdPlayer::secondsLeft(), 1);
    EXPECT_TRUE(receiver->rewards.empty());
    // This brings the total to about 3.3 seconds. The frames past the end matter, since a reply is
    // delivered by a frame and not at the moment the card closes.
    context.StepSeconds(1.2, 0.1);
    EXPECT_FALSE(SimulatedAdPlayer::showing());
    EXPECT_EQ(receiver->rewards, (std::vector<std::string>{"id-1"}));
}

TEST_F(HostTest, AdsPlayOneAfterAnotherAndOnlyTheAnsweredKindsReply) {
    // All three are asked for before a frame runs, so after one step the first is on show and two
    // wait.
    Host::Call("ShowInterstitialAd");
    Host::Call("ShowBannerAd", {std::string("banner-7")});
    Host::Call("ShowRewardedVideoAd", {std::string("id-2")});
    context.Step(0.1);
    EXPECT_EQ(SimulatedAdPlayer::caption(), "interstitial");
    EXPECT_EQ(SimulatedAdPlayer::queued(), 2);
    // The total is now about 3.15 seconds, just past the first card. Another 6.2 makes about 9.35,
    // past three cards of 3 seconds.
    context.StepSeconds(3.05, 0.1);
    EXPECT_EQ(SimulatedAdPlayer::caption(), "banner");
    context.StepSeconds(6.2, 0.1);
    EXPECT_FALSE(SimulatedAdPlayer::showing());
    EXPECT_EQ(receiver->banners, (std::vector<std::string>{"banner-7"}));
    EXPECT_EQ(receiver->rewards, (std::vector<std::string>{"id-2"}));
}

TEST_F(HostTest, TheDesktopHostAnswersItsQueriesAndRefusesUnknownMethods) {
    EXPECT_EQ(Host::Call("GetAppType").text, "0");
    EXPECT_EQ(Host::Call("AllowEngineQuit").number, 0);
    EXPECT_EQ(Host::Call("GetAppLanguage").number, 0); // headless: unspecified
    // The called flag tells whether the host took the method, whatever it returned; an unknown
    // name clears it and does not throw.
    EXPECT_TRUE(Host::Call("PrivacyPolicy").called);
    EXPECT_FALSE(Host::Call("NoSuchMethod").called);
    EXPECT_FALSE(context.quitRequested());
    Host::Call("Quit", {1});
    EXPECT_TRUE(context.quitRequested());
}

TEST_F(HostTest, WithAdsNoneThereIsNoHostNoNetworkAndNoCard) {
    ServiceSettingsData settings = ServiceSettings::Defaults();
    settings.ads = AdsMode::None;
    // The mode is set before Host and AdNetwork are first used here, so the checks do not depend
    // on a later change being noticed.
    ServiceSettings::Set(settings);
    EXPECT_FALSE(Host::Get().present());
    const HostCallResult r = Host::Call("ShowRewardedVideoAd", {std::string("id-3")});
    EXPECT_FALSE(r.called);
    EXPECT_FALSE(r.error.empty());
    AdNetwork::Get().Start("any");
    AdNetwork::Get().Fetch(AdKind::Rewarded);
    EXPECT_FALSE(AdNetwork::Get().IsAvailable(AdKind::Rewarded));
    EXPECT_FALSE(AdNetwork::Get().Show(AdKind::Rewarded));
    // Four seconds outlast a card, so a reward from one that played by mistake would have arrived
    // by now.
    context.StepSeconds(4, 0.1);
    EXPECT_FALSE(SimulatedAdPlayer::showing());
    EXPECT_TRUE(receiver->rewards.empty());
}

TEST_F(HostTest, RepliesGoToTheNamedObjectAtTheNextFrameAndAMissingOneIsLogged) {
    // From here the double takes the calls. It answers with the text in results, refuses the names
    // in failing, and records refused calls too, which is why the third call has index 2.
    RecordingHost& host = RecordingHost::Install();
    host.results["GetAppType"] = "-1";
    host.failing.insert("BaoXiang");
    // The prepared text "-1" is also readable as a number.
    EXPECT_EQ(Host::Call("GetAppType").number, -1);
    EXPECT_FALSE(Host::Call("BaoXiang").called);
    Host::Call("ShowRewardedVideoAd", {std::string("id-4"), 5});
    ASSERT_EQ(host.calls.size(), 3u);
    // Arguments are recorded as text, so the integer 5 comes back as "5".
    EXPECT_EQ(host.calls[2].args, (std::vector<std::string>{"id-4", "5"}));
    // Inject queues the reply: the list stays empty until the step. The reply to the missing
    // object must not hold up the one to PublisherRoot.
    host.Inject("PublisherRoot", "OnRewardedVideoAdSuccess", "id-4");
    host.Inject("Nobody", "OnRewardedVideoAdSuccess", "id-4");
    EXPECT_TRUE(receiver->rewards.empty());
    LogCapture log;
    context.Step(0.1);
    EXPECT_EQ(receiver->rewards, (std::vector<std::string>{"id-4"}));
    EXPECT_TRUE(log.Contains("no object named \"Nobody\""));
}

// --- the ad network ---

TEST(AdNetworkTest, TheDesktopNetworkHasAnAdOnlyAfterStartAndFetchAndUsesItUp) {
    Context context;
    AdNetworkSdk& sdk = AdNetwork::Get();
    // A fetch before Start is not remembered: this kind is still unavailable after Start, when
    // Rewarded has been fetched.
    sdk.Fetch(AdKind::Video);
    EXPECT_FALSE(sdk.IsAvailable(AdKind::Video)); // not started
    LogCapture log;
    sdk.Start("5e0f-publisher");
    EXPECT_FALSE(log.Contains("5e0f"));
    sdk.Fetch(AdKind::Rewarded);
    EXPECT_TRUE(sdk.IsAvailable(AdKind::Rewarded));
    EXPECT_FALSE(sdk.IsAvailable(AdKind::Video));
    EXPECT_TRUE(sdk.Show(AdKind::Rewarded));
    // The first Show used up the fetched ad, so there is nothing for a second one.
    EXPECT_FALSE(sdk.Show(AdKind::Rewarded));
    context.Step(0.1);
    EXPECT_EQ(SimulatedAdPlayer::caption(), "rewarded video");
}

// --- analytics ---

TEST(AnalyticsTest, EventsAreAppendedAsJsonLinesWithTheirValuesInOrder) {
    Context context;
    // Four steps of 0.25, which binary floating point holds exactly, make the game time 1.0
    // without rounding error.
    context.StepSeconds(1.0, 0.25);
    LogCapture log;
    Analytics::CustomEvent("Level1_Played", {{"DeathWatches", 2},
                                             {"AmmoWatches", 0},
                                             {"LevelTime", 12.5f},
                                             {"isLevelFinished", std::string("False")}});
    Analytics::CustomEvent("DevMessage_Shown");
    Analytics::CustomEvent("关卡完成", {});
    std::istringstream lines(ReadFile(DataPath("analytics.jsonl")));
    // The ordered type keeps the keys as they stand in the file. Plain json sorts them, and the
    // dump below would then start with AmmoWatches instead of DeathWatches.
    std::vector<nlohmann::ordered_json> events;
    for (std::string line; std::getline(lines, line);) {
        events.push_back(nlohmann::ordered_json::parse(line));
    }
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["name"], "Level1_Played");
    EXPECT_EQ(events[0]["parameters"].dump(),
              R"({"DeathWatches":2,"AmmoWatches":0,"LevelTime":12.5,"isLevelFinished":"False"})");
    EXPECT_DOUBLE_EQ(events[0]["gameTime"].get<double>(), 1.0);
    EXPECT_EQ(events[0]["wallTime"].get<std::string>().size(), 20u); // 2024-05-01T10:00:00Z
    // Leaving the parameters out is written as null here, and shows as an optional without a value
    // in the recording double.
    EXPECT_TRUE(events[1]["parameters"].is_null());
    EXPECT_EQ(events[2]["name"], "关卡完成");
    EXPECT_TRUE(events[2]["parameters"].empty());
    EXPECT_TRUE(log.Contains("Analytics event Level1_Played {\"DeathWatches\":2"));
    EXPECT_TRUE(log.Contains("Analytics event DevMessage_Shown"));
}

TEST(AnalyticsTest, WithAnalyticsNoneNothingIsWrittenAndADoubleCollects) {
    Context context;
    ServiceSettingsData settings = ServiceSettings::Defaults();
    settings.analyticsFile = false;
    ServiceSettings::Set(settings);
    Analytics::CustomEvent("MainMenu", {});
    EXPECT_FALSE(DataFiles().Exists("analytics.jsonl"));
    // The double goes in after the MainMenu event, so that event is missing from the names it
    // collected. It records although the analytics file is switched off.
    RecordingAnalytics& recorded = RecordingAnalytics::Install();
    Analytics::CustomEvent("LevelSelect", {});
    Analytics::CustomEvent("DevMessage_ClickedLink");
    EXPECT_EQ(recorded.Names(),
              (std::vector<std::string>{"LevelSelect", "DevMessage_ClickedLink"}));
    EXPECT_FALSE(recorded.Last("DevMessage_ClickedLink")->parameters.has_value());
}

// --- opening addresses ---

TEST(UrlOpenerTest, OnlyWebAndMailAddressesOpenAndHeadlessRunsRecordThem) {
    Context context;
    // This list is also the expected record, so order and spelling count: the scheme is matched in
    // either case, but HTTP is stored as it was given.
    const std::vector<std::string> allowed = {
        "https://example.com/store?id=org.tessera.game", "HTTP://example.com/",
        "mailto:studio@example.com?subject=Customer%20Feedback"};
    for (const std::string& url : allowed) {
        EXPECT_TRUE(UrlOpener::Open(url)) << url;
    }
    // Refused are other schemes, a leading dash, a space or line break inside the address, a mail
    // address without a recipient and a web address without a host.
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "-x https://a.b/", "https://a.b/ --help",
          "mailto:", "https:/nohost", "sms:123", "https://a.b/\nrm"}) {
        LogCapture log;
        EXPECT_FALSE(UrlOpener::Open(url)) << url;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << url;
        EXPECT_FALSE(log.Contains("passwd"));
    }
    EXPECT_EQ(UrlOpener::recorded(), allowed);
    RecordingUrlOpener& double_ = InstallRecordingUrlOpener();
    UrlOpener::Open("https://example.com/");
    EXPECT_EQ(double_.opened, (std::vector<std::string>{"https://example.com/"}));
}

} // namespace engine::services_test

namespace engine::services_test {

// With TESSERA_AD_CARD set to a file name the picture is also written there.
TEST(AdCardPictureTest, TheCardDimsTheGameAndShowsItsCountdownOverIt) {
    Context context;
    if (!Graphics::OffscreenAvailable()) {
        GTEST_SKIP() << "no off-screen GL context here";
    }
    Camera* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    // A light background leaves room for the dimming to show: three channels near 230 add up to
    // about 690, so the corner has to fall below about 345.
    camera->SetBackgroundColor(Color(0.9f, 0.9f, 0.9f));
    context.Step(0.1);
    const Image before = ScreenCapture::CaptureScreenshotAsImage();
    Host::Call("ShowRewardedVideoAd", {std::string("id")});
    context.Step(0.1);
    const Image during = ScreenCapture::CaptureScreenshotAsImage();
    if (const char* path = std::getenv("TESSERA_AD_CARD")) {
        EXPECT_TRUE(WritePng(path, during)) << path;
    }
    ASSERT_EQ(during.width, before.width);
    auto brightness = [](const Image& image, int x, int y) {
        // Pixels are four bytes, row after row; alpha is left out of the sum, which therefore runs
        // from 0 to 765.
        const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
        return image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2];
    };
    // The corner is dimmed; the card's title, in yellow, fills part of its upper third.
    EXPECT_LT(brightness(during, 5, 5), brightness(before, 5, 5) / 2);
    int yellow = 0;
    // Scans the middle half of the width and the second quarter of the height. For 800 x 600 that
    // is x 200 to 599 and y 150 to 299.
    for (int y = during.height / 4; y < during.height / 2; ++y) {
        for (int x = during.width / 4; x < during.width * 3 / 4; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * during.width + x) * 4;
            // The comparison counts as 0 or 1. White and light grey have strong red and green too,
            // so the low blue is what singles out yellow.
            yellow += during.rgba[i] > 200 && during.rgba[i + 1] > 170 && during.rgba[i + 2] < 100;
        }
    }
    EXPECT_GT(yellow, 200);
}

} // namespace engine::services_test

/*
 * Runs the launch scene's identity check and play-time limit against a local HTTP server that
 * plays both services. The fixture's handlers record what was asked and send replies that a test
 * can change, sharing those fields with the test through one mutex. NewRun builds an engine with
 * the services named, Launch loads the scene with a fixed clock, and Confirm fills in the form and
 * steps the frames in which the reply is handled. The tests then look at the stored preferences,
 * the visible panels, the active scene and the number of requests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "economy/antiaddiction.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/net/http.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/service_settings.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "tests/support/local_server.h"

namespace game::antiaddiction_test {

using engine::PlayerPrefs;
using tessera::testing::LocalServer;

constexpr std::int64_t kNow = 1715169600; // 2024-05-08 12:00 UTC
// The eight digits after the first six are the birth date, 2000-01-01 here and 2010-06-15 in the
// next number. The last character is a check on the other seventeen: their weighted sum is 407
// here, which leaves 0 when divided by 11, and 0 calls for the character 1.
constexpr const char* kAdultNumber = "999999200001010011";
constexpr const char* kMinorNumber = "999999201006150026";
constexpr const char* kName = "张三&x=1"; // the "&" must reach the service as part of the name
constexpr const char* kAppCode = "c0ffee00c0ffee00c0ffee00c0ffee00";

// The text is joined without escaping, so both arguments must be plain. The code stays 0 even when
// the description says the person does not match, so a mismatch can be told by the description
// alone. The birthday decides between adult and minor.
std::string IdReply(const std::string& desc, const std::string& birthday) {
    return R"({"data": {"sex": "男", "address": "某地", "birthday": ")" + birthday +
           R"("}, "resp": {"code": 0, "desc": ")" + desc + R"("}})";
}

// The duration is sent in milliseconds, so 80 minutes become 4800000.
std::string OnlineReply(int canPlay, int holiday, std::int64_t minutes) {
    return R"({"result": "ok", "message": "", "is_holiday": )" + std::to_string(holiday) +
           R"(, "can_play": )" + std::to_string(canPlay) +
           R"(, "content": {"game_id": "5", "duration_today": )" + std::to_string(minutes * 60000) +
           "}}";
}

class AntiaddictionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // The value is copied because the pointer from getenv may not survive the setenv below. An
        // empty optional records that TZ was not set at all, so that TearDown can unset it again
        // instead of leaving an empty value.
        savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        engine::SetConsoleLogging(false);
        // The handlers run on the server's side while the test thread goes on, so each one takes
        // the mutex before it touches the fixture's fields. The path begins with /id because
        // NewRun gives that prefix as the base address of the identity service; the play-time
        // routes begin with /play for the same reason.
        local.server().Get("/id/lianzhuo/idcard",
                           [this](const httplib::Request& req, httplib::Response& res) {
                               std::lock_guard lock(mutex);
                               // The parameter arrives decoded, so a name sent with an unescaped
                               // "&" would come out cut short here.
                               askedName = req.get_param_value("name");
                               askedNumber = req.get_param_value("cardno");
                               authorization = req.get_header_value("Authorization");
                               res.status = idStatus;
                               res.set_content(idReply, "application/json");
                           });
        local.server().Post("/play/polymerization-tools/antiindulge/set-auth-status",
                            [this](const httplib::Request& req, httplib::Response& res) {
                                std::lock_guard lock(mutex);
                                registration = req.body;
                                registrationType = req.get_header_value("Content-Type");
                                res.set_content(R"({"result": "ok"})", "application/json");
                            });
        local.server().Get("/play/polymerization-tools/antiindulge/game-duration-today",
                           [this](const httplib::Request& req, httplib::Response& res) {
                               std::lock_guard lock(mutex);
                               ++onlineAsks;
                               onlineNumber = req.get_param_value("cardid");
                               res.set_content(onlineReply, "application/json");
                           });
        // The server must be listening before NewRun, which puts its address into the settings.
        local.Start();
        NewRun();
    }
    // A fresh engine (a new run on a data folder of its own) with both services named.
    void NewRun() {
        // Components and panels obtained from an earlier Launch belong to the engine destroyed
        // here, so references to them must not be used afterwards.
        context.reset();
        context.emplace();
        engine::ServiceSettingsData settings = engine::ServiceSettings::Defaults();
        settings.servers["idCheck"] = local.Url("/id");
        settings.servers["playTime"] = local.Url("/play");
        settings.secrets["idCheckAppCode"] = kAppCode;
        engine::ServiceSettings::Set(settings);
    }
    void TearDown() override {
        engine::SetConsoleLogging(true);
        if (savedTz) {
            ::setenv("TZ", savedTz->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

    void ServeId(int status, std::string body) {
        std::lock_guard lock(mutex);
        idStatus = status;
        idReply = std::move(body);
    }
    void ServeOnline(std::string body) {
        std::lock_guard lock(mutex);
        onlineReply = std::move(body);
    }
    // The game's launch scene, started.
    AntiaddictionComponent& Launch() {
        // LoadScene alone does not put the scene in place; FlushLoads completes it, and only then
        // can Instance be relied on below.
        engine::SceneManager::LoadScene("Launch");
        engine::SceneManager::FlushLoads();
        AntiaddictionComponent* limitation = AntiaddictionComponent::Instance();
        // The clock is replaced before the first frame, so the scene starts with the fixed time
        // and ages do not depend on the day the test is run.
        limitation->clock = [] { return kNow; };
        context->StepFrames(2, 1.0 / 60);
        return *limitation;
    }
    VerifiedPanel& Panel(AntiaddictionComponent& limitation) { return *limitation.panel(); }
    // The tests read the outcome right after this call, so the three frames must be enough for the
    // check, its reply and a registration that follows it.
    void Confirm(VerifiedPanel& panel, const std::string& name, const std::string& number) {
        panel.IptFieldUserName->SetText(name);
        panel.IptFieldIdentityNum->SetText(number);
        panel.BtnConfirm->Press();
        context->StepFrames(3, 1.0 / 60);
    }
    std::string Scene() const { return engine::SceneManager::GetActiveScene().name(); }
    // An empty reference counts as not shown, and so does a panel that is active itself but sits
    // under a hidden parent.
    static bool Shown(const engine::Ref<engine::GameObject>& object) {
        return object && object->activeInHierarchy();
    }

    std::optional<std::string> savedTz;
    std::mutex mutex;
    int idStatus = 200;
    std::string idReply = IdReply("匹配", "2000-01-01");
    std::string onlineReply = OnlineReply(1, 0, 0);
    std::string askedName, askedNumber, authorization, registration, registrationType;
    std::string onlineNumber;
    int onlineAsks = 0;
    // Members are destroyed in reverse order: first the engine, then the server, and last the
    // mutex and strings that the server's handlers use. Moving the server above those fields would
    // let it outlive them.
    LocalServer local;
    std::optional<engine::Context> context;
};

TEST_F(AntiaddictionTest, AnAdultIsCheckedRegisteredStoredSealedAndGoesOnToTheGame) {
    engine::LogCapture log;
    AntiaddictionComponent& limitation = Launch();
    VerifiedPanel& panel = Panel(limitation);
    EXPECT_TRUE(Shown(panel.Panel_Verified));
    EXPECT_TRUE(Shown(limitation.CanvasSplash));
    EXPECT_EQ(Scene(), "Launch");

    Confirm(panel, kName, kAdultNumber);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(askedName, kName);
        EXPECT_EQ(askedNumber, kAdultNumber);
        EXPECT_EQ(authorization, std::string("APPCODE ") + kAppCode);
        ASSERT_FALSE(registration.empty());
        // Comparing parsed JSON leaves key order and spacing free while still demanding exactly
        // these three fields.
        EXPECT_EQ(nlohmann::json::parse(registration),
                  nlohmann::json({{"gameid", "5"}, {"cardid", kAdultNumber}, {"realname", kName}}));
        EXPECT_EQ(registrationType, "application/json;charset=utf-8");
    }
    // The mark is 2 for an adult and 1 for a minor. Later tests write these values directly to
    // imitate a player who was checked before.
    EXPECT_EQ(PlayerPrefs::GetInt("IsVerified5"), 2);
    // The stored text must not contain the number in readable form, yet ProtectedPrefs has to give
    // it back unchanged.
    EXPECT_EQ(PlayerPrefs::GetString("IdentityNum5").find(kAdultNumber), std::string::npos);
    EXPECT_EQ(engine::ProtectedPrefs::GetString("IdentityNum5"), kAdultNumber);
    EXPECT_FALSE(Shown(panel.Panel_Verified));
    EXPECT_EQ(panel.IptFieldIdentityNum->text(), "");
    EXPECT_EQ(Scene(), "Logo");
    EXPECT_EQ(onlineAsks, 0); // adults play freely

    // Neither the number, the name, the secret nor a reply shows in the log.
    for (const engine::LogRecord& record : log.records()) {
        // The closing quote after the description makes this entry match a piece of the raw reply,
        // not a log message that merely uses the same word.
        for (const char* secret : {kAdultNumber, "张三", kAppCode, "匹配\"", "某地"}) {
            EXPECT_EQ(record.message.find(secret), std::string::npos) << record.message;
        }
    }
    EXPECT_TRUE(log.Contains("验证成功,成年."));

    // A later run: the stored adult goes straight on, asking nothing.
    NewRun();
    // The new run has an empty data folder, so the mark is written by hand. No number is stored
    // with it, which shows that the mark is enough for an adult. The request count is expected to
    // be 0 because it starts again with the new engine.
    PlayerPrefs::SetInt("IsVerified5", 2);
    AntiaddictionComponent& later = Launch();
    EXPECT_FALSE(Shown(Panel(later).Panel_Verified));
    EXPECT_EQ(Scene(), "Logo");
    EXPECT_EQ(engine::Http::requestsStarted(), 0);
}

TEST_F(AntiaddictionTest, MalformedWrongOrUnansweredChecksLetThePlayerTryAgain) {
    AntiaddictionComponent& limitation = Launch();
    VerifiedPanel& panel = Panel(limitation);
    struct Case {
        const char* what;
        std::string number;
        int status;
        std::string reply;
        bool sent;
    };
    // The first four cases are served a matching adult reply, so nothing but the check made before
    // sending can stop them. The last three carry a valid number and fail on the reply: by its
    // description, by its status, or because it is not JSON.
    const std::vector<Case> cases = {
        {"17 characters", "99999920000101001", 200, IdReply("匹配", "2000-01-01"), false},
        {"a wrong check character", "999999200001010012", 200, IdReply("匹配", "2000-01-01"),
         false},
        {"no such birth date", "999999200013010015", 200, IdReply("匹配", "2000-01-01"), false},
        {"letters", "99999920000101001A", 200, IdReply("匹配", "2000-01-01"), false},
        {"not the person", kAdultNumber, 200, IdReply("不匹配", "2000-01-01"), true},
        {"a server error", kAdultNumber, 500, IdReply("匹配", "2000-01-01"), true},
        {"a reply that does not read", kAdultNumber, 200, "<html>busy</html>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard lock(mutex);
            askedNumber.clear();
        }
        ServeId(c.status, c.reply);
        // The error is hidden again so that the previous case cannot satisfy the check that it is
        // visible.
        panel.TextError->gameObject()->SetActive(false);
        // The count runs on through all the cases, so each one is judged by the difference.
        const int requests = engine::Http::requestsStarted();
        Confirm(panel, "李四", c.number);
        EXPECT_EQ(engine::Http::requestsStarted() - requests, c.sent ? 1 : 0);
        EXPECT_TRUE(panel.TextError->gameObject()->activeSelf());
        EXPECT_EQ(panel.TextError->text(), VerifiedPanel::kDefaultError);
        EXPECT_TRUE(panel.BtnConfirm->interactable());
        EXPECT_FALSE(PlayerPrefs::HasKey("IsVerified5"));
        EXPECT_FALSE(PlayerPrefs::HasKey("IdentityNum5"));
        EXPECT_EQ(Scene(), "Launch");
    }
}

TEST_F(AntiaddictionTest, AMinorSeesTheTimeLeftAndTheGameQuitsWhenTheAllowanceIsUsedUp) {
    ServeId(200, IdReply("匹配", "2010-06-15"));
    // With 80 minutes used of the 90 allowed on an ordinary day, the tips show 10 minutes left.
    ServeOnline(OnlineReply(1, 0, 80));
    AntiaddictionComponent& limitation = Launch();
    VerifiedPanel& panel = Panel(limitation);
    Confirm(panel, "王五", kMinorNumber);
    EXPECT_EQ(PlayerPrefs::GetInt("IsVerified5"), 1);
    EXPECT_EQ(onlineNumber, kMinorNumber);
    EXPECT_TRUE(Shown(panel.Panel_Tips));
    EXPECT_EQ(panel.TextTipsLeftTime->text(), "剩余时间：10分钟");
    EXPECT_EQ(panel.TextTipsContent->text(),
              "您是未成年人，按照有关规定，您非法定节假日（含周六日）只能在线90分钟游戏。");
    EXPECT_EQ(limitation.canPlayTime, 90);
    // The tips hold the launch scene until they are closed; the next scene follows within two
    // frames.
    panel.CloseTips();
    context->StepFrames(2, 1.0 / 60);
    EXPECT_EQ(Scene(), "Logo");
    EXPECT_FALSE(Shown(limitation.Panel_Loading));

    ServeOnline(OnlineReply(1, 0, 90));
    // The first question came with the confirmation and the second falls within these 20 seconds.
    // It reports 90 of 90 minutes, so the curfew panel opens and its five-second countdown begins.
    context->StepSeconds(20.1, 1.0 / 60);
    EXPECT_EQ(onlineAsks, 2);
    EXPECT_TRUE(Shown(panel.Panel_Curfew));
    EXPECT_EQ(panel.TextCurfew->text(),
              "由于您的账号已被纳入防沉迷系统，当天在线时间已满。(5秒后自动退出)");
    EXPECT_FALSE(context->quitRequested());
    context->StepSeconds(5.1, 1.0 / 60);
    EXPECT_TRUE(context->quitRequested());
    // This is longer than the wait that led to the second question, so a third would have shown up
    // if asking had continued.
    context->StepSeconds(25, 1.0 / 60);
    EXPECT_EQ(onlineAsks, 2); // no more asking once the game is leaving
}

TEST_F(AntiaddictionTest, AStoredMinorIsAskedAtOnceAndCurfewOrAnOverrunAreShown) {
    struct Case {
        const char* what;
        std::string reply;
        bool tips;
        const char* leftTime;
        const char* curfew;
    };
    // A holiday allows 180 minutes: 30 used leave 150, and 200 used show 0, not -20. An overrun
    // shows the tips and the curfew panel together, while a refusal to play shows the curfew panel
    // alone and leaves the time empty.
    const std::vector<Case> cases = {
        {"curfew", OnlineReply(0, 0, 0), false, "",
         "由于您的账号已被纳入防沉迷系统，每日22：00至次日8：00，无法为您提供游戏服务。"},
        {"a holiday's allowance overrun", OnlineReply(1, 1, 200), true, "剩余时间：0分钟",
         "由于您的账号已被纳入防沉迷系统，当天在线时间已满。(5秒后自动退出)"},
        {"a holiday with time left", OnlineReply(1, 1, 30), true, "剩余时间：150分钟", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewRun();
        PlayerPrefs::SetInt("IsVerified5", 1);
        // A stored minor needs both the mark and the number, because the play-time question is
        // asked with the number. It goes through ProtectedPrefs, the way the game keeps it.
        ASSERT_TRUE(engine::ProtectedPrefs::SetString("IdentityNum5", kMinorNumber));
        ServeOnline(c.reply);
        AntiaddictionComponent& limitation = Launch();
        context->StepFrames(2, 1.0 / 60);
        VerifiedPanel& panel = Panel(limitation);
        EXPECT_FALSE(Shown(panel.Panel_Verified));
        EXPECT_EQ(Shown(panel.Panel_Tips), c.tips);
        EXPECT_EQ(panel.TextTipsLeftTime->text(), c.leftTime);
        EXPECT_EQ(Shown(panel.Panel_Curfew), std::string(c.curfew) != "");
        EXPECT_EQ(panel.TextCurfew->text(), c.curfew);
        // Even with time left the scene stays, since nobody has closed the tips.
        EXPECT_EQ(Scene(), "Launch");
    }
}

TEST_F(AntiaddictionTest, WithoutTheServicesTheLaunchGoesStraightOnAndAsksNothing) {
    // The services are taken away before the scene loads, because the component decides at its
    // start whether to run the check.
    engine::ServiceSettings::Set(engine::ServiceSettings::Defaults());
    engine::SceneManager::LoadScene("Launch");
    engine::SceneManager::FlushLoads();
    AntiaddictionComponent& limitation = *AntiaddictionComponent::Instance();
    context->StepFrames(3, 1.0 / 60);
    EXPECT_EQ(Scene(), "Logo");
    EXPECT_FALSE(limitation.Enable());
    EXPECT_EQ(limitation.SplashTime, 0);
    EXPECT_FALSE(Shown(limitation.CanvasSplash));
    EXPECT_FALSE(Shown(limitation.Panel_Loading));
    EXPECT_FALSE(limitation.panel());
    EXPECT_EQ(engine::Http::requestsStarted(), 0);
}

TEST_F(AntiaddictionTest, TheNumbersFormatAndTheAgeOfEighteenYears) {
    EXPECT_TRUE(IsIdentityNumber(kAdultNumber));
    // The weighted sum of the first seventeen digits is 519, which leaves 2 when divided by 11,
    // and 2 calls for X. That is why the same digits ending in 1 are among the bad numbers below.
    EXPECT_TRUE(IsIdentityNumber("99999919851120107X"));
    EXPECT_TRUE(IsIdentityNumber("99999919851120107x"));
    for (const char* bad : {"", "99999919851120107", "999999198511201071", "9999991985112010 X",
                            "999999198502301070", "9999991985112010X7", "99999919851120107X0"}) {
        EXPECT_FALSE(IsIdentityNumber(bad)) << bad;
    }
    // 2024-05-08: 6570 days after 2006-05-13, 6569 after 2006-05-14.
    EXPECT_EQ(DaysSinceBirth("2006-05-13", kNow), 6570);
    EXPECT_EQ(DaysSinceBirth("20060514", kNow), 6569);
    // kAdultDays is therefore 6570, or 18 * 365. The date may be written with dashes, with slashes
    // or without separators.
    EXPECT_EQ(DaysSinceBirth("2006/05/14", kNow), AntiaddictionComponent::kAdultDays - 1);
    EXPECT_FALSE(DaysSinceBirth("yesterday", kNow));
    // A date that is not in the calendar gives no result; it is not carried over into March.
    EXPECT_FALSE(DaysSinceBirth("2006-02-30", kNow));
}

} // namespace game::antiaddiction_test

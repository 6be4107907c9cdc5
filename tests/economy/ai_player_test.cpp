// The test bot on its own, in a bare scene: switched off as shipped, its run log's posts to a
// local log server, and the map picture's camera. Its play of a whole level is in
// tests/app/bot_run_test.cpp.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "economy/ai_player.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/net/http.h"
#include "engine/render/camera.h"
#include "engine/services/service_settings.h"
#include "flow/save_life_script.h"
#include "flow/ui_manager.h"
#include "tests/support/local_server.h"

namespace game::ai_player_test {

using engine::GameObject;
using engine::Vector3;
using tessera::testing::LocalServer;

class AIPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        local.server().Post("/Skarrow/PlayerAI/InitLog.php",
                            [](const httplib::Request&, httplib::Response& res) {
                                res.set_content("made", "text/plain");
                            });
        local.server().Post("/Skarrow/PlayerAI/WriteLog.php",
                            [this](const httplib::Request& req, httplib::Response& res) {
                                std::lock_guard lock(mutex);
                                posts.push_back(req.get_param_value("action"));
                                res.set_content("added", "text/plain");
                            });
        local.Start();
        engine::ServiceSettingsData settings = engine::ServiceSettings::Defaults();
        settings.servers["log"] = local.Url("");
        engine::ServiceSettings::Set(settings);
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    AIPlayer& Bot(const Vector3& at = Vector3(0, 1, 0)) {
        GameObject* body = GameObject::Create("FPS Player");
        body->transform()->SetPosition(at);
        AIPlayer* bot = body->AddComponent<AIPlayer>();
        context.Step(1.0 / 60);
        return *bot;
    }
    std::vector<std::string> Posts() {
        std::lock_guard lock(mutex);
        return posts;
    }

    std::mutex mutex;
    std::vector<std::string> posts;
    LocalServer local;
    engine::Context context;
};

TEST_F(AIPlayerTest, AsShippedTheBotDoesNothingAndSendsNothing) {
    AIPlayer& bot = Bot();
    // Before any log starts: the build code is "0" and the log keeps its first name.
    EXPECT_EQ(AIPlayer::RunIdentity(), "org.tessera.game_1.0_0");
    EXPECT_EQ(bot.LogName, "PlayerAIData_3.html");

    context.StepSeconds(10, 1.0 / 60);
    EXPECT_FALSE(bot.isActive);
    EXPECT_EQ(bot.aiState, AIPlayerState::Idle);
    EXPECT_EQ(bot.timeInSeconds, 0);
    EXPECT_EQ(bot.GetComponent<engine::NavMeshAgent>(), nullptr);
    EXPECT_TRUE(bot.gridObjects.empty());
    bot.RecordAILog("not while switched off", true);
    context.Step(1.0 / 60);
    EXPECT_EQ(engine::Http::requestsStarted(), 0);
    EXPECT_FALSE(engine::DataFiles().Exists(bot.LocalLogFile()));
}

TEST_F(AIPlayerTest, TheLogGathersUntilTheSendClockAndGoesOutEscaped) {
    AIPlayer::SwitchOn({.on = true, .developerBuild = true, .runSeconds = 1200});
    AIPlayer& bot = Bot();
    context.Step(1.0 / 60);
    EXPECT_EQ(bot.LogName, "PlayerAIData_org.tessera.game_1.0_0.html");
    const std::size_t started = Posts().size(); // the run's first line
    ASSERT_EQ(started, 1u);

    bot.RecordAILog("first ", false);
    context.StepSeconds(4, 1.0 / 60);
    EXPECT_EQ(Posts().size(), started) << "before the send clock the entry only gathers";
    context.StepSeconds(1.1, 1.0 / 60);
    bot.RecordAILog("second", false);
    context.Step(1.0 / 60);
    ASSERT_EQ(Posts().size(), started + 1);
    EXPECT_EQ(Posts().back(), "first second<br>");

    // Game text goes into the log as text, never as markup.
    bot.RecordAILog("<b>Sold & \"Gone\"</b>\nnext", true);
    context.Step(1.0 / 60);
    ASSERT_EQ(Posts().size(), started + 2);
    EXPECT_EQ(Posts().back(), "&lt;b&gt;Sold &amp; &quot;Gone&quot;&lt;/b&gt;<br>next<br>");

    // The local copy holds the same entries inside the skeleton.
    const std::string& html = bot.localLog();
    EXPECT_NE(html.find("first second<br>&lt;b&gt;Sold"), std::string::npos) << html;
    EXPECT_EQ(html.substr(html.size() - 14), "</body></html>");
    EXPECT_EQ(engine::DataFiles().ReadText(bot.LocalLogFile()), html);
}

TEST_F(AIPlayerTest, TheMapCameraLooksDownOnTheMiddleOfItsDots) {
    struct Case {
        const char* what;
        std::vector<Vector3> ammo, deaths;
        Vector3 camera;
    };
    const std::vector<Case> cases = {
        {"a refill and a death", {Vector3(10, 0, 0)}, {Vector3(-10, 0, 20)}, Vector3(0, 107, 10)},
        {"no places: above the bot", {}, {}, Vector3(3, 107, -4)},
    };
    AIPlayer::SwitchOn({.on = true, .developerBuild = false, .runSeconds = 1200});
    AIPlayer& bot = Bot(Vector3(3, 2, -4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bot.transform()->SetPosition(Vector3(3, 2, -4));
        bot.createMap(c.ammo, c.deaths);
        GameObject* view = GameObject::Find("mapCamera");
        ASSERT_NE(view, nullptr);
        const Vector3 at = view->transform()->position();
        EXPECT_NEAR(at.x, c.camera.x, 1e-4f);
        EXPECT_NEAR(at.y, c.camera.y, 1e-4f);
        EXPECT_NEAR(at.z, c.camera.z, 1e-4f);
        const engine::Camera* camera = view->GetComponent<engine::Camera>();
        EXPECT_TRUE(camera->orthographic());
        EXPECT_EQ(camera->orthographicSize(), 105);
        GameObject* points = GameObject::Find("mapPoints");
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(points->transform()->childCount(),
                  static_cast<int>(c.ammo.size() + c.deaths.size()));
        engine::Destroy(view);
        engine::Destroy(points);
        context.Step(1.0 / 60);
    }
}

TEST_F(AIPlayerTest, DeathsCountAtMostOnceInTwoSecondsAndTheRevivePopupIsTaken) {
    AIPlayer::SwitchOn({.on = true, .developerBuild = false, .runSeconds = 1200});
    GameObject* root = GameObject::Create("UI");
    root->AddComponent<UIManager>();
    GameObject* popup = GameObject::Create("RevivePopup");
    popup->transform()->SetParent(root->transform());
    popup->AddComponent<SaveLifeScript>();
    popup->SetActive(false);
    AIPlayer& bot = Bot();

    struct Death {
        double after; // seconds of real time after the one before
        int counted;  // deaths counted once the popup is gone
    };
    // The popup's buttons arm after one real second: until then it stays up, and the bot's
    // answer each frame must not count the same death again; a second death within two
    // seconds of the first is not counted.
    for (const Death death : {Death{0, 1}, Death{0, 1}, Death{2.5, 2}}) {
        SCOPED_TRACE(death.after);
        context.StepSeconds(death.after, 1.0 / 60);
        popup->SetActive(true);
        context.StepSeconds(1.2, 1.0 / 60);
        EXPECT_FALSE(popup->activeSelf()) << "the bot takes the revive";
        EXPECT_EQ(bot.dieCounter, death.counted);
    }
    EXPECT_EQ(bot.deathPlaces.size(), 2u);
    EXPECT_NE(GameObject::Find("DeathPlace_2"), nullptr);
}

} // namespace game::ai_player_test

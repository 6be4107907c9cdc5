/*
 * Runs the developer message from a local HTTP server to the panel on screen. A test sets the
 * served body with Serve and the player's state in PlayerPrefs, then Ask creates a manager and
 * gives it a few frames to fetch and judge the message. InterfaceRoot supplies the panel, before
 * or after the answer, as the test needs. Results are read from the panel, the recorded analytics
 * and the recorded link openings.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/locator.h"
#include "economy/dev_message.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/net/http.h"
#include "engine/scene/templates.h"
#include "engine/services/service_settings.h"
#include "engine/services/test_doubles.h"
#include "engine/ui/text.h"
#include "flow/ui_manager.h"
#include "tests/support/local_server.h"

namespace game::dev_message_test {

using engine::GameObject;
using tessera::testing::LocalServer;

// The text is pasted in without escaping, so countries and link must not hold quotes or
// backslashes. The flag and the mode count go in unquoted, as a JSON boolean and number.
std::string Message(const std::string& countries, int modes, bool valid = true,
                    const std::string& link = "https://tessera.example/news") {
    return std::string(R"({"validMessage": )") + (valid ? "true" : "false") +
           R"(, "messageForCountries": ")" + countries +
           R"(", "title": "Season two", "content": "Three new levels.", "buttonText": "READ MORE",
              "buttonWarning": "Opens your browser", "modes": )" +
           std::to_string(modes) + R"(, "link": ")" + link + R"("})";
}

class DevMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        analytics = &engine::RecordingAnalytics::Install();
        opener = &engine::InstallRecordingUrlOpener();
        // The handler is registered before the server starts. It reads the body at request time,
        // so a later Serve changes the next answer without a new route.
        local.server().Get("/MessageSystem/org.tessera.test/dev-message.json",
                           [this](const httplib::Request&, httplib::Response& res) {
                               // httplib runs handlers on its own threads while the test writes
                               // the body from the main one, hence the lock here and in Serve.
                               std::lock_guard lock(mutex);
                               res.set_content(served, "application/json");
                           });
        local.Start();
        engine::ServiceSettingsData settings = engine::ServiceSettings::Defaults();
        settings.applicationId = "org.tessera.test";
        // The address is taken after Start, when the server is running, and must be in the
        // settings before a test creates a manager.
        settings.servers["message"] = local.Url("");
        engine::ServiceSettings::Set(settings);
        GameObject::Create("Locator")->AddComponent<Locator>();
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    void Serve(std::string body) {
        std::lock_guard lock(mutex);
        served = std::move(body);
    }
    // The interface root with the message panel of the game's content.
    DevMessagePanel& InterfaceRoot() {
        // The panel and its script are assigned to the UIManager before activation, so the
        // interface is complete when it wakes.
        context.BeginConstruction();
        GameObject* root = GameObject::Create("UI");
        UIManager* ui = root->AddComponent<UIManager>();
        GameObject* panel =
            engine::Instantiate(*engine::Templates::Get("ui/DevMessagePanel"), root->transform());
        ui->devMessagePanel = panel;
        ui->devMessagePanelScript = panel->GetComponent<DevMessagePanel>();
        context.EndConstruction();
        context.ActivateTree(*root);
        return *panel->GetComponent<DevMessagePanel>();
    }
    DevMessageManager& Ask() {
        // Each call adds another manager. A test that asks repeatedly should destroy the returned
        // one first, or the earlier ones keep running beside it.
        auto* manager = GameObject::Create("DevMessageManager")->AddComponent<DevMessageManager>();
        context.StepFrames(3, 1.0 / 60);
        return *manager;
    }
    int Shown() const {
        int n = 0;
        for (const std::string& name : analytics->Names()) {
            // The comparison adds 1 or 0. Events pile up over a test, so callers that repeat
            // compare with an earlier count.
            n += name == "DevMessage_Shown";
        }
        return n;
    }

    // Members are destroyed in reverse order, so the server goes before the mutex and the body
    // that its handler uses. Keep these two declared above it.
    std::mutex mutex;
    std::string served;
    LocalServer local;
    engine::Context context;
    engine::RecordingAnalytics* analytics = nullptr;
    engine::RecordingUrlOpener* opener = nullptr;
};

TEST_F(DevMessageTest, TheMessageShowsForItsCountriesOnceEnoughModesAreFinished) {
    DevMessagePanel& panel = InterfaceRoot();
    struct Case {
        const char* what;
        std::string message;
        const char* country; // nullptr: none stored
        int modesFinished;
        bool shown;
    };
    // Country entries are matched exactly: in "US, CA" the second entry keeps its space and does
    // not equal "CA". The mode count is a minimum, so 3 finished of 3 is enough and 2 is not. The
    // refused cases with 5 finished modes rule out the count as the reason.
    const std::vector<Case> cases = {
        {"listed without spaces", Message("US,CA", 3), "CA", 3, true},
        {"listed after a space", Message("US, CA", 3), "CA", 3, false},
        {"another country", Message("US,CA", 0), "NL", 5, false},
        {"no country stored", Message("US,CA", 0), nullptr, 5, false},
        {"too few modes", Message("US,CA", 3), "US", 2, false},
        {"marked invalid", Message("US,CA", 0, false), "US", 5, false},
        {"a key missing", R"({"validMessage": true, "messageForCountries": "US", "title": "t"})",
         "US", 5, false},
        {"not JSON", "{\"validMessage\": tru", "US", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The panel may still be open from the case before, so it is hidden to make its state
        // speak for this case.
        panel.gameObject()->SetActive(false);
        const int before = Shown();
        Serve(c.message);
        if (c.country) {
            engine::PlayerPrefs::SetString("CountryCode", c.country);
        } else {
            engine::PlayerPrefs::DeleteKey("CountryCode");
        }
        engine::PlayerPrefs::SetInt("ModesFinished", c.modesFinished);
        DevMessageManager& manager = Ask();
        EXPECT_EQ(panel.gameObject()->activeSelf(), c.shown);
        EXPECT_EQ(Shown() - before, c.shown ? 1 : 0);
        // The counter starts again only when a message shows.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("ModesFinished"), c.shown ? 0 : c.modesFinished);
        // Removes this case's manager, and the frame lets that finish, so it cannot act on the
        // next case's settings.
        engine::Destroy(manager.gameObject());
        context.Step(1.0 / 60);
    }
    // The first case is the only one meant to show. The later message with a missing key has the
    // title "t", so finding "Season two" here also proves that an incomplete message left the
    // panel's texts alone.
    EXPECT_EQ(panel.titleTxt->text(), "Season two");
    EXPECT_EQ(panel.contentTxt->text(), "Three new levels.");
    EXPECT_EQ(panel.buttonText->text(), "READ MORE");
    EXPECT_EQ(panel.warningText->text(), "Opens your browser");
}

TEST_F(DevMessageTest, AMessageThatArrivesBeforeTheMenuWaitsForItsPanel) {
    // Zero required modes leave the country as the condition to meet.
    Serve(Message("NL", 0));
    engine::PlayerPrefs::SetString("CountryCode", "NL");
    Ask(); // answered and read, with no interface root yet
    EXPECT_EQ(Shown(), 0);
    DevMessagePanel& panel = InterfaceRoot();
    context.StepFrames(2, 1.0 / 60);
    EXPECT_TRUE(panel.gameObject()->activeSelf());
    EXPECT_EQ(Shown(), 1);
    // One request in all: the manager kept the answer until the panel existed instead of asking
    // again. The path is compared by its beginning, as rfind from position 0 returns 0 just for a
    // prefix; the value after q= is left open.
    EXPECT_EQ(local.seen().size(), 1u);
    EXPECT_EQ(local.seen()[0].path.rfind("/MessageSystem/org.tessera.test/dev-message.json?q=", 0),
              0u);
}

TEST_F(DevMessageTest, TheButtonOpensOnlyWebAddresses) {
    DevMessagePanel& panel = InterfaceRoot();
    struct Case {
        const char* link;
        bool opened;
    };
    // The scheme must be http or https in either letter case. Other schemes, an address with a
    // space and an empty one are refused.
    const Case cases[] = {
        {"https://tessera.example/news", true},
        {"HTTP://tessera.example/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"mailto:someone@tessera.example", false},
        {"https://tessera.example/a b", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Openings are cleared for each link, but the analytics events are not, so after the loop
        // they must equal the number of cases, seven, refused links included.
        opener->opened.clear();
        panel.url = c.link;
        panel.GoToURL();
        EXPECT_EQ(opener->opened,
                  c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{});
    }
    EXPECT_EQ(analytics->events.size(), std::size(cases)); // every click is counted
    EXPECT_EQ(analytics->events.back().name, "DevMessage_ClickedLink");
}

TEST_F(DevMessageTest, NoServerOrNoAnswerShowsNothing) {
    DevMessagePanel& panel = InterfaceRoot();
    // An empty body is an answer without a message, and must end in the logged notice.
    Serve("");
    engine::LogCapture log;
    Ask();
    EXPECT_TRUE(log.Contains("NO INTERNET, NO MESSAGE, OR JUST A PROBLEM"));
    // Under the default settings the manager ends up with no message address, so it must not start
    // a request. The first manager is still alive, so the unchanged count also shows that it does
    // not retry.
    engine::ServiceSettings::Set(engine::ServiceSettings::Defaults());
    const int asked = engine::Http::requestsStarted();
    DevMessageManager& manager = Ask();
    EXPECT_EQ(engine::Http::requestsStarted(), asked);
    EXPECT_TRUE(manager.messageURL.empty());
    EXPECT_FALSE(panel.gameObject()->activeSelf());
}

} // namespace game::dev_message_test

// The test bot on the shipped first level, headless, through the executable's --bot switch: it
// plays the level to its end, answers the result screen and quits; its run log and last
// screenshot stay in the data folder, and reach a log server only in a developer build whose
// services.json names one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/local_server.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tessera::testing::LocalServer;

// The run identity of the default services.json without a build code.
constexpr const char* kIdentity = "org.tessera.game_1.0_0";

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The bot's log is the fixed skeleton with text entries separated by <br>, and nothing from
// the game may open a tag of its own: once the skeleton and the breaks are taken out, no "<"
// or ">" is left.
void ExpectWellFormedLog(const std::string& html) {
    const std::string head =
        "<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.01 Transitional//EN' "
        "'http://www.w3.org/TR/html4/loose.dtd'><html><head><meta http-equiv='Content-Type' "
        "content='text/html; charset=utf-8'><title>Player AI Log</title></head><body>";
    const std::string tail = "</body></html>";
    ASSERT_EQ(html.rfind(head, 0), 0u) << html;
    ASSERT_GE(html.size(), head.size() + tail.size());
    ASSERT_EQ(html.substr(html.size() - tail.size()), tail) << html;
    const std::string body =
        std::regex_replace(html.substr(head.size(), html.size() - head.size() - tail.size()),
                           std::regex("<br>"), "\n");
    EXPECT_EQ(body.find_first_of("<>"), std::string::npos) << body;
}

class BotRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tessera-bot-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        proxy.Start();
    }
    void TearDown() override { fs::remove_all(folder); }

    // A fresh data folder, with services.json naming `logServer` when given.
    fs::path Data(const std::string& tag, const std::string& logServer) {
        const fs::path data = folder / ("data-" + tag);
        fs::create_directories(data);
        if (!logServer.empty())
            std::ofstream(data / "services.json") << json{{"servers", {{"log", logServer}}}};
        return data;
    }

    // Runs Level1 with the bot until the game quits by itself (bounded by `timeout`). Every
    // proxy variable points at the proxy, so a request to any remote host would reach it.
    int Run(const fs::path& data, const std::string& arguments) {
        const std::string p = proxy.Url("");
        const std::string command =
            "http_proxy=" + p + " https_proxy=" + p + " HTTPS_PROXY=" + p + " ALL_PROXY=" + p +
            " no_proxy=127.0.0.1 timeout 1200 " + std::string(TESSERA_EXE) +
            " --headless --scene Level1 --dt 0.02 --bot --data " + data.string() + " --log " +
            (data / "log.txt").string() + " --dump " + (data / "dump.json").string() + " " +
            arguments + " >" + (folder / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path folder;
    LocalServer proxy; // stands where any request to a remote host would have to go
};

TEST_F(BotRun, PlaysLevel1ToItsEndAnswersTheResultScreenAndQuits) {
    const fs::path data = Data("level", "");
    // The run time bounds the run should the level's end never come.
    ASSERT_EQ(Run(data, "--bot-seconds 300"), 0) << ReadWhole(folder / "out.txt");
    const json state = json::parse(std::ifstream(data / "dump.json"));
    const std::string log = ReadWhole(data / "log.txt");

    // Well before its run time the bot cleared the level and pressed the next level on the
    // result screen, which leads to the menu; there it has nothing to play and the game quits.
    EXPECT_LT(state["time"].get<double>(), 300.0);
    EXPECT_EQ(state["activeScene"], "Menu");
    EXPECT_NE(log.find("Result Screen is open"), std::string::npos);
    EXPECT_NE(log.find("The test bot's run left the levels"), std::string::npos);
    const json& prefs = state["preferences"];
    EXPECT_EQ(prefs.value("Killed", 0), 9) << "every soldier of the level";
    EXPECT_EQ(prefs.value("levelUnlocked2", 0), 1);

    // The run log: the soldiers it brought down, what it picked up, the level's end.
    const std::string html =
        ReadWhole(data / "PlayerAI" / (std::string("PlayerAIData_") + kIdentity + ".html"));
    ExpectWellFormedLog(html);
    EXPECT_NE(html.find("Run started in Level1"), std::string::npos);
    EXPECT_GE(Count(html, "Enemy down ("), 1) << html;
    EXPECT_GE(Count(html, "Picked up "), 1) << html;
    EXPECT_EQ(Count(html, "Result screen: next level"), 1) << html;

    // The level's last picture, a PNG.
    const std::string png = ReadWhole(data / "PlayerAI" / "Screenshot.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");

    // The default services.json names no server: nothing went out.
    EXPECT_TRUE(proxy.seen().empty());
}

TEST_F(BotRun, TheRunLogAndLastScreenshotReachTheLogServerOnlyInADeveloperBuild) {
    std::mutex mutex;
    struct Upload {
        std::string action, fileName, contentType;
        std::size_t bytes = 0;
        bool png = false;
    };
    std::vector<Upload> uploads;
    LocalServer server;
    const auto answer = [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    };
    server.server().Post("/Skarrow/PlayerAI/InitLog.php", answer);
    server.server().Post("/Skarrow/PlayerAI/WriteLog.php", answer);
    server.server().Post("/Skarrow/PlayerAI/Screenshot2.php",
                         [&](const httplib::Request& req, httplib::Response& res) {
                             std::lock_guard lock(mutex);
                             Upload upload;
                             upload.action = req.get_file_value("action").content;
                             const auto file = req.get_file_value("file");
                             upload.fileName = file.filename;
                             upload.contentType = file.content_type;
                             upload.bytes = file.content.size();
                             upload.png = file.content.substr(1, 3) == "PNG";
                             uploads.push_back(upload);
                             res.set_content("stored", "text/plain");
                         });
    server.Start();

    struct Case {
        const char* what;
        bool developerBuild;
        bool sends;
    };
    for (const Case c :
         {Case{"a developer build", true, true}, Case{"a player's build", false, false}}) {
        SCOPED_TRACE(c.what);
        const std::size_t before = server.seen().size();
        const fs::path data = Data(c.developerBuild ? "developer" : "player", server.Url(""));
        // The run ends after 5 s of play: the last screenshot, the last log, the quit 8 s later.
        ASSERT_EQ(Run(data, std::string("--bot-seconds 5") +
                                (c.developerBuild ? " --developer-build" : "")),
                  0)
            << ReadWhole(folder / "out.txt");
        const json state = json::parse(std::ifstream(data / "dump.json"));
        // It quit by itself (the run has no --seconds), at least 8 s after the end.
        EXPECT_GE(state["realtime"].get<double>(), 13.0);
        EXPECT_LT(state["time"].get<double>(), 30.0);
        EXPECT_TRUE(fs::exists(data / "PlayerAI" / "Screenshot.png"));
        const std::vector<LocalServer::Seen> all = server.seen();
        const std::vector<LocalServer::Seen> seen(all.begin() + static_cast<long>(before),
                                                  all.end());
        if (!c.sends) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        const std::string logName = std::string("PlayerAIData_") + kIdentity + ".html";
        const std::string shotName = std::string("Screenshot_") + kIdentity + ".png";
        // The log: created with its skeleton, then appended to; each address with a query
        // that keeps caches out.
        ASSERT_GE(seen.size(), 3u);
        // Requests in flight together may reach the server in any order. (The server's record
        // of a path lists the form's fields with the query's.)
        const auto created = std::find_if(seen.begin(), seen.end(), [](const auto& request) {
            return request.path.rfind("/Skarrow/PlayerAI/InitLog.php?", 0) == 0;
        });
        ASSERT_NE(created, seen.end());
        EXPECT_NE(created->path.find("var="), std::string::npos);
        httplib::Params init;
        httplib::detail::parse_query_text(created->body, init);
        EXPECT_EQ(init.find("file")->second, logName);
        EXPECT_EQ(init.find("action")->second.rfind("<!DOCTYPE HTML PUBLIC", 0), 0u);
        std::string posted;
        int appends = 0;
        for (const LocalServer::Seen& request : seen) {
            EXPECT_EQ(request.method, "POST");
            if (request.path.rfind("/Skarrow/PlayerAI/WriteLog.php?", 0) != 0)
                continue;
            EXPECT_NE(request.path.find("var="), std::string::npos);
            httplib::Params fields;
            httplib::detail::parse_query_text(request.body, fields);
            EXPECT_EQ(fields.find("file")->second, logName);
            const std::string action = fields.find("action")->second;
            EXPECT_EQ(action.substr(action.size() - 4), "<br>");
            posted += action;
            ++appends;
        }
        EXPECT_GE(appends, 2);
        EXPECT_NE(posted.find("Run started in Level1"), std::string::npos) << posted;
        EXPECT_NE(posted.find("Run ended after 5 s"), std::string::npos) << posted;
        EXPECT_NE(posted.find("Screenshot " + shotName), std::string::npos) << posted;
        // The last screenshot, as a multipart upload of a PNG under the run's name.
        std::lock_guard lock(mutex);
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].action, "Upload Image");
        EXPECT_EQ(uploads[0].fileName, shotName);
        EXPECT_EQ(uploads[0].contentType, "image/png");
        EXPECT_TRUE(uploads[0].png);
        EXPECT_EQ(uploads[0].bytes, fs::file_size(data / "PlayerAI" / "Screenshot.png"));
    }
    EXPECT_TRUE(proxy.seen().empty());
}

} // namespace

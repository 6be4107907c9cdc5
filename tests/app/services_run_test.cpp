// Runs the tessera executable headless from its launch scene and reads what the services left
// in the data folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/local_server.h"

namespace {

namespace fs = std::filesystem;
using tessera::testing::LocalServer;

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ServicesRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tessera-services-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Every proxy variable points at `proxy`, so a request to any remote host would reach it.
    int Run(const std::string& arguments, const std::string& proxy) {
        const std::string env = "http_proxy=" + proxy + " https_proxy=" + proxy +
                                " HTTPS_PROXY=" + proxy + " ALL_PROXY=" + proxy + " ";
        const std::string command = env + std::string(TESSERA_EXE) + " --headless --data " +
                                    (folder / "data").string() + " --log " +
                                    (folder / "log.txt").string() + " " + arguments + " >" +
                                    (folder / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path folder;
};

TEST_F(ServicesRun, WithTheDefaultServicesNothingGoesOutAndAnalyticsAreWritten) {
    LocalServer proxy; // stands where any request would have to go
    proxy.Start();
    ASSERT_EQ(Run("--frames 120", proxy.Url("")), 0) << ReadWhole(folder / "out.txt");
    EXPECT_TRUE(proxy.seen().empty());
    const std::string log = ReadWhole(folder / "log.txt");
    EXPECT_EQ(log.find("] GET "), std::string::npos) << log;
    EXPECT_EQ(log.find("] POST "), std::string::npos);

    const nlohmann::json services = nlohmann::json::parse(ReadWhole(folder / "data/services.json"));
    for (const auto& [name, url] : services["servers"].items()) {
        EXPECT_EQ(url, "") << name;
    }
    std::istringstream lines(ReadWhole(folder / "data/analytics.jsonl"));
    std::vector<nlohmann::ordered_json> events;
    for (std::string line; std::getline(lines, line);) {
        events.push_back(nlohmann::ordered_json::parse(line));
    }
    // The run goes from the launch scene through the logo to the menu: the scene funnel reports
    // the menu as the launch scene starts and again as the menu loads, where the menu's own
    // recorder reports it too; the first start's login reward pays day 1.
    std::vector<std::string> names;
    for (const auto& event : events) {
        names.push_back(event["name"]);
    }
    ASSERT_EQ(names, (std::vector<std::string>{"MainMenu", "MainMenu", "EnteredMainMenu",
                                               "Reward Day 1"}));
    EXPECT_TRUE(events[0]["parameters"].is_object() && events[0]["parameters"].empty());
    EXPECT_LT(events[0]["gameTime"].get<double>(), 0.1);
    EXPECT_TRUE(events[0]["wallTime"].is_string());
    EXPECT_FALSE(fs::exists(folder / "data/ten-slot-settings.json"));
}

TEST_F(ServicesRun, ANamedLocalSettingsServerIsAskedOnceAndItsSlotsCached) {
    LocalServer settings;
    settings.server().Get("/DynamicVariables/org.tessera.game/ten-slot-settings.json",
                          [](const httplib::Request&, httplib::Response& res) {
                              res.set_content(R"({"StackPos1": {"Stack Order": "Unity"}})",
                                              "application/json");
                          });
    settings.Start();
    std::ofstream(folder / "data/services.json")
        << R"({"servers": {"settings": ")" << settings.Url("") << R"("}})";
    ASSERT_EQ(Run("--frames 30", "http://127.0.0.1:1"), 0) << ReadWhole(folder / "out.txt");
    // The same server holds the balance settings, asked once as well (and missing here).
    std::vector<std::string> paths;
    for (const LocalServer::Seen& seen : settings.seen()) {
        paths.push_back(seen.path.substr(0, seen.path.find('?')));
    }
    std::sort(paths.begin(), paths.end());
    ASSERT_EQ(paths, (std::vector<std::string>{
                         "/DynamicVariables/org.tessera.game/balance-settings.json",
                         "/DynamicVariables/org.tessera.game/ten-slot-settings.json"}));
    EXPECT_FALSE(fs::exists(folder / "data/DynamicBalanceSettings.json"));
    EXPECT_EQ(ReadWhole(folder / "data/ten-slot-settings.json"),
              R"({"StackPos1": {"Stack Order": "Unity"}})");
    // The run added the keys it knows to the player's file and kept the server.
    const nlohmann::json services = nlohmann::json::parse(ReadWhole(folder / "data/services.json"));
    EXPECT_EQ(services["servers"]["settings"], settings.Url(""));
    EXPECT_EQ(services["servers"]["cascade"], "");
}

} // namespace

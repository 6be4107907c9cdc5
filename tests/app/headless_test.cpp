// Runs the tessera executable headless, as a player's script or CI would, and reads its dump.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tessera-app-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    int Run(const std::string& arguments) {
        const std::string command = std::string(TESSERA_EXE) + " --headless --data " +
                                    (folder / "data").string() + " " + arguments + " >" +
                                    (folder / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Output() const {
        std::ifstream in(folder / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
};

TEST_F(HeadlessRun, DumpOfATestSceneMatchesTheDocumentedForm) {
    const fs::path dump = folder / "out.json";
    ASSERT_EQ(Run("--content tests/data --scene Alpha --frames 120 --dump " + dump.string()), 0)
        << Output();
    std::ifstream in(dump);
    const nlohmann::json state = nlohmann::json::parse(in);
    EXPECT_EQ(state["frame"], 120);
    EXPECT_NEAR(state["time"].get<double>(), 2.0, 1e-6);
    EXPECT_EQ(state["activeScene"], "Alpha");
    ASSERT_TRUE(state["objects"].is_array());
    std::vector<std::string> paths;
    for (const auto& obj : state["objects"]) {
        for (const char* key :
             {"path", "name", "tag", "layer", "active", "position", "rotation", "components"}) {
            EXPECT_TRUE(obj.contains(key)) << key;
        }
        paths.push_back(obj["path"]);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/AlphaOne", "/AlphaOne/AlphaChild", "/AlphaTwo"}));
    EXPECT_TRUE(state["preferences"].is_object());
}

TEST_F(HeadlessRun, SameSeedAndFramesGiveTheSameDump) {
    const std::string args = "--content tests/data --scene Alpha --frames 30 --seed 5 --dump ";
    ASSERT_EQ(Run(args + (folder / "a.json").string()), 0) << Output();
    ASSERT_EQ(Run(args + (folder / "b.json").string()), 0) << Output();
    std::ifstream a(folder / "a.json");
    std::ifstream b(folder / "b.json");
    EXPECT_EQ(nlohmann::json::parse(a), nlohmann::json::parse(b));
}

TEST_F(HeadlessRun, BadArgumentsAndMissingScenesExitNonZeroWithAMessage) {
    EXPECT_NE(Run("--frames -3"), 0);
    EXPECT_NE(Run("--content tests/data --scene NoSuchScene --frames 1"), 0);
    EXPECT_NE(Output().find("NoSuchScene"), std::string::npos) << Output();
}

} // namespace

// Runs the tessera executable headless, as a player's script or CI would, and reads its dump.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder for the data directory, the captured output and the dumps. Run
// starts the executable through the shell and waits for it, so files can be read as soon as it
// returns. The data directory lasts from one Run to the next within a test, while out.txt is
// overwritten.
class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time in separate folders.
        folder = fs::temp_directory_path() /
                 ("tessera-app-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    int Run(const std::string& arguments) {
        // Relative paths such as tests/data resolve against the test's own working directory,
        // which the child inherits.
        const std::string command = std::string(TESSERA_EXE) + " --headless --data " +
                                    (folder / "data").string() + " " + arguments + " >" +
                                    (folder / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        // std::system gives a wait status, not an exit code, so the code has to be extracted
        // before it can be compared with 2. Anything but a normal exit becomes -1.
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
    // No --dt is given, so this also pins the default frame length: 120 frames in 2.0 s is 1/60 s
    // each.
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
    // Comparing the whole list fixes the order too: a parent, its child, then the next root.
    EXPECT_EQ(paths, (std::vector<std::string>{"/AlphaOne", "/AlphaOne/AlphaChild", "/AlphaTwo"}));
    EXPECT_TRUE(state["preferences"].is_object());
}

TEST_F(HeadlessRun, SameSeedAndFramesGiveTheSameDump) {
    const std::string args = "--content tests/data --scene Alpha --frames 30 --seed 5 --dump ";
    ASSERT_EQ(Run(args + (folder / "a.json").string()), 0) << Output();
    ASSERT_EQ(Run(args + (folder / "b.json").string()), 0) << Output();
    std::ifstream a(folder / "a.json");
    std::ifstream b(folder / "b.json");
    // Parsed values are compared, so key order and spacing in the files do not count.
    EXPECT_EQ(nlohmann::json::parse(a), nlohmann::json::parse(b));
}

TEST_F(HeadlessRun, BadArgumentsAndMissingScenesExitNonZeroWithAMessage) {
    EXPECT_NE(Run("--frames -3"), 0);
    EXPECT_NE(Run("--content tests/data --scene NoSuchScene --frames 1"), 0);
    // Output holds only the latest run, so the name must come from the missing scene's message.
    EXPECT_NE(Output().find("NoSuchScene"), std::string::npos) << Output();
}

// Every bad command line exits 2 with a short message that names the trouble, before any run.
TEST_F(HeadlessRun, BadOptionsAndValuesExitTwoWithAShortMessage) {
    // Two rows expect "frames" instead of an option's name: their values are positive and finite,
    // but the count they lead to is too large. One second at 1e-9 s a frame would be a billion
    // frames.
    const struct {
        const char* arguments;
        const char* named; // in the message
    } cases[] = {
        {"--frames -3", "--frames"},
        {"--frames many", "--frames"},
        {"--dt 0", "--dt"},
        {"--dt nan --frames 1", "--dt"},
        {"--dt inf --frames 1", "--dt"},
        {"--dt -inf --frames 1", "--dt"},
        {"--dt 1e300 --frames 1", "--dt"},
        {"--seconds nan", "--seconds"},
        {"--seconds inf", "--seconds"},
        {"--seconds -1", "--seconds"},
        {"--seconds 1 --dt 1e-9", "frames"},
        {"--seconds 1e300", "frames"},
        {"--seed -1", "--seed"},
        {"--no-such-option", "--no-such-option"},
        {"--input /no/such/script.json", "--input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The valid content and scene come first, leaving the row's own argument as the reason to
        // fail.
        EXPECT_EQ(Run(std::string("--content tests/data --scene Alpha ") + c.arguments), 2);
        const std::string output = Output();
        EXPECT_NE(output.find(c.named), std::string::npos) << output;
        EXPECT_LT(output.size(), 300u) << output;
    }
    // A valid pair as the counterpart: 0.5 s at 0.25 s a frame is two frames.
    EXPECT_EQ(Run("--content tests/data --scene Alpha --seconds 0.5 --dt 0.25"), 0) << Output();
}

// Preference keys and texts are bytes; the dump is JSON and must be written all the same.
TEST_F(HeadlessRun, DumpIsWrittenWhenPreferencesAreNotUtf8) {
    {
        fs::create_directories(folder / "data");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "data" / "prefs.sqlite").c_str(), &db), SQLITE_OK);
        // Both casts store text ending in the byte ff, which never occurs in UTF-8.
        const char* sql = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
                          "NULL, value) WITHOUT ROWID; PRAGMA user_version = 1; "
                          "INSERT INTO prefs VALUES (CAST(x'4b6579ff' AS TEXT), 0, 3), "
                          "('Name', 2, CAST(x'636166ff' AS TEXT));";
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const fs::path dump = folder / "out.json";
    ASSERT_EQ(Run("--content tests/data --scene Alpha --frames 1 --dump " + dump.string()), 0)
        << Output();
    std::ifstream in(dump);
    // With exceptions off, malformed JSON gives a discarded value that the next check reports.
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    // EF BF BD is U+FFFD, the replacement character: only the bad byte is replaced and the rest of
    // the key survives.
    EXPECT_EQ(state["preferences"]["Key\xEF\xBF\xBD"], 3);
    EXPECT_EQ(state["preferences"]["Name"], "caf\xEF\xBF\xBD");
}

} // namespace

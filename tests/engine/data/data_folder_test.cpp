/*
 * Checks that DataFolder reads and writes files by relative name, replaces them whole, and refuses
 * names that lead out of its root. Each test works in a temporary directory of its own and looks
 * at the result with plain file functions too, so DataFolder is not judged by its own answers
 * alone.
 */
#include "engine/data/data_folder.h"

#include "engine/base/log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the X characters in place, so it needs a writable string.
        std::string pattern = (fs::temp_directory_path() / "tessera-files-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Directory order is unspecified, so a folder with several entries would need sorting before a
// comparison.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(DataFolder, WritesReplaceFilesByRenameAndReadBack) {
    const TempFolder folder;
    DataFolder data(folder.path() / "data");
    const std::string name = "Cache/ten-slot-settings.json";
    ASSERT_TRUE(data.WriteText(name, "old"));
    // A writer that truncated the file in place would change what this second link sees.
    fs::create_hard_link(data.Path(name).value(), folder.path() / "old-copy");
    // A rename gives the name a new file, and the hard link keeps the old one with its old text.
    ASSERT_TRUE(data.WriteText(name, "new"));
    EXPECT_EQ(data.ReadText(name), "new");
    EXPECT_EQ(ReadWhole(folder.path() / "old-copy"), "old");
    // One entry means that no temporary file was left beside the target.
    EXPECT_EQ(Listing(folder.path() / "data" / "Cache"),
              std::vector<std::string>{"ten-slot-settings.json"});

    // Zero, 255 and a CR LF pair show up a text-mode conversion or a cut at the first zero byte.
    const std::vector<std::uint8_t> bytes = {0, 255, 13, 10, 0, 7};
    ASSERT_TRUE(data.WriteBytes("shot.bin", bytes));
    EXPECT_EQ(data.ReadBytes("shot.bin"), bytes);

    EXPECT_TRUE(data.Exists(name));
    // A directory does not count as an existing file.
    EXPECT_FALSE(data.Exists("Cache"));
    EXPECT_TRUE(data.Delete(name));
    EXPECT_FALSE(data.Exists(name));
    // Deleting what is already gone still succeeds.
    EXPECT_TRUE(data.Delete(name));

    const LogCapture capture;
    // A missing file is an ordinary result: no value and no log line, unlike a refused name.
    EXPECT_EQ(data.ReadText("never-written.json"), std::nullopt);
    EXPECT_TRUE(capture.records().empty());
}

TEST(DataFolder, NamesOutsideTheFolderAreRefusedWithALogLine) {
    const TempFolder folder;
    const fs::path root = folder.path() / "data";
    const fs::path outside = folder.path() / "outside";
    fs::create_directories(root / "Cache");
    fs::create_directories(outside);
    std::ofstream(outside / "secret") << "untouched";
    // These links lie inside the root but lead out of it, so a check of the name's text alone
    // would let them through.
    fs::create_directory_symlink(outside, root / "escape");
    fs::create_symlink(outside / "secret", root / "secret-link");

    const std::string names[] = {
        "",
        (outside / "secret").string(),
        "../outside/secret",
        "Cache/../../outside/secret",
        "Cache/..",
        ".",
        "escape/secret",
        "secret-link",
    };
    DataFolder data(root);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const LogCapture capture;
        EXPECT_FALSE(data.WriteText(name, "overwritten"));
        EXPECT_EQ(data.ReadText(name), std::nullopt);
        EXPECT_EQ(data.Path(name), std::nullopt);
        EXPECT_TRUE(capture.Contains("\"" + name + "\""));
    }
    // Refusal must also leave no trace: the outside file keeps its text and has no new neighbours.
    EXPECT_EQ(ReadWhole(outside / "secret"), "untouched");
    EXPECT_EQ(Listing(outside), std::vector<std::string>{"secret"});
}

} // namespace
} // namespace engine

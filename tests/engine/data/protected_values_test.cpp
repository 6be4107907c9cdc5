/*
 * Drives ProtectedPrefs through a live Context and reads the same entries through plain
 * PlayerPrefs, so the sealed text and the opened value are checked side by side. The tests cover
 * the stored form and its key file, text that must not open, and a key that has to last from one
 * Context to the next. The last test keeps its own data folder so that it can alter the key file
 * between runs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/context.h"
#include "engine/data/services.h"

namespace engine {
namespace {

constexpr const char* kNumber = "999999200001010011";

mode_t PermissionsOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The mask drops the file type bits, so a regular file with mode 0100600 compares equal to
    // 0600.
    return info.st_mode & 0777;
}

TEST(ProtectedPrefsTest, AValueIsStoredSealedWithAKeyOnlyItsOwnerCanRead) {
    Context context;
    ASSERT_TRUE(ProtectedPrefs::SetString("IdentityNum5", kNumber));
    const std::string stored = PlayerPrefs::GetString("IdentityNum5");
    // A reverse search limited to position 0 can match only at the start, so this is a prefix
    // check.
    EXPECT_EQ(stored.rfind("s1:", 0), 0u);
    EXPECT_EQ(stored.find(kNumber), std::string::npos);
    EXPECT_EQ(ProtectedPrefs::GetString("IdentityNum5"), kNumber);
    // A second seal of the same value differs (a fresh nonce) and opens the same.
    ASSERT_TRUE(ProtectedPrefs::SetString("Other", kNumber));
    EXPECT_NE(PlayerPrefs::GetString("Other"), stored);
    EXPECT_EQ(ProtectedPrefs::GetString("Other"), kNumber);

    const std::filesystem::path key = *DataFiles().Path(ProtectedValues::kKeyFileName);
    EXPECT_EQ(std::filesystem::file_size(key), 32u);
    EXPECT_EQ(PermissionsOf(key), 0600u);
    EXPECT_FALSE(ProtectedPrefs::GetString("Missing"));
}

TEST(ProtectedPrefsTest, AlteredClearOrForeignTextDoesNotOpen) {
    Context context;
    ASSERT_TRUE(ProtectedPrefs::SetString("IdentityNum5", kNumber));
    std::string sealed = PlayerPrefs::GetString("IdentityNum5");
    // Picking B when the character is already A guarantees a real change, while the length stays
    // the same.
    sealed[sealed.size() / 2] = sealed[sealed.size() / 2] == 'A' ? 'B' : 'A';
    for (const std::string& text :
         {sealed, std::string(kNumber), std::string("s1:"), std::string("s1:not base64!")}) {
        PlayerPrefs::SetString("IdentityNum5", text);
        EXPECT_FALSE(ProtectedPrefs::GetString("IdentityNum5")) << text;
    }
}

TEST(ProtectedPrefsTest, TheKeyLastsAcrossRunsAndABrokenKeyIsMovedAsideNotMisread) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessera-sealed-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    ContextOptions options;
    options.dataFolder = folder.string();
    {
        Context context(options);
        ASSERT_TRUE(ProtectedPrefs::SetString("IdentityNum5", kNumber));
        // The frame end writes the sealed value to the folder, where the next Context looks for
        // it.
        context.Step(0.02);
    }
    {
        Context context(options);
        EXPECT_EQ(ProtectedPrefs::GetString("IdentityNum5"), kNumber);
    }
    // A key that others may read is narrowed; a key file that is not a key loses its values.
    std::filesystem::permissions(folder / "protected.key", std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    {
        Context context(options);
        EXPECT_EQ(ProtectedPrefs::GetString("IdentityNum5"), kNumber);
        EXPECT_EQ(PermissionsOf(folder / "protected.key"), 0600u);
    }
    // The stream is a temporary that closes at the end of the statement, so the five bytes are on
    // disk before the next Context opens.
    std::ofstream(folder / "protected.key", std::ios::trunc) << "short";
    {
        Context context(options);
        EXPECT_FALSE(ProtectedPrefs::GetString("IdentityNum5"));
        // Sealing has to work again at once under a new 32-byte key, with the unusable file kept
        // beside it.
        ASSERT_TRUE(ProtectedPrefs::SetString("IdentityNum5", kNumber));
        EXPECT_EQ(ProtectedPrefs::GetString("IdentityNum5"), kNumber);
        EXPECT_TRUE(std::filesystem::exists(folder / "protected.key.broken"));
        EXPECT_EQ(std::filesystem::file_size(folder / "protected.key"), 32u);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace engine

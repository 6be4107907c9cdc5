/*
 * Checks that plain preferences last from one Context to the next through a shared data folder,
 * and that a Context built without options starts without them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/context.h"
#include "engine/data/services.h"

namespace engine {
namespace {

TEST(PlayerPrefsTest, ValuesWrittenInAFrameSurviveANewContextOnTheSameFolder) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessera-prefs-" + std::to_string(::getpid()));
    // Leftovers from an earlier process with the same id would otherwise be loaded as stored
    // values.
    std::filesystem::remove_all(folder);
    ContextOptions options;
    options.dataFolder = folder.string();
    {
        Context context(options);
        PlayerPrefs::SetInt("CubesPickup", 42);
        PlayerPrefs::SetString("CountryCode", "NL");
        context.Step(0.02); // the frame end writes them
    }
    {
        // The first Context is destroyed by now, so these values can only have come from the
        // folder.
        Context context(options);
        EXPECT_EQ(PlayerPrefs::GetInt("CubesPickup"), 42);
        EXPECT_EQ(PlayerPrefs::GetString("CountryCode"), "NL");
        EXPECT_EQ(PlayerPrefs::store().ToJson()["CubesPickup"], 42);
    }
    std::filesystem::remove_all(folder);
}

TEST(PlayerPrefsTest, EachTestContextStartsWithAnEmptyStore) {
    Context context;
    EXPECT_FALSE(PlayerPrefs::HasKey("CubesPickup"));
    EXPECT_FALSE(DataFiles().Exists("ten-slot-settings.json"));
}

} // namespace
} // namespace engine

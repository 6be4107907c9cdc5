/*
 * Checks how SceneManagement classifies scenes by name and how it loads them. The first test
 * renames the active scene of one context through a table, so no scene has to be loaded to test
 * the naming rule. The other two request real loads and step the context before reading the
 * result, since a load is finished by stepping frames. Console logging is off during those loads.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/scene_management.h"
#include "engine/core/core.h"

namespace game::scene_management_test {

// A level is a name with a digit as its sixth character, and that digit is its index: Level3 gives
// 3, while LevelSelect has an S there and gives -1. The tutorial is matched by its whole name,
// case included.
struct NameCase {
    const char* name;
    bool level;
    int levelIndex;
    bool tutorial;
};

// Every scene of the game, and the names that sit at the edges of the rule.
const NameCase kNames[] = {
    {"Level1", true, 1, false},
    {"Level3", true, 3, false},
    {"Level6", true, 6, false},
    {"Level1Linear", true, 1, false},
    {"Level1SniperDefence", true, 1, false},
    {"Level1SniperVehicleDefence", true, 1, false},
    {"Level1_Horde_Woods", true, 1, false},
    {"Level0", true, 0, false},
    {"Stage9", true, 9, false}, // the rule is the sixth character, whatever comes before it
    {"Level", false, -1, false},
    {"LevelSelect", false, -1, false},
    {"WeaponUpgrade", false, -1, false},
    {"Credits", false, -1, false},
    {"UIPointSystem", false, -1, false},
    {"Menu", false, -1, false},
    {"Tutorial", false, -1, true},
    {"tutorial", false, -1, false},
    {"", false, -1, false},
};

TEST(SceneManagementTest, RecognisesLevelsAndTheTutorialByTheActiveScenesName) {
    engine::Context context;
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.name);
        context.activeScene().SetName(c.name);
        EXPECT_EQ(SceneManagement::Name(), c.name);
        EXPECT_EQ(SceneManagement::IsLevel(), c.level);
        EXPECT_EQ(SceneManagement::LevelIndex(), c.levelIndex);
        EXPECT_EQ(SceneManagement::IsTutorial(), c.tutorial);
        // The overloads that take a name must agree with those that read the active scene.
        EXPECT_EQ(SceneManagement::IsLevel(c.name), c.level);
        EXPECT_EQ(SceneManagement::LevelIndex(c.name), c.levelIndex);
    }
}

TEST(SceneManagementTest, LoadsByNameAndIndexAndFindsTheMenuOnlyWhileItIsLoaded) {
    engine::Context context;
    engine::SetConsoleLogging(false);
    EXPECT_GT(SceneManagement::Count(), 0);
    EXPECT_EQ(SceneManagement::SceneCountInBuildSettings(), SceneManagement::Count());
    const int menuIndex = engine::SceneManager::GetBuildIndexByName("Menu");
    // Asserted because this index is later passed to Load, where -1 would name no scene.
    ASSERT_GE(menuIndex, 0);

    SceneManagement::Load("Menu");
    context.Step(0.02);
    EXPECT_EQ(SceneManagement::Name(), "Menu");
    EXPECT_EQ(SceneManagement::Index(), menuIndex);
    EXPECT_EQ(SceneManagement::MenuIndex(), SceneManagement::Index());

    SceneManagement::Load("Level1Linear");
    context.Step(0.02);
    EXPECT_TRUE(SceneManagement::IsLevel());
    EXPECT_EQ(SceneManagement::LevelIndex(), 1);
    // The single-mode load dropped the menu scene, so its index is no longer found, although it is
    // still in the build list.
    EXPECT_EQ(SceneManagement::MenuIndex(), -1);

    SceneManagement::Load("UIPointSystem", engine::LoadSceneMode::Additive);
    context.Step(0.02);
    EXPECT_EQ(SceneManagement::Name(), "Level1Linear"); // additive loads keep the active scene
    EXPECT_NE(engine::SceneManager::GetSceneByName("UIPointSystem"), nullptr);

    // Loading by index without a mode replaces what is loaded, so the additive UIPointSystem scene
    // goes too.
    SceneManagement::Load(menuIndex);
    context.Step(0.02);
    EXPECT_EQ(SceneManagement::Name(), "Menu");
    EXPECT_EQ(engine::SceneManager::GetSceneByName("UIPointSystem"), nullptr);
    engine::SetConsoleLogging(true);
}

TEST(SceneManagementTest, AsynchronousLoadsReportProgressAndUnknownScenesFail) {
    engine::Context context;
    engine::SetConsoleLogging(false);
    const auto load = SceneManagement::LoadAsync("Tutorial");
    ASSERT_NE(load, nullptr);
    // The limit of 10 frames keeps a load that never finishes from hanging the test; the status
    // check below then fails instead.
    for (int frame = 0; frame < 10 && !load->isDone(); ++frame) {
        context.Step(0.02);
    }
    EXPECT_EQ(load->status(), engine::AsyncStatus::Done);
    EXPECT_TRUE(SceneManagement::IsTutorial());

    const auto missing = SceneManagement::LoadAsync("NoSuchScene");
    // An unknown name still gives an operation object, already failed without a step, so callers
    // find the failure in its status rather than in a null result.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->status(), engine::AsyncStatus::Failed);
    engine::SetConsoleLogging(true);
}

} // namespace game::scene_management_test

#pragma once
// What the front-end tests share: a small content folder of empty scenes (the menu, the level
// select, the credits and the levels the screens load) with a localisation table or two, the
// registry, and the interface root of ui_rig.h.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "core/scene_management.h"
#include "engine/base/log.h"
#include "engine/scene/scene_manager.h"
#include "tests/flow/ui_rig.h"

namespace game::front_end_testing {

inline constexpr double kFrame = 1.0 / 60.0;

class FrontEndTest : public ::testing::Test {
protected:
    FrontEndTest()
        : root(std::filesystem::temp_directory_path() /
               ("tessera-front-end-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))),
          context(Options(root)) {
        engine::SetConsoleLogging(false);
    }
    ~FrontEndTest() override {
        engine::SetConsoleLogging(true);
        std::filesystem::remove_all(root);
    }

    static engine::ContextOptions Options(const std::filesystem::path& root) {
        const char* scenes[] = {"Launch",
                                "Logo",
                                "Menu",
                                "LevelSelect",
                                "Credits",
                                "Level1",
                                "Level3",
                                "Level4",
                                "Level1Linear",
                                "Level2Linear",
                                "Level1SniperDefence",
                                "Level1SniperVehicleDefence",
                                "Level1_Horde_Woods"};
        std::filesystem::create_directories(root / "scenes");
        std::ofstream build(root / "build.json");
        build << R"({"scenes": [)";
        for (std::size_t i = 0; i < std::size(scenes); ++i) {
            build << (i ? ", " : "") << '"' << scenes[i] << '"';
            std::ofstream(root / "scenes" / (std::string(scenes[i]) + ".json"))
                << R"({"name": ")" << scenes[i] << R"(", "objects": []})";
        }
        build << "]}";
        engine::ContextOptions options;
        options.contentRoot = root.string();
        return options;
    }

    // Writes content/resources/Localization/<language>.txt.
    void WriteTable(const std::string& language, const std::string& text) {
        const std::filesystem::path folder = root / "resources" / "Localization";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (language + ".txt"), std::ios::binary) << text;
    }

    // Loads the scene at once and lets the load take effect.
    void Enter(const std::string& scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << scene;
        context.Step(kFrame);
        ASSERT_EQ(SceneManagement::Name(), scene);
    }

    // Frames until the active scene is `scene`; -1 when it is not after `limit` frames.
    int FramesUntilScene(const std::string& scene, int limit = 600) {
        for (int frame = 1; frame <= limit; ++frame) {
            context.Step(kFrame);
            if (SceneManagement::Name() == scene)
                return frame;
        }
        return -1;
    }

    void StepSeconds(double seconds) { context.StepSeconds(seconds, kFrame); }

    std::filesystem::path root;
    engine::Context context;
};

} // namespace game::front_end_testing

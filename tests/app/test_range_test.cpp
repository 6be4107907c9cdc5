// Walks the shipped TestRange course headless with a scripted player and reads the end-of-run
// dump: the sniper rifle taken from the rifle table with the use key, the lane crate broken, the
// lane barrel blown up and gone, the guard in the far corner shot dead, and the player out of the
// crawl tunnel's far end. The script's mouse moves are calibrated at 0.4 degrees per pixel (Mouse
// X/Y 0.1 per pixel times the look's sensitivity 4), read back from the camera's rotation.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The script's frames assume this frame length; its last shot lands at frame 680.
constexpr const char* kFrameLength = "0.02";
constexpr int kFrames = 720;

const json* Object(const json& state, const std::string& path) {
    const auto objects = state.find("objects");
    if (objects == state.end()) {
        return nullptr;
    }
    for (const json& obj : *objects) {
        if (obj.value("path", "") == path) {
            return &obj;
        }
    }
    return nullptr;
}

const json* Fields(const json& state, const std::string& path, const std::string& type) {
    const json* obj = Object(state, path);
    if (!obj) {
        return nullptr;
    }
    for (const json& component : (*obj)["components"]) {
        if (component.value("type", "") == type) {
            return &component["fields"];
        }
    }
    return nullptr;
}

TEST(TestRange, TheWalkthroughTakesTheRifleShootsItsWayAndCrawlsThroughTheTunnel) {
    const fs::path folder =
        fs::temp_directory_path() / ("tessera-test-range-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path dump = folder / "dump.json";
    const std::string command = std::string(TESSERA_EXE) + " --headless --content content --data " +
                                (folder / "data").string() + " --scene TestRange --dt " +
                                kFrameLength + " --frames " + std::to_string(kFrames) +
                                " --input tests/data/input/test_range_walkthrough.json --dump " +
                                dump.string() + " --log " + (folder / "run.log").string() + " >" +
                                (folder / "out.txt").string() + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::ifstream in(dump);
    ASSERT_TRUE(in) << "no dump written";
    const json state = json::parse(in);
    fs::remove_all(folder);

    // Taken with the use key: the pickup is gone, the rifle owned, in hand and fired.
    EXPECT_EQ(Object(state, "/Armoury/Pickup Sniper"), nullptr);
    const json* rifle = Fields(state, "/FPS Weapons/Sniper", "Weapon");
    ASSERT_NE(rifle, nullptr);
    EXPECT_TRUE((*rifle)["unlocked"].get<bool>());
    EXPECT_LT((*rifle)["bulletsLeft"].get<int>(), (*rifle)["bulletsPerClip"].get<int>());
    EXPECT_EQ((*Fields(state, "/FPS Weapons", "PlayerWeapons"))["currentWeaponID"], "Sniper");

    const json* crate = Fields(state, "/Props/Lane Crate", "BreakableObject");
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE((*crate)["broken"].get<bool>());
    // Only what was shot is gone: the other barrel and soldiers are still there.
    EXPECT_EQ(Object(state, "/Props/Lane Barrel"), nullptr);
    EXPECT_NE(Object(state, "/Props/Explosive Barrel"), nullptr);
    EXPECT_EQ(Object(state, "/Enemies/Soldier Guard"), nullptr);
    EXPECT_NE(Object(state, "/Enemies/Soldier Roamer"), nullptr);

    // Standing, the player does not fit under the tunnel's slab: out of its far end (z 0) in the
    // lane at x 3 means he crouched through, and he came out unhurt.
    const json* player = Object(state, "/FPS Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR((*player)["position"][0].get<double>(), 3.0, 0.5);
    EXPECT_NEAR((*player)["position"][2].get<double>(), 1.8, 0.6);
    EXPECT_EQ((*Fields(state, "/FPS Player", "FPSPlayer"))["hitPoints"].get<double>(), 100.0);
}

} // namespace

// The shipped weapon shop, headless, clicked through by a script as a player would: two payouts
// of the +100 button, the shotgun bought, then its clip through the buy-next-upgrade button and
// its scope through the scope's slot. The shop loads without a single warning, and the dump's
// preferences hold what was bought and what is left.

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

TEST(ShopRun, ScriptedClicksBuyTheShotgunItsClipAndItsScope) {
    const fs::path folder =
        fs::temp_directory_path() / ("tessera-shop-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path dump = folder / "shop.json";
    const fs::path log = folder / "shop.log";
    const std::string command = std::string(TESSERA_EXE) + " --headless --content content --data " +
                                (folder / "data").string() +
                                " --scene WeaponUpgrade --frames 90 --input "
                                "tests/data/input/shop_buy.json --dump " +
                                dump.string() + " --log " + log.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("[Warning]"), std::string::npos) << line;
        EXPECT_EQ(line.find("[Error]"), std::string::npos) << line;
    }
    std::ifstream in(dump);
    const json preferences = json::parse(in)["preferences"];
    const auto stored = [&](const char* key) { return preferences.value(key, -1); };
    EXPECT_EQ(stored("WeaponUnlockedByLevel_Shotgun"), 1);
    EXPECT_EQ(stored("EquipedWeapon"), 3); // WeaponID Shotgun
    for (const char* key : {"Shotgun_Upgrade1_Clip_unlocked", "Shotgun_Upgrade1_Clip_on",
                            "Shotgun_Upgrade2_Scope_unlocked", "Shotgun_Upgrade2_Scope_on"}) {
        EXPECT_EQ(stored(key), 1) << key;
    }
    EXPECT_FALSE(preferences.contains("Shotgun_Upgrade3_Muzzle_unlocked"));
    // 500 paid in, 150 + 60 + 90 spent.
    EXPECT_EQ(stored("CubesPickup"), 200);
    fs::remove_all(folder);
}

} // namespace

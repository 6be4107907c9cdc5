// The first level, headless: the player steps out of cover into the village street, and the
// soldiers who see him chase him and shoot until his hit points fall.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const json* Component(const json& object, const std::string& type) {
    for (const json& c : object["components"]) {
        if (c["type"] == type) {
            return &c;
        }
    }
    return nullptr;
}

float Distance(const json& a, const json& b) {
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        const float d = a[i].get<float>() - b[i].get<float>();
        sum += d * d;
    }
    return std::sqrt(sum);
}

TEST(Level1Run, SoldiersSeeThePlayerInTheOpenChaseHimAndShoot) {
    const fs::path folder =
        fs::temp_directory_path() / ("tessera-level1-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path dump = folder / "level1.json";
    const fs::path log = folder / "level1.log";
    const std::string command = std::string(TESSERA_EXE) + " --headless --content content --data " +
                                (folder / "data").string() +
                                " --scene Level1 --dt 0.02 --seconds 20 --input "
                                "tests/data/input/level1_step_into_the_open.json --dump " +
                                dump.string() + " --log " + log.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dump);
    const json state = json::parse(in);

    const json* player = nullptr;
    for (const json& object : state["objects"]) {
        if (object["path"] == "/FPS Player") {
            player = &object;
        }
    }
    ASSERT_NE(player, nullptr);
    const json* vitals = Component(*player, "FPSPlayer");
    ASSERT_NE(vitals, nullptr);
    EXPECT_LT((*vitals)["fields"]["hitPoints"].get<float>(), 100.0f);

    // The soldiers of the checkpoint and the road start 18 m and more down the street; the
    // ones who saw him came to within shooting range and are attacking.
    int attackers = 0;
    for (const json& object : state["objects"]) {
        const std::string path = object["path"];
        if (path.rfind("/Enemies/Soldier ", 0) != 0 || path.find('/', 9) != std::string::npos) {
            continue;
        }
        const json* enemy = Component(object, "Enemy");
        ASSERT_NE(enemy, nullptr) << path;
        if ((*enemy)["fields"]["isAttacking"].get<bool>() &&
            Distance(object["position"], (*player)["position"]) < 15) {
            ++attackers;
        }
    }
    EXPECT_GE(attackers, 1);
    fs::remove_all(folder);
}

} // namespace

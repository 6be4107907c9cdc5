// Plays the shipped player and weapon templates headless on a bare floor: the rig's parts finding
// each other, walking, jumping, crouching, taking up the pistol, firing and reloading, and every
// weapon of the table firing into a target, read back from the end-of-run dump and the log.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A floor, a light, the service registry the player's parts register with, and the player.
const char* const kScene = R"({
  "name": "PlayerContentTest",
  "objects": [
    { "name": "Locator", "components": [{ "type": "Locator" }] },
    { "name": "Sun", "transform": { "rotation": [50, -30, 0] },
      "components": [{ "type": "Light", "fields": { "type": "Directional" } }] },
    { "name": "Floor", "transform": { "position": [0, -0.5, 0], "scale": [60, 1, 60] },
      "components": [
        { "type": "MeshFilter", "fields": { "mesh": { "asset": "primitives/Cube.primitive" } } },
        { "type": "MeshRenderer",
          "fields": { "sharedMaterials": [{ "asset": "materials/weapons/Olive.mat" }] } },
        { "type": "BoxCollider" }
      ] },
    { "template": "FPS Player", "transform": { "position": [0, 0, 0] } }
  ]
})";

// 60 frames a second. The crouch key toggles the stance. The pistol is the third weapon of the
// starting inventory (Unarmed, Machete, M1911); selection input counts only after the level's
// first two seconds.
const char* const kInput = R"([
  { "frame": 10,  "type": "keyDown", "key": "w" },
  { "frame": 70,  "type": "keyUp", "key": "w" },
  { "frame": 80,  "type": "keyPress", "key": "space", "frames": 3 },
  { "frame": 140, "type": "keyPress", "key": "c", "frames": 5 },
  { "frame": 150, "type": "keyPress", "key": "2", "frames": 2 },
  { "frame": 180, "type": "keyPress", "key": "c", "frames": 5 },
  { "frame": 220, "type": "mousePress", "button": 0, "frames": 3 },
  { "frame": 240, "type": "mousePress", "button": 0, "frames": 3 },
  { "frame": 260, "type": "mousePress", "button": 0, "frames": 3 },
  { "frame": 290, "type": "keyPress", "key": "r", "frames": 2 }
])";

// The whole table, every weapon owned from the start, and a target on the enemy layer 10 m
// ahead at eye height, big enough to catch the shotgun's pellets.
const char* const kArsenalScene = R"({
  "name": "ArsenalTest",
  "objects": [
    { "name": "Locator", "components": [{ "type": "Locator" }] },
    { "name": "Floor", "transform": { "position": [0, -0.5, 0], "scale": [60, 1, 60] },
      "components": [{ "type": "BoxCollider" }] },
    { "name": "Target", "layer": 13, "transform": { "position": [0, 1.9, 10], "scale": [3, 3, 0.5] },
      "components": [{ "type": "BoxCollider" }, { "type": "Stats", "fields": { "maxHealth": 1000 } }] },
    { "template": "FPS Player", "overrides": [
      { "path": "FPS Weapons", "component": "PlayerWeapons",
        "fields": { "settings": { "asset": "TestArsenal", "type": "PlayerWeaponSettings" } } } ] }
  ]
})";

// The weapons after Unarmed, in the table's order: key N selects the Nth.
const std::vector<std::string> kArmed = {"Machete", "M1911",  "Shotgun",
                                         "AK47",    "Sniper", "GrenadeLauncher"};

// Each test plays scenes in a private copy of the content and inspects the state a run ends in. A
// dump shows only the last frame, so a test that needs several moments plays the same script
// several times with different frame counts. Run returns the dump and stores the log; Object and
// Fields search the dump, and Complaints filters the log.
class PlayerContent : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tessera-player-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The test's scenes go into a copy of the content, never into content/.
        fs::copy("content", folder / "content", fs::copy_options::recursive);
        // These follow the copy, which creates the content folder they go into. The file names
        // without .json are what Run passes to --scene.
        Write("scenes/PlayerContentTest.json", kScene);
        Write("scenes/ArsenalTest.json", kArsenalScene);
        std::ofstream(folder / "input.json") << kInput;
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(const std::string& contentFile, const std::string& text) {
        const fs::path path = folder / "content" / contentFile;
        // Needed for folders that the copied content may lack, such as templates/test.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // Runs the scene for `frames` frames with a fresh data folder; keeps the run's log.
    json Run(const std::string& scene, const fs::path& input, int frames) {
        // Scene and length name the run's data folder, dump and log, for example
        // PlayerContentTest-95. Runs of different lengths therefore share no stored state, but
        // repeating the same scene and length in one test would reuse the data folder.
        const std::string tag = scene + "-" + std::to_string(frames);
        const fs::path dump = folder / (tag + ".json");
        const fs::path log = folder / (tag + ".log");
        const std::string command =
            std::string(TESSERA_EXE) + " --headless --data " + (folder / tag).string() +
            " --content " + (folder / "content").string() + " --scene " + scene + " --input " +
            input.string() + " --frames " + std::to_string(frames) + " --dump " + dump.string() +
            " --log " + log.string() + " >" + (folder / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns json. The program's own output is shown on failure.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read(folder / "out.txt");
        std::ifstream in(dump);
        // Replaced by each run, so Complaints must be called before the next Run if this log
        // matters.
        lastLog = Read(log);
        // Without a dump the result is an empty object, in which Object and Fields find nothing
        // and return null.
        return in ? json::parse(in) : json::object();
    }
    json Run(int frames) { return Run("PlayerContentTest", folder / "input.json", frames); }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The warnings and errors of the last run's log.
    std::vector<std::string> Complaints() const {
        std::vector<std::string> complaints;
        std::istringstream lines(lastLog);
        for (std::string line; std::getline(lines, line);) {
            // rfind with position 0 matches only at the start of the line, so a marker quoted
            // inside a message does not count.
            if (line.rfind("[Warning]", 0) == 0 || line.rfind("[Error]", 0) == 0) {
                complaints.push_back(line);
            }
        }
        return complaints;
    }

    // The result points into state, so state must be a named value that outlives it, not a
    // temporary returned by Run.
    static const json* Object(const json& state, const std::string& path) {
        // find is used because operator[] on a const json requires the key to exist, and the empty
        // object of a failed run has no objects.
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

    // Gives the fields of the first component of that type. Null means that either the object or
    // the component is absent, so callers check before dereferencing.
    static const json* Fields(const json& state, const std::string& path, const std::string& type) {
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

    fs::path folder;
    std::string lastLog;
};

TEST_F(PlayerContent, TheRigComesApartIntoRootsThatFindEachOther) {
    // Five frames cover the start and end before the script's first key at frame 10, so the rig is
    // seen untouched by input.
    const json state = Run(5);
    for (const char* path :
         {"/FPS Player", "/FPS Player/Lean Collider", "/FPS Camera", "/FPS Camera/Main Camera",
          "/FPS Weapons", "/FPS Weapons/Unarmed", "/FPS Weapons/Machete", "/FPS Weapons/M1911"}) {
        EXPECT_NE(Object(state, path), nullptr) << path;
    }
    EXPECT_EQ(Object(state, "/FPS Main"), nullptr) << "the template root outlived the start";
    const json* player = Object(state, "/FPS Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((*player)["tag"], "Player");
    EXPECT_EQ((*player)["layer"], 11);
    EXPECT_EQ((*Object(state, "/FPS Player/Lean Collider"))["layer"], 20);
    EXPECT_EQ((*Object(state, "/FPS Camera/Main Camera"))["tag"], "MainCamera");

    // References are dumped with the path of the object they point to. The paths checked here
    // cross from one root to another, so they show that the links hold after the parts have
    // separated.
    const json* kick = Fields(state, "/FPS Camera/Main Camera", "CameraKick");
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ((*kick)["FPSWalkerComponent"]["path"], "/FPS Player");
    EXPECT_EQ((*kick)["IronsightsComponent"]["path"], "/FPS Player");
    const json* holder = Fields(state, "/FPS Weapons", "PlayerWeapons");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ((*holder)["IronsightsComponent"]["path"], "/FPS Player");
    EXPECT_EQ((*holder)["CameraKickComponent"]["path"], "/FPS Camera/Main Camera");
    EXPECT_EQ((*holder)["currentWeaponID"], "Unarmed");
    const json* player_ = Fields(state, "/FPS Player", "FPSPlayer");
    ASSERT_NE(player_, nullptr);
    EXPECT_EQ((*player_)["weaponManager"]["path"], "/FPS Weapons");
    EXPECT_EQ((*player_)["MouseLookComponent"]["path"], "/FPS Camera");
    // Comparing with an empty list, instead of checking the size, makes a failure print the
    // offending log lines.
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_F(PlayerContent, WalksJumpsCrouchesFiresAndReloadsThePistol) {
    // Each call plays the script again from its beginning and stops at a telling moment: 9 is
    // before the first key, 95 is 15 frames after the jump key, 170 lies between the two crouch
    // presses, 285 follows the third shot but precedes the reload key at 290, and 420 leaves the
    // reload 130 frames, just over two seconds.
    const json standing = Run(9);
    const json airborne = Run(95);
    const json crouched = Run(170);
    const json fired = Run(285);
    const json reloaded = Run(420);
    // This sees only the log of the 420-frame run, which is the one that plays the whole script.
    EXPECT_EQ(Complaints(), std::vector<std::string>{});

    const json* start = Object(standing, "/FPS Player");
    const json* jump = Object(airborne, "/FPS Player");
    const json* end = Object(reloaded, "/FPS Player");
    ASSERT_TRUE(start && jump && end);
    // Index 2 is z. The key is held from frame 10 to 70, one second at 60 frames a second, and
    // must carry the player more than 1.5 units.
    EXPECT_GT((*end)["position"][2].get<double>(), (*start)["position"][2].get<double>() + 1.5)
        << "w should walk the player forward along +z";
    EXPECT_GT((*jump)["position"][1].get<double>(), (*start)["position"][1].get<double>() + 0.2)
        << "space should lift the player off the floor";
    // By frame 420 the player has also crouched and stood up again, so this height covers the
    // return from both the jump and the crouch.
    EXPECT_NEAR((*end)["position"][1].get<double>(), (*start)["position"][1].get<double>(), 0.1)
        << "the player should land on the floor again";

    const json* walker = Fields(crouched, "/FPS Player", "FPSRigidBodyWalker");
    ASSERT_NE(walker, nullptr);
    EXPECT_TRUE((*walker)["crouched"].get<bool>());
    EXPECT_FALSE((*Fields(reloaded, "/FPS Player", "FPSRigidBodyWalker"))["crouched"].get<bool>())
        << "a second press should stand the player up again";

    const json* pistol = Fields(fired, "/FPS Weapons/M1911", "Weapon");
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ((*Fields(fired, "/FPS Weapons", "PlayerWeapons"))["currentWeaponID"], "M1911");
    // The full clip is 7, as the check after the reload shows, so three shots leave 4.
    EXPECT_EQ((*pistol)["bulletsLeft"], 4) << "three presses, three shots";
    EXPECT_EQ((*pistol)["ammo"], 42);

    const json* afterReload = Fields(reloaded, "/FPS Weapons/M1911", "Weapon");
    ASSERT_NE(afterReload, nullptr);
    EXPECT_EQ((*afterReload)["bulletsLeft"], 7);
    // The reload moves rounds without making or losing any: 4 + 42 before and 7 + 39 after both
    // come to 46.
    EXPECT_EQ((*afterReload)["ammo"], 39) << "the reload takes the three spent rounds from reserve";
}

TEST_F(PlayerContent, EveryWeaponOfTheTableTakesUpFiresAndHitsTheEnemyLayer) {
    // The same templates, each made a starting weapon by a variant, in a table of their own.
    std::string table =
        R"({"type": "PlayerWeaponSettings", "weapons": [{"template": "weapons/Unarmed"})";
    json input = json::array();
    // Unarmed is already first in the table and kArmed follows in order, so the weapon at index i
    // is selected with key i + 1.
    for (std::size_t i = 0; i < kArmed.size(); ++i) {
        const std::string& id = kArmed[i];
        // The variant keeps the original name, so the object still appears as, for instance, /FPS
        // Weapons/Machete, the path looked up after the run.
        Write(
            "templates/test/" + id + ".json",
            R"({"template": "weapons/)" + id + R"(", "name": ")" + id +
                R"(", "overrides": [{"component": "Weapon", "fields": {"startedWeapon": true}}]})");
        table += R"(, {"template": "test/)" + id + R"("})";
        // Select, wait out the switch and the weapon's readying, fire one shot.
        const int frame = 140 + static_cast<int>(i) * 110;
        // A braced list of pairs that each begin with a string becomes a JSON object, so this
        // appends one event.
        input.push_back({{"frame", frame}, {"type", "keyPress"}, {"key", std::to_string(i + 1)}});
        input.push_back(
            {{"frame", frame + 75}, {"type", "mousePress"}, {"button", 0}, {"frames", 3}});
    }
    // The closing brackets complete the table text begun above. The file name must match the
    // TestArsenal asset that the arsenal scene puts into the player's settings, and it must exist
    // before the run.
    Write("resources/TestArsenal.json", table + "]}");
    std::ofstream(folder / "arsenal.json") << input.dump();

    // The last shot is at 690 + 75 = 765, so 800 frames give it the same 35 frames as the others.
    // A longer table or slot needs a larger count.
    const json state = Run("ArsenalTest", folder / "arsenal.json", 800);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
    for (const std::string& id : kArmed) {
        const json* weapon = Fields(state, "/FPS Weapons/" + id, "Weapon");
        ASSERT_NE(weapon, nullptr) << id;
        EXPECT_EQ((*weapon)["id"], id);
        // The first shot comes at frame 215, about 3.6 s in, so a real firing time lies well above
        // 2.
        EXPECT_GT((*weapon)["shootStartTime"].get<double>(), 2.0) << id << " never fired";
        // A nonzero swing delay marks a melee weapon, which is left out of the clip count. For the
        // rest, exactly one round must be gone, so the three-frame press has to stay too short for
        // an automatic weapon to fire twice.
        if ((*weapon)["meleeSwingDelay"].get<double>() == 0) {
            EXPECT_EQ((*weapon)["bulletsLeft"].get<int>(),
                      (*weapon)["bulletsPerClip"].get<int>() - 1)
                << id;
        }
    }
    const json* launcher = Fields(state, "/FPS Weapons/GrenadeLauncher", "RocketLauncher");
    ASSERT_NE(launcher, nullptr);
    // The launcher component must refer to the weapon on its own object, also when that object
    // comes from a variant template.
    EXPECT_EQ((*launcher)["parentWeap"]["path"], "/FPS Weapons/GrenadeLauncher");

    // The target is out of the machete's reach; every gun's shot lands on it.
    int gunDamage = 0;
    // The shotgun is not in this sum. Its pellets can only lower the target's health further,
    // which the upper bound below allows.
    for (const char* id : {"M1911", "AK47", "Sniper", "GrenadeLauncher"}) {
        const json* gun = Fields(state, std::string("/FPS Weapons/") + id, "Weapon");
        ASSERT_NE(gun, nullptr) << id;
        // Damage is read from the dump, so changing a weapon's damage does not require a new
        // number here.
        gunDamage += (*gun)["_values"]["damage"].get<int>();
    }
    const json* target = Fields(state, "/Target", "Stats");
    ASSERT_NE(target, nullptr);
    // The target starts with 1000 health. If the four damages came to 300, it would have to end at
    // 700 or less.
    EXPECT_LE((*target)["health"].get<double>(), 1000.0 - gunDamage);
}

} // namespace

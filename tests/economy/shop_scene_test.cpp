// The shop scene and the daily reward popup as the content builds them, driven by the mouse:
// clicks land where the layout puts the buttons, and the stored keys are what a player keeps.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/locator.h"
#include "core/weapon.h"
#include "core/weapon_id.h"
#include "economy/daily_reward_manager.h"
#include "economy/local_calendar.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui.h"
#include "flow/ui_loading.h"
#include "flow/ui_manager.h"
#include "flow/ui_menu.h"

namespace game::shop_scene_test {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::InputFeed;
using engine::PlayerPrefs;

constexpr double kFrame = 1.0 / 60;

// A game started on the shipped content with its data in `dataFolder`.
struct Game {
    // The lambda fills in the options inside the initializer list, because the context needs them
    // complete when it is constructed. The content root is a relative path, so the tests must run
    // from the folder that holds it.
    explicit Game(const fs::path& dataFolder)
        : context([&] {
              engine::ContextOptions options;
              options.contentRoot = "content";
              options.dataFolder = dataFolder.string();
              return options;
          }()) {
        engine::InstallRuntime(context);
    }

    void Frames(int count) { context.StepFrames(count, kFrame); }

    // A left click in the middle of the element at `path` (an overlay canvas: its world space
    // is screen pixels).
    void Click(const std::string& path) {
        GameObject* obj = GameObject::Find(path);
        // A failed assertion here leaves only Click, not the test that called it; the failure is
        // recorded and the test goes on without the click.
        ASSERT_NE(obj, nullptr) << path;
        const auto corners = obj->GetComponent<engine::RectTransform>()->GetWorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre: (100, 40) and
        // (300, 100) give (200, 70).
        InputFeed::MouseMoveTo(
            {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        // Move, press and release each get a frame of their own, so the interface sees three
        // separate states instead of one merged one. The extra frame at the end lets the click's
        // effects reach the labels.
        Frames(1);
        InputFeed::MouseButtonDown(0);
        Frames(1);
        InputFeed::MouseButtonUp(0);
        Frames(2);
    }

    std::string Text(const std::string& path) const {
        GameObject* obj = GameObject::Find(path);
        // A missing object yields a marker containing its path, so a comparison fails with a
        // message that says what was not found.
        return obj ? obj->GetComponent<engine::ui::Text>()->text() : "<no " + path + ">";
    }

    engine::Context context;
};

// Gives each test its own data folder, so stored balances and purchases do not carry over from one
// test to another.
class ShopSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        // The process id keeps parallel runs apart, and the test name keeps tests within one
        // process apart.
        data = fs::temp_directory_path() /
               ("tessera-shop-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Also cleared beforehand, since an interrupted run may have left a folder of the same
        // name.
        fs::remove_all(data);
    }
    void TearDown() override {
        // The Game is a local of the test body, so its context is already gone when the folder is
        // removed.
        fs::remove_all(data);
        engine::SetConsoleLogging(true);
    }

    fs::path data;
};

TEST_F(ShopSceneTest, APlayerBuysAWeaponAndTwoUpgradesWithCubes) {
    Game game(data);
    engine::LogCapture log;
    // Stored before the scene loads, so the screen reads this balance when it first fills its
    // labels.
    PlayerPrefs::SetInt("CubesPickup", 400);
    ASSERT_TRUE(engine::SceneManager::LoadScene("WeaponUpgrade"));
    engine::SceneManager::FlushLoads();
    game.Frames(3);
    const std::string screen = "WeaponUpgradeScreen/";
    EXPECT_EQ(game.Text(screen + "WeaponName"), "Shotgun");
    EXPECT_EQ(game.Text(screen + "Balance/Cubes"), "400");

    game.Click(screen + "BuyWeapon");
    EXPECT_EQ(PlayerPrefs::GetInt("WeaponUnlockedByLevel_Shotgun"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("EquipedWeapon"), static_cast<int>(WeaponID::Shotgun));
    // The shipped Shotgun costs 150: 400 less 150 leaves 250.
    EXPECT_EQ(PlayerPrefs::GetInt("CubesPickup"), 250);
    EXPECT_EQ(game.Text(screen + "WeaponStatus"), "Unlocked");

    game.Click(screen + "BuyNextUpgrade/Button"); // the clip
    EXPECT_EQ(PlayerPrefs::GetInt("Shotgun_Upgrade1_Clip_unlocked"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Shotgun_Upgrade1_Clip_on"), 1);
    // Pressing a slot that is not yet bought both buys and equips it, as the buy-next button does.
    // The shipped scene writes the slot's name with a space.
    game.Click(screen + "Slot 2"); // the scope
    EXPECT_EQ(PlayerPrefs::GetInt("Shotgun_Upgrade2_Scope_unlocked"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Shotgun_Upgrade2_Scope_on"), 1);
    // The two upgrades together cost 150, which takes 250 down to 100.
    EXPECT_EQ(PlayerPrefs::GetInt("CubesPickup"), 100);
    EXPECT_EQ(game.Text(screen + "Balance/Cubes"), "100");
    EXPECT_EQ(game.Text(screen + "Slot 2/Info"), "已装备");
    // The carousel model wears what was bought.
    EXPECT_NE(GameObject::Find("Carousel/Shotgun/Model/Upgrade2 Scope"), nullptr);

    // The next weapon turns in; 100 cubes do not buy it, and the back key closes the popup.
    game.Click(screen + "Next");
    // Two thirds of a second, so the slide has ended and the name belongs to the new weapon.
    game.Frames(40);
    EXPECT_EQ(game.Text(screen + "WeaponName"), "AK47");
    game.Click(screen + "BuyWeapon");
    ASSERT_NE(GameObject::Find("WeaponUpgradePopup"), nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("CubesPickup"), 100);
    // Checks that the key is absent, which is stricter than reading 0: a refused purchase must not
    // write anything.
    EXPECT_FALSE(PlayerPrefs::HasKey("WeaponUnlockedByLevel_AK47"));
    InputFeed::KeyDown(engine::KeyCode::Escape);
    game.Frames(1);
    InputFeed::KeyUp(engine::KeyCode::Escape);
    game.Frames(2);
    EXPECT_EQ(GameObject::Find("WeaponUpgradePopup"), nullptr);
    // The key press that closed the popup must not also leave the shop.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "WeaponUpgrade");
}

TEST_F(ShopSceneTest, FromTheMenuToTheShopAndBackWithTheBackKey) {
    Game game(data);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    engine::SceneManager::FlushLoads();
    game.Frames(5);
    // Both pointers are taken before the scene changes and used after it, so the test depends on
    // the menu and the manager outliving the load of the shop.
    UIMenu* menu = Locator::Get<UIMenu>();
    UIManager* root = UIManager::instance();
    ASSERT_TRUE(menu && root);
    menu->LoadWeaponUpgrade();
    // One second of frames gives the scene change and its loading display time to finish.
    game.Frames(60);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "WeaponUpgrade");
    EXPECT_FALSE(menu->gameObject()->activeSelf()); // the shop took over from the menu
    EXPECT_FALSE(root->gameObject()->activeSelf());
    game.Click("WeaponUpgradeScreen/Magic"); // +100 cubes

    InputFeed::KeyDown(engine::KeyCode::Escape);
    game.Frames(1);
    InputFeed::KeyUp(engine::KeyCode::Escape);
    game.Frames(60);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_TRUE(root->gameObject()->activeSelf());
    // Checks that the loading display is not left covering the menu.
    EXPECT_FALSE(root->Loader()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(menu->gameObject()->activeInHierarchy()); // the menu's panel is back
    ASSERT_TRUE(menu->UICurrency);
    // The label must match the stored balance, so the menu has to refresh it on return and not
    // keep what it showed before the visit.
    EXPECT_EQ(menu->UICurrency->text(), std::to_string(PlayerPrefs::GetInt("CubesPickup")));
    // A lower bound, not an exact value, because loading the menu can also pay a daily reward on
    // top of the 100 cubes.
    EXPECT_GE(PlayerPrefs::GetInt("CubesPickup"), 100);
}

TEST_F(ShopSceneTest, WhatTheShopSoldAppliesToTheWeaponInPlay) {
    Game game(data);
    // The keys are stored before the weapon is instantiated, because it takes them up in its first
    // frames.
    PlayerPrefs::SetInt("AK47_Upgrade1_Clip_unlocked", 1);
    PlayerPrefs::SetInt("AK47_Upgrade1_Clip_on", 1);
    // No matching "_on" key is written, so this upgrade is owned without being in use.
    PlayerPrefs::SetInt("AK47_Upgrade2_Scope_unlocked", 1); // bought, switched off
    GameObject* original = engine::Templates::Get("weapons/AK47");
    ASSERT_NE(original, nullptr);
    // The expected values are built on the template's own, so retuning the base weapon in the
    // content does not break the test; changing the clip's bonus does.
    const Weapon::Values base = original->GetComponent<Weapon>()->values();
    Weapon* weapon = engine::Instantiate(*original)->GetComponent<Weapon>();
    game.Frames(2);
    // The clip's +4 damage and 0.02 s shorter interval; the scope's range and view stay out.
    EXPECT_EQ(weapon->values().damage, base.damage + 4);
    EXPECT_FLOAT_EQ(weapon->values().fireRate, base.fireRate - 0.02f);
    EXPECT_FLOAT_EQ(weapon->values().range, base.range);
    EXPECT_FLOAT_EQ(weapon->values().fov, base.fov);
}

TEST_F(ShopSceneTest, TheMenuPaysTheDailyRewardOnTwoDaysInARow) {
    // The last day of a year, so the next day crosses both a month and a year and the streak must
    // still count as unbroken.
    const CalendarDay first = *CalendarDay::FromDate(2025, 12, 31);
    // Each row holds the day, the streak it should reach, the reward paid and the balance
    // afterwards: 20 on the first day, then 20 + 30 = 50 on the second.
    const struct {
        CalendarDay day;
        int streakDay, paid, cubes;
    } visits[] = {{first, 1, 20, 20}, {first.Next(), 2, 30, 50}};
    for (const auto& visit : visits) {
        Game game(data); // a fresh start of the game on that day
        // Pinned before the menu loads, since loading it is what pays the reward.
        LocalCalendar::Pin(visit.day);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        engine::SceneManager::FlushLoads();
        game.Frames(3);
        const std::string popup = "DailyReward/DailyRewardPopUp";
        ASSERT_NE(GameObject::Find(popup), nullptr);
        EXPECT_EQ(PlayerPrefs::GetInt("dayCounter"), visit.streakDay);
        // The cubes are already in the balance before the gift is clicked; the click below only
        // has to make the popup go away.
        EXPECT_EQ(PlayerPrefs::GetInt("CubesPickup"), visit.cubes);
        const std::string panel = popup + "/Panel/";
        EXPECT_EQ(game.Text(panel + "Day " + std::to_string(visit.streakDay) + "/Caption"),
                  "Today");
        EXPECT_EQ(game.Text(panel + "Reward"), "+ " + std::to_string(visit.paid) + " cubes");

        game.Click(panel + "Gift/Box");
        // Three seconds of frames leave time for the popup to finish closing.
        game.Frames(60 * 3);
        EXPECT_EQ(GameObject::Find(popup), nullptr);
        // Writes the keys to the data folder before this Game ends, as the next pass starts a new
        // one on the same folder and expects the streak and balance to go on from here.
        PlayerPrefs::Save();
    }
}

} // namespace
} // namespace game::shop_scene_test

#include <gtest/gtest.h>

#include <string>

#include "economy/analytics_manager.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/services/test_doubles.h"
#include "flow/back_button.h"
#include "tests/economy/shop_rig.h"

namespace game::shop_test {
namespace {

using engine::PlayerPrefs;
using ID = WeaponUpgradeID;

class ShopScreenTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The shop opened with this balance: the carousel starts on the first weapon.
    ShopRig& Open(int cubes, std::vector<WeaponID> ids = {WeaponID::AK47, WeaponID::Sniper}) {
        // The balance is stored first because the screen fills its labels while the shop is built
        // and during its first frame.
        PlayerPrefs::SetInt("CubesPickup", cubes);
        rig = std::make_unique<ShopRig>(context, ids);
        context.Step(1.0 / 60);
        return *rig;
    }
    // The default of -1 tells a balance that was never stored from one of 0.
    static int Cubes() { return PlayerPrefs::GetInt("CubesPickup", -1); }
    static std::string Text(const engine::Ref<engine::ui::Text>& text) { return text->text(); }

    engine::Context context;
    engine::LogCapture capture;
    std::unique_ptr<ShopRig> rig;
    // Installed while the fixture is constructed, before any test opens a shop, so the event for
    // entering the shop is recorded too.
    engine::RecordingAnalytics& analytics = engine::RecordingAnalytics::Install();
};

// The balance runs 500, 400 after the weapon, 380 after the clip, 350 after the scope and 310
// after the muzzle. Each step checks the stored key as well as the label, since the two are
// updated separately.
TEST_F(ShopScreenTest, BuyingAWeaponAndItsUpgradesSpendsCubesAndStoresTheKeys) {
    ShopRig& shop = Open(500);
    EXPECT_EQ(Text(shop.screen->weaponName), "AK47");
    EXPECT_EQ(Text(shop.screen->weaponStatus), "Locked");
    EXPECT_EQ(Text(shop.screen->UIWeaponCost), "100");
    EXPECT_EQ(Text(shop.screen->UICurrency), "500");

    Press(*shop.screen->buyWeaponButton);
    EXPECT_EQ(Cubes(), 400);
    EXPECT_EQ(PlayerPrefs::GetInt("WeaponUnlockedByLevel_AK47"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("EquipedWeapon"), static_cast<int>(WeaponID::AK47));
    EXPECT_EQ(Text(shop.screen->weaponStatus), "Unlocked");
    EXPECT_FALSE(shop.Shown(*shop.screen->buyWeaponButton));
    EXPECT_EQ(Text(shop.screen->UICurrency), "400");

    // The buy-next-upgrade button offers the clip first, then the scope.
    EXPECT_TRUE(shop.Shown(shop.BuyNext()));
    EXPECT_EQ(Text(shop.manager->buyUpgradeButtonText), "购买 弹夹");
    EXPECT_EQ(Text(shop.manager->buyUpgradeButtonCostText), "20");
    Press(shop.BuyNext());
    EXPECT_EQ(Cubes(), 380);
    EXPECT_EQ(PlayerPrefs::GetInt("AK47_Upgrade1_Clip_unlocked"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("AK47_Upgrade1_Clip_on"), 1);
    EXPECT_EQ(Text(shop.Slot(1).infoLabel), "已装备");
    EXPECT_FALSE(shop.Shown(*shop.Slot(1).costLabel)); // bought: no price any more
    // The offer moves on to the next upgrade as soon as one is bought.
    EXPECT_EQ(Text(shop.manager->buyUpgradeButtonText), "购买 范围");

    // The scope's slot, pressed, buys and equips it.
    Press(shop.Slot(2));
    EXPECT_EQ(Cubes(), 350);
    EXPECT_EQ(PlayerPrefs::GetInt("AK47_Upgrade2_Scope_unlocked"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("AK47_Upgrade2_Scope_on"), 1);

    // Pressed again it only switches the clip off and back on, for nothing.
    Press(shop.Slot(1));
    EXPECT_EQ(Text(shop.Slot(1).infoLabel), "未装备");
    EXPECT_EQ(PlayerPrefs::GetInt("AK47_Upgrade1_Clip_on"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("AK47_Upgrade1_Clip_unlocked"), 1);
    Press(shop.Slot(1));
    EXPECT_EQ(PlayerPrefs::GetInt("AK47_Upgrade1_Clip_on"), 1);
    EXPECT_EQ(Cubes(), 350);

    // The scope was bought through its slot, so the button must skip it and sell the muzzle for
    // 40.
    Press(shop.BuyNext());
    EXPECT_EQ(Cubes(), 310);
    EXPECT_FALSE(shop.Shown(shop.BuyNext())); // all three bought
    // The whole list is compared in order, so it also proves that switching the clip off and on
    // sent no event, and that slot and button purchases use the same name.
    EXPECT_EQ(
        analytics.Names(),
        (std::vector<std::string>{"EnterWeaponUpgradeSystem", "BuyWeaponWeaponUpgradeSystem",
                                  "BuyUpgradeWeaponUpgradeSystem", "BuyUpgradeWeaponUpgradeSystem",
                                  "BuyUpgradeWeaponUpgradeSystem"}));
}

TEST_F(ShopScreenTest, TheBarsShowTheTemplateValuesWithTheUpgradesSwitchedOn) {
    ShopRig& shop = Open(500);
    // Reads the sliders anew at each call, so the values before and after a press can be compared.
    const auto bars = [&] {
        return std::vector<float>{shop.screen->statsSlider[0]->value(),
                                  shop.screen->statsSlider[1]->value(),
                                  shop.screen->statsSlider[2]->value()};
    };
    // Exact comparison works here because the template values are shown unchanged; once an upgrade
    // has been added, the float comparison allows for rounding.
    EXPECT_EQ(bars(), (std::vector<float>{40, 0.5f, 100}));
    EXPECT_FLOAT_EQ(shop.screen->statsSlider[0]->maxValue(), 200);
    Press(*shop.screen->buyWeaponButton);
    Press(shop.BuyNext()); // clip: +10 damage, 0.1 s faster
    const std::vector<float> clip = bars();
    EXPECT_FLOAT_EQ(clip[0], 50);
    EXPECT_FLOAT_EQ(clip[1], 0.6f);
    EXPECT_FLOAT_EQ(clip[2], 100);
    Press(shop.Slot(1)); // switched off
    EXPECT_EQ(bars(), (std::vector<float>{40, 0.5f, 100}));
}

TEST_F(ShopScreenTest, TooFewCubesOpenThePopupAndBuyNothing) {
    // One cube short of the first weapon's price of 100.
    ShopRig& shop = Open(99);
    Press(*shop.screen->buyWeaponButton);
    EXPECT_TRUE(shop.Shown(*shop.popup));
    EXPECT_EQ(Cubes(), 99);
    // Neither key may exist after a refusal, not even with the value 0.
    EXPECT_FALSE(PlayerPrefs::HasKey("WeaponUnlockedByLevel_AK47"));
    EXPECT_FALSE(PlayerPrefs::HasKey("EquipedWeapon"));

    // No video delivered: nothing paid, the popup stays. The popup's close refreshes the shop.
    Press(*shop.popup->wacthVideosButton);
    EXPECT_TRUE(shop.Shown(*shop.popup));
    EXPECT_EQ(Cubes(), 99);
    Press(*shop.popup->closeButton);
    EXPECT_FALSE(shop.Shown(*shop.popup));
}

TEST_F(ShopScreenTest, AnUpgradeIsForSaleOnlyOnABoughtWeaponWithTheCubesForIt) {
    struct Case {
        const char* name;
        bool bought;
        int cubes;
        bool slotInteractable, buyNextShown;
    };
    // The clip costs 20, so 19 and 20 stand on either side of the limit. At 19 the slot is
    // disabled while the buy-next button stays visible; on a locked weapon even 1000 cubes enable
    // nothing.
    const Case cases[] = {
        {"locked weapon", false, 1000, false, false},
        {"cubes short by one", true, 19, false, true},
        {"cubes exactly the price", true, 20, true, true},
    };
    for (const Case& c : cases) {
        // The last case buys the clip and every case sets its own ownership, so stored keys are
        // wiped to keep the rows independent of their order.
        PlayerPrefs::DeleteAll();
        // A locked weapon is stored as 0 here instead of being left out, so the shop must look at
        // the value and not just at whether the key exists.
        PlayerPrefs::SetInt("WeaponUnlockedByLevel_AK47", c.bought ? 1 : 0);
        ShopRig& shop = Open(c.cubes);
        EXPECT_EQ(shop.Slot(1).interactable(), c.slotInteractable) << c.name;
        EXPECT_EQ(shop.Shown(shop.BuyNext()), c.buyNextShown) << c.name;
        if (!c.bought) {
            EXPECT_FALSE(shop.Slot(2).interactable()) << c.name;
            EXPECT_FALSE(shop.Slot(3).interactable()) << c.name;
        }
        // Pressed even when disabled: the handler itself must refuse, because this call goes past
        // the interface that would normally hold the press back.
        Press(shop.Slot(1));
        const bool paid = c.slotInteractable;
        EXPECT_EQ(Cubes(), paid ? c.cubes - 20 : c.cubes) << c.name;
        EXPECT_EQ(PlayerPrefs::GetInt("AK47_Upgrade1_Clip_unlocked"), paid ? 1 : 0) << c.name;
        // The next case builds another shop in the same context, so this one is removed first and
        // a frame is stepped.
        engine::Destroy(shop.root);
        context.Step(1.0 / 60);
    }
}

TEST_F(ShopScreenTest, ALockedWeaponsSlotsShowItsOwnUpgradesNotThoseSeenBefore) {
    PlayerPrefs::SetInt("WeaponUnlockedByLevel_AK47", 1);
    PlayerPrefs::SetInt("AK47_Upgrade1_Clip_unlocked", 1);
    PlayerPrefs::SetInt("AK47_Upgrade1_Clip_on", 1);
    ShopRig& shop = Open(1000);
    ASSERT_EQ(Text(shop.Slot(1).infoLabel), "已装备");
    // No frame is stepped before the checks, so the slots must be refreshed within this call.
    shop.page->MoveRight(); // the sniper, not bought
    // With nothing bought the label falls back to the upgrade's own name, where the AK47's slot
    // said it was equipped.
    EXPECT_EQ(Text(shop.Slot(1).infoLabel), "Upgrade1");
    EXPECT_FALSE(shop.Slot(1).On());
    EXPECT_FALSE(shop.Slot(1).interactable());
    EXPECT_TRUE(shop.Shown(*shop.Slot(1).costLabel));
}

TEST_F(ShopScreenTest, TheWeaponNameGetsASpaceBeforeEachWordInsideIt) {
    ShopRig& shop = Open(
        0, {WeaponID::HuntingRifle, WeaponID::AK47, WeaponID::GrenadeLauncher, WeaponID::AK_47});
    // Only a capital that begins a new word gets a space: the K in AK, the digits and the
    // underscore are left as they are.
    const char* shown[] = {"Hunting Rifle", "AK47", "Grenade Launcher", "AK_47"};
    for (int i = 0; i < 4; ++i) {
        // The index is written directly and Set() applies it at once, so all four names can be
        // checked without waiting for slides.
        shop.page->selectedWeaponIndex = i;
        shop.page->Set();
        EXPECT_EQ(Text(shop.screen->weaponName), shown[i]);
    }
}

TEST_F(ShopScreenTest, CubesArePaidByVideosAndButtonsUpToTheCap) {
    // The recording host only notes the request and delivers no video, so the test sends the
    // reward messages itself.
    engine::RecordingHost& host = engine::RecordingHost::Install();
    auto* counter = Child(nullptr, "AdCounter")->AddComponent<ABTest_AdCounter>();
    ShopRig& shop = Open(9940);
    const auto asked = [&] { return host.CountOf("ShowRewardedVideoAd"); };
    Press(*shop.screen->freeCubesButton);
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(Cubes(), 9940); // nothing until the video pays

    // The reward arrives by name; a host that pays one request twice pays twice, up to 9999.
    shop.screen->gameObject()->SendMessage("VideoGetRewardCube2");
    EXPECT_EQ(Cubes(), 9990);
    shop.screen->gameObject()->SendMessage("VideoGetRewardCube2");
    // 9990 + 50 would be 10040, and the cap cuts it to 9999.
    EXPECT_EQ(Cubes(), 9999);
    EXPECT_EQ(Text(shop.screen->UICurrency), "9999");

    // Written behind the screen's back: the next payment must start from the stored 10 and give
    // 60, not from the 9999 still on the label.
    PlayerPrefs::SetInt("CubesPickup", 10);
    Press(*shop.screen->plusButton); // pays with no video, and counts as an ad shown
    EXPECT_EQ(Cubes(), 60);
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(counter->AdCount(), 1);
    // Pays a fixed 100, not the rewardedCubes amount of 50.
    Press(*shop.screen->magicButton);
    EXPECT_EQ(Cubes(), 160);

    // The popup's video pays the screen's amount and closes the popup.
    shop.popup->gameObject()->SetActive(true);
    Press(*shop.popup->wacthVideosButton);
    EXPECT_EQ(asked(), 2);
    // The popup answers to a different message name than the screen, and it has to be sent exactly
    // as spelled because receivers are found by name.
    shop.popup->gameObject()->SendMessage("VideoGetReardCube");
    EXPECT_EQ(Cubes(), 210);
    EXPECT_FALSE(shop.Shown(*shop.popup));
    for (const char* event :
         {"WeaponUpgradesFreeCubes", "WeaponUpgradesPlusButton", "WeaponUpgradesFreeCubesPopUp"}) {
        // An assertion, because the next line dereferences the event that was found.
        ASSERT_NE(analytics.Last(event), nullptr) << event;
        EXPECT_TRUE(analytics.Last(event)->parameters->empty()) << event;
    }
}

TEST_F(ShopScreenTest, TheFreeCubesVideoPlaysOnTheDesktopAndPaysTheScreen) {
    ShopRig& shop = Open(0);
    Press(*shop.screen->freeCubesButton);
    // No recording host is installed in this test, so the video really runs: fifty steps of 0.1 s
    // give it five simulated seconds to end and pay.
    context.StepSeconds(5, 0.1);
    EXPECT_EQ(Cubes(), 50);
    EXPECT_EQ(Text(shop.screen->UICurrency), "50");
}

TEST_F(ShopScreenTest, TheBackKeyClosesThePopupBeforeAnythingElse) {
    ShopRig& shop = Open(0);
    Press(*shop.screen->buyWeaponButton);
    ASSERT_TRUE(shop.Shown(*shop.popup));
    BackButton::Press();
    EXPECT_FALSE(shop.Shown(*shop.popup));
    // Hiding the popup is not enough: it must also leave the back key's stack, or the next press
    // would go to a popup that is no longer open.
    EXPECT_EQ(BackButton::TopPopup(), nullptr);
}

} // namespace
} // namespace game::shop_test

/*
 * Checks how a weapon's base values are combined with its upgrades. A WeaponStats table holds what
 * each upgrade adds and an attachment manager holds which ones are bought and on; GetValues joins
 * the two by upgrade id and returns the result. The fixture therefore fills both lists together,
 * and the last test runs the same path through a real Weapon that loads its switches when it
 * starts.
 */
#include <gtest/gtest.h>

#include "core/weapon.h"
#include "economy/weapon_attachment_manager.h"
#include "economy/weapon_stats.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"

namespace game::upgrade_values_test {

using engine::GameObject;
using ID = WeaponUpgrade::ID;
using Kind = WeaponAttachType;

class UpgradeValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        stats = context.CreateAsset<WeaponStats>();
        manager = GameObject::Create("Sniper")->AddComponent<WeaponAttachmentManager>();
        manager->Set(WeaponID::Sniper);
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // Adds the same id to the table and to the attachment list, in the same order. The cost is ten
    // times the id's number, which is where the 20 expected for Upgrade2 comes from.
    void AddUpgrade(ID id, Kind kind, Weapon::Values values) {
        WeaponUpgrade u;
        u.id = id;
        u.cost = 10 * static_cast<int>(id);
        u.values = values;
        stats->upgrade.push_back(u);
        WeaponAttachment a;
        a._upgradeID = id;
        a._type = kind;
        manager->attachment.push_back(a);
    }
    // Sets the flags in memory on each attachment with this id; PlayerPrefs is not touched.
    void Enable(ID id, bool unlocked, bool on) {
        for (WeaponAttachment* a : manager->Get(id)) {
            a->Set(unlocked, on);
        }
    }

    engine::Context context;
    engine::LogCapture capture;
    WeaponStats* stats = nullptr;
    WeaponAttachmentManager* manager = nullptr;
    // In order: damage, fire rate, range and field of view.
    const Weapon::Values base{100, 0.5f, 200, 60};
};

TEST_F(UpgradeValuesTest, OnlyUpgradesBothBoughtAndOnApply) {
    AddUpgrade(ID::Upgrade1, Kind::Clip, {10, 0.05f, 20, 5});
    AddUpgrade(ID::Upgrade2, Kind::Muzzle, {7, 0.1f, 3, 9});
    struct Case {
        bool unlocked1, on1, unlocked2, on2;
        int damage;
        float fireRate, range;
    };
    // Damage and range are added while the fire rate is taken off. With both on, damage is 100 +
    // 10 + 7 = 117, the rate is 0.5 - 0.05 - 0.1 = 0.35 and range is 200 + 20 + 3 = 223. The view
    // values 5 and 9 are ignored, since neither a clip nor a muzzle is a scope.
    const Case cases[] = {
        {false, false, false, false, 100, 0.5f, 200},
        {false, true, true, false, 100, 0.5f, 200}, // on but not bought, bought but off
        {true, true, false, false, 110, 0.45f, 220},
        {true, true, true, true, 117, 0.35f, 223},
    };
    for (const Case& c : cases) {
        Enable(ID::Upgrade1, c.unlocked1, c.on1);
        Enable(ID::Upgrade2, c.unlocked2, c.on2);
        const Weapon::Values v = stats->GetValues(base, manager);
        EXPECT_EQ(v.damage, c.damage);
        EXPECT_FLOAT_EQ(v.fireRate, c.fireRate);
        EXPECT_FLOAT_EQ(v.range, c.range);
        EXPECT_FLOAT_EQ(v.fov, 60); // no scope: unchanged
    }
    // Without a manager nothing counts as enabled, so the base rate comes back.
    EXPECT_FLOAT_EQ(stats->GetValues(base, nullptr).fireRate, 0.5f);
}

TEST_F(UpgradeValuesTest, LastEnabledScopeInArrayOrderSetsTheFieldOfView) {
    AddUpgrade(ID::Upgrade1, Kind::Scope, {0, 0, 0, 40});
    AddUpgrade(ID::Upgrade3, Kind::Scope, {0, 0, 0, 25});
    Enable(ID::Upgrade1, true, true);
    Enable(ID::Upgrade3, true, true);
    // A scope replaces the field of view instead of adding to it, so the later entry's 25
    // overrides 40. Once that scope is off, the earlier one's 40 stands.
    EXPECT_FLOAT_EQ(stats->GetValues(base, manager).fov, 25);
    Enable(ID::Upgrade3, true, false);
    EXPECT_FLOAT_EQ(stats->GetValues(base, manager).fov, 40);
}

TEST_F(UpgradeValuesTest, GetUpgradeFindsTheFirstMatch) {
    AddUpgrade(ID::Upgrade2, Kind::Clip, {1, 0, 0, 0});
    AddUpgrade(ID::Upgrade2, Kind::Clip, {2, 0, 0, 0});
    ASSERT_NE(stats->GetUpgrade(ID::Upgrade2), nullptr);
    // The two entries share an id and differ in damage, so 1 identifies the first.
    EXPECT_EQ(stats->GetUpgrade(ID::Upgrade2)->values.damage, 1);
    EXPECT_EQ(stats->GetUpgrade(ID::Upgrade2)->Cost(), 20);
    EXPECT_EQ(stats->GetUpgrade(ID::Upgrade1), nullptr);
}

TEST_F(UpgradeValuesTest, AStartingWeaponTakesItsUpgradesFromTheModel) {
    AddUpgrade(ID::Upgrade1, Kind::Scope, {5, 0.1f, 0, 30});
    // These keys carry the Sniper name while the manager is set to Unarmed below, so the flags can
    // be found only after the weapon has passed on its own id.
    engine::PlayerPrefs::SetInt("Sniper_Upgrade1_Scope_unlocked", 1);
    engine::PlayerPrefs::SetInt("Sniper_Upgrade1_Scope_on", 1);
    manager->Set(WeaponID::Unarmed); // the weapon gives it its own id when it starts

    GameObject* gun = GameObject::Create("gun");
    // The gun stays inactive while its fields are filled, so that start-up, which reads the id,
    // the table and the manager, finds them set when the gun is activated.
    gun->SetActive(false);
    auto* weapon = gun->AddComponent<Weapon>();
    weapon->id = WeaponID::Sniper;
    weapon->unarmed = true; // the short start-up: attachments, values and banked ammunition
    weapon->stats = stats;
    weapon->attachmentManager = manager;
    weapon->SetValues(base);
    gun->SetActive(true);
    context.Step(0.02);
    EXPECT_EQ(manager->id, WeaponID::Sniper);
    EXPECT_TRUE(manager->attachment[0].on) << "the stored switches are loaded";
    // 100 + 5. The rate below is 0.5 - 0.1 = 0.4, and the scope sets the view to 30.
    EXPECT_EQ(weapon->damage(), 105);
    EXPECT_FLOAT_EQ(weapon->fireRate(), 0.4f);
    EXPECT_FLOAT_EQ(weapon->fov(), 30);

    // Without the table the values stay as they are.
    weapon->stats = {};
    weapon->SetValues(base);
    weapon->SetCurrentValues();
    EXPECT_EQ(weapon->damage(), 100);
}

} // namespace game::upgrade_values_test

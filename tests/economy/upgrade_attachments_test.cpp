/*
 * Checks how a weapon's attachment manager stores its unlocked and on flags, looks entries up and
 * decides which models are visible. The fixture gives the manager the MP5 id, Add fills its list
 * directly, and flags reach it either from PlayerPrefs through Load and Initialize or straight
 * through Set and SetAttachment. The stored keys join weapon, upgrade and kind, so a test that
 * writes them by hand must use the same names as the entries it added.
 */
#include <gtest/gtest.h>

#include <vector>

#include "economy/weapon_attachment_manager.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"

namespace game::upgrade_attachments_test {

using engine::GameObject;
using engine::PlayerPrefs;
using ID = WeaponUpgradeID;
using Kind = WeaponAttachType;

class UpgradeAttachmentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        manager = GameObject::Create("MP5")->AddComponent<WeaponAttachmentManager>();
        manager->Set(WeaponID::MP5);
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // Adds an attachment with a hidden model, as the weapon scenes keep them.
    GameObject* Add(ID upgrade, Kind kind, bool withModel = true) {
        WeaponAttachment a;
        a._upgradeID = upgrade;
        a._type = kind;
        GameObject* model = nullptr;
        if (withModel) {
            model = GameObject::Create("model");
            model->SetActive(false);
            a._model = model;
        }
        // The entry is copied into the list and adding more may move it, so tests take pointers to
        // entries after their last Add.
        manager->attachment.push_back(a);
        return model;
    }
    // Writes the two flags in the form Save uses, 1 or 0 under the key plus a suffix. Here key is
    // the joined name, such as MP5_Upgrade1_Clip, whose first part comes from the id given in
    // SetUp.
    static void Store(const char* key, bool unlocked, bool on) {
        PlayerPrefs::SetInt(std::string(key) + "_unlocked", unlocked ? 1 : 0);
        PlayerPrefs::SetInt(std::string(key) + "_on", on ? 1 : 0);
    }

    engine::Context context;
    engine::LogCapture capture;
    WeaponAttachmentManager* manager = nullptr;
};

TEST_F(UpgradeAttachmentsTest, SaveWritesBothKeysAsOneOrZeroAndLoadReadsThem) {
    Add(ID::Upgrade1, Kind::Clip);
    manager->attachment[0].Set(true, false);
    manager->Save();
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt("MP5_Upgrade1_Clip_unlocked", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("MP5_Upgrade1_Clip_on", -1), 0);

    // Both flags are the reverse of what the entry holds in memory, so the checks pass only if
    // Load really reads the store.
    Store("MP5_Upgrade1_Clip", false, true);
    manager->Load();
    EXPECT_FALSE(manager->attachment[0].unlocked);
    EXPECT_TRUE(manager->attachment[0].on);
}

TEST_F(UpgradeAttachmentsTest, FreshInstallIsLockedAndOffAndNoneIsNeverStored) {
    Add(ID::Upgrade2, Kind::Muzzle);
    Add(ID::None, Kind::Other);
    manager->Initialize();
    EXPECT_FALSE(manager->attachment[0].unlocked);
    EXPECT_FALSE(manager->attachment[0].on);
    EXPECT_EQ(manager->GetFirstEnable(ID::Upgrade2), nullptr);

    // The None entry gets both flags on, so Save and SetAttachment have something to write if they
    // fail to skip it.
    manager->attachment[1].Set(true, true);
    manager->Save();
    manager->SetAttachment(ID::None, true, true);
    EXPECT_FALSE(PlayerPrefs::HasKey("MP5_None_Other_unlocked"));
    EXPECT_FALSE(PlayerPrefs::HasKey("MP5_None_Other_on"));
}

TEST_F(UpgradeAttachmentsTest, LookupsKeepArrayOrderAndRejectBadIndex) {
    Add(ID::Upgrade1, Kind::Scope);
    Add(ID::Upgrade2, Kind::Clip);
    Add(ID::Upgrade1, Kind::Muzzle);
    // Entries 0 and 2 share Upgrade1 with an Upgrade2 entry between them, so the result shows both
    // the filter and the kept order.
    const std::vector<WeaponAttachment*> first = manager->Get(ID::Upgrade1);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], &manager->attachment[0]);
    EXPECT_EQ(first[1], &manager->attachment[2]);
    EXPECT_EQ(manager->Get(Kind::Clip).size(), 1u);
    EXPECT_EQ(manager->GetFirst(Kind::Muzzle), &manager->attachment[2]);
    EXPECT_EQ(manager->GetFirst(ID::Upgrade3), nullptr);
    EXPECT_EQ(manager->Get(1), &manager->attachment[1]);
    // With three entries the valid indexes are 0 to 2, so -1 and 3 are the nearest values outside.
    // Both give nullptr and the log is no longer empty.
    EXPECT_EQ(manager->Get(-1), nullptr);
    EXPECT_EQ(manager->Get(3), nullptr);
    EXPECT_FALSE(capture.records().empty());

    manager->attachment[2].Set(true, true);
    // Entry 0 has the same upgrade but is not enabled, so the search must pass over it and return
    // entry 2.
    EXPECT_EQ(manager->GetFirstEnable(ID::Upgrade1), &manager->attachment[2]);
    EXPECT_EQ(manager->GetFirstEnable(Kind::Scope), nullptr);
}

TEST_F(UpgradeAttachmentsTest, HighestScopeThatIsOnIsTheOnlyOneShown) {
    GameObject* low = Add(ID::Upgrade1, Kind::Scope);
    GameObject* high = Add(ID::Upgrade3, Kind::Scope);
    GameObject* clip = Add(ID::Upgrade2, Kind::Clip);
    Store("MP5_Upgrade1_Scope", true, true);
    Store("MP5_Upgrade3_Scope", true, true);
    Store("MP5_Upgrade2_Clip", true, true);
    // Initialize has to read the stored flags before it sets the models: both scopes were added
    // locked and off, with hidden models.
    manager->Initialize();
    EXPECT_FALSE(low->activeSelf());
    EXPECT_TRUE(high->activeSelf());
    EXPECT_TRUE(clip->activeSelf()); // other kinds are independent

    // Switching the highest off shows the next lower one that is on, and stores the change.
    manager->SetAttachment(ID::Upgrade3, true, false);
    EXPECT_FALSE(high->activeSelf());
    EXPECT_TRUE(low->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("MP5_Upgrade3_Scope_on", -1), 0);

    // And back on hides it again.
    manager->SetAttachment(ID::Upgrade3, true, true);
    EXPECT_TRUE(high->activeSelf());
    EXPECT_FALSE(low->activeSelf());
}

// Three clips run from high to low: Upgrade3 is locked, Upgrade2 is bought and on but has no
// model, and Upgrade1 is locked. Only a model below the bought one is hidden; the locked one above
// keeps the state it had.
TEST_F(UpgradeAttachmentsTest, LockedModelsAreLeftAloneAndMissingModelsAreSafe) {
    GameObject* locked = Add(ID::Upgrade3, Kind::Clip);
    locked->SetActive(true); // left as the scene has it
    Add(ID::Upgrade2, Kind::Clip, /*withModel=*/false);
    GameObject* lower = Add(ID::Upgrade1, Kind::Clip);
    lower->SetActive(true); // locked but below a bought one: off, so hidden
    Store("MP5_Upgrade2_Clip", true, true);
    manager->Initialize();
    EXPECT_TRUE(locked->activeSelf());
    EXPECT_FALSE(lower->activeSelf());
    // The entry is on, yet with no model to show it reports an inactive one.
    EXPECT_FALSE(manager->attachment[1].modelActive());

    // A bought-but-off upgrade hides its model; lower ones that are off are hidden too.
    GameObject* muzzle = Add(ID::Upgrade3, Kind::Muzzle);
    muzzle->SetActive(true);
    manager->SetAttachment(ID::Upgrade3, true, false);
    EXPECT_FALSE(muzzle->activeSelf());
}

TEST_F(UpgradeAttachmentsTest, CopiesKeepTheAttachmentListAndPointAtTheirOwnModels) {
    GameObject* model = Add(ID::Upgrade2, Kind::Scope);
    // The model must be a child of the manager's object, because the copy then gets its own clone
    // of it for the copied entry to point at.
    model->transform()->SetParent(manager->transform());
    manager->attachment[0].Set(true, false);
    GameObject* copy = engine::Instantiate(*manager->gameObject());
    auto* copied = copy->GetComponent<WeaponAttachmentManager>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->id, WeaponID::MP5);
    ASSERT_EQ(copied->attachment.size(), 1u);
    EXPECT_EQ(copied->attachment[0].upgradeID(), ID::Upgrade2);
    EXPECT_EQ(copied->attachment[0].type(), Kind::Scope);
    EXPECT_TRUE(copied->attachment[0].unlocked);
    ASSERT_TRUE(copied->attachment[0].model());
    // The copied entry must not keep pointing at the source's model, or switching an attachment on
    // one weapon would show or hide it on the other.
    EXPECT_NE(copied->attachment[0].model().get(), model);
    EXPECT_EQ(copied->attachment[0].model()->transform()->parent(), copy->transform());
}

} // namespace game::upgrade_attachments_test

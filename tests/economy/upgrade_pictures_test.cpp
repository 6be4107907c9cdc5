/*
 * Checks the two places that choose a weapon picture by whether the weapon is unlocked: the
 * reward, which goes from a level to a weapon id to a picture pair, and the image swap, which
 * indexes a grey or a colour list. Four distinct sprites from the fixture stand for the pictures,
 * so comparing pointers is enough to tell which one was chosen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/data.h"
#include "economy/ui_weapon_reward.h"
#include "economy/weapon_image_swap.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/ui/image.h"

namespace game::upgrade_pictures_test {

using engine::GameObject;
using engine::Sprite;

class UpgradePicturesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // Declared ahead of the sprites because members are initialised in order and their
    // initialisers call it.
    engine::Context context;
    engine::LogCapture capture;
    Sprite* a = context.CreateAsset<Sprite>();
    Sprite* b = context.CreateAsset<Sprite>();
    Sprite* c = context.CreateAsset<Sprite>();
    Sprite* d = context.CreateAsset<Sprite>();
};

TEST_F(UpgradePicturesTest, RewardPicksTheWonWeaponsPictureByItsUnlockFlag) {
    auto* settings = context.CreateAsset<PlayerWeaponSettings>();
    settings->unlockables = {WeaponID::Shotgun, WeaponID::MP5, WeaponID::Sniper};
    UIWeaponReward reward;
    reward.settings = settings;
    reward.element = {{WeaponID::Unarmed, a, b}, {WeaponID::Unarmed, c, d}};
    // Ids are written over the placeholders in order: element 0 becomes MP5 with a and b, element
    // 1 becomes Shotgun with c and d. Sniper finds no element left.
    reward.SetWeaponsID({WeaponID::MP5, WeaponID::Shotgun, WeaponID::Sniper}); // extra id ignored
    ASSERT_EQ(reward.element.size(), 2u);
    EXPECT_EQ(reward.element[1].id, WeaponID::Shotgun);

    // Level 1 indexes the unlockables and gives MP5, which is then matched by id and found in
    // element 0. The two lists are in different orders, so using the level as an element index
    // would give the wrong pair.
    EXPECT_EQ(reward.GetSprite(1).get(), b); // MP5 still locked
    Data::WeaponUnlocked(WeaponID::MP5, true);
    EXPECT_EQ(reward.GetSprite(1).get(), a);
    EXPECT_EQ(reward.GetElement(0).id, WeaponID::Shotgun);

    // No matching element, a level outside the list, or no settings: the empty element.
    for (int level : {2, -1, 3}) {
        const UIWeaponReward::Element e = reward.GetElement(level);
        EXPECT_FALSE(e.sprUnlock);
        EXPECT_FALSE(e.sprLock);
    }
    reward.settings = nullptr;
    EXPECT_FALSE(reward.GetSprite(0));
}

TEST_F(UpgradePicturesTest, ImageSwapShowsColourWhenUnlockedAndGreyOtherwise) {
    GameObject* object = GameObject::Create("picture");
    auto* image = object->AddComponent<engine::ui::Image>();
    auto* swap = object->AddComponent<WeaponImageSwap>();
    swap->m_Grey = {a, b};
    swap->m_Colour = {c, d};
    swap->m_Index = 1;
    swap->SetWeapon();
    EXPECT_EQ(image->sprite(), b);
    swap->m_WeaponUnlocked = true;
    swap->SetWeapon();
    EXPECT_EQ(image->sprite(), d);

    // Both lists have two entries, so 2 is the first index past the end. The image keeps d from
    // the step before.
    swap->m_Index = 2; // out of range: unchanged, with a warning
    swap->SetWeapon();
    EXPECT_EQ(image->sprite(), d);
    EXPECT_FALSE(capture.records().empty());
}

} // namespace game::upgrade_pictures_test

/*
 * Turns a watched rewarded video into reserve ammunition in two separate steps. A Reward operation
 * hands ADManager its object's name and the name kReply; the reply operation registered under that
 * same constant later does the refill. Each reply first counts the video, then looks for its
 * target, so the counters rise even when nothing is found to refill. The weapon is searched for
 * afresh at each reply, while the rocket launcher is the reference Update has picked up
 * beforehand.
 */
#include "economy/rewarded_refills.h"

#include <string>

#include "core/locator.h"
#include "economy/ad_utils.h"
#include "economy/analytics_manager.h"
#include "economy/balance_central.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(EarnAmmoScript) {
    t.Field("launchController", &EarnAmmoScript::launchController);
    t.Field("m_WeaponList", &EarnAmmoScript::m_WeaponList);
    t.Field("watchVideoText", &EarnAmmoScript::watchVideoText);
    t.Field("UI", &EarnAmmoScript::UI);
    t.Field("m_WeaponToReward", &EarnAmmoScript::m_WeaponToReward);
    t.Field("earnAmmoText", &EarnAmmoScript::earnAmmoText);
    t.Operation("RewardAmmo", &EarnAmmoScript::RewardAmmo);
    t.Operation(EarnAmmoScript::kReply, &EarnAmmoScript::VideoGetAmmoHander);
}

TESSERA_REFLECT(EarnRocketScript) {
    t.Field("launchController", &EarnRocketScript::launchController);
    t.Field("UI", &EarnRocketScript::UI);
    t.Field("earnRocketText", &EarnRocketScript::earnRocketText);
    t.Field("rocketBtn", &EarnRocketScript::rocketBtn);
    t.Field("WeaponGunz", &EarnRocketScript::WeaponGunz);
    t.Operation("RewardRocket", &EarnRocketScript::RewardRocket);
    t.Operation(EarnRocketScript::kReply, &EarnRocketScript::VideoGetRocketHander);
}

namespace {

// Both refills count as an ammunition video of the level and of the current life.
void CountRefill(UIManager* ui) {
    if (LevelAnalytics* level = engine::FindObjectOfType<LevelAnalytics>()) {
        level->ammoAds += 1;
        engine::Log(engine::StringFormat("Analytics: {0}, AmmoWatch", level->levelName));
    }
    if (ui)
        ui->adsCount += 1;
}

// The reserve a refill sets: four shots for a single-shot weapon; otherwise one clip, enlarged
// by the level's clip percentage of the balance table when there is one.
int RefillOf(const Weapon& weapon) {
    // With 30 bullets per clip and GetNumberOfClips() giving 50, the result is 50 * 0.3 + 30 = 45.
    // A clip of 25 gives 37.5, which the cast cuts to 37.
    const int clip = weapon.bulletsPerClip;
    // Handled apart because the percentage would be lost on one bullet: 50 percent of 1 gives 1.5,
    // cut back to 1.
    if (clip == 1)
        return 4;
    const BalanceCentral* balance = BalanceCentral::instance();
    if (!balance)
        return clip;
    // Converted before the division, as an integer clip below 100 divided by 100 would be 0 and
    // the bonus would vanish.
    const float clipF = static_cast<float>(clip);
    return static_cast<int>(balance->GetNumberOfClips() * (clipF / 100) + clipF);
}

} // namespace

void EarnAmmoScript::Start() {
    UI = Locator::Get<UIManager>();
}

void EarnAmmoScript::RewardAmmo() {
    engine::Log("获取弹药");
    ADManager::Instance::ShowRewardAD(gameObject()->name(), kReply);
}

void EarnAmmoScript::VideoGetAmmoHander() {
    PlayerWeapons* inventory = Locator::Get<PlayerWeapons>();
    if (!inventory)
        inventory = engine::FindObjectOfType<PlayerWeapons>();
    m_WeaponList = inventory ? inventory->gameObject() : nullptr;
    if (!launchController)
        launchController = Locator::Get<LaunchController>();
    CountRefill(UI.get());

    // Cleared first, so a weapon left from an earlier reply is not refilled when no child is
    // active now.
    m_WeaponToReward = {};
    if (engine::GameObject* list = m_WeaponList.get()) {
        const engine::Transform* holder = list->transform();
        // Looks at direct children only and does not stop at a match: with several active weapons
        // the last one in child order is refilled.
        for (int i = 0; i < holder->childCount(); ++i) {
            engine::GameObject* child = holder->GetChild(i)->gameObject();
            if (!child->activeSelf())
                continue;
            if (Weapon* weapon = child->GetComponent<Weapon>())
                m_WeaponToReward = weapon;
        }
    }
    Weapon* weapon = m_WeaponToReward.get();
    if (!weapon) {
        // A reply that finds no weapon in hand (the player switched to none meanwhile) pays
        // nothing rather than failing.
        engine::LogWarning("EarnAmmoScript: no active weapon to refill");
        return;
    }
    // Replaces the reserve rather than adding to it, so bullets still left are not carried over.
    weapon->ammo = RefillOf(*weapon);
    engine::Log("弹药回调");
}

void EarnRocketScript::Start() {
    UI = Locator::Get<UIManager>();
}

void EarnRocketScript::Update() {
    // Tried each frame while the launcher is unset, because the button may receive its own
    // reference later.
    if (!WeaponGunz && rocketBtn)
        WeaponGunz = rocketBtn->WeaponGunz;
}

void EarnRocketScript::RewardRocket() {
    ADManager::Instance::ShowRewardAD(gameObject()->name(), kReply);
}

void EarnRocketScript::VideoGetRocketHander() {
    if (!launchController)
        launchController = Locator::Get<LaunchController>();
    CountRefill(UI.get());
    RocketLauncher* launcher = WeaponGunz.get();
    if (!launcher) {
        engine::LogWarning("EarnRocketScript: no rocket launcher to refill");
        return;
    }
    // The count and its label are written separately here; change the 10 in both places together.
    launcher->rocketAmmo = 10;
    if (launcher->ammoText)
        launcher->ammoText->SetText("10");
    launcher->canFire = true;
}

} // namespace game

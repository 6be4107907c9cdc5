#pragma once
// The rewarded refills of an empty weapon and an empty rocket launcher: each asks the
// publisher layer for a rewarded video, and the reward's reply (by name, to this object)
// refills the reserve.

#include "core/launch_controller.h"
#include "core/player_weapons.h"
#include "core/rocket_launcher.h"
#include "core/weapon.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

class UIManager;
class GetRocket;

class EarnAmmoScript : public engine::Behaviour {
    TESSERA_TYPE(EarnAmmoScript, engine::Behaviour)
public:
    static constexpr const char* kReply = "VideoGetAmmoHander";

    engine::Ref<LaunchController> launchController;
    engine::Ref<engine::GameObject> m_WeaponList; // holds the player's weapons
    engine::Ref<engine::GameObject> watchVideoText;
    engine::Ref<UIManager> UI;
    engine::Ref<Weapon> m_WeaponToReward;
    engine::Ref<engine::ui::Text> earnAmmoText;

    // The weapon is empty: ask for the video.
    void RewardAmmo();
    // The reward arrived: the weapon in hand gets its reserve back.
    void VideoGetAmmoHander();

    void Start() override;
};

class EarnRocketScript : public engine::Behaviour {
    TESSERA_TYPE(EarnRocketScript, engine::Behaviour)
public:
    static constexpr const char* kReply = "VideoGetRocketHander";

    engine::Ref<LaunchController> launchController;
    engine::Ref<UIManager> UI;
    engine::Ref<engine::ui::Text> earnRocketText;
    engine::Ref<GetRocket> rocketBtn;
    engine::Ref<RocketLauncher> WeaponGunz; // taken from rocketBtn while unset

    void RewardRocket();
    void VideoGetRocketHander();

    void Start() override;
    void Update() override;
};

} // namespace game

#pragma once
// The pause popup of a level: stops the clock, copies the HUD's clock and enemy count, shows
// the level's time goal with its reward weapon and a carousel of the player's weapons; closing
// it through its own buttons resumes the game with the weapon in the carousel's centre.
// Escape and P open and close it on the desktop; the mouse is free while the clock stands.

#include <string>
#include <vector>

#include "core/player_weapons.h"
#include "core/weapon.h"
#include "economy/ui_weapon_reward.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "flow/i_popup.h"

namespace game {

// A cross-promotion entry of the pause popup.
struct OtherGamesButtonObj {
    std::string GameName;
    std::string GameLink; // a web address, opened by the system
    engine::Ref<engine::Sprite> GameImage;
    static void Reflect(engine::TypeBuilder<OtherGamesButtonObj>& t);
};

// One slot of the pause carousel.
struct PauseWeaponSlot {
    engine::Ref<engine::ui::Image> WeaponImg;
    engine::Ref<engine::ui::Text> WeaponAmmo;
    static void Reflect(engine::TypeBuilder<PauseWeaponSlot>& t);
};

class PauseManager : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(PauseManager, engine::Behaviour)
public:
    static constexpr const char* kMissionFormat = "完成任务期限 {0} 为了赢";

    engine::Ref<engine::ui::Text> m_TimeText, m_EnemyText; // copies of the HUD's
    engine::Ref<engine::ui::Text> m_MissionText;
    engine::Ref<engine::ui::Image> m_MissionRewardImage;
    engine::Ref<engine::ui::Text> m_WeaponName;
    std::vector<OtherGamesButtonObj> m_OtherGames;
    engine::Ref<engine::ui::Text> m_OtherGameNameField;
    engine::Ref<engine::ui::Image> m_OtherGameSpriteField;
    int m_OtherGameIndex = 0; // entry shown, drawn per opening
    PauseWeaponSlot LeftWeapon, MidWeapon, RightWeapon;
    engine::Ref<PlayerWeapons> playerWeapons;              // found by type on the first opening
    std::vector<engine::Ref<Weapon>> weapons;              // usable ones, rebuilt per opening
    int indexLeft = -1, indexCenter = -1, indexRight = -1; // -1 = none
    bool opened = false;
    bool bClosing = false; // closed by its own buttons: the game resumes
    UIWeaponReward weaponReward;

    // The level's pause popup, active or not; nullptr outside levels.
    static PauseManager* Find();
    // Escape (with no popup open) and P in a level: opens it, or P closes it again.
    static void OpenFromKey();
    static void HandlePauseKey();

    void ClosePauseCanvas();
    void RemovePopup() override { ClosePauseCanvas(); }
    void LeftWeaponButton();
    void RightWeaponButton();
    void RestartLevel();
    void ReturnToMenu();
    void OpenOtherGameLink();
    void OnClickYinsi();

    void OnEnable() override;
    void OnDisable() override;

private:
    void RebuildWeapons();
    void ShowSlots();
    void ShowSlot(PauseWeaponSlot& slot, int index);
    void Step(int by);
};

} // namespace game

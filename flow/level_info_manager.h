#pragma once
// The level select's info panel: the chosen level's name, objective, time to beat and reward
// weapon, and the difficulty row and play button, hidden while the level is locked.

#include <string>
#include <vector>

#include "core/player_weapon_settings.h"
#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"

namespace game {

class LevelInfoManager : public engine::Behaviour {
    TESSERA_TYPE(LevelInfoManager, engine::Behaviour)
public:
    // Its unlockables give the reward weapon of level n at index n - 1.
    engine::Ref<PlayerWeaponSettings> playerWeaponSettings;
    engine::Ref<engine::ui::Text> levelNameTxt, missionDescriptionTxt, permanentWeaponTxt;
    std::vector<std::string> levelsNameList; // display name of each of the six levels
    engine::Ref<engine::ui::Image> permanentWeaponImg;
    std::vector<engine::Ref<engine::Sprite>> lockedWeaponsSprites, unlockedWeaponsSprites;
    engine::Ref<engine::GameObject> difficulty, nextBtn; // the difficulty row and play button
    int level = 1;

    // The objective and reward lines of a record, as the panel shows them.
    static std::string MissionText(int enemies);
    static std::string PermanentWeaponText(int minutes, int seconds);

    // Fills the panel for level 1..6. Needs the level clock's records (a TimeManager in the
    // scene); without them the panel keeps what it showed, with a warning.
    void SetInfo(int level, bool isLocked);
    void SetPermanentWeaponImage();
    void HideWhenLocked(bool isLocked);
};

} // namespace game

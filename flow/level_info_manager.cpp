/*
 * Turns a level number into the panel's texts, reward picture and locked look. SetInfo drives it:
 * it stores the level, writes the texts, then calls SetPermanentWeaponImage and HideWhenLocked.
 * Those two build on the stored level and the name just written, so the order matters. Levels
 * count from 1, the lists from 0.
 */
#include "flow/level_info_manager.h"

#include "core/data.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "flow/show_object.h"
#include "flow/time_manager.h"

namespace game {

namespace {

// Gives null for an index outside the list, so a short list leaves a gap on the panel. The pointer
// holds only until the vector changes.
template <class T>
const T* At(const std::vector<T>& items, int index) {
    if (index < 0 || index >= static_cast<int>(items.size()))
        return nullptr;
    return &items[static_cast<std::size_t>(index)];
}

} // namespace

TESSERA_REFLECT(LevelInfoManager) {
    t.Field("playerWeaponSettings", &LevelInfoManager::playerWeaponSettings);
    t.Field("levelNameTxt", &LevelInfoManager::levelNameTxt);
    t.Field("missionDescriptionTxt", &LevelInfoManager::missionDescriptionTxt);
    t.Field("permanentWeaponTxt", &LevelInfoManager::permanentWeaponTxt);
    t.Field("levelsNameList", &LevelInfoManager::levelsNameList);
    t.Field("permanentWeaponImg", &LevelInfoManager::permanentWeaponImg);
    t.Field("lockedWeaponsSprites", &LevelInfoManager::lockedWeaponsSprites);
    t.Field("unlockedWeaponsSprites", &LevelInfoManager::unlockedWeaponsSprites);
    t.Field("difficulty", &LevelInfoManager::difficulty);
    t.Field("nextBtn", &LevelInfoManager::nextBtn);
    t.Field("level", &LevelInfoManager::level);
}

std::string LevelInfoManager::MissionText(int enemies) {
    return "Defeat " + std::to_string(enemies) + " enemies";
}

std::string LevelInfoManager::PermanentWeaponText(int minutes, int seconds) {
    // The seconds are padded to two digits: 2 and 5 read as 2:05.
    return engine::StringFormat("Finish the mission within {0}:{1:00} minutes and get this "
                                "permanent weapon.",
                                minutes, seconds);
}

void LevelInfoManager::SetInfo(int shownLevel, bool isLocked) {
    // Tested before level is stored, so a refused call leaves the earlier level and its texts
    // matching.
    const engine::Ref<TimeManager> records = TimeManager::Instance();
    if (!records) {
        engine::LogWarning("<Color=blue>You need to run from menu level</Color>", this);
        return;
    }
    level = shownLevel;
    const int i = shownLevel - 1;
    const std::string* name = At(levelsNameList, i);
    if (engine::ui::Text* text = levelNameTxt.get())
        text->SetText(name ? *name : std::string());
    if (engine::ui::Text* text = missionDescriptionTxt.get())
        text->SetText(MissionText(TimeManager::Enemies(i)));
    if (engine::ui::Text* text = permanentWeaponTxt.get())
        text->SetText(PermanentWeaponText(records->MinutesToBeat(i), records->SecondsToBeat(i)));
    SetPermanentWeaponImage();
    HideWhenLocked(isLocked);
}

void LevelInfoManager::SetPermanentWeaponImage() {
    engine::ui::Image* picture = permanentWeaponImg.get();
    const PlayerWeaponSettings* settings = playerWeaponSettings.get();
    const int i = level - 1;
    if (!picture || !settings)
        return;
    const WeaponID* weapon = At(settings->unlockables, i);
    // A level with no entry in unlockables counts as locked.
    const bool unlocked = weapon && Data::WeaponUnlocked(*weapon);
    const engine::Ref<engine::Sprite>* sprite =
        At(unlocked ? unlockedWeaponsSprites : lockedWeaponsSprites, i);
    // A missing entry clears the picture instead of leaving the previous level's weapon on it.
    picture->SetSprite(sprite ? sprite->get() : nullptr);
}

void LevelInfoManager::HideWhenLocked(bool isLocked) {
    ShowObject(difficulty, !isLocked);
    ShowObject(nextBtn, !isLocked);
    if (isLocked) {
        // Appends to the text already there, so the name must be freshly written first; a second
        // call on its own would add the suffix twice.
        if (engine::ui::Text* text = levelNameTxt.get())
            text->SetText(text->text() + " - Locked");
    }
}

} // namespace game

/*
 * Hides lock icons and loads levels according to stored unlock keys. LevelLockControl sweeps its
 * icons when the stored flag locksChanged is 1, while LevelButton reads its level's key afresh at
 * each click, so the two share only stored values. Both count from the menu's build index: level n
 * has index menu + n + 1, and level 1 is open whatever its key holds.
 */
#include "flow/level_lock_control.h"

#include "core/locator.h"
#include "core/scene_management.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/ui/font.h"
#include "engine/window/screen.h"
#include "flow/ui_loading.h"
#include "flow/ui_manager.h"

namespace game {

namespace {

std::string LegacyUnlockKey(int buildIndex) {
    return "levelUnlocked" + std::to_string(buildIndex);
}

} // namespace

TESSERA_REFLECT(LevelLockControl) {
    t.Field("launchController", &LevelLockControl::launchController);
    t.Field("locks", &LevelLockControl::locks);
}

void LevelLockControl::Start() {
    launchController = Locator::Get<LaunchController>();
    // Makes the next Update sweep the icons, so they match unlocks stored before this scene
    // started.
    engine::PlayerPrefs::SetInt("locksChanged", 1);
}

void LevelLockControl::Update() {
    if (!launchController || engine::PlayerPrefs::GetInt("locksChanged") != 1)
        return;
    const int menu = SceneManagement::MenuIndex();
    for (std::size_t i = 0; i < locks.size(); ++i) {
        // Slot 0 is level 1. With the menu at index 1, slot 2 reads levelUnlocked5, the key
        // LevelButton finds for digit 3 as 3 + 1 + 1.
        const int key =
            engine::PlayerPrefs::GetInt(LegacyUnlockKey(menu + static_cast<int>(i) + 2));
        engine::GameObject* lock = locks[i].get();
        if (lock && (i == 0 || key == 1))
            lock->SetActive(false);
    }
    // Ends the sweeps until the flag is set to 1 again.
    engine::PlayerPrefs::SetInt("locksChanged", 0);
}

TESSERA_REFLECT(LevelButton) {
    t.Field("launchController", &LevelButton::launchController);
    t.Field("managerUI", &LevelButton::managerUI);
    t.Field("EnginePro", &LevelButton::EnginePro);
    t.Field("LevelToLoad", &LevelButton::LevelToLoad);
}

void LevelButton::Start() {
    launchController = Locator::Get<LaunchController>();
    managerUI = Locator::Get<UIManager>();
    // A stored value other than 0 or 1 keeps the component's own setting.
    const int pro = engine::PlayerPrefs::GetInt("EnginePro");
    if (pro == 1)
        EnginePro = true;
    else if (pro == 0)
        EnginePro = false;
    if (LevelToLoad.empty())
        LevelToLoad = gameObject()->name();
    style.fontSize = engine::Screen::width() / 10;
    style.font = engine::Font::GetDefault();
    style.normal.textColor = engine::Color::white();
}

void LevelButton::OnPointerClick(engine::PointerEventData& /*eventData*/) {
    if (!launchController)
        return;
    const std::string& name = gameObject()->name();
    // An empty name gives a character that fails the digit test below.
    const char last = name.empty() ? '\0' : name.back();
    if (last < '0' || last > '9') {
        engine::LogWarning("LevelButton: the object's name ends in no level digit; nothing loads",
                           this);
        return;
    }
    const int digit = last - '0';
    const int key =
        engine::PlayerPrefs::GetInt(LegacyUnlockKey(digit + SceneManagement::MenuIndex() + 1));
    if (key != 1 && last != '1')
        return;
    if (!EnginePro) {
        SceneManagement::Load(LevelToLoad);
        return;
    }
    UIManager* root = managerUI.get();
    // Without a manager or its loader the level still loads, just with no screen in front.
    if (UILoading* loading = root ? root->Loader() : nullptr) {
        loading->LoadAsync(LevelToLoad);
    } else {
        engine::LogWarning("LevelButton: no loading screen; " + LevelToLoad + " loads without one",
                           this);
        SceneManagement::LoadAsync(LevelToLoad);
    }
}

} // namespace game

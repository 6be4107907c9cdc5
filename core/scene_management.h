#pragma once
// The game's one way to load scenes, and the rules that recognise scenes by name.
//
// A level is any scene whose sixth character is a digit: "Level1" .. "Level6", "Level1Linear",
// "Level1SniperDefence", "Level1SniperVehicleDefence", "Level1_Horde_Woods". "LevelSelect",
// "WeaponUpgrade", "Credits" and "UIPointSystem" are not. Loads at once take effect at the end
// of the frame (see engine::SceneManager).

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"

namespace game {

class SceneManagement {
public:
    // Replace the loaded scenes (or add to them, with LoadSceneMode::Additive).
    static void Load(std::string_view sceneName);
    static void Load(int sceneBuildIndex);
    static void Load(int sceneBuildIndex, engine::LoadSceneMode mode);
    static void Load(std::string_view sceneName, engine::LoadSceneMode mode);
    // Never null; an unknown scene gives an operation that has already failed.
    static std::shared_ptr<engine::AsyncOperation> LoadAsync(std::string_view sceneName);
    static std::shared_ptr<engine::AsyncOperation> LoadAsync(int sceneBuildIndex);
    static std::shared_ptr<engine::AsyncOperation> LoadAsync(int sceneBuildIndex,
                                                             engine::LoadSceneMode mode);
    static std::shared_ptr<engine::AsyncOperation> LoadAsync(std::string_view sceneName,
                                                             engine::LoadSceneMode mode);

    static engine::Scene& Active();
    static const std::string& Name();
    static int Index(); // the active scene's build index; -1 when it is not in the build list
    // Scenes in the build list.
    static int Count();
    static int SceneCountInBuildSettings();

    // The rules on the active scene's name.
    static bool IsLevel();
    static int LevelIndex(); // the level's digit, 0 to 9; -1 when not a level
    static bool IsTutorial();
    // Build index of the loaded scene named "Menu"; -1 when none is loaded.
    static int MenuIndex();

    // The same rules on any name.
    static bool IsLevel(std::string_view sceneName);
    static int LevelIndex(std::string_view sceneName);
    static bool IsTutorial(std::string_view sceneName);
};

} // namespace game

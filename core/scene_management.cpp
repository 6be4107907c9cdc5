/*
 * Forwards scene loading to engine::SceneManager and answers questions about scenes, mostly from
 * their names. The name rules without an argument fetch the active scene's name and pass it to the
 * string versions, so both forms follow one rule. The class keeps no state; answers come from the
 * argument or from what the engine reports at the time of the call.
 */
#include "core/scene_management.h"

#include "engine/core/context.h"

namespace game {

namespace {

// The level digit sits right after "Level"; it is the rule, whatever the name's prefix is.
constexpr std::size_t kLevelDigitAt = 5;

} // namespace

// The switch waits for the end of the frame, so Name() and IsLevel() still describe the old scene
// right after this returns.
void SceneManagement::Load(std::string_view sceneName) {
    engine::SceneManager::LoadScene(sceneName);
}

void SceneManagement::Load(int sceneBuildIndex) {
    engine::SceneManager::LoadScene(sceneBuildIndex);
}

void SceneManagement::Load(int sceneBuildIndex, engine::LoadSceneMode mode) {
    engine::SceneManager::LoadScene(sceneBuildIndex, mode);
}

void SceneManagement::Load(std::string_view sceneName, engine::LoadSceneMode mode) {
    engine::SceneManager::LoadScene(sceneName, mode);
}

std::shared_ptr<engine::AsyncOperation> SceneManagement::LoadAsync(std::string_view sceneName) {
    return engine::SceneManager::LoadSceneAsync(sceneName);
}

std::shared_ptr<engine::AsyncOperation> SceneManagement::LoadAsync(int sceneBuildIndex) {
    return engine::SceneManager::LoadSceneAsync(sceneBuildIndex);
}

std::shared_ptr<engine::AsyncOperation> SceneManagement::LoadAsync(int sceneBuildIndex,
                                                                   engine::LoadSceneMode mode) {
    return engine::SceneManager::LoadSceneAsync(sceneBuildIndex, mode);
}

std::shared_ptr<engine::AsyncOperation> SceneManagement::LoadAsync(std::string_view sceneName,
                                                                   engine::LoadSceneMode mode) {
    return engine::SceneManager::LoadSceneAsync(sceneName, mode);
}

engine::Scene& SceneManagement::Active() {
    return engine::Context::Current().activeScene();
}

const std::string& SceneManagement::Name() {
    return Active().name();
}

int SceneManagement::Index() {
    return Active().buildIndex();
}

int SceneManagement::Count() {
    return engine::SceneManager::sceneCountInBuildSettings();
}

int SceneManagement::SceneCountInBuildSettings() {
    return Count();
}

bool SceneManagement::IsLevel() {
    return IsLevel(Name());
}

int SceneManagement::LevelIndex() {
    return LevelIndex(Name());
}

bool SceneManagement::IsTutorial() {
    return IsTutorial(Name());
}

int SceneManagement::MenuIndex() {
    const engine::Scene* menu = engine::SceneManager::GetSceneByName("Menu");
    return menu ? menu->buildIndex() : -1;
}

bool SceneManagement::IsLevel(std::string_view sceneName) {
    // Index 5 needs at least six characters: "Level" has five and is rejected here, "Level1" has
    // six and passes.
    if (sceneName.size() <= kLevelDigitAt) {
        return false;
    }
    const char c = sceneName[kLevelDigitAt];
    return c >= '0' && c <= '9';
}

// Reads a single digit: "Level3" gives '3' - '0' = 3, and "Level12" gives 1. The -1 cannot be
// mistaken for a level, since digits give 0 to 9.
int SceneManagement::LevelIndex(std::string_view sceneName) {
    return IsLevel(sceneName) ? sceneName[kLevelDigitAt] - '0' : -1;
}

// An exact, case-sensitive match. The sixth character of "Tutorial" is 'i', so the tutorial does
// not count as a level.
bool SceneManagement::IsTutorial(std::string_view sceneName) {
    return sceneName == "Tutorial";
}

} // namespace game

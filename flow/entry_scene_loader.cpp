/*
 * Loads the scene at the configured build index as soon as the object starts; an index outside
 * 0..count - 1 is only logged as a warning, and the current scene stays.
 */
#include "flow/entry_scene_loader.h"

#include "core/scene_management.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(EntrySceneLoader) {
    t.Field("entrySceneIndex", &EntrySceneLoader::entrySceneIndex);
}

void EntrySceneLoader::Start() {
    if (entrySceneIndex < 0 || entrySceneIndex >= SceneManagement::Count()) {
        engine::LogWarning(
            engine::StringFormat("请确保游戏正式场景在BuildSetting中的索引为1.\r\n错误信息：{0}",
                                 "no scene at build index " + std::to_string(entrySceneIndex)),
            this);
        return;
    }
    SceneManagement::Load(entrySceneIndex);
}

} // namespace game

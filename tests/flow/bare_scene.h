#pragma once
// A level scene by its name and build index, without its content: for tests that build the
// level's objects themselves and only need the scene the game would be in.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/scene/scene_manager.h"

namespace game::testing_scenes {

// Loads the scene, lets the load take effect, then removes every root object the load brought,
// the ones it moved to the survivors' scene (the interface root, the launch settings) included.
inline void LoadBareScene(engine::Context& context, const std::string& name) {
    const auto roots = [] {
        std::vector<engine::GameObject*> found;
        for (engine::GameObject* object : engine::FindObjectsOfType<engine::GameObject>(true)) {
            if (object->transform()->parent() == nullptr) {
                found.push_back(object);
            }
        }
        return found;
    };
    const std::vector<engine::GameObject*> before = roots();
    ASSERT_TRUE(engine::SceneManager::LoadScene(name)) << name;
    context.Step(0.02);
    // At once, before anything the scene brought has started.
    for (engine::GameObject* root : roots()) {
        if (std::find(before.begin(), before.end(), root) == before.end()) {
            engine::DestroyImmediate(root);
        }
    }
}

} // namespace game::testing_scenes

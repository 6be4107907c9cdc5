#pragma once
// The difficulty service as enemies, guns and props meet it, with the factors a test wants: its
// table is cut down to the current factor and, one step above it, the previous one.

#include "core/locator.h"
#include "engine/core/core.h"
#include "flow/dynamic_difficulty_manager.h"

namespace game::difficulty_test {

inline void SetFactors(DynamicDifficultyManager& manager, float current, float previous) {
    manager.m_DifficultyLevels = {current, previous};
    manager.m_DifficultyIndex = 0;
}

// The first difficulty service of the context, registered as a level start finds it.
inline DynamicDifficultyManager* MakeDifficulty(float current, float previous = 1) {
    if (!Locator::Exists())
        engine::GameObject::Create("Locator")->AddComponent<Locator>();
    auto* manager =
        engine::GameObject::Create("LaunchController")->AddComponent<DynamicDifficultyManager>();
    SetFactors(*manager, current, previous);
    return manager;
}

} // namespace game::difficulty_test

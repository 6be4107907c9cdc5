#pragma once
// Switching a scene object that a screen refers to on or off; an unset or destroyed reference
// is passed over.

#include "engine/core/core.h"

namespace game {

inline void ShowObject(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.get())
        target->SetActive(shown);
}

} // namespace game

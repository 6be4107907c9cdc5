#pragma once
// A placeholder screens keep in their scenes; it has no behaviour of its own.

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

class AutoAndroidOff : public engine::Behaviour {
    TESSERA_TYPE(AutoAndroidOff, engine::Behaviour)
public:
    void OnEnable() override {}
};

} // namespace game

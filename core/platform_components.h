#pragma once
// Two components kept for scene data shared with other builds.

#include "engine/core/core.h"

namespace game {

// Hides the object it sits on as soon as it is enabled: the object belongs to another build.
class iOSGameObjectEnabler : public engine::Behaviour {
    TESSERA_TYPE(iOSGameObjectEnabler, engine::Behaviour)
public:
    void OnEnable() override;
};

// Marks an object of the connection check; it has no behaviour of its own.
class InternetPing : public engine::Behaviour {
    TESSERA_TYPE(InternetPing, engine::Behaviour)
};

} // namespace game

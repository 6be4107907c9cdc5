#pragma once
// The scenery conveyor's manager: holds the speed and the two pivots its modules run between.
// The latest one created is the instance the modules read (one per engine context).

#include <vector>

#include "engine/core/core.h"

namespace game {

class PlatformGeneratorManager : public engine::Behaviour {
    TESSERA_TYPE(PlatformGeneratorManager, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::GameObject>> blockTypes;     // module templates; kept
    std::vector<engine::Ref<engine::GameObject>> onSceneModules; // kept; nothing fills it
    float velocity = 1;                         // units per frame each module moves
    engine::Ref<engine::Transform> actionPivot; // modules jump back once their x reaches it
    engine::Ref<engine::Transform> originPivot; // ... to this x
    float actionPivotOffset = 25;               // kept

    // The manager of the current context; nullptr when there is none.
    static PlatformGeneratorManager* instance();

    void Awake() override;
};

} // namespace game

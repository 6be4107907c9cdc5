#pragma once
// The scene's off-screen indicator: a list of tracked objects toward which the HUD draws arrows
// at the screen edge while they are out of view. Spawners and enemies add and remove targets;
// targets destroyed without being removed drop out on their own.

#include <vector>

#include "engine/core/core.h"
#include "engine/math/color.h"

namespace engine::ui {

class OffScreenIndicator : public Behaviour {
    TESSERA_TYPE(OffScreenIndicator, Behaviour)
public:
    Color arrowColor = Color(1, 0, 0, 1);
    float edgeMargin = 24; // pixels between an arrow and the screen edge

    // Starts tracking target; a second add of the same target is ignored. Null is ignored.
    void AddIndicator(Transform* target);
    // Stops tracking target; untracked targets and null are ignored.
    void RemoveIndicator(Transform* target);
    bool IsTracking(const Transform* target) const;
    // The live targets in the order they were added (destroyed ones are dropped first).
    std::vector<Transform*> targets();
    int targetCount() { return static_cast<int>(targets().size()); }

    // The scene's indicator: the first active one, or null when the scene has none.
    static OffScreenIndicator* Find();

private:
    void Prune();
    std::vector<Ref<Transform>> targets_;
};

} // namespace engine::ui

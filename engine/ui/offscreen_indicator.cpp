/*
 * Keeps a duplicate-free list of references to tracked objects in the order added; entries whose
 * object was destroyed stay as null until targets() prunes them.
 */
#include "engine/ui/offscreen_indicator.h"

#include <algorithm>

namespace engine::ui {

TESSERA_REFLECT(OffScreenIndicator) {
    t.Field("arrowColor", &OffScreenIndicator::arrowColor);
    t.Field("edgeMargin", &OffScreenIndicator::edgeMargin);
}

void OffScreenIndicator::AddIndicator(Transform* target) {
    if (!target || IsTracking(target)) {
        return;
    }
    targets_.emplace_back(target);
}

void OffScreenIndicator::RemoveIndicator(Transform* target) {
    if (!target) {
        return;
    }
    std::erase_if(targets_, [target](const Ref<Transform>& t) { return t.get() == target; });
}

bool OffScreenIndicator::IsTracking(const Transform* target) const {
    // The null check on target matters: a destroyed entry also yields null and would otherwise
    // match.
    return target && std::any_of(targets_.begin(), targets_.end(),
                                 [target](const Ref<Transform>& t) { return t.get() == target; });
}

std::vector<Transform*> OffScreenIndicator::targets() {
    // Pruning first keeps null pointers out of the result and makes the reserved size exact.
    Prune();
    std::vector<Transform*> live;
    live.reserve(targets_.size());
    for (const auto& t : targets_) {
        live.push_back(t.get());
    }
    return live;
}

void OffScreenIndicator::Prune() {
    std::erase_if(targets_, [](const Ref<Transform>& t) { return !t; });
}

OffScreenIndicator* OffScreenIndicator::Find() {
    return FindObjectOfType<OffScreenIndicator>();
}

} // namespace engine::ui

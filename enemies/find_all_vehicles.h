#pragma once
// A holder's registry of the vehicle objects under it. Nothing reads the list yet.

#include <vector>

#include "engine/core/core.h"

namespace game {

class FindAllVehicles : public engine::Behaviour {
    TESSERA_TYPE(FindAllVehicles, engine::Behaviour)
public:
    // The last holder created in this engine context, or null.
    static FindAllVehicles* instance();

    // Every direct child of the holder except the one named "WayPoints".
    std::vector<engine::Ref<engine::GameObject>> vehicles;

    void Awake() override;
};

} // namespace game

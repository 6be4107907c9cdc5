/*
 * Gathers a holder's direct children in Awake and records that holder in a slot of the current
 * engine context, which instance() reads. A later Awake in the same context replaces the recorded
 * holder.
 */
#include "enemies/find_all_vehicles.h"

namespace game {

namespace {
struct FindAllVehiclesSlot {
    engine::Ref<FindAllVehicles> instance;
};
} // namespace

TESSERA_REFLECT(FindAllVehicles) {
    t.Field("vehicles", &FindAllVehicles::vehicles);
}

FindAllVehicles* FindAllVehicles::instance() {
    return engine::Context::Current().State<FindAllVehiclesSlot>().instance.get();
}

void FindAllVehicles::Awake() {
    engine::Context::Current().State<FindAllVehiclesSlot>().instance = this;
    // Emptied first so that a repeated Awake doesn't list the children twice.
    vehicles.clear();
    const engine::Transform* holder = transform();
    for (int i = 0; i < holder->childCount(); ++i) {
        engine::Transform* child = holder->GetChild(i);
        if (child && child->gameObject()->name() != "WayPoints") {
            vehicles.emplace_back(child->gameObject());
        }
    }
}

} // namespace game

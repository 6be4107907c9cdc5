/*
 * Finds the tank's components and hands them the player and the cube manager. GetVelocity is taken
 * from this object, the two controllers from its second child. The player's body goes to
 * GetVelocity, the player object to TankStateController and the manager to TankAIController; a
 * missing component is logged and the others are still wired.
 */
#include "enemies/tank_get_tank_references.h"

#include "economy/cube_pickup_manager.h"
#include "enemies/tank_ai_controller.h"
#include "enemies/tank_get_velocity.h"
#include "enemies/tank_state_controller.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"

namespace game {

TESSERA_REFLECT(GetTankReferences) {
    t.Field("_gv", &GetTankReferences::_gv);
    t.Field("_tsc", &GetTankReferences::_tsc);
    t.Field("_taic", &GetTankReferences::_taic);
    t.Operation("SetTankReferences", &GetTankReferences::SetTankReferences);
}

void GetTankReferences::SetTankReferences() {
    _gv = GetComponent<GetVelocity>();
    // Index 1 needs at least two children. With fewer, both controller references keep their
    // earlier values and the method goes on.
    if (transform()->childCount() > 1) {
        const engine::Transform* tank = transform()->GetChild(1);
        _tsc = tank->GetComponent<TankStateController>();
        _taic = tank->GetComponent<TankAIController>();
    } else {
        engine::LogWarning("GetTankReferences: the tank is expected as the second child", name());
    }

    engine::Log("Setting Tank References", name());
    const std::vector<engine::GameObject*> players =
        engine::GameObject::FindGameObjectsWithTag("Player");
    for (std::size_t i = 0; i < players.size(); ++i) {
        engine::Log(
            engine::StringFormat("name: {0}, index: {1}", players[i]->name(), static_cast<int>(i)),
            name());
    }
    // The scene lists the player the tank hunts second among the objects tagged "Player".
    if (players.size() < 2) {
        engine::LogWarning("GetTankReferences: fewer than two objects tagged \"Player\"; the tank "
                           "is not wired",
                           name());
        // The component references are already set here, but their player and CubeManager fields
        // stay untouched.
        return;
    }
    engine::GameObject* player = players[1];

    if (_gv) {
        // Null if the player has no Rigidbody; GetVelocity then skips its update.
        _gv->player = player->GetComponent<engine::Rigidbody>();
    } else {
        engine::Log("GetVelocity component not found", name());
    }
    if (_tsc) {
        _tsc->player = player;
    } else {
        engine::Log("TankStateController component not found", name());
    }
    if (_taic) {
        // Looked up by object name, so renaming that object in the scene leaves CubeManager as it
        // was, without a message.
        if (engine::GameObject* holder = engine::GameObject::Find("CubePickupManager")) {
            _taic->CubeManager = holder->GetComponent<CubePickupManager>();
        }
    } else {
        engine::Log("Tank AI Controller component not found", name());
    }
}

} // namespace game

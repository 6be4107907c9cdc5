/*
 * Switches the listed NPCs off at start and on at ActivateObject, both through SetNpcsActive,
 * which skips unset entries.
 */
#include "enemies/monster_item_trap.h"

#include "enemies/monster_trigger.h"

namespace game {

TESSERA_REFLECT(MonsterItemTrap) {
    t.Field("npcsToTrigger", &MonsterItemTrap::npcsToTrigger);
    t.Operation("ActivateObject", &MonsterItemTrap::ActivateObject);
}

void MonsterItemTrap::Start() {
    SetNpcsActive(npcsToTrigger, false);
}

void MonsterItemTrap::ActivateObject() {
    SetNpcsActive(npcsToTrigger, true);
}

} // namespace game

#include "core/lean_collider_damage.h"

#include "core/fps_player.h"

namespace game {

TESSERA_REFLECT(LeanColliderDamage) {
    t.Operation("ApplyDamage", &LeanColliderDamage::ApplyDamage);
}

// --- stubs: the behaviour is written against these declarations ---

void LeanColliderDamage::ApplyDamage(float) {}
void LeanColliderDamage::Start() {}

} // namespace game

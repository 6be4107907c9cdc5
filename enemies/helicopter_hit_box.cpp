/*
 * Passes damage dealt to this child box up to the HelicopterDamage above it, a link resolved once
 * at start; while no such component is known, the damage is dropped.
 */
#include "enemies/helicopter_hit_box.h"

#include "enemies/helicopter_damage.h"
#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(HelicopterHitBox) {
    t.Field("helicopterDamage", &HelicopterHitBox::helicopterDamage);
}

void HelicopterHitBox::Start() {
    if (!helicopterDamage) {
        helicopterDamage = GetComponentInParent<HelicopterDamage>();
    }
    if (!helicopterDamage) {
        engine::LogWarning("HelicopterHitBox: no HelicopterDamage above the box; hits are lost",
                           name());
    }
}

void HelicopterHitBox::ApplyDamage(int damage) {
    if (helicopterDamage) {
        helicopterDamage->ApplyDamage(damage);
    }
}

} // namespace game

#pragma once
// One striking limb of the melee demo character: its collider is switched on only while a
// punch or kick with that limb is under way, so a target dummy it touches knows it was hit.

#include "engine/core/core.h"

namespace game {

TESSERA_ENUM(eAttackLimb, int, Hand_L = 0, Hand_R = 1, Foot_L = 2, Foot_R = 3)

class AttackLimb : public engine::Behaviour {
    TESSERA_TYPE(AttackLimb, engine::Behaviour)
public:
    eAttackLimb type = eAttackLimb::Hand_L;

    eAttackLimb Type() const { return type; }
    // Switches the collider on the limb's object on or off.
    void Enable(bool on);
};

} // namespace game

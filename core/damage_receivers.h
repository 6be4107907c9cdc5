#pragma once
// Damage receivers of the enemy and vehicle code, as the player's weapons, the explosives and the
// mines see them. The enemy folder builds on this one, so its components implement these
// interfaces beside their engine base class and are found with
// `gameObject->GetComponent<TankDamageReceiver>()` and friends. The pointers found are valid for
// the current call only.

#include "engine/math/vector3.h"

namespace game {

// The legacy character health of the older soldiers (CharacterDamage).
class CharacterDamageReceiver {
public:
    virtual void ApplyDamage(float damage, engine::Vector3 attackDir,
                             engine::Vector3 attackerPos) = 0;

protected:
    ~CharacterDamageReceiver() = default;
};

// The flying helicopter's movement controller, which also takes damage
// (HelicopterMovementController).
class HelicopterHitReceiver {
public:
    virtual void TakeDamage(float damageTaken) = 0;

protected:
    ~HelicopterHitReceiver() = default;
};

// A tank's damage receiver (TankDamaged).
class TankDamageReceiver {
public:
    virtual void ApplyDamage(int damage) = 0;

protected:
    ~TankDamageReceiver() = default;
};

// The NPC helicopter's damage receiver (HelicopterDamage).
class HelicopterDamageReceiver {
public:
    virtual void ApplyDamage(int damage) = 0;

protected:
    ~HelicopterDamageReceiver() = default;
};

} // namespace game

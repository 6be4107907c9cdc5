#pragma once
// Mirrors of the game components that content objects carry: pickups, barrels, enemies of every
// generation, spider bots, the player's walker and the pickup spinner. Unless a class says
// otherwise, copy and paste move each member to and from the component's public field of the
// same name, and equality compares every member exactly.

#include <optional>

#include "core/ranges.h"
#include "core/weapon_id.h"
#include "enemies/enemy_types.h"
#include "enemies/enemy_weapon.h"
#include "proxies/component_proxy.h"

namespace game {

class FPSRigidBodyWalker;

// A mirror whose copy and paste are the same-named exchange.
template <class Derived>
class PlainProxyOf : public ProxyOf<Derived> {
public:
    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override {
        this->CopySameNamed(component);
        return component;
    }
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override {
        this->PasteSameNamed(component);
        return component;
    }
    bool Equals(const ComponentProxy* other) const override {
        const Derived* o = ProxyOf<Derived>::Same(other);
        return o && static_cast<const Derived*>(this)->Tie() == o->Tie();
    }
};

class AmmoPickupProxy : public PlainProxyOf<AmmoPickupProxy> {
public:
    static constexpr const char* kTypeName = "AmmoPickupProxy";
    int weaponNumber = 0;
    int ammoToAdd = 1;

    auto Tie() const { return std::tie(weaponNumber, ammoToAdd); }
    static void Reflect(engine::TypeBuilder<AmmoPickupProxy>& t);
};

class WeaponPickupProxy : public PlainProxyOf<WeaponPickupProxy> {
public:
    static constexpr const char* kTypeName = "WeaponPickupProxy";
    int weaponNumber = 0;
    bool removeOnUse = false;

    auto Tie() const { return std::tie(weaponNumber, removeOnUse); }
    static void Reflect(engine::TypeBuilder<WeaponPickupProxy>& t);
};

class WeaponPickupC17Proxy : public PlainProxyOf<WeaponPickupC17Proxy> {
public:
    static constexpr const char* kTypeName = "WeaponPickupC17Proxy";
    WeaponID weaponID = WeaponID::Unarmed;
    bool removeOnUse = false;

    auto Tie() const { return std::tie(weaponID, removeOnUse); }
    static void Reflect(engine::TypeBuilder<WeaponPickupC17Proxy>& t);
};

class HealthPickupProxy : public PlainProxyOf<HealthPickupProxy> {
public:
    static constexpr const char* kTypeName = "HealthPickupProxy";
    float healthToAdd = 25;

    auto Tie() const { return std::tie(healthToAdd); }
    static void Reflect(engine::TypeBuilder<HealthPickupProxy>& t);
};

class NPCAttackProxy : public PlainProxyOf<NPCAttackProxy> {
public:
    static constexpr const char* kTypeName = "NPCAttackProxy";
    float range = 100;
    float inaccuracy = 0.5f;
    float fireRate = 0.097f;
    int burstShots = 0;
    int randomShots = 0;
    float force = 20;
    float damage = 10;
    int bulletsPerClip = 50;
    int ammo = 150;
    float reloadTime = 1.75f;
    float flashTime = 0.02f;

    auto Tie() const {
        return std::tie(range, inaccuracy, fireRate, burstShots, randomShots, force, damage,
                        bulletsPerClip, ammo, reloadTime, flashTime);
    }
    static void Reflect(engine::TypeBuilder<NPCAttackProxy>& t);
};

class ExplosiveObjectProxy : public PlainProxyOf<ExplosiveObjectProxy> {
public:
    static constexpr const char* kTypeName = "ExplosiveObjectProxy";
    float explosionDamage = 200;
    float damageDelay = 0.2f;
    float blastForce = 15;
    float explosionHeight = 0.4f;
    float shockwaveHeight = 0.45f;
    float radius = 7;

    auto Tie() const {
        return std::tie(explosionDamage, damageDelay, blastForce, explosionHeight, shockwaveHeight,
                        radius);
    }
    static void Reflect(engine::TypeBuilder<ExplosiveObjectProxy>& t);
};

class SpiderbotControllerProxy : public PlainProxyOf<SpiderbotControllerProxy> {
public:
    static constexpr const char* kTypeName = "SpiderbotControllerProxy";
    bool minimalCalls = false;

    auto Tie() const { return std::tie(minimalCalls); }
    static void Reflect(engine::TypeBuilder<SpiderbotControllerProxy>& t);
};

class SpinProxy : public PlainProxyOf<SpinProxy> {
public:
    static constexpr const char* kTypeName = "SpinProxy";
    float speed = 0;

    auto Tie() const { return std::tie(speed); }
    static void Reflect(engine::TypeBuilder<SpinProxy>& t);
};

// Health lives in Stats' public fields here, so they are read and written directly.
class StatsProxy : public PlainProxyOf<StatsProxy> {
public:
    static constexpr const char* kTypeName = "StatsProxy";
    float health = 0;
    float maxHealth = 0;

    auto Tie() const { return std::tie(health, maxHealth); }
    static void Reflect(engine::TypeBuilder<StatsProxy>& t);
};

// Logs what it read ("Input: ...") and what the component holds after a paste ("Output: ...").
class AmmoPickupC17Proxy : public PlainProxyOf<AmmoPickupC17Proxy> {
public:
    static constexpr const char* kTypeName = "AmmoPickupC17Proxy";
    WeaponID weaponID = WeaponID::Unarmed;
    int weaponNumber = 0;
    int ammoToAdd = 1;

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    auto Tie() const { return std::tie(weaponID, weaponNumber, ammoToAdd); }
    static void Reflect(engine::TypeBuilder<AmmoPickupC17Proxy>& t);
};

// The waypoint soldier: 22 tuning values and the body's material.
class AIProxy : public PlainProxyOf<AIProxy> {
public:
    static constexpr const char* kTypeName = "AIProxy";
    float randomSpawnChance = 1;
    float runSpeed = 6;
    float walkSpeed = 1;
    float walkAnimSpeed = 1;
    float runAnimSpeed = 1;
    float pushPower = 5;
    float rotationSpeed = 5;
    bool targetPlayer = true;
    float shootRange = 15;
    float attackRange = 30;
    float listenRange = 30;
    float shotDuration = 0;
    float shootAnimSpeed = 1;
    float attackRangeAmt = 30;
    float sneakRangeMod = 0.4f;
    float dontComeCloserRange = 5;
    float delayShootTime = 0.35f;
    float eyeHeight = 2;
    bool doPatrol = true;
    bool patrolOnce = false;
    bool walkOnPatrol = true;
    bool Mine = false;
    AssetReference skinMaterial; // the object's primary material

    // The 22 values, then skinMaterial from the object's primary material.
    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    // The 22 values, then the primary material when skinMaterial names one.
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    std::vector<AssetReference> GetAllAssetReferences() const override { return {skinMaterial}; }
    auto Tie() const {
        return std::tie(randomSpawnChance, runSpeed, walkSpeed, walkAnimSpeed, runAnimSpeed,
                        pushPower, rotationSpeed, targetPlayer, shootRange, attackRange,
                        listenRange, shotDuration, shootAnimSpeed, attackRangeAmt, sneakRangeMod,
                        dontComeCloserRange, delayShootTime, eyeHeight, doPatrol, patrolOnce,
                        walkOnPatrol, Mine);
    }
    static void Reflect(engine::TypeBuilder<AIProxy>& t);
};

// The waypoint soldier's health. The component's EnemyCounters is an object, not the number
// the record keeps, so that member is neither read nor written.
class CharacterDamageProxy : public PlainProxyOf<CharacterDamageProxy> {
public:
    static constexpr const char* kTypeName = "CharacterDamageProxy";
    float hitPoints = 100;
    AssetReference deadReplacement; // the dead-body template
    int EnemyCounters = 0;
    bool notParent = false;
    bool removeBody = false;
    float bodyStayTime = 15;

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    // The values; the dead body only when the reference names a template that loads.
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    auto Tie() const {
        return std::tie(hitPoints, EnemyCounters, notParent, removeBody, bodyStayTime);
    }
    static void Reflect(engine::TypeBuilder<CharacterDamageProxy>& t);
};

class RemoveBodyProxy : public PlainProxyOf<RemoveBodyProxy> {
public:
    static constexpr const char* kTypeName = "RemoveBodyProxy";
    float bodyStayTime = 0;
    AssetReference GunPickup; // the gun template dropped with the body

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    // The stay time; the gun only when the reference names a template that loads.
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    auto Tie() const { return std::tie(bodyStayTime); }
    static void Reflect(engine::TypeBuilder<RemoveBodyProxy>& t);
};

// The navigation enemy (its fields live in BaseEnemy, reached by name). The records are copies:
// pasting one never ties two enemies to one record.
class EnemyProxy : public ProxyOf<EnemyProxy> {
public:
    static constexpr const char* kTypeName = "EnemyProxy";
    EnemyState _state = EnemyState::Init;
    EnemyBehaviour _behaviour;
    // Absent in a capture; the layout converters fill it with the speeds they carry over, and a
    // paste then writes it (rotation included) before walk and run.
    std::optional<EnemySpeed> _speed;
    float walk = 0;
    float run = 0;
    EnemyDistance _distance;
    AssetReference ragdollPrefab;
    AssetReference skinMaterial;

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    // _state, _behaviour (attack, explode, type), walk, run, _distance, the two references;
    // not _speed.
    bool Equals(const ComponentProxy* other) const override;
    std::vector<AssetReference> GetAllAssetReferences() const override { return {skinMaterial}; }
    static void Reflect(engine::TypeBuilder<EnemyProxy>& t);
};

// No members: copy and paste do nothing, and any two such records are equal.
class EnemyStateMachineProxy : public ProxyOf<EnemyStateMachineProxy> {
public:
    static constexpr const char* kTypeName = "EnemyStateMachineProxy";

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override {
        return component;
    }
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override {
        return component;
    }
    bool Equals(const ComponentProxy* other) const override;
    static void Reflect(engine::TypeBuilder<EnemyStateMachineProxy>&) {}
};

// The ground enemy's gun. Capturing sets the gun's scatter to -0.9..0.9 and, for a sniper (an
// object named "BlockNPC-Sniper..."), its fixed sniper values, on the record and on the live gun.
class EnemyWeaponProxy : public ProxyOf<EnemyWeaponProxy> {
public:
    static constexpr const char* kTypeName = "EnemyWeaponProxy";
    BaseEnemyWeapon::Properties properties;

    static constexpr const char* kSniperName = "BlockNPC-Sniper";
    // The capture's scatter: every captured or converted gun gets it.
    static FloatRange Inaccuracy() { return FloatRange(-0.9f, 0.9f); }
    // The sniper's values over whatever the record held.
    static void ApplySniperValues(BaseEnemyWeapon::Properties& properties);

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    static void Reflect(engine::TypeBuilder<EnemyWeaponProxy>& t);
};

// The player's walker. Copy stores the three speeds raised by 30 % (stairHeight as it is); paste
// writes the stored values, so a copy and a paste speed the walker up.
class FPSRigidBodyWalkerProxy : public ProxyOf<FPSRigidBodyWalkerProxy> {
public:
    static constexpr const char* kTypeName = "FPSRigidBodyWalkerProxy";
    static constexpr float kSpeedFactor = 1.3f;
    float walkSpeed = 4;
    float m_SlowWalkSpeed = 2;
    float sprintSpeed = 9;
    float stairHeight = 1;

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    // True when the walker's four current values are exactly the stored ones.
    bool Equals(const FPSRigidBodyWalker* walker) const;
    // Between two records: the four values.
    bool Equals(const ComponentProxy* other) const override;
    static void Reflect(engine::TypeBuilder<FPSRigidBodyWalkerProxy>& t);
};

} // namespace game

/*
 * Moves settings between live gameplay components and the mirror records that describe them. The
 * mirrors list their fields for reflection; some need no more than that here, while others add
 * their own capture, paste and comparison where a value is a template, a material, a field reached
 * by name or a speed to be scaled. Where a component is cast to its mirrored type, another type
 * throws before any value moves. Template and material references that do not resolve leave the
 * component's own in place, so an incomplete record does not strip an object.
 */
#include "proxies/game_proxies.h"

#include "core/ammo_pickup.h"
#include "core/fps_rigid_body_walker.h"
#include "enemies/character_damage.h"
#include "enemies/enemy.h"
#include "enemies/remove_body.h"
#include "engine/base/format.h"
#include "engine/render/material.h"
#include "proxies/extension_methods.h"

namespace game {

namespace {

// The component as the mirrored type; another type is a caller's error (std::bad_cast).
template <class C>
C& As(engine::Component& component) {
    return dynamic_cast<C&>(component);
}

// A template the reference names and that loads; nullptr otherwise. Pastes keep what the
// component holds when a record cannot name its template (a record made without identifiers).
engine::GameObject* ResolvedTemplate(const AssetReference& reference) {
    return reference.As<engine::GameObject>();
}

} // namespace

TESSERA_PROXY(AmmoPickupProxy);
TESSERA_PROXY(WeaponPickupProxy);
TESSERA_PROXY(WeaponPickupC17Proxy);
TESSERA_PROXY(HealthPickupProxy);
TESSERA_PROXY(NPCAttackProxy);
TESSERA_PROXY(ExplosiveObjectProxy);
TESSERA_PROXY(SpiderbotControllerProxy);
TESSERA_PROXY(SpinProxy);
TESSERA_PROXY(StatsProxy);
TESSERA_PROXY(AmmoPickupC17Proxy);
TESSERA_PROXY(AIProxy);
TESSERA_PROXY(CharacterDamageProxy);
TESSERA_PROXY(RemoveBodyProxy);
TESSERA_PROXY(EnemyProxy);
TESSERA_PROXY(EnemyStateMachineProxy);
TESSERA_PROXY(EnemyWeaponProxy);
TESSERA_PROXY(FPSRigidBodyWalkerProxy);

// The mirrors from here to StatsProxy hold plain values, so the field list is all they have in
// this source. A value added to one of them has to be listed here too if reflection is to see it.
void AmmoPickupProxy::Reflect(engine::TypeBuilder<AmmoPickupProxy>& t) {
    t.Field("weaponNumber", &AmmoPickupProxy::weaponNumber);
    t.Field("ammoToAdd", &AmmoPickupProxy::ammoToAdd);
}

void WeaponPickupProxy::Reflect(engine::TypeBuilder<WeaponPickupProxy>& t) {
    t.Field("weaponNumber", &WeaponPickupProxy::weaponNumber);
    t.Field("removeOnUse", &WeaponPickupProxy::removeOnUse);
}

void WeaponPickupC17Proxy::Reflect(engine::TypeBuilder<WeaponPickupC17Proxy>& t) {
    // This record names its weapon by weaponID where WeaponPickupProxy uses weaponNumber, so the
    // two have only removeOnUse in common.
    t.Field("weaponID", &WeaponPickupC17Proxy::weaponID);
    t.Field("removeOnUse", &WeaponPickupC17Proxy::removeOnUse);
}

void HealthPickupProxy::Reflect(engine::TypeBuilder<HealthPickupProxy>& t) {
    t.Field("healthToAdd", &HealthPickupProxy::healthToAdd);
}

void NPCAttackProxy::Reflect(engine::TypeBuilder<NPCAttackProxy>& t) {
    t.Field("range", &NPCAttackProxy::range);
    t.Field("inaccuracy", &NPCAttackProxy::inaccuracy);
    t.Field("fireRate", &NPCAttackProxy::fireRate);
    t.Field("burstShots", &NPCAttackProxy::burstShots);
    t.Field("randomShots", &NPCAttackProxy::randomShots);
    t.Field("force", &NPCAttackProxy::force);
    t.Field("damage", &NPCAttackProxy::damage);
    t.Field("bulletsPerClip", &NPCAttackProxy::bulletsPerClip);
    t.Field("ammo", &NPCAttackProxy::ammo);
    t.Field("reloadTime", &NPCAttackProxy::reloadTime);
    t.Field("flashTime", &NPCAttackProxy::flashTime);
}

void ExplosiveObjectProxy::Reflect(engine::TypeBuilder<ExplosiveObjectProxy>& t) {
    t.Field("explosionDamage", &ExplosiveObjectProxy::explosionDamage);
    t.Field("damageDelay", &ExplosiveObjectProxy::damageDelay);
    t.Field("blastForce", &ExplosiveObjectProxy::blastForce);
    t.Field("explosionHeight", &ExplosiveObjectProxy::explosionHeight);
    t.Field("shockwaveHeight", &ExplosiveObjectProxy::shockwaveHeight);
    t.Field("radius", &ExplosiveObjectProxy::radius);
}

void SpiderbotControllerProxy::Reflect(engine::TypeBuilder<SpiderbotControllerProxy>& t) {
    t.Field("minimalCalls", &SpiderbotControllerProxy::minimalCalls);
}

void SpinProxy::Reflect(engine::TypeBuilder<SpinProxy>& t) {
    t.Field("speed", &SpinProxy::speed);
}

void StatsProxy::Reflect(engine::TypeBuilder<StatsProxy>& t) {
    t.Field("health", &StatsProxy::health);
    t.Field("maxHealth", &StatsProxy::maxHealth);
}

// ---------------------------------------------------------------------------------------------

void AmmoPickupC17Proxy::Reflect(engine::TypeBuilder<AmmoPickupC17Proxy>& t) {
    t.Field("weaponID", &AmmoPickupC17Proxy::weaponID);
    t.Field("weaponNumber", &AmmoPickupC17Proxy::weaponNumber);
    t.Field("ammoToAdd", &AmmoPickupC17Proxy::ammoToAdd);
}

engine::Component& AmmoPickupC17Proxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    // The cast comes first, so a wrong component type throws before the mirror or the log is
    // touched.
    const auto& pickup = As<AmmoPickupC17>(component);
    CopySameNamed(pickup);
    engine::Log(engine::StringFormat("Input: weaponID {0}, Number: {1}, ammo {2}",
                                     engine::EnumName(pickup.weaponID), pickup.weaponNumber,
                                     pickup.ammoToAdd));
    return component;
}

engine::Component&
AmmoPickupC17Proxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    // A read-only view of the same object that the paste writes to, so the log after it shows the
    // new values.
    const auto& pickup = As<AmmoPickupC17>(component);
    PasteSameNamed(component);
    engine::Log(engine::StringFormat("Output: weaponID {0}, Number: {1}, ammo {2}",
                                     engine::EnumName(pickup.weaponID), pickup.weaponNumber,
                                     pickup.ammoToAdd));
    return component;
}

// ---------------------------------------------------------------------------------------------

void AIProxy::Reflect(engine::TypeBuilder<AIProxy>& t) {
    t.Field("randomSpawnChance", &AIProxy::randomSpawnChance);
    t.Field("runSpeed", &AIProxy::runSpeed);
    t.Field("walkSpeed", &AIProxy::walkSpeed);
    t.Field("walkAnimSpeed", &AIProxy::walkAnimSpeed);
    t.Field("runAnimSpeed", &AIProxy::runAnimSpeed);
    t.Field("pushPower", &AIProxy::pushPower);
    t.Field("rotationSpeed", &AIProxy::rotationSpeed);
    t.Field("targetPlayer", &AIProxy::targetPlayer);
    t.Field("shootRange", &AIProxy::shootRange);
    t.Field("attackRange", &AIProxy::attackRange);
    t.Field("listenRange", &AIProxy::listenRange);
    t.Field("shotDuration", &AIProxy::shotDuration);
    t.Field("shootAnimSpeed", &AIProxy::shootAnimSpeed);
    t.Field("attackRangeAmt", &AIProxy::attackRangeAmt);
    t.Field("sneakRangeMod", &AIProxy::sneakRangeMod);
    t.Field("dontComeCloserRange", &AIProxy::dontComeCloserRange);
    t.Field("delayShootTime", &AIProxy::delayShootTime);
    t.Field("eyeHeight", &AIProxy::eyeHeight);
    t.Field("doPatrol", &AIProxy::doPatrol);
    t.Field("patrolOnce", &AIProxy::patrolOnce);
    t.Field("walkOnPatrol", &AIProxy::walkOnPatrol);
    t.Field("Mine", &AIProxy::Mine);
    t.Field("skinMaterial", &AIProxy::skinMaterial);
}

engine::Component& AIProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    CopySameNamed(component);
    // The material belongs to the object's primary renderer and not to the AI component, so it is
    // fetched apart from the same-named values. It is the shared material, or nullptr when the
    // object has no renderer.
    skinMaterial =
        AssetReference(EnemyExporterExtensionMethods::FindPrimaryMaterial(*component.gameObject()));
    return component;
}

engine::Component& AIProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    PasteSameNamed(component);
    // A record without a material leaves the renderer's own in place. One whose material does not
    // load passes nullptr on, and SetPrimaryMaterial then changes nothing.
    if (!skinMaterial.IsNullAssetReference()) {
        EnemyExporterExtensionMethods::SetPrimaryMaterial(*component.gameObject(),
                                                          skinMaterial.As<engine::Material>());
    }
    return component;
}

bool AIProxy::Equals(const ComponentProxy* other) const {
    // Same gives nullptr when the other record cannot be compared with this one, and the && then
    // stops before o is read. Tie covers the plain values, and the material reference is compared
    // through its own Equals.
    const AIProxy* o = Same(other);
    return o && Tie() == o->Tie() && skinMaterial.Equals(&o->skinMaterial);
}

// ---------------------------------------------------------------------------------------------

void CharacterDamageProxy::Reflect(engine::TypeBuilder<CharacterDamageProxy>& t) {
    t.Field("hitPoints", &CharacterDamageProxy::hitPoints);
    t.Field("deadReplacement", &CharacterDamageProxy::deadReplacement);
    t.Field("EnemyCounters", &CharacterDamageProxy::EnemyCounters);
    t.Field("notParent", &CharacterDamageProxy::notParent);
    t.Field("removeBody", &CharacterDamageProxy::removeBody);
    t.Field("bodyStayTime", &CharacterDamageProxy::bodyStayTime);
}

engine::Component&
CharacterDamageProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    const auto& damage = As<CharacterDamage>(component);
    CopySameNamed(damage);
    // The component holds the template itself and the record a reference to it, so this field is
    // converted by hand after the plain ones.
    deadReplacement = AssetReference(damage.deadReplacement.get());
    return component;
}

engine::Component&
CharacterDamageProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    auto& damage = As<CharacterDamage>(component);
    PasteSameNamed(damage);
    // Because an unresolved reference is skipped, pasting a record without a deadReplacement does
    // not clear the one the component has.
    if (engine::GameObject* body = ResolvedTemplate(deadReplacement)) {
        damage.deadReplacement = body;
    }
    return component;
}

bool CharacterDamageProxy::Equals(const ComponentProxy* other) const {
    const CharacterDamageProxy* o = Same(other);
    return o && Tie() == o->Tie() && deadReplacement.Equals(&o->deadReplacement);
}

// ---------------------------------------------------------------------------------------------

void RemoveBodyProxy::Reflect(engine::TypeBuilder<RemoveBodyProxy>& t) {
    t.Field("bodyStayTime", &RemoveBodyProxy::bodyStayTime);
    t.Field("GunPickup", &RemoveBodyProxy::GunPickup);
}

engine::Component& RemoveBodyProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    const auto& body = As<RemoveBody>(component);
    CopySameNamed(body);
    // GunPickup is turned from a live template into a reference, as deadReplacement is in
    // CharacterDamageProxy.
    GunPickup = AssetReference(body.GunPickup.get());
    return component;
}

engine::Component&
RemoveBodyProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    auto& body = As<RemoveBody>(component);
    PasteSameNamed(body);
    // Assigned only when the template loads, so pasting can replace the gun but not remove it.
    if (engine::GameObject* gun = ResolvedTemplate(GunPickup)) {
        body.GunPickup = gun;
    }
    return component;
}

bool RemoveBodyProxy::Equals(const ComponentProxy* other) const {
    const RemoveBodyProxy* o = Same(other);
    return o && Tie() == o->Tie() && GunPickup.Equals(&o->GunPickup);
}

// ---------------------------------------------------------------------------------------------

void EnemyProxy::Reflect(engine::TypeBuilder<EnemyProxy>& t) {
    t.Field("_state", &EnemyProxy::_state);
    t.Field("_behaviour", &EnemyProxy::_behaviour);
    t.Field("_speed", &EnemyProxy::_speed);
    t.Field("walk", &EnemyProxy::walk);
    t.Field("run", &EnemyProxy::run);
    t.Field("_distance", &EnemyProxy::_distance);
    t.Field("ragdollPrefab", &EnemyProxy::ragdollPrefab);
    t.Field("skinMaterial", &EnemyProxy::skinMaterial);
}

engine::Component& EnemyProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    const auto& enemy = As<Enemy>(component);
    // These three are read by field name as text, so renaming one in Enemy has to be repeated here
    // and in the paste; the compiler does not check the strings.
    _state = GetFieldValue<EnemyState>(enemy, "_state");
    _behaviour = GetFieldValue<EnemyBehaviour>(enemy, "_behaviour");
    _distance = GetFieldValue<EnemyDistance>(enemy, "_distance");
    // walk and run go through Enemy's accessors. _speed is not read at all: it stays as the mirror
    // had it, and the paste writes it only when a record supplies it.
    walk = enemy.walk();
    run = enemy.run();
    ragdollPrefab = AssetReference(enemy.ragdollPrefab().get());
    skinMaterial =
        AssetReference(EnemyExporterExtensionMethods::FindPrimaryMaterial(*enemy.gameObject()));
    return component;
}

engine::Component& EnemyProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    auto& enemy = As<Enemy>(component);
    SetFieldValue(enemy, "_state", _state);
    SetFieldValue(enemy, "_behaviour", _behaviour);
    SetFieldValue(enemy, "_distance", _distance);
    // An absent _speed leaves the enemy's current one; a value that is present, 0 included, is
    // written.
    if (_speed) {
        SetFieldValue(enemy, "_speed", *_speed);
    }
    enemy.SetWalk(walk);
    enemy.SetRun(run);
    if (engine::GameObject* ragdoll = ResolvedTemplate(ragdollPrefab)) {
        enemy.SetRagdollPrefab(ragdoll);
    }
    // The material goes to the renderer found from the enemy's object, which can sit on a child
    // and not on the enemy itself.
    if (!skinMaterial.IsNullAssetReference()) {
        EnemyExporterExtensionMethods::SetPrimaryMaterial(*enemy.gameObject(),
                                                          skinMaterial.As<engine::Material>());
    }
    return component;
}

bool EnemyProxy::Equals(const ComponentProxy* other) const {
    const EnemyProxy* o = Same(other);
    // _speed is left out, so two records that differ only in it count as equal.
    return o && _state == o->_state && _behaviour == o->_behaviour && walk == o->walk &&
           run == o->run && _distance == o->_distance && ragdollPrefab.Equals(&o->ragdollPrefab) &&
           skinMaterial.Equals(&o->skinMaterial);
}

bool EnemyStateMachineProxy::Equals(const ComponentProxy* other) const {
    // No values are compared, so two records are equal as soon as the other one exists and is of
    // this exact class.
    return other && engine::IsExactClass<EnemyStateMachineProxy>(*other);
}

// ---------------------------------------------------------------------------------------------

void EnemyWeaponProxy::Reflect(engine::TypeBuilder<EnemyWeaponProxy>& t) {
    t.Field("properties", &EnemyWeaponProxy::properties);
}

void EnemyWeaponProxy::ApplySniperValues(BaseEnemyWeapon::Properties& properties) {
    // Five values are fixed here, and the rest of properties, inaccuracy among them, keep what the
    // caller set.
    properties.damage = 10;
    properties.burstShots = 0;
    properties.randomShots = 0;
    properties.range = 160;
    properties.fireRate = 3;
}

engine::Component& EnemyWeaponProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    auto& gun = As<EnemyWeapon>(component);
    // Capturing an EnemyWeapon writes to the live component: inaccuracy is replaced first, then
    // the sniper values go in if the name contains kSniperName, and only then is the whole set
    // copied. Component and record therefore agree afterwards; copying earlier would leave these
    // changes out of the record.
    gun.properties.inaccuracy = Inaccuracy();
    // The text may stand anywhere in the name and its case counts, so a number added after it
    // still matches.
    if (gun.name().find(kSniperName) != std::string::npos) {
        ApplySniperValues(gun.properties);
    }
    properties = gun.properties;
    return component;
}

engine::Component&
EnemyWeaponProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    // The whole block is replaced, inaccuracy included. The name is not looked at here, since the
    // sniper values enter at capture.
    As<EnemyWeapon>(component).properties = properties;
    return component;
}

bool EnemyWeaponProxy::Equals(const ComponentProxy* other) const {
    const EnemyWeaponProxy* o = Same(other);
    return o && properties == o->properties;
}

// ---------------------------------------------------------------------------------------------

void FPSRigidBodyWalkerProxy::Reflect(engine::TypeBuilder<FPSRigidBodyWalkerProxy>& t) {
    t.Field("walkSpeed", &FPSRigidBodyWalkerProxy::walkSpeed);
    t.Field("m_SlowWalkSpeed", &FPSRigidBodyWalkerProxy::m_SlowWalkSpeed);
    t.Field("sprintSpeed", &FPSRigidBodyWalkerProxy::sprintSpeed);
    t.Field("stairHeight", &FPSRigidBodyWalkerProxy::stairHeight);
}

engine::Component&
FPSRigidBodyWalkerProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    const auto& walker = As<FPSRigidBodyWalker>(component);
    // The three speeds are scaled on the way in and stairHeight is not. The paste writes them back
    // without dividing, so a walker captured and then pasted onto itself ends with kSpeedFactor
    // times its old speeds, and doing it twice applies the factor squared.
    walkSpeed = walker.walkSpeed * kSpeedFactor;
    m_SlowWalkSpeed = walker.m_SlowWalkSpeed * kSpeedFactor;
    sprintSpeed = walker.sprintSpeed * kSpeedFactor;
    stairHeight = walker.stairHeight;
    return component;
}

engine::Component&
FPSRigidBodyWalkerProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    auto& walker = As<FPSRigidBodyWalker>(component);
    walker.walkSpeed = walkSpeed;
    walker.m_SlowWalkSpeed = m_SlowWalkSpeed;
    walker.sprintSpeed = sprintSpeed;
    walker.stairHeight = stairHeight;
    return component;
}

bool FPSRigidBodyWalkerProxy::Equals(const FPSRigidBodyWalker* walker) const {
    // Compares with the walker's present, unscaled values: it holds right after a paste onto that
    // walker, but right after a capture only if the scaling changed nothing.
    return walker && walkSpeed == walker->walkSpeed && m_SlowWalkSpeed == walker->m_SlowWalkSpeed &&
           sprintSpeed == walker->sprintSpeed && stairHeight == walker->stairHeight;
}

bool FPSRigidBodyWalkerProxy::Equals(const ComponentProxy* other) const {
    // Both sides are records, so the speeds compare without the factor, and the values must be
    // exactly equal, with no tolerance.
    const FPSRigidBodyWalkerProxy* o = Same(other);
    return o && walkSpeed == o->walkSpeed && m_SlowWalkSpeed == o->m_SlowWalkSpeed &&
           sprintSpeed == o->sprintSpeed && stairHeight == o->stairHeight;
}

} // namespace game

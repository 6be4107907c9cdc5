/*
 * Turns a capture of an older object layout into one that fits the current template, one supported
 * pair of layouts at a time. A table maps each pair to a converter's class and operation names; a
 * lookup finds the row, fetches the registered function by name and calls it with the old capture
 * and a freshly made host. The converters share a few helpers that read entries by position and
 * class, so a missing or unexpected entry leaves the host's value in place instead of failing.
 * Proxies are held by shared pointers, so a helper that hands over a whole record leaves both
 * captures pointing at the same object, while field-by-field copies keep them separate.
 */
#include "proxies/converter.h"

#include <algorithm>
#include <array>

#include "engine/base/format.h"
#include "proxies/engine_proxies.h"
#include "proxies/game_proxies.h"

namespace game {

namespace {

using RT = RecognizedType;

// The two layouts alone select a row; the names only have to match a registration. The C16Enemy to
// C18Enemy row, for instance, runs the class registered as C18toC18_1Enemy. Text fields must not
// be null, since the conversion step dereferences the first log line to test for an empty string.
constexpr std::array<ConverterRow, 13> kRows{{
    {RT::C10Enemy, RT::C16Enemy, "C10toC16Enemy", "ConvertC10ToC16Enemy", "",
     "Unable to convert C10 to C16 enemy. CODE SHOULD NEVER GET HERE"},
    {RT::C16Enemy, RT::C18Enemy, "C18toC18_1Enemy", "ConvertC18ToC18_1Enemy", "",
     "Unable to convert C18 to C18_1 enemy. CODE SHOULD NEVER GET HERE"},
    {RT::C10AmmoPickup, RT::C17AmmoPickup, "C10toC17AmmoPickup", "ConvertC10ToC17AmmoPickup", "",
     "Unable to convert C10 to C17 ammoPickup. CODE SHOULD NEVER GET HERE"},
    {RT::C10AmmoPickupStyle2, RT::C17AmmoPickupStyle2, "C10toC17AmmoPickup1",
     "ConvertC10ToC17AmmoPickup1", "",
     "Unable to convert C10 to C17 ammoPickup. CODE SHOULD NEVER GET HERE"},
    {RT::C10WeaponPickup, RT::C17WeaponPickup, "C10toC17WeaponPickup",
     "ConvertC10ToC17WeaponPickup", "",
     "Unable to convert C10 to C17 WeaponPickup. CODE SHOULD NEVER GET HERE"},
    {RT::C17WeaponPickup, RT::C18WeaponPickup, "C17toC18WeaponPickup",
     "ConvertC17ToC18WeaponPickup", "",
     "Unable to convert C17 to C18 WeaponPickup. CODE SHOULD NEVER GET HERE"},
    {RT::C10SpiderBot, RT::C16SpiderBot, "C10toC16SpiderBot", "ConvertC10toC16SpiderBot", "",
     "Unable to convert C10 to C16 SpiderBot. CODE SHOULD NEVER GET HERE"},
    {RT::C18SpiderBot, RT::C18_1SpiderBot, "C18toC18_1SpiderBot", "ConvertC18toC18_1SpiderBot", "",
     "Unable to convert C18 to C18_1 SpiderBot. CODE SHOULD NEVER GET HERE"},
    {RT::C16SpiderBot, RT::C18aSpiderBot, "C16toC18aSpiderBot", "ConvertC16toC18aSpiderBot", "",
     "Unable to convert C16 to C18a SpiderBot. CODE SHOULD NEVER GET HERE"},
    {RT::C16_3SpiderBot, RT::C16SpiderBot, "C16_3toC16SpiderBot", "ConvertC16_3toC16SpiderBot", "",
     "Unable to convert C16_3 to C16 SpiderBot. CODE SHOULD NEVER GET HERE"},
    {RT::C10ExplosiveBarrel, RT::C16ExplosiveBarrelType2, "C10toC16Barrel", "ConvertC10ToC16Barrel",
     "Converting Barrels", "Unable to convert C10 to C16 Barrel. CODE SHOULD NEVER GET HERE"},
    {RT::C10HealthPickup, RT::C20HealthPickup, "C10toC20HealthPickup",
     "ConvertC10Toc20HealthPickup", "Converting Health pickups",
     "Unable to convert C10 to C20 Health pickup. CODE SHOULD NEVER GET HERE"},
    {RT::C17AmmoPickup, RT::C20AmmoPickup, "C17toC20AmmoPickup", "ConvertC17ToC20AmmoPickup",
     "Converting C17 to C20 Ammo pickups",
     "Unable to convert C17 to C20 Ammo Pickup. CODE SHOULD NEVER GET HERE"},
}};

// The proxy at an entry position as the class that position implies; nullptr when the entry is
// missing or holds another class.
template <class P>
std::shared_ptr<P> EntryAs(const GameObjectProxy& capture, std::size_t index) {
    // Covers both a capture without a component list and one shorter than the layout expects, so
    // callers can ask for a fixed position without checking the size first.
    if (!capture.components || index >= capture.components->size()) {
        return nullptr;
    }
    // The cast yields null for an empty entry or another class. Otherwise the result shares
    // ownership with the entry, so writing through it changes the capture itself, even though the
    // capture is passed as const.
    return std::dynamic_pointer_cast<P>((*capture.components)[index].proxy);
}

// The old proxy object itself at the host's position, when the old one is of the host's class.
template <class P>
void MoveEntry(const GameObjectProxy& old, std::size_t from, GameObjectProxy& host,
               std::size_t to) {
    // Despite the name, the old capture keeps its entry: only this local pointer is moved from.
    // Afterwards both captures refer to one proxy object, and a later edit through the host would
    // show up in the old capture too.
    std::shared_ptr<P> moved = EntryAs<P>(old, from);
    // If either side lacks the position, or the old entry has another class, the host keeps the
    // template's entry untouched.
    if (!moved || !host.components || to >= host.components->size()) {
        return;
    }
    ComponentDetails& entry = (*host.components)[to];
    // The class of the entry being replaced is not checked, so the target index has to be the
    // right one for the host's layout.
    entry.proxy = std::move(moved);
    // The flag belongs to the template's entry and would otherwise stay with the carried proxy.
    entry.ignored = false;
}

// Steps every converter starts with: the old name and template, and (unless it keeps its own)
// the old transform record itself.
GameObjectProxy& TakeIdentity(const GameObjectProxy& old, GameObjectProxy& host,
                              bool takeTransform = true) {
    host.name = old.name;
    host.prefabDetails = old.prefabDetails;
    if (takeTransform) {
        // Entry 0 is the transform in both layouts. After this the host shares the old transform
        // object, so a converter that needs to alter the transform has to opt out.
        MoveEntry<TransformProxy>(old, 0, host, 0);
    }
    return host;
}

// A waypoint soldier's tuning as the navigation enemy's: speeds, reaction and distances.
void CarryWaypointSoldier(const AIProxy& ai, float rotation, EnemyProxy& enemy) {
    enemy.skinMaterial = ai.skinMaterial;
    enemy.walk = ai.walkSpeed;
    enemy.run = ai.runSpeed;
    // The speeds go into both the plain fields and the speed record, because a later conversion
    // reads the record first and uses the plain fields only when it is absent. Rotation is a
    // parameter since the callers take it from different places.
    enemy._speed = EnemySpeed{.walk = ai.walkSpeed, .run = ai.runSpeed, .rotation = rotation};
    enemy._behaviour.attack = ai.targetPlayer;
    enemy._behaviour.explode = ai.Mine;
    enemy._distance.stop = ai.dontComeCloserRange;
    // The range names shift between the two classes: the old shooting range becomes the attack
    // distance, and the old attack range becomes the follow distance. With shootRange 15 and
    // attackRange 30, the enemy gets attack 15 and follow 30.
    enemy._distance.attack = ai.shootRange;
    enemy._distance.follow = ai.attackRange;
    enemy._distance.listen = ai.listenRange;
}

// Accepts null so callers can pass the result of an entry lookup directly; the template's size
// then stays.
void CarryAgentSize(float radius, float height, NavMeshAgentProxy* agent) {
    if (agent) {
        agent->radius = radius;
        agent->height = height;
    }
}

void LogEntries(const GameObjectProxy& capture) {
    if (capture.components) {
        for (const ComponentDetails& entry : *capture.components) {
            engine::Log(entry.ToString());
        }
    }
}

// "{count},{entry}, {entry}, ..." as the ammunition converter logs a capture.
std::string EntryList(const GameObjectProxy& capture) {
    std::string entries;
    if (capture.components) {
        for (const ComponentDetails& entry : *capture.components) {
            // The separator follows each entry, the last included: two entries a and b give "2,a,
            // b, ", and a capture without components gives "0,".
            entries += entry.ToString() + ", ";
        }
    }
    return engine::StringFormat("{0},{1}", capture.components ? capture.components->size() : 0,
                                entries);
}

void CarryAmmo(const GameObjectProxy& old, GameObjectProxy& host) {
    const auto ammo = EntryAs<AmmoPickupProxy>(old, 2);
    const auto target = EntryAs<AmmoPickupC17Proxy>(host, 3);
    if (ammo && target) {
        // The number is reinterpreted as the enumerator with the same value, so weaponNumber 3
        // becomes the WeaponID whose value is 3. This relies on both numberings agreeing.
        target->weaponID = static_cast<WeaponID>(ammo->weaponNumber);
        target->ammoToAdd = ammo->ammoToAdd;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

std::span<const ConverterRow> Converter::Rows() {
    return kRows;
}

// Matches one direct step and does not chain rows: C10AmmoPickup to C20AmmoPickup finds nothing,
// although C10 to C17 and C17 to C20 both exist. The returned pointer refers to the constant table
// and stays valid for the whole run.
const ConverterRow* Converter::FindRow(RecognizedType from, RecognizedType to) {
    const auto row = std::ranges::find_if(
        kRows, [&](const ConverterRow& r) { return r.from == from && r.to == to; });
    return row == kRows.end() ? nullptr : &*row;
}

std::optional<GameObjectProxy> Converter::UpdateIfNeeded(const GameObjectProxy& proxy,
                                                         engine::GameObject& prefab) {
    const GameObjectIdentifier identifier;
    const RecognizedType from = identifier.Identify(proxy);
    const RecognizedType to = identifier.Identify(prefab);
    // The template is captured lazily, so equal layouts or an unsupported pair cost no capture.
    // Holding the prefab by reference is fine because the callback is used only before this call
    // returns.
    return Convert(proxy, from, to, [&prefab] { return GameObjectProxy(prefab); });
}

std::optional<GameObjectProxy>
Converter::Convert(const GameObjectProxy& proxy, RecognizedType from, RecognizedType to,
                   const std::function<GameObjectProxy()>& makeHost) {
    // Equal layouts end here without logging, which tells a finished conversion apart from a
    // failed one in the log, as both return nothing.
    if (from == to) {
        return std::nullopt;
    }
    if (const ConverterRow* row = FindRow(from, to)) {
        if (*row->firstLine) {
            engine::Log(row->firstLine);
        }
        const ConverterClass* found = engine::NamedRegistry<ConverterClass>::Find(row->className);
        // Both names must match the registration, compared as text including case. A class
        // registered under another operation name counts as missing.
        if (found && found->operation == row->operation) {
            return found->convert(proxy, makeHost());
        }
        // Execution continues to the general error below, so a row whose converter is not found
        // logs two errors, while a pair without a row logs only the second.
        engine::LogError(row->error);
    }
    engine::LogError("Could not import object \"" + proxy.name.value_or("") + "\"" +
                     engine::StringFormat(" (type: {0}) onto prefab type {1}",
                                          engine::EnumName(from), engine::EnumName(to)));
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Positions are entry indexes of the layouts' component lists (game_object_identifier.cpp).

TESSERA_CONVERTER(C10toC16Enemy, ConvertC10ToC16Enemy);
// The macro turns both arguments into strings, so their spelling must equal the table's exactly,
// down to "To" against "to" in the operation names. A new pair needs a table row as well as a
// registration here.
TESSERA_CONVERTER(C18toC18_1Enemy, ConvertC18ToC18_1Enemy);
TESSERA_CONVERTER(C10toC17AmmoPickup, ConvertC10ToC17AmmoPickup);
TESSERA_CONVERTER(C10toC17AmmoPickup1, ConvertC10ToC17AmmoPickup1);
TESSERA_CONVERTER(C10toC17WeaponPickup, ConvertC10ToC17WeaponPickup);
TESSERA_CONVERTER(C17toC18WeaponPickup, ConvertC17ToC18WeaponPickup);
TESSERA_CONVERTER(C10toC16SpiderBot, ConvertC10toC16SpiderBot);
TESSERA_CONVERTER(C18toC18_1SpiderBot, ConvertC18toC18_1SpiderBot);
TESSERA_CONVERTER(C16toC18aSpiderBot, ConvertC16toC18aSpiderBot);
TESSERA_CONVERTER(C16_3toC16SpiderBot, ConvertC16_3toC16SpiderBot);
TESSERA_CONVERTER(C10toC16Barrel, ConvertC10ToC16Barrel);
TESSERA_CONVERTER(C10toC20HealthPickup, ConvertC10Toc20HealthPickup);
TESSERA_CONVERTER(C17toC20AmmoPickup, ConvertC17ToC20AmmoPickup);

// Old: 1 character controller, 2 AI, 3 CharacterDamage, 4 NPCAttack, 5 audio source.
// Host: 1 agent, 3 Enemy, 5 EnemyWeapon, 6 Stats, 7 audio source.
GameObjectProxy C10toC16Enemy::ConvertC10ToC16Enemy(const GameObjectProxy& old,
                                                    GameObjectProxy host) {
    TakeIdentity(old, host);
    const auto controller = EntryAs<CharacterControllerProxy>(old, 1);
    const auto ai = EntryAs<AIProxy>(old, 2);
    const auto damage = EntryAs<CharacterDamageProxy>(old, 3);
    const auto attack = EntryAs<NPCAttackProxy>(old, 4);
    if (const auto enemy = EntryAs<EnemyProxy>(host, 3); enemy && ai) {
        // The soldier's rotation speed is a fixed 10 here, whereas the spider bot conversion takes
        // it from the old AI.
        CarryWaypointSoldier(*ai, 10, *enemy);
    }
    if (controller) {
        CarryAgentSize(controller->radius, controller->height,
                       EntryAs<NavMeshAgentProxy>(host, 1).get());
    }
    if (const auto stats = EntryAs<StatsProxy>(host, 6); stats && damage) {
        // The old class offers one figure, used for both values: 80 hit points become 80 of 80
        // health.
        stats->health = damage->hitPoints;
        stats->maxHealth = damage->hitPoints;
    }
    if (const auto gun = EntryAs<EnemyWeaponProxy>(host, 5); gun && attack) {
        BaseEnemyWeapon::Properties& p = gun->properties;
        p.range = attack->range;
        // Inaccuracy comes from the weapon class, not from the old attack record; the neighbouring
        // values are copied across.
        p.inaccuracy = EnemyWeaponProxy::Inaccuracy();
        p.fireRate = attack->fireRate;
        p.burstShots = attack->burstShots;
        p.force = attack->force;
        p.damage = attack->damage;
        p.maxBullets = attack->bulletsPerClip;
        p.flashTime = attack->flashTime;
        p.randomShots = attack->randomShots;
        // Runs after the copies so that whatever the sniper values set wins over the old attack's
        // numbers. The choice rests on the old object's name containing the sniper name anywhere,
        // with matching case; an object without a name is treated as an ordinary gun.
        if (old.name && old.name->find(EnemyWeaponProxy::kSniperName) != std::string::npos) {
            EnemyWeaponProxy::ApplySniperValues(p);
        }
    }
    MoveEntry<AudioSourceProxy>(old, 5, host, 7);
    return host;
}

// Enemy, state machine and audio source carried; agent, collider, gun, Stats and body stay the
// template's.
GameObjectProxy C18toC18_1Enemy::ConvertC18ToC18_1Enemy(const GameObjectProxy& old,
                                                        GameObjectProxy host) {
    TakeIdentity(old, host);
    // Both layouts use the same classes at these positions, so whole records are handed over
    // rather than mapped field by field.
    MoveEntry<EnemyProxy>(old, 3, host, 3);
    MoveEntry<EnemyStateMachineProxy>(old, 4, host, 4);
    MoveEntry<AudioSourceProxy>(old, 7, host, 7);
    return host;
}

// Old 2 AmmoPickup into host 3 AmmoPickupC17: the weapon number becomes the weapon.
GameObjectProxy C10toC17AmmoPickup::ConvertC10ToC17AmmoPickup(const GameObjectProxy& old,
                                                              GameObjectProxy host) {
    TakeIdentity(old, host);
    CarryAmmo(old, host);
    return host;
}

GameObjectProxy C10toC17AmmoPickup1::ConvertC10ToC17AmmoPickup1(const GameObjectProxy& old,
                                                                GameObjectProxy host) {
    // Reuses the other converter with its positions, old 2 and host 3, so a change there applies
    // here as well.
    return C10toC17AmmoPickup::ConvertC10ToC17AmmoPickup(old, std::move(host));
}

// Old 2 WeaponPickup into host 3 WeaponPickupC17; removeOnUse stays the template's.
GameObjectProxy C10toC17WeaponPickup::ConvertC10ToC17WeaponPickup(const GameObjectProxy& old,
                                                                  GameObjectProxy host) {
    engine::Log("C10 components length: " +
                std::to_string(old.components ? old.components->size() : 0));
    LogEntries(old);
    TakeIdentity(old, host);
    const auto pickup = EntryAs<WeaponPickupProxy>(old, 2);
    if (const auto target = EntryAs<WeaponPickupC17Proxy>(host, 3); pickup && target) {
        target->weaponID = static_cast<WeaponID>(pickup->weaponNumber);
    }
    return host;
}

// The template's own transform record, lifted to 1 unit above the old position: the newest
// pickups spin in the air. Weapon and spin speed stay the template's.
GameObjectProxy C17toC18WeaponPickup::ConvertC17ToC18WeaponPickup(const GameObjectProxy& old,
                                                                  GameObjectProxy host) {
    // Taking the old transform would make both lookups below return the same object, and lifting
    // it would then move the old capture too. Keeping the template's record also preserves its
    // rotation and scale: an old height of 2 simply becomes 3.
    TakeIdentity(old, host, /*takeTransform=*/false);
    const auto from = EntryAs<TransformProxy>(old, 0);
    if (const auto transform = EntryAs<TransformProxy>(host, 0); from && transform) {
        transform->position = from->position + engine::Vector3::up();
    }
    return host;
}

// Old: 1 audio source, 2 ExplosiveObject, 3 character controller, 4 AI.
// Host: 1 agent, 3 ExplosiveObject, 4 Enemy, 7 audio source; Stats stays the template's.
GameObjectProxy C10toC16SpiderBot::ConvertC10toC16SpiderBot(const GameObjectProxy& old,
                                                            GameObjectProxy host) {
    TakeIdentity(old, host);
    const auto explosive = EntryAs<ExplosiveObjectProxy>(old, 2);
    const auto controller = EntryAs<CharacterControllerProxy>(old, 3);
    const auto ai = EntryAs<AIProxy>(old, 4);
    if (const auto enemy = EntryAs<EnemyProxy>(host, 4); enemy && ai) {
        CarryWaypointSoldier(*ai, ai->rotationSpeed, *enemy);
    }
    if (controller) {
        CarryAgentSize(controller->radius, controller->height,
                       EntryAs<NavMeshAgentProxy>(host, 1).get());
    }
    // Assigns the values into the host's own object instead of sharing the old one, so the two
    // captures stay independent for this entry and its ignored flag is left alone.
    if (const auto target = EntryAs<ExplosiveObjectProxy>(host, 3); target && explosive) {
        *target = *explosive;
    }
    MoveEntry<AudioSourceProxy>(old, 1, host, 7);
    return host;
}

GameObjectProxy C18toC18_1SpiderBot::ConvertC18toC18_1SpiderBot(const GameObjectProxy& old,
                                                                GameObjectProxy host) {
    // Only the name, template details and transform are carried. The helper returns a reference to
    // the local host, from which the result is copied before the parameter goes away.
    return TakeIdentity(old, host);
}

GameObjectProxy C16toC18aSpiderBot::ConvertC16toC18aSpiderBot(const GameObjectProxy& old,
                                                              GameObjectProxy host) {
    return TakeIdentity(old, host);
}

// Old and host: 1 agent, 4 Enemy, 7 audio source. A capture leaves the old speed record
// absent; its walk and run then carry the speeds and the rotation stays the template's.
GameObjectProxy C16_3toC16SpiderBot::ConvertC16_3toC16SpiderBot(const GameObjectProxy& old,
                                                                GameObjectProxy host) {
    TakeIdentity(old, host);
    if (const auto agent = EntryAs<NavMeshAgentProxy>(old, 1)) {
        CarryAgentSize(agent->radius, agent->height, EntryAs<NavMeshAgentProxy>(host, 1).get());
    }
    const auto from = EntryAs<EnemyProxy>(old, 4);
    if (const auto enemy = EntryAs<EnemyProxy>(host, 4); enemy && from) {
        // An existing speed record is taken whole, rotation included. Without one, walk 2 and run
        // 5 on a template rotating at 8 give 2, 5 and 8; if the template has no record either, the
        // rotation is the default of EnemySpeed.
        const EnemySpeed speed = from->_speed.value_or(
            EnemySpeed{.walk = from->walk,
                       .run = from->run,
                       .rotation = enemy->_speed.value_or(EnemySpeed{}).rotation});
        enemy->_speed = speed;
        // Keeps the plain fields equal to the record just stored, as the waypoint soldier mapping
        // does.
        enemy->walk = speed.walk;
        enemy->run = speed.run;
        // Only these two behaviour settings are carried, so the rest of the template's behaviour
        // survives; the distances below are replaced as a whole.
        enemy->_behaviour.attack = from->_behaviour.attack;
        enemy->_behaviour.explode = from->_behaviour.explode;
        enemy->_distance = from->_distance;
    }
    MoveEntry<AudioSourceProxy>(old, 7, host, 7);
    return host;
}

// Old 5 audio source and 6 ExplosiveObject carried; the new Stats gets 50 maximum health (its
// current health stays the template's).
GameObjectProxy C10toC16Barrel::ConvertC10ToC16Barrel(const GameObjectProxy& old,
                                                      GameObjectProxy host) {
    TakeIdentity(old, host);
    MoveEntry<AudioSourceProxy>(old, 5, host, 5);
    MoveEntry<ExplosiveObjectProxy>(old, 6, host, 6);
    if (const auto stats = EntryAs<StatsProxy>(host, 7)) {
        stats->maxHealth = 50;
    }
    return host;
}

// Old 3 HealthPickup into host 1: only the amount of health.
GameObjectProxy C10toC20HealthPickup::ConvertC10Toc20HealthPickup(const GameObjectProxy& old,
                                                                  GameObjectProxy host) {
    TakeIdentity(old, host);
    const auto pickup = EntryAs<HealthPickupProxy>(old, 3);
    // Both sides hold the same class, yet only the amount is copied: moving the record would also
    // overwrite the template's other settings.
    if (const auto target = EntryAs<HealthPickupProxy>(host, 1); pickup && target) {
        target->healthToAdd = pickup->healthToAdd;
    }
    return host;
}

// Old and host 3 AmmoPickupC17: the weapon and the amount.
GameObjectProxy C17toC20AmmoPickup::ConvertC17ToC20AmmoPickup(const GameObjectProxy& old,
                                                              GameObjectProxy host) {
    // Logged before any change, so the second line shows the host as captured from the template.
    engine::Log("C17Components: " + EntryList(old));
    engine::Log("C20Components: " + EntryList(host));
    TakeIdentity(old, host);
    const auto pickup = EntryAs<AmmoPickupC17Proxy>(old, 3);
    if (const auto target = EntryAs<AmmoPickupC17Proxy>(host, 3); pickup && target) {
        // Both sides already use WeaponID, so no conversion from a number is needed, unlike in the
        // step from C10.
        target->weaponID = pickup->weaponID;
        target->ammoToAdd = pickup->ammoToAdd;
    }
    return host;
}

} // namespace game

// Each row of the layout converters' table, from a hand-made record of the older layout onto a
// capture of the newer one; two rows also through a placement in the scene.

#include "core/explosive_object.h"
#include "core/stats.h"
#include "core/weapon_pickup.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "proxies/converter.h"
#include "proxies/engine_proxies.h"
#include "proxies/spin.h"
#include "tests/proxies/proxy_fixture.h"

namespace game::proxy_test {

namespace {

// A record of the layout's component list made by hand, as older content was written: a fresh
// mirror for every entry that has one, the rest ignored.
GameObjectProxy Record(RecognizedType layout, const std::string& name) {
    GameObjectProxy record;
    record.name = name;
    // The component list is optional and starts unset here, so it has to be created before the
    // loop can append through it.
    record.components.emplace();
    const std::vector<std::string> ignore = record.componentsToIgnore;
    for (const std::string& type :
         GameObjectIdentifier::RecognizedTypes()[static_cast<std::size_t>(layout)]) {
        ComponentDetails entry;
        entry.name = type;
        const bool listed = std::find(ignore.begin(), ignore.end(), type) != ignore.end();
        // The mirror's type name is the component's name plus "Proxy", so "Stats" asks for
        // "StatsProxy". Types on the record's own ignore list are never asked for and keep a null
        // proxy.
        entry.proxy = listed ? nullptr : CreateProxy(type + "Proxy");
        // The flag follows the pointer, not the list: a type for which no mirror could be made is
        // marked ignored as well.
        entry.ignored = !entry.proxy;
        // Ignored types are appended too, so an entry's index equals its place in the layout's
        // type list. The numbers passed to Entry and ProxyAt throughout the tests rely on this.
        record.components->push_back(std::move(entry));
    }
    return record;
}

// Looks up the mirror at a layout index and casts it to the expected type. The reference is
// writable even for a const record, and copies of a record share their mirrors, so a write after a
// conversion can show up in the old, host and result records at once.
template <class P>
P& Entry(const GameObjectProxy& record, std::size_t index) {
    auto* proxy = dynamic_cast<P*>((*record.components)[index].proxy.get());
    EXPECT_NE(proxy, nullptr) << index;
    static P none;
    return proxy ? *proxy : none;
}

// Gives the bare address for identity checks: equal addresses mean the record itself was carried
// over, not merely equal values. An ignored entry gives null.
const ComponentProxy* ProxyAt(const GameObjectProxy& record, std::size_t index) {
    return (*record.components)[index].proxy.get();
}

// Runs the table's row for the two layouts with a hand-made host.
GameObjectProxy Converted(const GameObjectProxy& old, RecognizedType from, RecognizedType to,
                          const GameObjectProxy& host) {
    // The host comes from a callback, which hands out a copy whose mirrors are still those of the
    // caller's host. That is why tests can compare result entries with host entries by address.
    std::optional<GameObjectProxy> result =
        Converter::Convert(old, from, to, [&host] { return host; });
    EXPECT_TRUE(result.has_value());
    // A refused conversion has already failed the expectation above; falling back to the host
    // gives the remaining checks a full component list to index.
    return result.value_or(host);
}

class ConverterTest : public ProxyTest {
protected:
    // Every record converts to the host's names, with the old name and template details.
    static void ExpectIdentity(const GameObjectProxy& result, const GameObjectProxy& old,
                               RecognizedType layout) {
        EXPECT_EQ(result.name, old.name);
        EXPECT_TRUE(result.prefabDetails.Equals(&old.prefabDetails));
        // The layout is worked out afresh from the finished record, so a result with a missing or
        // misplaced component would not pass on the strength of the layout requested.
        EXPECT_EQ(GameObjectIdentifier().Identify(result), layout);
    }
};

} // namespace

TEST_F(ConverterTest, AWaypointSoldierBecomesANavigationEnemyWithItsTuningAndGun) {
    // Both passes use the same numbers and differ only in name, so any difference in the resulting
    // gun comes from the "BlockNPC-Sniper" prefix.
    for (const std::string name : {"BlockNPC-Sniper 3", "Rifleman"}) {
        const bool sniper = name.starts_with("BlockNPC-Sniper");
        GameObjectProxy old = Record(RecognizedType::C10Enemy, name);
        // Template details are set to something other than their defaults, so the identity check
        // can tell the old record's details from the host's.
        old.prefabDetails.hasPrefab = true;
        old.prefabDetails.guid = "templates/enemies/Old Soldier.json";
        auto& controller = Entry<CharacterControllerProxy>(old, 1);
        controller.radius = 0.6f;
        controller.height = 1.9f;
        auto& ai = Entry<AIProxy>(old, 2);
        ai.walkSpeed = 2;
        ai.runSpeed = 7;
        ai.targetPlayer = false;
        ai.Mine = true;
        ai.dontComeCloserRange = 3;
        // The range names shift meaning between layouts: the old shootRange of 11 becomes the new
        // attack distance, while the old attackRange of 25 becomes follow. Matching them by name
        // would swap the two behaviours.
        ai.shootRange = 11;
        ai.attackRange = 25;
        ai.listenRange = 33;
        ai.skinMaterial.SetGuid("materials/world/SoldierBody.mat");
        Entry<CharacterDamageProxy>(old, 3).hitPoints = 80;
        auto& attack = Entry<NPCAttackProxy>(old, 4);
        attack.range = 90;
        attack.fireRate = 0.2f;
        attack.burstShots = 4;
        attack.randomShots = 2;
        attack.force = 30;
        attack.damage = 15;
        attack.bulletsPerClip = 40;
        attack.flashTime = 0.05f;
        attack.reloadTime = 9;

        GameObjectProxy host = Record(RecognizedType::C16Enemy, "Soldier");
        // The host's 1 bullet here and 5 health below differ from the old record's 40 and 80, so a
        // value that was not carried over shows up.
        Entry<EnemyWeaponProxy>(host, 5).properties.maxBullets = 1;
        Entry<StatsProxy>(host, 6).health = 5;
        const GameObjectProxy result =
            Converted(old, RecognizedType::C10Enemy, RecognizedType::C16Enemy, host);
        ExpectIdentity(result, old, RecognizedType::C16Enemy);
        EXPECT_EQ(ProxyAt(result, 0), ProxyAt(old, 0)); // the old transform record itself
        EXPECT_EQ(ProxyAt(result, 7), ProxyAt(old, 5)); // and its audio source

        const auto& agent = Entry<NavMeshAgentProxy>(result, 1);
        EXPECT_EQ(agent.radius, 0.6f);
        EXPECT_EQ(agent.height, 1.9f);
        const auto& enemy = Entry<EnemyProxy>(result, 3);
        EXPECT_EQ(enemy.walk, 2);
        EXPECT_EQ(enemy.run, 7);
        // The speed record is optional, so the test must stop here if it is absent, before the
        // next line reads through it.
        ASSERT_TRUE(enemy._speed);
        // This test sets no rotation speed on either record, so 10 is what a soldier gets when
        // nobody chose one.
        EXPECT_EQ(enemy._speed->rotation, 10);
        // The attack flag comes from targetPlayer, false above, and the explode flag from Mine,
        // true above.
        EXPECT_FALSE(enemy._behaviour.attack);
        EXPECT_TRUE(enemy._behaviour.explode);
        EXPECT_EQ(enemy._distance,
                  (EnemyDistance{.stop = 3, .attack = 11, .follow = 25, .listen = 33}));
        EXPECT_TRUE(enemy.skinMaterial.Equals(&ai.skinMaterial));
        EXPECT_EQ(Entry<StatsProxy>(result, 6).health, 80);
        // The old layout has a single hitPoints number, which fills both fields: 80 becomes 80 of
        // 80, replacing the host's 5.
        EXPECT_EQ(Entry<StatsProxy>(result, 6).maxHealth, 80);

        const BaseEnemyWeapon::Properties& gun = Entry<EnemyWeaponProxy>(result, 5).properties;
        // A sniper's range, fire rate, damage and shot counts are replaced by fixed values, so the
        // old 90 becomes 160. Any other name keeps the old numbers. Force, clip size and flash
        // time below are carried over for both.
        EXPECT_EQ(gun.range, sniper ? 160 : 90) << name;
        EXPECT_EQ(gun.fireRate, sniper ? 3 : 0.2f) << name;
        EXPECT_EQ(gun.damage, sniper ? 10 : 15) << name;
        EXPECT_EQ(gun.burstShots, sniper ? 0 : 4) << name;
        EXPECT_EQ(gun.randomShots, sniper ? 0 : 2) << name;
        EXPECT_EQ(gun.force, 30);
        EXPECT_EQ(gun.maxBullets, 40);
        EXPECT_EQ(gun.flashTime, 0.05f);
        EXPECT_EQ(gun.inaccuracy, FloatRange(-0.9f, 0.9f));
    }
}

TEST_F(ConverterTest, ANavigationEnemyCarriesItsBehaviourAndSoundOntoTheNewerTemplate) {
    GameObjectProxy old = Record(RecognizedType::C16Enemy, "Guard");
    Entry<EnemyProxy>(old, 3)._distance.listen = 99;
    Entry<StatsProxy>(old, 6).maxHealth = 500;
    GameObjectProxy host = Record(RecognizedType::C18Enemy, "Soldier");
    // The old record says 500 and the template 100, so the final check shows which side the health
    // came from.
    Entry<StatsProxy>(host, 6).maxHealth = 100;
    const GameObjectProxy result =
        Converted(old, RecognizedType::C16Enemy, RecognizedType::C18Enemy, host);
    ExpectIdentity(result, old, RecognizedType::C18Enemy);
    // These entries sit at the same index in both layouts and are passed on as the same objects,
    // so the listen distance of 99 needs no copying of its own.
    for (const std::size_t moved : {0u, 3u, 4u, 7u}) {
        EXPECT_EQ(ProxyAt(result, moved), ProxyAt(old, moved)) << moved;
    }
    EXPECT_EQ(ProxyAt(result, 6), ProxyAt(host, 6)); // Stats stays the template's
    EXPECT_EQ(Entry<StatsProxy>(result, 6).maxHealth, 100);
}

TEST_F(ConverterTest, OldAmmunitionOfBothStylesGivesItsWeaponNumberAsTheWeapon) {
    const struct {
        RecognizedType from, to;
    } rows[] = {{RecognizedType::C10AmmoPickup, RecognizedType::C17AmmoPickup},
                {RecognizedType::C10AmmoPickupStyle2, RecognizedType::C17AmmoPickupStyle2}};
    for (const auto& row : rows) {
        GameObjectProxy old = Record(row.from, "Ammo");
        // The old layout names its weapon by number only. Number 5 has to come out as the AK47
        // identifier, and the pickup moves from index 2 to index 3.
        Entry<AmmoPickupProxy>(old, 2).weaponNumber = 5;
        Entry<AmmoPickupProxy>(old, 2).ammoToAdd = 30;
        const GameObjectProxy result = Converted(old, row.from, row.to, Record(row.to, "Ammo T"));
        EXPECT_EQ(result.name, "Ammo");
        EXPECT_EQ(Entry<AmmoPickupC17Proxy>(result, 3).weaponID, WeaponID::AK47);
        EXPECT_EQ(Entry<AmmoPickupC17Proxy>(result, 3).ammoToAdd, 30);
    }
}

TEST_F(ConverterTest, AnOldWeaponPickupGivesItsNumberAndKeepsTheTemplatesRemoval) {
    GameObjectProxy old = Record(RecognizedType::C10WeaponPickup, "Shotgun Pickup");
    Entry<WeaponPickupProxy>(old, 2).weaponNumber = 3;
    Entry<WeaponPickupProxy>(old, 2).removeOnUse = false;
    GameObjectProxy host = Record(RecognizedType::C17WeaponPickup, "Pickup");
    // The old record says false and the template true, so a true result can only be the
    // template's.
    Entry<WeaponPickupC17Proxy>(host, 3).removeOnUse = true;
    // The capture must exist before the conversion runs, since the messages checked below are
    // written during it.
    engine::LogCapture log;
    const GameObjectProxy result =
        Converted(old, RecognizedType::C10WeaponPickup, RecognizedType::C17WeaponPickup, host);
    ExpectIdentity(result, old, RecognizedType::C17WeaponPickup);
    EXPECT_EQ(Entry<WeaponPickupC17Proxy>(result, 3).weaponID, WeaponID::Shotgun);
    EXPECT_TRUE(Entry<WeaponPickupC17Proxy>(result, 3).removeOnUse);
    // The logged length counts ignored entries too, which is why the Rigidbody is still listed
    // although it has no mirror.
    EXPECT_TRUE(log.Contains("C10 components length: 4")) << Messages(log);
    EXPECT_TRUE(log.Contains("ignored Rigidbody"));
}

TEST_F(ConverterTest, ANewerWeaponPickupFloatsOneUnitHigherWithTheTemplatesPose) {
    engine::GameObject* prefab = engine::GameObject::Create("Spinning Pickup");
    // A position far from the old record's makes it obvious if the template's place leaks into the
    // result.
    prefab->transform()->SetPosition({100, 100, 100});
    prefab->transform()->SetRotation(engine::Quaternion::Euler(0, 45, 0));
    prefab->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
    // The order of these calls sets the indices read below: after the transform come the collider
    // at 1, the body at 2, the pickup at 3 and the spin at 4.
    prefab->AddComponent<engine::BoxCollider>();
    prefab->AddComponent<engine::Rigidbody>();
    prefab->AddComponent<WeaponPickupC17>()->weaponID = WeaponID::Sniper;
    prefab->AddComponent<Spin>()->speed = 90;

    GameObjectProxy old = Record(RecognizedType::C17WeaponPickup, "M1911 Pickup");
    Entry<TransformProxy>(old, 0).position = {4, 2, -1};
    Entry<WeaponPickupC17Proxy>(old, 3).weaponID = WeaponID::M1911;
    // This enters one step earlier than the other tests: both layouts are recognised from the
    // record and the live template instead of being named by the caller.
    const std::optional<GameObjectProxy> result = Converter::UpdateIfNeeded(old, *prefab);
    ASSERT_TRUE(result);
    ExpectIdentity(*result, old, RecognizedType::C18WeaponPickup);
    const auto& pose = Entry<TransformProxy>(*result, 0);
    // Only the position comes from the old record, raised by one: (4, 2, -1) becomes (4, 3, -1).
    // Rotation and scale are the template's.
    EXPECT_EQ(pose.position, engine::Vector3(4, 3, -1));
    EXPECT_TRUE(TransformProxy::SameRotation(pose.rotation, engine::Quaternion::Euler(0, 45, 0)));
    EXPECT_EQ(pose.scale, engine::Vector3(1.5f, 1.5f, 1.5f));
    // The weapon is the template's Sniper, not the old record's M1911, so on this row the template
    // placed decides which weapon appears.
    EXPECT_EQ(Entry<WeaponPickupC17Proxy>(*result, 3).weaponID, WeaponID::Sniper);
    EXPECT_EQ(Entry<SpinProxy>(*result, 4).speed, 90);
}

TEST_F(ConverterTest, AWaypointSpiderBecomesANavigationSpiderWithItsExplosive) {
    GameObjectProxy old = Record(RecognizedType::C10SpiderBot, "Spider");
    auto& explosive = Entry<ExplosiveObjectProxy>(old, 2);
    explosive.explosionDamage = 120;
    explosive.radius = 9;
    explosive.damageDelay = 0.5f;
    Entry<CharacterControllerProxy>(old, 3).radius = 0.3f;
    auto& ai = Entry<AIProxy>(old, 4);
    ai.walkSpeed = 3;
    ai.runSpeed = 8;
    ai.rotationSpeed = 12;
    ai.listenRange = 14;
    GameObjectProxy host = Record(RecognizedType::C16SpiderBot, "Spider T");
    Entry<StatsProxy>(host, 6).maxHealth = 20;
    const GameObjectProxy result =
        Converted(old, RecognizedType::C10SpiderBot, RecognizedType::C16SpiderBot, host);
    ExpectIdentity(result, old, RecognizedType::C16SpiderBot);
    EXPECT_EQ(Entry<NavMeshAgentProxy>(result, 1).radius, 0.3f);
    EXPECT_TRUE(Entry<ExplosiveObjectProxy>(result, 3).Equals(&explosive));
    EXPECT_NE(ProxyAt(result, 3), ProxyAt(old, 2)); // values carried, not the record
    const auto& enemy = Entry<EnemyProxy>(result, 4);
    // Unlike the soldier test, the rotation speed is set on the old record here, and its 12
    // arrives unchanged with the walk and run speeds.
    EXPECT_EQ(enemy._speed, (EnemySpeed{.walk = 3, .run = 8, .rotation = 12}));
    EXPECT_EQ(enemy._distance.listen, 14);
    EXPECT_EQ(ProxyAt(result, 7), ProxyAt(old, 1));
    // Nothing in the old record is set for health, and the template's 20 stands.
    EXPECT_EQ(Entry<StatsProxy>(result, 6).maxHealth, 20);
}

TEST_F(ConverterTest, SpidersOfTheSameBodyCarryOnlyTheirPose) {
    const struct {
        RecognizedType from, to;
    } rows[] = {{RecognizedType::C18SpiderBot, RecognizedType::C18_1SpiderBot},
                {RecognizedType::C16SpiderBot, RecognizedType::C18aSpiderBot}};
    for (const auto& row : rows) {
        GameObjectProxy old = Record(row.from, "Spider");
        Entry<TransformProxy>(old, 0).position = {1, 2, 3};
        const GameObjectProxy host = Record(row.to, "Spider T");
        const GameObjectProxy result = Converted(old, row.from, row.to, host);
        ExpectIdentity(result, old, row.to);
        EXPECT_EQ(ProxyAt(result, 0), ProxyAt(old, 0));
        // Starts at 1 because entry 0, the transform, is the one taken from the old record.
        // Entries ignored in both records compare as null with null.
        for (std::size_t i = 1; i < result.components->size(); ++i) {
            EXPECT_EQ(ProxyAt(result, i), ProxyAt(host, i)) << i;
        }
    }
}

TEST_F(ConverterTest, ASpiderWithoutABodyKeepsItsAgentSizeSpeedsAndDistances) {
    // Older records may hold speeds only in the plain walk and run fields, so the conversion is
    // run both with and without the separate speed record.
    for (const bool withSpeedRecord : {true, false}) {
        GameObjectProxy old = Record(RecognizedType::C16_3SpiderBot, "Spider");
        Entry<NavMeshAgentProxy>(old, 1).radius = 0.4f;
        Entry<NavMeshAgentProxy>(old, 1).height = 0.7f;
        auto& from = Entry<EnemyProxy>(old, 4);
        from.walk = 2;
        from.run = 5;
        if (withSpeedRecord) {
            from._speed = EnemySpeed{.walk = 2, .run = 5, .rotation = 7};
        }
        from._behaviour.explode = true;
        from._distance.stop = 1;
        GameObjectProxy host = Record(RecognizedType::C16SpiderBot, "Spider T");
        // The host's 1, 1 and 4 differ from all the old speeds, so each number in the result can
        // be traced to its source.
        Entry<EnemyProxy>(host, 4)._speed = EnemySpeed{.walk = 1, .run = 1, .rotation = 4};
        const GameObjectProxy result =
            Converted(old, RecognizedType::C16_3SpiderBot, RecognizedType::C16SpiderBot, host);
        ExpectIdentity(result, old, RecognizedType::C16SpiderBot);
        EXPECT_EQ(Entry<NavMeshAgentProxy>(result, 1).height, 0.7f);
        const auto& enemy = Entry<EnemyProxy>(result, 4);
        // With a speed record the result is 2, 5, 7. Without one, walk and run come from the plain
        // fields and only the rotation falls back to the host's, giving 2, 5, 4.
        EXPECT_EQ(enemy._speed,
                  (EnemySpeed{.walk = 2, .run = 5, .rotation = withSpeedRecord ? 7.0f : 4.0f}));
        EXPECT_EQ(enemy.run, 5);
        EXPECT_TRUE(enemy._behaviour.explode);
        EXPECT_EQ(enemy._distance, from._distance);
        EXPECT_EQ(ProxyAt(result, 7), ProxyAt(old, 7));
    }
}

TEST_F(ConverterTest, AnOldBarrelPlacedOntoTheNewTemplateKeepsItsBlastAndGetsHealth) {
    const engine::Json tree = {
        {"name", "Barrel Type2"},
        {"components",
         {{{"type", "MeshFilter"}},
          {{"type", "MeshRenderer"}},
          {{"type", "MeshCollider"}},
          {{"type", "Rigidbody"}},
          {{"type", "AudioSource"}},
          {{"type", "ExplosiveObject"}},
          {{"type", "Stats"}, {"fields", {{"health", 30}, {"maxHealth", 100}}}}}}};
    // The template must be registered before the record is placed, because placement finds it by
    // the path in the record's details: "tests/Barrel Type2" here is "templates/tests/Barrel
    // Type2.json" there.
    ASSERT_NE(engine::Templates::Add("tests/Barrel Type2", tree, "test"), nullptr);

    GameObjectProxy old = Record(RecognizedType::C10ExplosiveBarrel, "Old Barrel");
    old.prefabDetails.hasPrefab = true;
    old.prefabDetails.guid = "templates/tests/Barrel Type2.json";
    Entry<TransformProxy>(old, 0).position = {6, 0, 2};
    Entry<ExplosiveObjectProxy>(old, 6).explosionDamage = 120;
    Entry<ExplosiveObjectProxy>(old, 6).radius = 9;
    engine::GameObject* parent = engine::GameObject::Create("Barrels");
    engine::LogCapture log;
    ASSERT_TRUE(old.PlaceInScene(parent->transform()));
    EXPECT_TRUE(log.Contains("Converting Barrels"));

    // Checked with an assertion because the next line fetches child 0 and everything after depends
    // on it.
    ASSERT_EQ(parent->transform()->childCount(), 1);
    engine::GameObject* barrel = parent->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(barrel->name(), "Old Barrel");
    EXPECT_EQ(barrel->transform()->position(), engine::Vector3(6, 0, 2));
    EXPECT_EQ(barrel->GetComponent<ExplosiveObject>()->explosionDamage, 120);
    EXPECT_EQ(barrel->GetComponent<ExplosiveObject>()->radius, 9);
    // The maximum of 50 is neither the template's 100 nor anything in the old record: the
    // conversion sets it. Current health stays at the template's 30.
    EXPECT_EQ(barrel->GetComponent<Stats>()->maxHealth, 50);
    EXPECT_EQ(barrel->GetComponent<Stats>()->health, 30);
}

TEST_F(ConverterTest, AnOldHealthPackCarriesOnlyItsAmount) {
    GameObjectProxy old = Record(RecognizedType::C10HealthPickup, "Medkit");
    Entry<HealthPickupProxy>(old, 3).healthToAdd = 70;
    const GameObjectProxy result =
        Converted(old, RecognizedType::C10HealthPickup, RecognizedType::C20HealthPickup,
                  Record(RecognizedType::C20HealthPickup, "Health Pack"));
    ExpectIdentity(result, old, RecognizedType::C20HealthPickup);
    EXPECT_EQ(result.components->size(), 4u); // mesh filter and renderer are gone
    // With the mesh entries dropped, the pickup moves from index 3 to index 1, and the amount has
    // to follow it.
    EXPECT_EQ(Entry<HealthPickupProxy>(result, 1).healthToAdd, 70);
}

TEST_F(ConverterTest, NewerAmmunitionWithItsMeshGoesOntoTheBareTemplate) {
    GameObjectProxy old = Record(RecognizedType::C17AmmoPickup, "Shells");
    Entry<AmmoPickupC17Proxy>(old, 3).weaponID = WeaponID::Shotgun;
    Entry<AmmoPickupC17Proxy>(old, 3).ammoToAdd = 8;
    // A number unlike the template's 0 shows that this field is left behind while the weapon and
    // the amount are carried.
    Entry<AmmoPickupC17Proxy>(old, 3).weaponNumber = 42;
    engine::LogCapture log;
    const GameObjectProxy result =
        Converted(old, RecognizedType::C17AmmoPickup, RecognizedType::C20AmmoPickup,
                  Record(RecognizedType::C20AmmoPickup, "Ammo"));
    ExpectIdentity(result, old, RecognizedType::C20AmmoPickup);
    EXPECT_EQ(Entry<AmmoPickupC17Proxy>(result, 3).weaponID, WeaponID::Shotgun);
    EXPECT_EQ(Entry<AmmoPickupC17Proxy>(result, 3).ammoToAdd, 8);
    EXPECT_EQ(Entry<AmmoPickupC17Proxy>(result, 3).weaponNumber, 0); // the template's
    EXPECT_TRUE(log.Contains("Converting C17 to C20 Ammo pickups"));
    // The count covers ignored entries, six before and four after, and each name is followed by a
    // comma and a space, the last one included.
    EXPECT_TRUE(log.Contains("C17Components: 6,Transform, BoxCollider, ignored Rigidbody, "
                             "AmmoPickupC17, ignored MeshFilter, ignored MeshRenderer, "))
        << Messages(log);
    EXPECT_TRUE(log.Contains("C20Components: 4,Transform, BoxCollider, ignored Rigidbody, "
                             "AmmoPickupC17, "));
}

TEST_F(ConverterTest, EqualLayoutsNeedNothingAndUnknownPairsAreRefused) {
    const GameObjectProxy old = Record(RecognizedType::C10Enemy, "Rifleman");
    // Counts how often a host is asked for. Zero at the end shows that neither call builds one, so
    // callers pay for a host only when a conversion goes ahead.
    int hosts = 0;
    const auto makeHost = [&hosts] {
        ++hosts;
        return GameObjectProxy();
    };
    EXPECT_FALSE(
        Converter::Convert(old, RecognizedType::C10Enemy, RecognizedType::C10Enemy, makeHost));
    // The capture starts after the equal-layout call, so the single error counted below belongs to
    // the refused pair alone.
    engine::LogCapture log;
    // Rows exist from C10 to C16 and from C16 to C18, yet this pair is refused: conversions are
    // not chained through a layout in between.
    EXPECT_FALSE(
        Converter::Convert(old, RecognizedType::C10Enemy, RecognizedType::C18Enemy, makeHost));
    EXPECT_EQ(hosts, 0);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(
        "Could not import object \"Rifleman\" (type: C10Enemy) onto prefab type C18Enemy"));
    // The tests above exercise thirteen layout pairs. Adding a row to the table breaks this count,
    // a reminder to give the new row a test as well.
    EXPECT_EQ(Converter::Rows().size(), 13u);
}

} // namespace game::proxy_test

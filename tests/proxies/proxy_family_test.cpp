// The mirrors of engine and game components: capture, JSON, paste and the rules some of them
// add (tolerant transforms, the walker's speed-up, the sniper's gun, aliasing-free records).

#include <chrono>
#include <cmath>

#include "core/fps_rigid_body_walker.h"
#include "enemies/enemy.h"
#include "enemies/enemy_weapon.h"
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "proxies/engine_proxies.h"
#include "proxies/extension_methods.h"
#include "proxies/extensions.h"
#include "proxies/spin.h"
#include "tests/proxies/proxy_fixture.h"

namespace game::proxy_test {

namespace {

// A mirror's JSON text.
std::string TextOf(const ComponentProxy& proxy) {
    // Writing and reading each get fresh refs, so nothing but the text passes from one mirror to
    // the next.
    ProxyRefs refs;
    return engine::WriteJsonText(proxy.ToJson(refs));
}

// The mirror read back from text as the class registered under `className`.
std::shared_ptr<ComponentProxy> ReadProxy(const std::string& className, const std::string& text) {
    std::shared_ptr<ComponentProxy> proxy = CreateProxy(className);
    ProxyRefs refs;
    std::string error;
    // The null check comes first, so an unregistered class name is reported as a failed
    // expectation instead of being dereferenced here. When reading fails, the error text is
    // printed with the failure.
    EXPECT_TRUE(proxy && proxy->FromJson(engine::Json::parse(text), refs, error)) << error;
    return proxy;
}

} // namespace

// Values travel from the live transform to a mirror, to text, to a second mirror and onto another
// live transform. Matches then compares the two ends of that path.
TEST_F(ProxyTest, ATransformThroughJsonSetOntoAnotherObjectMatchesTheFirst) {
    engine::GameObject* first = engine::GameObject::Create("First");
    first->transform()->SetPosition({1.5f, -2, 0.1f});
    // Turns about all three axes, and a scale that differs on each, make swapped axes or members
    // visible.
    first->transform()->SetRotation(engine::Quaternion::Euler(10, 200, 30));
    first->transform()->SetLocalScale({2, 0.5f, 1});
    const TransformProxy captured(*first->transform());
    const std::string text = TextOf(captured);
    // The text opens with a brace, a line break and two spaces, which is four characters, so a key
    // found at offset 4 is the first member.
    EXPECT_EQ(text.find("\"position\""), 4u); // members in declaration order

    const auto back = ReadProxy("TransformProxy", text);
    EXPECT_TRUE(captured.Equals(back.get()));
    engine::GameObject* second = engine::GameObject::Create("Second");
    // The cast holds because ReadProxy was asked for this very class by name.
    TransformExtension::Set(*second->transform(), static_cast<const TransformProxy&>(*back),
                            nullptr);
    EXPECT_TRUE(TransformExtension::Matches(*second->transform(), first->transform()));
    EXPECT_FALSE(TransformExtension::Matches(*second->transform(), nullptr));
    EXPECT_EQ(captured.ToString(), "[TransformProxy] Pos: " + captured.position.ToString() +
                                       ", Rot: " + captured.rotation.ToString() +
                                       ", Scale: " + captured.scale.ToString());
}

// Equality is looser than exact comparison but tight enough to notice a change of 1e-4 in position
// or scale.
TEST_F(ProxyTest, TransformsAreEqualWithinTheirTolerancesOnly) {
    const TransformProxy base({1, 2, 3}, engine::Quaternion::Euler(0, 90, 0), {1, 1, 1});
    // 1.000001f lies several float steps above 1, so an exact comparison would reject the first
    // row. The last row is the same orientation with all four signs flipped: it counts as
    // different, so the rotation check looks at signed components and not at the resulting pose.
    const struct {
        const char* what;
        TransformProxy other;
        bool equal;
    } cases[] = {
        {"1e-6 off in x", TransformProxy({1.000001f, 2, 3}, base.rotation, base.scale), true},
        {"1e-4 off in x", TransformProxy({1.0001f, 2, 3}, base.rotation, base.scale), false},
        {"scale 1e-4 off", TransformProxy(base.position, base.rotation, {1, 1.0001f, 1}), false},
        {"turned 1 degree",
         TransformProxy(base.position, engine::Quaternion::Euler(0, 91, 0), base.scale), false},
        {"negated rotation",
         TransformProxy(base.position,
                        engine::Quaternion(-base.rotation.x, -base.rotation.y, -base.rotation.z,
                                           -base.rotation.w),
                        base.scale),
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base.Equals(&c.other), c.equal) << c.what;
    }
    EXPECT_FALSE(base.Equals(nullptr));
    // A mirror of another type is unequal, not an error. The temporary shared pointer lives until
    // the end of the statement, so the raw pointer is valid during the call.
    EXPECT_FALSE(base.Equals(std::make_shared<RigidbodyProxy>().get()));
}

// Three gadgets are used in turn: the first is the source, the second receives the values through
// plain mirror text, and the third receives them through a holder record. The later two start with
// defaults, so what they show must have come from the text.
TEST_F(ProxyTest, PublicValuesSurviveCopyJsonPasteCopyUnchanged) {
    engine::GameObject* obj = engine::GameObject::Create("Gadgets");
    auto* first = obj->AddComponent<Gadget>();
    first->count = 7;
    first->armed = true;
    first->SetHidden(0.25f, "x-9");
    auto* second = obj->AddComponent<Gadget>();

    GadgetProxy proxy;
    proxy.CopyComponentValuesIntoProxy(*first);
    const std::string text = TextOf(proxy);
    // Keys are the mirror's member names, charge and code, while the component's own fields are
    // called charge_ and code_. The mapping between them lies in the mirror's copy and paste
    // methods.
    EXPECT_EQ(text, "{\n  \"count\": 7,\n  \"armed\": true,\n  \"charge\": 0.25,\n  \"code\": "
                    "\"x-9\"\n}");
    ReadProxy("GadgetProxy", text)->PasteProxyValuesIntoComponent(*second);
    EXPECT_EQ(second->count, 7);
    EXPECT_EQ(second->charge(), 0.25f); // protected, written by name
    EXPECT_EQ(second->code(), "x-9");   // private, written by name
    // A new mirror is filled from the second gadget, so this text reflects the component and not
    // leftovers of the first capture.
    GadgetProxy again;
    again.CopyComponentValuesIntoProxy(*second);
    EXPECT_EQ(TextOf(again), text);

    // Found by the component's type name and kept in a holder record with one member.
    const std::string className = EnemyExporterExtensionMethods::TypeName(first) + "Proxy";
    ProxyRefs refs;
    // The mirror's members sit one level down, under the single key proxy. To read them back, that
    // member is taken out and dumped to text again, because ReadProxy parses text.
    const std::string held =
        engine::WriteJsonText(engine::OrderedJson{{"proxy", proxy.ToJson(refs)}});
    auto* third = obj->AddComponent<Gadget>();
    ReadProxy(className, engine::Json::parse(held)["proxy"].dump())
        ->PasteProxyValuesIntoComponent(*third);
    // From here the mirror is used only through its base type, as code that knows nothing but a
    // component's type name would use it.
    std::shared_ptr<ComponentProxy> found = CreateProxy(className);
    found->CopyComponentValuesIntoProxy(*third);
    EXPECT_EQ(engine::WriteJsonText(engine::OrderedJson{{"proxy", found->ToJson(refs)}}), held);
}

TEST_F(ProxyTest, EveryKindOfMemberIsMirroredAndUndeclaredFieldsAreNot) {
    engine::GameObject* obj = engine::GameObject::Create("Hold");
    auto* cargo = obj->AddComponent<Cargo>();
    cargo->weight = 12;
    cargo->labels = {"fragile", "东"};
    // Barrel is set to 4 and Sack follows it, so Sack is written as 5. Inserting a value before it
    // would change what stored records mean.
    cargo->kind = CargoKind::Sack;
    // Values such as 0.1f and 1e-7f have no exact decimal form, so the comparison after reading
    // succeeds only if the text carries enough digits.
    cargo->extra = {{0.1f, 2}, {3, 4.5f, -6}, {7, 8, 9, 1e-7f}};
    cargo->price = 0.1;
    // 250000001 nanoseconds is a quarter second plus one, so all nine decimals are needed in the
    // text. The assignment compiles only where the system clock counts in nanoseconds.
    cargo->packed = std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} +
                    std::chrono::hours{12} + std::chrono::nanoseconds{250000001};
    // A value other than the default makes the omission visible: the text lacks the field and the
    // copy keeps its 0.
    cargo->unmirrored = 99;

    CargoProxy proxy;
    proxy.CopyComponentValuesIntoProxy(*cargo);
    const std::string text = TextOf(proxy);
    EXPECT_NE(text.find("\"kind\": 5"), std::string::npos) << text; // enumerations as numbers
    EXPECT_NE(text.find("\"2024-05-01T12:00:00.250000001Z\""), std::string::npos) << text;
    EXPECT_EQ(text.find("unmirrored"), std::string::npos);

    auto* copy = obj->AddComponent<Cargo>();
    const auto back = ReadProxy("CargoProxy", text);
    EXPECT_TRUE(proxy.Equals(back.get()));
    back->PasteProxyValuesIntoComponent(*copy);
    EXPECT_EQ(copy->labels, cargo->labels);
    EXPECT_EQ(copy->kind, CargoKind::Sack);
    EXPECT_TRUE(copy->extra == cargo->extra);
    EXPECT_EQ(copy->price, 0.1);
    EXPECT_EQ(copy->packed, cargo->packed);
    EXPECT_EQ(copy->unmirrored, 0);
}

// Equality here says nothing about the components: one mirror has no values to compare, the other
// leaves its values at their defaults when copying.
TEST_F(ProxyTest, MirrorsWithoutValuesOrWithoutCopiesAreAlwaysEqual) {
    engine::GameObject* obj = engine::GameObject::Create("Things");
    auto* marker = obj->AddComponent<Marker>();
    MarkerProxy markerProxy;
    // The copy returns the very component it was given, so calls can be chained.
    EXPECT_EQ(&markerProxy.CopyComponentValuesIntoProxy(*marker), marker);
    EXPECT_EQ(TextOf(markerProxy), "{}");

    auto* loud = obj->AddComponent<engine::AudioSource>();
    loud->SetVolume(0.2f);
    loud->SetLoop(true);
    auto* quiet = obj->AddComponent<engine::AudioSource>();
    AudioSourceProxy a;
    AudioSourceProxy b;
    a.CopyComponentValuesIntoProxy(*loud);
    b.CopyComponentValuesIntoProxy(*quiet);
    // The two sources differ in volume and looping, but neither setting reaches its mirror, so the
    // mirrors cannot tell them apart.
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_EQ(a.volume, 0); // nothing is copied

    const EnemyStateMachineProxy machine;
    const EnemyStateMachineProxy other;
    EXPECT_TRUE(machine.Equals(&other));
    // Being always equal applies only among mirrors of the same class; another class or null is
    // still unequal.
    EXPECT_FALSE(machine.Equals(&markerProxy));
    EXPECT_FALSE(machine.Equals(nullptr));
}

// Copying into this mirror is not read-only. For a sniper it also overwrites the properties of the
// live gun, so capturing a scene changes how that enemy shoots.
TEST_F(ProxyTest, CapturingASnipersGunGivesTheLiveGunTheSniperValues) {
    // Apart from the burst setting, only the object's name distinguishes this gun from the
    // soldier's below, which keeps its damage of 40.
    engine::GameObject* sniper = engine::GameObject::Create("BlockNPC-Sniper (2)");
    auto* gun = sniper->AddComponent<EnemyWeapon>();
    gun->properties.damage = 40;
    gun->properties.burstShots = 3;
    EnemyWeaponProxy proxy;
    proxy.CopyComponentValuesIntoProxy(*gun);
    // The same checks run on the component and on the mirror, to show that both received the
    // values. Damage falls from 40 to 10 and burst shots from 3 to 0.
    for (const BaseEnemyWeapon::Properties* p : {&gun->properties, &proxy.properties}) {
        EXPECT_EQ(p->damage, 10);
        EXPECT_EQ(p->range, 160);
        EXPECT_EQ(p->fireRate, 3);
        EXPECT_EQ(p->burstShots, 0);
        EXPECT_EQ(p->randomShots, 0);
        EXPECT_EQ(p->inaccuracy.Min(), -0.9f);
        EXPECT_EQ(p->inaccuracy.Max(), 0.9f);
    }

    engine::GameObject* soldier = engine::GameObject::Create("Soldier");
    auto* plain = soldier->AddComponent<EnemyWeapon>();
    plain->properties.damage = 40;
    EnemyWeaponProxy other;
    other.CopyComponentValuesIntoProxy(*plain);
    EXPECT_EQ(other.properties.damage, 40);
    // An ordinary gun has this limit as well, so the inaccuracy checked above does not by itself
    // mark a sniper's gun.
    EXPECT_EQ(plain->properties.inaccuracy.Max(), 0.9f);
    EXPECT_FALSE(other.Equals(&proxy));
}

// The increase happens on copying only, so the order of calls matters. Pasting writes the raised
// speed unchanged, and copying from that walker again would raise it once more: 4 becomes 5.2,
// then 6.76.
TEST_F(ProxyTest, TheWalkersSpeedsAreRaisedByThirtyPercentOnCopy) {
    engine::GameObject* player = engine::GameObject::Create("FPS Player");
    auto* walker = player->AddComponent<FPSRigidBodyWalker>();
    walker->walkSpeed = 4;
    FPSRigidBodyWalkerProxy proxy;
    proxy.CopyComponentValuesIntoProxy(*walker);
    // The expected value uses the same float expression, so it can be compared exactly; the next
    // line ties it to the readable 5.2 within rounding.
    EXPECT_EQ(proxy.walkSpeed, 4 * 1.3f);
    EXPECT_NEAR(proxy.walkSpeed, 5.2f, 1e-6);
    EXPECT_EQ(proxy.stairHeight, walker->stairHeight);
    // This overload compares the mirror with a live walker. Right after the copy the two differ,
    // 5.2 against 4, and they agree only once the mirror has been pasted back.
    EXPECT_FALSE(proxy.Equals(walker));
    proxy.PasteProxyValuesIntoComponent(*walker);
    EXPECT_EQ(walker->walkSpeed, 4 * 1.3f);
    EXPECT_TRUE(proxy.Equals(walker));
    // The cast selects the overload for walkers, because a bare nullptr carries no type to choose
    // by.
    EXPECT_FALSE(proxy.Equals(static_cast<const FPSRigidBodyWalker*>(nullptr)));
}

TEST_F(ProxyTest, EnemyRecordsAreReadByNameAndPastedAsCopies) {
    engine::GameObject* obj = engine::GameObject::Create("Soldier");
    auto* enemy = obj->AddComponent<Enemy>();
    enemy->distance().attack = 12;
    enemy->behaviour().type = EnemyBehaviourType::Roam;
    enemy->SetWalk(2.5f);
    EnemyProxy proxy;
    proxy.CopyComponentValuesIntoProxy(*enemy);
    EXPECT_EQ(proxy._distance.attack, 12);
    EXPECT_EQ(proxy._behaviour.type, EnemyBehaviourType::Roam);
    EXPECT_EQ(proxy.walk, 2.5f);
    // A speed record that was never set stays empty in the mirror and is written as an explicit
    // null instead of being left out.
    EXPECT_FALSE(proxy._speed.has_value());
    EXPECT_NE(TextOf(proxy).find("\"_speed\": null"), std::string::npos);

    engine::GameObject* twin = engine::GameObject::Create("Twin");
    auto* other = twin->AddComponent<Enemy>();
    proxy.PasteProxyValuesIntoComponent(*other);
    EXPECT_EQ(other->distance().attack, 12);
    EXPECT_EQ(other->walk(), 2.5f);
    // Changing the mirror after the paste shows that the enemy received its own copy. With a
    // shared record, the live attack distance would drop from 12 to 1 as well.
    proxy._distance.attack = 1; // the pasted enemy keeps its own record
    EXPECT_EQ(other->distance().attack, 12);
    EnemyProxy twinProxy;
    twinProxy.CopyComponentValuesIntoProxy(*other);
    // The records differ in this one value, 12 against 1. Restoring it makes the mirrors equal
    // again, so equality follows the contents of the records and not their addresses.
    EXPECT_FALSE(twinProxy.Equals(&proxy));
    proxy._distance.attack = 12;
    EXPECT_TRUE(twinProxy.Equals(&proxy));
}

TEST_F(ProxyTest, RigidBodiesAreSetAndMatchedByTheirFiveValues) {
    engine::GameObject* a = engine::GameObject::Create("A");
    engine::GameObject* b = engine::GameObject::Create("B");
    auto* first = a->AddComponent<engine::Rigidbody>();
    auto* second = b->AddComponent<engine::Rigidbody>();
    // The arguments are mass, drag, angular drag, gravity and kinematic, in the order ToString
    // prints them.
    const RigidbodyProxy proxy(3, 0.5f, 0.2f, false, true);
    // Two new bodies may well match each other. The line only rules out that they do so with the
    // mass of 3 that Set is about to write.
    EXPECT_FALSE(RigidbodyExtension::Matches(*first, second) && first->mass() == 3);
    RigidbodyExtension::Set(*first, proxy);
    EXPECT_FALSE(RigidbodyExtension::Matches(*first, second));
    // The second body gets its values from a mirror of the first, not from the original record, so
    // this also checks capturing a live body.
    RigidbodyExtension::Set(*second, RigidbodyProxy(*first));
    EXPECT_TRUE(RigidbodyExtension::Matches(*first, second));
    EXPECT_FALSE(RigidbodyExtension::Matches(*first, nullptr));
    EXPECT_EQ(proxy.ToString(),
              "[RigidbodyProxy] Mass: 3, Drag: 0.5, angularDrag: 0.2, gravity: False, "
              "isKinematic: True");
}

TEST_F(ProxyTest, SpinTurnsAboutTheWorldsUpAxisInGameTime) {
    engine::GameObject* pickup = engine::GameObject::Create("Pickup");
    // The tilt separates the world's up axis from the object's own. On an upright pickup both
    // would give the same turn and the test could not tell them apart.
    pickup->transform()->SetRotation(engine::Quaternion::Euler(30, 0, 0)); // tilted
    pickup->AddComponent<Spin>();
    // One second in frames of 0.02 seconds is 50 frames, over which a turn of 10 degrees in total
    // is expected.
    context.StepSeconds(1.0, kFrame);
    const engine::Quaternion expected = engine::Quaternion::AngleAxis(10, engine::Vector3::up()) *
                                        engine::Quaternion::Euler(30, 0, 0);
    // A dot product of 0.99999 allows about half a degree of error from adding up many small
    // turns. A pickup that had not turned would give about 0.996 and fail.
    EXPECT_GT(engine::Quaternion::Dot(pickup->transform()->rotation(), expected), 0.99999f);
}

} // namespace game::proxy_test

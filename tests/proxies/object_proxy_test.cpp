// Captures of whole objects and groups: equality, JSON, pasting, identification by component
// list and placement under a parent.

#include "core/health_pickup.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "proxies/extensions.h"
#include "proxies/game_object_identifier.h"
#include "tests/proxies/proxy_fixture.h"

namespace game::proxy_test {

namespace {

// Only direct children are collected, in sibling order, so tests can index the result.
// Grandchildren are not visited, and a parent without children gives an empty vector.
std::vector<engine::GameObject*> ChildrenOf(const engine::GameObject& parent) {
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < parent.transform()->childCount(); ++i) {
        children.push_back(parent.transform()->GetChild(i)->gameObject());
    }
    return children;
}

} // namespace

// The twin starts with the template's own name, health and collider size, so the first Matches is
// false. Set then works from the mirror read back out of the text, not from the first object. A
// value lost while writing or reading the JSON would therefore show up as a difference between the
// two live objects.
TEST_F(ProxyTest, ACaptureThroughJsonSetOntoATwinMakesTheTwoMatch) {
    engine::GameObject* first = Place("pickups/Health Pack", {3, 0.3f, -4});
    first->SetName("Big Pack");
    first->GetComponent<HealthPickup>()->healthToAdd = 60;
    first->GetComponent<engine::BoxCollider>()->SetSize({2, 1, 2});
    engine::GameObject* second = Place("pickups/Health Pack", {0, 0, 0});

    // Taken after the edits above, so the record holds the name Big Pack, 60 health and the
    // resized box.
    const GameObjectProxy captured(*first);
    EXPECT_EQ(captured.GetComponentNames(),
              (std::vector<std::string>{"Transform", "MeshFilter", "MeshRenderer", "Rigidbody",
                                        "BoxCollider", "HealthPickup"}));
    const std::string text = ToJsonText(captured);
    const std::optional<GameObjectProxy> back = FromJsonText<GameObjectProxy>(text, "pack");
    ASSERT_TRUE(back);
    EXPECT_TRUE(captured.Equals(&*back));
    // Writing the record a second time and comparing texts also covers mirrors whose Equals passes
    // over their values, as the one for audio sources does.
    EXPECT_EQ(ToJsonText(*back), text);

    EXPECT_FALSE(GameObjectExtension::Matches(*second, first, false));
    GameObjectExtension::Set(*second, *back);
    // Started after the first comparison, so the log holds only what the detailed one writes. The
    // third argument of Matches asks for that detail.
    engine::LogCapture log;
    EXPECT_TRUE(GameObjectExtension::Matches(*second, first, true));
    // The report gives the name, the two counts (6 == 6), then one line per component index. Mesh
    // filters are listed as ignored on both sides, so they take up an index without being able to
    // cause a mismatch.
    EXPECT_TRUE(log.Contains("Detailed comparison of GameObject A vs GameObject B\nname: Big Pack "
                             "== Big Pack? True\ncomponents: 6 == 6? True\n0: Transform == "
                             "Transform? True\n1: ignored MeshFilter == ignored MeshFilter? True"))
        << Messages(log);
    EXPECT_EQ(second->name(), "Big Pack");
    EXPECT_EQ(second->GetComponent<HealthPickup>()->healthToAdd, 60);
}

// Covers three kinds of difference in turn: nothing to compare with, another name and component
// type, and a list that is one entry short. The second argument turns the report on.
TEST_F(ProxyTest, ComparingCapturesReportsTheFirstDifference) {
    engine::GameObject* pack = Place("pickups/Health Pack", {0, 0, 0});
    engine::GameObject* ammo = Place("pickups/Ammo AK47", {0, 0, 0});
    const GameObjectProxy a(*pack);
    const GameObjectProxy b(*ammo);
    engine::LogCapture log;
    EXPECT_FALSE(a.Equals(nullptr, true));
    EXPECT_TRUE(log.Contains("Proxy GameObject A == B? B is null"));
    // This single call logs both the differing names and the differing types at index 5, so a name
    // mismatch does not cut the report short.
    EXPECT_FALSE(a.Equals(&b, true));
    EXPECT_TRUE(log.Contains("Proxy GameObject A is named Health Pack, but B is Ammo AK47"))
        << Messages(log);
    EXPECT_TRUE(log.Contains("5: HealthPickup == AmmoPickup? False")) << Messages(log);

    // The copy has a list of its own: dropping its last entry leaves six in the first capture,
    // which the count message and the ToString check below rely on.
    GameObjectProxy shorter = a;
    shorter.components->pop_back();
    log.Clear();
    EXPECT_FALSE(a.Equals(&shorter, true));
    // Indices 0 to 4 pair up as before. Index 5 exists on one side only, so the gap is printed as
    // dashes and the result as Nope rather than False.
    EXPECT_TRUE(log.Contains("5: HealthPickup == ----? Nope"));
    EXPECT_TRUE(log.Contains("Proxy GameObject A has 6 components, while B has 5"));
    EXPECT_EQ(a.ToString(), "GameObjectProxy named: Health Pack with Transform, MeshFilter, "
                            "MeshRenderer, Rigidbody, BoxCollider, HealthPickup");
}

// A capture may be pasted onto another instance of the same template, but not onto an object whose
// component types differ or merely stand in another order. The refusal has to come before the
// first value is written, or a target would be left half changed.
TEST_F(ProxyTest, PastingNeedsTheSameComponentListInTheSameOrder) {
    engine::GameObject* source = Place("pickups/Health Pack", {0, 0, 0});
    const GameObjectProxy capture(*source);
    engine::GameObject* renamed = Place("pickups/Health Pack", {0, 0, 0});
    EXPECT_TRUE(capture.CanPasteOntoGameObject(*renamed));

    // Create supplies the Transform, so this list is Transform, BoxCollider, Rigidbody. It has the
    // same three types as the capture below with the last two swapped, and a comparison that
    // ignored order would accept it.
    engine::GameObject* reordered = engine::GameObject::Create("Reordered");
    reordered->AddComponent<engine::BoxCollider>();
    reordered->AddComponent<engine::Rigidbody>();
    engine::GameObject* different = engine::GameObject::Create("Different");
    different->AddComponent<engine::Rigidbody>();
    different->AddComponent<engine::SphereCollider>();
    // Built straight from mirrors instead of a live object, which is why it has no name. Only the
    // types and their order matter here.
    const GameObjectProxy pair(std::vector<std::shared_ptr<ComponentProxy>>{
        std::make_shared<TransformProxy>(), std::make_shared<RigidbodyProxy>(),
        std::make_shared<BoxColliderProxy>()});
    EXPECT_FALSE(pair.name.has_value());
    // The log capture lives inside the loop, so the two warnings counted are those of one target
    // and not a running total. The target is moved first so that a pasted transform would show as
    // a changed position.
    for (engine::GameObject* target : {reordered, different}) {
        engine::LogCapture log;
        target->transform()->SetPosition({5, 5, 5});
        EXPECT_FALSE(pair.CanPasteOntoGameObject(*target));
        // Counted before the paste below, which may log again. ASSERT also guards the access to
        // the first record on the next line.
        ASSERT_EQ(log.Count(engine::LogLevel::Warning), 2) << target->name();
        EXPECT_EQ(log.records()[0].context, target->name());
        EXPECT_TRUE(log.Contains("Proxy: Transform, Rigidbody, BoxCollider\nGameObj: Transform, "));
        pair.PasteProxyObjectsIntoComponents(*target); // refused: nothing changes
        EXPECT_EQ(target->transform()->position(), engine::Vector3(5, 5, 5));
    }
}

// Each list must equal a row of the identifier's table in length, order and spelling. Swapping
// BoxCollider and Rigidbody turns a recognized ammo pickup into Unrecognized, and an empty list is
// unrecognized too.
TEST(ProxyIdentify, TheFirstRowWithTheSameNamesInOrderWins) {
    // This case does not use the fixture, so it makes its own engine context and switches console
    // logging off and on itself. An ASSERT added in between would return early on failure and
    // leave logging off for later tests.
    engine::Context context;
    engine::SetConsoleLogging(false);
    const GameObjectIdentifier identifier;
    using Names = std::vector<std::string>;
    // The comparison is case sensitive: the two weapon pickup lists differ only in Rigidbody
    // against RigidBody, yet they give different types.
    const struct {
        Names names;
        RecognizedType type;
    } cases[] = {
        {{"Transform", "CharacterController", "AI", "CharacterDamage", "NPCAttack", "AudioSource"},
         RecognizedType::C10Enemy},
        {{"Transform", "BoxCollider", "Rigidbody", "AmmoPickupC17"}, RecognizedType::C20AmmoPickup},
        {{"Transform", "BoxCollider", "WeaponPickup", "Rigidbody"},
         RecognizedType::C10WeaponPickup},
        {{"Transform", "AI.NavMeshAgent", "BoxCollider", "Enemy", "EnemyStateMachine",
          "EnemyWeapon", "Stats", "AudioSource", "Rigidbody"},
         RecognizedType::C18Enemy},
        {{"Transform", "RemoveBody"}, RecognizedType::C10Ragdoll},
        // Only a record that spells the body "RigidBody" reaches the last row.
        {{"Transform", "BoxCollider", "WeaponPickup", "RigidBody"},
         RecognizedType::C10Pickup_Shotgun},
        {{"Transform", "Rigidbody", "BoxCollider", "AmmoPickupC17"}, RecognizedType::Unrecognized},
        {{}, RecognizedType::Unrecognized},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(identifier.Identify(c.names), c.type) << c.names.size();
    }
    // Only the log matters in this call, so the returned type is dropped. The expected text
    // includes the two spaces between the last name and the closing tag.
    engine::LogCapture log;
    identifier.Identify(Names{"Transform", "RemoveBody"});
    EXPECT_TRUE(
        log.Contains("<color=blue><b>Component Chain: Transform RemoveBody  </b></color> "));
    engine::SetConsoleLogging(true);
}

// The group keeps the order of the pointers it is given. Names and x positions differ from soldier
// to soldier, so swapped or repeated entries would change the text.
TEST_F(ProxyTest, AGroupOfEnemiesThroughJsonEqualsTheGroup) {
    std::vector<engine::GameObject*> soldiers;
    for (int i = 0; i < 3; ++i) {
        soldiers.push_back(Place("enemies/Soldier", {static_cast<float>(i), 0, 5}));
        soldiers.back()->SetName("Soldier " + std::to_string(i));
    }
    const GameObjectProxyGroup group(soldiers);
    const std::string text = ToJsonText(group);
    const std::optional<GameObjectProxyGroup> back =
        FromJsonText<GameObjectProxyGroup>(text, "horde");
    ASSERT_TRUE(back);
    EXPECT_TRUE(group.Equals(&*back));
    EXPECT_EQ(ToJsonText(*back), text);
    // Three soldiers come from one template, so the set holds one path. The template name
    // enemies/Soldier gains the templates folder and the json ending here.
    EXPECT_EQ(group.GetPrefabReferences(),
              (std::set<std::string>{"templates/enemies/Soldier.json"}));
    EXPECT_TRUE(group.ToString().starts_with("EnemyHordeProxy containing 3 enemies\n- "
                                             "GameObjectProxy named: Soldier 0 with Transform, "));

    // Shortening a copy gives three captures against two, which is unequal although the two that
    // remain are identical.
    GameObjectProxyGroup fewer = *back;
    fewer.objects->pop_back();
    EXPECT_FALSE(group.Equals(&fewer));
    EXPECT_FALSE(group.Equals(nullptr));
    // Two groups that were never given objects count as equal, unlike a group compared with null.
    const GameObjectProxyGroup none;
    const GameObjectProxyGroup alsoNone;
    EXPECT_TRUE(none.Equals(&alsoNone));
}

// The name passed to PlaceInScene decides what happens to an object already called that: Enemies
// is reused as the parent, while Pickups gets a second object of the same name.
TEST_F(ProxyTest, GroupsPlaceUnderAnExistingEnemiesObjectOrANewParent) {
    engine::GameObject* enemies = engine::GameObject::Create("Enemies");
    engine::GameObject* pickups = engine::GameObject::Create("Pickups");
    const GameObjectProxyGroup soldiers({Place("enemies/Soldier", {1, 0, 2})});
    const GameObjectProxyGroup packs({Place("pickups/Health Pack", {3, 0.3f, 4})});
    EXPECT_TRUE(packs.GetPrefabReferences().size() == 1);

    const PlacedInSceneResults placedSoldiers = soldiers.PlaceInScene("Enemies");
    EXPECT_EQ(placedSoldiers.parent.get(), enemies);
    EXPECT_EQ(placedSoldiers.objectsCreated, 1);
    const PlacedInSceneResults placedPacks = packs.PlaceInScene("Pickups");
    ASSERT_TRUE(placedPacks.parent);
    // Only the address can tell the two apart, since the next check shows that both carry the same
    // name.
    EXPECT_NE(placedPacks.parent.get(), pickups); // a new parent of the same name
    EXPECT_EQ(placedPacks.parent->name(), "Pickups");
    const std::vector<engine::GameObject*> placed = ChildrenOf(*placedPacks.parent);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->name(), "Health Pack");
    EXPECT_EQ(placed[0]->transform()->position(), engine::Vector3(3, 0.3f, 4));
    // The placed object still knows its template, so it can be captured again with a usable
    // reference. The name comes back in the form given to Place, without folder or ending.
    std::string source;
    EXPECT_TRUE(engine::Templates::SourceOf(*placed[0], source));
    EXPECT_EQ(source, "pickups/Health Pack");
}

// Placement can fail for lack of a template or because the template's component list does not fit
// the capture. Either way the call returns nothing usable and leaves a placeholder under the
// parent, whose name tells what went wrong.
TEST_F(ProxyTest, AnUnplaceableCaptureLeavesANamedPlaceholder) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::GameObject* loose = engine::GameObject::Create("Loose Crate");
    loose->AddComponent<engine::BoxCollider>();
    // An object made with Create comes from no template, so its capture has nothing to instantiate
    // and the group lists no references.
    GameObjectProxy noTemplate(*loose);
    EXPECT_TRUE(GameObjectProxyGroup({loose}).GetPrefabReferences().empty());

    // The capture now has five entries while a new instance of the template has six, so the paste
    // check refuses it.
    GameObjectProxy wrongList(*Place("pickups/Health Pack", {0, 0, 0}));
    wrongList.components->pop_back(); // no HealthPickup entry: the template's list differs

    engine::LogCapture log;
    EXPECT_FALSE(noTemplate.PlaceInScene(parent->transform()));
    EXPECT_FALSE(wrongList.PlaceInScene(parent->transform()));
    // The two failed placements log one error between them; the placeholders are what record both.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    const std::vector<engine::GameObject*> placeholders = ChildrenOf(*parent);
    ASSERT_EQ(placeholders.size(), 2u);
    EXPECT_EQ(placeholders[0]->name(), "Could not find prefab at assetPath: , guid: ");
    EXPECT_EQ(placeholders[1]->name(),
              "Could not paste settings from 'Health Pack' into 'Health Pack'");
    EXPECT_EQ(placeholders[1]->componentCount(), 1); // empty: its transform only

    // In a group, a failed capture does not stop the next one: both are tried and both are counted
    // as not created.
    GameObjectProxyGroup group;
    group.objects = std::vector<GameObjectProxy>{noTemplate, wrongList};
    const PlacedInSceneResults results = group.PlaceInScene("Rejects");
    EXPECT_EQ(results.objectsCreated, 0);
    EXPECT_EQ(results.objectsNotCreated, 2);
}

} // namespace game::proxy_test

// The common model of the component mirrors: type names, entries found by name, references to
// assets and templates, field access by name and the text and dictionary helpers.

#include <map>

#include "core/stats.h"
#include "enemies/enemy.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "proxies/engine_proxies.h"
#include "proxies/extension_methods.h"
#include "tests/proxies/proxy_fixture.h"

namespace game::proxy_test {

using Ext = EnemyExporterExtensionMethods;

// The table pairs a component with its expected name, and adding the components while building it
// also sets up the object for the list check at the end. Stats and Enemy belong to the game, not
// the engine, and their names come out bare as well.
TEST_F(ProxyTest, TypeNamesDropTheEngineNamespaceButKeepItsSubNamespaces) {
    engine::GameObject* obj = engine::GameObject::Create("Soldier");
    const struct {
        engine::Component* component;
        const char* name;
    } cases[] = {
        {obj->transform(), "Transform"},
        {obj->AddComponent<engine::BoxCollider>(), "BoxCollider"},
        {obj->AddComponent<engine::NavMeshAgent>(), "AI.NavMeshAgent"},
        {obj->AddComponent<Stats>(), "Stats"},
        {obj->AddComponent<Enemy>(), "Enemy"},
        {nullptr, ""},
    };
    // The last row is a null component, which must give an empty name instead of being
    // dereferenced.
    for (const auto& c : cases) {
        EXPECT_EQ(Ext::TypeName(c.component), c.name);
    }
    // The whole list is compared, so order counts: Transform, present from creation, comes first
    // and the rest follow in the order they were added. A component that brought in another one
    // would break this check.
    EXPECT_EQ(Ext::GetComponentNames(*obj),
              (std::vector<std::string>{"Transform", "BoxCollider", "AI.NavMeshAgent", "Stats",
                                        "Enemy"}));
}

TEST_F(ProxyTest, AnEntryIsMirroredIgnoredByListOrIgnoredForWantOfAMirror) {
    engine::GameObject* obj = engine::GameObject::Create("Lamp");
    auto* box = obj->AddComponent<engine::BoxCollider>();
    // Three different sizes, so that reading back 2 for y below also shows the axes were not mixed
    // up.
    box->SetSize({1, 2, 3});
    auto* agent = obj->AddComponent<engine::NavMeshAgent>();
    auto* light = obj->AddComponent<engine::Light>();
    const std::vector<std::string> ignore{"Light"};
    // Capturing starts before the first entry is made, so the record counts below cover all the
    // entries built from here on.
    engine::LogCapture log;

    const ComponentDetails mirrored(*box, ignore);
    EXPECT_EQ(mirrored.name, "BoxCollider");
    EXPECT_FALSE(mirrored.ignored);
    // This one must stop the test on failure, because the next two checks dereference the proxy.
    ASSERT_TRUE(mirrored.proxy);
    EXPECT_TRUE(engine::IsExactClass<BoxColliderProxy>(*mirrored.proxy));
    EXPECT_EQ(static_cast<const BoxColliderProxy&>(*mirrored.proxy).size.y, 2);

    // Being on the ignore list is a choice, not a problem: the entry gets no proxy and nothing is
    // logged. The zero count here also means that the single warning expected further down comes
    // from the agent alone.
    const ComponentDetails listed(*light, ignore);
    EXPECT_TRUE(listed.ignored);
    EXPECT_FALSE(listed.proxy);
    EXPECT_EQ(log.records().size(), 0u);

    // A live agent's name carries its namespace, which no mirror class has.
    const ComponentDetails unmirrored(*agent, ignore);
    // The mirrored box gave "BoxCollider", while this name keeps its "AI." prefix. The lookup
    // finds nothing under it, so the entry turns into an ignored one with a warning, though the
    // list holds just "Light".
    EXPECT_EQ(unmirrored.name, "AI.NavMeshAgent");
    EXPECT_TRUE(unmirrored.ignored);
    EXPECT_FALSE(unmirrored.proxy);
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.records()[0].message, "There is no proxy class for \"AI.NavMeshAgent\"");
    EXPECT_EQ(unmirrored.ToString(), "ignored AI.NavMeshAgent");
    EXPECT_EQ(mirrored.ToString(), "BoxCollider");

    // An entry made from a mirror is named after its class.
    const ComponentDetails made(std::make_shared<StatsProxy>());
    EXPECT_EQ(made.name, "Stats");
    EXPECT_FALSE(made.ignored);
}

TEST_F(ProxyTest, EntriesCompareProxiesFirstThenNameAndFlag) {
    ComponentDetails a;
    ComponentDetails b;
    EXPECT_TRUE(a.Equals(&b)); // both "None", ignored, no proxy
    EXPECT_FALSE(a.Equals(nullptr));
    // Still no proxy on either side, so the differing name alone decides.
    b.name = "Stats";
    EXPECT_FALSE(a.Equals(&b));

    const ComponentDetails withProxy(std::make_shared<StatsProxy>());
    ComponentDetails without;
    // Name and flag are set to what an entry made from a StatsProxy has, leaving the proxy as the
    // sole difference. It is asked both ways round because the missing proxy may be on either
    // side.
    without.name = "Stats";
    without.ignored = false;
    EXPECT_FALSE(withProxy.Equals(&without));
    EXPECT_FALSE(without.Equals(&withProxy));
    // A second, separate StatsProxy: equality goes by what the mirrors hold, not by which object
    // they are.
    const ComponentDetails other(std::make_shared<StatsProxy>());
    EXPECT_TRUE(withProxy.Equals(&other));
    // Mirrors of different classes are unequal, not an error.
    const ComponentDetails box(std::make_shared<BoxColliderProxy>());
    EXPECT_FALSE(withProxy.Equals(&box));
}

TEST_F(ProxyTest, AssetReferencesCompareByIdentifierAndResolveContentPaths) {
    AssetReference absent;
    AssetReference empty;
    // An identifier set to empty text and one never set both count as the null reference, so they
    // are equal in either direction. PrefabDetails is stricter and tells the two apart.
    empty.SetGuid(std::string());
    AssetReference bark;
    bark.SetGuid("materials/world/bark.mat");
    AssetReference stone;
    stone.SetGuid("materials/world/stone.mat");
    EXPECT_TRUE(absent.Equals(&empty));
    EXPECT_TRUE(empty.Equals(&absent));
    EXPECT_FALSE(absent.Equals(&bark));
    EXPECT_FALSE(bark.Equals(&stone));
    EXPECT_FALSE(bark.Equals(nullptr));
    EXPECT_TRUE(absent.IsNullAssetReference() && empty.IsNullAssetReference());
    // Setting the identifier does not fill in the path, even when the identifier looks like one.
    EXPECT_EQ(bark.path(), "");

    // A template's root and a loaded material have identifiers that resolve back to them;
    // a material made at run time has none.
    engine::GameObject* ragdoll = engine::Templates::Get("enemies/Soldier Ragdoll");
    ASSERT_NE(ragdoll, nullptr);
    const AssetReference toTemplate(ragdoll);
    EXPECT_EQ(toTemplate.guid(), "templates/enemies/Soldier Ragdoll.json");
    EXPECT_EQ(toTemplate.As<engine::GameObject>(), ragdoll);
    // Asking for the wrong type yields null, not a miscast template root.
    EXPECT_EQ(toTemplate.As<engine::Material>(), nullptr);
    auto* made = context.CreateAsset<engine::Material>();
    AssetReference none;
    // Failure is reported by the return value and leaves the reference null, so resolving it
    // afterwards gives null too.
    EXPECT_FALSE(none.SetFromObject(made));
    EXPECT_TRUE(none.IsNullAssetReference());
    EXPECT_EQ(none.As<engine::Material>(), nullptr);
}

TEST_F(ProxyTest, TemplateDetailsNameTheTemplateOfAPlacedInstanceOnly) {
    engine::GameObject* plain = engine::GameObject::Create("Crate");
    PrefabDetails details;
    // For an object that came from no template the call stores empty texts, so the result equals
    // `none`, whose texts are set to empty, but not `unset`, whose texts were never assigned.
    details.SetDetailsForPrefabOfObject(*plain);
    PrefabDetails none;
    none.guid = "";
    none.assetPath = "";
    EXPECT_TRUE(details.Equals(&none));
    const PrefabDetails unset;
    EXPECT_FALSE(details.Equals(&unset)); // absent texts equal only absent ones
    EXPECT_EQ(details.FindPrefab(), nullptr);
    EXPECT_EQ(details.ToString(), "[PrefabDetails] hasPrefab: False, assetPath: , guid: ");

    context.BeginConstruction();
    engine::GameObject* barrel =
        engine::Templates::Instantiate(engine::Json{{"template", "props/Explosive Barrel"}},
                                       &context.activeScene(), nullptr, "test");
    context.EndConstruction();
    ASSERT_NE(barrel, nullptr);
    // The same details object is used again, so the call must replace the empty values left by the
    // plain crate.
    details.SetDetailsForPrefabOfObject(*barrel);
    EXPECT_TRUE(details.hasPrefab);
    EXPECT_EQ(details.guid, "templates/props/Explosive Barrel.json");
    // Identifier and asset path are one and the same text here, which is why the message below
    // shows it twice.
    EXPECT_EQ(details.assetPath, details.guid);
    EXPECT_EQ(details.FindPrefab(), engine::Templates::Get("props/Explosive Barrel"));
    EXPECT_EQ(details.ToHelpfulStringForMissingPrefab(),
              "Could not find prefab at assetPath: templates/props/Explosive Barrel.json, guid: "
              "templates/props/Explosive Barrel.json");
}

TEST_F(ProxyTest, NonPublicFieldsAreReachedByNameOnTheBaseButPublicOnesAreNot) {
    engine::GameObject* obj = engine::GameObject::Create("Soldier");
    auto* enemy = obj->AddComponent<Enemy>();
    auto* gadget = obj->AddComponent<Gadget>();
    EXPECT_NE(ComponentProxy::GetField(*enemy, "_distance"), nullptr); // declared by BaseEnemy
    // A public field gives null, the same answer as for a field that cannot be found.
    EXPECT_EQ(ComponentProxy::GetField(*enemy, "isFollowing"), nullptr);
    EXPECT_EQ(ComponentProxy::GetField(*gadget, "count"), nullptr);

    // Written by name and checked through the public accessor first, so a write and a read that
    // agreed on the wrong field would not pass.
    ComponentProxy::SetFieldValue(*enemy, "_state", EnemyState::Follow);
    EXPECT_EQ(enemy->state(), EnemyState::Follow);
    EXPECT_EQ(ComponentProxy::GetFieldValue<EnemyState>(*enemy, "_state"), EnemyState::Follow);

    // Capturing starts after the GetField calls above, so the one error counted belongs to
    // GetFieldValue, which falls back to 0 for a field it cannot reach.
    engine::LogCapture log;
    EXPECT_EQ(ComponentProxy::GetFieldValue<int>(*gadget, "count"), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(ProxyTest, TheBaseMirrorRefusesToCopyOrPaste) {
    engine::GameObject* obj = engine::GameObject::Create("Thing");
    ComponentProxy base;
    // The base class can be created by itself, but both copy directions throw, so a mirror class
    // has to supply its own.
    EXPECT_THROW(base.CopyComponentValuesIntoProxy(*obj->transform()),
                 SubclassResponsibilityException);
    EXPECT_THROW(base.PasteProxyValuesIntoComponent(*obj->transform()),
                 SubclassResponsibilityException);
    EXPECT_TRUE(base.GetAllAssetReferences().empty());
    // An unknown class name gives null, not an exception, and callers must check for it.
    EXPECT_EQ(CreateProxy("NoSuchProxy"), nullptr);
}

TEST_F(ProxyTest, PrimaryRendererPrefersSkinnedThenMeshThenAnyInTheChildren) {
    engine::GameObject* root = engine::GameObject::Create("Body");
    // With no renderer anywhere below the root, both lookups answer null.
    EXPECT_EQ(Ext::FindPrimaryRenderer(*root), nullptr);
    EXPECT_EQ(Ext::FindPrimaryMaterial(*root), nullptr);
    engine::GameObject* child = engine::GameObject::Create("Mesh");
    child->transform()->SetParent(root->transform());
    auto* mesh = child->AddComponent<engine::MeshRenderer>();
    EXPECT_EQ(Ext::FindPrimaryRenderer(*root), mesh);
    // The skinned renderer sits one level deeper than the mesh renderer and was added later, yet
    // it is the one found: kind outweighs depth and order.
    engine::GameObject* skin = engine::GameObject::Create("Skin");
    skin->transform()->SetParent(child->transform());
    auto* skinned = skin->AddComponent<engine::SkinnedMeshRenderer>();
    EXPECT_EQ(Ext::FindPrimaryRenderer(*root), skinned);

    auto* material = context.CreateAsset<engine::Material>();
    // The material is set through the root but lands on the renderer the search picks, here the
    // skinned one.
    Ext::SetPrimaryMaterial(*root, material);
    EXPECT_EQ(skinned->sharedMaterial(), material);
    EXPECT_EQ(Ext::FindPrimaryMaterial(*root), material);
    Ext::SetPrimaryMaterial(*root, nullptr); // no material: nothing changes
    EXPECT_EQ(skinned->sharedMaterial(), material);
}

// A plain TEST without the fixture, since these helpers work on text and maps and need no engine
// context.
TEST(ProxyHelpers, TextAndDictionaryUtilities) {
    EXPECT_EQ(Ext::RemoveWhitespace(" a b\tc\nd"), "abcd");
    EXPECT_TRUE(Ext::EqualsAfterRemovingWhitespace("{ \"a\": 1 }", "{\"a\":1}"));
    EXPECT_FALSE(Ext::EqualsAfterRemovingWhitespace("ab", "a c"));

    const std::map<std::string, int> empty;
    const std::map<std::string, int> ab{{"a", 1}, {"b", 2}};
    const std::map<std::string, int> ab2{{"a", 1}, {"b", 3}};
    const std::map<std::string, int> ac{{"a", 1}, {"c", 2}};
    EXPECT_TRUE(Ext::ContentEquals(&empty, &empty));
    EXPECT_TRUE(Ext::ContentEquals(&ab, &ab));
    EXPECT_FALSE(Ext::ContentEquals(&ab, &ab2));
    // Same size and same values, 1 and 2, but key "b" against "c": keys are compared as well as
    // values.
    EXPECT_FALSE(Ext::ContentEquals(&ab, &ac));
    EXPECT_FALSE(Ext::ContentEquals(&ab, &empty));
    const std::map<std::string, int>* absent = nullptr;
    // A null map is unequal to a filled one and must not be dereferenced.
    EXPECT_FALSE(Ext::ContentEquals(&ab, absent));
    // The separator follows every pair, the last included, so the text ends in "; ". The order is
    // that of the sorted map.
    EXPECT_EQ(Ext::KeyValueString(ab), "a => 1; b => 2; ");
}

} // namespace game::proxy_test

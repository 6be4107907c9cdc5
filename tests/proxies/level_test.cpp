// Whole levels: every kind of record captured from the game's two built levels reads back to
// the very same JSON text, and "Level1" written out and placed into an empty scene gives the same
// enemies, pickups, barrels, spider bots and player as the level itself, compared in a dump.
//
// TESSERA_LEVEL_JSON=level1.json build/asan/test_proxies --gtest_filter='LevelPlacement.*'
// also writes the level's JSON text to that file.

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "core/ammo_pickup.h"
#include "core/explosive_object.h"
#include "core/health_pickup.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/weapon_pickup.h"
#include "enemies/enemy_manager.h"
#include "engine/core/transform.h"
#include "engine/scene/scene.h"
#include "tests/proxies/proxy_fixture.h"

namespace game::proxy_test {

namespace {

// Loads a content scene as the game does and runs to the end of the frame that loads it: every
// object is awake and enabled, none has started.
void LoadLevel(engine::Context& context, const std::string& name) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(name)) << name;
    context.Step(kFrame);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), name);
}

// The groups of a level record by name, in record order.
std::vector<std::pair<std::string, const std::optional<GameObjectProxyGroup>*>>
Groups(const LevelProxy& level) {
    return {{"enemies", &level.enemies},
            {"healthPickups", &level.healthPickups},
            {"weaponPickups", &level.weaponPickups},
            {"ammoPickups", &level.ammoPickups},
            {"explosiveBarrels", &level.explosiveBarrels},
            {"spiderBots", &level.spiderBots},
            {"ragdolls", &level.ragdolls}};
}

// References in the dump: inside the dumped object by path from its root, templates and assets
// by name, other scene objects by name; nothing depends on where the object sits in the scene.
class LevelRefs : public engine::RefWriter {
public:
    const engine::Transform* root = nullptr;

    engine::Json Write(const engine::Object* target) override {
        if (!target) {
            return nullptr;
        }
        const auto* component = dynamic_cast<const engine::Component*>(target);
        const auto* obj =
            component ? component->gameObject() : dynamic_cast<const engine::GameObject*>(target);
        if (!obj) {
            const std::string path = engine::Assets::PathOf(*target);
            return path.empty() ? engine::Json{{"type", target->GetType().name()}}
                                : engine::Json{{"asset", path}};
        }
        engine::Json ref = engine::ContentRefs::WriteContentRef(*obj);
        if (ref.is_null()) {
            ref = obj->transform()->IsChildOf(*root) ? engine::Json{{"self", PathFromRoot(*obj)}}
                                                     : engine::Json{{"object", obj->name()}};
        }
        if (component) {
            ref["component"] = component->GetType().name();
        }
        return ref;
    }

    std::string PathFromRoot(const engine::GameObject& obj) const {
        std::string path;
        for (const engine::Transform* t = obj.transform(); t && t != root; t = t->parent()) {
            path = "/" + t->gameObject()->name() + path;
        }
        return path;
    }
};

engine::Json Floats(std::initializer_list<float> values) {
    engine::Json out = engine::Json::array();
    for (const float v : values) {
        out.push_back(v);
    }
    return out;
}

// An object and its children as the state dump shows them, with the root's world pose.
engine::Json DumpTree(const engine::GameObject& obj, LevelRefs& refs) {
    const engine::Transform& t = *obj.transform();
    const bool isRoot = &t == refs.root;
    const engine::Vector3 p = isRoot ? t.position() : t.localPosition();
    const engine::Quaternion r = isRoot ? t.rotation() : t.localRotation();
    const engine::Vector3 s = t.localScale();
    std::string source;
    engine::Templates::SourceOf(obj, source);
    engine::Json out = {{"name", obj.name()},
                        {"template", source},
                        {"tag", obj.tag()},
                        {"layer", obj.layer()},
                        {"active", obj.activeSelf()},
                        {"position", Floats({p.x, p.y, p.z})},
                        {"rotation", Floats({r.x, r.y, r.z, r.w})},
                        {"scale", Floats({s.x, s.y, s.z})}};
    engine::Json components = engine::Json::array();
    for (const engine::Component* c : obj.components()) {
        if (c == &t) {
            continue;
        }
        engine::Json entry = {{"type", c->GetType().name()}};
        if (const auto* b = dynamic_cast<const engine::Behaviour*>(c)) {
            entry["enabled"] = b->enabled();
        }
        entry["fields"] = engine::WriteFields(*c, refs);
        components.push_back(std::move(entry));
    }
    out["components"] = std::move(components);
    engine::Json children = engine::Json::array();
    for (int i = 0; i < t.childCount(); ++i) {
        children.push_back(DumpTree(*t.GetChild(i)->gameObject(), refs));
    }
    out["children"] = std::move(children);
    return out;
}

engine::Json DumpObjects(const std::vector<engine::GameObject*>& objects) {
    engine::Json out = engine::Json::array();
    for (const engine::GameObject* obj : objects) {
        LevelRefs refs;
        refs.root = obj->transform();
        out.push_back(DumpTree(*obj, refs));
    }
    return out;
}

std::vector<engine::GameObject*> ObjectsOf(const std::vector<engine::Component*>& components) {
    std::vector<engine::GameObject*> objects;
    for (engine::Component* c : components) {
        objects.push_back(c->gameObject());
    }
    return objects;
}

template <class T>
std::vector<engine::Component*> Found() {
    std::vector<engine::Component*> found;
    for (T* c : engine::FindObjectsOfType<T>()) {
        found.push_back(c);
    }
    return found;
}

// The level's content found the way the level record finds it, dumped kind by kind.
engine::Json DumpLevelContent() {
    std::vector<engine::GameObject*> barrels;
    std::vector<engine::GameObject*> spiders;
    for (engine::GameObject* obj : ObjectsOf(Found<ExplosiveObject>())) {
        (LevelProxy::isBarrel(*obj) ? barrels : spiders).push_back(obj);
    }
    const PlayerWeapons* weapons = engine::FindObjectOfType<PlayerWeapons>();
    std::vector<engine::GameObject*> player;
    if (weapons && weapons->transform()->parent()) {
        player.push_back(weapons->transform()->parent()->gameObject());
    }
    return {{"enemies", DumpObjects(engine::GameObject::FindGameObjectsWithTag("Enemy"))},
            {"healthPickups", DumpObjects(ObjectsOf(Found<HealthPickup>()))},
            {"weaponPickups", DumpObjects(ObjectsOf(Found<WeaponPickupBase>()))},
            {"ammoPickups", DumpObjects(ObjectsOf(Found<AmmoPickupBase>()))},
            {"barrels", DumpObjects(barrels)},
            {"spiderBots", DumpObjects(spiders)},
            {"player", DumpObjects(player)}};
}

// Where two values first differ, as a JSON pointer with both values; "" when they are equal.
// Poses compare to within float rounding: writing a world pose under a parent normalises the
// rotation, which a scene file's local pose is not.
std::string FirstDifference(const engine::Json& a, const engine::Json& b,
                            const std::string& at = "", bool pose = false) {
    const auto differ = [&] { return at + ": " + a.dump() + " vs " + b.dump(); };
    if (a.type() != b.type() || a.size() != b.size()) {
        return differ();
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (std::string found = FirstDifference(a[i], b[i], at + "/" + std::to_string(i), pose);
                !found.empty()) {
                return found;
            }
        }
        return {};
    }
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            const std::string& key = it.key();
            if (!b.contains(key)) {
                return at + "/" + key + ": missing";
            }
            const bool isPose = key == "position" || key == "rotation" || key == "scale";
            if (std::string found = FirstDifference(*it, b[key], at + "/" + key, isPose);
                !found.empty()) {
                return found;
            }
        }
        return {};
    }
    if (pose && a.is_number()) {
        return std::abs(a.get<double>() - b.get<double>()) <= 1e-6 ? std::string() : differ();
    }
    return a == b ? std::string() : differ();
}

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }
};

} // namespace

TEST_F(LevelTest, EveryKindCapturedFromTheLevelsReadsBackToTheSameText) {
    for (const std::string scene : {"Level1", "TestRange"}) {
        engine::Context context;
        LoadLevel(context, scene);
        LevelProxy level(scene == "Level1" ? 1 : 0);
        level.CollectData();
        for (const auto& [kind, group] : Groups(level)) {
            ASSERT_TRUE(group->has_value()) << kind;
            for (const GameObjectProxy& capture : *(*group)->objects) {
                const std::string text = ToJsonText(capture);
                const std::optional<GameObjectProxy> back =
                    FromJsonText<GameObjectProxy>(text, kind);
                ASSERT_TRUE(back) << scene << " " << kind;
                EXPECT_EQ(ToJsonText(*back), text) << scene << " " << kind;
                EXPECT_TRUE(capture.Equals(&*back)) << scene << " " << kind;
            }
        }
        EXPECT_FALSE(level.enemies->objects->empty()) << scene;
        EXPECT_FALSE(level.healthPickups->objects->empty()) << scene;
        EXPECT_FALSE(level.weaponPickups->objects->empty()) << scene;
        EXPECT_FALSE(level.ammoPickups->objects->empty()) << scene;
        EXPECT_FALSE(level.explosiveBarrels->objects->empty()) << scene;
        ASSERT_TRUE(level.playerPosition) << scene;
        const std::string player = ToJsonText(*level.playerPosition);
        EXPECT_EQ(ToJsonText(*FromJsonText<GameObjectProxy>(player, "player")), player);

        const std::string text = ToJsonText(level);
        const std::optional<LevelProxy> back = FromJsonText<LevelProxy>(text, scene);
        ASSERT_TRUE(back);
        EXPECT_EQ(ToJsonText(*back), text) << scene;
    }
}

TEST_F(LevelTest, ALevelWrittenOutAndPlacedIntoAnEmptySceneHasTheSameContent) {
    std::string text;
    engine::Json original;
    {
        engine::Context context;
        LoadLevel(context, "Level1");
        LevelProxy level(1);
        level.CollectData();
        text = ToJsonText(level);
        // The level's enemy manager finds its enemies when it starts; the placed level's one is
        // told to at once. Let this one do it now, so both are dumped at the same point.
        auto* manager = engine::FindObjectOfType<EnemyManager>();
        ASSERT_NE(manager, nullptr);
        manager->FindCubeManager();
        manager->FindEnemies();
        manager->SetEnemies();
        original = DumpLevelContent();
    }
    if (const char* path = std::getenv("TESSERA_LEVEL_JSON")) {
        std::ofstream(path) << text << "\n";
    }

    engine::Context context;
    // The scene of survivors holds the service registry in a running game; nothing else is
    // there before the level is placed.
    engine::GameObject* services = engine::GameObject::Create("Services");
    services->AddComponent<Locator>();
    std::optional<LevelProxy> level = FromJsonText<LevelProxy>(text, "Level1.json");
    ASSERT_TRUE(level);
    engine::LogCapture log;
    level->AddDataToScene();
    EXPECT_FALSE(log.Contains("Could not")) << Messages(log);
    const engine::Json placed = DumpLevelContent();

    for (const char* kind : {"enemies", "healthPickups", "weaponPickups", "ammoPickups", "barrels",
                             "spiderBots", "player"}) {
        EXPECT_EQ(FirstDifference(original[kind], placed[kind]), "") << kind;
    }
    EXPECT_EQ(original["enemies"].size(), 9u);
    EXPECT_EQ(original["player"].size(), 1u);
    EXPECT_TRUE(original["spiderBots"].empty()); // the level has none
    engine::GameObject* enemies = engine::GameObject::Find("Enemies");
    ASSERT_NE(enemies, nullptr);
    EXPECT_NE(enemies->GetComponent<EnemyManager>(), nullptr);
}

} // namespace game::proxy_test

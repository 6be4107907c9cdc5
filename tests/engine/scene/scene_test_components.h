#pragma once
// Components and assets that the test content (tests/data/scenes, tests/data/templates) names.

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine::scene_test {

TESSERA_ENUM(CrateKind, int, Wood, Metal = 5, Glass)

struct Loot {
    std::string item;
    int count = 0;
    static void Reflect(TypeBuilder<Loot>& t) {
        t.Field("item", &Loot::item);
        t.Field("count", &Loot::count);
    }
};

// An asset with nothing in it but its name: the tests' loaders make one per path.
class Swatch final : public Object {
    TESSERA_TYPE(Swatch, Object)
public:
    explicit Swatch(std::string name = "Swatch") : name_(std::move(name)) {}
    const std::string& name() const override { return name_; }

private:
    std::string name_;
};

// One field of every kind a scene file sets.
class Crate : public Behaviour {
    TESSERA_TYPE(Crate, Behaviour)
public:
    int hitPoints = 10;
    float weight = 1;
    std::string label;
    CrateKind kind = CrateKind::Wood;
    Vector3 offset;
    Color tint = Color::white();
    std::vector<int> stacks;
    Loot loot;
    Ref<GameObject> partner; // an object of the same file, or a template
    Ref<Crate> twin;         // a component of the same file, or of a template
    Ref<Transform> anchor;   // a transform of the same file
    Ref<Object> swatch;      // an asset
    std::vector<Ref<GameObject>> links;
};

// Everything that happens to a Journal behaviour, in order, as "<object>.<callback>".
struct Journal {
    std::vector<std::string> lines;
    bool Has(const std::string& line) const;
    int IndexOf(const std::string& line) const; // -1 when missing
    int Count(const std::string& line) const;
};

class Witness : public Behaviour {
    TESSERA_TYPE(Witness, Behaviour)
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override;
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnSceneLoaded(const Scene& scene, LoadSceneMode mode) override;

    int updates = 0;

private:
    void Note(const std::string& what);
};

// The single-instance pattern of a manager that survives loads: the first one keeps itself
// for the rest of the game; a later copy, brought by loading its scene again, removes itself.
class Keeper : public Behaviour {
    TESSERA_TYPE(Keeper, Behaviour)
public:
    void Awake() override;
    int serial = 0; // which Keeper this is, in the order they woke
};

} // namespace engine::scene_test

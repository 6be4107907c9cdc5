/*
 * Gives the test behaviours their bodies and registers their fields for reflection. Witness turns
 * its callbacks into lines in the current context's Journal, which tests then search by exact
 * text. Keeper settles in Awake which copy stays, using a registry that is also held per context,
 * so one test's survivor is unknown to the next.
 */
#include "tests/engine/scene/scene_test_components.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace engine::scene_test {

namespace {

// The Keeper that survives, per context.
struct KeeperRegistry {
    // A Ref rather than a raw pointer, so a destroyed Keeper reads as none and a later one can
    // take its place.
    Ref<Keeper> instance;
    int woken = 0;
};

// Refusals and missing files are logged on purpose in these tests; they read them through
// LogCapture, so the console copy is only noise.
class QuietConsole : public ::testing::Environment {
public:
    void SetUp() override { SetConsoleLogging(false); }
};

// Initialised before main, which registers the environment in time for the run; the test framework
// then owns and deletes it.
[[maybe_unused]] ::testing::Environment* const kQuietConsole =
    ::testing::AddGlobalTestEnvironment(new QuietConsole);
} // namespace

TESSERA_REFLECT(Swatch) {}

TESSERA_REFLECT(Crate) {
    t.Field("hitPoints", &Crate::hitPoints);
    t.Field("weight", &Crate::weight);
    t.Field("label", &Crate::label);
    t.Field("kind", &Crate::kind);
    t.Field("offset", &Crate::offset);
    t.Field("tint", &Crate::tint);
    t.Field("stacks", &Crate::stacks);
    t.Field("loot", &Crate::loot);
    t.Field("partner", &Crate::partner);
    t.Field("twin", &Crate::twin);
    t.Field("anchor", &Crate::anchor);
    t.Field("swatch", &Crate::swatch);
    t.Field("links", &Crate::links);
}

bool Journal::Has(const std::string& line) const {
    return IndexOf(line) >= 0;
}

int Journal::IndexOf(const std::string& line) const {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

int Journal::Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

void Witness::Update() {
    // Notes the first Update alone, so long runs don't flood the journal, while the counter goes
    // on.
    if (updates++ == 0) {
        Note("Update");
    }
}

void Witness::OnSceneLoaded(const Scene& scene, LoadSceneMode mode) {
    Note(std::string("OnSceneLoaded(") + scene.name() +
         (mode == LoadSceneMode::Single ? ", Single)" : ", Additive)"));
}

void Witness::Note(const std::string& what) {
    Context::Current().State<Journal>().lines.push_back(name() + "." + what);
}

TESSERA_REFLECT(Witness) {}

void Keeper::Awake() {
    KeeperRegistry& registry = Context::Current().State<KeeperRegistry>();
    // Numbered before the duplicate check, so a copy that removes itself also uses up a number.
    serial = ++registry.woken;
    if (registry.instance && registry.instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    registry.instance = this;
    DontDestroyOnLoad(gameObject());
}

TESSERA_REFLECT(Keeper) {
    t.Field("serial", &Keeper::serial);
}

} // namespace engine::scene_test

/*
 * Checks that the launch settings object publishes its flags to the preference store, stays a
 * single instance when created again or met in a later scene, and reports its studio's details.
 * The early tests build it in code through Launch(), which fills the fields before activating the
 * object; the scene test writes JSON scenes to a temporary directory and loads them through
 * SceneManager. Control then passes to context.Step(): Start runs inside a step, and destruction
 * and scene loads are complete when it returns, so what is expected depends on which side of a
 * step the check stands.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/launch_controller.h"
#include "core/locator.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/scene/scene_manager.h"

namespace game::launch_controller_test {

using engine::GameObject;
using engine::PlayerPrefs;

// Looks at the preference store in the first Update, after every Start of the frame.
class PendingProbe : public engine::Behaviour {
    TESSERA_TYPE(PendingProbe, engine::Behaviour)
public:
    // Stays -1 until the first Update, then holds 1 if unsaved changes were waiting and 0 if none
    // were. A test that reads -1 knows that Update did not run.
    int pendingInFirstUpdate = -1;
    void Update() override {
        // Later frames must not overwrite the first reading, because a flush at the end of the
        // first frame would hide a late write.
        if (pendingInFirstUpdate < 0) {
            pendingInFirstUpdate = PlayerPrefs::store().HasPendingChanges() ? 1 : 0;
        }
    }
};
TESSERA_REFLECT(PendingProbe) {}

// The settings object as the first scene makes it: fields from the scene data, then Awake.
LaunchController* Launch(engine::Context& context, bool enginePro, bool desktop) {
    // Between the construction calls the component exists but is not yet awake, so both fields are
    // in place when ActivateTree wakes it. Assigning them after activation would let Awake run on
    // the defaults.
    context.BeginConstruction();
    auto* launch = GameObject::Create("LaunchController")->AddComponent<LaunchController>();
    launch->EnginePro = enginePro;
    launch->desktop = desktop;
    context.EndConstruction();
    context.ActivateTree(*launch->gameObject());
    return launch;
}

class LaunchControllerTest : public ::testing::Test {
protected:
    // The registry has to exist before a LaunchController wakes, since the tests expect to find
    // the controller through Locator::Get straight after Launch().
    void SetUp() override { GameObject::Create("Locator")->AddComponent<Locator>(); }
    LaunchController* Launch(bool enginePro, bool desktop) {
        return launch_controller_test::Launch(context, enginePro, desktop);
    }

    engine::Context context;
};

TEST(LaunchControllerFlags, PublishedWhenItStartsAndFlushedAtOnce) {
    struct Case {
        bool enginePro, desktop;
        int engineProKey, mobileKey;
    };
    // MobileDevice is the inverse of desktop, while EnginePro is copied as it is: {true, true}
    // must store 1 and 0. Between them the cases give each key both values.
    const Case cases[] = {{true, false, 1, 1}, {false, true, 0, 0}, {true, true, 1, 0}};
    for (const Case& c : cases) {
        // Each case gets its own context, so the keys stored by the previous case are gone and the
        // HasKey check below holds again.
        engine::Context context;
        GameObject::Create("Locator")->AddComponent<Locator>();
        auto* probe =
            Launch(context, c.enginePro, c.desktop)->gameObject()->AddComponent<PendingProbe>();
        // Waking must not write the flags. They appear only once the step has run Start.
        EXPECT_FALSE(PlayerPrefs::HasKey("EnginePro"));
        context.Step(0.02);
        EXPECT_EQ(PlayerPrefs::GetInt("EnginePro"), c.engineProKey);
        EXPECT_EQ(PlayerPrefs::GetInt("MobileDevice"), c.mobileKey);
        EXPECT_EQ(probe->pendingInFirstUpdate, 0); // written through in Start, not at frame end
    }
}

TEST_F(LaunchControllerTest, StartingTwiceKeepsOneAndTheCopyIsGoneInTheSameFrame) {
    LaunchController* first = Launch(true, false);
    EXPECT_EQ(LaunchController::Instance(), first);
    EXPECT_EQ(Locator::Get<LaunchController>(), first);
    EXPECT_EQ(first->gameObject()->scene(), &context.persistentScene());
    context.Step(0.02);

    // 7 is a value that neither flag state would store, so a Start of the copy (0) or a second
    // Start of the first (1) would show.
    PlayerPrefs::SetInt("EnginePro", 7);
    LaunchController* second = Launch(false, true);
    // The handle is taken before the step because the raw pointer dangles once the copy is
    // destroyed; the handle then tests false.
    engine::Ref<GameObject> copy(second->gameObject());
    context.Step(0.02);
    EXPECT_FALSE(copy);
    EXPECT_EQ(LaunchController::Instance(), first);
    EXPECT_EQ(Locator::Count(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("EnginePro"), 7); // the copy never started
}

TEST_F(LaunchControllerTest, IdentityPropertiesAndTheStudioAddress) {
    LaunchController* launch = Launch(true, false);
    EXPECT_EQ(launch->autoWatchTime(), 15);
    EXPECT_EQ(launch->levelCount(), 0);
    EXPECT_EQ(launch->studio(), LaunchController::Studio::Skarrow);
    EXPECT_EQ(launch->Email(), "support@skarrow.example");

    engine::NoRefs noRefs;
    std::string error;
    const engine::TypeInfo& type = LaunchController::StaticType();
    // The field is reached through reflection, by the name scene data would use, so renaming it
    // breaks this test as well as stored scenes.
    const engine::FieldInfo* studio = type.FindField("_studio");
    ASSERT_NE(studio, nullptr);
    // An enum field accepts the enumerator's name as text here and a plain number below. The
    // number is not checked against the enumerators, so Email() needs its own fallback for unknown
    // values.
    ASSERT_TRUE(studio->Set(type.SelfOf(*launch, *studio), "Zarvenna", noRefs, error));
    EXPECT_EQ(launch->Email(), "support@zarvenna.example");
    ASSERT_TRUE(studio->Set(type.SelfOf(*launch, *studio), 9, noRefs, error)); // no such studio
    EXPECT_EQ(launch->Email(), "support@skarrow.example");
    for (const char* field : {"_autoWatchTime", "EnginePro", "desktop", "_levels"}) {
        EXPECT_NE(type.FindField(field), nullptr) << field;
    }
}

// The first scene carries the registry and the launch settings; the later one carries copies
// of both on one object, beside another component.
class SceneFlowTest : public ::testing::Test {
protected:
    // The test's name is part of the directory, so tests using this fixture do not write into each
    // other's content.
    SceneFlowTest()
        : root(std::filesystem::temp_directory_path() /
               ("tessera-scene-flow-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))),
          context(Options(root)) {}
    ~SceneFlowTest() override { std::filesystem::remove_all(root); }

    // Runs while the members are being initialised, hence static. Each temporary ofstream closes
    // at the end of its statement, so the files are complete before the context reads them.
    static engine::ContextOptions Options(const std::filesystem::path& root) {
        std::filesystem::create_directories(root / "scenes");
        std::ofstream(root / "build.json") << R"({"scenes": ["First", "Later"]})";
        std::ofstream(root / "scenes" / "First.json") << R"({"name": "First", "objects": [
            {"id": 1, "name": "Services", "components": [
                {"id": 2, "type": "Locator", "fields": {}},
                {"id": 3, "type": "LaunchController", "fields": {"EnginePro": true}}]}]})";
        // EnginePro is false here and true in First, so a copy that got as far as Start would
        // change the stored 1 to 0.
        std::ofstream(root / "scenes" / "Later.json") << R"({"name": "Later", "objects": [
            {"id": 1, "name": "MoreServices", "components": [
                {"id": 2, "type": "Finder", "fields": {}},
                {"id": 3, "type": "Locator", "fields": {}},
                {"id": 4, "type": "LaunchController", "fields": {"EnginePro": false}}]}]})";
        engine::ContextOptions options;
        options.contentRoot = root.string();
        return options;
    }

    // Must be declared before context: members are initialised in declaration order, and building
    // the context needs the finished path.
    std::filesystem::path root;
    engine::Context context;
};

TEST_F(SceneFlowTest, CopiesInALaterSceneAreRemovedWithEverythingOnThem) {
    engine::SceneManager::LoadScene("First");
    context.Step(0.02);
    // The first step ends with the scene loaded; the second gives its components their Start,
    // which stores EnginePro.
    context.Step(0.02);
    engine::Ref<Locator> registry = Locator::I();
    engine::Ref<LaunchController> launch(LaunchController::Instance());
    ASSERT_TRUE(registry);
    ASSERT_TRUE(launch);
    EXPECT_EQ(PlayerPrefs::GetInt("EnginePro"), 1);

    engine::SceneManager::LoadScene("Later");
    context.Step(0.02); // the scene loads at the end of this frame, and the copies go with it
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Later");
    for (GameObject* obj : context.AllObjects(true)) {
        EXPECT_NE(obj->name(), "MoreServices");
    }
    EXPECT_FALSE(Finder::Exists()); // the Finder beside the copies went with their object
    EXPECT_EQ(Locator::I(), registry);
    EXPECT_EQ(LaunchController::Instance(), launch.get());
    EXPECT_EQ(Locator::Count(), 1);
    // One more frame gives a surviving copy the chance to start, so the unchanged preference below
    // means something.
    context.Step(0.02);
    EXPECT_EQ(PlayerPrefs::GetInt("EnginePro"), 1); // the copy never started
}

} // namespace game::launch_controller_test

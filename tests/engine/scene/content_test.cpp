/*
 * Checks how content files become live objects and how a scene is written back to a file.
 * ContentTest reads the shared test content and registers a loader for swatch assets, while
 * TempContent holds a throwaway folder for scenes written by the test itself. Scene loads are
 * requested through SceneManager and followed by a step, and templates come from Templates::Get,
 * which returns an object that belongs to no scene. Nearly every test also counts or searches the
 * captured log, because a problem must give exactly the expected lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/scene/scene.h"
#include "tests/engine/scene/scene_test_components.h"

namespace engine::scene_test {

namespace {

constexpr double kFrame = 1.0 / 60.0;

ContextOptions TestContent(std::string root = "tests/data") {
    ContextOptions options;
    options.contentRoot = std::move(root);
    return options;
}

// Makes the asset from its path alone and ignores the file location, so nothing is read from disk.
Object* MakeSwatch(const std::string& path, const std::filesystem::path&) {
    return Context::Current().CreateAsset<Swatch>(path);
}

// Takes inactive objects too, because Shelf is switched off in its scene. The scene check matters
// in the round trip, where two scenes hold objects of the same names. Gives the first match, or
// null.
GameObject* FindIn(const Scene& scene, std::string_view name) {
    for (GameObject* obj : Context::Current().AllObjects(true)) {
        if (obj->scene() == &scene && obj->name() == name) {
            return obj;
        }
    }
    return nullptr;
}

// Joins the captured lines so that a failed check shows what was logged.
std::string Messages(const LogCapture& log) {
    std::string all;
    for (const LogRecord& r : log.records()) {
        all += r.message + "\n";
    }
    return all;
}

class ContentTest : public ::testing::Test {
protected:
    // The Context member is built before this body runs, so the loader is registered while a
    // Context exists.
    ContentTest() { Assets::RegisterContextLoader(".swatch", MakeSwatch); }
    Context context{TestContent()};
};

// ---------------------------------------------------------------------------------------------

TEST_F(ContentTest, SceneFileRoundTripsThroughLoadAndWrite) {
    // Capturing starts before the load, so the last check covers loading, writing and reading
    // back.
    const LogCapture log;
    ASSERT_TRUE(SceneManager::LoadScene("RoundTrip"));
    context.Step(kFrame);
    Scene& scene = SceneManager::GetActiveScene();
    ASSERT_EQ(scene.name(), "RoundTrip");
    EXPECT_EQ(scene.buildIndex(), -1); // loadable by name without being in the build list

    GameObject* depot = FindIn(scene, "Depot");
    GameObject* shelf = FindIn(scene, "Shelf");
    GameObject* yard = FindIn(scene, "Yard");
    GameObject* barrelA = FindIn(scene, "BarrelA");
    GameObject* barrel = Templates::Get("Barrel");
    // Everything below dereferences these, so the test ends here if one is missing.
    ASSERT_TRUE(depot && shelf && yard && barrelA && barrel);

    EXPECT_EQ(depot->tag(), "Respawn");
    EXPECT_EQ(depot->layer(), 3);
    EXPECT_EQ(depot->transform()->localPosition(), Vector3(1, 2, 3));
    // Degrees come out of a conversion that rounds, so the angle gets a tolerance; position and
    // scale must match exactly.
    EXPECT_NEAR(depot->transform()->localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(depot->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(shelf->activeSelf());

    const Crate& crate = *depot->GetComponent<Crate>();
    EXPECT_EQ(crate.hitPoints, 42);
    EXPECT_FLOAT_EQ(crate.weight, 2.5f);
    EXPECT_EQ(crate.label, "depot");
    EXPECT_EQ(crate.kind, CrateKind::Metal);
    EXPECT_EQ(crate.offset, Vector3(0, 1, 0));
    // The file's colour has eight bits a channel, so this alpha is 128 of 255.
    EXPECT_NEAR(crate.tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(crate.stacks, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(crate.loot.item, "ammo");
    EXPECT_EQ(crate.loot.count, 12);
    // References by id reach across roots, into children and to transforms.
    EXPECT_EQ(crate.partner.get(), yard);
    EXPECT_EQ(crate.twin.get(), yard->GetComponent<Crate>());
    EXPECT_EQ(crate.anchor.get(), shelf->transform());
    ASSERT_TRUE(crate.swatch);
    EXPECT_EQ(crate.swatch->name(), "swatches/Red.swatch");
    ASSERT_EQ(crate.links.size(), 2u);
    EXPECT_EQ(crate.links[0].get(), shelf);
    EXPECT_EQ(crate.links[1].get(), barrel);

    // References to a template, its component and a child's transform.
    const Crate& yardCrate = *yard->GetComponent<Crate>();
    EXPECT_FALSE(yardCrate.enabled());
    EXPECT_EQ(yardCrate.partner.get(), barrel);
    EXPECT_EQ(yardCrate.twin.get(), barrel->GetComponent<Crate>());
    EXPECT_EQ(yardCrate.anchor.get(), barrel->transform()->Find("Lid"));

    // The instance: its own copy, pose and overrides from the entry, inner references kept
    // inside the copy. It remembers the template it came from; other objects came from none.
    std::string source;
    EXPECT_TRUE(Templates::SourceOf(*barrelA, source));
    EXPECT_EQ(source, "Barrel");
    EXPECT_FALSE(Templates::SourceOf(*depot, source));
    EXPECT_FALSE(Templates::SourceOf(*barrel, source));
    EXPECT_EQ(barrelA->transform()->localPosition(), Vector3(5, 0, 0));
    const Crate& barrelCrate = *barrelA->GetComponent<Crate>();
    Transform* lid = barrelA->transform()->Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(barrelCrate.hitPoints, 7);
    EXPECT_EQ(barrelCrate.label, "barrel");
    EXPECT_EQ(barrelCrate.anchor.get(), lid);
    EXPECT_EQ(lid->GetComponent<Crate>()->label, "open lid");
    EXPECT_EQ(lid->GetComponent<Crate>()->twin.get(), &barrelCrate);
    EXPECT_EQ(barrel->GetComponent<Crate>()->hitPoints, 50); // the template is untouched

    EXPECT_EQ(SceneManager::GetSceneSettings(scene)["navigation"]["agentRadius"], 0.5);

    // The settings are handed in beside the scene, which is how the navigation block gets into the
    // written file.
    const Json written = WriteSceneFile(scene, SceneManager::GetSceneSettings(scene));
    EXPECT_EQ(written["name"], "RoundTrip");
    EXPECT_EQ(written["navigation"]["agentRadius"], 0.5);
    // Depot, Yard and BarrelA are the roots; Shelf is a child and so gets no entry at this level.
    ASSERT_EQ(written["objects"].size(), 3u);
    const Json& depotFields = written["objects"][0]["components"][0]["fields"];
    // Compared with the id written for Yard, not with a fixed number, so the check holds whatever
    // ids the writer picks.
    EXPECT_EQ(depotFields["partner"], (Json{{"id", written["objects"][1]["id"]}}));
    EXPECT_EQ(depotFields["swatch"], (Json{{"asset", "swatches/Red.swatch"}}));
    const Json& yardFields = written["objects"][1]["components"][0]["fields"];
    EXPECT_EQ(yardFields["partner"], (Json{{"template", "Barrel"}}));
    // A reference to a template's root object needs only the template's name. A component adds its
    // type, and a child adds the path to it, as the anchor below shows.
    EXPECT_EQ(yardFields["twin"], (Json{{"template", "Barrel"}, {"component", "Crate"}}));
    EXPECT_EQ(yardFields["anchor"],
              (Json{{"template", "Barrel"}, {"path", "Lid"}, {"component", "Transform"}}));

    // Read back, the written file makes the same scene, whose references point into itself.
    Scene& copy = context.CreateScene("RoundTrip");
    // The objects are all built before the scene is activated. Only the objects array is read
    // here, so the comparison below passes the first scene's settings again.
    BuildSceneObjects(written["objects"], copy, "written");
    ActivateScene(copy);
    // Equal output means that ids, references and overrides all survived, not just the values
    // checked one by one above.
    EXPECT_EQ(WriteSceneFile(copy, SceneManager::GetSceneSettings(scene)), written);
    EXPECT_EQ(FindIn(copy, "Depot")->GetComponent<Crate>()->partner.get(), FindIn(copy, "Yard"));
    // Both scenes share one swatch, since an asset path leads to a single object.
    EXPECT_EQ(FindIn(copy, "Depot")->GetComponent<Crate>()->swatch.get(), crate.swatch.get());

    EXPECT_TRUE(log.records().empty()) << Messages(log);
}

TEST_F(ContentTest, TemplateCanBeAVariantOfAnother) {
    GameObject* big = Templates::Get("BigBarrel");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->scene(), nullptr);
    EXPECT_EQ(big->name(), "BigBarrel");
    EXPECT_EQ(big->transform()->localScale(), Vector3(2, 2, 2));
    const Crate* crate = big->GetComponent<Crate>();
    // The variant replaces the hit points of its base and inherits the label.
    EXPECT_EQ(crate->hitPoints, 200);
    EXPECT_EQ(crate->label, "barrel");
    Transform* lid = big->transform()->Find("Lid");
    ASSERT_NE(lid, nullptr);
    // The lid's reference has to lead to the variant's own crate, not to the one in Barrel.
    EXPECT_EQ(lid->GetComponent<Crate>()->twin.get(), crate);

    std::string name;
    std::string path;
    // Works from any object inside a template: it gives the template's name and the path down from
    // its root.
    ASSERT_TRUE(Templates::NameOf(*lid->gameObject(), name, path));
    EXPECT_EQ(name, "BigBarrel");
    EXPECT_EQ(path, "Lid");
}

TEST_F(ContentTest, TemplatesGetNoCallbacksTheirInstancesDo) {
    GameObject* watched = Templates::Get("Watched");
    ASSERT_NE(watched, nullptr);
    // Two frames pass with only the template loaded, so a callback on it would have left a line in
    // the journal.
    context.StepFrames(2, kFrame);
    EXPECT_TRUE(context.State<Journal>().lines.empty());

    GameObject* clone = Instantiate(*watched);
    EXPECT_EQ(clone->scene(), &SceneManager::GetActiveScene());
    context.Step(kFrame);
    // The clone carries its own name in the journal. By the end of one step it has gone through
    // all four callbacks, in this order.
    EXPECT_EQ(context.State<Journal>().lines,
              (std::vector<std::string>{"Watched(Clone).Awake", "Watched(Clone).OnEnable",
                                        "Watched(Clone).Start", "Watched(Clone).Update"}));
}

TEST_F(ContentTest, TemplateProblemsAreLoggedOnceAndRefused) {
    LogCapture log;
    EXPECT_EQ(Templates::Get("NoSuchTemplate"), nullptr);
    // The failure is remembered: the second call gives null again but adds no line.
    EXPECT_EQ(Templates::Get("NoSuchTemplate"), nullptr);
    EXPECT_EQ(log.records().size(), 1u) << Messages(log);
    EXPECT_TRUE(log.Contains("tests/data/templates/NoSuchTemplate.json: no such file"));

    log.Clear();
    // The message is about the ".." itself, so the name is refused for its form and not because a
    // file was missing. Scene names follow the same rule.
    EXPECT_EQ(Templates::Get("../scenes/Alpha"), nullptr);
    EXPECT_TRUE(log.Contains("\"..\" is not allowed"));
    EXPECT_FALSE(SceneManager::LoadScene("../templates/Barrel"));
    EXPECT_FALSE(SceneManager::LoadScene("/etc/passwd"));
    EXPECT_TRUE(log.Contains("absolute paths are not allowed"));

    // A template that places itself gets one line and no child, instead of endless recursion.
    log.Clear();
    GameObject* snake = Templates::Get("Ouroboros");
    // The template itself still loads; only the object that would repeat it is dropped.
    ASSERT_NE(snake, nullptr);
    EXPECT_EQ(snake->transform()->childCount(), 0);
    ASSERT_EQ(log.records().size(), 1u) << Messages(log);
    EXPECT_TRUE(log.Contains("templates/Ouroboros.json: object 'Tail': missing template "
                             "'Ouroboros': template 'Ouroboros' holds an instance of itself"));
}

TEST(ContentJson, RefusesMalformedAndTooDeepTextWithoutThrowing) {
    // The cases are empty text, a missing value (the closing brace is the seventh character), a
    // byte that cannot occur in UTF-8, and arrays nested one level past the limit.
    const struct {
        std::string text;
        std::string expected; // in the error
    } cases[] = {
        {"", "malformed JSON"},
        {"{\"a\": }", "line 1, column 7"},
        {"{\"a\": \"\xff\"}", "malformed JSON"},
        {std::string(kMaxContentDepth + 1, '[') + std::string(kMaxContentDepth + 1, ']'),
         "nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseContentJson(c.text, error).has_value()) << c.text.substr(0, 20);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::string error;
    // Exactly at the limit still parses, so together with the case above this pins the boundary.
    const std::string deepest =
        std::string(kMaxContentDepth, '[') + std::string(kMaxContentDepth, ']');
    EXPECT_TRUE(ParseContentJson(deepest, error).has_value()) << error;
    // A string may hold brackets; they do not count as nesting.
    EXPECT_TRUE(ParseContentJson("\"" + std::string(1000, '[') + "\\\"\"", error).has_value())
        << error;
    // The three leading bytes are the UTF-8 byte order mark, which has to be skipped and not
    // reported as malformed.
    EXPECT_TRUE(ParseContentJson("\xEF\xBB\xBF{\"bom\": true}", error).has_value()) << error;
}

TEST_F(ContentTest, MalformedSceneFileFailsTheLoadWithOneLine) {
    const LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Malformed"));
    context.Step(kFrame);
    // The load fails at the request, so the step has nothing to switch to and the unnamed starting
    // scene stays active.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "");
    ASSERT_EQ(log.records().size(), 1u) << Messages(log);
    EXPECT_EQ(log.records()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains("tests/data/scenes/Malformed.json: malformed JSON: parse error at "
                             "line 4"))
        << Messages(log);
}

// ---------------------------------------------------------------------------------------------
// Bad items: each gives one line naming the file and the object; the rest of the scene loads.

class TempContent {
public:
    TempContent() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessera-content-XXXXXX").string();
        // mkdtemp creates the folder and writes its final name over the X's, which is why the
        // pattern has to be a string that can be changed.
        root_ = mkdtemp(pattern.data()) ? pattern : std::string();
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "templates");
    }
    ~TempContent() {
        std::error_code ignored;
        // This form reports a failure through the code instead of throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(root_, ignored);
    }
    void Write(const std::string& relative, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // Context reads it. An existing file is replaced, which lets each case reuse the same
        // scene name.
        std::ofstream(root_ / relative) << text;
    }
    // Forward slashes, because the result is compared with the start of log messages.
    std::string root() const { return root_.generic_string(); }

private:
    std::filesystem::path root_;
};

TEST(SceneLoaderErrors, EachBadItemIsOneLineAndTheRestLoads) {
    const struct {
        const char* what;
        const char* entry;    // the bad object, named Bad
        const char* expected; // after "<file>: object 'Bad': "
    } cases[] = {
        {"unknown component type", R"({"name": "Bad", "components": [{"type": "NoSuchThing"}]})",
         "unknown component type 'NoSuchThing'"},
        {"unknown field",
         R"({"name": "Bad", "components": [{"type": "Crate", "fields": {"nope": 1}}]})",
         "Crate.nope: no such field"},
        {"wrong value type",
         R"({"name": "Bad", "components": [{"type": "Crate", "fields": {"hitPoints": "lots"}}]})",
         "Crate.hitPoints: expected a whole number"},
        {"broken reference",
         R"({"name": "Bad", "components": [{"type": "Crate", "fields": {"partner": {"id": 99}}}]})",
         "Crate.partner: broken reference"},
        {"missing template", R"({"name": "Bad", "template": "NoSuchTemplate"})",
         "missing template 'NoSuchTemplate'"},
        {"unknown asset",
         R"({"name": "Bad", "components": [{"type": "Crate", "fields": {"swatch": {"asset": "a.xyz"}}}]})",
         "Crate.swatch: unknown asset 'a.xyz': no loader for '.xyz'"},
        {"override of a missing child",
         R"({"name": "Bad", "template": "Box", "overrides": [{"path": "Nowhere", "component": "Crate"}]})",
         "override of 'Nowhere': the template has no child 'Nowhere'"},
        {"override of a missing component",
         R"({"name": "Bad", "template": "Box", "overrides": [{"component": "Witness", "fields": {}}]})",
         "override of the root: no component 'Witness' on 'Bad'"},
        {"override with a bad field",
         R"({"name": "Bad", "template": "Box", "overrides": [{"path": "Lid", "component": "Crate", "fields": {"weight": [1]}}]})",
         "override of 'Lid': Crate.weight: expected a number"},
        {"override referring by id",
         R"({"name": "Bad", "template": "Box", "overrides": [{"component": "Crate", "fields": {"partner": {"id": 1}}}]})",
         "a reference by id can only point into the same file's objects"},
    };
    // Declared outside the loop so that the folder outlives each Context that reads from it.
    const TempContent content;
    content.Write("build.json", R"({"scenes": ["Case"]})");
    // The override cases use this template: its root and its Lid each have a Crate, so only the
    // part named in a case is wrong.
    content.Write("templates/Box.json", R"({"name": "Box", "components": [{"type": "Crate"}],
                                            "children": [{"name": "Lid", "components": [{"type": "Crate"}]}]})");
    // Good comes after the bad entry, so finding it shows that the loader went on. Its id of 1 is
    // what the last case refers to: the target exists, and the reference is refused only because
    // it stands in an override.
    const std::string good =
        R"({"id": 1, "name": "Good", "components": [{"type": "Crate", "fields": {"hitPoints": 77}}]})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        content.Write("scenes/Case.json", std::string(R"({"name": "Case", "objects": [)") +
                                              c.entry + ", " + good + "]}");
        // A new Context for each case keeps templates and remembered failures from one case out of
        // the next, where they could hide the expected line.
        Context context(TestContent(content.root()));
        const LogCapture log;
        ASSERT_TRUE(SceneManager::LoadScene("Case"));
        context.Step(kFrame);

        ASSERT_EQ(log.records().size(), 1u) << Messages(log);
        const std::string prefix = content.root() + "/scenes/Case.json: object 'Bad': ";
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the file and the object.
        EXPECT_EQ(log.records()[0].message.rfind(prefix, 0), 0u) << log.records()[0].message;
        EXPECT_TRUE(log.Contains(c.expected)) << log.records()[0].message;
        GameObject* loaded = GameObject::Find("Good");
        ASSERT_NE(loaded, nullptr);
        // The value comes from the file, so the good object was filled in and not merely created.
        EXPECT_EQ(loaded->GetComponent<Crate>()->hitPoints, 77);
    }
}

} // namespace

} // namespace engine::scene_test

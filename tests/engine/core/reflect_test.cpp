/*
 * Checks that fields registered with a type can be written to JSON, read back and looked up by
 * name, and that factories can be registered under a name. Sample types with enum, record, list,
 * reference and maths fields come first, and their registration bodies fix the names and the order
 * that the tests expect. The ReflectTest cases share a fixture with a live Context, an object and
 * its Soldier, and exercise field reading and writing, cloning and tree loading on them. The
 * remaining cases need no Context and check exact JSON text and the factory registry.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/core/named_registry.h"

namespace engine::reflect_test {

// Run has no value of its own, so it follows Walk = 4 and becomes 5. The gap after Idle means a
// name's position in the list is not its value.
TESSERA_ENUM(Mode, int, Idle, Walk = 4, Run)

struct Range {
    float min = 0;
    float max = 1;
    static void Reflect(TypeBuilder<Range>& t) {
        t.Field("min", &Range::min);
        t.Field("max", &Range::max);
    }
};

// Holds one field at each access level, so the tests can tell that reading and writing by name
// does not depend on C++ access.
class Unit : public Behaviour {
    TESSERA_TYPE(Unit, Behaviour)
public:
    int visibleHealth = 10;

protected:
    float armour = 0.5f;

private:
    std::string secret = "hidden";
};

// The order of these calls is the order in which Fields() lists them, and a subclass's own fields
// come after them.
TESSERA_REFLECT(Unit) {
    t.Field("visibleHealth", &Unit::visibleHealth);
    t.Field("armour", &Unit::armour);
    t.Field("secret", &Unit::secret);
}

// Carries one field of each kind that the JSON tests convert: enum, nested record, list, object
// reference, vector and colour.
class Soldier : public Unit {
    TESSERA_TYPE(Soldier, Unit)
public:
    Mode mode = Mode::Idle;
    Range spread;
    std::vector<int> clips{1, 2};
    Ref<Transform> target;
    Vector3 offset;
    Color tint = Color::white();
};

TESSERA_REFLECT(Soldier) {
    t.Field("mode", &Soldier::mode);
    t.Field("spread", &Soldier::spread);
    t.Field("clips", &Soldier::clips);
    t.Field("target", &Soldier::target);
    t.Field("offset", &Soldier::offset);
    t.Field("tint", &Soldier::tint);
}

class ReflectTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the Context must stay first: it has to
    // exist before GameObject::Create runs for the next member.
    Context context;
    GameObject* obj = GameObject::Create("soldier");
    Soldier* soldier = obj->AddComponent<Soldier>();
};

TEST_F(ReflectTest, FieldsListBaseFirstInDeclarationOrder) {
    std::vector<std::string> names;
    for (const FieldInfo* f : Soldier::StaticType().Fields()) {
        names.push_back(f->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"visibleHealth", "armour", "secret", "mode",
                                               "spread", "clips", "target", "offset", "tint"}));
}

TEST_F(ReflectTest, BaseClassNonPublicFieldGetsAndSetsByName) {
    NoRefs none;
    Json fields = WriteFields(*soldier, none);
    EXPECT_EQ(fields["secret"], "hidden");
    EXPECT_FLOAT_EQ(fields["armour"].get<float>(), 0.5f);

    // Only the two named fields are given. Both fractions, 0.5 and 0.75, are exact in binary, so
    // the comparisons do not hinge on rounding.
    const auto problems = ReadFields(*soldier, Json{{"secret", "known"}, {"armour", 0.75}}, none);
    EXPECT_TRUE(problems.empty());
    fields = WriteFields(*soldier, none);
    EXPECT_EQ(fields["secret"], "known");
    EXPECT_FLOAT_EQ(fields["armour"].get<float>(), 0.75f);
}

TEST_F(ReflectTest, EnumsRecordsListsAndMathsRoundTrip) {
    NoRefs none;
    // Enums travel as their names, records as objects, vectors as plain arrays and colours as hex
    // text. The last two hex digits are alpha: 80 is 128, so tint.a becomes 128 / 255, about
    // 0.502.
    const Json in = {{"mode", "Run"},
                     {"spread", {{"min", 2}, {"max", 3}}},
                     {"clips", {4, 5, 6}},
                     {"offset", {1, 2, 3}},
                     {"tint", "#FF000080"}};
    EXPECT_TRUE(ReadFields(*soldier, in, none).empty());
    EXPECT_EQ(soldier->mode, Mode::Run);
    EXPECT_EQ(static_cast<int>(Mode::Run), 5);
    EXPECT_FLOAT_EQ(soldier->spread.max, 3);
    // The list read in replaces the default {1, 2} rather than being appended to it.
    EXPECT_EQ(soldier->clips, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(soldier->offset, Vector3(1, 2, 3));
    EXPECT_NEAR(soldier->tint.a, 128 / 255.0f, 1e-6);
    const Json out = WriteFields(*soldier, none);
    EXPECT_EQ(out["mode"], "Run");
    EXPECT_EQ(out["clips"], Json({4, 5, 6}));
}

TEST_F(ReflectTest, BadValuesAreReportedAndTheRestIsSet) {
    NoRefs none;
    // Four entries must fail: text for an int, a field that does not exist, a name Mode lacks, and
    // two numbers for a three-part vector. The armour entry is good, since a whole number is
    // accepted for a float, and it must be set despite the others.
    const Json in = {{"visibleHealth", "ten"},
                     {"nothing", 1},
                     {"mode", "Fly"},
                     {"offset", {1, 2}},
                     {"armour", 2}};
    const auto problems = ReadFields(*soldier, in, none);
    EXPECT_EQ(problems.size(), 4u);
    // A field whose value is refused keeps what it had, here the default of 10.
    EXPECT_EQ(soldier->visibleHealth, 10);
    const Json out = WriteFields(*soldier, none);
    EXPECT_FLOAT_EQ(out["armour"].get<float>(), 2.0f);
}

TEST_F(ReflectTest, ReferencesWithinATreeSurviveACloneAndPointIntoIt) {
    GameObject* aim = GameObject::Create("aim");
    aim->transform()->SetParent(obj->transform());
    // The target lies inside the tree about to be cloned. The copy must therefore refer to the
    // cloned child, which is proved below by its parent being the clone's own transform.
    soldier->target = aim->transform();
    GameObject* clone = Instantiate(*obj);
    Soldier* copy = clone->GetComponent<Soldier>();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->target);
    EXPECT_NE(copy->target.get(), aim->transform());
    EXPECT_EQ(copy->target->parent(), clone->transform());
}

TEST_F(ReflectTest, TreeReaderSkipsBadItemsAndLoadsTheRest) {
    LogCapture log;
    const Json tree = Json::parse(R"({
        "id": 1, "name": "Squad", "layer": 40,
        "components": [ {"type": "NoSuchType"},
                        {"id": 2, "type": "Soldier", "fields": {"target": {"id": 99}, "visibleHealth": 3}} ],
        "children": [ {"id": 3, "name": "Member"} ]
    })");
    TreeReadOptions options;
    options.source = "squad.json";
    options.scene = &context.activeScene();
    NoRefs none;
    // The tree is built between BeginConstruction and EndConstruction, and activated only after
    // that, once the root is known to be non-null.
    context.BeginConstruction();
    GameObject* root = ReadTree(tree, none, options);
    context.EndConstruction();
    ASSERT_NE(root, nullptr);
    context.ActivateTree(*root);
    EXPECT_EQ(root->transform()->childCount(), 1);
    ASSERT_NE(root->GetComponent<Soldier>(), nullptr);
    EXPECT_EQ(root->GetComponent<Soldier>()->visibleHealth, 3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3); // layer, unknown type, broken reference
    // The loop takes each captured record whatever its level, so a line that fails to name the
    // source file and the root object breaks the test even if it is not a warning.
    for (const LogRecord& r : log.records()) {
        EXPECT_NE(r.message.find("squad.json: object 'Squad'"), std::string::npos) << r.message;
    }
}

// Non-public fields, reached by name from a subclass.
class Vault : public Behaviour {
    TESSERA_TYPE(Vault, Behaviour)
public:
    int shown = 1;

protected:
    float hidden = 2.5f;
    Range band;
};

TESSERA_REFLECT(Vault) {
    t.Field("shown", &Vault::shown);
    // NonPublicField registers the member for lookup through the function of the same name. A
    // member registered with Field, such as shown, is not found that way even when the requested
    // type matches.
    t.NonPublicField("hidden", &Vault::hidden);
    t.NonPublicField("band", &Vault::band);
}

// Adds no fields, so a lookup on it can succeed only by going on to the fields of its base, Vault.
class InnerVault : public Vault {
    TESSERA_TYPE(InnerVault, Vault)
};

TESSERA_REFLECT(InnerVault) {}

TEST_F(ReflectTest, NonPublicFieldsAreReachedByNameThroughTheBaseTypes) {
    InnerVault* vault = obj->AddComponent<InnerVault>();
    // The result points at the live member, not at a copy: writing 4 through it changes what
    // WriteFields reports next. A wrong name, type or owner gives null instead.
    float* hidden = NonPublicField<float>(*vault, "hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FLOAT_EQ(*hidden, 2.5f);
    *hidden = 4;
    NoRefs none;
    EXPECT_FLOAT_EQ(WriteFields(*vault, none)["hidden"].get<float>(), 4);
    ASSERT_NE(NonPublicField<Range>(*vault, "band"), nullptr);
    NonPublicField<Range>(*vault, "band")->max = 7;
    EXPECT_FLOAT_EQ(WriteFields(*vault, none)["band"]["max"].get<float>(), 7);

    EXPECT_EQ(NonPublicField<int>(*vault, "shown"), nullptr);  // public
    EXPECT_EQ(NonPublicField<int>(*vault, "hidden"), nullptr); // not an int
    EXPECT_EQ(NonPublicField<float>(*vault, "missing"), nullptr);
    EXPECT_EQ(NonPublicField<float>(*soldier, "hidden"), nullptr); // another type
}

// The qualified name joins the C++ namespaces and the class name with dots, nested namespaces
// included, while name() is the last part alone.
TEST_F(ReflectTest, QualifiedNamesCarryTheEngineNamespace) {
    EXPECT_EQ(Transform::StaticType().qualifiedName(), "engine.Transform");
    EXPECT_EQ(Object::StaticType().qualifiedName(), "engine.Object");
    EXPECT_EQ(Soldier::StaticType().qualifiedName(), "engine.reflect_test.Soldier");
    EXPECT_EQ(Soldier::StaticType().name(), "Soldier");
}

// The fields are deliberately out of alphabetical order: a writer that sorted its keys would put
// alpha before zeta and fail the text comparison. One optional is left empty and the other is
// filled by the test.
struct Sample {
    int zeta = 3;
    float alpha = 0.1f;
    Vector3 mid{0.1f, 0.2f, 1.3f};
    std::optional<Range> band;
    std::optional<int> none;
    std::vector<Range> ranges{Range{}};
    static void Reflect(TypeBuilder<Sample>& t) {
        t.Field("zeta", &Sample::zeta);
        t.Field("alpha", &Sample::alpha);
        t.Field("mid", &Sample::mid);
        t.Field("band", &Sample::band);
        t.Field("none", &Sample::none);
        t.Field("ranges", &Sample::ranges);
    }
};

TEST(OrderedJsonTest, RecordsKeepDeclarationOrderAndFloatsTheirShortestForm) {
    NoRefs none;
    Sample sample;
    sample.band = Range{-0.5f, 2};
    const std::string text = WriteJsonText(WriteOrdered(sample, none), -1);
    // Floats keep a decimal point even when whole (2.0, 0.0), while the int stays 3. 0.1f must
    // print as 0.1, not as the longer decimal it has when widened to double. An empty optional is
    // written as null, not left out.
    EXPECT_EQ(text, R"({"zeta":3,"alpha":0.1,"mid":[0.1,0.2,1.3],"band":{"min":-0.5,"max":2.0},)"
                    R"("none":null,"ranges":[{"min":0.0,"max":1.0}]})");

    Sample back;
    std::string error;
    ASSERT_TRUE(FieldCodec<Sample>::Read(Json::parse(text), back, none, error)) << error;
    EXPECT_FALSE(back.none.has_value());
    ASSERT_TRUE(back.band.has_value());
    EXPECT_EQ(back.band->min, -0.5f);
    // Writing the value that was read must give the same text again, so saving a loaded record
    // changes nothing.
    EXPECT_EQ(WriteJsonText(WriteOrdered(back, none), -1), text);
}

TEST(OrderedJsonTest, EveryFloatReadsBackBitForBit) {
    // The values sit at the edges of the type: negative zero, the largest, the smallest normal and
    // the smallest denormal, neighbours one step from a round number, and both infinities.
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal itself is already rounded to
    // 16777216.
    const float cases[] = {0.1f,
                           1.3f,
                           -0.0f,
                           16777217.0f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(),
                           std::nextafter(1.0f, 2.0f),
                           std::nextafter(0.3f, 0.0f),
                           123456.789f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    NoRefs none;
    for (const float value : cases) {
        const std::string text = WriteJsonText(OrderedJson::array({JsonFloat(value)}), -1);
        float back = 0;
        std::string error;
        ASSERT_TRUE(FieldCodec<float>::Read(Json::parse(text)[0], back, none, error)) << text;
        // Compares bits because == treats -0.0f and 0.0f as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << text;
        EXPECT_EQ(WriteJsonText(OrderedJson::array({JsonFloat(back)}), -1), text);
    }
    // JSON has no number for NaN, so it is written as a quoted string.
    EXPECT_EQ(WriteJsonText(JsonFloat(std::nanf("")), -1), "\"NaN\"");
}

class Shape {
public:
    virtual ~Shape() = default;
};
class Box : public Shape {};
class BigBox : public Box {};

TEST(NamedRegistryTest, FindsWhatWasRegisteredAndKeepsTheFirstOfAName) {
    using ShapeFactory = std::unique_ptr<Shape> (*)();
    // Lambdas without captures convert to plain function pointers, which is what ShapeFactory is.
    // Being static, the registration is made once and outlives the test body.
    static const NamedRegistration<ShapeFactory> box(
        "Box", [] { return std::unique_ptr<Shape>(new Box()); });
    LogCapture log;
    // A second factory under a taken name is refused with one error, and the first stays: the
    // object made below is a Box, not a BigBox.
    EXPECT_FALSE(NamedRegistry<ShapeFactory>::Add(
        "Box", [] { return std::unique_ptr<Shape>(new BigBox()); }));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    const ShapeFactory* make = NamedRegistry<ShapeFactory>::Find("Box");
    ASSERT_NE(make, nullptr);
    const std::unique_ptr<Shape> made = (*make)();
    EXPECT_TRUE(IsExactClass<Box>(*made));
    EXPECT_FALSE(IsExactClass<BigBox>(*made));
    EXPECT_FALSE(IsExactClass<Box>(BigBox{})); // a subclass is not its base
    // Names are case-sensitive, and an unknown one gives null.
    EXPECT_EQ(NamedRegistry<ShapeFactory>::Find("box"), nullptr);
}

} // namespace engine::reflect_test

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/core.h"

namespace engine::reflect_test {

TESSERA_ENUM(Mode, int, Idle, Walk = 4, Run)

struct Range {
    float min = 0;
    float max = 1;
    static void Reflect(TypeBuilder<Range>& t) {
        t.Field("min", &Range::min);
        t.Field("max", &Range::max);
    }
};

class Unit : public Behaviour {
    TESSERA_TYPE(Unit, Behaviour)
public:
    int visibleHealth = 10;

protected:
    float armour = 0.5f;

private:
    std::string secret = "hidden";
};

TESSERA_REFLECT(Unit) {
    t.Field("visibleHealth", &Unit::visibleHealth);
    t.Field("armour", &Unit::armour);
    t.Field("secret", &Unit::secret);
}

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

    const auto problems = ReadFields(*soldier, Json{{"secret", "known"}, {"armour", 0.75}}, none);
    EXPECT_TRUE(problems.empty());
    fields = WriteFields(*soldier, none);
    EXPECT_EQ(fields["secret"], "known");
    EXPECT_FLOAT_EQ(fields["armour"].get<float>(), 0.75f);
}

TEST_F(ReflectTest, EnumsRecordsListsAndMathsRoundTrip) {
    NoRefs none;
    const Json in = {{"mode", "Run"},
                     {"spread", {{"min", 2}, {"max", 3}}},
                     {"clips", {4, 5, 6}},
                     {"offset", {1, 2, 3}},
                     {"tint", "#FF000080"}};
    EXPECT_TRUE(ReadFields(*soldier, in, none).empty());
    EXPECT_EQ(soldier->mode, Mode::Run);
    EXPECT_EQ(static_cast<int>(Mode::Run), 5);
    EXPECT_FLOAT_EQ(soldier->spread.max, 3);
    EXPECT_EQ(soldier->clips, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(soldier->offset, Vector3(1, 2, 3));
    EXPECT_NEAR(soldier->tint.a, 128 / 255.0f, 1e-6);
    const Json out = WriteFields(*soldier, none);
    EXPECT_EQ(out["mode"], "Run");
    EXPECT_EQ(out["clips"], Json({4, 5, 6}));
}

TEST_F(ReflectTest, BadValuesAreReportedAndTheRestIsSet) {
    NoRefs none;
    const Json in = {{"visibleHealth", "ten"},
                     {"nothing", 1},
                     {"mode", "Fly"},
                     {"offset", {1, 2}},
                     {"armour", 2}};
    const auto problems = ReadFields(*soldier, in, none);
    EXPECT_EQ(problems.size(), 4u);
    EXPECT_EQ(soldier->visibleHealth, 10);
    const Json out = WriteFields(*soldier, none);
    EXPECT_FLOAT_EQ(out["armour"].get<float>(), 2.0f);
}

TEST_F(ReflectTest, ReferencesWithinATreeSurviveACloneAndPointIntoIt) {
    GameObject* aim = GameObject::Create("aim");
    aim->transform()->SetParent(obj->transform());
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
    context.BeginConstruction();
    GameObject* root = ReadTree(tree, none, options);
    context.EndConstruction();
    ASSERT_NE(root, nullptr);
    context.ActivateTree(*root);
    EXPECT_EQ(root->transform()->childCount(), 1);
    ASSERT_NE(root->GetComponent<Soldier>(), nullptr);
    EXPECT_EQ(root->GetComponent<Soldier>()->visibleHealth, 3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3); // layer, unknown type, broken reference
    for (const LogRecord& r : log.records()) {
        EXPECT_NE(r.message.find("squad.json: object 'Squad'"), std::string::npos) << r.message;
    }
}

} // namespace engine::reflect_test

/*
 * Checks calls made by operation name: SendMessage on one object, SendMessageUpwards through its
 * parents and BroadcastMessage down its children. The Target behaviour registers its methods under
 * string names and stores what arrives, so a test reads the effect from its fields. Two objects,
 * parent and child, carry one Target each, which shows how far a message travels. Calls that can't
 * be delivered as asked are judged by the log records they leave.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/core.h"

namespace engine::message_test {

class Target : public Behaviour {
    TESSERA_TYPE(Target, Behaviour)
public:
    // Starts at zero like the counters below, so a skipped call can be seen as an unchanged value.
    float damage = 0;
    int count = 0;
    int hits = 0;
    std::string said;
    GameObject* other = nullptr;

    void Damage(float amount) { damage += amount; }
    void SetCount(int n) { count = n; }
    void Hit() { ++hits; }
    void Say(const std::string& text) { said = text; }
    void Meet(GameObject* obj) { other = obj; }
};

// Messages find methods through these strings, not through the C++ names, so both have to be kept
// in step when a method is renamed.
TESSERA_REFLECT(Target) {
    t.Operation("Damage", &Target::Damage);
    t.Operation("SetCount", &Target::SetCount);
    t.Operation("Hit", &Target::Hit);
    t.Operation("Say", &Target::Say);
    t.Operation("Meet", &Target::Meet);
}

class MessageTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order and the ones below create objects and
    // components, so the Context has to stand first.
    Context context;
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    Target* rootTarget = root->AddComponent<Target>();
    Target* childTarget = child->AddComponent<Target>();
    void SetUp() override { child->transform()->SetParent(root->transform()); }
};

TEST_F(MessageTest, ArgumentsArriveAndConvertWhereNothingIsLost) {
    // Adds to the 2.5 of the next call, which gives 7.5 and shows that both calls arrived.
    root->SendMessage("Damage", 5); // int to float
    root->SendMessage("Damage", 2.5f);
    root->SendMessage("SetCount", 3.0f); // a whole float to int
    root->SendMessage("Say", std::string("hello"));
    // Passed as the base type Object, yet it must reach a method that takes a GameObject.
    root->SendMessage("Meet", static_cast<Object*>(child));
    root->SendMessage("Hit", 7); // a parameterless operation ignores the argument
    EXPECT_FLOAT_EQ(rootTarget->damage, 7.5f);
    EXPECT_EQ(rootTarget->count, 3);
    EXPECT_EQ(rootTarget->said, "hello");
    EXPECT_EQ(rootTarget->other, child);
    EXPECT_EQ(rootTarget->hits, 1);
    EXPECT_EQ(childTarget->hits, 0); // SendMessage stays on its object
}

TEST_F(MessageTest, MismatchedArgumentIsSkippedWithALogLine) {
    LogCapture log;
    // Each of the three calls fails in its own way: 2.5 would lose its fraction as an int, text
    // isn't a number, and Damage needs an argument that is missing. Each leaves the field alone
    // and logs one warning.
    root->SendMessage("SetCount", 2.5f);
    root->SendMessage("Damage", std::string("lots"));
    root->SendMessage("Damage");
    EXPECT_EQ(rootTarget->count, 0);
    EXPECT_EQ(rootTarget->damage, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

TEST_F(MessageTest, MissingReceiverIsAnErrorOnlyWhenRequired) {
    LogCapture log;
    root->SendMessage("Nobody");
    EXPECT_TRUE(log.records().empty());
    // The empty braces stand for no argument, needed here to reach the options parameter.
    root->SendMessage("Nobody", {}, SendMessageOptions::RequireReceiver);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(MessageTest, UpwardsAndBroadcastReachParentsAndActiveChildren) {
    // Starts with the child's own Target and then climbs, so both counters go up.
    child->SendMessageUpwards("Hit");
    EXPECT_EQ(childTarget->hits, 1);
    EXPECT_EQ(rootTarget->hits, 1);

    // The object it is called on is included, which brings both counters to 2.
    root->BroadcastMessage("Hit");
    EXPECT_EQ(rootTarget->hits, 2);
    EXPECT_EQ(childTarget->hits, 2);

    child->SetActive(false);
    root->BroadcastMessage("Hit");
    // Still 2, since an inactive child is left out of the broadcast.
    EXPECT_EQ(childTarget->hits, 2);
}

TEST_F(MessageTest, DisabledBehavioursStillReceive) {
    // Disabling stops a behaviour's updates but not its messages.
    rootTarget->SetEnabled(false);
    root->SendMessage("Hit");
    EXPECT_EQ(rootTarget->hits, 1);
}

} // namespace engine::message_test

/*
 * Checks which physics callbacks are sent, to whom and in what order, by writing them down as
 * strings and comparing whole lists. Listener components append to the global journal, which the
 * fixture points at its own vector while a test runs. Tests build a scene with Box and Ball, step
 * it, and call Take, which empties the list so that each check sees only what happened since the
 * last one. Stay callbacks repeat on every step and are therefore counted on the listener instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace engine::callbacks_test {

// One physics step per frame: the test that expects five stays from five frames depends on it.
constexpr double kStep = 0.02;

using Events = std::vector<std::string>;
// Global because listeners are created by AddComponent and have no path back to the fixture. While
// it is null, Note skips the writing but still counts stays and keeps collisions.
Events* journal = nullptr;

// Notes "<its object>.<callback>(<other object>)" for every physics callback, and keeps the
// last collision it was given.
class Listener : public Behaviour {
    TESSERA_TYPE(Listener, Behaviour)
public:
    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    // The collider is dereferenced for its name, so a collision has to arrive with one on exit as
    // well as on enter.
    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", *c.collider, c); }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", *c.collider, c); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.collider, c); }

    // Overwritten by each collision callback, stays and exits included, so read it before stepping
    // on if the details of an enter matter.
    Collision lastCollision;
    int stays = 0;

private:
    // Trigger callbacks leave out the collision. The default has no collider, so the check at the
    // end keeps them from wiping lastCollision.
    void Note(const char* what, Collider& other, const Collision& c = Collision()) {
        if (std::string(what).ends_with("Stay")) {
            ++stays; // stays are counted, not written down
        } else if (journal) {
            journal->push_back(name() + "." + what + "(" + other.name() + ")");
        }
        if (c.collider) {
            lastCollision = c;
        }
    }
};
TESSERA_REFLECT(Listener) {}

class Pickup : public Listener {
    TESSERA_TYPE(Pickup, Listener)
public:
    void OnTriggerEnter(Collider& other) override {
        // Noted before the collider is switched off, so the enter stands in the journal ahead of
        // the exits that the switch causes.
        Listener::OnTriggerEnter(other);
        GetComponent<BoxCollider>()->SetEnabled(false);
    }
};
TESSERA_REFLECT(Pickup) {}

// Each pair's callbacks go first to the side made first.
class CallbackTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &events; }
    // The vector is declared after the context and so is destroyed before it. Clearing the pointer
    // here keeps a callback sent while the context closes from writing into a dead vector.
    void TearDown() override { journal = nullptr; }

    Events Take() {
        // Swapping hands the list over and leaves the member empty in one go, which is also what
        // restarts loops that run while events is empty.
        Events taken;
        taken.swap(events);
        return taken;
    }

    // Makes a static box centred on the position, since no body is added; tests add a Rigidbody
    // themselves where they need one. Pass listen as false to keep the object out of the journal,
    // or to attach a derived listener without noting everything twice.
    GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size,
                    bool trigger = false, bool listen = true) {
        GameObject* obj = GameObject::Create(name);
        obj->transform()->SetPosition(position);
        auto* box = obj->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        if (listen) {
            obj->AddComponent<Listener>();
        }
        return obj;
    }

    Rigidbody* Ball(const std::string& name, const Vector3& position, bool gravity = true) {
        GameObject* obj = GameObject::Create(name);
        obj->transform()->SetPosition(position);
        obj->AddComponent<SphereCollider>();
        obj->AddComponent<Listener>();
        auto* rb = obj->AddComponent<Rigidbody>();
        rb->SetUseGravity(gravity);
        return rb;
    }

    Context context;
    Events events;
};

TEST_F(CallbackTest, CollisionEnterStayExitWithContacts) {
    Box("floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* ball = Ball("ball", Vector3(0, 2, 0));
    Listener* ballListener = ball->GetComponent<Listener>();
    Vector3 impactSpeed;
    // Sampled before each step, so after the loop it holds the speed from before the contact was
    // solved. The limit of 100 steps, two seconds, turns a missing event into a failure instead of
    // a hang.
    for (int i = 0; i < 100 && events.empty(); ++i) {
        impactSpeed = ball->velocity();
        context.Step(kStep);
    }
    EXPECT_EQ(Take(), (Events{"floor.CollisionEnter(ball)", "ball.CollisionEnter(floor)"}));

    // A reference into the listener, not a copy: the checks on it must come before the next step
    // replaces the contents.
    const Collision& hit = ballListener->lastCollision;
    EXPECT_EQ(hit.gameObject->name(), "floor");
    EXPECT_FALSE(hit.rigidbody) << "the floor is static";
    EXPECT_EQ(hit.transform.get(), hit.collider->transform());
    ASSERT_GT(hit.contactCount(), 0);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f) << "from the floor toward the ball";
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_EQ(hit.GetContact(0).thisCollider.get(), ball->GetComponent<SphereCollider>());
    // The floor stands still; seen from the ball it comes up at the ball's falling speed.
    EXPECT_GT(hit.relativeVelocity.y, 0.0f);
    // The tolerance leaves room for the gravity of the impact step itself, about 0.2 m/s at 9.81.
    EXPECT_NEAR(hit.relativeVelocity.magnitude(), impactSpeed.magnitude(), 1.0f);
    EXPECT_GT(hit.impulse.y, 0.0f) << "the floor pushes the ball up";

    // The same contact from the other side, with the normal and the relative velocity turned
    // round.
    const Collision& seenByFloor =
        GameObject::Find("floor")->GetComponent<Listener>()->lastCollision;
    EXPECT_EQ(seenByFloor.rigidbody.get(), ball);
    EXPECT_NEAR(seenByFloor.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_LT(seenByFloor.relativeVelocity.y, 0.0f);

    context.StepFrames(5, kStep);
    EXPECT_EQ(ballListener->stays, 5);
    EXPECT_TRUE(Take().empty());

    // A teleport out of contact; the exit is found by the next step. It still replaces
    // lastCollision, this time with no contact points.
    ball->SetPosition(Vector3(0, 5, 0));
    context.Step(kStep);
    EXPECT_EQ(Take(), (Events{"floor.CollisionExit(ball)", "ball.CollisionExit(floor)"}));
    EXPECT_EQ(ballListener->lastCollision.contactCount(), 0);
}

TEST_F(CallbackTest, AListenerAddedToABodyAlreadyTouchingHearsItFromTheNextStep) {
    Box("floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10), false, false);
    // The bottom starts 0.1 above the floor, a fall of about 7 steps, so the crate is down within
    // the 10 below.
    GameObject* crate = Box("crate", Vector3(0, 0.6f, 0), Vector3(1, 1, 1), false, false);
    auto* rb = crate->AddComponent<Rigidbody>();
    context.StepFrames(10, kStep); // landed, and nobody hears it
    EXPECT_TRUE(Take().empty());

    auto* listener = crate->AddComponent<Listener>();
    rb->AddForce(Vector3(0, -1, 0)); // awake, so that the contact stays reported
    context.Step(kStep);
    // The new listener gets an enter, not a stay, although the contact is older than it is.
    EXPECT_EQ(Take(), (Events{"crate.CollisionEnter(floor)"}));
    ASSERT_GT(listener->lastCollision.contactCount(), 0);
    EXPECT_NEAR(listener->lastCollision.GetContact(0).normal.y, 1.0f, 1e-3f);

    // Gone at once, so neither the steps in contact nor the move away may reach anyone.
    DestroyImmediate(listener);
    rb->AddForce(Vector3(0, -1, 0));
    context.StepFrames(3, kStep);
    crate->transform()->SetPosition(Vector3(0, 5, 0));
    context.StepFrames(3, kStep);
    EXPECT_TRUE(Take().empty());
}

TEST_F(CallbackTest, TriggerEnterStayExitOnBothSides) {
    Box("zone", Vector3(0, 0, 0), Vector3(2, 2, 2), true);
    Rigidbody* ball = Ball("ball", Vector3(-3, 0, 0), false);
    // At 5 m/s the ball moves 0.1 per step. Its edge meets the zone when its centre is at -1.5,
    // after 15 steps, and leaves at 1.5, after 45, so the checks after 20 and 50 steps fall well
    // inside and outside.
    ball->SetVelocity(Vector3(5, 0, 0));
    context.StepFrames(20, kStep);
    EXPECT_EQ(Take(), (Events{"zone.TriggerEnter(ball)", "ball.TriggerEnter(zone)"}));
    EXPECT_GE(ball->GetComponent<Listener>()->stays, 3);
    context.StepFrames(30, kStep);
    EXPECT_EQ(Take(), (Events{"zone.TriggerExit(ball)", "ball.TriggerExit(zone)"}));
    EXPECT_NEAR(ball->velocity().x, 5.0f, 1e-4f) << "a trigger does not slow anything";
}

TEST_F(CallbackTest, TriggersNeedARigidBodyOnOneSide) {
    Box("zone", Vector3(0, 0, 0), Vector3(2, 2, 2), true);
    Box("wall", Vector3(0, 0, 0), Vector3(1, 1, 1));
    context.StepFrames(3, kStep);
    EXPECT_TRUE(Take().empty()) << "two static colliders say nothing";

    // A kinematic body's trigger fires on static colliders.
    GameObject* sensor = Box("sensor", Vector3(5, 0, 0), Vector3::one(), true);
    sensor->AddComponent<Rigidbody>()->SetIsKinematic(true);
    context.Step(kStep);
    EXPECT_TRUE(Take().empty());
    // From x = 5 the sensor is clear of both boxes; at 0.8 it covers 0.3 to 1.3 and overlaps the
    // zone, which ends at 1, and the wall, which ends at 0.5.
    sensor->GetComponent<Rigidbody>()->MovePosition(Vector3(0.8f, 0, 0));
    context.StepFrames(2, kStep);
    EXPECT_EQ(Take(), (Events{"zone.TriggerEnter(sensor)", "sensor.TriggerEnter(zone)",
                              "wall.TriggerEnter(sensor)", "sensor.TriggerEnter(wall)"}));
}

TEST_F(CallbackTest, KinematicAndStaticSolidsDoNotCollide) {
    Box("floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    // Spans -0.3 to 0.7 in height and so is sunk 0.3 into the floor: the silence can't come from a
    // gap.
    GameObject* platform = Box("platform", Vector3(0, 0.2f, 0), Vector3::one());
    platform->AddComponent<Rigidbody>()->SetIsKinematic(true);
    context.StepFrames(3, kStep);
    EXPECT_TRUE(Take().empty());
}

// One way of taking the zone out of contact. The lambdas capture nothing, which lets them convert
// to the plain function pointer.
struct ExitCase {
    const char* name;
    void (*remove)(GameObject& zone);
    Events expected; // what is said when the zone goes
};

TEST_F(CallbackTest, ExitsAreSentWhenAColliderGoes) {
    // Where only the collider goes, the zone's listener survives and both sides hear the exit.
    // Where the whole object goes, its listener goes too and the ball alone is told.
    const ExitCase cases[] = {
        {"collider disabled",
         [](GameObject& zone) { zone.GetComponent<BoxCollider>()->SetEnabled(false); },
         {"zone.TriggerExit(ball)", "ball.TriggerExit(zone)"}},
        {"object deactivated",
         [](GameObject& zone) { zone.SetActive(false); },
         {"ball.TriggerExit(zone)"}},
        {"object destroyed", [](GameObject& zone) { Destroy(&zone); }, {"ball.TriggerExit(zone)"}},
        {"collider destroyed",
         [](GameObject& zone) { Destroy(zone.GetComponent<BoxCollider>()); },
         {"zone.TriggerExit(ball)", "ball.TriggerExit(zone)"}},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Context local;
        // Drops anything noted while the previous case's context was closing.
        events.clear();
        GameObject* zone = Box("zone", Vector3(), Vector3(2, 2, 2), true);
        // Placed at the zone's centre without gravity, so it overlaps from the first step and only
        // the removal can end that.
        Ball("ball", Vector3(), false);
        local.Step(kStep);
        EXPECT_EQ(Take(), (Events{"zone.TriggerEnter(ball)", "ball.TriggerEnter(zone)"}));
        c.remove(*zone);
        local.Step(kStep); // a destroy takes effect at the end of the frame
        EXPECT_EQ(Take(), c.expected);
        local.StepFrames(3, kStep);
        EXPECT_TRUE(Take().empty()) << "and only once";
    }
}

TEST_F(CallbackTest, ExitOnTheOtherSideWhenABodyIsDestroyed) {
    Box("floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    // Already resting on the floor's surface, so the enter comes within two steps.
    Rigidbody* ball = Ball("ball", Vector3(0, 0.5f, 0));
    context.StepFrames(2, kStep);
    EXPECT_EQ(Take(), (Events{"floor.CollisionEnter(ball)", "ball.CollisionEnter(floor)"}));
    Destroy(ball->gameObject());
    context.Step(kStep);
    EXPECT_EQ(Take(), (Events{"floor.CollisionExit(ball)"}));
}

TEST_F(CallbackTest, ChildCollidersReportToTheirObjectAndTheBody) {
    // Does not listen, which leaves only the two receivers on the falling side in the journal.
    Box("floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10), false, false);
    GameObject* root = GameObject::Create("root");
    root->transform()->SetPosition(Vector3(0, 1, 0));
    root->AddComponent<Rigidbody>();
    root->AddComponent<Listener>();
    GameObject* foot = Box("foot", Vector3(0, 0.5f, 0), Vector3::one());
    foot->transform()->SetParent(root->transform());
    for (int i = 0; i < 100 && events.empty(); ++i) {
        context.Step(kStep);
    }
    // The collider's own object is told first, then the object that holds the body. The root's
    // collision still names the foot's box as its collider.
    EXPECT_EQ(Take(), (Events{"foot.CollisionEnter(floor)", "root.CollisionEnter(floor)"}));
    EXPECT_EQ(root->GetComponent<Listener>()->lastCollision.contacts[0].thisCollider.get(),
              foot->GetComponent<BoxCollider>());
}

TEST_F(CallbackTest, ExitsCausedByACallbackWaitForTheEventToReachBothSides) {
    // A pickup that switches itself off when touched, the usual way.
    GameObject* pickup = Box("pickup", Vector3(), Vector3::one(), true, false);
    pickup->AddComponent<Pickup>();
    Ball("ball", Vector3(), false);
    // The pickup hears the enter first and disables its collider inside that callback. Were the
    // exits sent on the spot, the ball would be told of the exit before its enter.
    context.StepFrames(3, kStep);
    EXPECT_EQ(Take(), (Events{"pickup.TriggerEnter(ball)", "ball.TriggerEnter(pickup)",
                              "pickup.TriggerExit(ball)", "ball.TriggerExit(pickup)"}));
}

} // namespace engine::callbacks_test

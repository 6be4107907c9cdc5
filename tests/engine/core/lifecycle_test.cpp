/*
 * Checks when behaviours receive their callbacks, and how objects are activated, destroyed, found,
 * cloned and reparented. Recorder behaviours append each callback to a shared journal, which the
 * fixture points at its own event list; a test acts on objects, advances the Context by a chosen
 * time and compares the events taken since the last look. Callbacks caused directly by a call,
 * such as Awake on AddComponent, show up before any step, while Start and the updates need one.
 * Step lengths matter, because they decide whether a FixedUpdate falls into the frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/core.h"

namespace engine::lifecycle_test {

// Null outside a running test. Recorders check it before writing, so callbacks that arrive then
// are dropped.
std::vector<std::string>* journal = nullptr;

// Writes every callback it gets, as "<object>.<callback>", to the journal.
class Recorder : public Behaviour {
    TESSERA_TYPE(Recorder, Behaviour)
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        if (journal) {
            // Uses the object's name at the time of the call, so a clone's events can be told from
            // those of its original.
            journal->push_back(name() + "." + what);
        }
    }
};
TESSERA_REFLECT(Recorder) {}

// Creates another object from its Update, once.
class Spawner : public Behaviour {
    TESSERA_TYPE(Spawner, Behaviour)
public:
    void Update() override {
        if (!spawned) {
            spawned = true;
            GameObject::Create("spawned")->AddComponent<Recorder>();
        }
    }
    bool spawned = false;
};
TESSERA_REFLECT(Spawner) {}

// Recorders that update before and after the others.
class EarlyRecorder : public Recorder {
    TESSERA_TYPE(EarlyRecorder, Recorder)
};
TESSERA_REFLECT(EarlyRecorder) {
    // Lower numbers update first. Recorder sets no order and falls between this -10 and the 10 of
    // LateRecorder.
    t.ExecutionOrder(-10);
}

class LateRecorder : public Recorder {
    TESSERA_TYPE(LateRecorder, Recorder)
};
TESSERA_REFLECT(LateRecorder) {
    t.ExecutionOrder(10);
}

// Together with Derived, an empty pair that gives the type lookups a parent and a child class to
// tell apart.
class Base : public Behaviour {
    TESSERA_TYPE(Base, Behaviour)
};
TESSERA_REFLECT(Base) {}

class Derived : public Base {
    TESSERA_TYPE(Derived, Base)
};
TESSERA_REFLECT(Derived) {}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &events; }
    // Must happen before the members go: events is declared after context and so is destroyed
    // first, and any callback sent while the Context shuts down would otherwise write to a dead
    // vector.
    void TearDown() override { journal = nullptr; }

    // Hands over the events so far and leaves the list empty, so each expectation covers just what
    // happened since the previous call.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

    Context context;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, ObjectPresentAtStartGetsCallbacksInOrder) {
    GameObject::Create("a")->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Events{"a.Awake", "a.OnEnable"}));
    // 0.02 s is long enough for one FixedUpdate. The 0.005 s steps in other tests are short enough
    // to keep it out of their expected lists.
    context.Step(0.02);
    EXPECT_EQ(Take(), (Events{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    GameObject::Create("spawner")->AddComponent<Spawner>();
    context.Step(0.005);
    // Awake and OnEnable run inside the spawner's Update, but the new object gets neither Start
    // nor LateUpdate in that same frame.
    EXPECT_EQ(Take(), (Events{"spawned.Awake", "spawned.OnEnable"}));
    context.Step(0.005);
    EXPECT_EQ(Take(), (Events{"spawned.Start", "spawned.Update", "spawned.LateUpdate"}));
}

TEST_F(LifecycleTest, UpdatesRunInExecutionOrderThenCreationOrderAsBehavioursComeAndGo) {
    // Steps one frame and returns just the names of the objects that updated, in order.
    const auto updates = [&] {
        context.Step(0.005);
        Events seen;
        for (const std::string& e : Take()) {
            // The leading dot matters: without it, FixedUpdate and LateUpdate would match as well.
            // The 7 below is the length of ".Update".
            if (e.ends_with(".Update")) {
                seen.push_back(e.substr(0, e.size() - 7));
            }
        }
        return seen;
    };
    // Created in the reverse of their execution order, so creation order alone can't produce the
    // expected result.
    GameObject* late1 = GameObject::Create("l1");
    late1->AddComponent<LateRecorder>();
    GameObject* plain1 = GameObject::Create("r1");
    plain1->AddComponent<Recorder>();
    GameObject::Create("e1")->AddComponent<EarlyRecorder>();
    EXPECT_EQ(updates(), (Events{"e1", "r1", "l1"}));

    // Gone at once: one already updating, one that never did.
    GameObject* early2 = GameObject::Create("e2");
    early2->AddComponent<EarlyRecorder>();
    GameObject::Create("r2")->AddComponent<Recorder>();
    GameObject::Create("l2")->AddComponent<LateRecorder>();
    DestroyImmediate(plain1);
    DestroyImmediate(early2);
    // Within one execution order the older object goes first, so l1 stays ahead of l2, and r2
    // takes the middle place that r1 left.
    EXPECT_EQ(updates(), (Events{"e1", "r2", "l1", "l2"}));

    DestroyImmediate(late1);
    GameObject::Create("r3")->AddComponent<Recorder>();
    GameObject::Create("e3")->AddComponent<EarlyRecorder>();
    // A newcomer goes to the end of its own group and not of the whole list: e3 follows e1
    // although it was created last.
    EXPECT_EQ(updates(), (Events{"e1", "e3", "r2", "r3", "l2"}));
    // Unlike DestroyImmediate above, this lets r2 update once more in the coming frame.
    Destroy(GameObject::Find("r2"));
    EXPECT_EQ(updates(), (Events{"e1", "e3", "r2", "r3", "l2"})); // gone at the frame's end
    EXPECT_EQ(updates(), (Events{"e1", "e3", "r3", "l2"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesWhenFirstActivated) {
    GameObject* obj = GameObject::Create("a");
    // Switched off before the component is added, so AddComponent itself triggers no Awake.
    obj->SetActive(false);
    obj->AddComponent<Recorder>();
    context.Step(0.005);
    EXPECT_TRUE(Take().empty());
    obj->SetActive(true);
    // Activation runs both callbacks at once, without waiting for a step; Start still waits for
    // the next frame.
    EXPECT_EQ(Take(), (Events{"a.Awake", "a.OnEnable"}));
    context.Step(0.005);
    EXPECT_EQ(Take(), (Events{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndSkipsTheirUpdates) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Recorder>();
    context.Step(0.005);
    // Throws away the start-up events so that the checks below see only the effects of the
    // parent's change.
    Take();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag is untouched. Only the combined state changes, which lets the child
    // come back by itself when its parent does.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(Take(), (Events{"c.OnDisable"}));
    context.Step(0.005);
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Events{"c.OnEnable"})); // Awake and Start happen once only
}

// activeInHierarchy is remembered between changes; each kind of change must be seen by an
// object that asked before it, however far below the change it sits.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsEveryChangeAbove) {
    GameObject* top = GameObject::Create("top");
    GameObject* middle = GameObject::Create("middle");
    GameObject* leaf = GameObject::Create("leaf");
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    middle->transform()->SetParent(top->transform());
    leaf->transform()->SetParent(middle->transform());
    // The steps build on one another, each starting from the hierarchy the previous one left, so
    // reordering them changes the expected values.
    const struct {
        const char* change;
        std::function<void()> apply;
        bool leafActive;
    } steps[] = {
        {"nothing yet", [] {}, true},
        {"top switched off", [&] { top->SetActive(false); }, false},
        {"top switched on", [&] { top->SetActive(true); }, true},
        {"middle moved under an inactive object",
         [&] { middle->transform()->SetParent(off->transform()); }, false},
        {"the inactive object switched on", [&] { off->SetActive(true); }, true},
        {"leaf switched off", [&] { leaf->SetActive(false); }, false},
        {"leaf switched on", [&] { leaf->SetActive(true); }, true},
        {"middle switched off, leaf moved to the root",
         [&] {
             // At the root the leaf depends on its own flag alone, so it is active although its
             // former parent is off. The last step puts it back under the inactive middle.
             middle->SetActive(false);
             leaf->transform()->SetParent(nullptr);
         },
         true},
        {"leaf moved back under middle", [&] { leaf->transform()->SetParent(middle->transform()); },
         false},
    };
    for (const auto& step : steps) {
        step.apply();
        EXPECT_EQ(leaf->activeInHierarchy(), step.leafActive) << step.change;
        // The second question may be answered from the remembered value, which has to agree with
        // the first answer.
        EXPECT_EQ(leaf->activeInHierarchy(), step.leafActive) << step.change << ", asked again";
    }
}

TEST_F(LifecycleTest, DisabledBehaviourStartsWhenEnabled) {
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    // AddComponent has already run Awake and OnEnable, so disabling adds an OnDisable. Start
    // hasn't run yet and is held back until the behaviour is enabled again.
    r->SetEnabled(false);
    context.Step(0.005);
    EXPECT_EQ(Take(), (Events{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    r->SetEnabled(true);
    context.Step(0.005);
    EXPECT_EQ(Take(), (Events{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameWithDisableBeforeDestroy) {
    GameObject* parent = GameObject::Create("p");
    parent->AddComponent<Recorder>();
    GameObject* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Recorder>();
    context.Step(0.005);
    Take();

    // A Ref tests false once its object is destroyed, so it can be asked afterwards, when the raw
    // pointers must no longer be used.
    Ref<GameObject> parentRef(parent);
    Ref<Recorder> childRecorder(child->GetComponent<Recorder>());
    Destroy(parent);
    EXPECT_TRUE(parentRef); // still there until the frame ends
    context.Step(0.005);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRecorder);
    // Both objects complete their last frame. Then OnDisable runs for the whole hierarchy before
    // the first OnDestroy, parent ahead of child in each round.
    EXPECT_EQ(Take(), (Events{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable",
                              "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("p"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    Ref<GameObject> obj(GameObject::Create("a"));
    Destroy(obj.get(), 0.1f);
    context.StepFrames(5, 0.0125); // 0.0625 s
    EXPECT_TRUE(obj);
    // Eight frames would land on 0.1 s exactly, where rounding could decide the outcome; the ninth
    // goes clearly past it.
    context.StepFrames(4, 0.0125); // 0.1125 s
    EXPECT_FALSE(obj);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    GameObject* obj = GameObject::Create("a");
    Ref<Recorder> r(obj->AddComponent<Recorder>());
    // Given a component, Destroy takes away that component alone; the object and its Transform
    // remain.
    Destroy(r.get());
    context.Step(0.005);
    EXPECT_FALSE(r);
    EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(obj->transform(), nullptr);
}

TEST_F(LifecycleTest, TransformCannotBeDestroyed) {
    LogCapture log;
    GameObject* obj = GameObject::Create("a");
    // The request is refused with a log message, which keeps the rule that an object has a
    // Transform.
    Destroy(obj->transform());
    context.Step(0.005);
    EXPECT_NE(obj->transform(), nullptr);
    EXPECT_TRUE(log.Contains("Can't destroy the Transform"));
}

TEST_F(LifecycleTest, LookupsByTypeMatchSubclassesButExactTypeDoesNot) {
    GameObject* obj = GameObject::Create("a");
    Derived* derived = obj->AddComponent<Derived>();
    // GetComponent accepts a subclass of the type asked for, while IsExactly wants the very same
    // type. IsA works in one direction only, from the derived type to its base.
    EXPECT_EQ(obj->GetComponent<Base>(), derived);
    EXPECT_TRUE(IsExactly<Derived>(derived));
    EXPECT_FALSE(IsExactly<Base>(derived));
    EXPECT_TRUE(Derived::StaticType().IsA(Base::StaticType()));
    EXPECT_FALSE(Base::StaticType().IsA(Derived::StaticType()));
    EXPECT_EQ(FindObjectOfType<Derived>(), derived);
    // Compares addresses: the lookup by name must return the one TypeInfo that StaticType refers
    // to, not a copy.
    EXPECT_EQ(TypeInfo::Find("Derived"), &Derived::StaticType());
}

TEST_F(LifecycleTest, FindsByNamePathAndTagInHierarchyOrder) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("Child");
    a->transform()->SetParent(root->transform());
    a->SetTag("Enemy");
    GameObject* b = GameObject::Create("Other");
    b->SetTag("Enemy");
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);

    EXPECT_EQ(GameObject::Find("Child"), a);
    // A slash makes the name a path through the hierarchy, whereas a plain name is matched at any
    // depth.
    EXPECT_EQ(GameObject::Find("Root/Child"), a);
    // Inactive objects are invisible to Find.
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{a, b}));
    // Called on a Transform, Find searches below that Transform and takes names relative to it.
    EXPECT_EQ(root->transform()->Find("Child"), a->transform());
    EXPECT_EQ(root->transform()->GetChild(0), a->transform());
}

TEST_F(LifecycleTest, GetComponentInChildrenSkipsInactiveUnlessAsked) {
    GameObject* root = GameObject::Create("root");
    GameObject* off = GameObject::Create("off");
    // The inactive child is attached first, so it comes first in hierarchy order. A search that
    // includes inactive objects therefore returns it, and one that doesn't has to pass it over.
    off->transform()->SetParent(root->transform());
    off->SetActive(false);
    Base* hidden = off->AddComponent<Base>();
    GameObject* on = GameObject::Create("on");
    on->transform()->SetParent(root->transform());
    Base* shown = on->AddComponent<Base>();

    EXPECT_EQ(root->GetComponentInChildren<Base>(), shown);
    EXPECT_EQ(root->GetComponentInChildren<Base>(true), hidden);
    EXPECT_EQ(root->GetComponentsInChildren<Base>(true), (std::vector<Base*>{hidden, shown}));
}

TEST_F(LifecycleTest, InstantiateClonesHierarchyAndRemapsInnerReferences) {
    GameObject* original = GameObject::Create("Crate");
    GameObject* lid = GameObject::Create("Lid");
    lid->transform()->SetParent(original->transform());
    original->AddComponent<Recorder>();
    // Drops the original's own Awake and OnEnable, so that what follows belongs to the clone.
    Take();

    GameObject* clone = Instantiate(*original, Vector3(1, 2, 3), Quaternion::identity());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "Crate(Clone)");
    EXPECT_EQ(clone->transform()->position(), Vector3(1, 2, 3));
    // ASSERT, because GetChild(0) below needs the child to be there.
    ASSERT_EQ(clone->transform()->childCount(), 1);
    EXPECT_EQ(clone->transform()->GetChild(0)->gameObject()->name(), "Lid");
    // The clone's behaviour wakes during Instantiate and already sees the new name.
    EXPECT_EQ(Take(), (Events{"Crate(Clone).Awake", "Crate(Clone).OnEnable"}));
}

TEST_F(LifecycleTest, SetParentKeepsWorldPoseOrLocalPose) {
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* child = GameObject::Create("c");
    child->transform()->SetPosition(Vector3(10, 0, 5));

    // True keeps the world pose and recomputes the local one. The child sits 5 along world z from
    // the parent, and with the parent turned 90 degrees about y that direction is its local -x,
    // hence (-5, 0, 0).
    child->transform()->SetParent(parent->transform(), true);
    EXPECT_EQ(child->transform()->position(), Vector3(10, 0, 5));
    EXPECT_EQ(child->transform()->localPosition(), Vector3(-5, 0, 0));

    GameObject* other = GameObject::Create("o");
    other->transform()->SetLocalPosition(Vector3(0, 0, 1));
    // False keeps the local pose, so the object moves in the world: local z now points along world
    // x, and 10 + 1 gives 11.
    other->transform()->SetParent(parent->transform(), false);
    EXPECT_EQ(other->transform()->position(), Vector3(11, 0, 0));

    LogCapture log;
    // The parent would become a descendant of its own child. The call is refused, leaves the
    // parent at the root and logs one record.
    parent->transform()->SetParent(child->transform());
    EXPECT_EQ(parent->transform()->parent(), nullptr);
    EXPECT_EQ(log.records().size(), 1u);
}

} // namespace engine::lifecycle_test

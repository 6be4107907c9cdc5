/*
 * Exercises the static lookups of Locator and Finder, and the instance kept by a
 * SingletonBehaviour, with small component types that differ mainly in their reflected type. Make
 * builds the objects and takes no context argument, so each test has an engine::Context alive
 * before its first call. The Locator tests share a fixture that puts one registry in place first;
 * the remaining tests open their own context, to cover a missing registry, a closed context or a
 * second Finder. Destruction is checked after a context step, because that is when references to
 * destroyed objects test false.
 */
#include <gtest/gtest.h>

#include "core/locator.h"
#include "engine/base/log.h"
#include "engine/core/core.h"

namespace game::registry_test {

using engine::GameObject;

// Paired with the subclass below, so that a lookup by exact type can be told apart from one that
// accepts derived types.
class RegistryService : public engine::Behaviour {
    TESSERA_TYPE(RegistryService, engine::Behaviour)
};
TESSERA_REFLECT(RegistryService) {}

class RegistrySubService : public RegistryService {
    TESSERA_TYPE(RegistrySubService, RegistryService)
};
TESSERA_REFLECT(RegistrySubService) {}

// Unrelated to the two types above, for entries that a service lookup has to pass over.
class RegistryOther : public engine::Behaviour {
    TESSERA_TYPE(RegistryOther, engine::Behaviour)
};
TESSERA_REFLECT(RegistryOther) {}

class RegistrySingleton : public SingletonBehaviour<RegistrySingleton> {
    TESSERA_TYPE(RegistrySingleton, SingletonBehaviour<RegistrySingleton>)
public:
    // The singleton test reads Exists() straight after Make, with no step between, so the instance
    // has to be published while the component is being added.
    void Awake() override { SetInstance(); }
};
TESSERA_REFLECT(RegistrySingleton) {}

// Gives each component an object of its own, so destroying one through its gameObject() takes no
// other component made here with it.
template <class T>
T* Make(const char* name) {
    return GameObject::Create(name)->AddComponent<T>();
}

class LocatorTest : public ::testing::Test {
protected:
    void SetUp() override { registry = Make<Locator>("Locator"); }

    // The step ends the frame in which the destruction takes effect. Without it, the checks that
    // follow would still find the component alive. The pointer must not be dereferenced after this
    // returns.
    void Kill(engine::Component* c) {
        engine::Destroy(c->gameObject());
        context.Step(0.02);
    }

    // Constructed with the fixture, before SetUp, so the Locator has a context to live in. Each
    // test gets a new fixture and with it an empty registry.
    engine::Context context;
    Locator* registry = nullptr;
};

TEST_F(LocatorTest, GetMatchesTheExactRuntimeTypeOnly) {
    auto* sub = Make<RegistrySubService>("sub");
    // The static type handed to Add is now RegistryService while the object is still a
    // RegistrySubService. The checks below expect the entry to be filed under the runtime type.
    RegistryService* asBase = sub;
    Locator::Add(asBase, true);

    EXPECT_EQ(Locator::Get<RegistrySubService>(), sub);
    EXPECT_EQ(Locator::Get<RegistryService>(), nullptr);
    EXPECT_FALSE(Locator::Contains<RegistryService>());
    EXPECT_EQ(Locator::IndexOf<RegistryService>(), -1);
    EXPECT_FALSE(Locator::ContainsTypeOf<RegistryService>());
    EXPECT_TRUE(Locator::ContainsTypeOf<RegistrySubService>());
}

TEST_F(LocatorTest, AddAlwaysAppendsAndGetKeepsTheFirstLiveOne) {
    auto* first = Make<RegistryService>("first");
    auto* second = Make<RegistryService>("second");
    Locator::Add(first, true);
    Locator::Add(first, false); // the same object again: appended, the flag changes nothing
    Locator::Add(second, true);
    EXPECT_EQ(Locator::Count(), 3);
    EXPECT_EQ(Locator::Get<RegistryService>(), first);

    Kill(first);
    EXPECT_EQ(Locator::Get<RegistryService>(), second);
    // The list is first, first, second. The dead entries at 0 and 1 are skipped but still counted,
    // so the live match is at 2.
    EXPECT_EQ(Locator::IndexOf<RegistryService>(), 2);
    EXPECT_EQ(Locator::Count(), 3); // destroyed entries stay until the next Add
}

TEST_F(LocatorTest, AddPrunesEveryDestroyedEntryBeforeAppending) {
    auto* keep = Make<RegistryOther>("keep");
    auto* a = Make<RegistryService>("a");
    auto* b = Make<RegistryService>("b");
    Locator::Add(a, false);
    Locator::Add(b, false);
    Locator::Add(keep, false);
    Kill(a);
    Kill(b);
    EXPECT_FALSE(Locator::Contains<RegistryService>());
    EXPECT_TRUE(Locator::ContainsTypeOf<RegistryService>()); // no liveness test

    auto* fresh = Make<RegistryService>("fresh");
    Locator::Add(fresh, false);
    // The list was a, b, keep. Dropping the two dead entries moves keep from 2 to 0, and fresh
    // lands at 1. The assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(Locator::Count(), 2);
    EXPECT_EQ(Locator::Service()[0].component.get(), keep);
    EXPECT_EQ(Locator::Service()[1].component.get(), fresh);
}

TEST_F(LocatorTest, ProvideAndOverwriteRespectDestroyedEntries) {
    auto* dead = Make<RegistryService>("dead");
    Locator::Add(dead, false);
    Kill(dead);
    auto* s = Make<RegistryService>("s");

    Locator::Provide(s, false); // a destroyed entry of the type is still listed
    Locator::Overwrite(s);      // only destroyed entries of the type: nothing changes
    Locator::Provide(s, true);
    // The one entry is still the destroyed one, so none of the three calls stored s, and none of
    // them pruned the list as Add does.
    ASSERT_EQ(Locator::Count(), 1);
    EXPECT_EQ(Locator::Get<RegistryService>(), nullptr);

    auto* other = Make<RegistryOther>("other");
    Locator::Provide(other, false); // no entry of that type: appended
    Locator::Provide(other, false); // the very object is listed: nothing
    EXPECT_EQ(Locator::Count(), 2);

    auto* replacement = Make<RegistryOther>("replacement");
    // The live entry of this type is replaced where it stands: dead, other becomes dead,
    // replacement, with the count still 2.
    Locator::Overwrite(replacement);
    EXPECT_EQ(Locator::Count(), 2);
    EXPECT_EQ(Locator::IndexOf<RegistryOther>(), 1);
    EXPECT_EQ(Locator::Get<RegistryOther>(), replacement);

    // The destroyed RegistryService at 0 is no entry of the subclass, because types are compared
    // exactly, so the list grows from 2 to 3.
    auto* sub = Make<RegistrySubService>("sub");
    Locator::Overwrite(sub); // no entry of that type at all: appended
    EXPECT_EQ(Locator::Count(), 3);
}

TEST_F(LocatorTest, RegistrySurvivesLoadsAndASecondOneRemovesItsWholeObject) {
    EXPECT_EQ(registry->gameObject()->scene(), &context.persistentScene());
    EXPECT_EQ(Locator::I().get(), registry);

    GameObject* later = GameObject::Create("LaterRegistry");
    auto* passenger = later->AddComponent<RegistryOther>();
    later->AddComponent<Locator>();
    // Taken before the step, because a raw pointer cannot tell whether its object is gone while a
    // Ref tests false.
    engine::Ref<GameObject> laterRef(later);
    engine::Ref<RegistryOther> passengerRef(passenger);
    EXPECT_FALSE(later->activeSelf()); // inert at once, gone at the end of the frame
    context.Step(0.02);
    EXPECT_FALSE(laterRef);
    EXPECT_FALSE(passengerRef);
    EXPECT_EQ(Locator::I().get(), registry);
}

TEST_F(LocatorTest, PrintAllServicesLogsEveryEntryWithItsContext) {
    auto* a = Make<RegistryService>("alpha");
    Locator::Add(a, false);
    engine::SetConsoleLogging(false);
    // Starts after Add, so the records come from the printing alone: one for the requester, then
    // one for each entry.
    engine::LogCapture capture;
    Locator::PrintAllServices(registry);
    engine::SetConsoleLogging(true);

    ASSERT_EQ(capture.records().size(), 2u);
    EXPECT_EQ(capture.records()[0].message,
              "<color=cyan>I.PrintAllServices().requestedBy: Locator (Locator)</color>\n");
    EXPECT_EQ(capture.records()[0].context, "Locator");
    EXPECT_EQ(capture.records()[1].message,
              "<color=blue>I.PrintAllServices().services: alpha (RegistryService)</color>\n");
    EXPECT_EQ(capture.records()[1].context, "alpha");
}

TEST(LocatorWithoutRegistry, LookupsGiveNothingAndAddIsReported) {
    engine::Context context;
    auto* s = Make<RegistryService>("s");
    engine::SetConsoleLogging(false);
    engine::LogCapture capture;
    Locator::Add(s, false);
    Locator::PrintAllServices(s);
    engine::SetConsoleLogging(true);

    // Add and PrintAllServices together give exactly one warning; the empty list is reported as a
    // line of its own.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("<color=cyan>I.PrintAllServices().services: EMPTY</color>\n"));
    EXPECT_EQ(Locator::Get<RegistryService>(), nullptr);
    EXPECT_FALSE(Locator::Contains<RegistryService>());
    EXPECT_FALSE(Locator::ContainsTypeOf<RegistryService>());
    EXPECT_EQ(Locator::IndexOf<RegistryService>(), -1);
    EXPECT_EQ(Locator::Count(), 0);
    EXPECT_TRUE(Locator::Service().empty());
}

TEST(SingletonBehaviourTest, InstanceIsPerContextAndTestsFalseOnceDestroyed) {
    {
        engine::Context context;
        EXPECT_FALSE(RegistrySingleton::Exists());
        auto* one = Make<RegistrySingleton>("one");
        EXPECT_TRUE(RegistrySingleton::Exists());
        EXPECT_EQ(RegistrySingleton::I().get(), one);
        engine::Destroy(one->gameObject());
        context.Step(0.02);
        EXPECT_FALSE(RegistrySingleton::Exists());
        EXPECT_FALSE(RegistrySingleton::I());
        // Left alive when the inner context closes. The fresh context must still have no instance,
        // which a plain static pointer would not guarantee.
        Make<RegistrySingleton>("two");
    }
    engine::Context fresh;
    EXPECT_FALSE(RegistrySingleton::Exists());
}

TEST(FinderTest, LooksUpByExactTypeAndAddsOnlyMissingTypes) {
    engine::Context context;
    auto* finder = Make<Finder>("Finder");
    auto* base = Make<RegistryService>("base");
    auto* sub = Make<RegistrySubService>("sub");
    auto* other = Make<RegistryOther>("other");

    Finder::Add(sub);
    EXPECT_EQ(Finder::Get<RegistryService>(), nullptr);
    EXPECT_EQ(Finder::Get<RegistrySubService>(), sub);
    // A null argument still gives true, since the template type alone decides.
    EXPECT_TRUE(Finder::Contains<RegistrySubService>(nullptr)); // the value is not compared

    Finder::Add(base);
    Finder::Add(base); // its type is listed: not added twice
    Finder::Add(other);
    EXPECT_EQ(Finder::Item().size(), 3u);

    engine::Destroy(sub->gameObject());
    context.Step(0.02);
    auto* sub2 = Make<RegistrySubService>("sub2");
    Finder::Add(sub2); // prunes the destroyed item, then its type is missing
    // The list was sub, base, other. Pruning sub leaves base at 0 and other at 1, so sub2 is
    // appended at 2.
    ASSERT_EQ(Finder::Item().size(), 3u);
    EXPECT_EQ(Finder::Item()[2].get(), sub2);

    Finder::Remove(base);
    EXPECT_EQ(Finder::Get<RegistryService>(), nullptr);
    Finder::Clear();
    EXPECT_TRUE(Finder::Item().empty());
    // Clearing empties the list but leaves the Finder itself registered.
    EXPECT_EQ(Finder::Instance(), finder);
}

TEST(FinderTest, ANewerFinderReplacesTheOlderComponentOnly) {
    engine::Context context;
    auto* older = Make<Finder>("older");
    engine::Ref<GameObject> olderObject(older->gameObject());
    engine::Ref<Finder> olderRef(older);
    auto* newer = Make<Finder>("newer");
    // The newer one takes over at once, before the step that removes the older component. The
    // older object itself stays.
    EXPECT_EQ(Finder::Instance(), newer);
    context.Step(0.02);
    EXPECT_FALSE(olderRef);
    EXPECT_TRUE(olderObject);
    EXPECT_TRUE(Finder::Exists());
}

} // namespace game::registry_test

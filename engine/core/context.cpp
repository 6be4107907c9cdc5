/*
 * Builds, steps and tears down an engine context: it owns objects, assets and scenes, and drives
 * behaviours through Awake, OnEnable, Start, the update calls, OnDisable and OnDestroy. Step is
 * the hub. New behaviours wait in a side list and a start queue until RunPendingStarts merges and
 * starts them, the update passes then walk one ordered list, and queued destroys are carried out
 * near the frame end. Since callbacks can create, disable or destroy objects at almost any point,
 * the loops work on swapped queues, copies, handles or nulled slots instead of lists that shift
 * under them. Scenes hold only root pointers; the memory belongs to the context's object map.
 */
#include "engine/core/context.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "engine/base/log.h"
#include "engine/core/component.h"
#include "engine/core/scheduler.h"
#include "engine/core/transform.h"

namespace engine {

// Each context saves the former value in previous_ and puts it back when destroyed, so nested
// contexts must be destroyed in reverse order of creation.
Context* Context::current_ = nullptr;

// The cell is a shared pointer to this object's address. The destructor nulls it, so whoever still
// shares the cell reads null instead of a stale address.
Object::Object() : cell_(std::make_shared<Object*>(this)) {}

// The counter is shared by all contexts, so a type keeps one index for the whole process. It is
// atomic so that two types first asked for on different threads can't get the same number.
std::size_t detail::NextStateIndex() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

Object::~Object() {
    *cell_ = nullptr;
}

Context::Context() : Context(ContextOptions{}) {}

// previous_ has to read current_ before the body replaces it. The body makes this context current
// before it creates the first scene.
Context::Context(const ContextOptions& options)
    : previous_(current_), options_(options), random_(options.seed),
      scheduler_(std::make_unique<Scheduler>()) {
    current_ = this;
    dataFolder_ = options_.dataFolder;
    if (dataFolder_.empty()) {
        // mkdtemp writes the chosen name over the X characters in place, so the pattern must be a
        // modifiable string, and afterwards it holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "tessera-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            dataFolder_ = pattern;
            ownsDataFolder_ = true;
        } else {
            LogError("Could not make a temporary data folder; data stays in the working folder");
            // ownsDataFolder_ stays false here, which keeps the destructor from deleting the
            // working folder.
            dataFolder_ = ".";
        }
    }
    // activeScene() dereferences its pointer unchecked, so a scene has to exist from the start.
    Scene& first = CreateScene("");
    activeScene_ = &first;
}

// The order matters: objects go first, while the scheduler and the game state their callbacks may
// use still exist, and current_ is restored last so that Context::Current() still finds this
// context during teardown.
Context::~Context() {
    tearingDown_ = true;
    for (Scene* scene : scenes()) {
        // Walks a copy because DestroyObjectNow takes each root out of the scene's own list.
        for (GameObject* root : std::vector<GameObject*>(scene->roots_)) {
            if (!root->destroyed()) {
                DestroyObjectNow(*root);
            }
        }
    }
    // Templates and anything left outside scenes: no callbacks ran on them.
    while (!objects_.empty()) {
        // Climbs to the top of the tree so that it goes as a whole. The map is read afresh on each
        // pass, since the destroy erases entries from it.
        GameObject* obj = objects_.begin()->first;
        GameObject* top = obj;
        while (top->transform_->parent_) {
            top = top->transform_->parent_->gameObject();
        }
        DestroyObjectNow(*top);
    }
    for (auto& asset : assets_) {
        asset->MarkDestroyed();
    }
    assets_.clear();
    // Game state goes last, newest first: it may still hold handles to objects.
    stateSlots_.clear();
    // With the slots already cleared, FindState returns null to a state whose destructor looks for
    // another one. Popping from the back gives the newest-first order.
    while (!stateOrder_.empty()) {
        stateOrder_.pop_back();
    }
    scheduler_.reset();
    if (ownsDataFolder_) {
        // The error_code overload reports failure instead of throwing, and an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder_, ignored);
    }
    current_ = previous_;
}

Context& Context::Current() {
    assert(current_ && "no engine context: create an engine::Context first");
    return *current_;
}

// ---------------------------------------------------------------------------------------------
// The frame

void Context::Step(double realSeconds) {
    BeginFrame(realSeconds);
    RunHooks(Phase::FrameStart);
    // Runs before the fixed steps so that a behaviour created late in the last frame gets Start
    // before its first FixedUpdate.
    RunPendingStarts();
    RunFixedSteps();
    RunPendingStarts();

    // A behaviour created during this pass stays in the side list until the next RunPendingStarts,
    // so its first Update, LateUpdate and OnGUI come in the next frame at the earliest.
    ForEachStartedBehaviour([](Behaviour& b) { b.Update(); });
    RunHooks(Phase::AfterUpdate);
    scheduler_->AfterUpdate();
    ForEachStartedBehaviour([](Behaviour& b) { b.LateUpdate(); });
    RunHooks(Phase::AfterLateUpdate);
    RunHooks(Phase::Render);
    ForEachStartedBehaviour([](Behaviour& b) { b.OnGUI(); });
    RunHooks(Phase::Gui);

    scheduler_->AtEndOfFrame();
    ProcessDestroys();
    RunHooks(Phase::EndOfFrame);
    // Scene loads at the frame end may destroy objects again (duplicates of survivors).
    ProcessDestroys();
    // Removing null slots shifts the others, so it waits until no pass is walking the list.
    CompactBehaviours();
}

void Context::StepFrames(int frames, double realSeconds) {
    for (int i = 0; i < frames; ++i) {
        Step(realSeconds);
    }
}

void Context::StepSeconds(double seconds, double frameSeconds) {
    const double end = time_.realtime + seconds - frameSeconds * 1e-3;
    while (time_.realtime < end) {
        Step(frameSeconds);
    }
}

// The unscaled clocks take the full real time, while game time is first capped and then scaled.
// With a maximum of 0.1 and a time scale of 0.5, a frame of 2 seconds adds 2 to the unscaled
// clocks but only 0.05 to game time. Negative input counts as zero, so the real clocks never run
// backwards.
void Context::BeginFrame(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    ++time_.frameCount;
    time_.unscaledDeltaTime = static_cast<float>(realSeconds);
    time_.unscaledTime += realSeconds;
    time_.realtime += realSeconds;
    const double gameSeconds =
        std::min(realSeconds, static_cast<double>(time_.maximumDeltaTime)) * time_.timeScale;
    time_.deltaTime = static_cast<float>(gameSeconds);
    time_.frameDeltaTime = time_.deltaTime;
    time_.time += gameSeconds;
    // The first frame has nothing to blend with and takes deltaTime as it is. Later ones move a
    // fifth of the way towards the new value: from 0.02, a frame of 0.03 gives 0.022.
    time_.smoothDeltaTime =
        time_.frameCount == 1
            ? time_.deltaTime
            : time_.smoothDeltaTime + 0.2f * (time_.deltaTime - time_.smoothDeltaTime);
}

// Lets the fixed clock catch up with the frame clock in whole steps. With steps of 0.02, a fixed
// clock at 0 and frame time 0.05, it runs steps at 0.02 and 0.04 and leaves the last 0.01 for a
// later frame. During a step, time and deltaTime show the step's values, so the frame's own are
// saved here and restored at the end.
void Context::RunFixedSteps() {
    const double frameTime = time_.time;
    const float frameDelta = time_.deltaTime;
    // A small tolerance so that frames of exactly n fixed steps run n steps despite rounding.
    constexpr double tolerance = 1e-7;
    // Both settings are read again before each step, so a callback that sets the time scale to
    // zero stops the remaining steps. A fixed step of zero would never advance the clock, hence
    // the second test.
    while (time_.timeScale > 0 && time_.fixedDeltaTime > 0 &&
           time_.fixedTime + time_.fixedDeltaTime <= frameTime + tolerance) {
        time_.fixedTime += time_.fixedDeltaTime;
        time_.time = time_.fixedTime;
        time_.deltaTime = time_.fixedDeltaTime;
        time_.inFixedStep = true;
        ForEachStartedBehaviour([](Behaviour& b) { b.FixedUpdate(); });
        RunHooks(Phase::FixedStep);
        scheduler_->AfterFixedStep();
        time_.inFixedStep = false;
        // Lets behaviours created in this step take part in the next one. Their Start runs with
        // inFixedStep off but still sees the step's time and deltaTime.
        RunPendingStarts();
    }
    time_.time = frameTime;
    time_.deltaTime = frameDelta;
}

// The conditions are tested right before each call, so a behaviour that an earlier one in the same
// pass disabled or destroyed is skipped.
template <class Fn>
void Context::ForEachStartedBehaviour(Fn&& fn) {
    // New behaviours wait in newBehaviours_, so this list does not grow while it is walked;
    // destroyed ones leave a null slot.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->enabled_ && b->gameObject_->activeInHierarchy()) {
            fn(*b);
        }
    }
}

// Behaviours enter the update list only here. With listed orders 0, 0, 5 and new ones 5, -1, 0,
// the result is -1, 0, 0, new 0, 5, new 5.
void Context::MergeNewBehaviours() {
    if (newBehaviours_.empty()) {
        return;
    }
    // The new ones join in execution order, after the listed ones of the same order, and in
    // creation order among themselves: one merge of the two runs. Slots of destroyed ones stay
    // where they are until the frame end compacts the list.
    std::erase(newBehaviours_, nullptr);
    // The comparison reads both pointers, which is why null slots had to be erased first.
    const auto order = [](const Behaviour* b) { return b->GetType().executionOrder(); };
    std::stable_sort(newBehaviours_.begin(), newBehaviours_.end(),
                     [&](const Behaviour* a, const Behaviour* b) { return order(a) < order(b); });
    std::vector<Behaviour*> merged;
    merged.reserve(behaviours_.size() + newBehaviours_.size());
    std::size_t next = 0;
    for (Behaviour* listed : behaviours_) {
        // A null slot has no order to compare with, so it is copied across without letting new
        // ones in before it.
        while (listed && next < newBehaviours_.size() &&
               order(newBehaviours_[next]) < order(listed)) {
            merged.push_back(newBehaviours_[next++]);
        }
        merged.push_back(listed);
    }
    merged.insert(merged.end(), newBehaviours_.begin() + static_cast<std::ptrdiff_t>(next),
                  newBehaviours_.end());
    for (Behaviour* b : newBehaviours_) {
        b->newSlot_ = Behaviour::kNoSlot;
    }
    newBehaviours_.clear();
    behaviours_ = std::move(merged);
    // The merge moved entries, so their stored slots must be rewritten; ForgetBehaviour relies on
    // them to find an entry without a search.
    NumberBehaviours();
}

void Context::CompactBehaviours() {
    if (behavioursDirty_) {
        std::erase(behaviours_, nullptr);
        behavioursDirty_ = false;
        NumberBehaviours();
    }
}

void Context::NumberBehaviours() {
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        if (behaviours_[i]) {
            behaviours_[i]->updateSlot_ = i;
        }
    }
}

// Each round takes the whole queue, so a Start that creates and enables another behaviour fills a
// new queue for the next round. The limit of 64 ends an endless chain of such creations; what is
// left stays queued for the next call.
void Context::RunPendingStarts() {
    MergeNewBehaviours();
    // Start may create objects whose Start must also run before the updates.
    for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
        std::vector<Ref<Behaviour>> queue;
        queue.swap(startQueue_);
        // The queue holds handles because one Start may destroy a behaviour that comes later in
        // it.
        for (const Ref<Behaviour>& ref : queue) {
            Behaviour* b = ref.get();
            if (!b) {
                continue;
            }
            // Cleared even when Start is skipped below: a behaviour that is disabled now can then
            // be queued again by its next OnEnable.
            b->startQueued_ = false;
            // What is about to be destroyed never starts (a duplicate removing itself in Awake).
            if (DueForDestroy(*b) || DueForDestroy(*b->gameObject_)) {
                continue;
            }
            if (!b->started_ && b->isActiveAndEnabled()) {
                // Set before the call, so that a Start which disables and re-enables its own
                // behaviour doesn't queue a second Start.
                b->started_ = true;
                b->Start();
            }
        }
        MergeNewBehaviours();
    }
}

// upper_bound places the hook after those of equal order, so they run in the order they were
// added: with orders 0, 0, 10, another 0 goes in third.
int Context::AddHook(Phase phase, std::function<void()> hook, int order) {
    std::vector<Hook>& list = hooks_[phase];
    const int id = ++lastHookId_;
    auto at = std::upper_bound(list.begin(), list.end(), order,
                               [](int o, const Hook& h) { return o < h.order; });
    list.insert(at, Hook{id, order, std::move(hook)});
    return id;
}

// Ids are unique across phases, so the caller needs no phase, but every list has to be searched.
void Context::RemoveHook(int id) {
    for (auto& [phase, list] : hooks_) {
        std::erase_if(list, [id](const Hook& h) { return h.id == id; });
    }
}

void Context::RunHooks(Phase phase) {
    auto it = hooks_.find(phase);
    if (it == hooks_.end() || it->second.empty()) {
        return;
    }
    // Runs a copy because a hook may add or remove hooks. Such changes count from the next run of
    // the phase: one removed during this pass is still called.
    const std::vector<Hook> list = it->second;
    for (const Hook& hook : list) {
        hook.fn();
    }
}

// ---------------------------------------------------------------------------------------------
// Objects and their lifecycle

void Context::IndexObject(Object& obj) {
    // Ids count up from 1, so FindInstance(0) finds nothing.
    obj.instanceId_ = NextInstanceId();
    instances_[obj.instanceId_] = &obj;
}

Object* Context::FindInstance(int instanceId) const {
    auto it = instances_.find(instanceId);
    return it == instances_.end() ? nullptr : it->second;
}

// The map owns the object under its own address, so erasing that key frees it. The Transform is
// made here without RegisterComponent, which makes it the first component and means that no
// callbacks run.
GameObject* Context::CreateGameObject(std::string name, Scene* scene) {
    auto owned = std::make_unique<GameObject>();
    GameObject& obj = *owned;
    obj.name_ = std::move(name);
    IndexObject(obj);
    objects_.emplace(&obj, std::move(owned));

    auto* transform = new Transform();
    transform->gameObject_ = &obj;
    // Marked as awake already, since a Transform gets no Awake.
    transform->awoken_ = true;
    obj.components_.emplace_back(transform);
    obj.transform_ = transform;
    IndexObject(*transform);

    obj.scene_ = scene;
    GameObject::HierarchyChanged();
    if (scene) {
        AddRoot(scene, obj);
    }
    return &obj;
}

// Without a scene the object is in no root list, so AllObjects and scene unloading don't reach it.
// If nobody destroys it earlier, the context's destructor does.
GameObject* Context::CreateTemplateObject(std::string name) {
    return CreateGameObject(std::move(name), nullptr);
}

// The asset must not be null. The context owns it until it is destroyed or the context ends; the
// returned pointer is only for use.
Object* Context::AdoptAsset(std::unique_ptr<Object> asset) {
    Object* raw = asset.get();
    IndexObject(*raw);
    assets_.push_back(std::move(asset));
    return raw;
}

// The component's gameObject_ must be set before this call. On an active object Awake and OnEnable
// run before it returns; inside a construction scope they wait for ActivateTree.
void Context::RegisterComponent(Component& c) {
    IndexObject(c);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        b->sequence_ = ++lastSequence_;
        b->newSlot_ = newBehaviours_.size();
        newBehaviours_.push_back(b);
    }
    if (!constructing() && c.gameObject_->activeInHierarchy()) {
        ActivateComponent(c);
    }
}

// Awake runs once in a component's life, OnEnable each time it becomes active, and Start is only
// queued. The flags make repeated calls harmless, so callers needn't know how far a component has
// come.
void Context::ActivateComponent(Component& c) {
    if (c.destroyed() || c.destroying_) {
        return;
    }
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!c.awoken_) {
        c.awoken_ = true;
        if (b) {
            b->Awake();
        }
    }
    // Tested after Awake because Awake may have disabled the behaviour or switched its object off.
    if (b && b->enabled_ && !b->onEnableCalled_ && !b->destroying_ &&
        b->gameObject_->activeInHierarchy()) {
        // Set before the callback, so that a nested activation from within OnEnable doesn't call
        // it again.
        b->onEnableCalled_ = true;
        b->OnEnable();
        if (!b->started_) {
            QueueStart(*b);
        }
    }
}

// The flag pairs the two callbacks: a behaviour that never got OnEnable gets no OnDisable, and a
// second call does nothing.
void Context::DeactivateBehaviour(Behaviour& b) {
    if (b.onEnableCalled_) {
        b.onEnableCalled_ = false;
        b.OnDisable();
    }
}

// The flag keeps a behaviour that is switched off and on again before its Start from being queued
// twice.
void Context::QueueStart(Behaviour& b) {
    if (!b.startQueued_) {
        b.startQueued_ = true;
        startQueue_.emplace_back(&b);
    }
}

namespace {

// The object and those of its descendants whose own flags let them follow it, parent first.
void CollectFollowers(GameObject& obj, std::vector<GameObject*>& out) {
    out.push_back(&obj);
    Transform* t = obj.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        // A child whose own flag is off stays inactive whatever its parent does, so its whole
        // subtree is left out.
        if (child->activeSelf()) {
            CollectFollowers(*child, out);
        }
    }
}

} // namespace

// Call this after the flag has changed, since each object is compared with its current state.
// Callbacks may destroy or flip others in the list, so it keeps handles and checks each one at its
// turn.
void Context::OnActiveChanged(GameObject& obj, bool nowActive) {
    if (constructing()) {
        return;
    }
    std::vector<GameObject*> affected;
    CollectFollowers(obj, affected);
    std::vector<Ref<GameObject>> refs(affected.begin(), affected.end());
    for (const Ref<GameObject>& ref : refs) {
        GameObject* target = ref.get();
        if (!target || target->activeInHierarchy() != nowActive) {
            continue; // gone, or a callback has flipped it back
        }
        // Goes by index and reads the size each time, because a callback may add components and so
        // reallocate the vector.
        for (std::size_t i = 0; i < target->components_.size(); ++i) {
            Component& c = *target->components_[i];
            if (nowActive) {
                ActivateComponent(c);
            } else if (auto* b = dynamic_cast<Behaviour*>(&c)) {
                DeactivateBehaviour(*b);
                scheduler_->StopAll(*b);
            }
        }
    }
}

// Call this once the construction scope is closed; while one is open, OnActiveChanged returns
// without doing anything.
void Context::ActivateTree(GameObject& root) {
    if (root.activeInHierarchy()) {
        OnActiveChanged(root, true);
    }
}

// Only records a deadline in game time. Of several requests the earliest wins: at time 10, a delay
// of 2 followed by one of 0.5 moves the deadline from 12 to 10.5 and keeps the single queue entry.
void Context::Destroy(Object* obj, float delay) {
    if (!obj || obj->destroyed()) {
        return;
    }
    // A game object can't do without its Transform: hierarchy, scene and destroy code follow
    // transform_ without a null check.
    if (dynamic_cast<Transform*>(obj)) {
        LogError("Can't destroy the Transform of '" + obj->name() +
                 "'; destroy the game object instead.");
        return;
    }
    const double due = time_.time + ExactSeconds(std::max(0.0f, delay));
    if (obj->destroyPending_) {
        obj->destroyAt_ = std::min(obj->destroyAt_, due);
        return;
    }
    obj->destroyPending_ = true;
    obj->destroyAt_ = due;
    destroyQueue_.emplace_back(obj);
}

// Skips the queue, so OnDisable and OnDestroy run before this returns. An older queue entry for
// the same object later yields a null handle and is passed over.
void Context::DestroyImmediate(Object* obj) {
    if (!obj || obj->destroyed()) {
        return;
    }
    if (dynamic_cast<Transform*>(obj)) {
        LogError("Can't destroy the Transform of '" + obj->name() +
                 "'; destroy the game object instead.");
        return;
    }
    DestroyNow(*obj);
}

bool Context::DueForDestroy(const Object& obj) const {
    return obj.destroyPending_ && DeadlineReached(time_.time, obj.destroyAt_);
}

void Context::ProcessDestroys() {
    // Destroys asked for by OnDestroy run in the same frame; the bound stops a cycle.
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        std::vector<Ref<Object>> queue;
        queue.swap(destroyQueue_);
        bool any = false;
        for (const Ref<Object>& ref : queue) {
            Object* obj = ref.get();
            if (!obj) {
                continue;
            }
            if (!DeadlineReached(time_.time, obj->destroyAt_)) {
                // Not due yet: it goes back into the member queue and keeps its deadline.
                destroyQueue_.push_back(ref);
                continue;
            }
            any = true;
            DestroyNow(*obj);
        }
        // When only delayed entries are left, another round would just shuffle them again.
        if (!any) {
            break;
        }
    }
}

// The first test stops re-entry, such as an OnDestroy that asks for its own object to be destroyed
// at once.
void Context::DestroyNow(Object& obj) {
    if (obj.destroying_ || obj.destroyed()) {
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(&obj)) {
        DestroyObjectNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(&obj)) {
        DestroyComponentNow(*c);
    } else {
        obj.destroying_ = true;
        instances_.erase(obj.instanceId_);
        obj.MarkDestroyed();
        std::erase_if(assets_, [&](const std::unique_ptr<Object>& a) { return a.get() == &obj; });
    }
}

// Nulls the slots instead of erasing them, so that a pass walking the list keeps its indices. Only
// the update list is marked dirty; the next merge drops nulls from the new list.
void Context::ForgetBehaviour(Behaviour& b) {
    scheduler_->ForgetOwner(b);
    if (b.updateSlot_ < behaviours_.size() && behaviours_[b.updateSlot_] == &b) {
        behaviours_[b.updateSlot_] = nullptr;
        behavioursDirty_ = true;
    }
    if (b.newSlot_ < newBehaviours_.size() && newBehaviours_[b.newSlot_] == &b) {
        newBehaviours_[b.newSlot_] = nullptr;
    }
    b.updateSlot_ = Behaviour::kNoSlot;
    b.newSlot_ = Behaviour::kNoSlot;
}

// Works in separate passes over the collected tree: mark, disable, call OnDestroy, detach,
// unregister, free. While callbacks run, all objects of the tree still exist and keep their parent
// and scene.
void Context::DestroyObjectNow(GameObject& root) {
    std::vector<GameObject*> tree;
    root.VisitChildren(true, [&](const GameObject& o) {
        tree.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    // Marking the whole tree first makes DestroyNow ignore requests from callbacks for any of
    // these objects.
    for (GameObject* obj : tree) {
        obj->destroying_ = true;
    }
    // Disable everything first, then tell everything it is destroyed, parents before children.
    for (GameObject* obj : tree) {
        for (std::size_t i = 0; i < obj->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(obj->components_[i].get())) {
                DeactivateBehaviour(*b);
                scheduler_->StopAll(*b);
            }
        }
    }
    for (GameObject* obj : tree) {
        for (std::size_t i = 0; i < obj->components_.size(); ++i) {
            Component* c = obj->components_[i].get();
            c->destroying_ = true;
            // A behaviour that never got Awake, such as one on a template, gets no OnDestroy
            // either.
            if (auto* b = dynamic_cast<Behaviour*>(c); b && b->awoken_) {
                b->OnDestroy();
            }
        }
    }
    if (Transform* parent = root.transform_->parent_) {
        parent->RemoveChild(root.transform_);
        root.transform_->parent_ = nullptr;
        GameObject::HierarchyChanged();
    } else {
        RemoveRoot(root);
    }
    for (GameObject* obj : tree) {
        for (const auto& c : obj->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                ForgetBehaviour(*b);
            }
            instances_.erase(c->instanceId_);
            c->MarkDestroyed();
        }
        instances_.erase(obj->instanceId_);
        obj->MarkDestroyed();
    }
    // Frees memory only after the whole tree is unregistered and marked, because the pass above
    // still reads the objects.
    for (GameObject* obj : tree) {
        objects_.erase(obj);
    }
}

void Context::DestroyComponentNow(Component& c) {
    c.destroying_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        DeactivateBehaviour(*b);
        if (b->awoken_) {
            b->OnDestroy();
        }
        ForgetBehaviour(*b);
    }
    instances_.erase(c.instanceId_);
    c.MarkDestroyed();
    // The owner is read here because the erase below frees the component.
    GameObject* owner = c.gameObject_;
    std::erase_if(owner->components_,
                  [&](const std::unique_ptr<Component>& own) { return own.get() == &c; });
    owner->ComponentsChanged();
}

// ---------------------------------------------------------------------------------------------
// Scenes

Scene& Context::CreateScene(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = std::move(name);
    scene->handle_ = ++lastSceneHandle_;
    // Moving the unique_ptr into the list leaves the scene at the same address, so this reference
    // stays valid.
    Scene& created = *scene;
    // The scene of survivors stays last, so that lookups prefer the loaded scenes.
    auto at = scenes_.end();
    // With scenes A and the survivors' scene, a new B goes between them: A, B, survivors.
    if (persistentScene_ && !scenes_.empty() && scenes_.back().get() == persistentScene_) {
        at = scenes_.end() - 1;
    }
    scenes_.insert(at, std::move(scene));
    return created;
}

void Context::SetActiveScene(Scene& scene) {
    if (&scene == persistentScene_) {
        LogError("The scene of objects that survive loads can't be the active scene");
        return;
    }
    activeScene_ = &scene;
}

// Made on first use and put at the end of the list, where CreateScene keeps it.
Scene& Context::persistentScene() {
    if (!persistentScene_) {
        auto scene = std::make_unique<Scene>();
        scene->name_ = "DontDestroyOnLoad";
        scene->handle_ = ++lastSceneHandle_;
        persistentScene_ = scene.get();
        scenes_.push_back(std::move(scene));
    }
    return *persistentScene_;
}

std::vector<Scene*> Context::scenes() const {
    std::vector<Scene*> list;
    for (const auto& s : scenes_) {
        list.push_back(s.get());
    }
    return list;
}

void Context::UnloadScene(Scene& scene) {
    for (GameObject* root : std::vector<GameObject*>(scene.roots_)) {
        if (!root->destroyed()) {
            DestroyObjectNow(*root);
        }
    }
    scene.loaded_ = false;
    // The survivors' scene is emptied but not removed, because persistentScene_ still points to
    // it.
    if (&scene == persistentScene_) {
        return;
    }
    // Must be worked out before the erase, which frees the scene and leaves the reference
    // dangling.
    const bool wasActive = activeScene_ == &scene;
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
    if (wasActive) {
        activeScene_ = nullptr;
        for (const auto& s : scenes_) {
            if (s.get() != persistentScene_) {
                activeScene_ = s.get();
                break;
            }
        }
        // Keeps the rule that there is an active scene, even after the last ordinary one is gone.
        if (!activeScene_) {
            activeScene_ = &CreateScene("");
        }
    }
}

void Context::DontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj;
    if (obj.transform_->parent_) {
        LogWarning("DontDestroyOnLoad only works for root objects; moving the root of '" +
                   obj.name() + "'");
        root = obj.transform_->root()->gameObject();
    }
    // Templates have no scene and are left alone.
    if (root->scene_) {
        MoveToScene(*root, persistentScene());
    }
}

void Context::MoveToScene(GameObject& root, Scene& scene) {
    if (root.transform_->parent_) {
        LogError("Only root objects can move to another scene", root.name());
        return;
    }
    if (root.scene_ == &scene) {
        return;
    }
    // RemoveRoot finds the old list through the object's scene_, so it has to run before the scene
    // is changed.
    RemoveRoot(root);
    SetSceneRecursive(root, &scene);
    AddRoot(&scene, root);
}

// A negative index, or one at or past the end, appends. With roots A and B, index 1 inserts
// between them and index 2 adds at the end.
void Context::AddRoot(Scene* scene, GameObject& obj, int index) {
    if (!scene) {
        return;
    }
    auto& roots = scene->roots_;
    if (index < 0 || index >= static_cast<int>(roots.size())) {
        roots.push_back(&obj);
    } else {
        roots.insert(roots.begin() + index, &obj);
    }
}

void Context::RemoveRoot(GameObject& obj) {
    if (obj.scene_) {
        std::erase(obj.scene_->roots_, &obj);
    }
}

void Context::SetSceneRecursive(GameObject& obj, Scene* scene) {
    obj.scene_ = scene;
    GameObject::HierarchyChanged();
    // Each object stores its own scene pointer, so the whole subtree has to be updated, inactive
    // children included.
    for (Transform* child : obj.transform_->children_) {
        SetSceneRecursive(*child->gameObject(), scene);
    }
}

// Returns a snapshot of plain pointers; destroying an object afterwards leaves its entry dangling.
std::vector<GameObject*> Context::AllObjects(bool includeInactive) const {
    std::vector<GameObject*> all;
    for (const auto& scene : scenes_) {
        for (GameObject* root : scene->roots_) {
            root->VisitChildren(includeInactive, [&](const GameObject& o) {
                all.push_back(const_cast<GameObject*>(&o));
                return true;
            });
        }
    }
    return all;
}

// ---------------------------------------------------------------------------------------------

void Destroy(Object* obj, float delay) {
    Context::Current().Destroy(obj, delay);
}

void DestroyImmediate(Object* obj) {
    Context::Current().DestroyImmediate(obj);
}

void DontDestroyOnLoad(GameObject* obj) {
    // Null is tested here because the member takes a reference; the two destroy functions pass
    // null on, and their members ignore it.
    if (obj) {
        Context::Current().DontDestroyOnLoad(*obj);
    }
}

} // namespace engine

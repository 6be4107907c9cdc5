#pragma once
// The engine context: every piece of engine state (objects, scenes, clocks, routines, the
// random generator and the services of the other engine modules) lives here. Tests and the
// headless runner create a fresh one; game-side static state is kept with State<T>() so that a
// new context always starts clean.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/random.h"

namespace engine {

class Behaviour;
class Component;
class Transform;
class Scheduler;

namespace detail {
// A number for each type kept as a context's state, counted from 0 in the order first asked for.
std::size_t NextStateIndex();
template <class T>
std::size_t StateIndex() {
    static const std::size_t index = NextStateIndex();
    return index;
}
} // namespace detail

// Where engine modules hook into the frame. In order:
//   FrameStart      before anything else (input)
//   FixedStep       inside each fixed step, after FixedUpdate (physics), before its routines
//   AfterUpdate     after Update, before routines resume (animation)
//   AfterLateUpdate after LateUpdate (audio, cameras)
//   Render          drawing
//   Gui             after the behaviours' OnGUI
//   EndOfFrame      after destroys: scene loads, preference writes
enum class Phase { FrameStart, FixedStep, AfterUpdate, AfterLateUpdate, Render, Gui, EndOfFrame };

struct ContextOptions {
    std::uint32_t seed = 1;
    bool headless = true;
    // Where scenes, templates and resources are read from.
    std::string contentRoot = "content";
    // Where preferences and data files live. Empty: a fresh temporary folder that is removed
    // with the context (what tests want).
    std::string dataFolder;
};

class Context {
public:
    Context();
    explicit Context(const ContextOptions& options);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The context game code runs in. There is one at a time.
    static Context& Current();
    static Context* TryCurrent() { return current_; }

    // --- the frame ---
    // Runs one frame that lasted `realSeconds` of real time (the headless runner passes its
    // fixed frame time; the desktop loop the wall clock).
    void Step(double realSeconds);
    void StepFrames(int frames, double realSeconds);
    // Runs frames of `frameSeconds` until `seconds` of real time have passed.
    void StepSeconds(double seconds, double frameSeconds);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    RandomGenerator& random() { return random_; }
    bool headless() const { return options_.headless; }
    const ContextOptions& options() const { return options_; }
    // The data folder in use (the temporary one when none was given).
    const std::string& dataFolder() const { return dataFolder_; }
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Adds a hook to a phase; lower order runs first. Returns an id for RemoveHook.
    int AddHook(Phase phase, std::function<void()> hook, int order = 0);
    void RemoveHook(int id);

    // --- objects ---
    GameObject* CreateGameObject(std::string name, Scene* scene);
    // A template: an object in no scene, never updated, used as the original of Instantiate.
    GameObject* CreateTemplateObject(std::string name);
    void Destroy(Object* obj, float delay = 0);
    void DestroyImmediate(Object* obj);
    Object* FindInstance(int instanceId) const;
    // Takes ownership of an asset (a non-component object such as a material or settings).
    Object* AdoptAsset(std::unique_ptr<Object> asset);
    template <class T, class... Args>
    T* CreateAsset(Args&&... args) {
        return static_cast<T*>(AdoptAsset(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Objects created while a construction scope is open get no lifecycle callbacks until
    // ActivateTree() is called for them (scene loading and cloning set fields first).
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction() { --constructionDepth_; }
    bool constructing() const { return constructionDepth_ > 0; }
    void ActivateTree(GameObject& root);

    // --- scenes ---
    Scene& activeScene() { return *activeScene_; }
    void SetActiveScene(Scene& scene);
    Scene& CreateScene(std::string name);
    // The scene of objects that survive scene loads.
    Scene& persistentScene();
    std::vector<Scene*> scenes() const;
    // Destroys every object of the scene (OnDisable before OnDestroy) and removes it.
    void UnloadScene(Scene& scene);
    void DontDestroyOnLoad(GameObject& obj);
    void MoveToScene(GameObject& root, Scene& scene);

    // Every object of the loaded scenes (not templates), scenes in order, each in hierarchy
    // order; inactive ones only when asked.
    std::vector<GameObject*> AllObjects(bool includeInactive) const;

    // --- routines ---
    Scheduler& scheduler() { return *scheduler_; }

    // --- state kept for the game and the engine modules ---
    // One T per context, made on first use and destroyed with the context.
    template <class T>
    T& State() {
        const std::size_t index = detail::StateIndex<T>();
        if (index >= stateSlots_.size()) {
            stateSlots_.resize(index + 1, nullptr);
        }
        if (!stateSlots_[index]) {
            std::shared_ptr<void> made(new T(), [](void* p) { delete static_cast<T*>(p); });
            stateSlots_[index] = made.get();
            stateOrder_.push_back(std::move(made));
        }
        return *static_cast<T*>(stateSlots_[index]);
    }
    template <class T>
    T* FindState() {
        const std::size_t index = detail::StateIndex<T>();
        return index < stateSlots_.size() ? static_cast<T*>(stateSlots_[index]) : nullptr;
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;
    friend class Scheduler;

    struct Hook {
        int id;
        int order;
        std::function<void()> fn;
    };

    void RunHooks(Phase phase);
    void BeginFrame(double realSeconds);
    void RunFixedSteps();
    void RunPendingStarts();
    template <class Fn>
    void ForEachStartedBehaviour(Fn&& fn);
    void ProcessDestroys();
    bool DueForDestroy(const Object& obj) const;
    void CompactBehaviours();
    void NumberBehaviours();

    // Lifecycle of components.
    void RegisterComponent(Component& c);
    void ActivateComponent(Component& c);
    void DeactivateBehaviour(Behaviour& b);
    void OnActiveChanged(GameObject& obj, bool nowActive);
    void QueueStart(Behaviour& b);
    void DestroyNow(Object& obj);
    void DestroyObjectNow(GameObject& obj);
    void MergeNewBehaviours();
    void DestroyComponentNow(Component& c);
    void ForgetBehaviour(Behaviour& b);
    void ReleaseObject(Object& obj);
    void AddRoot(Scene* scene, GameObject& obj, int index = -1);
    void RemoveRoot(GameObject& obj);
    void SetSceneRecursive(GameObject& obj, Scene* scene);
    int NextInstanceId() { return ++lastInstanceId_; }
    void IndexObject(Object& obj);

    static Context* current_;
    Context* previous_ = nullptr;
    ContextOptions options_;
    std::string dataFolder_;
    bool ownsDataFolder_ = false;
    TimeState time_;
    RandomGenerator random_;
    std::unique_ptr<Scheduler> scheduler_;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    int constructionDepth_ = 0;

    std::map<Phase, std::vector<Hook>> hooks_;
    int lastHookId_ = 0;

    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<Object>> assets_;
    std::unordered_map<int, Object*> instances_;
    int lastInstanceId_ = 0;
    std::uint64_t lastSequence_ = 0;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    int lastSceneHandle_ = 0;

    std::vector<Behaviour*> behaviours_; // sorted by execution order, then creation
    std::vector<Behaviour*> newBehaviours_;
    bool behavioursDirty_ = false;
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<Ref<Object>> destroyQueue_;

    std::vector<void*> stateSlots_; // by detail::StateIndex<T>()
    std::vector<std::shared_ptr<void>> stateOrder_;
};

// --- the calls game code makes, on the current context ---

// A copy of the original and its children, named "<name>(Clone)", at the root of the active
// scene (or under parent). Awake and OnEnable run before it returns.
GameObject* Instantiate(const GameObject& original);
GameObject* Instantiate(const GameObject& original, Transform* parent,
                        bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
// Clones the component's object and returns the clone's matching component.
template <class T>
requires std::derived_from<T, Component> T* Instantiate(const T& original, const Vector3& position,
                                                        const Quaternion& rotation,
                                                        Transform* parent = nullptr);
template <class T>
requires std::derived_from<T, Component> T* Instantiate(const T& original);

// Destroys the object (a game object with its children, a component or an asset) at the end of
// the frame in which `delay` game seconds have passed.
void Destroy(Object* obj, float delay = 0);
void DestroyImmediate(Object* obj);
void DontDestroyOnLoad(GameObject* obj);

// Game objects and components of loaded scenes by type (subclasses count).
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// Random numbers from the current context's generator.
class Random {
public:
    static void InitState(std::uint32_t seed);
    static float value();
    static float Range(float min, float max);
    static int Range(int min, int max);
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
    static Quaternion rotation();
    static RandomGenerator& generator();
};

} // namespace engine

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

template <class T>
requires std::derived_from<T, Component> T* Instantiate(const T& original, const Vector3& position,
                                                        const Quaternion& rotation,
                                                        Transform* parent) {
    const std::vector<Component*> originals = original.gameObject()->components();
    GameObject* clone = Instantiate(*original.gameObject(), position, rotation, parent);
    if (!clone) {
        return nullptr;
    }
    const std::vector<Component*> copies = clone->components();
    for (std::size_t i = 0; i < originals.size() && i < copies.size(); ++i) {
        if (originals[i] == &original) {
            return dynamic_cast<T*>(copies[i]);
        }
    }
    return nullptr;
}

template <class T>
requires std::derived_from<T, Component> T* Instantiate(const T& original) {
    const Transform* t = original.transform();
    return Instantiate(original, t->position(), t->rotation(), nullptr);
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* obj : Context::Current().AllObjects(includeInactive)) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return obj;
        } else if (T* c = obj->GetComponent<T>()) {
            return c;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> found;
    for (GameObject* obj : Context::Current().AllObjects(includeInactive)) {
        if constexpr (std::is_same_v<T, GameObject>) {
            found.push_back(obj);
        } else {
            for (T* c : obj->GetComponents<T>()) {
                found.push_back(c);
            }
        }
    }
    return found;
}

} // namespace engine

/*
 * Collects the scene loads and unloads asked for during a frame and carries them out in one
 * end-of-frame hook. The static SceneManager calls resolve a name or build index and forward to
 * the SceneManagerState of the current context. Loads at once and unloads queue in requests_,
 * asynchronous loads in asyncLoads_, and both kinds of load end in Build. Operations that end
 * along the way gather in finished_, and their handlers run last. Game callbacks run in the middle
 * of this work and may queue more of it or remove scenes, so queues are swapped out before they
 * are walked and scenes are found again by handle.
 */
#include "engine/scene/scene_manager.h"

#include <deque>
#include <optional>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_local.h"
#include "engine/scene/templates.h"

namespace engine {

namespace {

// Resolve refuses this name, so no file can be loaded under it.
constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";
// Scene loads run before the other end-of-frame work (preference writes at 100), which then
// sees the new scene and what its Awake calls changed.
constexpr int kHookOrder = -50;
// These values also tell AdvanceAsyncLoad which step comes next: below kReadyProgress the
// templates are still to be loaded. The value set after reading must therefore stay below the
// ready value.
constexpr float kReadProgress = 0.5f;
constexpr float kReadyProgress = 0.9f;

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace

// An empty handler is dropped here, since calling an empty std::function later would throw.
void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> handler) {
    if (!handler) {
        return;
    }
    // Tests notified_, not isDone(): between Finish and NotifyFinished an operation has ended but
    // its handlers have not run, and one added in that gap must join the list to keep its turn.
    if (notified_) {
        handler(*this);
    } else {
        completed_.push_back(std::move(handler));
    }
}

// The condition holds its own shared pointer, so the operation outlives the wait even if the
// caller and the manager have let go of theirs.
void AsyncOperation::Awaiter::await_suspend(Routine::Handle waiter) const {
    WaitUntil{[held = operation] { return held->isDone(); }}.await_suspend(waiter);
}

// Changes the state only. Handlers run later, once SceneManagerState::Finish has put the operation
// on the finished list.
void AsyncOperation::Finish(AsyncStatus status) {
    status_ = status;
    progress_ = 1;
}

// The scene manager of one context: the build list, the loads and unloads waiting for the end
// of the frame, the asynchronous loads, the settings of the loaded scene files and the events.
class SceneManagerState {
public:
    // buildIndex stays -1 for a scene that is loaded by name and is not in the build list.
    struct Target {
        std::string name;
        int buildIndex = -1;
    };

    SceneManagerState() {
        // The three steps depend on their order: notifying comes last so that operations ended by
        // either earlier step are announced in the same frame. The hook captures `this`, which is
        // why the destructor has to remove it and why the class cannot be copied.
        hook_ = Context::Current().AddHook(
            Phase::EndOfFrame,
            [this] {
                ApplyRequests();
                AdvanceAsyncLoad();
                NotifyFinished();
            },
            kHookOrder);
    }
    ~SceneManagerState() {
        // With no current context there is nothing to take the hook from, so removal is skipped.
        if (Context* context = Context::TryCurrent()) {
            context->RemoveHook(hook_);
        }
    }
    SceneManagerState(const SceneManagerState&) = delete;
    SceneManagerState& operator=(const SceneManagerState&) = delete;

    // --- the build list ---
    const std::vector<std::string>& BuildList() {
        if (!buildListRead_) {
            // Set before reading, so a missing or malformed file is logged once and not on every
            // lookup. The list is not read again for the life of this state, so later edits to the
            // file go unseen.
            buildListRead_ = true;
            ReadBuildList();
        }
        return buildList_;
    }

    int BuildIndexOf(std::string_view name) {
        const std::vector<std::string>& list = BuildList();
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Empty entries stand for items that were not strings and match no name. With
            // duplicates the first wins: in ["A", "B", "A"], "A" gives 0.
            if (!list[i].empty() && list[i] == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Turns a name into a Target, logging the reason when it cannot. `out` is written only on
    // success. A listed name is accepted without looking at the disk; a missing file then shows
    // when ReadSceneFile runs.
    bool Resolve(std::string_view name, Target& out) {
        if (name.empty() || name == kPersistentSceneName) {
            LogError("Scene " + Quoted(name) + " can't be loaded: that is not a scene name");
            return false;
        }
        const int index = BuildIndexOf(name);
        if (index < 0) {
            std::string why;
            if (!IsSafeContentName(name, why)) {
                LogError("Scene " + Quoted(name) + " can't be loaded: " + why);
                return false;
            }
            const std::filesystem::path file = ContentFile("scenes/" + std::string(name) + ".json");
            // The error_code overload makes a file system error count as "no such file" instead of
            // throwing.
            std::error_code ignored;
            if (!std::filesystem::is_regular_file(file, ignored)) {
                LogError("Scene " + Quoted(name) +
                         " couldn't be loaded: it is not in the build list (" +
                         ContentFile("build.json").generic_string() + ") and there is no " +
                         file.generic_string());
                return false;
            }
        }
        out = Target{std::string(name), index};
        return true;
    }

    bool Resolve(int buildIndex, Target& out) {
        const std::vector<std::string>& list = BuildList();
        if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
            LogError("Scene with build index " + std::to_string(buildIndex) +
                     " couldn't be loaded: the build list has " + std::to_string(list.size()) +
                     " scenes");
            return false;
        }
        // Goes through the name check, so an entry left empty by ReadBuildList is refused there.
        return Resolve(list[static_cast<std::size_t>(buildIndex)], out);
    }

    // --- requests ---
    bool LoadNow(const Target& target, LoadSceneMode mode) {
        Request request;
        request.target = target;
        request.mode = mode;
        // The file is read at the time of the call, so that a bad one makes LoadScene return false
        // at once. Cancelling comes after this check: a failed load leaves the pending
        // asynchronous loads alone.
        request.file = ReadSceneFile(target.name, &request.source);
        if (!request.file) {
            return false;
        }
        CancelAsyncLoads(target.name);
        requests_.push_back(std::move(request));
        return true;
    }

    std::shared_ptr<AsyncOperation> LoadLater(const Target& target, LoadSceneMode mode) {
        Request request;
        request.target = target;
        request.mode = mode;
        request.op = std::make_shared<AsyncOperation>(target.name, mode);
        // Queues a copy, so the queue and the caller share one operation. Nothing is read yet;
        // AdvanceAsyncLoad does that when this request reaches the front.
        asyncLoads_.push_back(request);
        return request.op;
    }

    static std::shared_ptr<AsyncOperation> Failed(std::string name, LoadSceneMode mode) {
        auto op = std::make_shared<AsyncOperation>(std::move(name), mode);
        op->Finish(AsyncStatus::Failed);
        // This operation never goes through NotifyFinished, so the flag is set by hand. Without
        // it, a handler added by the caller would be stored and never called.
        op->notified_ = true;
        return op;
    }

    std::shared_ptr<AsyncOperation> Unload(const Scene& scene) {
        // Checked now, counting what is already queued, so the caller learns of a refusal at once;
        // ApplyUnload checks again when the turn comes.
        const std::string problem = UnloadProblem(&scene, PendingChange());
        if (!problem.empty()) {
            LogError("Scene " + Quoted(scene.name()) + " can't be unloaded: " + problem);
            return Failed(scene.name(), LoadSceneMode::Single);
        }
        Request request;
        request.unload = true;
        request.target = Target{scene.name(), scene.buildIndex()};
        // Keeps the handle and not a pointer, because an earlier request may remove the scene
        // before this one runs.
        request.sceneHandle = scene.handle();
        request.op = std::make_shared<AsyncOperation>(scene.name(), LoadSceneMode::Single);
        requests_.push_back(request);
        return request.op;
    }

    // Loads and unloads asked for during the frame, in the order asked. Ones asked for while
    // these run (from Awake, sceneLoaded) wait for the next frame's end.
    void ApplyRequests() {
        std::vector<Request> requests;
        // Takes the whole batch out first. Callbacks push to requests_ while this loop runs, which
        // would invalidate its iterators, and a scene that reloads itself in Awake would never let
        // the loop end.
        requests.swap(requests_);
        for (Request& request : requests) {
            if (request.unload) {
                ApplyUnload(request);
            } else {
                Build(request);
                Finish(request.op, AsyncStatus::Done);
            }
        }
    }

    // The first asynchronous load goes one step further: read the file, then load the
    // templates it uses, then (once allowed) build it. The others wait their turn.
    void AdvanceAsyncLoad() {
        if (asyncLoads_.empty()) {
            return;
        }
        // Each call takes at most one step. With activation allowed, a load asked for in frame 1
        // is read at the end of frame 1 (0.5), has its templates loaded in frame 2 (0.9) and is
        // built in frame 3 (1).
        Request& request = asyncLoads_.front();
        AsyncOperation& op = *request.op;
        if (!request.file) {
            request.file = ReadSceneFile(request.target.name, &request.source);
            if (!request.file) {
                // `request` refers to the front of the queue, so it has to be used before
                // pop_front.
                Finish(request.op, AsyncStatus::Failed);
                asyncLoads_.pop_front();
                return;
            }
            op.progress_ = kReadProgress;
            return;
        }
        if (op.progress_ < kReadyProgress) {
            std::vector<std::string> names;
            scene_internal::CollectTemplateNames(request.file->objects, names);
            std::string ignored; // a missing template is reported where the scene places it
            for (const std::string& name : names) {
                // The result is dropped: the call is made so that the templates are loaded before
                // Build needs them.
                Templates::Find(name, ignored);
            }
            op.progress_ = kReadyProgress;
            return;
        }
        // A load held here stays at the front, so every asynchronous load behind it waits too.
        if (!op.allowSceneActivation_) {
            return;
        }
        // Off the queue first: the new scene's Awake may ask for loads of its own.
        Request ready = std::move(request);
        asyncLoads_.pop_front();
        Build(ready);
        Finish(ready.op, AsyncStatus::Done);
    }

    void NotifyFinished() {
        std::vector<std::shared_ptr<AsyncOperation>> finished;
        finished.swap(finished_);
        for (const std::shared_ptr<AsyncOperation>& op : finished) {
            // Set before the handlers run, so that a handler which adds another to the same
            // operation gets it called at once instead of stored in a list nobody walks again.
            op->notified_ = true;
            std::vector<std::function<void(AsyncOperation&)>> handlers;
            // Moving the handlers out also releases them after the calls, which breaks the cycle
            // when a handler holds a shared pointer to its own operation.
            handlers.swap(op->completed_);
            for (const auto& handler : handlers) {
                handler(*op);
            }
        }
    }

    // The hook's work without the asynchronous step. Requests made by callbacks during the flush
    // stay queued for the next flush or frame end.
    void Flush() {
        ApplyRequests();
        NotifyFinished();
    }

    // --- loaded scenes ---
    bool IsPersistent(const Scene& scene) {
        // The address decides; the name alone would also match a scene that code gave the same
        // name.
        return scene.name() == kPersistentSceneName &&
               &scene == &Context::Current().persistentScene();
    }

    std::vector<Scene*> LoadedScenes() {
        // A snapshot that stays steady while scenes come and go, though its pointers do not
        // outlive an unload. It also holds a scene still being built, whose isLoaded() is false.
        std::vector<Scene*> loaded;
        for (Scene* scene : Context::Current().scenes()) {
            if (!IsPersistent(*scene)) {
                loaded.push_back(scene);
            }
        }
        return loaded;
    }

    // Finds a scene by handle, the persistent one included. Code that has just run callbacks uses
    // this rather than a kept pointer, which may dangle.
    Scene* FindScene(int handle) {
        for (Scene* scene : Context::Current().scenes()) {
            if (scene->handle() == handle) {
                return scene;
            }
        }
        return nullptr;
    }

    const Json& Settings(const Scene& scene) const {
        // Shared empty object, so that a scene without settings still yields a reference that
        // stays valid.
        static const Json none = Json::object();
        auto it = settings_.find(scene.handle());
        return it == settings_.end() ? none : it->second;
    }

    SceneEvent<Scene&, LoadSceneMode> loaded;
    SceneEvent<const Scene&> unloaded;
    SceneEvent<Scene&, const Json&> built;

private:
    // One queued load or unload. An unload acts on sceneHandle and uses target only for log lines.
    // A load uses target, mode and file; file is filled later for asynchronous loads, and op is
    // null for loads at once.
    struct Request {
        bool unload = false;
        Target target;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::optional<SceneFile> file; // read at the request for loads at once
        std::string source;            // the file name for log lines
        int sceneHandle = 0;           // the scene an unload removes
        std::shared_ptr<AsyncOperation> op;
    };

    void ReadBuildList() {
        const std::string source = ContentFile("build.json").generic_string();
        std::string error;
        std::optional<Json> json = ReadContentJson("build.json", error);
        if (!json) {
            // Only a warning, since scenes can still be loaded by name without a build list.
            LogWarning("The build list is empty: " + error);
            return;
        }
        if (!json->is_object() || !json->contains("scenes") || !(*json)["scenes"].is_array()) {
            LogError(source + ": expected {\"scenes\": [scene names]}; the build list is empty");
            return;
        }
        for (const Json& name : (*json)["scenes"]) {
            if (name.is_string()) {
                buildList_.push_back(name.get<std::string>());
            } else {
                LogWarning(source + ": build index " + std::to_string(buildList_.size()) +
                           " is not a scene name: " + scene_internal::Shorten(name));
                // Keeps the slot so that later indexes match positions in the file: ["A", 5, "B"]
                // leaves "B" at index 2.
                buildList_.emplace_back();
            }
        }
    }

    // Ends every waiting asynchronous load, also one held at 0.9 by its caller and also when the
    // new load is additive. Their handlers run at the next NotifyFinished.
    void CancelAsyncLoads(const std::string& by) {
        for (Request& pending : asyncLoads_) {
            LogWarning("LoadScene(" + Quoted(by) + ") cancels the pending asynchronous load of " +
                       Quoted(pending.target.name));
            Finish(pending.op, AsyncStatus::Cancelled);
        }
        asyncLoads_.clear();
    }

    // How many scenes the queued requests add (loads) or remove (unloads), for checking an
    // unload before its turn.
    int PendingChange() const {
        int change = 0;
        for (const Request& request : requests_) {
            // An estimate: a Single load counts as +1 like an additive one, although it will
            // unload others. For one load and two unloads the result is -1.
            change += request.unload ? -1 : 1;
        }
        return change;
    }

    std::string UnloadProblem(const Scene* scene, int pendingChange) {
        if (!scene || !FindScene(scene->handle())) {
            return "it is not loaded";
        }
        if (IsPersistent(*scene)) {
            return "it holds the objects that survive loads";
        }
        // At least one scene must remain. With two loaded and one unload queued, 2 - 1 = 1, so a
        // second unload is refused. ApplyUnload passes 0, as the requests before it have already
        // taken effect.
        if (static_cast<int>(LoadedScenes().size()) + pendingChange <= 1) {
            return "it is the last loaded scene; load another one in Single mode instead";
        }
        return {};
    }

    void ApplyUnload(Request& request) {
        Scene* scene = FindScene(request.sceneHandle);
        // Requests ahead of this one may have changed the answer: after a Single load, for
        // example, the scene is already gone and the operation ends as Failed.
        const std::string problem = UnloadProblem(scene, 0);
        if (!problem.empty()) {
            LogError("Scene " + Quoted(request.target.name) + " can't be unloaded: " + problem);
            Finish(request.op, AsyncStatus::Failed);
            return;
        }
        UnloadNow(*scene);
        Finish(request.op, AsyncStatus::Done);
    }

    void UnloadNow(Scene& scene) {
        // Copies what the event needs beforehand, and erases the settings while the handle can
        // still be read; `scene` must not be touched after Context::UnloadScene.
        Scene record;
        record.SetName(scene.name());
        record.SetPath(scene.path());
        record.SetBuildIndex(scene.buildIndex());
        record.SetLoaded(false);
        settings_.erase(scene.handle());
        Context::Current().UnloadScene(scene);
        unloaded.Invoke(record);
    }

    // The order of a load: (Single) the new scene becomes active and the others unload, so that
    // what their OnDestroy creates, and what the new objects' Awake creates, lands in the new
    // scene; then the objects are made with their fields, activated, and announced.
    void Build(Request& request) {
        Context& context = Context::Current();
        Scene& scene = context.CreateScene(request.target.name);
        scene.SetBuildIndex(request.target.buildIndex);
        scene.SetPath("scenes/" + request.target.name + ".json");
        // Stays false until Awake and OnEnable have run; until then SceneManager::SetActiveScene
        // refuses this scene.
        scene.SetLoaded(false);
        const int handle = scene.handle();
        if (!request.file->name.empty() && request.file->name != request.target.name) {
            LogWarning(request.source + ": the file calls its scene " + Quoted(request.file->name) +
                       "; it loads as " + Quoted(request.target.name));
        }
        // Stored before any object is made, so that GetSceneSettings already answers during the
        // build and in Awake.
        settings_[handle] = std::move(request.file->settings);
        if (request.mode == LoadSceneMode::Single) {
            context.SetActiveScene(scene);
            for (Scene* old : context.scenes()) {
                if (old != &scene && !IsPersistent(*old)) {
                    UnloadNow(*old);
                }
            }
            context.time().levelLoadTime = context.time().time;
        }
        BuildSceneObjects(request.file->objects, scene, request.source);
        built.Invoke(scene, settings_[handle]);
        // Callbacks from here on may do anything, so the scene is looked up again after each.
        if (Scene* live = FindScene(handle)) {
            ActivateScene(*live);
        }
        Scene* live = FindScene(handle);
        // A scene that was removed during its own activation is not announced.
        if (!live) {
            return;
        }
        live->SetLoaded(true);
        loaded.Invoke(*live, request.mode);
        if ((live = FindScene(handle))) {
            SendSceneLoaded(*live, request.mode);
        }
    }

    // To every behaviour that runs: the new scene's and those of the scenes that stayed.
    void SendSceneLoaded(Scene& scene, LoadSceneMode mode) {
        // Collects first and calls second, because OnSceneLoaded may create or destroy objects.
        // Behaviours created by these calls are not in the list and do not get this one.
        std::vector<Ref<Behaviour>> receivers;
        for (GameObject* obj : Context::Current().AllObjects(false)) {
            if (obj->destroyPending()) {
                continue;
            }
            for (Behaviour* b : obj->GetComponents<Behaviour>()) {
                if (b->isActiveAndEnabled() && !b->destroyPending()) {
                    receivers.emplace_back(b);
                }
            }
        }
        const int handle = scene.handle();
        for (const Ref<Behaviour>& receiver : receivers) {
            // The Ref gives null once its behaviour is destroyed. The enabled state is tested
            // again too, as an earlier receiver may have switched this one off.
            Behaviour* b = receiver.get();
            Scene* live = FindScene(handle);
            if (!live) {
                return;
            }
            if (b && b->isActiveAndEnabled()) {
                b->OnSceneLoaded(*live, mode);
            }
        }
    }

    // Ends an operation and queues it for NotifyFinished. Loads at once have no operation, so null
    // is accepted. The queued pointer keeps the operation alive until its handlers have run.
    void Finish(const std::shared_ptr<AsyncOperation>& op, AsyncStatus status) {
        if (op) {
            op->Finish(status);
            finished_.push_back(op);
        }
    }

    int hook_ = 0;
    bool buildListRead_ = false;
    std::vector<std::string> buildList_;
    std::vector<Request> requests_;
    // Only the front advances. A deque keeps references to its elements valid when others are
    // added at the end, so the request being worked on stays put.
    std::deque<Request> asyncLoads_;
    std::vector<std::shared_ptr<AsyncOperation>> finished_;
    std::unordered_map<int, Json> settings_; // by scene handle
};

namespace {

// Looked up on each call, so that the calls follow whichever context is current.
SceneManagerState& Manager() {
    return Context::Current().State<SceneManagerState>();
}

} // namespace

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    SceneManagerState& manager = Manager();
    SceneManagerState::Target target;
    // True means the file was read and the load is queued; the scene itself appears only when the
    // requests are applied.
    return manager.Resolve(name, target) && manager.LoadNow(target, mode);
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    SceneManagerState& manager = Manager();
    SceneManagerState::Target target;
    return manager.Resolve(buildIndex, target) && manager.LoadNow(target, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
    SceneManagerState& manager = Manager();
    SceneManagerState::Target target;
    if (!manager.Resolve(name, target)) {
        return SceneManagerState::Failed(std::string(name), mode);
    }
    return manager.LoadLater(target, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    SceneManagerState& manager = Manager();
    SceneManagerState::Target target;
    if (!manager.Resolve(buildIndex, target)) {
        // An index out of range has no name, so the failed operation carries an empty one.
        return SceneManagerState::Failed(GetSceneNameByBuildIndex(buildIndex), mode);
    }
    return manager.LoadLater(target, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    // Takes the first loaded scene of that name; pass the Scene itself to choose among several.
    // The scene of survivors is not searched, so its name is reported as not loaded.
    if (const Scene* scene = GetSceneByName(name)) {
        return Manager().Unload(*scene);
    }
    LogError("Scene " + Quoted(name) + " can't be unloaded: it is not loaded");
    return SceneManagerState::Failed(std::string(name), LoadSceneMode::Single);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    if (const Scene* scene = GetSceneByBuildIndex(buildIndex)) {
        return Manager().Unload(*scene);
    }
    LogError("The scene with build index " + std::to_string(buildIndex) +
             " can't be unloaded: it is not loaded");
    return SceneManagerState::Failed(GetSceneNameByBuildIndex(buildIndex), LoadSceneMode::Single);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const Scene& scene) {
    return Manager().Unload(scene);
}

bool SceneManager::UnloadScene(std::string_view name) {
    // A queued unload is still Running, so true means accepted, not finished. A refusal at its
    // turn shows only in the log.
    return UnloadSceneAsync(name)->status() != AsyncStatus::Failed;
}

bool SceneManager::UnloadScene(const Scene& scene) {
    return UnloadSceneAsync(scene)->status() != AsyncStatus::Failed;
}

void SceneManager::FlushLoads() {
    Manager().Flush();
}

Scene& SceneManager::GetActiveScene() {
    return Context::Current().activeScene();
}

bool SceneManager::SetActiveScene(Scene& scene) {
    SceneManagerState& manager = Manager();
    if (!manager.FindScene(scene.handle()) || manager.IsPersistent(scene) || !scene.isLoaded()) {
        LogError("Scene " + Quoted(scene.name()) +
                 " can't be the active scene: it is not a loaded scene");
        return false;
    }
    Context::Current().SetActiveScene(scene);
    return true;
}

int SceneManager::sceneCount() {
    return static_cast<int>(Manager().LoadedScenes().size());
}

// Positions follow the context's scene order and can shift after a load or unload, so an index
// should not be kept across frames.
Scene* SceneManager::GetSceneAt(int index) {
    const std::vector<Scene*> loaded = Manager().LoadedScenes();
    if (index < 0 || index >= static_cast<int>(loaded.size())) {
        LogError("GetSceneAt(" + std::to_string(index) + "): there are " +
                 std::to_string(loaded.size()) + " loaded scenes");
        return nullptr;
    }
    return loaded[static_cast<std::size_t>(index)];
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (Scene* scene : Manager().LoadedScenes()) {
        if (scene->name() == name) {
            return scene;
        }
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
    // Scenes outside the build list all carry -1, so searching for it would return an arbitrary
    // one of them.
    if (buildIndex < 0) {
        return nullptr;
    }
    for (Scene* scene : Manager().LoadedScenes()) {
        if (scene->buildIndex() == buildIndex) {
            return scene;
        }
    }
    return nullptr;
}

void SceneManager::MoveGameObjectToScene(GameObject& root, Scene& scene) {
    Context::Current().MoveToScene(root, scene);
}

const Json& SceneManager::GetSceneSettings(const Scene& scene) {
    return Manager().Settings(scene);
}

int SceneManager::sceneCountInBuildSettings() {
    // Counts entries that were not strings as well, so it is the upper bound for build indexes.
    return static_cast<int>(Manager().BuildList().size());
}

int SceneManager::GetBuildIndexByName(std::string_view name) {
    return Manager().BuildIndexOf(name);
}

// Returns a copy and, unlike GetSceneAt, logs nothing when the index is out of range. An entry
// that was not a string also gives "".
std::string SceneManager::GetSceneNameByBuildIndex(int buildIndex) {
    const std::vector<std::string>& list = Manager().BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        return {};
    }
    return list[static_cast<std::size_t>(buildIndex)];
}

// The events belong to the current context's state, so handlers added under one context do not
// hear of loads in another.
SceneEvent<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() {
    return Manager().loaded;
}

SceneEvent<const Scene&>& SceneManager::sceneUnloaded() {
    return Manager().unloaded;
}

SceneEvent<Scene&, const Json&>& SceneManager::sceneBuilt() {
    return Manager().built;
}

} // namespace engine

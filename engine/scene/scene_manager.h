#pragma once
// Scene management, as game code calls it: load by name or build index, at once or
// asynchronously, alone or additively; unload; the active scene; the build list
// (content/build.json) and the scene events. Every call works on the current context.
//
// A load at once takes effect at the end of the frame in which it was asked for; the caller
// goes on running. In Single mode every loaded scene but the one of survivors unloads first
// (OnDisable, then OnDestroy), then the new scene's objects are made, their fields set, and
// Awake and OnEnable run; sceneLoaded fires, and every behaviour gets OnSceneLoaded; Start runs
// before their first Update as usual.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {

class Scene;
class SceneManagerState;

// A list of handlers called in the order they were added. Adding or removing handlers while
// it fires is safe: a handler added then is called from the next time on, one removed then is
// not called any more.
template <class... Args>
class SceneEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Handler handler) { return Insert(Ref<Object>(), false, std::move(handler)); }
    // A handler that belongs to `owner` (usually the behaviour that adds it in OnEnable): it is
    // dropped once the owner is destroyed, so it can never run on a dead object.
    int Add(const Object& owner, Handler handler) {
        return Insert(Ref<Object>(const_cast<Object*>(&owner)), true, std::move(handler));
    }
    void Remove(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    int count() const { return static_cast<int>(handlers_.size()); }

    // Engine use: calls every handler.
    void Invoke(Args... args) {
        std::vector<int> ids;
        for (const Entry& e : handlers_) {
            ids.push_back(e.id);
        }
        for (const int id : ids) {
            auto it = std::find_if(handlers_.begin(), handlers_.end(),
                                   [id](const Entry& e) { return e.id == id; });
            if (it == handlers_.end()) {
                continue;
            }
            if (it->owned && !it->owner) {
                handlers_.erase(it);
                continue;
            }
            const Handler handler = it->handler; // the handler may remove itself
            handler(args...);
        }
    }

private:
    struct Entry {
        int id;
        bool owned;
        Ref<Object> owner;
        Handler handler;
    };
    int Insert(Ref<Object> owner, bool owned, Handler handler) {
        handlers_.push_back(Entry{++lastId_, owned, std::move(owner), std::move(handler)});
        return lastId_;
    }
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

enum class AsyncStatus {
    Running,   // waiting, loading, or at 0.9 waiting for allowSceneActivation
    Done,      // the scene is loaded (or unloaded)
    Failed,    // unknown scene, unreadable file; nothing changed
    Cancelled, // a load at once came first; nothing changed
};

// A scene load or unload that completes over frames. Keep the shared pointer as long as you
// look at it; the scene manager holds it until it ends.
//
//     auto load = SceneManager::LoadSceneAsync("Level1");
//     load->SetAllowSceneActivation(false);
//     while (load->progress() < 0.9f) co_await NextFrame{};
//     load->SetAllowSceneActivation(true);
//     co_await *load;
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    // 0 when asked, 0.9 once the file is read and its templates loaded (a load stays there
    // while allowSceneActivation is false), 1 when it has ended, whatever its status.
    float progress() const { return progress_; }
    // True once it has ended: done, failed or cancelled (see status()).
    bool isDone() const { return status_ != AsyncStatus::Running; }
    AsyncStatus status() const { return status_; }
    bool allowSceneActivation() const { return allowSceneActivation_; } // = true
    void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }
    const std::string& sceneName() const { return sceneName_; }
    LoadSceneMode mode() const { return mode_; }

    // Called once, at the end of the frame in which the operation ends (after sceneLoaded for a
    // load), also when it failed or was cancelled. Added after the end, it is called at once.
    void OnCompleted(std::function<void(AsyncOperation&)> handler);

    // co_await *operation in a routine: goes on in the frame after it has ended. (A separate
    // awaiter that holds the operation, as g++ copies an awaited lvalue.)
    struct Awaiter {
        std::shared_ptr<AsyncOperation> operation;
        bool await_ready() const noexcept { return operation->isDone(); }
        void await_suspend(Routine::Handle waiter) const;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return Awaiter{shared_from_this()}; }

    AsyncOperation(std::string sceneName, LoadSceneMode mode)
        : sceneName_(std::move(sceneName)), mode_(mode) {}
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

private:
    friend class SceneManagerState;
    void Finish(AsyncStatus status);

    std::string sceneName_;
    LoadSceneMode mode_;
    float progress_ = 0;
    AsyncStatus status_ = AsyncStatus::Running;
    bool allowSceneActivation_ = true;
    bool notified_ = false;
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

class SceneManager {
public:
    // --- loading ---
    // By name (content/scenes/<name>.json; a scene need not be in the build list, then its
    // build index is -1) or by build index. False, with a log line, for an unknown scene or a
    // file that cannot be read; nothing changes then. A load at once cancels any pending
    // asynchronous load, with a log line.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Never null: an unknown scene gives an operation that has already failed. Asynchronous
    // loads run one at a time, in the order asked.
    static std::shared_ptr<AsyncOperation>
    LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation>
    LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

    // Unloads a loaded scene at the end of the frame (OnDisable, then OnDestroy). The last
    // loaded scene cannot be unloaded (load another one in Single mode instead), nor the scene
    // of survivors; both are refused with a log line.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const Scene& scene);
    static bool UnloadScene(std::string_view name);
    static bool UnloadScene(const Scene& scene);

    // Applies the loads and unloads asked for so far as the end of the frame would (an
    // asynchronous load does not advance). For the runner's start-up and for tools, between
    // frames; never from inside a callback.
    static void FlushLoads();

    // --- loaded scenes (the scene of survivors, "DontDestroyOnLoad", is not counted) ---
    static Scene& GetActiveScene();
    // Objects created without a parent go to the active scene. False, with a log line, for the
    // scene of survivors or a scene that is not loaded.
    static bool SetActiveScene(Scene& scene);
    static int sceneCount();
    static Scene* GetSceneAt(int index); // nullptr, with a log line, when out of range
    static Scene* GetSceneByName(std::string_view name); // nullptr when not loaded
    static Scene* GetSceneByBuildIndex(int buildIndex);  // nullptr when not loaded
    static void MoveGameObjectToScene(GameObject& root, Scene& scene);
    // The top-level keys of the scene's file but "objects" ({} for a scene made by code):
    // settings such as "render" and "navigation" that other modules read. Valid until the
    // scene unloads.
    static const Json& GetSceneSettings(const Scene& scene);

    // --- the build list ---
    static int sceneCountInBuildSettings();
    static int GetBuildIndexByName(std::string_view name);       // -1 when not listed
    static std::string GetSceneNameByBuildIndex(int buildIndex); // "" when out of range

    // --- events ---
    // After a scene's objects ran Awake and OnEnable, before their Start; once per load.
    static SceneEvent<Scene&, LoadSceneMode>& sceneLoaded();
    // After a scene unloaded. The record is a copy: name, path and build index, not valid.
    static SceneEvent<const Scene&>& sceneUnloaded();
    // For engine modules that read scene settings: after a scene file's objects are made and
    // their fields set, before Awake. Gets the scene and GetSceneSettings(scene).
    static SceneEvent<Scene&, const Json&>& sceneBuilt();
};

} // namespace engine

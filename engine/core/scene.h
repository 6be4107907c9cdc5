#pragma once
// A scene: a named set of root objects. The scene manager (engine/scene) loads them from files;
// the core keeps their objects and their order.

#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; } // -1 when not in the build list
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    bool IsValid() const { return handle_ != 0; }
    // The root objects in order; the pointers are valid as GameObject lookups are.
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }

    void SetName(std::string name) { name_ = std::move(name); }
    void SetPath(std::string path) { path_ = std::move(path); }
    void SetBuildIndex(int index) { buildIndex_ = index; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }

private:
    friend class Context;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    int handle_ = 0;
    bool loaded_ = true;
    std::vector<GameObject*> roots_;
};

} // namespace engine

/*
 * Carries out a game object's own behaviour: its active state, its component list, messages sent
 * by operation name, and lookups by name or tag. Climbing goes through the transform's parent and
 * descending through its children, so activity, messages and searches all follow the same
 * hierarchy. The three message senders choose which objects to reach, then hand each one to
 * SendToComponents and add up the receivers it reports. Creation, component registration and
 * activity changes are passed on to the current Context.
 */
#include "engine/core/game_object.h"

#include "engine/base/log.h"
#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/transform.h"

namespace engine {

TESSERA_REFLECT(GameObject) {}

GameObject::GameObject() = default;

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    Context& context = Context::Current();
    return context.CreateGameObject(std::move(name), &context.activeScene());
}

// A layer outside the range is logged and the old one kept: 31 is accepted, while 32 and -1 change
// nothing.
void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        LogError("A game object can only be in one layer, 0 to 31; " + std::to_string(layer) +
                     " is refused",
                 name_);
        return;
    }
    layer_ = layer;
}

// Gives nullptr both at a root and when there is no transform yet, which is what ends the loops
// that climb with it.
const GameObject* GameObject::Parent() const {
    const Transform* parent = transform_ ? transform_->parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

// The answer is cached against a version shared by all objects. That version starts at 1 and the
// cache at 0, so the first call always works it out. The climb stops at the first inactive
// ancestor, and an object without a scene is inactive whatever its flags say.
bool GameObject::activeInHierarchy() const {
    if (activeVersion_ == hierarchyVersion_) {
        return activeInHierarchy_;
    }
    bool active = scene_ != nullptr;
    for (const GameObject* obj = this; obj && active; obj = obj->Parent()) {
        active = obj->activeSelf_;
    }
    activeInHierarchy_ = active;
    activeVersion_ = hierarchyVersion_;
    return active;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    // Must come after the flag is set and before the second query, which would otherwise return
    // the cached old answer.
    HierarchyChanged();
    const bool nowActive = activeInHierarchy();
    // Under an inactive parent both values are false, so only the flag changes and the context is
    // not told.
    if (wasActive != nowActive) {
        Context::Current().OnActiveChanged(*this, nowActive);
    }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.IsA(Component::StaticType()) || !type.creatable()) {
        LogError("Can't add a component of type " + type.name() +
                     ": it is not a creatable component",
                 name_);
        return nullptr;
    }
    if (&type == &Transform::StaticType() && transform_) {
        LogError("A game object has exactly one Transform", name_);
        return nullptr;
    }
    std::unique_ptr<Object> created = type.Create();
    // The cast relies on the IsA check above; ownership passes to components_ two lines below.
    auto* component = static_cast<Component*>(created.release());
    component->gameObject_ = this;
    components_.emplace_back(component);
    ComponentsChanged();
    // Registered last, so the context receives a component that already has its owner and its
    // place in the list.
    Context::Current().RegisterComponent(*component);
    return component;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_) {
        if (c->GetType().IsA(type)) {
            return c.get();
        }
    }
    return nullptr;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* type = TypeInfo::Find(typeName);
    return type ? GetComponent(*type) : nullptr;
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> list;
    list.reserve(components_.size());
    for (const auto& c : components_) {
        list.push_back(c.get());
    }
    return list;
}

// The walk starts with this object itself, not its first child. It tests only activeSelf, from
// here downwards, so a caller who cares about inactive ancestors has to check them separately.
void GameObject::VisitChildren(bool includeInactive,
                               const std::function<bool(const GameObject&)>& visit) const {
    // Depth first, parent before children; returns early once visit says stop.
    std::function<bool(const GameObject&)> walk = [&](const GameObject& obj) {
        if (!includeInactive && !obj.activeSelf_) {
            // True skips this subtree but lets the walk go on to the next sibling; false would end
            // the whole walk.
            return true;
        }
        if (!visit(obj)) {
            return false;
        }
        for (int i = 0; i < obj.transform_->childCount(); ++i) {
            if (!walk(*obj.transform_->GetChild(i)->gameObject())) {
                return false;
            }
        }
        return true;
    };
    walk(*this);
}

int GameObject::SendToComponents(std::string_view operation, const MessageArg& arg) {
    int receivers = 0;
    // Loops over a copy, because an operation may add components and so reallocate components_.
    for (Component* c : components()) {
        if (c->destroyed()) {
            continue;
        }
        const OperationInfo* op = c->GetType().FindOperation(operation);
        if (!op) {
            continue;
        }
        // Counted before the call, so a component that has the operation but rejects the argument
        // gives a warning, not a "no receiver" error.
        ++receivers;
        std::string error;
        if (!op->call(*c, arg, error)) {
            LogWarning("SendMessage " + std::string(operation) + " to " + c->GetType().name() +
                           " skipped: " + error,
                       name_);
        }
    }
    return receivers;
}

namespace {

void ReportNoReceiver(std::string_view operation, const std::string& name,
                      SendMessageOptions options) {
    if (options == SendMessageOptions::RequireReceiver) {
        LogError("SendMessage " + std::string(operation) + " has no receiver!", name);
    }
}

} // namespace

void GameObject::SendMessage(std::string_view operation, MessageArg arg,
                             SendMessageOptions options) {
    const int receivers = activeInHierarchy() ? SendToComponents(operation, arg) : 0;
    if (receivers == 0) {
        ReportNoReceiver(operation, name_, options);
    }
}

void GameObject::SendMessageUpwards(std::string_view operation, MessageArg arg,
                                    SendMessageOptions options) {
    int receivers = 0;
    const Ref<GameObject> self(this);
    for (GameObject* obj = this; obj; obj = const_cast<GameObject*>(obj->Parent())) {
        // An inactive object is passed over without ending the climb, since its ancestors may
        // still be active.
        if (obj->activeInHierarchy()) {
            receivers += obj->SendToComponents(operation, arg);
        }
    }
    if (receivers == 0) {
        ReportNoReceiver(operation, name_, options);
    }
}

void GameObject::BroadcastMessage(std::string_view operation, MessageArg arg,
                                  SendMessageOptions options) {
    // Targets are gathered before anything is called, so operations may change the hierarchy
    // without disturbing the walk. A child activated by one of them is not reached.
    std::vector<GameObject*> targets;
    VisitChildren(false, [&](const GameObject& obj) {
        targets.push_back(const_cast<GameObject*>(&obj));
        return true;
    });
    int receivers = 0;
    for (GameObject* obj : targets) {
        // Checked again at each turn, since an earlier operation may have destroyed or deactivated
        // the target. It also rules out everything when an ancestor of this object is inactive.
        if (!obj->destroyed() && obj->activeInHierarchy()) {
            receivers += obj->SendToComponents(operation, arg);
        }
    }
    if (receivers == 0) {
        ReportNoReceiver(operation, name_, options);
    }
}

GameObject* GameObject::Find(std::string_view name) {
    const bool isPath = name.find('/') != std::string_view::npos;
    for (GameObject* obj : Context::Current().AllObjects(false)) {
        if (!isPath) {
            if (obj->name_ == name) {
                return obj;
            }
            continue;
        }
        // A path: "Root/Child/Grandchild", or "/Root/..." to insist on a root.
        std::string_view path = name;
        // Calling front() is valid here because a path contains at least one '/'.
        const bool rootOnly = path.front() == '/';
        if (rootOnly) {
            path.remove_prefix(1);
        }
        const std::size_t slash = path.find('/');
        // For "Root/Child/Grandchild" the slash is at 4: "Root" is compared with the object's name
        // and "Child/Grandchild" is looked up below it. Without a leading '/', the first part may
        // match an object at any depth.
        if (obj->name_ != path.substr(0, slash) || (rootOnly && obj->transform_->parent())) {
            continue;
        }
        if (Transform* found = obj->transform_->Find(path.substr(slash + 1))) {
            // An inactive match doesn't end the search; a later object of the same name may lead
            // to an active one.
            if (found->gameObject()->activeInHierarchy()) {
                return found->gameObject();
            }
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* obj : Context::Current().AllObjects(false)) {
        if (obj->tag_ == tag) {
            return obj;
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    for (GameObject* obj : Context::Current().AllObjects(false)) {
        if (obj->tag_ == tag) {
            found.push_back(obj);
        }
    }
    return found;
}

} // namespace engine

/*
 * Keeps a local pose relative to the parent and works out world values on demand by walking up the
 * parent chain. Nothing in world space is stored, so moving a parent needs no update of the poses
 * below it. World setters convert their argument into the parent's space, store it and then call
 * Changed. The links run both ways, parent_ up and children_ down, and SetParent keeps them in
 * step with the context's scene roots.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/context.h"

namespace engine {

TESSERA_REFLECT(Transform) {
    t.Field("localPosition", &Transform::localPosition_);
    t.Field("localRotation", &Transform::localRotation_);
    t.Field("localScale", &Transform::localScale_);
}

namespace {

// A zero divisor gives 0 on that axis instead of infinity or NaN, so inverse transforms under a
// flattened object stay finite: (6, 5, 4) by (2, 0, 4) gives (3, 0, 1).
Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
    auto div = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
    return Vector3(div(a.x, b.x), div(a.y, b.y), div(a.z, b.z));
}

} // namespace

Transform::~Transform() = default;

// poseVersion_ rises only on the transform that was set, because the local poses below it are the
// same as before. Code that compares versions to notice a world move has to look at the parents as
// well.
void Transform::Changed() {
    ++poseVersion_;
    hasChanged = true;
    for (Transform* child : children_) {
        child->hasChanged = true;
    }
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& position) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    Changed();
}

Quaternion Transform::rotation() const {
    Quaternion world = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) {
        world = t->localRotation_ * world;
    }
    return world;
}

void Transform::SetRotation(const Quaternion& rotation) {
    // The world rotation is parent * local, so the local one is inverse(parent) * world.
    // Normalizing takes out the rounding error these products add.
    localRotation_ =
        parent_ ? (Quaternion::Inverse(parent_->rotation()) * rotation).normalized() : rotation;
    Changed();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    Changed();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    localRotation_ = rotation;
    Changed();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    Changed();
}

Vector3 Transform::lossyScale() const {
    Vector3 scale = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) {
        scale = Vector3::Scale(t->localScale_, scale);
    }
    return scale;
}

// Scales, rotates, then moves at each level from here to the root. For an unscaled child at x 1
// under a parent at x 10 with scale 2, local x 1 becomes 1 + 1 = 2, then 2 * 2 + 10 = 14.
Vector3 Transform::TransformPoint(const Vector3& point) const {
    Vector3 p = point;
    for (const Transform* t = this; t; t = t->parent_) {
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    }
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    // Parent links lead upward, but undoing has to start at the root, so the chain is collected
    // first and walked backward. For the pair in TransformPoint, world x 14 gives (14 - 10) / 2 =
    // 2, then 2 - 1 = 1.
    std::vector<const Transform*> chain;
    for (const Transform* t = this; t; t = t->parent_) {
        chain.push_back(t);
    }
    Vector3 p = point;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform* t = *it;
        p = SafeDivide(Quaternion::Inverse(t->localRotation_) * (p - t->localPosition_),
                       t->localScale_);
    }
    return p;
}

// Applies rotation only, so the length is kept; TransformVector applies scale too, and neither
// adds a position.
Vector3 Transform::TransformDirection(const Vector3& direction) const {
    return rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    Vector3 v = vector;
    for (const Transform* t = this; t; t = t->parent_) {
        v = t->localRotation_ * Vector3::Scale(t->localScale_, v);
    }
    return v;
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    std::vector<const Transform*> chain;
    for (const Transform* t = this; t; t = t->parent_) {
        chain.push_back(t);
    }
    Vector3 v = vector;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        v = SafeDivide(Quaternion::Inverse((*it)->localRotation_) * v, (*it)->localScale_);
    }
    return v;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    for (const Transform* t = parent_; t; t = t->parent_) {
        // Each parent's matrix goes on the left, so that a point passes through the local pose
        // first.
        m = Matrix4x4::TRS(t->localPosition_, t->localRotation_, t->localScale_) * m;
    }
    return m;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    return localToWorldMatrix().inverse();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    // A loop in the parent links would keep the walks up the chain from ever ending.
    if (parent && parent->IsChildOf(*this)) {
        LogError("A transform can't become a child of itself or of its own children", name());
        return;
    }
    GameObject& obj = *gameObject();
    // The active state and the world pose have to be read while parent_ still points to the old
    // parent.
    const bool wasActive = obj.activeInHierarchy();
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();

    Context& context = Context::Current();
    if (parent_) {
        parent_->RemoveChild(this);
    } else {
        context.RemoveRoot(obj);
    }
    parent_ = parent;
    GameObject::HierarchyChanged();
    if (parent) {
        parent->children_.push_back(this);
        // A subtree follows its new parent into that parent's scene; without a parent it becomes a
        // root of the scene it is already in.
        if (parent->gameObject()->scene() != obj.scene()) {
            context.SetSceneRecursive(obj, parent->gameObject()->scene());
        }
    } else {
        context.AddRoot(obj.scene(), obj);
    }
    if (worldPositionStays) {
        localPosition_ = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
        localRotation_ =
            parent ? (Quaternion::Inverse(parent->rotation()) * worldRotation).normalized()
                   : worldRotation;
        localScale_ = parent ? SafeDivide(worldScale, parent->lossyScale()) : worldScale;
    }
    Changed();
    const bool nowActive = obj.activeInHierarchy();
    // Reported only when the move really changed the state, and last, once the links and the pose
    // are those of the new parent.
    if (wasActive != nowActive) {
        context.OnActiveChanged(obj, nowActive);
    }
}

void Transform::RemoveChild(Transform* child) {
    std::erase(children_, child);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        LogError("Transform child out of bounds: " + std::to_string(index) + " of " +
                     std::to_string(childCount()),
                 name());
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    const Transform* at = this;
    // Each pass follows one part of the path: "a/b" looks for "a" with "b" left over, then for "b"
    // with nothing left. Only the first child with a matching name is followed, with no return to
    // a later namesake. An empty name never leaves this transform and so finds nothing.
    while (!name.empty()) {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : at->children_) {
            if (child->gameObject()->name() == part) {
                next = child;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        at = next;
        name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* siblings = parent_ ? &parent_->children_ : nullptr;
    if (siblings) {
        auto it = std::find(siblings->begin(), siblings->end(), this);
        return static_cast<int>(it - siblings->begin());
    }
    const Scene* scene = gameObject()->scene();
    if (!scene) {
        return 0;
    }
    const auto& roots = scene->GetRootGameObjects();
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& siblings = parent_->children_;
        std::erase(siblings, this);
        // The index counts places after this transform is taken out: in A, B, C, moving A to 1
        // gives B, A, C. Clamping turns a negative index into the first place and one too large
        // into the last.
        index = std::clamp(index, 0, static_cast<int>(siblings.size()));
        siblings.insert(siblings.begin() + index, this);
        return;
    }
    Context& context = Context::Current();
    Scene* scene = gameObject()->scene();
    context.RemoveRoot(*gameObject());
    context.AddRoot(scene, *gameObject(), index);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size())
                            : static_cast<int>(1u << 30));
}

void Transform::DetachChildren() {
    // A copy, because SetParent erases each child from children_ and would upset a loop running
    // over it.
    const std::vector<Transform*> children = children_;
    for (Transform* child : children) {
        child->SetParent(nullptr, true);
    }
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    SetPosition(position() +
                (relativeTo == Space::World ? translation : TransformDirection(translation)));
}

void Transform::Translate(const Vector3& translation, const Transform* relativeTo) {
    SetPosition(position() +
                (relativeTo ? relativeTo->TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; on the left, as below,
        // about the world axes.
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    // The offset from the point is turned and added back; the rotation then gets the same turn, so
    // the object keeps the same side towards the point.
    SetPosition(point + turn * (position() - point));
    SetRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 direction = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, and the rotation is left alone.
    if (direction.sqrMagnitude() > 1e-12f) {
        SetRotation(Quaternion::LookRotation(direction, worldUp));
    }
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.position(), worldUp);
}

} // namespace engine

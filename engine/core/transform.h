#pragma once
// The pose of a game object and its place in the hierarchy. Always the first component.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
    TESSERA_TYPE(Transform, Component)
public:
    Transform() = default;
    ~Transform() override;

    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }

    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& euler) { SetLocalRotation(Quaternion::Euler(euler)); }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);
    // The world scale, as the product of the scales up the hierarchy (exact without shear).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(const Vector3& forward) { SetRotation(Quaternion::LookRotation(forward)); }

    Transform* parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays, else keeps the local pose. A parent that is
    // this transform or one of its children is refused with a log line.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const; // nullptr, with a log line, when out of range
    // The first direct child with that name; "a/b" follows a path of children.
    Transform* Find(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();
    bool IsChildOf(const Transform& other) const; // true for itself too

    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Translate(const Vector3& translation, const Transform* relativeTo);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up());

    // Set whenever the pose changes (here or above); whoever reads it clears it.
    bool hasChanged = true;
    // Bumped on every change of this transform's own local pose or parent; lets other systems
    // (physics) notice moves without callbacks.
    unsigned poseVersion() const { return poseVersion_; }

private:
    friend class GameObject;
    friend class Context;
    void Changed();
    void RemoveChild(Transform* child);

    Vector3 localPosition_;
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    unsigned poseVersion_ = 0;
};

} // namespace engine

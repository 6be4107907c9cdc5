/*
 * Applies records to live objects and checks whether two live objects match. Setting a rigid body
 * or a whole object goes through the record's own paste, while a transform is written here value
 * by value. Whole objects are compared by capturing both and comparing the captures.
 */
#include "proxies/extensions.h"

#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace game {

void TransformExtension::Set(engine::Transform& transform, const TransformProxy& proxy,
                             engine::Transform* parent) {
    // The local values go in before the parent changes, so they are measured against the old
    // parent, and the reparenting then keeps the world placement. An unparented transform given
    // position (1, 0, 0) and an unrotated, unscaled parent at (10, 0, 0) ends with local position
    // (-9, 0, 0).
    transform.SetLocalPosition(proxy.position);
    transform.SetLocalRotation(proxy.rotation);
    transform.SetLocalScale(proxy.scale);
    transform.SetParent(parent, true);
}

bool TransformExtension::Matches(const engine::Transform& subject,
                                 const engine::Transform* target) {
    // The null check comes first because the rest dereferences the target. Scale shares the
    // position tolerance.
    return target &&
           TransformProxy::SamePosition(subject.localPosition(), target->localPosition()) &&
           TransformProxy::SameRotation(subject.localRotation(), target->localRotation()) &&
           TransformProxy::SamePosition(subject.localScale(), target->localScale());
}

void RigidbodyExtension::Set(engine::Rigidbody& rigidbody, const RigidbodyProxy& proxy) {
    proxy.PasteProxyValuesIntoComponent(rigidbody);
}

bool RigidbodyExtension::Matches(const engine::Rigidbody& subject,
                                 const engine::Rigidbody* target) {
    return target && subject.mass() == target->mass() && subject.drag() == target->drag() &&
           subject.angularDrag() == target->angularDrag() &&
           subject.useGravity() == target->useGravity() &&
           subject.isKinematic() == target->isKinematic();
}

void GameObjectExtension::Set(engine::GameObject& gameObject, const GameObjectProxy& proxy) {
    proxy.PasteProxyObjectsIntoComponents(gameObject);
}

bool GameObjectExtension::Matches(engine::GameObject& subject, engine::GameObject* target,
                                  bool detailed) {
    if (!target) {
        return false;
    }
    const GameObjectProxy mine(subject);
    const GameObjectProxy theirs(*target);
    return mine.Equals(&theirs, detailed);
}

} // namespace game

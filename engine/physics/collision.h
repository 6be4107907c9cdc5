#pragma once
// What collision callbacks receive. The records are filled for one callback; the handles in
// them test false once their target is destroyed.

#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;  // in world space, halfway between the two surfaces
    Vector3 normal; // unit length, pointing from the other collider toward this one
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
    float separation = 0; // distance between the surfaces; negative when they overlap
};

// A collision as one side sees it: everything describes the other side.
struct Collision {
    Ref<Collider> collider;             // the other collider
    Ref<Rigidbody> rigidbody;           // its rigid body; empty for a static collider
    Ref<Transform> transform;           // the rigid body's transform, else the collider's
    Ref<GameObject> gameObject;         // the other collider's object
    std::vector<ContactPoint> contacts; // empty in OnCollisionExit
    Vector3 relativeVelocity;           // the other body's velocity minus this one's
    Vector3 impulse;                    // total impulse of the step's contacts, pushing this side

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // An empty contact, with a log line, when index is out of range.
    const ContactPoint& GetContact(int index) const;
};

} // namespace engine

#pragma once
// The character controller: an upright capsule that moves only when told to (Move), sliding
// along walls, climbing steps up to stepOffset and slopes up to slopeLimit. It is not pushed by
// anything; it blocks rigid bodies and sets off triggers.

#include "engine/core/object.h"
#include "engine/core/types.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"

namespace engine {

class CharacterController;
class GameObject;
class Transform;

// Where the last Move touched something: Sides when it ran into a wall, Above when it hit a
// ceiling, Below when it stood on or landed on something.
TESSERA_ENUM(CollisionFlags, int, None = 0, Sides = 1, Above = 2, Below = 4)

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
constexpr bool Any(CollisionFlags flags) {
    return flags != CollisionFlags::None;
}

// Sent to the controller's behaviours (OnControllerColliderHit) for each collider a Move ran
// into, once the move is done.
struct ControllerColliderHit {
    Ref<CharacterController> controller;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody; // the collider's rigid body; empty for a static collider
    Ref<GameObject> gameObject;
    Ref<Transform> transform;
    Vector3 point;         // on the collider's surface, world space
    Vector3 normal;        // of that surface
    Vector3 moveDirection; // unit direction of the part of the move that hit
    float moveLength = 0;  // how far that part of the move went before it hit
};

class CharacterController final : public Collider {
    TESSERA_TYPE(CharacterController, Collider)
public:
    CharacterController() = default;

    // Moves by motion (world space, metres) at once, and tells where it touched.
    CollisionFlags Move(const Vector3& motion);
    // Moves at speed (metres per second; y is ignored) for this frame's deltaTime, with gravity
    // added. Returns isGrounded.
    bool SimpleMove(const Vector3& speed);

    bool isGrounded() const { return Any(collisionFlags_ & CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return collisionFlags_; }
    // The last Move's displacement over that frame's deltaTime.
    Vector3 velocity() const { return velocity_; }

    const Vector3& center() const { return center_; } // of the capsule, local space
    void SetCenter(const Vector3& center) { center_ = center; }
    float radius() const { return radius_; } // = 0.5
    void SetRadius(float radius);
    float height() const { return height_; } // = 2, caps included
    void SetHeight(float height);
    float slopeLimit() const { return slopeLimit_; } // = 45 degrees: steeper is a wall
    void SetSlopeLimit(float degrees);
    float stepOffset() const { return stepOffset_; } // = 0.3 m: taller is a wall
    void SetStepOffset(float offset);
    // = 0.08 m: the gap the capsule keeps from what it touches, so that it never sticks.
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float width);
    // = 0.001 m: a shorter Move does not move at all.
    float minMoveDistance() const { return minMoveDistance_; }
    void SetMinMoveDistance(float distance);

    void Describe(detail::ShapeDesc& desc) const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float slopeLimit_ = 45.0f;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;
    CollisionFlags collisionFlags_ = CollisionFlags::None;
    Vector3 velocity_;
    float fallSpeed_ = 0; // SimpleMove's own gravity
};

} // namespace engine

#pragma once
// Rigid bodies: objects the physics world moves. The body's shape is made of the colliders on
// its object and on children that have no rigid body of their own. Forces and velocity changes
// asked for between two fixed steps act in the next one; after each step the body writes its
// pose to its transform, and a transform moved by game code moves the body before the step.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/types.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

namespace detail {
class PhysicsWorld;
struct BodyProxy;
} // namespace detail

// How a force is applied. Force and Acceleration act over the next fixed step; Impulse and
// VelocityChange change the velocity at that step all at once. Force and Impulse are divided
// by the mass (for torques, by the inertia); the other two are not.
TESSERA_ENUM(ForceMode, int, Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5)

// Axes along which the body may not move and about which it may not turn (world axes).
TESSERA_ENUM(RigidbodyConstraints, int, None = 0, FreezePositionX = 2, FreezePositionY = 4,
             FreezePositionZ = 8, FreezeRotationX = 16, FreezeRotationY = 32, FreezeRotationZ = 64,
             FreezePosition = 14, FreezeRotation = 112, FreezeAll = 126)

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & 126);
}
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) {
    return a = a | b;
}
constexpr RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b) {
    return a = a & b;
}

// Kept for the game code that sets it; poses are not interpolated between fixed steps.
TESSERA_ENUM(RigidbodyInterpolation, int, None, Interpolate, Extrapolate)
// Continuous modes sweep fast bodies between steps so that they do not pass through thin walls.
TESSERA_ENUM(CollisionDetectionMode, int, Discrete, Continuous, ContinuousDynamic,
             ContinuousSpeculative)

class Rigidbody final : public Behaviour {
    TESSERA_TYPE(Rigidbody, Behaviour)
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; } // = 1, in kilograms; at least 1e-7
    void SetMass(float mass);
    // Linear damping per second (= 0): each step the velocity loses drag * dt of itself.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; } // = 0.05, as drag for the spin
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; } // = true
    void SetUseGravity(bool use) { useGravity_ = use; }
    // A kinematic body is moved only by game code (MovePosition, its transform) and pushes
    // dynamic bodies without being pushed.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic) { isKinematic_ = kinematic; }
    // When false the body still moves but collides with nothing.
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool detect) { detectCollisions_ = detect; }

    Vector3 velocity() const; // metres per second, world space
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const; // radians per second about world axes
    void SetAngularVelocity(const Vector3& angularVelocity);
    float maxAngularVelocity() const { return maxAngularVelocity_; } // = 7 radians per second
    void SetMaxAngularVelocity(float limit);
    // Mass-normalised kinetic energy below which the body may fall asleep (= 0.005).
    float sleepThreshold() const { return sleepThreshold_; }
    void SetSleepThreshold(float threshold);

    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints) { constraints_ = constraints; }
    bool freezeRotation() const;
    void SetFreezeRotation(bool freeze);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode) { collisionDetection_ = mode; }

    // In the object's local space. Computed from the colliders unless set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& center);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // The diagonal of the inertia tensor about the centre of mass.
    Vector3 inertiaTensor() const;

    // The body's own pose (its object's origin, not the centre of mass). Setting it teleports
    // the body and its transform.
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    // A kinematic body moves there during the next fixed step, pushing what is in the way; a
    // dynamic body is teleported there at once, as by SetPosition.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) {
        AddForce(Vector3(x, y, z), mode);
    }
    // A force in the body's local space.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(float x, float y, float z, ForceMode mode = ForceMode::Force) {
        AddRelativeForce(Vector3(x, y, z), mode);
    }
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddTorque(float x, float y, float z, ForceMode mode = ForceMode::Force) {
        AddTorque(Vector3(x, y, z), mode);
    }
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(float x, float y, float z, ForceMode mode = ForceMode::Force) {
        AddRelativeTorque(Vector3(x, y, z), mode);
    }
    // The force and the torque it makes about the centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& position,
                            ForceMode mode = ForceMode::Force);
    // Pushes the body away from the explosion centre, through its centre of mass. The force
    // falls off linearly from full at the centre to none at explosionRadius, with the distance
    // measured to the body's nearest collider point; a radius of 0 gives the full force at any
    // distance. upwardsModifier moves the centre down by that much for the direction only, so
    // that bodies are thrown upward too.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                           float explosionRadius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // The velocity of a point of the body, given in world space or in local space.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& relativePoint) const;
    // The nearest point of the bounds of the body's colliders.
    Vector3 ClosestPointOnBounds(const Vector3& position) const;

    // A sleeping body is not simulated until something touches it, a force is added or it is
    // woken. Sleep also stops it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    // --- engine use ---
    detail::BodyProxy* proxy() const { return proxy_.get(); }

private:
    friend class detail::PhysicsWorld;

    void AddLinear(const Vector3& amount, ForceMode mode);
    void AddAngular(const Vector3& amount, ForceMode mode);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float maxAngularVelocity_ = 7.0f;
    float sleepThreshold_ = 0.005f;
    bool customCenterOfMass_ = false;
    Vector3 centerOfMass_;
    // While the body is not in the world (disabled, inactive): what it will start with.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    std::unique_ptr<detail::BodyProxy> proxy_; // while enabled and active
};

} // namespace engine

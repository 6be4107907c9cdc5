/*
 * Keeps the settings of a spring between two anchors and turns the anchors into world space. While
 * enabled, the joint is registered with the physics world, which reads those settings in each
 * fixed step and applies the impulses. Changes to the connected body, the anchor or the automatic
 * mode go through Configure, as does enabling; with the automatic mode on, it moves the connected
 * anchor onto the anchor. Number setters replace unusable values with 0.
 */
#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_local.h"

namespace engine {

using detail::PhysicsWorld;

TESSERA_REFLECT(SpringJoint) {
    t.Field("connectedBody", &SpringJoint::connectedBody_);
    t.Field("anchor", &SpringJoint::anchor_);
    t.Field("connectedAnchor", &SpringJoint::connectedAnchor_);
    t.Field("autoConfigureConnectedAnchor", &SpringJoint::autoConfigure_);
    t.Field("spring", &SpringJoint::spring_);
    t.Field("damper", &SpringJoint::damper_);
    t.Field("minDistance", &SpringJoint::minDistance_);
    t.Field("maxDistance", &SpringJoint::maxDistance_);
    t.Field("tolerance", &SpringJoint::tolerance_);
}

namespace {

// The test is negated so that NaN, for which value >= 0 is false, is rejected along with negative
// numbers.
float NonNegative(float value, const char* what, const Object* context) {
    if (!(value >= 0) || std::isinf(value)) {
        LogWarning(std::string(what) + " must be a finite number of at least 0; 0 is used",
                   context);
        return 0;
    }
    return value;
}

} // namespace

void SpringJoint::Awake() {
    // A joint acts on its own object's rigid body; one is added when missing.
    if (!GetComponent<Rigidbody>()) {
        gameObject()->AddComponent<Rigidbody>();
    }
}

void SpringJoint::OnEnable() {
    Configure();
    PhysicsWorld::Get().AddJoint(*this);
}

void SpringJoint::OnDisable() {
    // There may be no current context by now, and Find then gives null: no list is left to leave.
    if (PhysicsWorld* world = PhysicsWorld::Find()) {
        world->RemoveJoint(*this);
    }
}

void SpringJoint::SetConnectedBody(Rigidbody* body) {
    if (body == GetComponent<Rigidbody>()) {
        LogWarning("A SpringJoint can't connect its own rigid body to itself", this);
        return;
    }
    connectedBody_ = body;
    Configure();
}

void SpringJoint::SetAnchor(const Vector3& anchor) {
    anchor_ = anchor;
    Configure();
}

void SpringJoint::SetAutoConfigureConnectedAnchor(bool automatic) {
    autoConfigure_ = automatic;
    Configure();
}

void SpringJoint::SetSpring(float spring) {
    spring_ = NonNegative(spring, "SpringJoint spring", this);
}

void SpringJoint::SetDamper(float damper) {
    damper_ = NonNegative(damper, "SpringJoint damper", this);
}

void SpringJoint::SetMinDistance(float distance) {
    minDistance_ = NonNegative(distance, "SpringJoint minDistance", this);
}

void SpringJoint::SetMaxDistance(float distance) {
    maxDistance_ = NonNegative(distance, "SpringJoint maxDistance", this);
}

void SpringJoint::SetTolerance(float tolerance) {
    tolerance_ = NonNegative(tolerance, "SpringJoint tolerance", this);
}

Vector3 SpringJoint::WorldAnchor() const {
    return transform()->TransformPoint(anchor_);
}

Vector3 SpringJoint::WorldConnectedAnchor() const {
    if (const Rigidbody* body = connectedBody_.get()) {
        return body->transform()->TransformPoint(connectedAnchor_);
    }
    return connectedAnchor_;
}

void SpringJoint::Configure() {
    if (!autoConfigure_) {
        return;
    }
    const Vector3 anchor = WorldAnchor();
    const Rigidbody* body = connectedBody_.get();
    // With the anchor at world (0, 2, 0) and an unrotated, unscaled body at (0, 5, 0), this stores
    // (0, -3, 0), which WorldConnectedAnchor turns back into (0, 2, 0).
    connectedAnchor_ = body ? body->transform()->InverseTransformPoint(anchor) : anchor;
}

} // namespace engine

#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_local.h"

namespace engine {

using detail::BodyProxy;
using detail::FromBt;
using detail::PhysicsWorld;
using detail::ToBt;

TESSERA_REFLECT(Rigidbody) {
    t.Field("mass", &Rigidbody::mass_);
    t.Field("drag", &Rigidbody::drag_);
    t.Field("angularDrag", &Rigidbody::angularDrag_);
    t.Field("useGravity", &Rigidbody::useGravity_);
    t.Field("isKinematic", &Rigidbody::isKinematic_);
    t.Field("interpolation", &Rigidbody::interpolation_);
    t.Field("collisionDetectionMode", &Rigidbody::collisionDetection_);
    t.Field("constraints", &Rigidbody::constraints_);
}

namespace {

bool InWorld(const BodyProxy* proxy) {
    return proxy && proxy->world && proxy->inWorld;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (proxy_ && proxy_->world) {
        proxy_->world->RemoveBody(*this);
    }
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (proxy_ && proxy_->world) {
        proxy_->world->RemoveBody(*this);
    }
    proxy_.reset();
}

// ---------------------------------------------------------------------------------------------
// Settings

void Rigidbody::SetMass(float mass) {
    if (std::isnan(mass)) {
        LogWarning("Rigidbody mass can't be NaN; it stays " + std::to_string(mass_), this);
        return;
    }
    mass_ = std::max(mass, 1e-7f);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(0.0f, drag);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
}

void Rigidbody::SetMaxAngularVelocity(float limit) {
    maxAngularVelocity_ = std::max(0.0f, limit);
}

void Rigidbody::SetSleepThreshold(float threshold) {
    sleepThreshold_ = std::max(0.0f, threshold);
}

bool Rigidbody::freezeRotation() const {
    return (constraints_ & RigidbodyConstraints::FreezeRotation) ==
           RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    if (freeze) {
        constraints_ |= RigidbodyConstraints::FreezeRotation;
    } else {
        constraints_ &= ~RigidbodyConstraints::FreezeRotation;
    }
}

Vector3 Rigidbody::velocity() const {
    return InWorld(proxy_.get()) ? FromBt(proxy_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (!Finite(velocity)) {
        LogWarning("Rigidbody velocity must be finite; " + velocity.ToString() + " is refused",
                   this);
        return;
    }
    velocity_ = velocity;
    if (InWorld(proxy_.get()) && !proxy_->kinematic) {
        proxy_->body->setLinearVelocity(ToBt(velocity));
        if (velocity != Vector3::zero()) {
            proxy_->body->activate(true);
        }
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return InWorld(proxy_.get()) ? FromBt(proxy_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    if (!Finite(angularVelocity)) {
        LogWarning("Rigidbody angular velocity must be finite; " + angularVelocity.ToString() +
                       " is refused",
                   this);
        return;
    }
    angularVelocity_ = angularVelocity;
    if (InWorld(proxy_.get()) && !proxy_->kinematic) {
        proxy_->body->setAngularVelocity(ToBt(angularVelocity));
        if (angularVelocity != Vector3::zero()) {
            proxy_->body->activate(true);
        }
    }
}

Vector3 Rigidbody::centerOfMass() const {
    if (customCenterOfMass_) {
        return centerOfMass_;
    }
    if (!proxy_ || !proxy_->world) {
        return Vector3::zero();
    }
    proxy_->world->SyncStructure(); // colliders added since the last step count
    return FromBt(proxy_->comFrame.getOrigin());
}

void Rigidbody::SetCenterOfMass(const Vector3& center) {
    customCenterOfMass_ = true;
    centerOfMass_ = center;
    if (proxy_) {
        proxy_->rebuild = true;
    }
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    if (proxy_) {
        proxy_->rebuild = true;
    }
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (InWorld(proxy_.get())) {
        return FromBt(proxy_->body->getCenterOfMassPosition());
    }
    return transform()->TransformPoint(centerOfMass());
}

Vector3 Rigidbody::inertiaTensor() const {
    if (!proxy_ || !proxy_->world) {
        return Vector3::zero();
    }
    proxy_->world->SyncStructure();
    return FromBt(proxy_->unitInertia) * mass_;
}

// ---------------------------------------------------------------------------------------------
// Pose

Vector3 Rigidbody::position() const {
    return InWorld(proxy_.get()) ? proxy_->ObjectPose().position : transform()->position();
}

void Rigidbody::SetPosition(const Vector3& position) {
    transform()->SetPosition(position);
    if (InWorld(proxy_.get())) {
        proxy_->world->TeleportBody(*proxy_);
    }
}

Quaternion Rigidbody::rotation() const {
    return InWorld(proxy_.get()) ? proxy_->ObjectPose().rotation : transform()->rotation();
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    transform()->SetRotation(rotation.normalized());
    if (InWorld(proxy_.get())) {
        proxy_->world->TeleportBody(*proxy_);
    }
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!isKinematic_ || !proxy_) {
        SetPosition(position);
        return;
    }
    if (!proxy_->hasMoveTarget) {
        proxy_->moveTarget = detail::Pose{position, rotation()};
        proxy_->hasMoveTarget = true;
    }
    proxy_->moveTarget.position = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!isKinematic_ || !proxy_) {
        SetRotation(rotation);
        return;
    }
    if (!proxy_->hasMoveTarget) {
        proxy_->moveTarget = detail::Pose{position(), rotation.normalized()};
        proxy_->hasMoveTarget = true;
    }
    proxy_->moveTarget.rotation = rotation.normalized();
}

// ---------------------------------------------------------------------------------------------
// Forces

void Rigidbody::AddLinear(const Vector3& amount, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        proxy_->acceleration += amount / mass_;
        break;
    case ForceMode::Acceleration:
        proxy_->acceleration += amount;
        break;
    case ForceMode::Impulse:
        proxy_->velocityChange += amount / mass_;
        break;
    case ForceMode::VelocityChange:
        proxy_->velocityChange += amount;
        break;
    }
}

void Rigidbody::AddAngular(const Vector3& amount, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        proxy_->torque += amount;
        break;
    case ForceMode::Acceleration:
        proxy_->angularAcceleration += amount;
        break;
    case ForceMode::Impulse:
        proxy_->angularImpulse += amount;
        break;
    case ForceMode::VelocityChange:
        proxy_->angularVelocityChange += amount;
        break;
    }
}

namespace {

bool AcceptsForce(const Rigidbody& rb, const BodyProxy* proxy, const Vector3& amount) {
    if (!proxy || rb.isKinematic()) {
        return false; // forces move only simulated, dynamic bodies
    }
    if (!Finite(amount)) {
        LogWarning("A force must be finite; " + amount.ToString() + " is ignored", &rb);
        return false;
    }
    if (InWorld(proxy) && amount != Vector3::zero()) {
        proxy->body->activate(true);
    }
    return true;
}

} // namespace

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (AcceptsForce(*this, proxy_.get(), force)) {
        AddLinear(force, mode);
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (AcceptsForce(*this, proxy_.get(), torque)) {
        AddAngular(torque, mode);
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (AcceptsForce(*this, proxy_.get(), force) && Finite(position)) {
        AddLinear(force, mode);
        AddAngular(Vector3::Cross(position - worldCenterOfMass(), force), mode);
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    if (!proxy_ || !proxy_->world || isKinematic_) {
        return;
    }
    proxy_->world->SyncStructure();
    const Vector3 center = worldCenterOfMass();
    // The distance is to the nearest point of the body's colliders, so a large body close to
    // the blast gets the full force even though its centre is far.
    float distance = Vector3::Distance(center, explosionPosition);
    if (!proxy_->solids.empty()) {
        distance = Mathf::Infinity;
        for (const detail::ColliderProxy* collider : proxy_->solids) {
            const Vector3 nearest = collider->collider->ClosestPoint(explosionPosition);
            distance = std::min(distance, Vector3::Distance(nearest, explosionPosition));
        }
    }
    if (explosionRadius > 0 && distance > explosionRadius) {
        return;
    }
    const float falloff = explosionRadius > 0 ? 1.0f - distance / explosionRadius : 1.0f;
    const Vector3 lowered = explosionPosition - Vector3(0, upwardsModifier, 0);
    Vector3 direction = (center - lowered).normalized();
    if (direction == Vector3::zero()) {
        direction = Vector3::up();
    }
    AddForce(direction * (explosionForce * falloff), mode);
}

// ---------------------------------------------------------------------------------------------

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& relativePoint) const {
    return GetPointVelocity(transform()->TransformPoint(relativePoint));
}

Vector3 Rigidbody::ClosestPointOnBounds(const Vector3& position) const {
    bool any = false;
    Bounds all;
    for (const Collider* collider : gameObject()->GetComponentsInChildren<Collider>()) {
        if (!collider->isActiveAndEnabled() || collider->attachedRigidbody() != this) {
            continue;
        }
        const Bounds box = collider->bounds();
        if (any) {
            all.Encapsulate(box);
        } else {
            all = box;
            any = true;
        }
    }
    return any ? all.ClosestPoint(position) : this->position();
}

void Rigidbody::Sleep() {
    if (!InWorld(proxy_.get()) || proxy_->kinematic) {
        return;
    }
    proxy_->ClearInput();
    proxy_->body->setLinearVelocity(btVector3(0, 0, 0));
    proxy_->body->setAngularVelocity(btVector3(0, 0, 0));
    proxy_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (InWorld(proxy_.get())) {
        proxy_->body->activate(true);
    }
}

bool Rigidbody::IsSleeping() const {
    return InWorld(proxy_.get()) && !proxy_->body->isActive();
}

} // namespace engine

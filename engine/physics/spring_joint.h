#pragma once
// A spring between this object's rigid body and another (or a fixed point in the world): it
// pulls the two anchors together once they are more than maxDistance apart and pushes them
// apart under minDistance. Made for dragging objects about with a kinematic handle.

#include "engine/core/component.h"
#include "engine/core/types.h"
#include "engine/math/vector3.h"

namespace engine {

class Rigidbody;

class SpringJoint final : public Behaviour {
    TESSERA_TYPE(SpringJoint, Behaviour)
public:
    SpringJoint() = default;

    // Empty: the spring holds on to connectedAnchor in world space.
    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody* body);
    // In this object's local space.
    const Vector3& anchor() const { return anchor_; }
    void SetAnchor(const Vector3& anchor);
    // In the connected body's local space (world space without one).
    const Vector3& connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(const Vector3& anchor) { connectedAnchor_ = anchor; }
    // = true: connectedAnchor is set to where the anchor is whenever the connected body or the
    // anchor changes, so that the spring starts at rest.
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool automatic);
    float spring() const { return spring_; } // = 10, newtons per metre of stretch
    void SetSpring(float spring);
    float damper() const { return damper_; } // = 0.2, newtons per metre per second
    void SetDamper(float damper);
    float minDistance() const { return minDistance_; } // = 0
    void SetMinDistance(float distance);
    float maxDistance() const { return maxDistance_; } // = 0
    void SetMaxDistance(float distance);
    float tolerance() const { return tolerance_; } // = 0.025 m of slack before the spring acts
    void SetTolerance(float tolerance);

    // The anchor and the connected anchor in world space.
    Vector3 WorldAnchor() const;
    Vector3 WorldConnectedAnchor() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Configure();

    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 connectedAnchor_;
    bool autoConfigure_ = true;
    float spring_ = 10.0f;
    float damper_ = 0.2f;
    float minDistance_ = 0.0f;
    float maxDistance_ = 0.0f;
    float tolerance_ = 0.025f;
};

} // namespace engine

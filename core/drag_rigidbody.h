#pragma once
// Small physics helpers of the player: AddForceRBody gives a thrown body one push along the camera
// in its first physics step; DragRigidbody lets the player grab a loose rigid body with a spring,
// carry it in front of the camera and throw it.

#include "engine/core/core.h"
#include "engine/math/vector3.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/spring_joint.h"

namespace game {

class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;

class AddForceRBody : public engine::Behaviour {
    TESSERA_TYPE(AddForceRBody, engine::Behaviour)
public:
    float thrustback = 0;              // force along the camera's forward axis
    float thrustup = 0;                // force along the camera's up axis
    engine::Ref<engine::Rigidbody> rb; // own body, taken at start
    bool shouldIthrow = true;          // the push is still to come

    void Start() override;
    void FixedUpdate() override;
};

// On the player object. A grab lasts while the move button is held; ending it (release, throw,
// reach exceeded, zoom, death, or the player's own collider touching the held body) restores the
// body's own drags and disconnects the joint, so the walker can raise the weapon again.
class DragRigidbody : public engine::Behaviour {
    TESSERA_TYPE(DragRigidbody, engine::Behaviour)
public:
    float spring = 75;          // spring joint strength
    float damper = 1;           // spring joint damping
    float drag = 10;            // drag given to a held body
    float angularDrag = 5;      // angular drag given to a held body
    float distance = 0;         // spring joint maximum distance
    float reachDistance = 2.5f; // base reach
    float reachDistanceAmt = 0; // reach corrected for the player's height, computed at start
    float throwForce = 7;       // throw impulse per unit of mass (mass below 1 counts as 0.5)
    bool attachToCenterOfMass = false; // anchor at the body's centre of mass, else the hit point
    // On the dragger object "Rigidbody dragger" (kinematic body), created on the first grab.
    engine::Ref<engine::SpringJoint> springJoint;
    float oldDrag = 0;        // the held body's own drag, saved once per grab
    float oldAngularDrag = 0; // the held body's own angular drag, saved once per grab
    bool dragState = false;   // the drags above are saved
    int layersToDrag = 0;     // layer bits that can be grabbed
    engine::Ref<engine::Transform> mainCamTransform;

    // Ends a grab: clears the walker's holdingObject, restores the drags, disconnects the joint.
    void DropObject();

    void Start() override;
    void Update() override;
    // The player's own collider touching the held body ends the grab.
    void OnCollisionStay(const engine::Collision& collision) override;

private:
    // "DragObject": holds the grabbed body at holdDistance along the camera's forward ray.
    engine::Routine DragObject(float holdDistance);
    // Not zoomed, alive (hit points >= 1) and a camera to cast from.
    bool CanGrab() const;
    // The same with hit points above 0: what keeps a grab going.
    bool CanHold() const;
    float PlayerHitPoints() const; // 100 (alive) without a player

    // Taken from the own object at start.
    engine::Ref<FPSRigidBodyWalker> walker_;
    engine::Ref<FPSPlayer> player_;
    engine::Ref<InputControl> input_;
};

} // namespace game

/*
 * Pushes a thrown body along the camera and lets the player grab, carry and throw loose bodies.
 * For a grab, Update casts a ray from the camera, ties the body it hits to a kinematic dragger
 * object by a spring joint and starts the DragObject routine, which moves the dragger each frame
 * until the grab ends. The joint's connected body is the shared record of what is held: DropObject
 * clears it, and the routine and the collision callback read it. Start must run first, as it takes
 * the components and the camera and works out the reach.
 */
#include "core/drag_rigidbody.h"

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace game {

TESSERA_REFLECT(AddForceRBody) {
    t.Field("thrustback", &AddForceRBody::thrustback);
    t.Field("thrustup", &AddForceRBody::thrustup);
    t.Field("rb", &AddForceRBody::rb);
    t.Field("shouldIthrow", &AddForceRBody::shouldIthrow);
}

TESSERA_REFLECT(DragRigidbody) {
    t.Field("spring", &DragRigidbody::spring);
    t.Field("damper", &DragRigidbody::damper);
    t.Field("drag", &DragRigidbody::drag);
    t.Field("angularDrag", &DragRigidbody::angularDrag);
    t.Field("distance", &DragRigidbody::distance);
    t.Field("reachDistance", &DragRigidbody::reachDistance);
    t.Field("reachDistanceAmt", &DragRigidbody::reachDistanceAmt);
    t.Field("throwForce", &DragRigidbody::throwForce);
    t.Field("attachToCenterOfMass", &DragRigidbody::attachToCenterOfMass);
    t.Field("springJoint", &DragRigidbody::springJoint);
    t.Field("oldDrag", &DragRigidbody::oldDrag);
    t.Field("oldAngularDrag", &DragRigidbody::oldAngularDrag);
    t.Field("dragState", &DragRigidbody::dragState);
    t.Field("layersToDrag", &DragRigidbody::layersToDrag);
    t.Field("mainCamTransform", &DragRigidbody::mainCamTransform);
    // Update starts the routine by this name, so the two strings must match.
    t.Routine("DragObject", &DragRigidbody::DragObject);
}

namespace {

// Empty when there is no main camera, so callers test the result before use.
engine::Ref<engine::Transform> MainCameraTransform() {
    engine::Camera* camera = engine::Camera::main();
    return camera ? engine::Ref<engine::Transform>(camera->transform()) : nullptr;
}

} // namespace

void AddForceRBody::Start() {
    rb = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
}

void AddForceRBody::FixedUpdate() {
    if (!shouldIthrow) {
        return;
    }
    // Cleared before the checks below, so the push is tried once: without a body or camera it is
    // skipped with one warning, not repeated at every physics step.
    shouldIthrow = false;
    const engine::Ref<engine::Transform> camera = MainCameraTransform();
    if (!rb || !camera) {
        engine::LogWarning("AddForceRBody: no rigid body or main camera; the push is skipped");
        return;
    }
    rb->AddForce(camera->forward() * thrustback + camera->up() * thrustup);
}

void DragRigidbody::Start() {
    walker_ = engine::Ref<FPSRigidBodyWalker>(GetComponent<FPSRigidBodyWalker>());
    player_ = engine::Ref<FPSPlayer>(GetComponent<FPSPlayer>());
    input_ = engine::Ref<InputControl>(GetComponent<InputControl>());
    mainCamTransform = MainCameraTransform();

    // A taller player reaches further. The correction divides by what is left of the capsule
    // once the height change is taken out; a capsule no taller than that change (or none) would
    // divide by zero or turn the reach negative, so the base reach stands then.
    reachDistanceAmt = reachDistance;
    const engine::CapsuleCollider* capsule = walker_ ? walker_->capsule.get() : nullptr;
    if (!capsule) {
        engine::LogWarning("DragRigidbody: no walker capsule; the reach is not height-corrected");
        return;
    }
    const float height = capsule->height();
    // The share of the capsule's height that is left without the height change. A height of 0
    // gives 0 and so falls into the warning below instead of dividing by zero.
    const float remaining = height > 0 ? 1 - walker_->playerHeightMod / height : 0;
    if (remaining <= 1e-4f) {
        engine::LogWarning("DragRigidbody: capsule height " + std::to_string(height) +
                           " does not exceed the height change " +
                           std::to_string(walker_->playerHeightMod) +
                           "; the reach is not height-corrected");
        return;
    }
    // With a reach of 2.5, a capsule height of 2 and a height change of 0.4, `remaining` is 0.8
    // and the reach becomes 3.125.
    reachDistanceAmt = reachDistance / remaining;
}

// Stricter than CanHold on health: with 0.5 hit points a player can go on holding a body but
// cannot grab a new one.
bool DragRigidbody::CanGrab() const {
    return mainCamTransform && !(player_ && player_->zoomed) && PlayerHitPoints() >= 1;
}

bool DragRigidbody::CanHold() const {
    return mainCamTransform && !(player_ && player_->zoomed) && PlayerHitPoints() > 0;
}

float DragRigidbody::PlayerHitPoints() const {
    return player_ ? player_->hitPoints : 100.0f;
}

void DragRigidbody::Update() {
    if (!input_ || !input_->movePress || !CanGrab()) {
        return;
    }
    engine::RaycastHit hit;
    // Update tests CanGrab before this, which guarantees that the camera transform exists.
    if (!engine::Physics::Raycast(mainCamTransform->position(), mainCamTransform->forward(), hit,
                                  reachDistanceAmt, layersToDrag)) {
        return;
    }
    engine::Rigidbody* body = hit.rigidbody.get();
    // Scenery without a rigid body has nothing to attach, and a kinematic body would not follow
    // the spring.
    if (!body || body->isKinematic()) {
        return;
    }
    if (!springJoint) {
        engine::GameObject* dragger = engine::GameObject::Create("Rigidbody dragger");
        // Kinematic, so the spring pulls the held body towards the dragger and not the dragger
        // towards the body. The object is kept and reused by later grabs.
        dragger->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        springJoint =
            engine::Ref<engine::SpringJoint>(dragger->AddComponent<engine::SpringJoint>());
    }
    engine::Transform& dragger = *springJoint->transform();
    dragger.SetPosition(hit.point);
    if (attachToCenterOfMass) {
        const engine::Vector3 centre =
            body->transform()->position() + transform()->rotation() * body->centerOfMass();
        springJoint->SetAnchor(dragger.InverseTransformPoint(centre));
    } else {
        springJoint->SetAnchor(engine::Vector3::zero());
    }
    springJoint->SetSpring(spring);
    springJoint->SetDamper(damper);
    springJoint->SetMaxDistance(distance);
    // Must be set before the routine starts, because DragObject takes its body from the joint and
    // ends at once without one.
    springJoint->SetConnectedBody(body);
    StartRoutine("DragObject", hit.distance);
}

engine::Routine DragRigidbody::DragObject(float holdDistance) {
    engine::Ref<engine::Rigidbody> body(springJoint ? springJoint->connectedBody() : nullptr);
    if (!body) {
        co_return;
    }
    // Saves the body's own drags before they are overwritten below. Without the flag, a second
    // save during a grab would record the grab's drags as the body's own.
    if (!dragState) {
        oldDrag = body->drag();
        oldAngularDrag = body->angularDrag();
        dragState = true;
    }
    // A body that had gravity off gets it here, with its sound if it has one. DropObject leaves
    // gravity on, so the next grab of the same body is silent unless other code turns it off
    // again.
    if (!body->useGravity()) {
        if (auto* sound = body->GetComponent<engine::AudioSource>()) {
            const float scale = engine::Time::timeScale();
            // The pitch follows the time scale, so slow motion lowers the sound: at a scale of 0.5
            // it lies between 0.375 and 0.5.
            sound->SetPitch(engine::Random::Range(0.75f * scale, scale));
            sound->Play();
        }
        body->SetUseGravity(true);
    }
    body->SetDrag(drag);
    body->SetAngularDrag(angularDrag);

    // The joint is checked again every frame because OnCollisionStay may have dropped the body
    // while the routine was waiting.
    while (input_ && input_->moveHold && springJoint && springJoint->connectedBody() && CanHold()) {
        engine::Transform& dragger = *springJoint->transform();
        dragger.SetPosition(mainCamTransform->position() +
                            mainCamTransform->forward() * holdDistance);
        if (input_->throwHold) {
            // A mass of 3 with a throw force of 7 gives an impulse of 21; a mass of 0.8 counts as
            // 0.5 and gives 3.5.
            const float mass = body->mass() < 1 ? 0.5f : body->mass();
            body->AddForceAtPosition(mainCamTransform->forward() * throwForce * mass,
                                     dragger.position(), engine::ForceMode::Impulse);
            break;
        }
        const float reach =
            engine::Vector3::Distance(body->transform()->position(), mainCamTransform->position());
        // The held body may lag behind the dragger or get stuck, so some slack is allowed: a reach
        // of 2.5 lets go at a distance of 3.5.
        if (reach >= 1.4f * reachDistanceAmt) {
            break;
        }
        // Set after the throw and distance tests, so a grab that ends in its first frame does not
        // raise the flag.
        if (walker_) {
            walker_->holdingObject = true;
        }
        co_await engine::NextFrame{};
    }
    // Throw, release and distance all come through here, so the drags are restored in one place.
    // If the body was already disconnected, just the walker's flag is left to clear.
    if (springJoint && springJoint->connectedBody()) {
        DropObject();
    } else if (walker_) {
        walker_->holdingObject = false;
    }
}

void DragRigidbody::DropObject() {
    if (walker_) {
        walker_->holdingObject = false;
    }
    // The body is read before the joint is disconnected, since the joint is the way to reach the
    // drags that need restoring. With nothing held, the call just resets the flags.
    engine::Rigidbody* body = springJoint ? springJoint->connectedBody() : nullptr;
    if (body && dragState) {
        body->SetDrag(oldDrag);
        body->SetAngularDrag(oldAngularDrag);
    }
    if (springJoint) {
        springJoint->SetConnectedBody(nullptr);
    }
    dragState = false;
}

void DragRigidbody::OnCollisionStay(const engine::Collision& collision) {
    engine::Rigidbody* held = springJoint ? springJoint->connectedBody() : nullptr;
    // The test of `held` matters: a collider without a rigid body gives a null one, which would
    // otherwise match an empty joint.
    if (held && collision.rigidbody.get() == held) {
        DropObject();
    }
}

} // namespace game

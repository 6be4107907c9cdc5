#include "core/drag_rigidbody.h"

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
    t.Routine("DragObject", &DragRigidbody::DragObject);
}

// Stubs: the behaviour lands with the helpers' implementation.

void AddForceRBody::Start() {}
void AddForceRBody::FixedUpdate() {}

void DragRigidbody::DropObject() {}
void DragRigidbody::Start() {}
void DragRigidbody::Update() {}
void DragRigidbody::OnCollisionStay(const engine::Collision& /*collision*/) {}
engine::Routine DragRigidbody::DragObject(float /*holdDistance*/) {
    co_return;
}

} // namespace game

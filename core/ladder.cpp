#include "core/ladder.h"

#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "engine/physics/collider.h"

namespace game {

TESSERA_REFLECT(Ladder) {
    t.Field("playClimbingAudio", &Ladder::playClimbingAudio);
}

void Ladder::Start() {}
void Ladder::OnTriggerStay(engine::Collider& /*other*/) {}
void Ladder::OnTriggerExit(engine::Collider& /*other*/) {}

TESSERA_REFLECT(EdgeClimbTrigger) {
    t.Field("upwardPullForce", &EdgeClimbTrigger::upwardPullForce);
}

void EdgeClimbTrigger::Start() {}
void EdgeClimbTrigger::OnTriggerStay(engine::Collider& /*other*/) {}
void EdgeClimbTrigger::OnTriggerExit(engine::Collider& /*other*/) {}

} // namespace game

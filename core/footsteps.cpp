#include "core/footsteps.h"

#include "core/fps_rigid_body_walker.h"

namespace game {

TESSERA_REFLECT(Footsteps) {
    t.Field("materialType", &Footsteps::materialType);
    t.Field("dirtSteps", &Footsteps::dirtSteps);
    t.Field("dirtStepVol", &Footsteps::dirtStepVol);
    t.Field("woodSteps", &Footsteps::woodSteps);
    t.Field("woodStepVol", &Footsteps::woodStepVol);
    t.Field("metalSteps", &Footsteps::metalSteps);
    t.Field("metalStepVol", &Footsteps::metalStepVol);
    t.Field("stoneSteps", &Footsteps::stoneSteps);
    t.Field("stoneStepVol", &Footsteps::stoneStepVol);
    t.Field("waterSounds", &Footsteps::waterSounds);
    t.Field("waterSoundVol", &Footsteps::waterSoundVol);
    t.Field("climbSounds", &Footsteps::climbSounds);
    t.Field("climbSoundVol", &Footsteps::climbSoundVol);
    t.Field("proneSteps", &Footsteps::proneSteps);
    t.Field("proneStepVol", &Footsteps::proneStepVol);
    t.Field("dirtLand", &Footsteps::dirtLand);
    t.Field("metalLand", &Footsteps::metalLand);
    t.Field("woodLand", &Footsteps::woodLand);
    t.Field("waterLand", &Footsteps::waterLand);
    t.Field("stoneLand", &Footsteps::stoneLand);
    t.Field("footStepClip", &Footsteps::footStepClip);
    t.Field("volumeAmt", &Footsteps::volumeAmt);
}

void Footsteps::FootstepSfx() {}
void Footsteps::Start() {}
void Footsteps::Choose(const std::vector<engine::Ref<engine::AudioClip>>& /*clips*/,
                       float /*volume*/) {}

} // namespace game

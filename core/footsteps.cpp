/*
 * Picks and plays one footstep sound per call of FootstepSfx. The state of the walker on the same
 * object selects a set of clips and a volume, with materialType deciding only for ordinary steps
 * on the ground. Choose then draws a random clip from that set, records it with its volume and
 * plays it.
 */
#include "core/footsteps.h"

#include "core/fps_rigid_body_walker.h"
#include "engine/audio/audio_source.h"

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

void Footsteps::Start() {
    walker = GetComponent<FPSRigidBodyWalker>();
}

void Footsteps::FootstepSfx() {
    // Also covers a call that comes before Start has looked the walker up.
    if (!walker) {
        return;
    }
    const FPSRigidBodyWalker& w = *walker;
    // The order is a priority: someone prone in water gets the prone sounds, and the ground
    // material is not consulted in the first three cases.
    if (w.prone) {
        Choose(proneSteps, proneStepVol);
    } else if (w.climbing) {
        Choose(climbSounds, climbSoundVol);
    } else if (w.inWater) {
        Choose(waterSounds, waterSoundVol);
    } else if (w.grounded && engine::Time::time() > w.landStartTime + 0.3f) {
        // The match is exact and case-sensitive; any other text, including an empty one, falls
        // through to dirt.
        if (materialType == "Wood") {
            Choose(woodSteps, woodStepVol);
        } else if (materialType == "Metal") {
            Choose(metalSteps, metalStepVol);
        } else if (materialType == "Stone") {
            Choose(stoneSteps, stoneStepVol);
        } else {
            Choose(dirtSteps, dirtStepVol);
        }
    }
}

void Footsteps::Choose(const std::vector<engine::Ref<engine::AudioClip>>& clips, float volume) {
    // An empty set leaves footStepClip and volumeAmt as the last step set them.
    if (clips.empty()) {
        return;
    }
    // The pick is used as an index, so this relies on Range leaving out its upper bound: three
    // clips give 0, 1 or 2.
    const int pick = engine::Random::Range(0, static_cast<int>(clips.size()));
    footStepClip = clips[static_cast<std::size_t>(pick)];
    volumeAmt = volume;
    // The player hears the step from the source on its own object, when it has one.
    if (auto* source = GetComponent<engine::AudioSource>(); source && footStepClip) {
        source->PlayOneShot(footStepClip.get(), volumeAmt);
    }
}

} // namespace game

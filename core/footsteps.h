#pragma once
// The player's surface sounds: per surface a list of footstep clips and a volume, and the
// landing clips the walker picks from every physics step. The vertical head bob calls
// FootstepSfx once per bob cycle; the walker writes the tag of the ground below into
// materialType. The clips are chosen here; playing them is left to the caller.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"

namespace game {

class FPSRigidBodyWalker;

// Component on the player object.
class Footsteps : public engine::Behaviour {
    TESSERA_TYPE(Footsteps, engine::Behaviour)
public:
    // Tag of the ground below: "Wood", "Metal", "Stone"; anything else sounds like "Dirt".
    std::string materialType;

    std::vector<engine::Ref<engine::AudioClip>> dirtSteps;
    float dirtStepVol = 1;
    std::vector<engine::Ref<engine::AudioClip>> woodSteps;
    float woodStepVol = 1;
    std::vector<engine::Ref<engine::AudioClip>> metalSteps;
    float metalStepVol = 1;
    std::vector<engine::Ref<engine::AudioClip>> stoneSteps;
    float stoneStepVol = 1;
    std::vector<engine::Ref<engine::AudioClip>> waterSounds;
    float waterSoundVol = 1;
    std::vector<engine::Ref<engine::AudioClip>> climbSounds;
    float climbSoundVol = 1;
    std::vector<engine::Ref<engine::AudioClip>> proneSteps;
    float proneStepVol = 1;

    // Landing clips, picked by the walker by the ground's tag ("Water", "Wood", ...).
    engine::Ref<engine::AudioClip> dirtLand;
    engine::Ref<engine::AudioClip> metalLand;
    engine::Ref<engine::AudioClip> woodLand;
    engine::Ref<engine::AudioClip> waterLand;
    engine::Ref<engine::AudioClip> stoneLand;

    // The last choice of FootstepSfx.
    engine::Ref<engine::AudioClip> footStepClip;
    float volumeAmt = 1;

    // Picks a random clip and its volume for the walker's state: prone, climbing, in water, or
    // on the ground 0.3 s after landing by materialType. An empty list keeps the last choice.
    void FootstepSfx();

    void Start() override; // takes the walker from its own object

private:
    // A random clip of the list into footStepClip and volume into volumeAmt; nothing when empty.
    void Choose(const std::vector<engine::Ref<engine::AudioClip>>& clips, float volume);

    engine::Ref<FPSRigidBodyWalker> walker;
};

} // namespace game

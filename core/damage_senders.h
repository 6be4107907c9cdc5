#pragma once
// Components that deal damage by message: the receiver is whatever on the hit object answers the
// operation named methodName ("Damage" by default, with one float); a missing receiver is not an
// error.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"

namespace game {

// On entering a trigger: sends methodName with `damage` to the other collider's object and its
// parents, then destroys its own object.
class UFPSDamageSender : public engine::Behaviour {
    TESSERA_TYPE(UFPSDamageSender, engine::Behaviour)
public:
    float damage = 0;
    std::string methodName = "Damage";

    void OnTriggerEnter(engine::Collider& other) override;
};

// SendDamage(damage): a ray along its forward axis; on a hit sends methodName with the damage
// upwards from the hit object and plays hitSound once. Nothing in the game calls it; animation
// events may.
class UFPS_DamageSender : public engine::Behaviour {
    TESSERA_TYPE(UFPS_DamageSender, engine::Behaviour)
public:
    int mask = 0;             // layer bits the ray hits
    float maxDistance = 2.1f; // metres
    std::string methodName = "Damage";
    engine::Ref<engine::AudioClip> hitSound; // played once on its own audio source on a hit

    void SendDamage(float damage);
};

} // namespace game

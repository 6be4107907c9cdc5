#pragma once
// The health of the older NPCs (the waypoint soldier and friends). Enemy guns, NPC guns, mines,
// helicopter bullets and tank shells reach it through core's CharacterDamageReceiver. A hit
// flashes the body red and sharpens the soldier's sight; the hit that empties it sends "Die",
// which drops cubes and the body template's gun and removes the NPC at once.

#include "core/damage_receivers.h"
#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace engine {
class AudioClip;
class SkinnedMeshRenderer;
} // namespace engine

namespace game {

class CubePickupManager;
class AI;
class RemoveBody;

// The difficulty factor (DynamicDifficultyManager) as the NPC parts take it. They expect a
// difficulty manager; without one they log and keep their values.
namespace npc_difficulty {
// The current factor; 1, with a log line naming `who`, without a manager.
float StartFactor(const engine::Object& who);
// value x current / previous factor; value itself, with a log line, without a manager, with a
// previous factor of 0 or with a result that is not finite.
float Rescaled(float value, const engine::Object& who);
} // namespace npc_difficulty

class CharacterDamage : public engine::Behaviour, public CharacterDamageReceiver {
    TESSERA_TYPE(CharacterDamage, engine::Behaviour)
public:
    // The level's cube pool (CubePickupManager, economy), found at start.
    engine::Ref<CubePickupManager> cubeManager;
    engine::Ref<AI> AIComponent;                     // own, at start; may be absent
    engine::Ref<RemoveBody> RemoveBodyComponent;     // nothing uses it
    float hitPoints = 100;                           // x the difficulty factor at start
    engine::Ref<engine::GameObject> deadReplacement; // body template; only its RemoveBody is read
    engine::Ref<engine::GameObject> EnemyCounters;   // nothing uses it
    engine::Ref<engine::AudioClip> dieSound;         // tested on death; nothing plays it
    bool notParent = false;       // on death, destroy the parent object instead of this one
    bool removeBody = false;      // nothing uses it
    float bodyStayTime = 15;      // nothing uses it
    engine::Color OriginalColour; // the body's material colour at start; restored after a flash
    engine::Ref<engine::SkinnedMeshRenderer> m_SkinnedMeshRenderer; // first in the children

    engine::Vector3 position() const; // own

    void Start() override;

    // One hit. A dead NPC (0 hit points) ignores it.
    void ApplyDamage(float damage, engine::Vector3 attackDir, engine::Vector3 attackerPos) override;
    // Cubes, the gun drop, then the NPC (or its parent) is destroyed. The message "Die" from
    // ApplyDamage or the kill zone; runs once.
    void Die();
    // hitPoints x current / previous difficulty; the message "RecalculateDifficulty".
    void RecalculateDifficulty();
    // Copies position and rotation from src to dst, then on down the children of dst that are
    // named like children of src.
    static void CopyTransformsRecurse(const engine::Transform& src, engine::Transform& dst);

private:
    engine::Routine HitFlash();

    engine::RoutineHandle flash_; // the running hit flash
    bool dead_ = false;           // Die has run
};

} // namespace game

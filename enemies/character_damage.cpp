/*
 * Keeps an older NPC's hit points from start to death. Start scales them by the difficulty factor
 * and remembers the body colour; ApplyDamage lowers them and either starts a red flash or sends
 * "Die", which pays out cubes and a gun and destroys the object. The two helpers in npc_difficulty
 * turn the difficulty manager's factors into a start factor and a later correction, and fall back
 * to unchanged values when no manager exists.
 */
#include "enemies/character_damage.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/locator.h"
#include "core/stats.h"
#include "economy/cube_pickup_manager.h"
#include "enemies/ai.h"
#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "enemies/remove_body.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "flow/dynamic_difficulty_manager.h"

namespace game {

namespace {

constexpr float kHitFlashTime = 0.5f; // s the body stays red
constexpr float kSightOnHit = 3;      // a hit multiplies the soldier's sight distance by this
constexpr float kCubesHeight = 1;     // units above the NPC where the cubes appear
constexpr float kGunDropHeight = 2;   // units above the NPC where the gun appears

} // namespace

namespace npc_difficulty {

float StartFactor(const engine::Object& who) {
    const engine::Ref<DynamicDifficultyManager> difficulty = DynamicDifficultyManager::Instance();
    if (!difficulty) {
        engine::LogWarning("No DynamicDifficultyManager; the difficulty factor is taken as 1",
                           who.name());
        return 1;
    }
    return difficulty->GetDifficulty();
}

float Rescaled(float value, const engine::Object& who) {
    const engine::Ref<DynamicDifficultyManager> difficulty = DynamicDifficultyManager::Instance();
    if (!difficulty) {
        engine::LogWarning("No DynamicDifficultyManager; the value is not rescaled", who.name());
        return value;
    }
    const float previous = difficulty->GetPreviousDifficulty();
    // Takes the old factor out and puts the new one in: 120 made with factor 1.2 is 100 at factor
    // 1, and becomes 150 at factor 1.5.
    const float result = value / previous * difficulty->GetDifficulty();
    // A float division by 0 gives infinity or NaN rather than stopping the program, so the result
    // can be computed first and judged here; isfinite also catches an overflow.
    if (previous == 0 || !std::isfinite(result)) {
        engine::LogWarning("The previous difficulty factor is 0; the value is not rescaled",
                           who.name());
        return value;
    }
    return result;
}

} // namespace npc_difficulty

TESSERA_REFLECT(CharacterDamage) {
    t.Field("cubeManager", &CharacterDamage::cubeManager);
    t.Field("AIComponent", &CharacterDamage::AIComponent);
    t.Field("RemoveBodyComponent", &CharacterDamage::RemoveBodyComponent);
    t.Field("hitPoints", &CharacterDamage::hitPoints);
    t.Field("deadReplacement", &CharacterDamage::deadReplacement);
    t.Field("EnemyCounters", &CharacterDamage::EnemyCounters);
    t.Field("dieSound", &CharacterDamage::dieSound);
    t.Field("notParent", &CharacterDamage::notParent);
    t.Field("removeBody", &CharacterDamage::removeBody);
    t.Field("bodyStayTime", &CharacterDamage::bodyStayTime);
    t.Field("OriginalColour", &CharacterDamage::OriginalColour);
    t.Field("m_SkinnedMeshRenderer", &CharacterDamage::m_SkinnedMeshRenderer);
    // ApplyDamage sends "Die" by this name, so the two strings must stay the same.
    t.Operation("Die", &CharacterDamage::Die);
    t.Operation("RecalculateDifficulty", &CharacterDamage::RecalculateDifficulty);
}

engine::Vector3 CharacterDamage::position() const {
    return transform()->position();
}

void CharacterDamage::Start() {
    // The cube pool registers in the Locator.
    cubeManager = Locator::Get<CubePickupManager>();
    AIComponent = GetComponent<AI>();
    // Scaled once, in place: 100 set on the object with a factor of 1.5 starts the fight at 150.
    hitPoints *= npc_difficulty::StartFactor(*this);
    m_SkinnedMeshRenderer = GetComponentInChildren<engine::SkinnedMeshRenderer>();
    if (m_SkinnedMeshRenderer) {
        // Read only here, before this component's first flash, so a flash that is cut short by the
        // next hit cannot pass red off as the original colour.
        OriginalColour = m_SkinnedMeshRenderer->material()->color();
    }
}

void CharacterDamage::ApplyDamage(float damage, engine::Vector3 /*attackDir*/,
                                  engine::Vector3 /*attackerPos*/) {
    if (hitPoints <= 0) {
        return;
    }
    // Clamped at 0, the value the test above takes for dead: 30 points, damage 20 and a power-up
    // factor of 2 give -10, stored as 0.
    hitPoints = std::max(hitPoints - damage * Stats::PowerUpFactor(), 0.0f);
    if (AIComponent) {
        // The factor builds up over hits: a range of 10 becomes 30, then 90.
        AIComponent->attackRange *= kSightOnHit;
    }
    // An older flash left running would restore the colour in the middle of the new one.
    if (flash_) {
        StopRoutine(flash_);
        flash_ = {};
    }
    if (hitPoints > 0) {
        flash_ = StartRoutine(HitFlash());
    } else {
        gameObject()->SendMessage("Die");
    }
}

engine::Routine CharacterDamage::HitFlash() {
    if (!m_SkinnedMeshRenderer) {
        co_return;
    }
    m_SkinnedMeshRenderer->material()->SetColor(engine::Color(1, 0, 0, 1));
    co_await engine::WaitForSeconds{kHitFlashTime};
    // Tested again, since the renderer may have gone during the wait.
    if (m_SkinnedMeshRenderer) {
        m_SkinnedMeshRenderer->material()->SetColor(OriginalColour);
    }
}

void CharacterDamage::Die() {
    // The kill zone may send "Die" to an NPC that is already dying: one payout only.
    if (dead_) {
        return;
    }
    // Set before the drops are made, so a second "Die" arriving meanwhile returns at once.
    dead_ = true;
    const engine::Vector3 here = position();

    if (!cubeManager) {
        engine::LogWarning("CharacterDamage: no cube manager; no cubes for this death", name());
    } else if (!m_SkinnedMeshRenderer) {
        engine::LogWarning("CharacterDamage: no skinned body to colour the cubes; no cubes",
                           name());
    } else {
        // The cubes take the body's material, which is why a body without a skinned renderer
        // yields none.
        cubeManager->SpawnBlocks(here + engine::Vector3::up() * kCubesHeight,
                                 m_SkinnedMeshRenderer->material());
    }

    if (deadReplacement) {
        const RemoveBody* body = deadReplacement->GetComponent<RemoveBody>();
        if (body && body->GunPickup) {
            engine::Instantiate(*body->GunPickup, here + engine::Vector3::up() * kGunDropHeight,
                                engine::Quaternion::identity());
        }
    }

    // With notParent set, the whole parent object goes, and this NPC with it as its child; an NPC
    // without a parent removes just itself.
    engine::Transform* parent = transform()->parent();
    if (notParent && parent) {
        engine::Destroy(parent->gameObject());
    } else {
        if (notParent) {
            engine::LogWarning("CharacterDamage: notParent is set but there is no parent; "
                               "removing this object",
                               name());
        }
        engine::Destroy(gameObject());
    }
}

void CharacterDamage::RecalculateDifficulty() {
    // Works on the points that are left, so a wounded NPC keeps its share: 50 of 100 becomes 100
    // of 200 when the factor doubles. 0 stays 0.
    hitPoints = npc_difficulty::Rescaled(hitPoints, *this);
}

void CharacterDamage::CopyTransformsRecurse(const engine::Transform& src, engine::Transform& dst) {
    // The parent comes before its children: moving it carries them along, so a child placed first
    // would be shifted again. Children of dst without a namesake in src keep their local pose.
    dst.SetPositionAndRotation(src.position(), src.rotation());
    for (int i = 0; i < dst.childCount(); ++i) {
        engine::Transform* child = dst.GetChild(i);
        if (const engine::Transform* match = child ? src.Find(child->name()) : nullptr) {
            CopyTransformsRecurse(*match, *child);
        }
    }
}

} // namespace game

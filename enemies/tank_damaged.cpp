/*
 * Keeps the tank's health and shows hits by recolouring its hull, cannon and barrel. Start finds
 * the three renderers and remembers the hull colour; ApplyDamage lowers health and then either
 * restarts the red flash or passes the spent health to TankStateController. TankDisabled paints
 * the tank black and schedules its removal.
 */
#include "enemies/tank_damaged.h"

#include "enemies/tank_attack_controller.h"
#include "enemies/tank_state_controller.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"

namespace game {

namespace {

const engine::Color kFlashColour{1, 0, 0, 1};
const engine::Color kBurntColour{0, 0, 0, 1};

// The mesh renderer on the first child of `parent`, or null.
engine::MeshRenderer* FirstChildRenderer(const engine::Transform* parent) {
    if (!parent || parent->childCount() == 0) {
        return nullptr;
    }
    return parent->GetChild(0)->GetComponent<engine::MeshRenderer>();
}

void PaintRenderer(engine::MeshRenderer* renderer, const engine::Color& colour) {
    if (renderer) {
        renderer->material()->SetColor(colour);
    }
}

} // namespace

TESSERA_REFLECT(TankDamaged) {
    t.Field("health", &TankDamaged::health);
    t.Field("damageDealt", &TankDamaged::damageDealt);
    t.Field("tankRenderer", &TankDamaged::tankRenderer);
    t.Field("cannonRenderer", &TankDamaged::cannonRenderer);
    t.Field("barrelRenderer", &TankDamaged::barrelRenderer);
    t.Field("OriginalColour", &TankDamaged::OriginalColour);
    t.Operation("ApplyDamage", &TankDamaged::ApplyDamage);
    t.Operation("TankDisabled", &TankDamaged::TankDisabled);
}

void TankDamaged::Start() {
    tankRenderer = GetComponentInChildren<engine::MeshRenderer>();
    const AttackController* turret = GetComponent<AttackController>();
    const engine::Transform* head = turret && turret->head ? turret->head->transform() : nullptr;
    // Goes down from the head: its first child is the cannon, and the barrel is two levels below
    // that. Renderers not found stay as set, and Paint skips null ones.
    if (engine::MeshRenderer* cannon = FirstChildRenderer(head)) {
        cannonRenderer = cannon;
        const engine::Transform* cannonTransform = cannon->transform();
        if (cannonTransform->childCount() > 0) {
            barrelRenderer = FirstChildRenderer(cannonTransform->GetChild(0));
        }
    }
    if (tankRenderer) {
        OriginalColour = tankRenderer->material()->color();
    }
}

void TankDamaged::ApplyDamage(int damage) {
    engine::Log("Taking damage", name());
    if (health > 0) {
        // With damage 10 and damageDealt 0.5, health 20 drops to 15. Once health is at or below 0,
        // further hits no longer lower it.
        health -= static_cast<float>(damage) * damageDealt;
    }
    // Stopped before the death check, so that a flash still waiting cannot paint the original
    // colour over the black of TankDisabled. A surviving tank gets a new, full flash.
    if (hitFlash) {
        StopRoutine(hitFlash);
        hitFlash = {};
    }
    if (health <= 0) {
        if (TankStateController* state = GetComponent<TankStateController>()) {
            state->health = health;
        } else {
            engine::LogWarning("TankDamaged: no TankStateController; the tank cannot die", name());
        }
        return;
    }
    hitFlash = StartRoutine(HitFlash());
}

void TankDamaged::Paint(const engine::Color& colour) {
    PaintRenderer(tankRenderer.get(), colour);
    PaintRenderer(cannonRenderer.get(), colour);
    PaintRenderer(barrelRenderer.get(), colour);
}

engine::Routine TankDamaged::HitFlash() {
    if (!tankRenderer) {
        co_return;
    }
    Paint(kFlashColour);
    co_await engine::WaitForSeconds{kFlashTime};
    // All three parts receive the hull's start colour, since only that one was stored.
    Paint(OriginalColour);
    hitFlash = {};
}

void TankDamaged::TankDisabled() {
    Paint(kBurntColour);
    engine::Destroy(gameObject(), kRemoveDelay);
}

} // namespace game

/*
 * Runs both halves of a mine: the trigger child only detects a step and hands over to the body
 * above it, while the body explodes, deals damage and removes itself. A step enters through
 * OnTriggerEnter and a shot through ApplyDamage; both latch detonated first and then start
 * Detonate, which runs Blow and DealDamage in an order chosen by triggered. Blow and DealDamage
 * each leave a flag behind, and FixedUpdate waits for both before it destroys the object. Start
 * must have copied the sphere's radius to the body, since the blast is measured from it.
 */
#include "core/mine_explosion.h"

#include "core/breakable_object.h"
#include "core/camera_kick.h"
#include "core/damage_receivers.h"
#include "core/explosive_object.h"
#include "core/fps_player.h"
#include "core/layers.h"
#include "core/world_recenter.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace game {

TESSERA_REFLECT(MineExplosion) {
    t.Field("player", &MineExplosion::player);
    t.Field("characterDamage", &MineExplosion::characterDamage);
    t.Field("appleFall", &MineExplosion::appleFall);
    t.Field("breakableObject", &MineExplosion::breakableObject);
    t.Field("explosiveObject", &MineExplosion::explosiveObject);
    t.Field("mineExplosion", &MineExplosion::mineExplosion);
    t.Field("explosionDamage", &MineExplosion::explosionDamage);
    t.Field("damageDelay", &MineExplosion::damageDelay);
    t.Field("blastForce", &MineExplosion::blastForce);
    t.Field("explosionEffect", &MineExplosion::explosionEffect);
    t.Field("explosionFX", &MineExplosion::explosionFX);
    t.Field("beepFx", &MineExplosion::beepFx);
    t.Field("radius", &MineExplosion::radius);
    t.Field("isRadiusCollider", &MineExplosion::isRadiusCollider);
    t.Field("blastMask", &MineExplosion::blastMask);
    t.Field("initPosMask", &MineExplosion::initPosMask);
    t.Field("myTransform", &MineExplosion::myTransform);
    t.Field("audioPlayed", &MineExplosion::audioPlayed);
    t.Field("triggered", &MineExplosion::triggered);
    t.Field("detonated", &MineExplosion::detonated);
    t.Field("inPosition", &MineExplosion::inPosition);
    t.Field("explodePos", &MineExplosion::explodePos);
    t.Field("WorldRecenterComponent", &MineExplosion::WorldRecenterComponent);
    t.Operation("ApplyDamage", &MineExplosion::ApplyDamage);
    // OnTriggerEnter and ApplyDamage start the routine by this string, so a rename has to be made
    // in all three places.
    t.Routine("Detonate", &MineExplosion::Detonate);
}

namespace {

using engine::Vector3;

// A sphere of radius 4 gives a damage reach of 6. The push in DealDamage is given the plain radius
// instead.
constexpr float kReachFactor = 1.5f;   // damage reaches this times the trigger's radius
constexpr float kGroundProbe = 2;      // metres below the mine searched for ground
// At time scale 0.5 the grace lasts 0.15 s of game time.
constexpr float kRecenterGrace = 0.3f; // seconds, scaled by the time scale
constexpr float kUpwardsModifier = 3;

// The same four layers are the cases of the switch in DealDamage. A new layer has to be added in
// both places if it should set off mines and also be hurt by them.
bool SetsOffMine(int layer) {
    return layer == layers::kPlayer || layer == layers::kEnemy || layer == layers::kBreakable ||
           layer == layers::kFallingTarget;
}

// The player's recentering, through the main camera's rig; empty (with a log line) when a link
// of that chain is missing, which turns the grace period off.
WorldRecenter* FindWorldRecenter(const std::string& mineName) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::LogWarning(mineName + ": no main camera; the mine ignores world recentering");
        return nullptr;
    }
    auto* kick = camera->GetComponent<CameraKick>();
    if (!kick) {
        engine::LogWarning(
            mineName + ": the main camera has no CameraKick; the mine ignores world recentering");
        return nullptr;
    }
    if (!kick->playerObj) {
        engine::LogWarning(mineName +
                           ": CameraKick has no player; the mine ignores world recentering");
        return nullptr;
    }
    auto* recenter = kick->playerObj->GetComponent<WorldRecenter>();
    if (!recenter) {
        engine::LogWarning(mineName +
                           ": the player has no WorldRecenter; the mine ignores world recentering");
    }
    return recenter;
}

} // namespace

void MineExplosion::Start() {
    myTransform = transform();
    // Looked up before the early return because the trigger child is the instance that reads it,
    // in OnTriggerEnter. It is looked up once, so a camera or player that appears later is not
    // noticed.
    WorldRecenterComponent = FindWorldRecenter(name());
    if (isRadiusCollider) {
        return;
    }
    // Only the body gets here. It copies the child's radius because DealDamage runs on the body,
    // whose own field would otherwise keep the value from the scene data.
    if (auto* sphere = GetComponentInChildren<engine::SphereCollider>()) {
        radius = sphere->radius();
    } else {
        engine::LogWarning(name() +
                           ": no trigger sphere below the mine; its blast reaches nothing");
    }
    // The probe follows the mine's own down direction, so a mine placed on a wall or slope settles
    // on that surface. The new rotation is built from the ground normal alone and replaces the
    // placed one, heading included. When no ground lies within 2 m the mine stays as it was
    // placed.
    if (engine::Physics::Raycast(myTransform->position(), -myTransform->up(), hitInit, kGroundProbe,
                                 initPosMask)) {
        myTransform->SetRotation(engine::Quaternion::FromToRotation(Vector3::up(), hitInit.normal));
        myTransform->SetPosition(hitInit.point);
    }
}

// Looks at the direct parent only, so the trigger sphere has to sit immediately below the body;
// one nested deeper finds no mine.
MineExplosion* MineExplosion::ParentMine() const {
    engine::Transform* parent = transform()->parent();
    return parent ? parent->GetComponent<MineExplosion>() : nullptr;
}

void MineExplosion::OnTriggerEnter(engine::Collider& other) {
    if (!isRadiusCollider || detonated) {
        return;
    }
    // The world shifted under the mine moves the player through its trigger: not a step.
    if (WorldRecenterComponent &&
        engine::Time::time() <= WorldRecenterComponent->worldRecenterTime +
                                    engine::Time::timeScale() * kRecenterGrace) {
        return;
    }
    if (!SetsOffMine(other.gameObject()->layer())) {
        return;
    }
    // Latched before the body is looked up, so a trigger without a body is spent after its first
    // step as well and logs its warning once.
    detonated = true;
    if (auto* sphere = GetComponent<engine::SphereCollider>()) {
        sphere->SetEnabled(false);
    }
    MineExplosion* body = ParentMine();
    if (!body) {
        engine::LogWarning(name() + ": the trigger sphere has no mine above it; nothing explodes");
        return;
    }
    // Must be set before the routine starts, because Detonate reads it to choose between beeping
    // first and exploding first. The body's detonated flag makes a later shot return early in
    // ApplyDamage.
    body->triggered = true;
    body->detonated = true;
    body->StartRoutine("Detonate");
}

void MineExplosion::ApplyDamage(float /*damage*/) {
    if (isRadiusCollider || detonated) {
        return;
    }
    // Latching before the blast keeps two mines in reach of each other from setting each other off
    // endlessly: when the second one's damage comes back, this one returns above.
    detonated = true;
    // The child's own detonated flag is not set on this path; switching its sphere off is what
    // keeps a step from starting a second run.
    if (auto* sphere = GetComponentInChildren<engine::SphereCollider>()) {
        sphere->SetEnabled(false);
    }
    StartRoutine("Detonate");
}

// With damageDelay 0.2, a stepped-on mine beeps at 0 s, then explodes and hurts at 0.2 s. A shot
// mine explodes at 0 s and hurts at 0.2 s, which makes a chain of mines go off one after another.
engine::Routine MineExplosion::Detonate() {
    if (triggered) {
        auto* source = GetComponent<engine::AudioSource>();
        if (beepFx && source) {
            source->PlayOneShot(beepFx.get());
        }
        co_await engine::WaitForSeconds{damageDelay};
        Blow();
        DealDamage();
    } else {
        Blow();
        co_await engine::WaitForSeconds{damageDelay};
        DealDamage();
    }
}

void MineExplosion::Blow() {
    // Only the mesh is hidden. The object has to stay, since it still plays the sound and may have
    // its damage to deal.
    if (auto* mesh = GetComponent<engine::MeshRenderer>()) {
        mesh->SetEnabled(false);
    }
    auto* source = GetComponent<engine::AudioSource>();
    if (source && explosionFX) {
        const float scale = engine::Time::timeScale();
        source->SetClip(explosionFX.get());
        // The pitch follows slow motion: at time scale 0.5 it is drawn between 0.375 and 0.5, at
        // full speed between 0.75 and 1.
        source->SetPitch(engine::Random::Range(0.75f * scale, scale));
        source->Play();
    }
    // Set with or without a sound, so that a silent mine is still removed.
    audioPlayed = true;
}

void MineExplosion::DealDamage() {
    if (!myTransform) {
        myTransform = transform();
    }
    const Vector3 centre = myTransform->position();
    // The sight test below accepts a target only if its line ends on this box. The mine therefore
    // needs an enabled BoxCollider on a layer within blastMask; without one, each target is
    // skipped.
    const engine::Collider* own = GetComponent<engine::BoxCollider>();
    for (engine::Collider* reached :
         engine::Physics::OverlapSphere(centre, kReachFactor * radius, blastMask)) {
        engine::GameObject* target = reached->gameObject();
        // The mine's own box can be among the results, as its layer has to be in blastMask.
        if (target == gameObject()) {
            continue;
        }
        // Only what the mine itself sees: the first thing on the line back must be its collider.
        if (!engine::Physics::Linecast(reached->transform()->position(), centre, hit, blastMask) ||
            !own || hit.collider.get() != own) {
            continue;
        }
        switch (target->layer()) {
        case layers::kFallingTarget:
            appleFall = target->GetComponent<AppleFall>();
            if (appleFall) {
                appleFall->ApplyDamage(explosionDamage);
            }
            break;
        case layers::kPlayer:
            // The first player found is kept and receives the damage of later hits too. The cast
            // drops the fraction, so 200.9 would arrive as 200.
            if (!player) {
                player = target->GetComponent<FPSPlayer>();
            }
            if (player) {
                player->ApplyDamage(static_cast<int>(explosionDamage));
            } else {
                engine::LogWarning(name() + ": the blast reached " + target->name() +
                                   " on the player layer, which has no FPSPlayer; skipped");
            }
            break;
        case layers::kEnemy: {
            // Only the older soldiers' CharacterDamage; enemies with Stats alone are spared.
            auto* receiver = target->GetComponent<CharacterDamageReceiver>();
            // The receiver is an interface pointer, so a dynamic_cast is needed to reach the
            // component to store. A null receiver gives null here, which clears the previous
            // target's entry.
            characterDamage = dynamic_cast<engine::Component*>(receiver);
            if (receiver) {
                receiver->ApplyDamage(explosionDamage, Vector3::zero(), centre);
            }
            break;
        }
        // The three lookups are independent, so an object carrying more than one of these
        // components is damaged through each. A mine hit here starts its own Detonate with
        // triggered still false.
        case layers::kBreakable:
            breakableObject = target->GetComponent<BreakableObject>();
            if (breakableObject) {
                breakableObject->ApplyDamage(explosionDamage);
            }
            explosiveObject = target->GetComponent<ExplosiveObject>();
            if (explosiveObject) {
                explosiveObject->Damage(explosionDamage);
            }
            mineExplosion = target->GetComponent<MineExplosion>();
            if (mineExplosion) {
                mineExplosion->ApplyDamage(explosionDamage);
            }
            break;
        default:
            break;
        }
        // Applies to any reached object in sight with a Rigidbody, even on layers that take no
        // damage. Scaling by mass makes light and heavy bodies react alike: with blastForce 15, a
        // mass of 2 gets 30 and a mass of 4 gets 60.
        if (auto* body = reached->GetComponent<engine::Rigidbody>()) {
            body->AddExplosionForce(blastForce * body->mass(), centre, radius, kUpwardsModifier,
                                    engine::ForceMode::Impulse);
        }
    }
    // Switched off only after the loop, because the sight test for each target has to hit this
    // box.
    if (auto* box = GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(false);
    }
    damageDealt = true;
}

void MineExplosion::FixedUpdate() {
    // The trigger child never destroys anything. The pending check avoids a second Destroy if
    // another step runs before the object is gone.
    if (isRadiusCollider || !audioPlayed || !damageDealt || gameObject()->destroyPending()) {
        return;
    }
    const auto* source = GetComponent<engine::AudioSource>();
    // A mine without an audio source goes at the first fixed step after its damage; otherwise the
    // sound is allowed to finish.
    if (!source || !source->isPlaying()) {
        engine::Destroy(gameObject());
    }
}

} // namespace game

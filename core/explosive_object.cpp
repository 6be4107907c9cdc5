/*
 * Two barrel types share one implementation through function templates; the member functions only
 * forward to them. Control runs from Damage to the health component, whose death event calls Dead,
 * then Explode, which latches the detonation and starts the Blast routine. The routine hides the
 * barrel, plays the sound and walks over the colliders in range, passing the damage and sight hit
 * for each through fields of the barrel. Update waits for the audioPlayed flag set by the routine
 * and destroys the object when the sound is over. Start must run for the death event to be
 * connected, but Explode also works before it.
 */
#include "core/explosive_object.h"

#include <string>
#include <type_traits>

#include "core/breakable_object.h"
#include "core/fps_player.h"
#include "core/layers.h"
#include "core/mine_explosion.h"
#include "core/stats.h"
#include "engine/audio/audio_source.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"

namespace game {

// The member pointers bind each name to this exact type, so a shared field added to one barrel
// kind needs its own entry in the other list too. The fields hit, deadListener and blastStarted
// are not registered.
TESSERA_REFLECT(ExplosiveObject) {
    t.Field("player", &ExplosiveObject::player);
    t.Field("characterDamage", &ExplosiveObject::characterDamage);
    t.Field("appleFall", &ExplosiveObject::appleFall);
    t.Field("breakableObject", &ExplosiveObject::breakableObject);
    t.Field("explosiveObject", &ExplosiveObject::explosiveObject);
    t.Field("mineExplosion", &ExplosiveObject::mineExplosion);
    t.Field("collider", &ExplosiveObject::collider);
    t.Field("stats", &ExplosiveObject::stats);
    t.Field("explosionDamage", &ExplosiveObject::explosionDamage);
    t.Field("damageDelay", &ExplosiveObject::damageDelay);
    t.Field("explosionDamageAmt", &ExplosiveObject::explosionDamageAmt);
    t.Field("blastForce", &ExplosiveObject::blastForce);
    t.Field("explosionEffect", &ExplosiveObject::explosionEffect);
    t.Field("explosionHeight", &ExplosiveObject::explosionHeight);
    t.Field("shockwaveHeight", &ExplosiveObject::shockwaveHeight);
    t.Field("radius", &ExplosiveObject::radius);
    t.Field("blastMask", &ExplosiveObject::blastMask);
    t.Field("myTransform", &ExplosiveObject::myTransform);
    t.Field("detonated", &ExplosiveObject::detonated);
    t.Field("audioPlayed", &ExplosiveObject::audioPlayed);
    t.Operation("Damage", &ExplosiveObject::Damage);
    t.Operation("Explode", &ExplosiveObject::Explode);
    t.Operation("Dead", &ExplosiveObject::Dead);
}

TESSERA_REFLECT(ExplosiveObjectNew) {
    t.Field("player", &ExplosiveObjectNew::player);
    t.Field("characterDamage", &ExplosiveObjectNew::characterDamage);
    t.Field("appleFall", &ExplosiveObjectNew::appleFall);
    t.Field("breakableObject", &ExplosiveObjectNew::breakableObject);
    t.Field("explosiveObject", &ExplosiveObjectNew::explosiveObject);
    t.Field("mineExplosion", &ExplosiveObjectNew::mineExplosion);
    t.Field("collider", &ExplosiveObjectNew::collider);
    t.Field("stats", &ExplosiveObjectNew::stats);
    t.Field("explosionDamage", &ExplosiveObjectNew::explosionDamage);
    t.Field("damageDelay", &ExplosiveObjectNew::damageDelay);
    t.Field("explosionDamageAmt", &ExplosiveObjectNew::explosionDamageAmt);
    t.Field("blastForce", &ExplosiveObjectNew::blastForce);
    t.Field("explosionEffect", &ExplosiveObjectNew::explosionEffect);
    t.Field("explosionHeight", &ExplosiveObjectNew::explosionHeight);
    t.Field("shockwaveHeight", &ExplosiveObjectNew::shockwaveHeight);
    t.Field("radius", &ExplosiveObjectNew::radius);
    t.Field("blastMask", &ExplosiveObjectNew::blastMask);
    t.Field("myTransform", &ExplosiveObjectNew::myTransform);
    t.Field("detonated", &ExplosiveObjectNew::detonated);
    t.Field("audioPlayed", &ExplosiveObjectNew::audioPlayed);
    t.Operation("Damage", &ExplosiveObjectNew::Damage);
    t.Operation("Explode", &ExplosiveObjectNew::Explode);
    t.Operation("Dead", &ExplosiveObjectNew::Dead);
}

namespace {

using engine::Vector3;

constexpr float kUpwardsModifier = 3;

// The barrel's own mesh, or the meshes of its parts when the barrel is a group of them.
void HideMeshes(engine::GameObject& barrel) {
    // A mesh on the barrel itself ends the search, so renderers on its children then stay as they
    // are.
    if (auto* own = barrel.GetComponent<engine::MeshRenderer>()) {
        own->SetEnabled(false);
        return;
    }
    for (engine::MeshRenderer* part : barrel.GetComponentsInChildren<engine::MeshRenderer>()) {
        part->SetEnabled(false);
    }
}

void PlayBlastSound(engine::GameObject& barrel) {
    if (auto* source = barrel.GetComponent<engine::AudioSource>()) {
        const float scale = engine::Time::timeScale();
        // The pitch follows the time scale, so slow motion deepens the sound: at scale 1 it lies
        // between 0.75 and 1, at scale 0.5 between 0.375 and 0.5.
        source->SetPitch(engine::Random::Range(0.75f * scale, scale));
        source->Play();
    }
}

// As the player object prints in the familiar engine's log: "name (Type)".
std::string PlayerText(const FPSPlayer& player) {
    return player.gameObject()->name() + " (FPSPlayer)";
}

template <class Barrel>
void HurtPlayer(Barrel& barrel, engine::Collider& reached) {
    // The lookup happens only while the field is empty. A player set in the scene data or found by
    // an earlier hit is used without looking at the collider reached now.
    if (!barrel.player) {
        barrel.player = reached.GetComponent<FPSPlayer>();
    }
    if (!barrel.player) {
        engine::LogWarning(barrel.name() + ": the blast reached " + reached.name() +
                           " on the player layer, which has no FPSPlayer; skipped");
        return;
    }
    engine::Log(engine::StringFormat("<color=green> Handle Player damage -> instance: {0} </color>",
                                     PlayerText(*barrel.player)));
    // The player's health is whole numbers: the fraction is dropped, never rounded up.
    barrel.player->ApplyDamage(static_cast<int>(barrel.explosionDamageAmt));
    engine::Log(engine::StringFormat("<color=green> Handle Player damage -> damage: {0} </color>",
                                     barrel.explosionDamageAmt));
}

// Falling targets, enemies and props take the damage through whatever the line of sight hit
// first, so cover in front of a target can soak up the blast when it is itself breakable.
template <class Barrel>
void DamageByLayer(Barrel& barrel, engine::Collider& reached, const Vector3& centre) {
    // Filled by the sight ray that BlastAndPush casts just before this call, so it may belong to a
    // different object than the collider reached. The layer of the reached collider picks the
    // case, while the struck object supplies the receiver, except for the player.
    engine::Collider* sighted = barrel.hit.collider.get();
    engine::GameObject* struck = sighted ? sighted->gameObject() : nullptr;
    const float amount = barrel.explosionDamageAmt;
    switch (reached.gameObject()->layer()) {
    case layers::kFallingTarget:
        // Assigned even when nothing is found, so the field never keeps a receiver from an earlier
        // collider.
        barrel.appleFall = struck ? struck->GetComponent<AppleFall>() : nullptr;
        if (barrel.appleFall) {
            barrel.appleFall->ApplyDamage(amount);
        }
        break;
    case layers::kPlayer:
        HurtPlayer(barrel, reached);
        break;
    case layers::kEnemy:
        barrel.characterDamage = struck ? struck->GetComponent<Stats>() : nullptr;
        if (barrel.characterDamage) {
            // The blast centre goes along as the last argument, unlike in DamageBarrel, which
            // passes zero for both vectors.
            barrel.characterDamage->Damage(amount, Vector3::zero(), centre);
        }
        break;
    case layers::kBreakable:
        // The three lookups below are independent: an object carrying several of these components
        // takes the damage once through each.
        if (!struck) {
            break;
        }
        barrel.breakableObject = struck->GetComponent<BreakableObject>();
        if (barrel.breakableObject) {
            barrel.breakableObject->ApplyDamage(amount);
        }
        // Each barrel kind sets off barrels of its own kind only.
        barrel.explosiveObject = struck->GetComponent<Barrel>();
        // A barrel killed by this goes through its own Dead and Explode, and its blast waits for
        // its own damageDelay, so a chain spreads step by step rather than nesting inside this
        // loop.
        if (barrel.explosiveObject) {
            barrel.explosiveObject->Damage(amount);
        }
        barrel.mineExplosion = struck->GetComponent<MineExplosion>();
        if (barrel.mineExplosion) {
            barrel.mineExplosion->ApplyDamage(amount);
        }
        break;
    default:
        break;
    }
}

template <class Barrel>
void BlastAndPush(Barrel& barrel) {
    if (!barrel.myTransform) {
        barrel.myTransform = barrel.transform();
    }
    // Read when the blast runs, not at detonation, so a barrel that moves during the delay
    // explodes where it is by then.
    const Vector3 centre = barrel.myTransform->position();
    for (engine::Collider* reached :
         engine::Physics::OverlapSphere(centre, barrel.radius, barrel.blastMask)) {
        // Distance and sight are measured to the transform's position, not to the nearest point of
        // the collider.
        const Vector3 target = reached->transform()->position();
        // Checked before the falloff divides by the radius: a radius of 0 sees nothing.
        if (!engine::Physics::Raycast(centre, target - centre, barrel.hit, barrel.radius,
                                      barrel.blastMask)) {
            continue;
        }
        // With radius 7 and explosionDamage 200, a target 3.5 away gets a falloff of 0.5 and 100
        // damage. A large collider can overlap the sphere while its position lies outside; the
        // falloff is then negative and is clamped to 0.
        const float falloff = 1 - Vector3::Distance(centre, target) / barrel.radius;
        barrel.explosionDamageAmt = barrel.explosionDamage * engine::Mathf::Clamp01(falloff);
        // Anything below one point is dropped: at distance 6.98 the example above gives about
        // 0.57, so no receiver is looked up. The push below still happens.
        if (barrel.explosionDamageAmt >= 1) {
            DamageByLayer(barrel, *reached, centre);
        }
        if (auto* body = reached->GetComponent<engine::Rigidbody>()) {
            // An impulse divided by the mass gives the change in speed, so scaling by the mass
            // makes light and heavy bodies react alike. With blastForce 15 a body of mass 2 gets a
            // force of 30, again 15 per unit of mass.
            body->AddExplosionForce(barrel.blastForce * body->mass(), centre, barrel.radius,
                                    kUpwardsModifier, engine::ForceMode::Impulse);
        }
    }
}

template <class Barrel>
engine::Routine RunBlast(Barrel& barrel) {
    // The only suspension point: everything after it runs in one go, so Update cannot see
    // audioPlayed set while the damage is still being dealt.
    co_await engine::WaitForSeconds{barrel.damageDelay};
    // Decided at compile time because explosionEffect has a different type in each class: a
    // GameObject here, a Transform in ExplosiveObject.
    if constexpr (std::is_same_v<Barrel, ExplosiveObjectNew>) {
        if (barrel.explosionEffect) {
            barrel.explosionEffect->SetActive(true);
        }
    }
    engine::GameObject& obj = *barrel.gameObject();
    HideMeshes(obj);
    PlayBlastSound(obj);
    // Set with or without a sound, so that a barrel without an audio source is still removed.
    barrel.audioPlayed = true;
    BlastAndPush(barrel);
    HideMeshes(obj);
}

// Subscribes Dead to the barrel's health and arms the barrel. Returns the listener id (0 when
// the barrel has no health). An Explode that came before Start keeps its latch.
template <class Barrel>
int StartBarrel(Barrel& barrel, bool blastStarted) {
    int listener = 0;
    if (barrel.stats) {
        // The health may outlive the barrel; the handle tests false once it is gone.
        const engine::Ref<Barrel> self(&barrel);
        // The id is kept by the caller so that Unsubscribe can remove exactly this listener.
        listener = barrel.stats->events.onNoMoreHealth.Add([self] {
            if (self) {
                self->Dead();
            }
        });
    }
    barrel.myTransform = barrel.transform();
    barrel.collider = barrel.template GetComponent<engine::Collider>();
    if (!barrel.collider) {
        engine::LogWarning(barrel.name() + ": the barrel has no collider to switch off");
    }
    // The early Explode has already latched the barrel and switched its collider off; going on
    // would undo both.
    if (blastStarted) {
        return listener;
    }
    // Clears a value that may have come from the scene data, which would otherwise make Detonate
    // refuse the first explosion.
    barrel.detonated = false;
    if (barrel.collider) {
        barrel.collider->SetEnabled(true);
    }
    return listener;
}

// Latches the detonation; false when the barrel has detonated already.
template <class Barrel>
bool Detonate(Barrel& barrel) {
    if (barrel.detonated) {
        return false;
    }
    // Latched at once rather than after the delay, so further hits or calls while the blast is
    // pending cannot start a second one.
    barrel.detonated = true;
    if (!barrel.collider) { // exploded before it started
        barrel.collider = barrel.template GetComponent<engine::Collider>();
    }
    if (barrel.collider) {
        barrel.collider->SetEnabled(false);
    }
    return true;
}

template <class Barrel>
void DamageBarrel(Barrel& barrel, float damage) {
    if (barrel.stats) {
        barrel.stats->Damage(damage, Vector3::zero(), Vector3::zero());
    }
}

template <class Barrel>
bool DiedNow(const Barrel& barrel) {
    // The detonated test comes first, so the death of a barrel that was set off directly through
    // Explode changes nothing. The health is asked again instead of relying on the event, since
    // Dead can also be called by name.
    return !barrel.detonated && barrel.stats && !barrel.stats->Alive();
}

template <class Barrel>
void RemoveWhenSilent(Barrel& barrel) {
    engine::GameObject* obj = barrel.gameObject();
    // Before the blast the source is normally silent, so without this flag an untouched barrel
    // would be removed on its first update.
    if (!barrel.audioPlayed || obj->destroyPending()) {
        return;
    }
    const auto* source = obj->GetComponent<engine::AudioSource>();
    // A missing source counts as silence, so such a barrel goes on the first update after the
    // blast.
    if (!source || !source->isPlaying()) {
        engine::Destroy(obj);
    }
}

template <class Barrel>
void Unsubscribe(Barrel& barrel, int& listener) {
    // The health may be gone before the barrel, in which case there is no list left to remove
    // from.
    if (listener != 0 && barrel.stats) {
        barrel.stats->events.onNoMoreHealth.Remove(listener);
    }
    // Back to the unsubscribed value, which makes a repeated call harmless.
    listener = 0;
}

} // namespace

void ExplosiveObject::Start() {
    deadListener = StartBarrel(*this, blastStarted);
}

void ExplosiveObject::Damage(float damage) {
    DamageBarrel(*this, damage);
}

void ExplosiveObject::Dead() {
    if (DiedNow(*this)) {
        Explode();
    }
}

void ExplosiveObject::Explode() {
    if (Detonate(*this)) {
        // Set together with the latch and never cleared, so StartBarrel can tell a real detonation
        // from a detonated value loaded with the scene.
        blastStarted = true;
        StartRoutine(Blast());
    }
}

void ExplosiveObject::Update() {
    RemoveWhenSilent(*this);
}

void ExplosiveObject::OnDestroy() {
    Unsubscribe(*this, deadListener);
}

engine::Routine ExplosiveObject::Blast() {
    return RunBlast(*this);
}

void ExplosiveObjectNew::Start() {
    deadListener = StartBarrel(*this, blastStarted);
}

void ExplosiveObjectNew::Damage(float damage) {
    DamageBarrel(*this, damage);
}

void ExplosiveObjectNew::Dead() {
    if (DiedNow(*this)) {
        Explode();
    }
}

void ExplosiveObjectNew::Explode() {
    if (Detonate(*this)) {
        blastStarted = true;
        StartRoutine(Blast());
    }
}

void ExplosiveObjectNew::Update() {
    RemoveWhenSilent(*this);
}

void ExplosiveObjectNew::OnDestroy() {
    Unsubscribe(*this, deadListener);
}

engine::Routine ExplosiveObjectNew::Blast() {
    return RunBlast(*this);
}

} // namespace game

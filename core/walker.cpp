/*
 * Takes a dummy from its start to its removal. Running out of lifetime and being touched by an
 * attack limb both lead to Die, which sets shouldDie and the animator's "Die" flag. From then on
 * Update watches the animator states and destroys the object once the dead state is reached or
 * being faded into.
 */
#include "core/walker.h"

#include "core/attack_limb.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace game {

TESSERA_REFLECT(Walker) {
    t.Field("lifeTime", &Walker::lifeTime);
    t.Field("impactVFX", &Walker::impactVFX);
    t.Field("shouldDie", &Walker::shouldDie);
    t.Field("animController", &Walker::animController);
}

void Walker::Start() {
    animController = GetComponent<engine::Animator>();
    if (!animController) {
        engine::LogWarning("Walker on \"" + name() + "\" has no animator");
        return;
    }
    // Drawn as integers and then cast, so each parameter gets a whole number and dummies differ
    // from one another.
    animController->SetFloat("Walk1", static_cast<float>(engine::Random::Range(0, 6)));
    animController->SetFloat("Walk2", static_cast<float>(engine::Random::Range(0, 6)));
    animController->SetFloat("Death", static_cast<float>(engine::Random::Range(0, 6)));
}

void Walker::Update() {
    lifeTime -= engine::Time::deltaTime();
    // The shouldDie test keeps an expired lifetime from raising "Die" again each frame after it
    // has been lowered below.
    if (!shouldDie && lifeTime <= 0) {
        Die();
    }
    if (!shouldDie) {
        return;
    }
    if (!animController) {
        // Without an animator no death animation can end; the dummy goes at once.
        engine::Destroy(gameObject());
        return;
    }
    const engine::AnimatorStateInfo current = animController->GetCurrentAnimatorStateInfo(0);
    const engine::AnimatorStateInfo next = animController->GetNextAnimatorStateInfo(0);
    // The fade into dying has begun, so the flag has done its work; left set, it could start the
    // same transition again.
    if (next.IsName("Base Layer.Dying")) {
        SetBool("Die", false);
    }
    // The dead state reached without a visible fade (a transition of no length) ends it too.
    if ((current.IsName("Base Layer.Dying") && next.IsName("Base Layer.Dead")) ||
        current.IsName("Base Layer.Dead")) {
        engine::Destroy(gameObject());
    }
}

void Walker::OnCollisionEnter(const engine::Collision& collision) {
    TakeHits(collision);
}

// Handles contacts that last as well, so a limb already resting against the dummy counts without a
// new collision.
void Walker::OnCollisionStay(const engine::Collision& collision) {
    TakeHits(collision);
}

void Walker::TakeHits(const engine::Collision& collision) {
    for (const engine::ContactPoint& contact : collision.contacts) {
        if (!contact.otherCollider) {
            continue;
        }
        auto* limb = contact.otherCollider->GetComponent<AttackLimb>();
        if (limb == nullptr) {
            continue;
        }
        limb->Enable(false);
        // The loop goes on after a hit, so each contact with a limb shows its own effect at its
        // own point.
        Die();
        if (impactVFX) {
            engine::Instantiate(*impactVFX, contact.point, engine::Quaternion::identity());
        }
    }
}

// Can be called repeatedly. Without an animator only shouldDie changes, and that is enough for
// Update to remove the object.
void Walker::Die() {
    shouldDie = true;
    SetBool("Die", true);
}

void Walker::SetBool(const char* name, bool value) {
    if (animController) {
        animController->SetBool(name, value);
    }
}

} // namespace game

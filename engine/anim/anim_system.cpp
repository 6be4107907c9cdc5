/*
 * Keeps the enabled clip and state machine players of a context in one list and steps them from
 * two hooks, one after Update and one in the fixed step. Players join through Add and leave
 * through Remove; Run then hands each the delta time its clock calls for.
 */
#include <algorithm>

#include "engine/anim/anim_local.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/context.h"

namespace engine::anim_internal {

AnimationSystem::AnimationSystem() : context(&Context::Current()) {
    // After Update and before the routines and LateUpdate, so that both see this frame's pose.
    frameHook = context->AddHook(Phase::AfterUpdate, [this] { Run(false); });
    fixedHook = context->AddHook(Phase::FixedStep, [this] { Run(true); });
}

AnimationSystem::~AnimationSystem() {
    // The hooks capture this, so they must be gone before the object is.
    context->RemoveHook(frameHook);
    context->RemoveHook(fixedHook);
}

AnimationSystem& AnimationSystem::Get() {
    return Context::Current().State<AnimationSystem>();
}

AnimationSystem* AnimationSystem::Find() {
    Context* current = Context::TryCurrent();
    return current ? current->FindState<AnimationSystem>() : nullptr;
}

void AnimationSystem::Add(Behaviour& player) {
    // Adding twice keeps the first place, so a player is not stepped twice in one run.
    if (std::find(players.begin(), players.end(), Ref<Behaviour>(&player)) == players.end()) {
        players.emplace_back(&player);
    }
}

void AnimationSystem::Remove(Behaviour& player) {
    std::erase_if(players, [&](const Ref<Behaviour>& p) { return !p || p == &player; });
}

void AnimationSystem::Run(bool fixed) {
    const TimeState& time = context->time();
    // Players enabled by a callback during this run wait for the next one.
    const std::vector<Ref<Behaviour>> current = players;
    for (const Ref<Behaviour>& player : current) {
        // Checked at each turn, since an earlier player's callbacks may have disabled or destroyed
        // this one.
        if (!player || player->destroyPending() || !player->isActiveAndEnabled()) {
            continue;
        }
        if (auto* animation = dynamic_cast<Animation*>(player.get())) {
            if (!fixed) {
                animation->Tick(time.deltaTime);
            }
        } else if (auto* animator = dynamic_cast<Animator*>(player.get())) {
            const AnimatorUpdateMode mode = animator->updateMode();
            // AnimatePhysics animators run only when fixed is true, other modes only when it is
            // false.
            if (fixed != (mode == AnimatorUpdateMode::AnimatePhysics)) {
                continue;
            }
            animator->Tick(mode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime
                                                                    : time.deltaTime);
        }
    }
}

} // namespace engine::anim_internal

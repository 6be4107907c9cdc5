// Feeds arbitrary bytes to the animator controller reader (.controller) and runs an animator.

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/scene/assets.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input has to be on disk before Load asks for it below.
    fuzz::WriteContentFile("fuzz/Fuzz.controller", fuzz::Text(data, size));
    engine::Context context(fuzz::Options(fuzz::ScratchContent()));
    // A null result and an asset of another type both end as null here, so a refused input skips
    // the playback and still returns 0.
    if (auto* controller = dynamic_cast<engine::RuntimeAnimatorController*>(
            engine::Assets::Load("fuzz/Fuzz.controller"))) {
        engine::GameObject* obj = engine::GameObject::Create("Animated");
        auto* animator = obj->AddComponent<engine::Animator>();
        animator->SetRuntimeAnimatorController(controller);
        // Three frames of 0.25 advance playback by 0.75 in all.
        context.StepFrames(3, 0.25);
    }
    return 0;
}

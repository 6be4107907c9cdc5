// Feeds arbitrary bytes to the animation clip reader (.anim) and plays the clip it makes.

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/scene/assets.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteContentFile("fuzz/Fuzz.anim", fuzz::Text(data, size));
    engine::Context context(fuzz::Options(fuzz::ScratchContent()));
    if (auto* clip = dynamic_cast<engine::AnimationClip*>(engine::Assets::Load("fuzz/Fuzz.anim"))) {
        engine::GameObject* obj = engine::GameObject::Create("Animated");
        auto* animation = obj->AddComponent<engine::Animation>();
        animation->AddClip(clip, "fuzz");
        animation->Play("fuzz");
        context.StepFrames(3, 0.25);
    }
    return 0;
}

// Feeds arbitrary bytes to the material reader (.mat), whose textures come from content/.

#include "engine/render/material.h"
#include "engine/scene/assets.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteContentFile("fuzz/Fuzz.mat", fuzz::Text(data, size));
    engine::Context context(fuzz::Options(fuzz::ScratchContent()));
    if (auto* material = dynamic_cast<engine::Material*>(engine::Assets::Load("fuzz/Fuzz.mat"))) {
        (void)material->color();
    }
    return 0;
}

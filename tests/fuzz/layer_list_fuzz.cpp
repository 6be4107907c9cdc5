// Feeds arbitrary bytes to the layer name reader (content/layers.json).

#include "engine/physics/layer_mask.h"
#include "engine/runtime/runtime.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteContentFile("layers.json", fuzz::Text(data, size));
    engine::Context context(fuzz::Options(fuzz::ScratchContent()));
    engine::InstallRuntime(context);
    // Asks for layers 0 to 31 whatever the input named, and feeds each answer back into the
    // reverse lookup, so odd, empty or repeated names make the round trip too.
    for (int layer = 0; layer < 32; ++layer) {
        (void)engine::LayerMask::NameToLayer(engine::LayerMask::LayerToName(layer));
    }
    return 0;
}

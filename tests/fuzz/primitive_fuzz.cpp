// Feeds arbitrary names to the primitive mesh loader ("primitives/Cube.primitive").

#include "engine/scene/assets.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Context context(fuzz::Options());
    const std::string path = "primitives/" + std::string(fuzz::Text(data, size)) + ".primitive";
    std::string error;
    (void)engine::Assets::Load(path, {}, error);
    return 0;
}

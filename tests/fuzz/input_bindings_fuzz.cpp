// Feeds arbitrary bytes to the input bindings reader (content/input.json) and reads the axes.

#include "engine/input/input.h"
#include "engine/input/input_settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Context context(fuzz::Options());
    std::string error;
    (void)engine::ParseInputSettings(fuzz::Text(data, size), "input.json", error);
    if (engine::Input::LoadSettingsFromText(fuzz::Text(data, size), "input.json")) {
        context.StepFrames(2, 1.0 / 60.0);
        (void)engine::Input::GetAxis("Horizontal");
        (void)engine::Input::GetButton("Fire1");
    }
    return 0;
}

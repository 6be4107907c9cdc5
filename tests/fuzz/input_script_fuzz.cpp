// Feeds arbitrary bytes to the input script reader (--input), then plays what it accepts.

#include "engine/input/input_script.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Context context(fuzz::Options());
    std::string error;
    if (std::optional<engine::InputScript> script =
            engine::InputScript::Parse(fuzz::Text(data, size), "fuzz.json", error)) {
        engine::InputScriptPlayer::Play(*script);
        context.StepFrames(3, 1.0 / 60.0);
    }
    return 0;
}

// Feeds arbitrary bytes to the WAV decoder of the sounds in content/.

#include "engine/audio/wav.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::WavData wav;
    std::string error;
    (void)engine::DecodeWav({data, size}, wav, error);
    return 0;
}

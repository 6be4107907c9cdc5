// Feeds arbitrary stored values to the readers of the save data's Base64 arrays (bool and
// float arrays, vectors, rotations): half the inputs as raw text, half Base64-encoded so that
// the array layouts behind the encoding get exercised too.

#include "core/data.h"
#include "engine/data/services.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    engine::Context context(fuzz::Options());
    engine::PlayerPrefs::DeleteAll();
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    const std::string stored =
        data[0] % 2 == 0 ? game::EncodeBase64(bytes) : std::string(fuzz::Text(data + 1, size - 1));
    engine::PlayerPrefs::SetString("Fuzz", stored);
    (void)game::Data::GetBoolArray("Fuzz");
    (void)game::Data::GetFloatArray("Fuzz");
    (void)game::Data::GetVector3("Fuzz");
    (void)game::Data::GetQuaternion("Fuzz");
    (void)game::Data::GetBool("Fuzz");
    return 0;
}

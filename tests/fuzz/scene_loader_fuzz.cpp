// Feeds arbitrary bytes to the scene and template loaders, in a fresh context each time, with
// every engine component type and asset loader linked in and the game's content/ as the content
// folder, so that entries naming its templates, materials and clips find them.
// Whatever the text, they must log what is wrong and go on: never crash, throw or hang.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/scene/scene.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

TESSERA_ENUM(Mode, int, Off, On = 3, Auto)

struct Range {
    float min = 0;
    float max = 1;
    static void Reflect(engine::TypeBuilder<Range>& t) {
        t.Field("min", &Range::min);
        t.Field("max", &Range::max);
    }
};

// A field of every kind, so that the input's field values are read and written back too.
class Everything : public engine::Behaviour {
    TESSERA_TYPE(Everything, engine::Behaviour)
public:
    bool flag = false;
    int count = 0;
    unsigned char small = 0;
    float amount = 0;
    double precise = 0;
    std::string text;
    Mode mode = Mode::Off;
    engine::Vector2 size;
    engine::Vector3 offset;
    engine::Vector4 plane;
    engine::Quaternion turn;
    engine::Color tint;
    Range range;
    std::vector<int> numbers;
    std::vector<Range> ranges;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<Everything> other;
    engine::Ref<engine::Object> asset;
    std::vector<engine::Ref<engine::GameObject>> links;
    engine::Json raw;
};

TESSERA_REFLECT(Everything) {
    t.Field("flag", &Everything::flag);
    t.Field("count", &Everything::count);
    t.Field("small", &Everything::small);
    t.Field("amount", &Everything::amount);
    t.Field("precise", &Everything::precise);
    t.Field("text", &Everything::text);
    t.Field("mode", &Everything::mode);
    t.Field("size", &Everything::size);
    t.Field("offset", &Everything::offset);
    t.Field("plane", &Everything::plane);
    t.Field("turn", &Everything::turn);
    t.Field("tint", &Everything::tint);
    t.Field("range", &Everything::range);
    t.Field("numbers", &Everything::numbers);
    t.Field("ranges", &Everything::ranges);
    t.Field("target", &Everything::target);
    t.Field("anchor", &Everything::anchor);
    t.Field("other", &Everything::other);
    t.Field("asset", &Everything::asset);
    t.Field("links", &Everything::links);
    t.Field("raw", &Everything::raw);
}

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Context context(fuzz::Options());
    const std::string_view text = fuzz::Text(data, size);

    // As a scene file: build, activate, run a frame, write it back.
    if (std::optional<engine::SceneFile> file = engine::ParseSceneFile(text, "fuzz.json")) {
        engine::Scene& scene = context.CreateScene("Fuzz");
        engine::BuildSceneObjects(file->objects, scene, "fuzz.json");
        engine::ActivateScene(scene);
        context.Step(1.0 / 60.0);
        const engine::Json written = engine::WriteSceneFile(scene, file->settings);
        (void)written.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    }

    // As a template file: one object tree, then an instance of it.
    std::string error;
    const std::optional<engine::Json> tree = engine::ParseContentJson(text, error);
    if (tree && tree->is_object()) {
        if (engine::GameObject* original = engine::Templates::Add("Fuzz", *tree, "fuzz.json")) {
            engine::Instantiate(*original);
            context.Step(1.0 / 60.0);
        }
    }
    return 0;
}

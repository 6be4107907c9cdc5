// Feeds arbitrary bytes to the build list reader (content/build.json) and loads what it lists.

#include "engine/scene/scene_manager.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteContentFile("build.json", fuzz::Text(data, size));
    engine::Context context(fuzz::Options(fuzz::ScratchContent()));
    const int count = engine::SceneManager::sceneCountInBuildSettings();
    for (int i = -1; i <= count && i < 4; ++i) {
        const std::string name = engine::SceneManager::GetSceneNameByBuildIndex(i);
        (void)engine::SceneManager::GetBuildIndexByName(name);
    }
    // Build index 0 of the real list is the empty launch scene; a fuzzed one may be anything.
    if (count > 0 && engine::SceneManager::GetSceneNameByBuildIndex(0) == "Launch") {
        engine::SceneManager::LoadScene(0);
        context.Step(1.0 / 60.0);
    }
    return 0;
}

// Off-screen frame time of a level of 20,000 blocks at 1280 x 720: one frame of the engine and
// its drawing, read back so that the software rasteriser has finished. Two layouts: every
// block its own object (the worst case, one draw each) and the blocks merged into meshes of
// 1,000 (how level geometry is built).

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/render.h"

namespace {

using namespace engine;

constexpr int kBlocks = 20000;
constexpr int kSide = 200; // blocks per row of the grid; 100 rows
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A grid of blocks of varying height in front of a camera, under a sun and two lamps.
Vector3 BlockCenter(int i, float& height) {
    const int x = i % kSide - kSide / 2;
    const int z = i / kSide;
    height = 1.0f + static_cast<float>((x * 7 + z * 13) % 4);
    return {static_cast<float>(x), height * 0.5f - 1, static_cast<float>(z)};
}

void AddCameraAndLights() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 12, -15});
    camera->transform()->SetEulerAngles({25, 0, 0});
    camera->AddComponent<Camera>()->SetFarClipPlane(300);
    GameObject* sun = GameObject::Create("sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    auto* light = sun->AddComponent<Light>();
    light->SetType(LightType::Directional);
    for (float x : {-20.0f, 20.0f}) {
        auto* lamp = GameObject::Create("lamp")->AddComponent<Light>();
        lamp->transform()->SetPosition({x, 3, 10});
        lamp->SetRange(15);
    }
    RenderSettings::SetFog(true);
}

void Measure(benchmark::State& state, Context& context) {
    if (!Graphics::OffscreenAvailable()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    Graphics::SetScreenSize(kWidth, kHeight);
    context.Step(1.0 / 60);
    ScreenCapture::CaptureScreenshotAsImage(); // uploads the meshes once
    for (auto _ : state) {
        context.Step(1.0 / 60);
        const Image image = ScreenCapture::CaptureScreenshotAsImage();
        benchmark::DoNotOptimize(image.rgba.data());
    }
    const RenderStats stats = Graphics::lastFrameStats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["objects"] = stats.objects;
    state.counters["culled"] = stats.culled;
    state.SetItemsProcessed(state.iterations());
}

void BM_RenderBlocksAsObjects(benchmark::State& state) {
    SetConsoleLogging(false);
    Context context;
    AddCameraAndLights();
    Material* material = Material::Create("Standard");
    Mesh* cube = Mesh::Primitive(PrimitiveType::Cube);
    for (int i = 0; i < kBlocks; ++i) {
        float height = 1;
        GameObject* block = GameObject::Create("block");
        block->transform()->SetPosition(BlockCenter(i, height));
        block->transform()->SetLocalScale({1, height, 1});
        block->AddComponent<MeshFilter>()->SetSharedMesh(cube);
        block->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    Measure(state, context);
}
BENCHMARK(BM_RenderBlocksAsObjects)->Unit(benchmark::kMillisecond);

void BM_RenderBlocksMerged(benchmark::State& state) {
    SetConsoleLogging(false);
    Context context;
    AddCameraAndLights();
    Material* material = Material::Create("Standard");
    constexpr int kPerMesh = 1000;
    for (int first = 0; first < kBlocks; first += kPerMesh) {
        std::vector<MeshBlock> blocks;
        for (int i = first; i < first + kPerMesh; ++i) {
            float height = 1;
            const Vector3 center = BlockCenter(i, height);
            blocks.push_back({center, {1, height, 1}, Color(0.5f, 0.6f, 0.4f, 1)});
        }
        GameObject* chunk = GameObject::Create("chunk");
        chunk->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreateBlocks(blocks));
        chunk->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    Measure(state, context);
}
BENCHMARK(BM_RenderBlocksMerged)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

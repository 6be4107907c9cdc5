/*
 * Runs small visual and audio behaviours for a counted number of frames and checks what they did
 * to their objects. The fixture gives each test its own engine Context and a log capture, so a
 * component that lacks something it needs can be checked by its message. Most tests step by 0.25
 * s, which floating point holds without rounding, so timers fall on predictable frames. Settings
 * and child objects are in place before the step that first uses them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/change_sprite.h"
#include "core/constructor_delay.h"
#include "core/destructor_delay.h"
#include "core/light_flicker.h"
#include "core/ping_pong_scaler.h"
#include "core/platform_generator_manager.h"
#include "core/platform_module_controller.h"
#include "core/play_audio.h"
#include "core/play_audio_delayed.h"
#include "core/rotate_levels.h"
#include "core/sine_scaler.h"
#include "core/spin_local.h"
#include "core/ui_particle_spawner.h"
#include "core/zbuffer_fix.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"

namespace game::cosmetic_test {

using engine::GameObject;

// Both members are built anew for each test, so game time starts over and no message of another
// test can satisfy a Contains check.
class CosmeticTest : public ::testing::Test {
protected:
    // Some tests provoke warnings on purpose. With the console off the capture still receives
    // them.
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    engine::Context context;
    engine::LogCapture capture;
};

TEST_F(CosmeticTest, LightFlickerTogglesEveryIntervalAndNeedsALight) {
    GameObject* lamp = GameObject::Create("lamp");
    auto* light = lamp->AddComponent<engine::Light>();
    lamp->AddComponent<LightFlicker>()->interval = 1;

    context.Step(0.25);
    EXPECT_FALSE(light->enabled()) << "off at start";
    // The clock reads 1.25 s here and 2.25 s at the next check, one interval apart, so the light
    // must have changed state between them.
    context.StepFrames(4, 0.25);
    EXPECT_TRUE(light->enabled()) << "on after 1 s";
    context.StepFrames(4, 0.25);
    EXPECT_FALSE(light->enabled()) << "off after 2 s";

    GameObject::Create("dark")->AddComponent<LightFlicker>();
    context.Step(0.25);
    EXPECT_TRUE(capture.Contains("There was no light in the gameobject"));
}

TEST_F(CosmeticTest, ParticleSpawnerSpawnsOnePerFrameInTimeAndRemovesEach) {
    GameObject* spawner = GameObject::Create("spawner");
    // The lists run in parallel: entry i of each holds the original, the place, the lifetime and
    // the spawn time of particle i. currentObj is both the number spawned so far and the index of
    // the next one.
    auto* particles = spawner->AddComponent<_UIParticleSpawner>();
    for (int i = 0; i < 3; ++i) {
        GameObject* original = context.CreateTemplateObject("spark" + std::to_string(i));
        GameObject* spot = GameObject::Create("spot" + std::to_string(i));
        spot->transform()->SetPosition({static_cast<float>(i), 5, 0});
        particles->particleList.push_back(original);
        particles->customPositions.push_back(spot->transform());
        particles->particleDestroyTime.push_back(1);
    }
    // The first two are due at once, yet a frame spawns only one of them. The third has to wait
    // for 2 s.
    particles->particleSpawnTime = {0, 0, 2};

    context.Step(0.25);
    ASSERT_EQ(particles->currentObj, 1) << "the first in the first frame";
    ASSERT_TRUE(particles->particleInternalList[0]);
    EXPECT_EQ(particles->particleInternalList[0]->transform()->position(),
              (engine::Vector3{0, 5, 0}));
    context.Step(0.25);
    EXPECT_EQ(particles->currentObj, 2) << "the second in the next frame, not the same one";
    context.StepFrames(5, 0.25); // 1.75 s
    EXPECT_EQ(particles->currentObj, 2);
    // The first particle appeared at 0.25 s and lives for 1 s, so it is gone by 1.75 s. Its entry
    // stays in the list and reads as false, which keeps the later indices valid.
    EXPECT_FALSE(particles->particleInternalList[0]) << "removed after its destroy time";
    context.Step(0.25); // 2 s
    EXPECT_EQ(particles->currentObj, 3);
    ASSERT_TRUE(particles->particleInternalList[2]);
    EXPECT_EQ(particles->particleInternalList[2]->transform()->position().x, 2);
    context.StepFrames(4, 0.25);
    EXPECT_EQ(particles->currentObj, 3) << "stops once all are spawned";
}

TEST_F(CosmeticTest, ParticleSpawnerWithAShortTimeListStopsWithAWarning) {
    auto* particles = GameObject::Create("spawner")->AddComponent<_UIParticleSpawner>();
    particles->particleList = {context.CreateTemplateObject("a"),
                               context.CreateTemplateObject("b")};
    // One time for two particles. The first still spawns, although the position and lifetime lists
    // are empty; the second has no time to wait for, so currentObj stays at 1.
    particles->particleSpawnTime = {0};
    context.StepFrames(3, 0.25);
    EXPECT_EQ(particles->currentObj, 1);
    EXPECT_TRUE(capture.Contains("no spawn time for particle 1"));
}

TEST_F(CosmeticTest, PingPongScalerSwingsAMirroredScaleWithItsPeriod) {
    GameObject* badge = GameObject::Create("badge");
    badge->transform()->SetLocalScale({-1, 1, 1});
    auto* scaler = badge->AddComponent<PingPongScaler>();
    context.Step(0.25);
    // The smallest size is kept without its sign and the sign is remembered per axis, so a
    // mirrored object stays mirrored while it grows.
    EXPECT_EQ(scaler->MinX, 1);
    EXPECT_TRUE(scaler->xIsNegative);
    EXPECT_FALSE(scaler->yIsNegative);

    struct Case {
        float time;
        float size;
    };
    // The size climbs from 1 to 2 in one second and falls back in the next. 1.5 s is half a second
    // into the fall and gives 1.5, and 3 s is one full period of 2 s plus 1 s, which gives 2.
    for (const Case c :
         {Case{0, 1}, Case{0.5f, 1.5f}, Case{1, 2}, Case{1.5f, 1.5f}, Case{2, 1}, Case{3, 2}}) {
        EXPECT_FLOAT_EQ(scaler->SizeAt(c.time), c.size) << "at " << c.time << " s";
    }
    const engine::Vector3 scale = badge->transform()->localScale();
    EXPECT_LE(scale.x, -1);
    EXPECT_GE(scale.x, -2);
    EXPECT_EQ(scale.y, -scale.x);
    EXPECT_EQ(scale.z, -scale.x) << "a 3D object scales z too";

    scaler->ScaleTime = 0;
    EXPECT_EQ(scaler->SizeAt(1), 1) << "no scale time holds the smallest size";
}

TEST_F(CosmeticTest, PlatformModulesRunLikeAConveyor) {
    GameObject* managerObj = GameObject::Create("manager");
    auto* manager = managerObj->AddComponent<PlatformGeneratorManager>();
    GameObject* action = GameObject::Create("action");
    action->transform()->SetPosition({100, 0, 0});
    GameObject* origin = GameObject::Create("origin");
    // y and z differ from the module's own, so copying the whole origin position would show in the
    // last check.
    origin->transform()->SetPosition({-20, 9, 9});
    manager->actionPivot = action->transform();
    manager->originPivot = origin->transform();
    // The instance is available as soon as the component is added, before a first step.
    EXPECT_EQ(PlatformGeneratorManager::instance(), manager);

    GameObject* module = GameObject::Create("module");
    module->transform()->SetPosition({0, 2, 3});
    module->AddComponent<PlatformModuleController>();

    context.StepFrames(60, 1.0 / 60);
    EXPECT_FLOAT_EQ(module->transform()->position().x, 60) << "60 units in a second at 60 fps";
    context.StepFrames(40, 1.0 / 60);
    EXPECT_FLOAT_EQ(module->transform()->position().x, 100);
    // The module moves 60 / 60 = 1 unit a frame and stands at the action pivot's x of 100 after
    // 100 frames. The jump comes in the next frame and adds no movement of its own, so x is -20
    // and not -19.
    context.Step(1.0 / 60);
    EXPECT_EQ(module->transform()->position(), (engine::Vector3{-20, 2, 3}))
        << "jumps back to the origin's x, keeping y and z";
}

TEST_F(CosmeticTest, ZbufferFixWritesDepthOnlyOnTheThirteenthMaterial) {
    for (const int count : {13, 12}) {
        GameObject* model = GameObject::Create("model");
        auto* renderer = model->AddComponent<engine::MeshRenderer>();
        std::vector<engine::Material*> materials;
        for (int i = 0; i < count; ++i) {
            materials.push_back(engine::Material::Create());
        }
        renderer->SetSharedMaterials(materials);
        auto* fix = model->AddComponent<ZbufferFix>();
        context.Step(0.25);
        const std::vector<engine::Material*> used = renderer->sharedMaterials();
        for (int i = 0; i < count; ++i) {
            // Slots count from 0, so the thirteenth material is slot 12. With 12 materials that
            // slot does not exist: nothing is written and _mat stays empty.
            const int expected = count == 13 && i == 12 ? 1 : 0;
            EXPECT_EQ(used[static_cast<std::size_t>(i)]->GetInt("_ZWrite"), expected)
                << count << " materials, slot " << i;
        }
        EXPECT_EQ(static_cast<bool>(fix->_mat), count == 13);
    }
}

TEST_F(CosmeticTest, DelaysSwitchOnTheVoxelEffectChildren) {
    GameObject* model = GameObject::Create("model");
    GameObject* constructor = GameObject::Create("Constructor");
    GameObject* destructor = GameObject::Create("Destructor");
    constructor->transform()->SetParent(model->transform());
    destructor->transform()->SetParent(model->transform());
    // Only the children are switched off. The delays sit on the model, which stays active so that
    // their time can run.
    constructor->SetActive(false);
    destructor->SetActive(false);
    model->AddComponent<ConstructorDelay>();
    model->AddComponent<DestructorDelay>()->Delay = 1;

    context.Step(0.25);
    context.Step(0.25);
    EXPECT_FALSE(constructor->activeSelf());
    // The delay counts from the first frame at 0.25 s, so 0.5 s ends at 0.75 s, and the
    // destructor's 1 s ends at 1.25 s.
    context.Step(0.25);
    EXPECT_TRUE(constructor->activeSelf()) << "after 0.5 s";
    EXPECT_FALSE(destructor->activeSelf());
    context.StepFrames(2, 0.25);
    EXPECT_TRUE(destructor->activeSelf()) << "after 1 s";

    GameObject::Create("bare")->AddComponent<ConstructorDelay>()->Delay = 0;
    context.StepFrames(2, 0.25);
    EXPECT_TRUE(capture.Contains("no child named \"Constructor\""));
}

TEST_F(CosmeticTest, SpinnersAndScalersFollowTheGameClock) {
    GameObject* spinner = GameObject::Create("spinner");
    // The roll of 90 degrees tips the spinner's up axis away from the world's, so a turn about the
    // wrong one would fail the check below.
    spinner->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 90));
    spinner->AddComponent<SpinLocal>();
    GameObject* level = GameObject::Create("level");
    auto* rotate = level->AddComponent<RotateLevels>();
    rotate->rotationSpeed = {0, 0, 20};
    GameObject* badge = GameObject::Create("badge");
    badge->AddComponent<engine::RectTransform>();
    auto* sine = badge->AddComponent<SineScaler>();
    sine->rate = 1;
    sine->midScale = 2;
    sine->ratio = 4;

    context.StepFrames(4, 0.25);
    const float t = engine::Time::time();
    // The scale swings around midScale by powers of ratio, between 2 / 4 = 0.5 and 2 * 4 = 8. At t
    // = 1 it is 2 * 4^0.841, about 6.42.
    const float expected = 2 * std::pow(4.0f, std::sin(t));
    EXPECT_FLOAT_EQ(badge->transform()->localScale().x, expected);
    EXPECT_EQ(badge->transform()->localScale().z, 0);
    EXPECT_FLOAT_EQ(sine->scale.y, expected);
    // Multiplying the turn on the right applies it in the spinner's own frame. The other order
    // would turn it about the world's up axis.
    EXPECT_NEAR(engine::Quaternion::Angle(spinner->transform()->rotation(),
                                          engine::Quaternion::Euler(0, 0, 90) *
                                              engine::Quaternion::Euler(0, 10, 0)),
                0, 0.05f)
        << "10 degrees in a second about its own up axis";
    EXPECT_NEAR(level->transform()->eulerAngles().z, 20, 0.05f);
}

TEST_F(CosmeticTest, AudioPlaysOnEnableOrAfterItsDelay) {
    // 44100 * 5 samples at 44100 a second last 5 s, longer than the test runs, so a started source
    // is still playing when it is checked.
    engine::AudioClip* clip = engine::AudioClip::Create("chime", 44100 * 5, 1, 44100);
    GameObject* bell = GameObject::Create("bell");
    auto* source = bell->AddComponent<engine::AudioSource>();
    source->SetClip(clip);
    // The object is inactive before PlayAudio is added, so that the later SetActive is what
    // enables the component.
    bell->SetActive(false);
    bell->AddComponent<PlayAudio>();
    EXPECT_FALSE(source->isPlaying());
    bell->SetActive(true);
    EXPECT_TRUE(source->isPlaying()) << "on enable";

    GameObject* horn = GameObject::Create("horn");
    auto* late = horn->AddComponent<engine::AudioSource>();
    late->SetClip(clip);
    horn->AddComponent<playAudioDelayed>()->timer = 1;
    context.StepFrames(3, 0.25);
    EXPECT_FALSE(late->isPlaying());
    // The checks at 0.75 s and 1.25 s lie on either side of the 1 s timer.
    context.StepFrames(2, 0.25);
    EXPECT_TRUE(late->isPlaying()) << "after 1 s";
}

TEST_F(CosmeticTest, ChangeSpritePicksAMaterialEachCheck) {
    GameObject* sign = GameObject::Create("sign");
    auto* renderer = sign->AddComponent<engine::MeshRenderer>();
    auto* sprite = sign->AddComponent<changeSprite>();
    sprite->checkTimer = 0.5f;
    sprite->mats = {engine::Material::Create(), engine::Material::Create()};
    // Fixes the next random draw. 0.9 falls in the upper half of the range, which picks the second
    // of the two materials.
    engine::Random::generator().ScriptNext({0.9f});
    context.Step(0.25);
    EXPECT_EQ(renderer->sharedMaterial(), nullptr);
    context.Step(0.25);
    EXPECT_EQ(renderer->sharedMaterial(), sprite->mats[1].get());
    // The timer starts again from 0 after a pick, so the next check is due another 0.5 s later.
    EXPECT_EQ(sprite->timer, 0);

    sprite->mats.clear();
    // Three frames make 0.75 s, enough to reach the next check with the empty list, which is
    // reported in the log.
    context.StepFrames(3, 0.25);
    EXPECT_TRUE(capture.Contains("needs materials and a mesh renderer"));
}

} // namespace game::cosmetic_test

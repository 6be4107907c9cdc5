/*
 * Sets up a camera rig and a player inside a private engine context, then checks what two mount
 * components do to scene objects, the camera and a damage zone. The fixture builds the rig before
 * the test creates the rider behaviour, which picks up its input component and camera transform
 * during its first step. Tests then write intents straight into the input component, advance time
 * in 0.1 s frames and read back activation flags, kick values and rotation. A step therefore comes
 * between creating the rider and the first press.
 */
#include <gtest/gtest.h>

#include "core/camera_kick.h"
#include "core/input_control.h"
#include "core/mounted_animal.h"
#include "core/mounted_animal_behaviour.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"

namespace game::third_person_mount_test {

using engine::GameObject;

class MountTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        player = GameObject::Create("FPS Player");
        input = player->AddComponent<InputControl>();
        input->SetEnabled(false); // the test sets the intents itself
        camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        // This link is the rider's route to the input component: the rig holds the player, and the
        // player holds the input.
        camera->AddComponent<CameraKick>()->playerObj = player;
        // Switched off so that its own updates cannot turn the camera. The rotation checks then
        // measure the rider alone.
        camera->GetComponent<CameraKick>()->SetEnabled(false);
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // Declared ahead of the log capture, so it is built before it and destroyed after it.
    engine::Context context;
    engine::LogCapture capture;
    GameObject* player = nullptr;
    GameObject* camera = nullptr;
    InputControl* input = nullptr;
};

TEST_F(MountTest, ActivatemountShowsTheChosenMountOnly) {
    auto* mount = GameObject::Create("switch")->AddComponent<MountedAnimal>();
    mount->mountanimal1 = GameObject::Create("horse");
    mount->mountanimal2 = GameObject::Create("camel");
    struct Case {
        int animal;
        bool first, second;
    };
    for (const Case c : {Case{1, true, false}, Case{2, false, true}, Case{3, false, false}}) {
        // Both mounts go off before each case, so the horse left on by animal 1 cannot blur the
        // result for animal 2. Animal 3 matches neither and must leave both off.
        mount->Deactivatemount();
        EXPECT_FALSE(mount->mountanimal1->activeSelf());
        EXPECT_FALSE(mount->mountanimal2->activeSelf());
        mount->activeAnimal = c.animal;
        mount->Activatemount();
        EXPECT_EQ(mount->mountanimal1->activeSelf(), c.first) << "animal " << c.animal;
        EXPECT_EQ(mount->mountanimal2->activeSelf(), c.second) << "animal " << c.animal;
    }
}

TEST_F(MountTest, AStampShakesTheCameraWhileTheDamageZoneIsLive) {
    GameObject* animal = GameObject::Create("mount");
    auto* source = animal->AddComponent<engine::AudioSource>();
    auto* rider = animal->AddComponent<mountedAnimalBehaviour>();
    // With 0.1 s frames the shake spans five frames, so the six frames stepped after the stamp,
    // 0.6 s in all, are enough to outlast it.
    rider->duration = 0.5f;
    rider->kickUpAmt = 4;
    rider->kickSideAmt = 2;
    rider->bounceDamageZone = GameObject::Create("zone");
    rider->bounceDamageZone->SetActive(false);
    rider->groundEffect = context.CreateTemplateObject("Dust");
    rider->spawnPoint = GameObject::Create("hoof")->transform();
    rider->firesnd = engine::AudioClip::Create("stamp", 22050, 1, 44100);
    context.Step(0.1);
    EXPECT_EQ(rider->InputComponent, input) << "collaborators from the camera rig's player";
    EXPECT_EQ(rider->mainCamTransform, camera->transform());

    input->jumpPress = true;
    context.Step(0.1);
    input->jumpPress = false;
    EXPECT_TRUE(rider->bounceDamageZone->activeSelf());
    // A range is checked rather than one value: with kickUpAmt at 4, 6 to 8 is 1.5 to 2 times the
    // amount.
    EXPECT_GE(rider->randYkick, 6);
    EXPECT_LE(rider->randYkick, 8);
    EXPECT_NE(camera->transform()->localRotation(), engine::Quaternion::identity());
    GameObject* dust = GameObject::Find("Dust(Clone)");
    // Stops the test here if no copy was spawned, since the next check dereferences the pointer.
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->transform()->parent(), animal->transform());
    EXPECT_GE(source->pitch(), 0.7f);

    context.StepFrames(6, 0.1);
    EXPECT_FALSE(rider->bounceDamageZone->activeSelf()) << "off once the shake is over";

    source->SetVolume(0);
    input->jumpPress = true;
    context.Step(0.1); // a muted source must not divide by its volume
    input->jumpPress = false;
    context.StepFrames(6, 0.1);
    EXPECT_FALSE(rider->bounceDamageZone->activeSelf());
}

TEST_F(MountTest, SteeringSwaysTheCameraOnlyWithKickAmounts) {
    auto* rider = GameObject::Create("mount")->AddComponent<mountedAnimalBehaviour>();
    context.Step(0.1);
    input->forwardHold = true;
    context.StepFrames(3, 0.1);
    EXPECT_EQ(camera->transform()->localRotation(), engine::Quaternion::identity())
        << "kick amounts of 0 give no camera motion";
    rider->kickUpAmt = 10;
    context.Step(0.1);
    // Steering uses a much smaller share of the amount than a stamp does: 10 gives 3, a factor of
    // 0.3.
    EXPECT_FLOAT_EQ(rider->randYkick, 3);
    EXPECT_GT(engine::Quaternion::Angle(camera->transform()->localRotation(),
                                        engine::Quaternion::identity()),
              0.1f);
}

} // namespace game::third_person_mount_test

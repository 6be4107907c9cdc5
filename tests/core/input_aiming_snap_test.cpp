/*
 * Checks that AimingSnap slows two SmoothMouseLook components while an enemy stands in front of
 * the camera, and gives them back their speed once it is gone. Each test declares an engine
 * Context, builds a Scene in it, steps frames and then reads the components' public fields. The
 * second test guards the opposite case, where nothing was sighted and the sensitivity belongs to
 * other code.
 */
#include <gtest/gtest.h>

#include "core/aiming_snap.h"
#include "core/smooth_mouse_look.h"
#include "engine/core/core.h"
#include "engine/physics/collider.h"

namespace game::input_aiming_snap_test {

using engine::GameObject;

constexpr double kFrame = 1.0 / 60.0;

struct Scene {
    Scene() {
        player = GameObject::Create("FPS Player");
        camera = GameObject::Create("Main Camera");
        camera->transform()->SetPosition({0, 1, 0});
        cameraLook = camera->AddComponent<SmoothMouseLook>();
        GameObject* snapObject = GameObject::Create("AimingSnap");
        // The snap object has a look of its own beside the camera's, because both are expected to
        // slow down and recover together.
        ownLook = snapObject->AddComponent<SmoothMouseLook>();
        snap = snapObject->AddComponent<AimingSnap>();
        snap->player = player;
        snap->cameraObject = camera;
        snap->snapSensitivity = 1.5f;
        snap->distanceToCheck = 20;
        enemy = GameObject::Create("Soldier");
        enemy->SetTag("Enemy");
        // Same height as the camera and 8 units along z, so well within the 20 units that are
        // checked.
        enemy->transform()->SetPosition({0, 1, 8});
        enemy->AddComponent<engine::BoxCollider>();
    }
    GameObject* player;
    GameObject* camera;
    GameObject* enemy;
    SmoothMouseLook* cameraLook;
    SmoothMouseLook* ownLook;
    AimingSnap* snap;
};

TEST(AimingSnap, SlowsTheLookOnAnEnemyAndRestoresItWhenTheRayLeaves) {
    engine::Context context;
    Scene scene;
    context.StepFrames(2, kFrame);
    EXPECT_TRUE(scene.snap->hasSeenEnemy);
    EXPECT_TRUE(scene.cameraLook->isSnapping);
    EXPECT_EQ(scene.cameraLook->currentEnemy.get(), scene.enemy);
    EXPECT_FLOAT_EQ(scene.cameraLook->sensitivityAmt, 1.5f);
    EXPECT_FLOAT_EQ(scene.ownLook->sensitivityAmt, 1.5f);

    scene.enemy->SetActive(false);
    context.StepFrames(2, kFrame);
    EXPECT_FALSE(scene.snap->hasSeenEnemy);
    EXPECT_FALSE(scene.cameraLook->isSnapping);
    EXPECT_FALSE(scene.cameraLook->currentEnemy);
    EXPECT_FLOAT_EQ(scene.cameraLook->sensitivityAmt, 4);
    EXPECT_FLOAT_EQ(scene.ownLook->sensitivityAmt, 4);
}

TEST(AimingSnap, WithoutASightingTheLookIsLeftAlone) {
    engine::Context context;
    Scene scene;
    scene.enemy->SetActive(false);
    // Lets the first frame pass before the sensitivity is written. A restore that ran on every
    // frame without an enemy would then turn the 2 back into 4.
    context.Step(kFrame);
    scene.cameraLook->sensitivityAmt = 2; // as the zoom sets it
    context.StepFrames(2, kFrame);
    EXPECT_FALSE(scene.snap->hasSeenEnemy);
    EXPECT_FLOAT_EQ(scene.cameraLook->sensitivityAmt, 2);
}

} // namespace game::input_aiming_snap_test

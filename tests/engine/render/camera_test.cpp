/*
 * Checks the camera's conversions between world, viewport and screen points, its matrices, its
 * rays and the choice of main camera against numbers worked out by hand. The fixture holds the
 * Context and sets a 1600 by 900 screen before each test, so MakeCamera can be called from the
 * first line of a test and the pixel values follow from that size. Tests that need another size
 * change the screen, the viewport rect or the target texture themselves.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/render.h"

namespace engine {
namespace {

// Compares component by component with an absolute tolerance, since the projections round in
// float. A failure prints the whole vector, not just the component that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString();
}

Camera* MakeCamera(const Vector3& position, const Vector3& euler = Vector3::zero()) {
    GameObject* obj = GameObject::Create("camera");
    obj->transform()->SetPosition(position);
    obj->transform()->SetEulerAngles(euler);
    return obj->AddComponent<Camera>();
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Graphics::SetScreenSize(1600, 900); }
    Context context;
};

TEST_F(CameraTest, PerspectiveWorldToScreenMatchesWorkedValues) {
    Camera* camera = MakeCamera(Vector3::zero());
    camera->SetFieldOfView(90); // tan(45) = 1: at distance 10 the view is 20 high, 35.6 wide
    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    // At distance 10 the 20 units of height fill 900 pixels, 45 a unit, so (5, 5) lands at 800 +
    // 225 and 450 + 225. At distance 4 a unit is 112.5 pixels, and y = -2 gives 450 - 225. The
    // third component is the distance in front of the camera.
    const Case cases[] = {
        {{0, 0, 10}, {800, 450, 10}},
        {{0, 10, 10}, {800, 900, 10}},
        {{-160.0f / 9.0f, 0, 10}, {0, 450, 10}},
        {{5, 5, 10}, {1025, 675, 10}},
        {{0, -2, 4}, {800, 225, 4}},
    };
    // Each case runs both ways; the way back needs the distance in z to pick one point along the
    // pixel's line.
    for (const Case& c : cases) {
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen);
        ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world);
    }
    ExpectNear(camera->WorldToViewportPoint({5, 5, 10}), {1025.0f / 1600, 0.75f, 10});
}

TEST_F(CameraTest, TurnedAndMovedCameraLooksAlongItsForward) {
    // Turned 90 degrees about y it looks along +x, with its right toward -z.
    Camera* camera = MakeCamera({1, 2, 3}, {0, 90, 0});
    camera->SetFieldOfView(90);

    ExpectNear(camera->WorldToScreenPoint({11, 2, 3}), {800, 450, 10});
    // Five units toward -z is five to the right of this camera: 800 + 5 * 45 = 1025.
    ExpectNear(camera->WorldToScreenPoint({11, 2, -2}), {1025, 450, 10});
    // View space looks down -z, as in OpenGL, so a point 10 ahead has z -10 here but +10 from
    // WorldToScreenPoint.
    ExpectNear(camera->worldToCameraMatrix().MultiplyPoint3x4({11, 2, 3}), {0, 0, -10});
    ExpectNear(camera->worldToCameraMatrix().MultiplyPoint3x4({1, 3, 3}), {0, 1, 0});
    EXPECT_LT(camera->WorldToScreenPoint({-9, 2, 3}).z, 0) << "behind the camera";
}

TEST_F(CameraTest, ProjectionMatrixIsTheOpenGlPerspective) {
    Camera* camera = MakeCamera(Vector3::zero());
    const Matrix4x4 p = camera->projectionMatrix(); // fov 60, 16:9, near 0.3, far 1000
    // With f = 1 / tan(30) = 1.732, the diagonal starts f / aspect, f. The depth terms are -(far +
    // near) / (far - near) and -2 far near / (far - near).
    EXPECT_NEAR(p(1, 1), 1.7320508f, 1e-5f);
    EXPECT_NEAR(p(0, 0), 1.7320508f * 9 / 16, 1e-5f);
    EXPECT_NEAR(p(2, 2), -1000.3f / 999.7f, 1e-5f);
    EXPECT_NEAR(p(2, 3), -600.0f / 999.7f, 1e-5f);
    EXPECT_FLOAT_EQ(p(3, 2), -1);
    EXPECT_FLOAT_EQ(p(3, 3), 0);
}

TEST_F(CameraTest, OrthographicMapsItsBoxOntoTheScreen) {
    Graphics::SetScreenSize(1000, 500);
    Camera* camera = MakeCamera(Vector3::zero());
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5); // 10 high, 20 wide

    // 500 pixels for 10 units is 50 a unit: 500 + 5 * 50 = 750 and 250 + 2.5 * 50 = 375, whatever
    // the distance.
    ExpectNear(camera->WorldToScreenPoint({5, 2.5f, 3}), {750, 375, 3});
    ExpectNear(camera->ViewportToWorldPoint({0, 0, 3}), {-10, -5, 3});
    const Ray ray = camera->ScreenPointToRay({750, 375, 0});
    // Orthographic rays are parallel, so the pixel moves the origin on the near plane and leaves
    // the direction alone.
    ExpectNear(ray.origin, {5, 2.5f, 0.3f});
    ExpectNear(ray.direction, {0, 0, 1});
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPointThroughThePixel) {
    Camera* camera = MakeCamera({0, 1, 0});
    camera->SetFieldOfView(90);

    const Ray centre = camera->ScreenPointToRay({800, 450, 0});
    ExpectNear(centre.origin, {0, 1, 0.3f});
    ExpectNear(centre.direction, {0, 0, 1});

    const Ray top = camera->ViewportPointToRay({0.5f, 1, 0});
    ExpectNear(top.direction, Vector3(0, 1, 1).normalized());
    // The top ray starts at (0, 1.3, 0.3), since at 45 degrees the near plane is as high as it is
    // far. Going 10 * sqrt(2) along it adds 10 to both y and z.
    ExpectNear(top.GetPoint(std::sqrt(2.0f) * 10), {0, 11.3f, 10.3f});
}

TEST_F(CameraTest, ViewportRectPlacesTheCameraOnPartOfTheScreen) {
    Camera* camera = MakeCamera(Vector3::zero());
    camera->SetRect(Rect(0.5f, 0, 0.5f, 1));

    EXPECT_EQ(camera->pixelRect(), Rect(800, 0, 800, 900));
    EXPECT_EQ(camera->pixelWidth(), 800);
    EXPECT_NEAR(camera->aspect(), 800.0f / 900.0f, 1e-6f);
    // Screen points count from the whole screen's corner: the middle of the right half is 800 +
    // 400.
    ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {1200, 450, 10});

    camera->SetRect(Rect(0.8f, -1, 0.5f, 3)); // clipped to the screen
    const Rect clipped = camera->rect();
    EXPECT_FLOAT_EQ(clipped.x, 0.8f);
    EXPECT_FLOAT_EQ(clipped.y, 0);
    EXPECT_NEAR(clipped.width, 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(clipped.height, 1);
}

TEST_F(CameraTest, TargetTextureGivesTheCameraItsSize) {
    Camera* camera = MakeCamera(Vector3::zero());
    camera->SetTargetTexture(RenderTexture::Create(256, 128));
    EXPECT_EQ(camera->pixelWidth(), 256);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 5}), {128, 64, 5});
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    Camera* plain = MakeCamera(Vector3::zero());
    EXPECT_EQ(Camera::main(), nullptr);

    Camera* first = MakeCamera(Vector3::zero());
    first->gameObject()->SetTag("MainCamera");
    Camera* second = MakeCamera(Vector3::zero());
    second->gameObject()->SetTag("MainCamera");

    EXPECT_EQ(Camera::main(), first);
    // The count takes in the untagged camera too.
    EXPECT_EQ(Camera::allCamerasCount(), 3);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Deactivating the object takes its camera out just as disabling the component does.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{plain});
}

TEST_F(CameraTest, ABadFieldOfViewIsRefused) {
    Camera* camera = MakeCamera(Vector3::zero());
    LogCapture log;
    camera->SetFieldOfView(0);
    camera->SetFieldOfView(200);
    // Both refused values leave the default of 60 in place, and each logs one error.
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 60);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

} // namespace
} // namespace engine

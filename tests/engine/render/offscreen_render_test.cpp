// Scenes drawn off-screen and checked at a few pixels. They need a GL context; without one
// they are skipped.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/render.h"

namespace engine {
namespace {

// The view is twice as wide as it is high, and the pixel most tests look at, (32, 16), is its
// middle.
constexpr int kWidth = 64;
constexpr int kHeight = 32;

// Channels from 0 to 255. Alpha is left out; a test that needs it reads the image's bytes.
struct Rgb {
    int r, g, b;
};

// The pixel x from the left, y from the top.
Rgb PixelAt(const Image& image, int x, int y) {
    // Rows run from the top, with four bytes a pixel: (5, 5) in a picture 64 wide starts at byte
    // (5 * 64 + 5) * 4 = 1300. Nothing is checked here, so the pixel must lie inside the image.
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

::testing::AssertionResult Near(const Image& image, int x, int y, Rgb expected, int tolerance = 3) {
    // Comes before PixelAt, so a picture that is too small fails the test with a message instead
    // of being read past its end. Only the upper edges are checked; callers pass coordinates from
    // zero up.
    if (image.width <= x || image.height <= y) {
        return ::testing::AssertionFailure() << "no pixel (" << x << ", " << y << ")";
    }
    const Rgb p = PixelAt(image, x, y);
    // Each channel may be off by the tolerance on its own, which leaves room for rounding while
    // drawing.
    if (std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance &&
        std::abs(p.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is (" << p.r << ", " << p.g << ", " << p.b
           << "), expected (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// Gives each test a Context, a small screen and a few builders for the scene. A test sets up
// objects, calls Draw and looks at pixels; it can then change the scene and call Draw again, since
// each call captures a new picture.
class OffscreenRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests can rely on a GL
        // context being there.
        if (!Graphics::OffscreenAvailable()) {
            GTEST_SKIP() << "no off-screen GL context on this machine";
        }
        Graphics::SetScreenSize(kWidth, kHeight);
        // Ambient light of 0.2 leaves an unlit side of a white object at 0.2 * 255 = 51, the value
        // the light tests look for.
        RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f, 1));
    }

    // A camera at the origin looking along +z that clears to clearColor.
    Camera* MakeCamera(const Color& clearColor = Color::black()) {
        GameObject* obj = GameObject::Create("Main Camera");
        obj->SetTag("MainCamera");
        auto* camera = obj->AddComponent<Camera>();
        // A plain colour makes every pixel that no object covers predictable.
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(clearColor);
        return camera;
    }

    // A white unlit quad facing the camera, size units across, at distance on the z axis.
    GameObject* MakeQuad(float distance, float size, const char* shader = "Unlit/Color") {
        GameObject* quad = CreatePrimitive(PrimitiveType::Quad);
        quad->transform()->SetPosition({0, 0, distance});
        quad->transform()->SetLocalScale({size, size, 1});
        // Each quad gets a new material, so a test may change it through sharedMaterial() without
        // touching other objects.
        quad->GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(shader));
        return quad;
    }

    Image Draw() { return ScreenCapture::CaptureScreenshotAsImage(); }

    Context context;
};

TEST_F(OffscreenRenderTest, CamerasClearTheirViewportsInDepthOrder) {
    MakeCamera(Color(0.2f, 0.4f, 0.6f, 1));
    Camera* right = MakeCamera(Color::green());
    // The right half starts at pixel 32, so the checks at 30 and 34 lie just on either side of the
    // border.
    right->SetRect(Rect(0.5f, 0, 0.5f, 1));
    right->SetDepth(1);
    // Covers the whole screen in red, so if it were drawn later than the others, red would show in
    // the checks below.
    Camera* hidden = MakeCamera(Color::red());
    hidden->SetDepth(-1); // drawn first, then covered

    const Image image = Draw();

    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    // 0.2, 0.4 and 0.6 of 255.
    EXPECT_TRUE(Near(image, 5, 5, {51, 102, 153}));
    EXPECT_TRUE(Near(image, 30, 28, {51, 102, 153}));
    EXPECT_TRUE(Near(image, 34, 5, {0, 255, 0}));
    EXPECT_TRUE(Near(image, 60, 28, {0, 255, 0}));
    EXPECT_EQ(image.rgba[3], 255) << "screenshots are opaque";
}

TEST_F(OffscreenRenderTest, LitBoxTakesAmbientAndTheLightsThatReachIt) {
    MakeCamera();
    GameObject* box = CreatePrimitive(PrimitiveType::Cube);
    box->transform()->SetPosition({0, 0, 3});
    GameObject* sun = GameObject::Create("sun");
    auto* light = sun->AddComponent<Light>();
    light->SetType(LightType::Directional);
    light->SetIntensity(0.5f);

    struct Case {
        const char* what;
        Vector3 lightEuler;
        int lightMask;
        int expected; // grey level of the face toward the camera
    };
    // The near face looks toward -z and an unturned light shines along +z, straight at it. Ambient
    // and light add up: 0.7 * 255 = 178.5, and at 60 degrees 0.2 + 0.5 * 0.5 = 0.45 gives 115. The
    // mask ~1 clears bit 0, the layer the box is on by default.
    const Case cases[] = {
        {"shining straight at the face: ambient 0.2 + 0.5", {0, 0, 0}, -1, 179},
        {"shining across the face: ambient only", {0, 90, 0}, -1, 51},
        {"shining from behind the box: ambient only", {0, 180, 0}, -1, 51},
        {"its culling mask leaves the box out", {0, 0, 0}, ~1, 51},
        {"at 60 degrees: 0.2 + 0.5 cos 60", {60, 0, 0}, -1, 115},
    };
    for (const Case& c : cases) {
        // Angle and mask are set in every case, so no case depends on the one before it.
        sun->transform()->SetEulerAngles(c.lightEuler);
        light->SetCullingMask(c.lightMask);
        const Image image = Draw();
        EXPECT_TRUE(Near(image, 32, 16, {c.expected, c.expected, c.expected})) << c.what;
        EXPECT_TRUE(Near(image, 2, 2, {0, 0, 0})) << "clear around the box: " << c.what;
    }
}

TEST_F(OffscreenRenderTest, PointLightLightsOnlyWithinItsRange) {
    MakeCamera();
    GameObject* box = CreatePrimitive(PrimitiveType::Cube);
    // The face toward the camera is at z 2.5, half a unit in front of the centre.
    box->transform()->SetPosition({0, 0, 3});
    box->GetComponent<MeshRenderer>()->material()->SetColor(Color::red());
    auto* lamp = GameObject::Create("lamp")->AddComponent<Light>();
    lamp->SetColor(Color::red());
    lamp->SetRange(1);

    lamp->transform()->SetPosition({0, 0, 0.5f}); // two units from the face
    // Out of range, the lamp adds nothing and the red box shows ambient light alone.
    EXPECT_TRUE(Near(Draw(), 32, 16, {51, 0, 0}));

    // Now 0.2 units from the face and well within the range of 1.
    lamp->transform()->SetPosition({0, 0, 2.3f});
    const Rgb lit = PixelAt(Draw(), 32, 16);
    // Only a lower limit well above the ambient 51 is checked, so the exact falloff with distance
    // is left open. Green stays zero because both the box and the light are red.
    EXPECT_GT(lit.r, 90);
    EXPECT_EQ(lit.g, 0);
}

TEST_F(OffscreenRenderTest, FogTintsWhatIsFarAway) {
    MakeCamera(Color::black());
    // At distance 50 the view is about 58 units high and 115 wide, so the quad fills it and the
    // fog colours what is seen at the centre.
    MakeQuad(50, 200);
    RenderSettings::SetFogColor(Color::red());
    struct Case {
        const char* what;
        bool fog;
        FogMode mode;
        float density, start, end;
        Rgb expected;
    };
    // White fades toward red, so red stays at 255 and the other channels show what is left of the
    // quad. Linear fog leaves (100 - 50) / 100 = 0.5, or 128. Exponential leaves exp(-0.02 * 50) =
    // 0.368, or 94, and squared exp(-(0.01 * 50)^2) = 0.779, or 199.
    const Case cases[] = {
        {"no fog", false, FogMode::Linear, 0, 0, 10, {255, 255, 255}},
        {"beyond the end of linear fog", true, FogMode::Linear, 0, 0, 10, {255, 0, 0}},
        {"before the start of linear fog", true, FogMode::Linear, 0, 60, 100, {255, 255, 255}},
        {"linear, halfway", true, FogMode::Linear, 0, 0, 100, {255, 128, 128}},
        {"exponential: exp(-1) of the colour left",
         true,
         FogMode::Exponential,
         0.02f,
         0,
         0,
         {255, 94, 94}},
        {"exponential squared: exp(-0.25)",
         true,
         FogMode::ExponentialSquared,
         0.01f,
         0,
         0,
         {255, 199, 199}},
    };
    for (const Case& c : cases) {
        // All the fog settings are written in each case, including those its mode does not use, so
        // nothing is left over from the previous row.
        RenderSettings::SetFog(c.fog);
        RenderSettings::SetFogMode(c.mode);
        RenderSettings::SetFogDensity(c.density);
        RenderSettings::SetFogStartDistance(c.start);
        RenderSettings::SetFogEndDistance(c.end);
        EXPECT_TRUE(Near(Draw(), 32, 16, c.expected)) << c.what;
    }
}

TEST_F(OffscreenRenderTest, SpriteDrawsItsPictureBlendedAndFlipped) {
    Camera* camera = MakeCamera(Color::black());
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(2); // the view is 8 x 4 units, 8 pixels a unit
    camera->transform()->SetPosition({0, 0, -10});
    Texture2D* texture = Texture2D::Create(4, 2);
    // Point filtering keeps the edge between red and blue sharp; smoothing would mix the two near
    // the middle.
    texture->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 2; ++y) {
        texture->SetPixel(0, y, Color::red());
        texture->SetPixel(1, y, Color::red());
        texture->SetPixel(2, y, Color::blue());
        texture->SetPixel(3, y, Color::blue());
    }
    texture->Apply();
    auto* sprite = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
    // One texture pixel a unit makes the sprite 4 by 2 units, or 32 by 16 screen pixels, and the
    // pivot puts its middle at the object's position.
    sprite->SetSprite(Sprite::Create(texture, Rect(0, 0, 4, 2), {0.5f, 0.5f}, 1));

    Image image = Draw(); // the sprite covers x 16..48, y 8..24
    // Pixel 24 is one unit left of the centre, in the middle of the red half; pixel 40 is its
    // mirror image in the blue one.
    EXPECT_TRUE(Near(image, 24, 16, {255, 0, 0}));
    EXPECT_TRUE(Near(image, 40, 16, {0, 0, 255}));
    EXPECT_TRUE(Near(image, 8, 16, {0, 0, 0}));
    EXPECT_TRUE(Near(image, 32, 4, {0, 0, 0}));

    sprite->flipX = true;
    // Half alpha over black halves the colour: 127.5, rounded to 128. The flip is checked in the
    // same picture, by blue now being on the left.
    sprite->color = Color(1, 1, 1, 0.5f);
    image = Draw();
    EXPECT_TRUE(Near(image, 24, 16, {0, 0, 128}));
    EXPECT_TRUE(Near(image, 40, 16, {128, 0, 0}));
}

TEST_F(OffscreenRenderTest, CameraDrawsIntoATextureOthersShow) {
    MakeCamera(Color::black());
    RenderTexture* target = RenderTexture::Create(16, 16);
    GameObject* mirror = GameObject::Create("mirror camera");
    // Far above the scene, so this camera does not see the quad that shows its own texture and its
    // picture is the plain clear colour.
    mirror->transform()->SetPosition({0, 1000, 0});
    auto* mirrorCamera = mirror->AddComponent<Camera>();
    mirrorCamera->SetClearFlags(CameraClearFlags::SolidColor);
    mirrorCamera->SetBackgroundColor(Color::magenta());
    mirrorCamera->SetTargetTexture(target);
    // The main camera has the lower depth, yet the texture must be filled before the quad is drawn
    // for magenta to appear in the same picture.
    mirrorCamera->SetDepth(5); // texture cameras draw first whatever their depth
    // At distance 5 the view is about 5.8 units high, so a quad of 4 leaves a black margin for the
    // check at (2, 2).
    GameObject* screen = MakeQuad(5, 4, "Unlit/Texture");
    screen->GetComponent<MeshRenderer>()->sharedMaterial()->SetMainTexture(target);

    const Image image = Draw();

    EXPECT_TRUE(Near(image, 32, 16, {255, 0, 255}));
    EXPECT_TRUE(Near(image, 2, 2, {0, 0, 0}));
    const Image texture = target->ReadPixels();
    ASSERT_EQ(texture.width, 16);
    EXPECT_TRUE(Near(texture, 8, 8, {255, 0, 255}));
}

TEST_F(OffscreenRenderTest, CullingMaskAndDisabledRenderersHideObjects) {
    Camera* camera = MakeCamera(Color::black());
    GameObject* quad = MakeQuad(5, 4);
    EXPECT_TRUE(Near(Draw(), 32, 16, {255, 255, 255}));
    // Visibility tells the result of the last drawing, so it is read after each Draw.
    EXPECT_TRUE(quad->GetComponent<MeshRenderer>()->isVisible());

    quad->SetLayer(8);
    // Clears bit 8 alone: the camera skips the quad's new layer and still draws the others.
    camera->SetCullingMask(~(1 << 8));
    EXPECT_TRUE(Near(Draw(), 32, 16, {0, 0, 0}));
    EXPECT_FALSE(quad->GetComponent<MeshRenderer>()->isVisible());

    // Full mask again, so that only the disabled renderer can be what hides the quad.
    camera->SetCullingMask(-1);
    quad->GetComponent<MeshRenderer>()->SetEnabled(false);
    EXPECT_TRUE(Near(Draw(), 32, 16, {0, 0, 0}));
}

TEST_F(OffscreenRenderTest, ParticlesDrawAsBillboardsFacingTheCamera) {
    Camera* camera = MakeCamera(Color::black());
    // The camera is turned while the particle system is not, so the picture has to face the camera
    // by itself.
    camera->transform()->SetEulerAngles({0, 30, 0});
    auto* system = GameObject::Create("puff")->AddComponent<ParticleSystem>();
    system->transform()->SetPosition(camera->transform()->forward() * 5);
    // With no start on awake, no speed and no radius, the one particle from Emit stays where the
    // system is, five units ahead of the camera. No frame is stepped before drawing.
    system->main().playOnAwake = false;
    system->main().startSpeed = 0;
    system->main().startSize = 2;
    system->main().startColor = MinMaxGradient(Color::yellow());
    system->shape().radius = 0;
    Material* unlit = Material::Create("Particles/Alpha Blended");
    system->GetComponent<ParticleSystemRenderer>()->SetSharedMaterial(unlit);
    system->Emit(1);

    const Image image = Draw();

    // This yellow is not pure: its green is a little below full and its blue a little above zero.
    EXPECT_TRUE(Near(image, 32, 16, {255, 235, 4}, 4));
    EXPECT_TRUE(Near(image, 2, 2, {0, 0, 0}));
}

TEST_F(OffscreenRenderTest, CaptureCameraFillsThePictureWithThatCameraAlone) {
    MakeCamera(Color::red());
    Camera* other = MakeCamera(Color::blue());
    // The small rect must not matter: the capture is filled from corner to corner, as the two
    // checks near opposite corners show, and the red camera is left out.
    other->SetRect(Rect(0, 0, 0.25f, 0.25f));

    const Image image = ScreenCapture::CaptureCamera(*other, 20, 10);

    ASSERT_EQ(image.width, 20);
    EXPECT_TRUE(Near(image, 1, 1, {0, 0, 255}));
    EXPECT_TRUE(Near(image, 18, 8, {0, 0, 255}));
}

TEST_F(OffscreenRenderTest, ScreenshotsBecomePngFiles) {
    MakeCamera(Color(0.2f, 0.4f, 0.6f, 1));
    const std::filesystem::path folder(context.dataFolder());

    ScreenCapture::CaptureScreenshot((folder / "frame.png").string());
    // CaptureScreenshot is a request that the next frame carries out, so the file is read after
    // this step. RenderToPng draws at once, at its own size, and reports success.
    context.Step(0.02);
    ASSERT_TRUE(RenderToPng((folder / "big.png").string(), 40, 20));

    const std::optional<Image> frame = ReadPng(folder / "frame.png");
    // The optional must hold an image before it is dereferenced below, so a failed read ends the
    // test here.
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, kWidth);
    EXPECT_TRUE(Near(*frame, 10, 10, {51, 102, 153}));
    const std::optional<Image> big = ReadPng(folder / "big.png");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->width, 40);
    EXPECT_EQ(big->height, 20);
    EXPECT_EQ(Graphics::screenWidth(), kWidth) << "the screen size is left as it was";
}

TEST_F(OffscreenRenderTest, RenderFrameDrawsIntoTheCurrentContextAndServesScreenshots) {
    // What the desktop loop does with its window's context; here the off-screen one is
    // current, and its default framebuffer is 16 x 16.
    MakeCamera(Color::red());
    const std::filesystem::path shot = std::filesystem::path(context.dataFolder()) / "desk.png";
    // The request waits for the next drawn frame, here the RenderFrame call below, with no step in
    // between.
    ScreenCapture::CaptureScreenshot(shot.string());

    Graphics::RenderFrame(16, 16);

    // RenderFrame takes over the size it is given, replacing the 64 by 32 from SetUp.
    EXPECT_EQ(Graphics::screenWidth(), 16);
    EXPECT_GE(Graphics::lastFrameStats().cameras, 1);
    const std::optional<Image> image = ReadPng(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 16);
    EXPECT_TRUE(Near(*image, 8, 8, {255, 0, 0}));
}

TEST_F(OffscreenRenderTest, TerrainIsDrawnUnderTheCamera) {
    Camera* camera = MakeCamera(Color::black());
    // The ground measures 20 by 20 in x and z, so 10 and 10 is half of each, and the camera's
    // height of 5 is above the terrain's height of 4.
    camera->transform()->SetPosition({10, 5, 10});
    camera->transform()->SetEulerAngles({90, 0, 0}); // looking down
    auto* terrain = GameObject::Create("ground")->AddComponent<Terrain>();
    terrain->SetTerrainData(TerrainData::Create(9, {20, 4, 20}));
    Material* flat = Material::Create("Unlit/Color");
    // An unlit material shows its exact colour, so the check needs no light and does not depend on
    // the terrain's normals.
    flat->SetColor(Color::green());
    terrain->SetMaterialTemplate(flat);

    EXPECT_TRUE(Near(Draw(), 32, 16, {0, 255, 0}));
}

} // namespace
} // namespace engine

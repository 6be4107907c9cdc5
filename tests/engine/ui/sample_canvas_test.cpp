// A sample canvas drawn off-screen over a 3D frame: Chinese and Latin text, rich text, buttons,
// a slider, filled images, a toggle, an input field, and an immediate-mode button.
//
// With TESSERA_UI_SAMPLE set to a file name it also writes the picture there; the documentation's
// picture is made, from the repository root, with
//     TESSERA_UI_SAMPLE=docs/images/ui-sample.png <build>/engine/test_engine_ui
//         --gtest_filter=UiSampleTest.*

#include <cmath>
#include <cstdlib>

#include "engine/render/render.h"
#include "engine/window/screen.h"
#include "tests/engine/ui/ui_testing.h"

namespace engine {

class SampleGui final : public Behaviour {
    TESSERA_TYPE(SampleGui, Behaviour)
public:
    void OnGUI() override {
        // The box covers x 16 to 206 and y 16 to 90 from the top-left corner. The drawing test
        // reads pixel (20, 20), which is inside the box but clear of the button that starts at
        // (30, 46).
        GUI::Box(Rect(16, 16, 190, 74), "GUI 即时模式");
        GUI::Button(Rect(30, 46, 160, 32), "按钮 Button");
    }
};

TESSERA_REFLECT(SampleGui) {}

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 600;

// The channels are ints, not bytes, so that Close can subtract them and get a negative difference.
struct Rgb {
    int r, g, b;
};

// x from the left, y from the top.
Rgb PixelAt(const Image& image, int x, int y) {
    // Four bytes per pixel, rows from the top. In a picture 960 wide, (20, 20) starts at (20 * 960
    // + 20) * 4 = 76880. Nothing is checked here, so the caller must pass a point inside the
    // picture.
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// Each channel must be within the tolerance by itself, limits included. With the default 12, a
// wanted red of 77 accepts 65 to 89.
bool Close(const Rgb& a, const Rgb& b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A soft-edged disc: what a round cooldown dial is drawn from.
Sprite* DiscSprite() {
    constexpr int size = 128;
    Texture2D* texture = Texture2D::Create(size, size);
    texture->SetWrapMode(TextureWrapMode::Clamp);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The distance runs from the middle of this pixel to the middle of the texture. Alpha
            // is 63 - d held to 0..1: solid up to a radius of 62, gone from 63 on, with a
            // one-pixel ramp between. The outermost pixels are at least 63.5 away, so the border
            // is fully transparent.
            const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f);
            texture->SetPixel(x, y, Color(1, 1, 1, Mathf::Clamp01(size / 2.0f - 1 - d)));
        }
    }
    texture->Apply();
    return Sprite::Create(texture, Rect(0, 0, size, size), {0.5f, 0.5f});
}

RectTransform* At(GameObject* obj, const Vector2& anchored, const Vector2& size) {
    auto* rect = obj->GetComponent<RectTransform>();
    // The size delta is the real size only while the rect's two anchors coincide. The health bar
    // in BuildScene stretches its anchors, so it sets its delta itself and does not come through
    // here.
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(anchored);
    return rect;
}

ui::Text* Label(RectTransform* parent, const std::string& text, int size, const Color& color,
                const Vector2& anchored, const Vector2& box,
                TextAnchor anchor = TextAnchor::MiddleLeft) {
    GameObject* obj = ui::DefaultControls::CreateText(parent, text);
    At(obj, anchored, box);
    auto* label = obj->GetComponent<ui::Text>();
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(anchor);
    return label;
}

void StyleButton(GameObject* button, const Color& color, const std::string& label) {
    button->GetComponent<ui::Image>()->SetColor(color);
    // The label is a child of the button, not a component on it. Both it and the Image are used
    // without a check, so the object must come from CreateButton or be built the same way.
    auto* text = button->GetComponentInChildren<ui::Text>();
    text->SetText(label);
    text->SetFontSize(20);
    text->SetColor(Color::white());
    auto* edge = button->AddComponent<ui::Outline>();
    edge->effectColor = Color(0, 0, 0, 0.6f);
}

class UiSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so BuildScene and the capture are
        // not reached without a GL context.
        if (!Graphics::OffscreenAvailable()) {
            GTEST_SKIP() << "no off-screen GL context on this machine";
        }
        // Both sizes are set before the scene is built and must match kWidth and kHeight, because
        // PixelOf flips y with kHeight and the tests check the picture's width against kWidth.
        Screen::SetResolution(kWidth, kHeight);
        Graphics::SetScreenSize(kWidth, kHeight);
    }

    void BuildScene() {
        GameObject* eye = GameObject::Create("Main Camera");
        eye->SetTag("MainCamera");
        auto* camera = eye->AddComponent<Camera>();
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        // In bytes this is about (41, 51, 66), the colour the GUI box check compares with. Change
        // the two together.
        camera->SetBackgroundColor(Color(0.16f, 0.2f, 0.26f, 1));
        GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
        cube->transform()->SetPosition({4.2f, -2.2f, 6});
        cube->transform()->SetEulerAngles({25, 40, 0});
        cube->GetComponent<MeshRenderer>()->material()->SetColor(Color(0.85f, 0.45f, 0.2f, 1));
        GameObject* light = GameObject::Create("Sun");
        light->AddComponent<Light>()->SetType(LightType::Directional);
        light->transform()->SetEulerAngles({50, -30, 0});

        GameObject* canvasObject = ui::DefaultControls::CreateCanvas();
        auto* scaler = canvasObject->GetComponent<ui::CanvasScaler>();
        scaler->uiScaleMode = ui::CanvasScaleMode::ScaleWithScreenSize;
        // The reference equals the screen size, so the scale is 1 and one canvas unit is one
        // pixel: the 280-unit health bar is 280 pixels wide.
        scaler->referenceResolution = {960, 600};
        RectTransform* root = canvasObject->GetComponent<RectTransform>();

        GameObject* panel = ui::DefaultControls::CreateImage(root);
        panelRect = At(panel, {0, -10}, {600, 500});
        panel->GetComponent<ui::Image>()->SetColor(kPanel);
        panel->AddComponent<ui::Outline>()->effectColor = Color(1, 1, 1, 0.25f);

        auto* title = Label(panelRect, "设置 Settings", 34, Color::white(), {0, 200}, {560, 50},
                            TextAnchor::MiddleCenter);
        title->SetFontStyle(FontStyle::Bold);
        titleRect = title->rectTransform();
        Label(panelRect,
              "<color=#ffcc00>欢迎回来</color>, commander! <b>准备好了吗?</b> "
              "<size=14><color=#9fb4c8>(build 1.0)</color></size>",
              18, Color(0.85f, 0.88f, 0.92f, 1), {0, 155}, {560, 30}, TextAnchor::MiddleCenter);

        Label(panelRect, "音量 Volume", 18, Color::white(), {-160, 100}, {200, 30});
        GameObject* slider = ui::DefaultControls::CreateSlider(panelRect);
        At(slider, {90, 100}, {280, 24});
        auto* volume = slider->GetComponent<ui::Slider>();
        volume->SetValue(0.6f);

        Label(panelRect, "生命 Health", 18, Color::white(), {-160, 50}, {200, 30});
        GameObject* back = ui::DefaultControls::CreateImage(panelRect);
        // The rect kept for the tests is the dark back, not the green bar inside it, so the sample
        // points are measured from the centre of a 280 by 18 area.
        healthRect = At(back, {90, 50}, {280, 18});
        back->GetComponent<ui::Image>()->SetColor(Color(0.08f, 0.09f, 0.1f, 1));
        GameObject* bar = ui::DefaultControls::CreateImage(healthRect);
        auto* barRect = bar->GetComponent<RectTransform>();
        barRect->SetAnchorMin({0, 0});
        barRect->SetAnchorMax({1, 1});
        // With the anchors stretched over the parent, -4 means 4 less than the parent on each
        // axis: 276 by 14, a margin of 2 all round. At 45 % the green then ends at -138 + 0.45 *
        // 276 = -13.8 from the centre, between the sample points at -70 and 70.
        barRect->SetSizeDelta({-4, -4});
        auto* health = bar->GetComponent<ui::Image>();
        health->SetColor(kHealth);
        health->SetType(ui::ImageType::Filled);
        health->SetFillMethod(ui::ImageFillMethod::Horizontal);
        health->SetFillAmount(0.45f);

        Label(panelRect, "冷却 Cooldown", 18, Color::white(), {-160, -20}, {200, 30});
        GameObject* dialBack = ui::DefaultControls::CreateImage(panelRect);
        // Four units wider than the dial drawn over it, which leaves a dark rim of about 2 and
        // shows through where the dial is not filled.
        At(dialBack, {-10, -20}, {84, 84});
        auto* dialBackImage = dialBack->GetComponent<ui::Image>();
        dialBackImage->SetSprite(DiscSprite());
        dialBackImage->SetColor(Color(0, 0, 0, 0.45f));
        GameObject* dial = ui::DefaultControls::CreateImage(panelRect);
        dialRect = At(dial, {-10, -20}, {80, 80});
        auto* dialImage = dial->GetComponent<ui::Image>();
        dialImage->SetSprite(DiscSprite());
        dialImage->SetColor(kDial);
        dialImage->SetType(ui::ImageType::Filled);
        dialImage->SetFillMethod(ui::ImageFillMethod::Radial360);
        dialImage->SetFillOrigin(static_cast<int>(ui::Origin360::Top));
        // 0.7 of a turn is 252 degrees clockwise from the top. The open part runs from there to
        // 360, the upper left of the dial.
        dialImage->SetFillAmount(0.7f);
        Label(panelRect, "70%", 18, Color::white(), {-10, -20}, {80, 30}, TextAnchor::MiddleCenter);

        GameObject* toggle = ui::DefaultControls::CreateToggle(panelRect, "全屏 Fullscreen");
        At(toggle, {150, 0}, {180, 20});
        // Looks the child up by name and uses the result unchecked, so it relies on CreateToggle
        // naming its text "Label".
        auto* toggleLabel = toggle->transform()->Find("Label")->GetComponent<ui::Text>();
        toggleLabel->SetColor(Color::white());
        toggleLabel->SetFontSize(16);

        GameObject* field = ui::DefaultControls::CreateInputField(panelRect);
        At(field, {150, -45}, {200, 32});
        field->GetComponent<ui::InputField>()->SetText("玩家一号 Player1");

        GameObject* start = ui::DefaultControls::CreateButton(panelRect);
        startRect = At(start, {-110, -170}, {200, 48});
        StyleButton(start, kStart, "开始游戏 Start");
        GameObject* quit = ui::DefaultControls::CreateButton(panelRect);
        At(quit, {110, -170}, {200, 48});
        StyleButton(quit, Color(0.75f, 0.25f, 0.22f, 1), "退出 Quit");

        GameObject::Create("GUI")->AddComponent<SampleGui>();
    }

    // Where a point of a rect transform's local space shows in the picture (top-left origin).
    static void PixelOf(const RectTransform& rect, const Vector2& local, int& x, int& y) {
        const Vector3 world = rect.localToWorldMatrix().MultiplyPoint3x4({local.x, local.y, 0});
        x = static_cast<int>(world.x);
        // World y grows upward while picture rows grow downward, so a world y of 340 becomes row
        // 259. The result fits a picture of the screen's own size; a larger one needs the
        // coordinates scaled first.
        y = kHeight - 1 - static_cast<int>(world.y);
    }

    // These colours are named because the pixel checks depend on them: a channel times 255,
    // rounded, gives the expected byte. kHealth's 0.3, 0.85 and 0.35 become 77, 217 and 89.
    const Color kPanel{0.05f, 0.07f, 0.1f, 0.82f};
    const Color kHealth{0.3f, 0.85f, 0.35f, 1};
    const Color kDial{1, 0.6f, 0.1f, 1};
    const Color kStart{0.2f, 0.5f, 0.9f, 1};
    Context context;
    // These stay null until BuildScene fills them, so a test calls it before it uses PixelOf on
    // them.
    RectTransform* panelRect = nullptr;
    RectTransform* titleRect = nullptr;
    RectTransform* healthRect = nullptr;
    RectTransform* dialRect = nullptr;
    RectTransform* startRect = nullptr;
};

TEST_F(UiSampleTest, DrawsTheSampleCanvasOverTheCameras) {
    BuildScene();
    // The step comes before both the capture and the PixelOf calls, so the picture and the rect
    // positions describe the same layout.
    context.Step(1.0 / 60);
    const Image picture = ScreenCapture::CaptureScreenshotAsImage();
    ASSERT_EQ(picture.width, kWidth);
    // When the variable is not set getenv returns null and no file is written; the pixel checks
    // run either way.
    if (const char* path = std::getenv("TESSERA_UI_SAMPLE")) {
        EXPECT_TRUE(WritePng(path, picture)) << path;
    }
    int x = 0;
    int y = 0;
    // The health bar is filled to 45 %: green at a quarter of it, the dark back at three quarters.
    PixelOf(*healthRect, {-70, 0}, x, y);
    EXPECT_TRUE(Close(PixelAt(picture, x, y), {77, 217, 89}));
    PixelOf(*healthRect, {70, 0}, x, y);
    EXPECT_TRUE(Close(PixelAt(picture, x, y), {20, 23, 26}));

    // The dial is filled clockwise from the top for 70 %: the right side is orange, the part
    // just left of the top is not.
    PixelOf(*dialRect, {25, 0}, x, y);
    // This point is at 90 degrees, well inside the 252 that are filled, and far enough to the
    // right to clear the "70%" label in the middle.
    EXPECT_TRUE(Close(PixelAt(picture, x, y), {255, 153, 26}, 20));
    PixelOf(*dialRect, {-12, 25}, x, y);
    // This point is about 334 degrees clockwise from the top, past the end of the fill, and about
    // 28 from the centre, so still inside the dial. The wide tolerance makes the check stricter
    // here, since the colour must not come near orange.
    EXPECT_FALSE(Close(PixelAt(picture, x, y), {255, 153, 26}, 60));

    // The start button's colour near its left edge, where the label does not reach.
    PixelOf(*startRect, {-92, 0}, x, y);
    EXPECT_TRUE(Close(PixelAt(picture, x, y), {51, 128, 230}, 20));

    // The title draws light strokes over the dark panel.
    int light = 0;
    // Samples a grid of 151 by 16 points, 2416 in all, around the title's centre. Asking for more
    // than 60 light ones proves that text was drawn without tying the test to exact glyph shapes.
    for (int dx = -150; dx <= 150; dx += 2) {
        for (int dy = -15; dy <= 15; dy += 2) {
            PixelOf(*titleRect, {static_cast<float>(dx), static_cast<float>(dy)}, x, y);
            const Rgb p = PixelAt(picture, x, y);
            light += p.r > 200 && p.g > 200 && p.b > 200;
        }
    }
    EXPECT_GT(light, 60);

    // The immediate-mode box sits over the top-left corner of the 3D frame.
    const Rgb box = PixelAt(picture, 20, 20);
    EXPECT_FALSE(Close(box, {41, 51, 66}, 4)) << "the GUI box is drawn";
}

TEST_F(UiSampleTest, ScreenshotsOfOtherSizesScaleTheUi) {
    BuildScene();
    // Constant pixel size: the picture scales the layout of the screen, it does not lay out anew.
    FindObjectOfType<ui::CanvasScaler>()->uiScaleMode = ui::CanvasScaleMode::ConstantPixelSize;
    context.Step(1.0 / 60);
    const Image picture = ScreenCapture::CaptureScreenshotAsImage(2);
    ASSERT_EQ(picture.width, kWidth * 2);
    int x = 0;
    int y = 0;
    PixelOf(*healthRect, {-70, 0}, x, y);
    // Laid out on the screen, drawn at twice the size.
    const std::size_t i = (static_cast<std::size_t>(y * 2 + 1) * picture.width + x * 2) * 4;
    EXPECT_TRUE(Close({picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]}, {77, 217, 89}));
}

} // namespace
} // namespace engine

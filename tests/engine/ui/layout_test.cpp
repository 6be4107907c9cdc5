// Canvas scaling and the rectangles of rect transforms: anchors, pivots, world corners, and the
// Transform that follows them.

#include <cmath>

#include "tests/engine/ui/ui_testing.h"

namespace engine {
namespace {

using testing::UiTest;

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance) {
    // Each axis is compared by itself and a difference equal to the tolerance passes, so the
    // distance between the points may be a little larger than the tolerance.
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual.ToString() << " is not within " << tolerance << " of " << expected.ToString();
}

// Adds nothing to the shared canvas fixture; it gives these tests a suite name of their own.
class LayoutTest : public UiTest {};

TEST(CanvasScalerTest, ScaleFollowsTheScreenAsConfigured) {
    struct Case {
        ui::CanvasScaleMode mode;
        ui::ScreenMatchMode match;
        float weight;
        Vector2 screen;
        float scale;
    };
    using M = ui::ScreenMatchMode;
    const ui::CanvasScaleMode withScreen = ui::CanvasScaleMode::ScaleWithScreenSize;
    // The reference is 800 x 600, so a 1600 x 300 screen has ratios 2 and 0.5. A weight of 0.5 has
    // to give 1, which a plain average (1.25) would not: the ratios are blended as powers. For
    // 1600 x 900 they are 2 and 1.5, and Expand and Shrink choose between them.
    const Case cases[] = {
        {ui::CanvasScaleMode::ConstantPixelSize, M::MatchWidthOrHeight, 0, {1920, 1080}, 1.5f},
        {withScreen, M::MatchWidthOrHeight, 0, {1600, 600}, 2},    // width alone
        {withScreen, M::MatchWidthOrHeight, 1, {1600, 600}, 1},    // height alone
        {withScreen, M::MatchWidthOrHeight, 0.5f, {1600, 300}, 1}, // 2x and 0.5x cancel
        {withScreen, M::MatchWidthOrHeight, 0.5f, {1600, 1200}, 2},
        {withScreen, M::Expand, 0, {1600, 900}, 1.5f}, // the smaller ratio
        {withScreen, M::Shrink, 0, {1600, 900}, 2},    // the larger ratio
    };
    Context context;
    for (const Case& c : cases) {
        // The scaler needs no canvas here, because ScaleFor takes the screen size as an argument.
        ui::CanvasScaler scaler;
        scaler.uiScaleMode = c.mode;
        // This factor belongs to the constant mode. The other cases set it too and expect results
        // without it, so it must not be multiplied into them.
        scaler.scaleFactor = 1.5f;
        scaler.referenceResolution = {800, 600};
        scaler.screenMatchMode = c.match;
        scaler.matchWidthOrHeight = c.weight;
        EXPECT_NEAR(scaler.ScaleFor(c.screen), c.scale, 1e-4f)
            << "screen " << c.screen.x << " x " << c.screen.y << ", match " << c.weight;
    }
}

TEST_F(LayoutTest, TheRootCanvasCoversTheScreenInCanvasUnits) {
    auto* scaler = canvasObject->GetComponent<ui::CanvasScaler>();
    scaler->uiScaleMode = ui::CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {400, 300};
    // 800 / 400 and 600 / 300 both give 2. The rectangle is measured in canvas units, while the
    // corners below are in screen pixels.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    EXPECT_EQ(root->rect().size(), Vector2(400, 300));
    const std::array<Vector3, 4> corners = root->GetWorldCorners();
    EXPECT_TRUE(Near(corners[0], {0, 0, 0}, 1e-3f));
    EXPECT_TRUE(Near(corners[2], {800, 600, 0}, 1e-3f));
}

TEST_F(LayoutTest, AnchorsPivotAndSizePlaceTheRectangle) {
    GameObject* panel = ui::DefaultControls::CreateUIObject("Panel", root, {200, 100});
    auto* rect = panel->GetComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({50, 40});
    // Bottom-left corner at (50, 40) from the canvas's bottom-left corner.
    std::array<Vector3, 4> corners = rect->GetWorldCorners();
    EXPECT_TRUE(Near(corners[0], {50, 40, 0}, 1e-3f));
    EXPECT_TRUE(Near(corners[1], {50, 140, 0}, 1e-3f));
    EXPECT_TRUE(Near(corners[2], {250, 140, 0}, 1e-3f));
    EXPECT_TRUE(Near(corners[3], {250, 40, 0}, 1e-3f));

    // A child stretched over its parent with 10 units of margin: anchors apart, negative size.
    GameObject* inner = ui::DefaultControls::CreateUIObject("Inner", rect);
    auto* innerRect = inner->GetComponent<RectTransform>();
    innerRect->SetAnchorMin({0, 0});
    innerRect->SetAnchorMax({1, 1});
    innerRect->SetSizeDelta({-20, -20});
    innerRect->SetAnchoredPosition({0, 0});
    // The size is the parent's 200 x 100 less 20 each way. The rectangle is measured from the
    // pivot in its middle, so it starts at -90, -40.
    EXPECT_EQ(innerRect->rect(), Rect(-90, -40, 180, 80));
    EXPECT_EQ(innerRect->offsetMin(), Vector2(10, 10));
    EXPECT_EQ(innerRect->offsetMax(), Vector2(-10, -10));
    corners = innerRect->GetWorldCorners();
    // The parent spans 50 to 250 and 40 to 140; ten units of margin inside that give 60, 50 and
    // 240, 130.
    EXPECT_TRUE(Near(corners[0], {60, 50, 0}, 1e-3f));
    EXPECT_TRUE(Near(corners[2], {240, 130, 0}, 1e-3f));

    // Resizing the parent moves what is anchored to it.
    rect->SetSizeDelta({300, 100});
    // The parent's pivot is its left edge, so it grows to the right: 50 + 300 - 10 = 340, while
    // the height stays the same.
    EXPECT_TRUE(Near(innerRect->GetWorldCorners()[2], {340, 130, 0}, 1e-3f));
}

TEST_F(LayoutTest, TransformRotationAndScaleTurnTheCornersAboutThePivot) {
    GameObject* card = ui::DefaultControls::CreateUIObject("Card", root, {100, 50});
    auto* rect = card->GetComponent<RectTransform>();
    rect->SetPivot({0, 0}); // turn about the bottom-left corner, at the canvas centre
    card->transform()->SetLocalEulerAngles({0, 0, 90});
    card->transform()->SetLocalScale({2, 2, 1});
    const std::array<Vector3, 4> corners = rect->GetWorldCorners();
    EXPECT_TRUE(Near(corners[0], {400, 300, 0}, 1e-3f));
    // The right edge (100 units at scale 2) now points up.
    EXPECT_TRUE(Near(corners[3], {400, 500, 0}, 1e-3f));
    // The left edge, 50 units at scale 2, now points left: 400 - 100 = 300.
    EXPECT_TRUE(Near(corners[1], {300, 300, 0}, 1e-3f));
}

TEST_F(LayoutTest, TheTransformFollowsTheLayoutAndMovesItBack) {
    GameObject* badge = ui::DefaultControls::CreateUIObject("Badge", root, {40, 40});
    auto* rect = badge->GetComponent<RectTransform>();
    rect->SetAnchorMin({1, 1});
    rect->SetAnchorMax({1, 1});
    rect->SetAnchoredPosition({-30, -30});
    Frame();
    // The Transform is read after a frame has passed the layout on to it. The anchor is the
    // screen's top right corner: 800 - 30 = 770 and 600 - 30 = 570.
    EXPECT_TRUE(Near(badge->transform()->position(), {770, 570, 0}, 1e-3f));
    EXPECT_TRUE(Near(rect->position(), {770, 570, 0}, 1e-3f));

    // Game code that moves the Transform moves the element.
    badge->transform()->SetPosition({100, 100, 0});
    Frame();
    // The anchors stay where they are and the offset takes up the move: 100 - 800 = -700 and 100 -
    // 600 = -500.
    EXPECT_EQ(rect->anchoredPosition(), Vector2(-700, -500));
    EXPECT_TRUE(Near(rect->GetWorldCorners()[0], {80, 80, 0}, 1e-3f));

    rect->SetPosition({200, 150, 0});
    // Setting the position on the rect transform itself works at once, without a frame: 200 - 800
    // = -600 and 150 - 600 = -450.
    EXPECT_EQ(rect->anchoredPosition(), Vector2(-600, -450));
}

TEST_F(LayoutTest, ACameraSpaceCanvasFillsTheViewAtItsPlaneDistance) {
    GameObject* eye = GameObject::Create("Eye");
    auto* camera = eye->AddComponent<Camera>();
    camera->SetFieldOfView(90);
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(10);
    const std::array<Vector3, 4> corners = root->GetWorldCorners();
    // At 10 units with a 90 degree view the half height is 10; the half width 10 * 800 / 600.
    EXPECT_TRUE(Near(corners[0], {-13.333f, -10, 10}, 1e-3f));
    EXPECT_TRUE(Near(corners[2], {13.333f, 10, 10}, 1e-3f));
    // The layout keeps its 800 x 600 units although the canvas is now 20 world units high, so one
    // canvas unit is 1/30 of a world unit.
    EXPECT_EQ(root->rect().size(), Vector2(800, 600));

    // The pointer meets it where it shows on the screen.
    GameObject* button = ui::DefaultControls::CreateButton(root);
    Place(button, {600, 150}, {100, 40});
    int clicks = 0;
    button->GetComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
    // Projecting the button's world position must lead back to the screen point it was placed at,
    // which ties the layout to the camera.
    const Vector2 seen = RectTransformUtility::WorldToScreenPoint(
        camera, button->GetComponent<RectTransform>()->position());
    EXPECT_NEAR(seen.x, 600, 0.01f);
    EXPECT_NEAR(seen.y, 150, 0.01f);
    // The click is 20 and 10 off the button's centre, inside its half size of 50 x 20.
    ClickAt({620, 160});
    EXPECT_EQ(clicks, 1);
}

TEST_F(LayoutTest, LocalPointsOfScreenPointsMatchTheRectangle) {
    GameObject* area = ui::DefaultControls::CreateUIObject("Area", root, {200, 100});
    auto* rect = area->GetComponent<RectTransform>();
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {450, 320}, nullptr,
                                                                         local));
    // The area is centred at 400, 300 and its local origin is the pivot there, so the point 450,
    // 320 becomes 50, 20.
    EXPECT_EQ(local, Vector2(50, 20));
    // The rectangle covers x 300 to 500 and y 250 to 350, so these points lie one unit inside and
    // one unit outside its edge.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {499, 349}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {501, 300}));
}

TEST_F(LayoutTest, GraphicsAndCanvasesBringTheirRectTransform) {
    GameObject* obj = GameObject::Create("Bare");
    obj->transform()->SetParent(root->transform(), false);
    // The object starts without a rect transform; adding the image must bring one, with a default
    // size of 100 x 100.
    obj->AddComponent<ui::Image>();
    ASSERT_NE(obj->GetComponent<RectTransform>(), nullptr);
    EXPECT_EQ(obj->GetComponent<RectTransform>()->rect().size(), Vector2(100, 100));
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<Canvas>();
    EXPECT_NE(other->GetComponent<RectTransform>(), nullptr);
}

} // namespace
} // namespace engine

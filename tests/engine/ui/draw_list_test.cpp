// What the canvases hand the GPU, built headless: draw order, canvas-group alpha and the
// screen-to-picture scale.

#include <imgui_internal.h>

#include "engine/ui/ui_local.h"
#include "tests/engine/ui/ui_testing.h"

namespace engine {
namespace {

class DrawListTest : public testing::UiTest {
protected:
    // The canvases as draw-list vertices for a picture of that size.
    const ImDrawList& Build(int width = 800, int height = 600) {
        shared.InitialFlags = ImDrawListFlags_AllowVtxOffset;
        // Every call fills the same list, so a reference from an earlier Build shows the newer
        // contents.
        ui::detail::BuildDrawList(ui::detail::State(), list, width, height);
        return list;
    }

    // Makes a 10 x 10 image around a screen point measured from the bottom left.
    ui::Image* Square(const Vector2& centre, const Color& color) {
        GameObject* obj = ui::DefaultControls::CreateImage(root);
        Place(obj, centre, {10, 10});
        auto* image = obj->GetComponent<ui::Image>();
        image->SetColor(color);
        return image;
    }

    static ImU32 AlphaOf(const ImDrawVert& v) { return (v.col >> IM_COL32_A_SHIFT) & 0xFF; }

    // The list keeps a pointer to this data, so it must be declared first and outlive the list.
    ImDrawListSharedData shared;
    ImDrawList list{&shared};
};

TEST_F(DrawListTest, GraphicsDrawInHierarchyOrderAtTheirScreenPlace) {
    Square({100, 100}, Color::red());
    Square({200, 100}, Color::green());
    const ImDrawList& built = Build();
    // A plain image is one quad of four vertices, so the second square starts at index 4.
    ASSERT_EQ(built.VtxBuffer.Size, 8);
    // Draw-list space has its origin at the top left.
    EXPECT_FLOAT_EQ(built.VtxBuffer[0].pos.x, 95);
    // The square's lower edge is 95 above the bottom of the screen, hence 600 - 95 = 505 from the
    // top.
    EXPECT_FLOAT_EQ(built.VtxBuffer[0].pos.y, 505);
    EXPECT_EQ(built.VtxBuffer[0].col, IM_COL32(255, 0, 0, 255));
    EXPECT_EQ(built.VtxBuffer[4].col, IM_COL32(0, 255, 0, 255));
}

TEST_F(DrawListTest, CanvasGroupsMultiplyTheirAlphaDownTheHierarchy) {
    ui::Image* image = Square({100, 100}, Color::white());
    GameObject* group = ui::DefaultControls::CreateUIObject("Group", root);
    image->transform()->SetParent(group->transform(), false);
    group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    canvasObject->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    const ImDrawList& built = Build();
    ASSERT_EQ(built.VtxBuffer.Size, 4);
    // Both groups count: 0.5 x 0.5 x 255 is about 64. Ignoring the parent group below leaves 0.5 x
    // 255, about 128.
    EXPECT_NEAR(static_cast<int>(AlphaOf(built.VtxBuffer[0])), 64, 1);

    group->GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    EXPECT_NEAR(static_cast<int>(AlphaOf(Build().VtxBuffer[0])), 128, 1);

    group->GetComponent<CanvasGroup>()->SetAlpha(0);
    EXPECT_EQ(Build().VtxBuffer.Size, 0) << "nothing is drawn at zero alpha";
}

TEST_F(DrawListTest, APictureOfAnotherSizeScalesTheScreenLayout) {
    Square({100, 100}, Color::white());
    const ImDrawList& built = Build(1600, 1200);
    // The picture is twice the screen each way: 95 x 2 = 190, and 505 x 2 = 1010 from the top.
    EXPECT_FLOAT_EQ(built.VtxBuffer[0].pos.x, 190);
    EXPECT_FLOAT_EQ(built.VtxBuffer[0].pos.y, 1010);
}

TEST_F(DrawListTest, TheGuiDrawsOverTheCanvasesLowerDepthOnTop) {
    Square({100, 100}, Color::white());
    GUI::SetDepth(5);
    GUI::DrawTexture(Rect(0, 0, 10, 10), Texture2D::Create(2, 2));
    GUI::SetDepth(-5);
    GUI::SetColor(Color::red());
    GUI::DrawTexture(Rect(0, 0, 10, 10), Texture2D::Create(2, 2));
    const ImDrawList& built = Build();
    // Four vertices for the square and four for each texture; the canvas comes first, so the GUI
    // starts at index 4.
    ASSERT_EQ(built.VtxBuffer.Size, 12);
    EXPECT_EQ(built.VtxBuffer[4].col, IM_COL32(255, 255, 255, 255)) << "depth 5 first";
    EXPECT_EQ(built.VtxBuffer[8].col, IM_COL32(255, 0, 0, 255)) << "depth -5 last, on top";
}

} // namespace
} // namespace engine

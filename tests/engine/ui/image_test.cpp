// The meshes images make: plain, filled part-way by each method, and fitted to their sprite.

#include <cmath>

#include "tests/engine/ui/ui_testing.h"

namespace engine {
namespace {

using testing::UiTest;

// Twice the signed area of the triangle in the xy plane; z is ignored. The sign depends on the
// winding, so callers take the absolute value before halving it.
float Cross(const Vector3& a, const Vector3& b, const Vector3& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The area the triangles cover (they never overlap in these meshes).
float Area(const ui::VertexHelper& vh) {
    float area = 0;
    for (std::size_t i = 0; i + 2 < vh.indices.size(); i += 3) {
        area += std::fabs(Cross(vh.vertices[vh.indices[i]].position,
                                vh.vertices[vh.indices[i + 1]].position,
                                vh.vertices[vh.indices[i + 2]].position)) /
                2;
    }
    return area;
}

// The middle of the covered area.
Vector2 Centroid(const ui::VertexHelper& vh) {
    // Averages the triangles' centres weighted by their areas, so the way a mesh is split into
    // triangles does not shift the result.
    Vector2 sum;
    float total = 0;
    for (std::size_t i = 0; i + 2 < vh.indices.size(); i += 3) {
        const Vector3& a = vh.vertices[vh.indices[i]].position;
        const Vector3& b = vh.vertices[vh.indices[i + 1]].position;
        const Vector3& c = vh.vertices[vh.indices[i + 2]].position;
        const float area = std::fabs(Cross(a, b, c)) / 2;
        sum += Vector2((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3) * area;
        total += area;
    }
    // An empty mesh has no area to divide by and gives the origin.
    return total > 0 ? sum / total : Vector2();
}

class ImageTest : public UiTest {
protected:
    ui::Image* MakeImage(const Vector2& size) {
        GameObject* obj = ui::DefaultControls::CreateImage(root);
        obj->GetComponent<RectTransform>()->SetSizeDelta(size);
        return obj->GetComponent<ui::Image>();
    }
    // Asks the graphic for its mesh directly, without drawing a canvas. The result is a copy, so a
    // test must call this again after changing the image.
    ui::VertexHelper Mesh(const ui::Graphic& graphic) {
        ui::VertexHelper vh;
        graphic.BuildMesh(vh);
        return vh;
    }
};

TEST_F(ImageTest, LinearFillsCoverTheirShareFromTheOrigin) {
    ui::Image* image = MakeImage({100, 100}); // local x and y run -50..50
    image->SetType(ui::ImageType::Filled);
    image->SetFillMethod(ui::ImageFillMethod::Horizontal);
    image->SetFillAmount(0.25f);
    ui::VertexHelper vh = Mesh(*image);
    // A quarter of 100 x 100 is 2500. The strip runs from x -50 to -25, which puts its middle at
    // -37.5.
    EXPECT_FLOAT_EQ(Area(vh), 2500);
    EXPECT_FLOAT_EQ(Centroid(vh).x, -37.5f);
    float maxU = 0;
    for (const UIVertex& v : vh.vertices) {
        maxU = std::max(maxU, v.uv0.x);
    }
    EXPECT_FLOAT_EQ(maxU, 0.25f) << "the picture is cut, not squeezed";

    // The origin is a plain integer because its meaning depends on the fill method, so it has to
    // be set to match the method in use.
    image->SetFillOrigin(static_cast<int>(ui::OriginHorizontal::Right));
    EXPECT_FLOAT_EQ(Centroid(Mesh(*image)).x, 37.5f);

    image->SetFillMethod(ui::ImageFillMethod::Vertical);
    image->SetFillOrigin(static_cast<int>(ui::OriginVertical::Top));
    image->SetFillAmount(0.3f);
    vh = Mesh(*image);
    // The strip now hangs from the top, y 20 to 50, with its middle at 35. The tolerance is there
    // because 0.3 has no exact binary form.
    EXPECT_NEAR(Area(vh), 3000, 0.01f);
    EXPECT_NEAR(Centroid(vh).y, 35, 1e-3f);
}

TEST_F(ImageTest, RadialFillsSweepTheirShareOfTheRectangle) {
    struct Case {
        ui::ImageFillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Vector2 centroidSide; // the signs the covered area's centre has (0: on the axis)
    };
    using F = ui::ImageFillMethod;
    // A quarter clockwise from the bottom sweeps the lower left, so both signs are negative; the
    // other way round it is the lower right. Three quarters from the bottom leave out just the
    // lower right, which pulls the centre to the upper left.
    const Case cases[] = {
        {F::Radial360, static_cast<int>(ui::Origin360::Bottom), true, 0.25f, {-1, -1}},
        {F::Radial360, static_cast<int>(ui::Origin360::Bottom), false, 0.25f, {1, -1}},
        {F::Radial360, static_cast<int>(ui::Origin360::Top), true, 0.5f, {1, 0}},
        {F::Radial360, static_cast<int>(ui::Origin360::Left), true, 0.125f, {-1, 1}},
        {F::Radial360, static_cast<int>(ui::Origin360::Bottom), true, 0.75f, {-1, 1}},
        {F::Radial360, static_cast<int>(ui::Origin360::Right), true, 1.0f, {0, 0}},
        {F::Radial180, static_cast<int>(ui::Origin180::Bottom), true, 0.5f, {-1, 0}},
        {F::Radial90, static_cast<int>(ui::Origin90::BottomLeft), true, 0.5f, {-1, 1}},
    };
    ui::Image* image = MakeImage({80, 80});
    image->SetType(ui::ImageType::Filled);
    for (const Case& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        const ui::VertexHelper vh = Mesh(*image);
        SCOPED_TRACE(EnumName(c.method) + " origin " + std::to_string(c.origin) + " amount " +
                     std::to_string(c.amount) + (c.clockwise ? " clockwise" : ""));
        // At these amounts the sweep ends at a corner or the middle of a side, where the share of
        // the angle equals the share of the area: an eighth of 80 x 80 is 800. A new case at
        // another angle may not match this formula.
        EXPECT_NEAR(Area(vh), 6400 * c.amount, 0.5f);
        const Vector2 centre = Centroid(vh);
        for (int axis = 0; axis < 2; ++axis) {
            const float side = c.centroidSide[axis];
            if (side == 0) {
                EXPECT_NEAR(centre[axis], 0, 0.5f);
            } else {
                // Multiplying by the expected sign turns both directions into one test: the centre
                // must lie more than one unit to that side.
                EXPECT_GT(centre[axis] * side, 1) << "axis " << axis;
            }
        }
    }
    image->SetFillAmount(0);
    // Zero must give no triangles at all, not triangles without area.
    EXPECT_EQ(Mesh(*image).currentIndexCount(), 0);
}

TEST_F(ImageTest, SpritesKeepTheirShapeAndSize) {
    Texture2D* texture = Texture2D::Create(256, 128);
    Sprite* sprite = Sprite::Create(texture, Rect(0, 0, 200, 100), {0.5f, 0.5f});
    ui::Image* image = MakeImage({100, 100});
    image->SetSprite(sprite);
    image->SetPreserveAspect(true);
    // The sprite is twice as wide as high, so the 100 x 100 square allows 100 x 50, centred: y
    // runs from -25 to 25.
    EXPECT_EQ(image->drawingRect(), Rect(-50, -25, 100, 50));
    const ui::VertexHelper vh = Mesh(*image);
    EXPECT_FLOAT_EQ(Area(vh), 5000);
    // Texture coordinates of the sprite's part of the texture.
    float maxU = 0;
    for (const UIVertex& v : vh.vertices) {
        maxU = std::max(maxU, v.uv0.x);
    }
    // The sprite takes 200 of the texture's 256 columns, so u ends at 0.78125 and not at 1.
    EXPECT_FLOAT_EQ(maxU, 200.0f / 256);

    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->rect().size(), Vector2(200, 100));
}

TEST_F(ImageTest, OutlinesDrawFourCopiesUnderTheGraphic) {
    ui::Image* image = MakeImage({10, 10});
    image->SetColor(Color::red());
    auto* outline = image->gameObject()->AddComponent<ui::Outline>();
    outline->effectColor = Color::black();
    outline->effectDistance = {2, -2};
    const ui::VertexHelper vh = Mesh(*image);
    // Four shifted copies and the original make five quads of four vertices.
    ASSERT_EQ(vh.currentVertCount(), 20);
    // The original comes last, so it draws on top, in its own colour.
    EXPECT_EQ(vh.vertices.back().color.r, 255);
    EXPECT_EQ(vh.vertices.front().color.r, 0);
    // The first copy is shifted by the whole effect distance, so the left edge at -5 moves to -3.
    EXPECT_FLOAT_EQ(vh.vertices.front().position.x, -5 + 2);
    outline->SetEnabled(false);
    EXPECT_EQ(Mesh(*image).currentVertCount(), 4);
}

} // namespace
} // namespace engine

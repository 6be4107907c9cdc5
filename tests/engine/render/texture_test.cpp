/*
 * Covers the path of pixels from encoded pictures into textures, then through sprites to the quad
 * a renderer draws. Pictures keep their top row first while textures count rows from the bottom,
 * so loading and encoding each have to turn the rows. Sprites cut a rectangle out of a texture and
 * turn pixels into units and texture coordinates, and SpriteRenderer places the corners around the
 * pivot. Bad input is expected to log an error and leave things as they were.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/render.h"

namespace engine {
namespace {

// A 2 x 3 picture whose top row is red and bottom row green, the middle blue.
Image StripedPicture() {
    Image image;
    image.width = 2;
    image.height = 3;
    // Rows are listed top first. The half-transparent green also shows that alpha survives the
    // trip.
    const std::uint8_t rows[3][4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 128}};
    for (const auto& row : rows) {
        for (int x = 0; x < image.width; ++x) {
            image.rgba.insert(image.rgba.end(), row, row + 4);
        }
    }
    return image;
}

TEST(Texture2DPixels, LoadImageTurnsThePictureSoRowZeroIsTheBottom) {
    Context context;
    Texture2D* texture = Texture2D::Create(1, 1);

    ASSERT_TRUE(texture->LoadImage(EncodePng(StripedPicture())));

    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 3);
    EXPECT_EQ(texture->GetPixel(0, 0), Color(0, 1, 0, 128 / 255.0f));
    EXPECT_EQ(texture->GetPixel(1, 2), Color::red());
    // Encoding has to turn the rows back, or the picture would come out upside down.
    EXPECT_EQ(DecodePng(texture->EncodeToPNG()), StripedPicture()) << "and back again";
}

TEST(Texture2DPixels, LoadImageOfNoPictureKeepsTheTexture) {
    Context context;
    Texture2D* texture = Texture2D::Create(4, 4);
    const unsigned version = texture->version();
    const std::uint8_t junk[] = {1, 2, 3, 4, 5};
    LogCapture log;

    EXPECT_FALSE(texture->LoadImage(junk));

    EXPECT_EQ(texture->width(), 4);
    // The same version means the failed load did not mark the texture as changed.
    EXPECT_EQ(texture->version(), version);
    EXPECT_GE(log.Count(LogLevel::Error), 1);
}

TEST(Texture2DPixels, ReadsOutsideWrapOrClampByWrapMode) {
    Context context;
    Texture2D* texture = Texture2D::Create(2, 1);
    texture->SetPixel(0, 0, Color::red());
    texture->SetPixel(1, 0, Color::blue());
    texture->SetPixel(5, 0, Color::green()); // outside: ignored

    // With two columns, x = 2 wraps to column 0 and x = -1 to column 1. Clamping gives the nearest
    // edge, which swaps the two answers.
    EXPECT_EQ(texture->GetPixel(2, 0), Color::red());
    EXPECT_EQ(texture->GetPixel(-1, 0), Color::blue());
    texture->SetWrapMode(TextureWrapMode::Clamp);
    EXPECT_EQ(texture->GetPixel(2, 0), Color::blue());
    EXPECT_EQ(texture->GetPixel(-1, 0), Color::red());
    // The middle lies halfway between the two pixel centres at 0.25 and 0.75, so red and blue mix
    // equally.
    EXPECT_EQ(texture->GetPixelBilinear(0.5f, 0.5f), Color(0.5f, 0, 0.5f, 1));
}

TEST(Texture2DPixels, SetPixelsNeedsOneColourAPixel) {
    Context context;
    Texture2D* texture = Texture2D::Create(2, 2);
    LogCapture log;

    // Three colours for four pixels: none is written, and the texture keeps its initial white.
    texture->SetPixels(std::vector<Color>(3, Color::red()));
    EXPECT_EQ(texture->GetPixel(0, 0), Color::white());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    texture->SetPixels(std::vector<Color>(4, Color::red()));
    EXPECT_EQ(texture->GetPixels(), std::vector<Color>(4, Color::red()));
}

TEST(SpriteCreate, CutsARectOutOfTheTexture) {
    Context context;
    Texture2D* texture = Texture2D::Create(64, 32);
    Sprite* sprite = Sprite::Create(texture, Rect(32, 0, 32, 32), {0.5f, 0}, 16);

    ASSERT_NE(sprite, nullptr);
    // The pivot goes in as a fraction and is kept in pixels: 0.5 x 32 = 16. At 16 pixels a unit
    // the sprite is 2 units wide. The uv rectangle holds two corners, not a size: x runs from
    // 32/64 to 64/64.
    EXPECT_EQ(sprite->pivot(), Vector2(16, 0));
    EXPECT_EQ(sprite->size(), Vector2(2, 2));
    EXPECT_EQ(sprite->uvRect(), Vector4(0.5f, 0, 1, 1));

    LogCapture log;
    // This rectangle would end at x = 80, beyond the width of 64.
    EXPECT_EQ(Sprite::Create(texture, Rect(48, 0, 32, 32), {0.5f, 0.5f}), nullptr);
    EXPECT_EQ(Sprite::Create(nullptr, Rect(0, 0, 1, 1), {0.5f, 0.5f}), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(SpriteRendererQuad, FlipsMirrorThePictureAboutThePivot) {
    Context context;
    Texture2D* texture = Texture2D::Create(4, 2);
    Sprite* sprite = Sprite::Create(texture, Rect(0, 0, 4, 2), {0.25f, 0.5f}, 1);
    auto* renderer = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
    renderer->SetSprite(sprite);
    Vector3 corners[4];
    Vector2 uv[4];

    ASSERT_TRUE(renderer->LocalQuad(corners, uv));
    // The pivot lies one pixel in and one up, at one pixel a unit, so the quad runs from -1 to 3
    // across and -1 to 1 upwards.
    EXPECT_EQ(corners[0], Vector3(-1, -1, 0)); // the picture's bottom-left corner
    EXPECT_EQ(corners[2], Vector3(3, 1, 0));

    renderer->flipX = true;
    ASSERT_TRUE(renderer->LocalQuad(corners, uv));
    // Flipping negates x about the pivot, while each corner keeps its texture coordinate. That
    // mirrors the picture and also reverses the order in which the corners turn.
    EXPECT_EQ(corners[0], Vector3(1, -1, 0));
    EXPECT_EQ(corners[2], Vector3(-3, 1, 0));
    EXPECT_EQ(uv[0], Vector2(0, 0));
}

} // namespace
} // namespace engine

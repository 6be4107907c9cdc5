// Sprites named in content files: {"asset": "ui/menu/Star.png", "type": "Sprite"} is the whole
// picture as a sprite, pivot in the middle, 100 pixels to a unit. The picture gets a texture of
// its own, clamped at the edges, so a UI image never bleeds its opposite border.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/render/texture.h"
#include "engine/scene/assets.h"

namespace engine {

namespace {

Object* LoadSprite(const std::string& path, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    Texture2D* texture = Texture2D::Create(2, 2);
    if (bytes.empty() || !texture->LoadImage(bytes)) {
        LogWarning("sprite '" + path + "' could not be read");
        Context::Current().DestroyImmediate(texture);
        return nullptr;
    }
    texture->SetWrapMode(TextureWrapMode::Clamp);
    const Rect whole(0, 0, static_cast<float>(texture->width()),
                     static_cast<float>(texture->height()));
    Sprite* sprite = Sprite::Create(texture, whole, {0.5f, 0.5f});
    if (sprite)
        sprite->SetName(std::filesystem::path(path).stem().string());
    return sprite;
}

const AssetLoaderRegistration kSprites("Sprite", &LoadSprite);

} // namespace

} // namespace engine

/*
 * Keeps one TextureManager in a slot of the current engine context. The first to wake claims the
 * slot and survives scene loads; one that wakes while the slot is taken goes to DestroyDuplicate
 * instead.
 */
#include "flow/texture_manager.h"

#include "core/locator.h"

namespace game {

namespace {
struct TextureManagerInstance {
    engine::Ref<TextureManager> instance;
};
TextureManagerInstance& Slot() {
    return engine::Context::Current().State<TextureManagerInstance>();
}
} // namespace

TESSERA_REFLECT(TextureManager) {
    t.Field("m_DeathScriptTextureButtons", &TextureManager::m_DeathScriptTextureButtons);
    t.Field("m_LevelWonTextureButtons", &TextureManager::m_LevelWonTextureButtons);
}

TextureManager* TextureManager::Instance() {
    return Slot().instance.get();
}

void TextureManager::Awake() {
    if (Slot().instance) {
        DestroyDuplicate(*this);
        return;
    }
    Slot().instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void TextureManager::OnDestroy() {
    // A destroyed duplicate must not clear the slot, which belongs to the survivor.
    if (Slot().instance.get() == this)
        Slot().instance = {};
}

} // namespace game

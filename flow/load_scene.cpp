/*
 * Two button scripts that load a scene by name, one from its click operation, the other on a
 * pointer click.
 */
#include "flow/load_scene.h"

#include "core/scene_management.h"

namespace game {

TESSERA_REFLECT(LoadScene) {
    t.Field("LevelToLoad", &LoadScene::LevelToLoad);
    t.Operation("OnClick", &LoadScene::OnClick);
}

void LoadScene::Start() {
    // A name already set wins; otherwise the object's own name is used.
    if (LevelToLoad.empty())
        LevelToLoad = gameObject()->name();
}

void LoadScene::OnClick() {
    SceneManagement::Load(LevelToLoad);
}

TESSERA_REFLECT(ButtonClick) {
    t.Field("ButtonLocation", &ButtonClick::ButtonLocation);
}

void ButtonClick::OnPointerClick(engine::PointerEventData& /*eventData*/) {
    SceneManagement::Load(ButtonLocation);
}

} // namespace game

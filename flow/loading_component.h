#pragma once
// The older loading overlay, drawn with the immediate-mode GUI: it starts a scene load, writes
// the progress into the interface root's loading bar and label, and removes itself a moment
// after the load is done. Bound to a button in the scene; no code calls it.

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui.h"

namespace game {

class UIManager;

class LoadingComponent : public engine::Behaviour {
    TESSERA_TYPE(LoadingComponent, engine::Behaviour)
public:
    engine::Ref<UIManager> managerUI;               // fetched when it starts
    std::shared_ptr<engine::AsyncOperation> asy;    // the load, once asked
    engine::Ref<engine::Texture2D> backgroundImage; // kept; drawn nowhere
    engine::Ref<engine::Font> fontType;             // font of textStyle
    engine::Ref<engine::AudioClip> loadingAudio;    // looped while loading; unset: silent
    int loadingBarHeight = 25;                      // kept; the bar is drawn nowhere
    engine::Ref<engine::Texture2D> loadingBarImage; // background of style
    engine::Vector2 loadingBarPosition;             // 0..1 each when normalized
    std::string loadingText = "Loading Now...";     // drawn once the load is done
    engine::Color loadingTextColor = engine::Color::white();
    engine::FontStyle loadingTextFont = engine::FontStyle::Normal;
    int loadingTextSize = 5;
    bool normalized = false;
    bool showProgressPercentage = true; // kept; nothing reads it
    float startDelay = 1;               // seconds from the load's end to the overlay's removal
    engine::GUIStyle style, textStyle, emptyStyle;
    engine::Ref<engine::Texture2D> emptyBarImage; // background of emptyStyle

    void LoadNextLevel(const std::string& sceneName);

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDisable() override;

private:
    bool removalAsked = false;
};

} // namespace game

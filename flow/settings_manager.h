#pragma once
// The settings panel, a back-key popup. In the menu it pauses the menu camera's look touch
// while it is open and resumes a paused menu when it closes; inside levels it is opened from
// the pause screen and goes back to it. It also switches the frame-rate overlay of the launch
// settings object on and off.

#include "engine/core/core.h"
#include "flow/i_popup.h"

namespace engine {
class Sprite;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace game {

class SettingsManager : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(SettingsManager, engine::Behaviour)
public:
    // The two-picture on/off switch of the frame-rate overlay: the left picture shows the "on"
    // sprite while on, the right one the "off" sprite, and the other way round while off.
    struct ToggleButton {
        bool on = false;
        engine::Ref<engine::ui::Image> left;
        engine::Ref<engine::ui::Image> right;
        engine::Ref<engine::Sprite> onSprite;
        engine::Ref<engine::Sprite> offSprite;

        bool On() const { return on; }
        void Initialize() { TurnOn(false); }
        void Press() { TurnOn(!on); }
        // A missing picture is left alone.
        void TurnOn(bool value);

        static void Reflect(engine::TypeBuilder<ToggleButton>& t);
    };

    bool m_RateUsClicked = false; // the rate-us button was pressed while the panel was open
    engine::Ref<engine::GameObject> m_CameraMoveTouch; // the menu's look-touch area; none in levels
    engine::Ref<engine::GameObject> MyPauseCanvas;     // the level's pause screen; none in the menu
    engine::Ref<engine::GameObject> rateUsButton;      // scene wiring only
    engine::Ref<engine::GameObject> privacyPolicyButton; // scene wiring only
    engine::Ref<engine::ui::Text> m_SettingsText;        // scene wiring only
    engine::Ref<engine::ui::Text> m_FpsText;             // scene wiring only
    ToggleButton toggleButton;

    // The close button: hides the panel, then shows the pause screen inside a level and hides
    // it anywhere else.
    void CloseButtonClicked();
    // The back key: the same as the close button.
    void RemovePopup() override { CloseButtonClicked(); }
    // The rate-us button: a paused menu then stays paused when the panel closes.
    void RateUsClicked() { m_RateUsClicked = true; }
    // Flips the switch and the launch settings' frame-rate overlay with it. Without the launch
    // settings or without an overlay on them nothing changes, the switch included.
    void ToggleFPS();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace game

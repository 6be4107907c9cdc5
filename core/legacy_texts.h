#pragma once
// The legacy on-screen texts: health, ammunition, hunger, thirst, the help hint and controls
// list, the frame-rate overlay, the on-screen control switch and a full-screen colour fade.
// They draw only when a scene places them or the player creates them (the hunger, thirst and
// help overlays). Positions are fractions of the screen width W and height H; font size is
// fontScale * H rounded.

#include <string>

#include "engine/core/core.h"
#include "engine/math/color.h"

namespace engine {
class Sprite;
class Texture2D;
namespace ui {
class Image;
} // namespace ui
} // namespace engine

namespace game {

class FPSRigidBodyWalker;

// Shared by the single-value texts: position, size, colour and the change check.
class LegacyValueText : public engine::Behaviour {
    TESSERA_TYPE(LegacyValueText, engine::Behaviour)
public:
    float horizontalOffset = 0.0425f;    // x as a fraction of W
    float verticalOffset = 0.075f;       // y as a fraction of H
    float fontScale = 0.032f;            // font size as a fraction of H
    engine::Color textColor{1, 1, 1, 1}; // the overlay's own colour (the player recolours it)

    void OnGUI() override;

    // Font size for a screen height: fontScale * height, rounded.
    static int FontSize(float fontScale, int screenHeight);

protected:
    std::string shownText; // rebuilt only when the value changes
};

class HealthText : public LegacyValueText {
    TESSERA_TYPE(HealthText, LegacyValueText)
public:
    float healthGui = 0;        // the value shown
    bool showNegativeHP = true; // off: a negative value shows as 0

    void Update() override;
    // "血量 : " + value (0 for a negative value unless showNegative).
    static std::string Compose(float value, bool showNegative);

private:
    float oldHealthGui = -512; // forces the first redraw
};

class AmmoText : public LegacyValueText {
    TESSERA_TYPE(AmmoText, LegacyValueText)
public:
    int ammoGui = 0;                 // rounds in the clip
    int ammoGui2 = 0;                // rounds banked
    float horizontalOffset2 = 0.78f; // the second value's position
    float verticalOffset2 = 0.1f;

    AmmoText();
    void Update() override;
    // "弹药 : " + ammo + " / " + ammo2.
    static std::string Compose(int ammo, int ammo2);

private:
    int oldAmmo = -512, oldAmmo2 = -512; // force the first redraw
};

// One of the number texts of the player's hunger overlay; FPSPlayer writes hungerGui and
// textColor.
class HungerText : public LegacyValueText {
    TESSERA_TYPE(HungerText, LegacyValueText)
public:
    float hungerGui = 0;

    void Update() override;
    static std::string Compose(float value); // "饥饿 : " + value

private:
    float oldHungerGui = -512;
};

// One of the number texts of the player's thirst overlay; FPSPlayer writes thirstGui and
// textColor.
class ThirstText : public LegacyValueText {
    TESSERA_TYPE(ThirstText, LegacyValueText)
public:
    float thirstGui = 0;

    void Update() override;
    static std::string Compose(float value); // "Thirst : " + value

private:
    float oldThirstGui = -512;
};

// The "Press F1 for controls" hint (empty on mobile) and, on the help input, the controls list.
class HelpText : public LegacyValueText {
    TESSERA_TYPE(HelpText, LegacyValueText)
public:
    float fadeTime = 5; // s after start before the hint may fade (once the player moves)

    HelpText();
    void Start() override;
    void Update() override;

    // The 23 lines of the controls list joined with line feeds.
    static std::string ControlsList();

private:
    engine::Ref<FPSRigidBodyWalker> walker; // the player's, found at start
    bool mobile = false;                    // "MobileDevice" was 1 at start: the hint is empty
    bool helpShown = false;                 // the controls list is showing
    bool helpBtnState = false;              // the help input was down in the last frame
    bool fading = false;                    // the hint is fading out (1 s)
    float fadeStartTime = 0;                // s
    float startTime = 0;                    // s
};

// The frame-rate overlay on the launch settings object, switched by the settings panel. While
// enabled it smooths the real frame time and shows it, and the frame rate it gives, at the top
// left of the screen.
class FPSDisplay : public engine::Behaviour {
    TESSERA_TYPE(FPSDisplay, engine::Behaviour)
public:
    void Update() override;
    void OnGUI() override;

    float smoothedDeltaTime() const { return deltaTime; } // s
    // "12.3 ms (81 fps)" for a smoothed frame time; 0 fps before the first frame.
    static std::string Compose(float smoothedDeltaTime);

private:
    float deltaTime = 0; // smoothed real frame time, s
};

// When it starts: enables the on-screen control package's controller only when "touch" != 0.
class toggleControls : public engine::Behaviour {
    TESSERA_TYPE(toggleControls, engine::Behaviour)
public:
    std::string controllerName; // name of the on-screen controls' controller object

    void Start() override;
};

// A coloured full-screen fade from a start alpha to 0; nothing calls it.
class PainFade : public engine::Behaviour {
    TESSERA_TYPE(PainFade, engine::Behaviour)
public:
    // Builds a one-pixel image like the level fade and fades it out over fadeLength seconds.
    void FadeIn(const engine::Color& color, engine::Texture2D* fadeTexture, float fadeLength);

private:
    engine::Routine Fade(engine::Color color, float fadeLength);

    engine::Ref<engine::Sprite> fadeSprite;
    engine::Ref<engine::ui::Image> fadeImage;
};

} // namespace game

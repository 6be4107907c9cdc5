/*
 * Draws simple overlays straight from per-frame state. In the value texts, Update compares the
 * public value with the last one composed and rebuilds shownText only on a change, while the
 * shared OnGUI draws that string at a size and position derived from the current screen. HelpText
 * uses the same drawing but drives text and alpha from input and time. FPSDisplay composes its
 * string on each draw, toggleControls acts once at start, and PainFade runs its fade as a routine.
 */
#include "core/legacy_texts.h"

#include <algorithm>
#include <cmath>

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/game_camera.h"
#include "core/input_control.h"
#include "core/locator.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/data/services.h"
#include "engine/render/texture.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/window/screen.h"

namespace game {

TESSERA_REFLECT(LegacyValueText) {
    t.Field("horizontalOffset", &LegacyValueText::horizontalOffset);
    t.Field("verticalOffset", &LegacyValueText::verticalOffset);
    t.Field("fontScale", &LegacyValueText::fontScale);
    t.Field("textColor", &LegacyValueText::textColor);
}
TESSERA_REFLECT(HealthText) {
    t.Field("healthGui", &HealthText::healthGui);
    t.Field("showNegativeHP", &HealthText::showNegativeHP);
}
TESSERA_REFLECT(AmmoText) {
    t.Field("ammoGui", &AmmoText::ammoGui);
    t.Field("ammoGui2", &AmmoText::ammoGui2);
    t.Field("horizontalOffset2", &AmmoText::horizontalOffset2);
    t.Field("verticalOffset2", &AmmoText::verticalOffset2);
}
TESSERA_REFLECT(HungerText) {
    t.Field("hungerGui", &HungerText::hungerGui);
}
TESSERA_REFLECT(ThirstText) {
    t.Field("thirstGui", &ThirstText::thirstGui);
}
TESSERA_REFLECT(HelpText) {
    t.Field("fadeTime", &HelpText::fadeTime);
}
TESSERA_REFLECT(FPSDisplay) {
    t.Field("deltaTime", &FPSDisplay::deltaTime);
}
TESSERA_REFLECT(toggleControls) {
    t.Field("controllerName", &toggleControls::controllerName);
}
TESSERA_REFLECT(PainFade) {}

// The position fields belong to the base class, so their different defaults are assigned here
// rather than in the class body.
AmmoText::AmmoText() {
    horizontalOffset = 0.95f;
    verticalOffset = 0.075f;
}

HelpText::HelpText() {
    fontScale = 0.029f;
}

// Rounded to the nearest whole size: 0.032 on a 1080 pixel high screen is 34.56, which gives 35.
int LegacyValueText::FontSize(float scale, int screenHeight) {
    return static_cast<int>(std::lround(scale * static_cast<float>(screenHeight)));
}

std::string HelpText::ControlsList() {
    return "Mouse 1 : fire weapon\n"
           "Mouse 2 : raise sights\n"
           "W : forward\n"
           "S : backward\n"
           "A : strafe left\n"
           "D : strafe right\n"
           "Left Shift : sprint\n"
           "Left Ctrl : crouch\n"
           "C : prone\n"
           "Q : lean left\n"
           "E : lean right\n"
           "Space : jump\n"
           "F : Pickup item\n"
           "R : reload\n"
           "B : fire mode\n"
           "H : holster weapon\n"
           "G : drop weapon\n"
           "Z : pick up physics object\n"
           "X : throw held physics object\n"
           "T : enter bullet time\n"
           "Tab : pause game\n"
           "M : restart level\n"
           "Esc : exit game";
}

std::string AmmoText::Compose(int ammo, int ammo2) {
    return "弹药 : " + std::to_string(ammo) + " / " + std::to_string(ammo2);
}

void LegacyValueText::OnGUI() {
    // Covers the time before the first Update has composed a value, and the mobile help text,
    // which is deliberately empty.
    if (shownText.empty())
        return;
    const int height = engine::Screen::height();
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(height);
    engine::GUIStyle style = engine::GUIStyle::none();
    style.fontSize = FontSize(fontScale, height);
    style.normal.textColor = textColor;
    style.clipping = false;
    // The offsets are scaled by the current size on each draw, so a resolution change needs no
    // other handling. At 1920 pixels wide, 0.0425 puts the text at x = 81.6. The rectangle is as
    // large as the screen but shifted, so it reaches past the right and bottom edges.
    engine::GUI::Label(engine::Rect(horizontalOffset * w, verticalOffset * h, w, h), shownText,
                       style);
}

// Only healthGui takes part in the change check; switching showNegativeHP becomes visible with the
// next change of the value.
void HealthText::Update() {
    if (healthGui == oldHealthGui)
        return;
    oldHealthGui = healthGui;
    shownText = Compose(healthGui, showNegativeHP);
}

std::string HealthText::Compose(float value, bool showNegative) {
    // With showNegative off, -5 reads as 0, while zero and positive values go through the normal
    // formatting.
    if (value < 0 && !showNegative)
        return "血量 : 0";
    return "血量 : " + engine::FormatDefault(value);
}

void AmmoText::Update() {
    // Either number changing rebuilds the whole line, since both share one string.
    if (ammoGui == oldAmmo && ammoGui2 == oldAmmo2)
        return;
    oldAmmo = ammoGui;
    oldAmmo2 = ammoGui2;
    shownText = Compose(ammoGui, ammoGui2);
}

// Only the string depends on this check; textColor is read afresh in OnGUI, so a recolouring shows
// even while the value stays the same.
void HungerText::Update() {
    if (hungerGui == oldHungerGui)
        return;
    oldHungerGui = hungerGui;
    shownText = Compose(hungerGui);
}

std::string HungerText::Compose(float value) {
    return "饥饿 : " + engine::FormatDefault(value);
}

void ThirstText::Update() {
    if (thirstGui == oldThirstGui)
        return;
    oldThirstGui = thirstGui;
    shownText = Compose(thirstGui);
}

std::string ThirstText::Compose(float value) {
    return "Thirst : " + engine::FormatDefault(value);
}

// The mobile flag is read once here, so a later change of the preference does not affect this
// text. startTime is the base for the fade delay.
void HelpText::Start() {
    walker = Locator::Get<FPSRigidBodyWalker>();
    mobile = engine::PlayerPrefs::GetInt("MobileDevice") == 1;
    shownText = mobile ? std::string() : std::string("Press F1 for controls");
    startTime = engine::Time::time();
}

// Handles the toggle first and the hint's fade second. A missing walker or input component counts
// as the help input being up.
void HelpText::Update() {
    const InputControl* input =
        walker && walker->InputComponent ? walker->InputComponent.get() : nullptr;
    const bool helpDown = input && input->helpPress;
    // Reacts only to the frame in which the input goes down, so holding it does not flip the list
    // back and forth. Alpha returns to 1 because the hint may already have faded out, which would
    // leave the list invisible.
    if (helpDown && !helpBtnState) {
        helpShown = !helpShown;
        textColor.a = 1;
        shownText = helpShown ? ControlsList() : (mobile ? std::string() : "Press F1 for controls");
    }
    // Stored before the early return below; otherwise the release would go unnoticed while the
    // list is open and the next press could not close it.
    helpBtnState = helpDown;
    if (helpShown)
        return;

    const float now = engine::Time::time();
    // The hint goes once the player has had time to read it and is really moving. With a start at
    // 2 s and a fadeTime of 5, strong movement input counts after 7 s. The fading flag is never
    // reset, so closing the list long after the fade began sets alpha straight back to 0 and the
    // hint stays gone.
    if (!fading && walker && now > startTime + fadeTime &&
        (std::fabs(walker->inputX) > 0.75f || std::fabs(walker->inputY) > 0.75f)) {
        fading = true;
        fadeStartTime = now;
    }
    if (fading)
        textColor.a = std::clamp(1 - (now - fadeStartTime), 0.0f, 1.0f);
}

void FPSDisplay::Update() {
    // Moves a tenth of the way to the newest frame time, which steadies the reading. From 0,
    // steady 20 ms frames give 2 ms, then 3.8 ms, so the overlay needs some frames to settle.
    // Unscaled time keeps slow motion from distorting it.
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
}

std::string FPSDisplay::Compose(float smoothed) {
    // Before the first frame has been smoothed in there is no rate to divide out.
    const float fps = smoothed > 0 ? 1 / smoothed : 0;
    // A smoothed time of 0.02 s reads "20.0 ms (50 fps)".
    return engine::StringFormat("{0:0.0} ms ({1:0.} fps)", smoothed * 1000, fps);
}

void FPSDisplay::OnGUI() {
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    engine::GUIStyle style = engine::GUIStyle::none();
    style.alignment = engine::TextAnchor::UpperLeft;
    style.fontSize = h * 2 / 25;
    style.normal.textColor = engine::Color(0, 0, 0.5f, 1);
    engine::GUI::Label(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)),
                       Compose(deltaTime), style);
}

void toggleControls::Start() {
    const int mobileDevice = engine::PlayerPrefs::GetInt("MobileDevice");
    const int touch = engine::PlayerPrefs::GetInt("touch");
    (void)mobileDevice; // read as the controls package expects; the switch goes by "touch" alone
    engine::GameObject* controller = nullptr;
    // The first object with the wanted name is taken, so that name should be unique among the
    // loaded objects.
    for (engine::GameObject* obj : engine::Context::Current().AllObjects(true)) {
        if (obj->name() == controllerName) {
            controller = obj;
            break;
        }
    }
    if (!controller) {
        engine::LogWarning("toggleControls: no controller object named \"" + controllerName + "\"",
                           name());
        return;
    }
    controller->SetActive(touch != 0);
}

// A supplied texture is used as it is; without one, a single pixel of the fade colour is made. The
// image and sprite references must be set before the routine starts, because Fade works only
// through them.
void PainFade::FadeIn(const engine::Color& color, engine::Texture2D* fadeTexture,
                      float fadeLength) {
    engine::Texture2D* texture = fadeTexture;
    if (!texture) {
        texture = engine::Texture2D::Create(1, 1);
        texture->SetPixel(0, 0, color);
        texture->Apply();
    }
    gameObject()->SetLayer(14);
    engine::ui::Image* image = GetComponent<engine::ui::Image>();
    if (!image)
        image = gameObject()->AddComponent<engine::ui::Image>();
    fadeSprite = SpCreat::CreatSprite(texture);
    fadeImage = image;
    if (image) {
        image->SetSprite(fadeSprite.get());
        image->SetColor(color);
    }
    StartRoutine(Fade(color, fadeLength));
}

// The colour is taken by value because the routine outlives the call that passed it to FadeIn by
// reference.
engine::Routine PainFade::Fade(engine::Color color, float fadeLength) {
    const float startAlpha = color.a;
    float t = 0;
    while (true) {
        // Scales the starting alpha: from 0.8 over 2 s, at 0.5 s left is 0.75 and the alpha 0.6. A
        // length of 0 or less skips the division and ends on the first pass.
        const float left = fadeLength > 0 ? std::clamp(1 - t / fadeLength, 0.0f, 1.0f) : 0.0f;
        // Checked on each pass, since the image can be destroyed while the routine waits for a
        // frame.
        if (fadeImage) {
            engine::Color shown = color;
            shown.a = startAlpha * left;
            fadeImage->SetColor(shown);
        }
        if (t >= fadeLength)
            break;
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
    }
    if (fadeSprite)
        engine::Destroy(fadeSprite.get());
    // Removes the image component only; the object that carried it stays.
    if (fadeImage)
        engine::Destroy(fadeImage.get());
}

} // namespace game

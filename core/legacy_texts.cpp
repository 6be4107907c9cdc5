#include "core/legacy_texts.h"

#include <cmath>

#include "core/fps_rigid_body_walker.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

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
TESSERA_REFLECT(FPSDisplay) {}
TESSERA_REFLECT(toggleControls) {
    t.Field("controllerName", &toggleControls::controllerName);
}
TESSERA_REFLECT(PainFade) {}

AmmoText::AmmoText() {
    horizontalOffset = 0.95f;
    verticalOffset = 0.075f;
}

HelpText::HelpText() {
    fontScale = 0.029f;
}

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

// --- stubs: the behaviour is written against these declarations ---

void LegacyValueText::OnGUI() {}
void HealthText::Update() {}
std::string HealthText::Compose(float, bool) {
    return {};
}
void AmmoText::Update() {}
void HungerText::Update() {}
std::string HungerText::Compose(float) {
    return {};
}
void ThirstText::Update() {}
std::string ThirstText::Compose(float) {
    return {};
}
void HelpText::Start() {}
void HelpText::Update() {}
void FPSDisplay::Update() {}
void FPSDisplay::OnGUI() {}
void toggleControls::Start() {}
void PainFade::FadeIn(const engine::Color&, engine::Texture2D*, float) {}
engine::Routine PainFade::Fade(engine::Color, float) {
    co_return;
}

} // namespace game

/*
 * Tints the scene green and toggles a screen mask for a night-vision mode, and hides a lens object
 * while the player is zoomed. Enabling the goggles resets their buttons and flags, and the first
 * Update after that looks for the scene's locator and takes over its mask and light where those
 * children exist. The button handlers then act on whichever references are held at that moment.
 */
#include "flow/night_vision.h"

#include "core/locator.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"

namespace game {

TESSERA_REFLECT(enableNightVision) {
    t.Field("nightVision", &enableNightVision::nightVision);
    t.Field("nightlocator", &enableNightVision::nightlocator);
    t.Field("located", &enableNightVision::located);
    t.Field("buttonOn", &enableNightVision::buttonOn);
    t.Field("buttonOff", &enableNightVision::buttonOff);
    t.Field("directionalLight", &enableNightVision::directionalLight);
    t.Field("Mask", &enableNightVision::Mask);
    t.Operation("EnableNightVision", &enableNightVision::EnableNightVision);
    t.Operation("DisableNightVision", &enableNightVision::DisableNightVision);
}

TESSERA_REFLECT(deactivateLens) {
    t.Field("Lens", &deactivateLens::Lens);
    t.Field("player", &deactivateLens::player);
}

namespace {

constexpr engine::Color Rgba255(float r, float g, float b, float a) {
    return {r / 255, g / 255, b / 255, a / 255};
}

constexpr engine::Color kGreenAmbient = Rgba255(0, 255, 46, 255);
constexpr engine::Color kGreenLight = Rgba255(43, 169, 96, 255);
constexpr engine::Color kNightAmbient = Rgba255(15, 12, 15, 15);

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

engine::GameObject* ChildNamed(engine::GameObject& parent, const char* name) {
    engine::Transform* child = parent.transform()->Find(name);
    return child ? child->gameObject() : nullptr;
}

} // namespace

// Clearing located makes the next Update search again on each enabling, so references from an
// earlier locator can be replaced.
void enableNightVision::OnEnable() {
    SetShown(buttonOn, true);
    SetShown(buttonOff, false);
    nightVision = false;
    located = false;
}

void enableNightVision::Update() {
    if (located)
        return;
    // The frame after the goggles show: the level's camera rig is in place by then.
    located = true;
    // The flag is set before the search, so a scene without a locator costs one search per
    // enabling, not one per frame.
    nightlocator = engine::FindObjectOfType<nightVisionLocateStuff>();
    if (!nightlocator)
        return;
    engine::GameObject& rig = *nightlocator->gameObject();
    // A missing child leaves the assigned reference as it was.
    if (engine::GameObject* mask = ChildNamed(rig, "Mask"))
        Mask = mask;
    if (engine::GameObject* light = ChildNamed(rig, "DirectionalLight"))
        directionalLight = light;
}

// Ambient light, buttons and mask change even when there is no directional light.
void enableNightVision::EnableNightVision() {
    engine::RenderSettings::SetAmbientLight(kGreenAmbient);
    if (directionalLight) {
        directionalLight->SetActive(true);
        if (engine::Light* light = directionalLight->GetComponent<engine::Light>())
            light->SetColor(kGreenLight);
    }
    SetShown(buttonOn, false);
    SetShown(buttonOff, true);
    SetShown(Mask, true);
    nightVision = true;
}

void enableNightVision::DisableNightVision() {
    engine::RenderSettings::SetAmbientLight(kNightAmbient);
    SetShown(directionalLight, false);
    SetShown(buttonOn, true);
    SetShown(buttonOff, false);
    SetShown(Mask, false);
    nightVision = false;
}

void deactivateLens::Start() {
    player = Locator::Get<FPSPlayer>();
}

// Keeps asking for the player until one is registered. From then on the lens is set every frame,
// which overrides any other change to its active state.
void deactivateLens::Update() {
    if (!player)
        player = Locator::Get<FPSPlayer>();
    if (Lens && player)
        Lens->SetActive(!player->zoomed);
}

} // namespace game

/*
 * Shows or hides the on-screen stick according to the scene, through two independent components.
 * HideJoystick finds its objects by name in Start, keeps handles to them, hides them again from
 * Update if something else has shown them, and gives them back in OnDisable, where it also writes
 * to the level clock. JoystickCheck decides in Start by the exact scene name and then only keeps
 * the stick's component enabled. The handles may outlive their objects, so each one is tested
 * before use.
 */
#include "core/hide_joystick.h"

#include "core/touch_controls.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "flow/time_manager.h"
#include "flow/ui_game_play.h"

namespace game {

namespace {

// Inactive objects count too: a hidden stick must still be found to be shown again.
engine::GameObject* FindIncludingInactive(const std::vector<engine::GameObject*>& all,
                                          const std::string& name) {
    for (engine::GameObject* object : all) {
        // The first object with the name wins; later ones with the same name are ignored.
        if (object->name() == name) {
            engine::Log(engine::StringFormat("{0} found", name));
            return object;
        }
    }
    engine::Log(engine::StringFormat("{0} not found", name));
    return nullptr;
}

} // namespace

TESSERA_REFLECT(HideJoystick) {
    t.Field("hideJoystick", &HideJoystick::hideJoystick);
}

// Worked out afresh on each call, so a changed flag or active scene counts from the next Update.
// The match is case-sensitive and accepts "Sniper" anywhere in the name.
bool HideJoystick::Hiding() const {
    return hideJoystick &&
           engine::SceneManager::GetActiveScene().name().find("Sniper") != std::string::npos;
}

void HideJoystick::Start() {
    const std::vector<engine::GameObject*> all =
        engine::FindObjectsOfType<engine::GameObject>(true);
    engine::Log(engine::StringFormat("Number of objects: {0}", static_cast<int>(all.size())), this);
    // Emptied first so that a repeated Start cannot list a part twice.
    parts.clear();
    for (const char* name : {"joystick_top_a", "joystick_bottom"}) {
        if (engine::GameObject* part = FindIncludingInactive(all, name))
            parts.emplace_back(part);
    }
    if (engine::GameObject* areaObject = FindIncludingInactive(all, "joystick_area")) {
        area = areaObject->GetComponent<engine::ui::Image>();
    }
    const bool hide = Hiding();
    for (auto& part : parts) {
        if (engine::GameObject* live = part.get())
            live->SetActive(!hide);
    }
    if (engine::ui::Image* image = area.get())
        image->SetRaycastTarget(false);
    timeManager = TimeManager::Instance();
}

void HideJoystick::Update() {
    if (!Hiding() || parts.empty())
        return;
    engine::GameObject* first = parts.front().get();
    // The first part found stands for the whole stick: while it is hidden, nothing more is done
    // this frame.
    if (!first || !first->activeSelf())
        return;
    for (auto& part : parts) {
        if (engine::GameObject* live = part.get())
            live->SetActive(false);
    }
}

void HideJoystick::OnDisable() {
    for (auto& part : parts) {
        if (engine::GameObject* live = part.get())
            live->SetActive(true);
    }
    if (engine::ui::Image* image = area.get())
        image->SetRaycastTarget(true);
    // Leaving the sniper setup gives the level clock its usual first target back. Levels
    // without a clock have nothing to reset.
    if (TimeManager* records = timeManager.get()) {
        // Entry 0 becomes 4 minutes 40 seconds, 280 seconds in all.
        records->SetMinutes(0, 4);
        records->SetSeconds(0, 40);
    }
}

TESSERA_REFLECT(JoystickCheck) {}

void JoystickCheck::Start() {
    joystick = UIGamePlay::HudJoystick();
    Joystick* stick = joystick.get();
    if (!stick) {
        engine::LogWarning("JoystickCheck: the HUD has no joystick to show or hide", this);
        return;
    }
    const engine::Scene* scene = gameObject()->scene();
    const bool horde = scene && scene->name() == "Level1_Horde_Woods";
    stick->gameObject()->SetActive(horde);
    engine::Log(horde ? "显示摇杆" : "隐藏摇杆", this);
}

void JoystickCheck::Update() {
    // Whatever switched the stick component off, it is back on by the next frame.
    Joystick* stick = joystick.get();
    // This restores the component only, not the object's active state, so a stick hidden in Start
    // stays hidden.
    if (stick && !stick->enabled())
        stick->SetEnabled(true);
}

} // namespace game

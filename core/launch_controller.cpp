/*
 * Holds the launch settings in one object that outlives scene loads. Awake decides which copy is
 * kept through the context's instance slot and registers it with the Locator, Start then writes
 * the flags to the preferences, and Update passes each frame on to BackButton. Later readers such
 * as HelpText and toggleControls see the flags only through the preferences.
 */
#include "core/launch_controller.h"

#include <array>
#include <utility>

#include "core/locator.h"
#include "engine/data/services.h"
#include "flow/back_button.h"

namespace game {

namespace {

// One address per studio, found by the studio's name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kStudioEmails{{
    {"Skarrow", "support@skarrow.example"},
    {"Quorrel", "support@quorrel.example"},
    {"Zarvenna", "support@zarvenna.example"},
    {"Kestrovy", "support@kestrovy.example"},
}};

} // namespace

TESSERA_REFLECT(LaunchController) {
    t.Field("_autoWatchTime", &LaunchController::_autoWatchTime);
    t.Field("_studio", &LaunchController::_studio);
    t.Field("EnginePro", &LaunchController::EnginePro);
    t.Field("desktop", &LaunchController::desktop);
    t.Field("_levels", &LaunchController::_levels);
    t.Operation("GooglePlayLogIn", &LaunchController::GooglePlayLogIn);
    t.Operation("GooglePlayLogout", &LaunchController::GooglePlayLogout);
}

LaunchController* LaunchController::Instance() {
    return Slot().instance.get();
}

void LaunchController::Awake() {
    // The copy leaves before it touches the slot or the Locator, and DestroyDuplicate deactivates
    // it, so its Start does not write its own flags over those of the first instance.
    if (Instance()) {
        DestroyDuplicate(*this);
        return;
    }
    Slot().instance = this;
    Locator::Add(this, false);
    engine::DontDestroyOnLoad(gameObject());
}

void LaunchController::Start() {
    engine::PlayerPrefs::SetInt("EnginePro", EnginePro ? 1 : 0);
    engine::PlayerPrefs::SetInt("MobileDevice", desktop ? 0 : 1);
    // Written through at once, so the flags are on disk even if this first frame never ends.
    engine::PlayerPrefs::Save();
}

void LaunchController::Update() {
    BackButton::Update();
}

std::string LaunchController::Email() const {
    const std::string name = engine::EnumName(_studio);
    // Matched by the enumerator's text, so a table name must be spelled exactly like its
    // LaunchStudio value. Table order matters only for the first entry, which is the fallback.
    for (const auto& [studioName, address] : kStudioEmails) {
        if (studioName == name) {
            return std::string(address);
        }
    }
    return std::string(kStudioEmails.front().second);
}

} // namespace game

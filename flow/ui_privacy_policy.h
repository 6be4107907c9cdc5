#pragma once
// The privacy-policy page: a fixed policy text, filled with the studio's name and contact
// address from the studio settings when the page starts.

#include <string>
#include <string_view>

#include "engine/core/core.h"

namespace engine::ui {
class Text;
} // namespace engine::ui

namespace game {

class StudioSettings;

class UIPrivacyPolicy : public engine::Behaviour {
    TESSERA_TYPE(UIPrivacyPolicy, engine::Behaviour)
public:
    engine::Ref<StudioSettings> settings; // StudioSettings::Instance() when unset
    engine::Ref<engine::ui::Text> label;  // where the policy is shown
    // A format text: {0} is the studio's name, {1} its contact address. The shipped policy names
    // neither, so it shows as it stands.
    std::string privacyPolicy;

    UIPrivacyPolicy();

    void Start() override { Set(); }
    // Fills the label from the studio settings.
    void Set();
    // Fills the label from the given studio name and contact address, and logs them.
    void Set(std::string_view studioName, std::string_view studioContactEmail);

    // The policy text every page starts with.
    static std::string_view DefaultPolicy();

private:
    void Show(std::string_view studioName, std::string_view studioContactEmail);
};

} // namespace game

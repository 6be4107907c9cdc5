#pragma once
// The privacy-policy page: a fixed policy text, filled with the studio's name and contact
// address from the studio settings when the page starts.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/core.h"

namespace engine::ui {
class Text;
} // namespace engine::ui

namespace game {

// The studio settings asset (StudioSettings, economy) as this page sees it; each hook is
// skipped while unset. Kept per engine context.
struct UIPrivacyPolicyHooks {
    // StudioSettings.Instance: the asset loaded by its resource name, or made empty when it is
    // missing; nullptr when there is none to be had.
    std::function<engine::Object*()> studioSettingsInstance;
    // The asset's Name and ContactEmail; unset reads as an empty text.
    std::function<std::string(const engine::Object& settings)> studioName;
    std::function<std::string(const engine::Object& settings)> studioContactEmail;

    static UIPrivacyPolicyHooks& Hooks();
};

class UIPrivacyPolicy : public engine::Behaviour {
    TESSERA_TYPE(UIPrivacyPolicy, engine::Behaviour)
public:
    engine::Ref<engine::Object>
        settings; // the StudioSettings asset; StudioSettings.Instance when unset
    engine::Ref<engine::ui::Text> label; // where the policy is shown
    // A format text: {0} is the studio's name, {1} its contact address. The shipped policy names
    // neither, so it shows as it stands.
    std::string privacyPolicy;

    UIPrivacyPolicy();

    void Start() override { Set(); }
    // Fills the label from the studio settings; without a settings asset the label is left as
    // it is.
    void Set();
    // Fills the label from the given studio name and contact address, and logs them.
    void Set(std::string_view studioName, std::string_view studioContactEmail);

    // The policy text every page starts with.
    static std::string_view DefaultPolicy();

private:
    void Show(std::string_view studioName, std::string_view studioContactEmail);
};

} // namespace game

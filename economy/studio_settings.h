#pragma once
// The studio's settings asset: its identity (which picks the splash logo), the credit name,
// the feedback and contact addresses, and the store's details page the rate-us screen opens.
// Loaded from the resource "StudioSettings" on first use; an empty asset when it is missing.

#include <string>

#include "core/settings_assets.h"

namespace game {

// The studio identities a build can carry (StudioSettings::Studio).
TESSERA_ENUM(Studio, int, A_VantrelStudio = 0)

class StudioSettings : public SettingsAsset {
    TESSERA_TYPE(StudioSettings, SettingsAsset)
public:
    using Studio = game::Studio;

    static constexpr const char* kResourceName = "StudioSettings";

    Studio studio = Studio::A_VantrelStudio;
    std::string Name = "Vantrel Studio";
    std::string Email;        // the feedback mail's recipient
    std::string ContactEmail; // the contact address (the same address)
    // The store's application-details page; "?id=" and the application id follow it.
    std::string StoreDetailsUrl;

    // The cached asset of the current context.
    static StudioSettings* Instance();
    // StoreDetailsUrl + "?id=" + the application id of services.json; empty without a page.
    std::string StorePageUrl() const;
};

} // namespace game

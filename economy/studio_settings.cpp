/*
 * Loads the settings asset on demand, keeps it per engine context and derives the store address
 * from it.
 */
#include "economy/studio_settings.h"

#include "engine/services/service_settings.h"

namespace game {

namespace {

struct StudioState {
    engine::Ref<StudioSettings> instance;
};

} // namespace

TESSERA_REFLECT(StudioSettings) {
    t.Field("studio", &StudioSettings::studio);
    t.Field("Name", &StudioSettings::Name);
    t.Field("Email", &StudioSettings::Email);
    t.Field("ContactEmail", &StudioSettings::ContactEmail);
    t.Field("StoreDetailsUrl", &StudioSettings::StoreDetailsUrl);
}

StudioSettings* StudioSettings::Instance() {
    engine::Ref<StudioSettings>& cached = engine::Context::Current().State<StudioState>().instance;
    // Once the reference is set, later calls skip the resource lookup.
    if (!cached) {
        cached = ScriptableObjectModifier::GetResourceInstance<StudioSettings>(
            "Assets/Settings", "Resources", kResourceName, ".asset");
    }
    return cached.get();
}

std::string StudioSettings::StorePageUrl() const {
    // Without this check a missing page would yield a bare "?id=" address, which a caller testing
    // for empty would take as usable.
    if (StoreDetailsUrl.empty()) {
        return {};
    }
    return StoreDetailsUrl + "?id=" + engine::ServiceSettings::applicationId();
}

} // namespace game

#include "economy/ad_slot_downloads.h"

#include <nlohmann/json.hpp>

#include "economy/ad_central.h"
#include "engine/base/log.h"
#include "engine/core/json.h"
#include "engine/data/services.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/ad_network.h"
#include "engine/services/service_settings.h"

namespace game {

TESSERA_REFLECT(LoadMonetizationSettings) {
    t.Operation("stopAll", &LoadMonetizationSettings::stopAll);
}

void LoadMonetizationSettings::Start() {
    engine::DontDestroyOnLoad(gameObject());
    StartRoutine(Download());
}

engine::Routine LoadMonetizationSettings::Download() {
    const std::string& url = AdCentral::AdSettingsUrl();
    if (!url.empty()) {
        m_Request = engine::Http::Get(url);
        const engine::HttpResult reply = co_await m_Request;
        // A failed request has no text: the slot model rejects it and nothing is cached.
        const std::string text = reply.ok() ? reply.body : std::string();
        if (AdCentral::LoadJsonAdSlots(JsonSource::Downloaded, text)) {
            engine::DataFiles().WriteText(AdCentral::kCacheFileName, text);
        }
    }
    engine::Destroy(gameObject());
}

void LoadMonetizationSettings::stopAll() {
    m_Request.Cancel();
    StopAllRoutines();
}

TESSERA_REFLECT(LocationManager) {
    t.Field("dreskelURL", &LocationManager::dreskelURL);
}

std::string LocationManager::LookupUrl() {
    const std::string server = engine::ServiceSettings::Server("cascade");
    return server.empty() ? std::string()
                          : server + "/api/cascade/" + engine::ServiceSettings::applicationId();
}

void LocationManager::Start() {
    if (engine::PlayerPrefs::HasKey(kCountryKey)) {
        return;
    }
    StartRoutine(Lookup());
}

engine::Routine LocationManager::Lookup() {
    dreskelURL = LookupUrl();
    if (dreskelURL.empty()) {
        co_return; // no lookup server: tried again at the next start
    }
    const engine::HttpResult reply = co_await engine::Http::Get(dreskelURL);
    if (!reply.ok() || reply.body.empty()) {
        engine::Log("NO INTERNET, NO MESSAGE, OR JUST A PROBLEM");
        co_return;
    }
    // The reply is about the player: only the country is kept, and logged.
    std::string error;
    const engine::Json json = engine::ParseJson(reply.body, error).value_or(engine::Json());
    std::string country;
    if (json.is_object()) {
        const auto location = json.find("location");
        if (location != json.end() && location->is_object()) {
            const auto value = location->find("country");
            if (value != location->end() && value->is_string()) {
                country = value->get<std::string>();
            }
        }
    } else {
        engine::LogWarning("The country lookup's reply is not a JSON object");
    }
    engine::Log("LOCATION " + country);
    engine::PlayerPrefs::SetString(kCountryKey, country);
}

namespace {

struct HeyzapState {
    engine::Ref<HeyzapManager> instance;
};

HeyzapState& Heyzap() {
    return engine::Context::Current().State<HeyzapState>();
}

void StartSdk() {
    engine::AdNetwork::Get().Start(engine::ServiceSettings::Identifier("adNetworkPublisher"));
}

} // namespace

TESSERA_REFLECT(HeyzapManager) {}

HeyzapManager* HeyzapManager::Instance() {
    return Heyzap().instance.get();
}

void HeyzapManager::Awake() {
    HeyzapState& state = Heyzap();
    if (state.instance && state.instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    state.instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void HeyzapManager::Start() {
    StartSdk();
    engine::AdNetwork::Get().Fetch(engine::AdKind::Rewarded);
}

void HeyzapManager::ShowAd(bool rewarded) {
    engine::AdNetworkSdk& sdk = engine::AdNetwork::Get();
    const engine::AdKind kind = rewarded ? engine::AdKind::Rewarded : engine::AdKind::Video;
    if (sdk.IsAvailable(kind)) {
        sdk.Show(kind);
    }
    sdk.Fetch(kind);
}

TESSERA_REFLECT(HeyzapTest) {
    t.Operation("StartHeyzap", &HeyzapTest::StartHeyzap);
    t.Operation("TestSuite", &HeyzapTest::TestSuite);
}

void HeyzapTest::StartHeyzap() {
    StartSdk();
}

void HeyzapTest::TestSuite() {
    engine::AdNetwork::Get().ShowTestSuite();
}

TESSERA_REFLECT(HeyzapAdNetwork) {}

TESSERA_REFLECT(AdDriver) {
    t.Operation("ShowAd", &AdDriver::ShowAd);
    t.Operation("ShowMediationSetup", &AdDriver::ShowMediationSetup);
}

void AdDriver::ShowAd(const std::string& placementName) {
    engine::Log("Request to show ad " + placementName);
    AdCentral::ShowAd(placementName);
}

TESSERA_REFLECT(AdTesterButton) {
    t.Operation("LoadAdTestScene", &AdTesterButton::LoadAdTestScene);
}

void AdTesterButton::LoadAdTestScene() {
    engine::SceneManager::LoadScene("AdTestScene");
}

TESSERA_REFLECT(CascadeForceMode) {
    t.Operation("SetAdSource", &CascadeForceMode::SetAdSource);
}

void CascadeForceMode::Awake() {
    engine::Destroy(gameObject());
}

void CascadeForceMode::SetAdSource(const std::string& adSource) {
    if (auto* download = engine::FindObjectOfType<LoadMonetizationSettings>()) {
        download->stopAll();
        download->gameObject()->SetActive(false);
    }
    AdCentral::LoadJsonAdSlots(JsonSource::Override,
                               AdCentralUtility::OverrideJsonForOneAdSource(adSource));
}

TESSERA_REFLECT(AdInitializations) {
    t.Field("ChartDroidId", &AdInitializations::ChartDroidId);
    t.Field("ChartDroidSignature", &AdInitializations::ChartDroidSignature);
    t.Field("ChartAppleId", &AdInitializations::ChartAppleId);
    t.Field("ChartAppleSignature", &AdInitializations::ChartAppleSignature);
    t.Field("VungleDroidId", &AdInitializations::VungleDroidId);
    t.Field("VungleAppleId", &AdInitializations::VungleAppleId);
    t.Field("TapDroidAppId", &AdInitializations::TapDroidAppId);
    t.Field("TapDroidAppSecret", &AdInitializations::TapDroidAppSecret);
    t.Field("TapDroidCurrency", &AdInitializations::TapDroidCurrency);
    t.Field("TapAppleAppId", &AdInitializations::TapAppleAppId);
    t.Field("TapAppleAppSecret", &AdInitializations::TapAppleAppSecret);
    t.Field("TapAppleCurrency", &AdInitializations::TapAppleCurrency);
    t.Field("ShowInterstitial", &AdInitializations::ShowInterstitial);
    t.Field("ShowMoreGames", &AdInitializations::ShowMoreGames);
    t.Field("ShowVungleVideo", &AdInitializations::ShowVungleVideo);
    t.Field("NumGameLaunchesBeforeAdsShown", &AdInitializations::NumGameLaunchesBeforeAdsShown);
}

void AdInitializations::Start() {
    struct Key {
        const char* name;
        std::string AdInitializations::*field;
    };
    static const Key kKeys[] = {
        {"ChartDroidId", &AdInitializations::ChartDroidId},
        {"ChartDroidSignature", &AdInitializations::ChartDroidSignature},
        {"ChartAppleId", &AdInitializations::ChartAppleId},
        {"ChartAppleSignature", &AdInitializations::ChartAppleSignature},
        {"VungleDroidId", &AdInitializations::VungleDroidId},
        {"VungleAppleId", &AdInitializations::VungleAppleId},
        {"TapDroidAppId", &AdInitializations::TapDroidAppId},
        {"TapDroidAppSecret", &AdInitializations::TapDroidAppSecret},
        {"TapDroidCurrency", &AdInitializations::TapDroidCurrency},
        {"TapAppleAppId", &AdInitializations::TapAppleAppId},
        {"TapAppleAppSecret", &AdInitializations::TapAppleAppSecret},
        {"TapAppleCurrency", &AdInitializations::TapAppleCurrency},
    };
    for (const Key& key : kKeys) {
        this->*key.field = engine::PlayerPrefs::GetString(key.name, this->*key.field);
    }
    (void)engine::PlayerPrefs::GetInt("NumberOfTimesPlayed");
}

} // namespace game

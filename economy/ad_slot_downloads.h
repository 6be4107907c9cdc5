#pragma once
// The components that fetch the ad settings: the remote slot JSON once per run
// (LoadMonetizationSettings) and the player's country once per installation (LocationManager),
// and the ad network SDK glue for the screens that bypass the slot model (HeyzapManager). Each
// asks only a server that services.json names; with none it makes no request.

#include <string>

#include "engine/core/core.h"
#include "engine/net/http.h"

namespace game {

class LoadMonetizationSettings : public engine::Behaviour {
    TESSERA_TYPE(LoadMonetizationSettings, engine::Behaviour)
public:
    // Downloads the slot JSON, applies it and, when it was accepted, caches it; then destroys
    // its object, whether the download worked or not.
    void Start() override;
    void stopAll();

    engine::Routine Download();

private:
    engine::HttpCall m_Request;
};

class LocationManager : public engine::Behaviour {
    TESSERA_TYPE(LocationManager, engine::Behaviour)
public:
    static constexpr const char* kCountryKey = "CountryCode";

    std::string dreskelURL; // the lookup address of the last request

    // Looks the country up when "CountryCode" is not stored yet.
    void Start() override;
    engine::Routine Lookup();
    // The ad-cascade server's "/api/cascade/<id>"; empty when services.json names none.
    static std::string LookupUrl();
};

class HeyzapManager : public engine::Behaviour {
    TESSERA_TYPE(HeyzapManager, engine::Behaviour)
public:
    void Awake() override;
    // Starts the SDK with the publisher id of services.json and fetches a rewarded ad.
    void Start() override;
    // Shows a ready ad of the kind, and fetches the next one either way. Pays nothing.
    static void ShowAd(bool rewarded);
    static HeyzapManager* Instance();
};

class HeyzapTest : public engine::Behaviour {
    TESSERA_TYPE(HeyzapTest, engine::Behaviour)
public:
    void StartHeyzap();
    void TestSuite();
};

class HeyzapAdNetwork : public engine::Behaviour {
    TESSERA_TYPE(HeyzapAdNetwork, engine::Behaviour)
};

// A debug button: asks the slot model for an ad of one placement.
class AdDriver : public engine::Behaviour {
    TESSERA_TYPE(AdDriver, engine::Behaviour)
public:
    void ShowAd(const std::string& placementName);
    void ShowMediationSetup() {}
};

class AdTesterButton : public engine::Behaviour {
    TESSERA_TYPE(AdTesterButton, engine::Behaviour)
public:
    void LoadAdTestScene();
};

// A debug override of the slot list by one network. It removes its own object the moment it
// is made, so no build runs it.
class CascadeForceMode : public engine::Behaviour {
    TESSERA_TYPE(CascadeForceMode, engine::Behaviour)
public:
    void Awake() override;
    void SetAdSource(const std::string& adSource);
};

// Reads the ad networks' identifiers from the preference store when it starts, each field's
// own value being the default. Nothing writes these keys.
class AdInitializations : public engine::Behaviour {
    TESSERA_TYPE(AdInitializations, engine::Behaviour)
public:
    std::string ChartDroidId, ChartDroidSignature, ChartAppleId, ChartAppleSignature;
    std::string VungleDroidId, VungleAppleId;
    std::string TapDroidAppId, TapDroidAppSecret, TapDroidCurrency;
    std::string TapAppleAppId, TapAppleAppSecret, TapAppleCurrency;
    bool ShowInterstitial = false;
    bool ShowMoreGames = false;
    bool ShowVungleVideo = false;
    int NumGameLaunchesBeforeAdsShown = 0;

    void Start() override;
};

} // namespace game

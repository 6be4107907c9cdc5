#pragma once
// The ad slot model: six named placements and a list of ad slots in two groups, the cascade and
// the ten-slot stack, each slot naming an ad network. A remote JSON file (or the cached copy of
// the last accepted one, a content resource or the built-in fallback) decides which networks
// fill the slots and in which order; a placement request walks the slots until one shows an ad.
//
// Slot JSON: {"Cascade1": {"Stack Order": "Unity"}, ..., "StackPos1": {"Stack Order": "Unity"}}
// with "Cascade" and "StackPos" numbered 1 to 20.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"

namespace game {

TESSERA_ENUM(AdPlacementID, int, Ad1Launch = 0, Ad2Quorrel = 1, Ad3MoreGame = 2, Ad4Trailers = 3,
             Ad5Death = 4, Ad6PowerUp = 5)
TESSERA_ENUM(JsonSource, int, Fallback = 0, Asset = 1, File = 2, Downloaded = 3, Override = 4)

// Shows an ad of one network for a placement; true when one was shown.
using AdFunction = std::function<bool(const std::string& placement, bool incentivized)>;

struct AdSlotDetails {
    std::vector<std::string> slotName;
    std::vector<AdFunction> slotFunction;
    bool validResult = false;
};

class AdCentralUtility {
public:
    // "Unity" in Cascade1 to Cascade3 and in StackPos1 to StackPos5.
    static std::string Fallback();
    // One network in Cascade1, Cascade2, StackPos1 and StackPos2.
    static std::string OverrideJsonForOneAdSource(std::string_view adSource);
};

class AdCentral {
public:
    static constexpr std::array<const char*, 6> AdPlacements = {
        "Ad1Launch", "Ad2Quorrel", "Ad3MoreGame", "Ad4Trailers", "Ad5Death", "Ad6PowerUp"};
    static constexpr std::array<bool, 6> AdIsIncentivized = {true, false, false, false, true, true};
    static constexpr int maxNumberOfSlots = 20;
    static constexpr const char* AdSettingsFileName = "ten-slot-settings";

    // The slot model of the current context; it starts empty.
    struct Model {
        JsonSource m_JsonSource = JsonSource::Fallback;
        std::vector<std::string> m_AdSlotName;    // cascade slots first, then the stack
        std::vector<AdFunction> m_AdSlotFunction; // same order and length
        int cascadeCount = 0;
        int tenSlotCount = 0;
        int currentCascade = 0;
        int currentTenSlot = 0; // an index into the whole list, within the stack
        AdSlotDetails details;  // the last parse
        std::string adSettingsUrl;
        bool urlBuilt = false;
    };
    static Model& model();

    // The remote slot JSON: the settings server's "/DynamicVariables/<id>/ten-slot-settings.json"
    // with "?q=" and a number from 0 to 99 drawn once per run. Empty when services.json names
    // no settings server: nothing is then downloaded.
    static const std::string& AdSettingsUrl();

    // A rewarded placement tries every cascade slot in order first; then the stack goes on from
    // where the last request left it, at most to its end. An unknown placement is logged and
    // shows nothing.
    static void ShowAd(std::string_view adPlacement);
    static bool LoadJsonAdSlots(JsonSource source, std::string_view jsonText);
    static bool SetJsonAdSlots(JsonSource source, std::string_view jsonText);
    static AdSlotDetails ParseJsonAdSlots(std::string_view jsonText);
    // Fallback, then the resource, then the cached file; each valid one replaces the previous.
    static void InitializeAdCentral();
    static void CreateStack();
    // The show routine of a network; empty for a network this game does not know.
    static AdFunction AdSourceFromString(std::string_view desiredAdNetwork);
    static int IndexOfAdPlacement(std::string_view name);
    static void ShowAd_FromCascade_As_TenSlotSystem(std::string_view placement);
    static void ShowAd_FromTenSlotSystem(std::string_view placement);
    static std::string RandomAdPlacement();
    static std::string RandomNormalAdPlacement();
    static std::string RandomRewardedAdPlacement();
    static void UpdateAdSlotsUI() {}
    static int CascadeItems() { return model().cascadeCount; }
    static std::string bundleId();
    // "ten-slot-settings.json" in the data folder.
    static std::string PersistentAdSettingsPath();
    static constexpr const char* kCacheFileName = "ten-slot-settings.json";

private:
    static void WalkStack(const std::string& placement, bool rewarded);
    static bool TrySlot(int index, const std::string& placement, bool rewarded);
};

} // namespace game

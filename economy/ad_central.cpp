/*
 * Turns slot JSON into an ordered list of show routines and walks that list when a placement asks
 * for an ad. Text from a source goes through LoadJsonAdSlots and SetJsonAdSlots to
 * ParseJsonAdSlots, and the names and routines are installed only when the parse is valid.
 * Everything is kept in the Model of the current context: the parse sets the group counts and the
 * two cursors, and the show methods read the counts and move the cursors. A source must have been
 * loaded before a request can show anything, because with zero counts no slot is tried.
 */
#include "economy/ad_central.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/json.h"
#include "engine/data/services.h"
#include "engine/services/ad_network.h"
#include "engine/services/service_settings.h"

namespace game {

namespace {

// The networks this build can show; each goes through the ad network SDK of the platform
// (the desktop's shows the placeholder card).
constexpr std::array<const char*, 5> kNetworks = {"Unity", "Heyzap", "AdColony", "Vungle",
                                                  "Chartboost"};

// Starts the SDK on first use. When no ad of the kind is ready it fetches one and asks again at
// once, so an ad that needs longer to arrive counts as not shown and the caller moves on to its
// next slot.
bool ShowThroughSdk(bool incentivized) {
    engine::AdNetworkSdk& sdk = engine::AdNetwork::Get();
    if (!sdk.started()) {
        sdk.Start(engine::ServiceSettings::Identifier("adNetworkPublisher"));
    }
    const engine::AdKind kind = incentivized ? engine::AdKind::Rewarded : engine::AdKind::Video;
    if (!sdk.IsAvailable(kind)) {
        sdk.Fetch(kind);
    }
    return sdk.IsAvailable(kind) && sdk.Show(kind);
}

// Writes numbered keys from 1: with cascade 3 and stack 5 the object holds Cascade1 to Cascade3,
// then StackPos1 to StackPos5. The ordered JSON type keeps that order in the text.
std::string SlotJson(std::string_view network, int cascade, int stack) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (int n = 1; n <= cascade; ++n) {
        j["Cascade" + std::to_string(n)]["Stack Order"] = network;
    }
    for (int n = 1; n <= stack; ++n) {
        j["StackPos" + std::to_string(n)]["Stack Order"] = network;
    }
    return j.dump();
}

// Looks up each number from 1 to 20, so a gap is skipped rather than ending the group: Cascade1
// and Cascade3 alone give a count of 2 and adjacent list positions. A network without a show
// routine still gets an entry, with an empty function, which keeps names, functions and count in
// step.
void ReadGroup(const nlohmann::json& json, const char* prefix, std::vector<std::string>& names,
               std::vector<AdFunction>& functions, int& count) {
    for (int n = 1; n <= AdCentral::maxNumberOfSlots; ++n) {
        const auto it = json.find(prefix + std::to_string(n));
        if (it == json.end() || !it->is_object()) {
            continue;
        }
        const auto order = it->find("Stack Order");
        if (order == it->end() || !order->is_string() || order->get<std::string>().empty()) {
            continue;
        }
        const std::string network = order->get<std::string>();
        names.push_back(network);
        functions.push_back(AdCentral::AdSourceFromString(network));
        ++count;
    }
    // The list is shared by both groups. After the Cascade pass this means that the cascade is
    // empty; after the StackPos pass, that both groups are.
    if (names.empty()) {
        engine::LogWarning("We couldn't find any ad-network specified in the advertisment Json "
                           "source");
    }
}

} // namespace

std::string AdCentralUtility::Fallback() {
    return SlotJson("Unity", 3, 5);
}

std::string AdCentralUtility::OverrideJsonForOneAdSource(std::string_view adSource) {
    return SlotJson(adSource, 2, 2);
}

AdCentral::Model& AdCentral::model() {
    return engine::Context::Current().State<Model>();
}

const std::string& AdCentral::AdSettingsUrl() {
    Model& m = model();
    if (!m.urlBuilt) {
        // Set before the server is looked up, so that a missing server is remembered too and the
        // random number is not drawn again for this model.
        m.urlBuilt = true;
        const std::string server = engine::ServiceSettings::Server("settings");
        if (!server.empty()) {
            m.adSettingsUrl =
                server + "/DynamicVariables/" + bundleId() +
                "/ten-slot-settings.json?q=" + std::to_string(engine::Random::Range(0, 100));
        }
    }
    return m.adSettingsUrl;
}

std::string AdCentral::bundleId() {
    return engine::ServiceSettings::applicationId();
}

std::string AdCentral::PersistentAdSettingsPath() {
    const auto path = engine::DataFiles().Path(kCacheFileName);
    return path ? path->string() : std::string();
}

// The result also indexes AdIsIncentivized, so the two tables must keep the same order. Callers
// test for -1 before casting to an unsigned index.
int AdCentral::IndexOfAdPlacement(std::string_view name) {
    for (std::size_t i = 0; i < AdPlacements.size(); ++i) {
        if (name == AdPlacements[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool AdCentral::TrySlot(int index, const std::string& placement, bool rewarded) {
    const Model& m = model();
    // A parse that was not applied may leave the counters ahead of the list.
    if (index < 0 || index >= static_cast<int>(m.m_AdSlotFunction.size())) {
        return false;
    }
    const AdFunction show = m.m_AdSlotFunction[static_cast<std::size_t>(index)];
    // An empty function, stored for an unknown network, counts as a slot that showed nothing.
    return show && show(placement, rewarded);
}

// Tries stack slots from the saved cursor to the end of the list, once each. With 3 cascade and 5
// stack slots the stack is indexes 3 to 7: from cursor 6 it tries 6 and 7, and if both fail the
// request ends with the cursor back at 3, leaving 3 to 5 for the next request.
void AdCentral::WalkStack(const std::string& placement, bool rewarded) {
    Model& m = model();
    const int end = m.cascadeCount + m.tenSlotCount;
    for (int k = m.currentTenSlot; k < end; ++k) {
        const bool shown = TrySlot(k, placement, rewarded);
        engine::Log(engine::StringFormat("Ten slot index-> {0}", k));
        // The cursor moves on whether or not the slot showed an ad, so the next request starts
        // with the following slot. The loop runs on its own index, so the wrap below does not
        // restart it.
        ++m.currentTenSlot;
        if (m.currentTenSlot >= end) {
            m.currentTenSlot = m.cascadeCount;
        }
        if (shown) {
            return;
        }
    }
}

void AdCentral::ShowAd(std::string_view adPlacement) {
    const int i = IndexOfAdPlacement(adPlacement);
    if (i < 0) {
        engine::LogWarning("No ad placement is named \"" + std::string(adPlacement) +
                           "\"; no ad is shown");
        return;
    }
    const std::string placement(adPlacement);
    const bool rewarded = AdIsIncentivized[static_cast<std::size_t>(i)];
    Model& m = model();
    if (rewarded) {
        // This walk begins at slot 0 every time; the cursor it stores is read only by
        // ShowAd_FromCascade_As_TenSlotSystem. With 3 slots, an ad from slot 1 stores 2 and one
        // from slot 2 stores 0.
        for (int k = 0; k < m.cascadeCount; ++k) {
            const bool shown = TrySlot(k, placement, true);
            m.currentCascade = k + 1 == m.cascadeCount ? 0 : k + 1;
            if (shown) {
                return;
            }
        }
    }
    WalkStack(placement, rewarded);
}

// Resumes the cascade at the saved cursor and stops at its end without going on to the stack.
// Unknown and unrewarded placements are ignored without a log line.
void AdCentral::ShowAd_FromCascade_As_TenSlotSystem(std::string_view placement) {
    const int i = IndexOfAdPlacement(placement);
    if (i < 0 || !AdIsIncentivized[static_cast<std::size_t>(i)]) {
        return;
    }
    Model& m = model();
    const std::string name(placement);
    for (int k = m.currentCascade; k < m.cascadeCount; ++k) {
        const bool shown = TrySlot(k, name, true);
        m.currentCascade = k + 1 == m.cascadeCount ? 0 : k + 1;
        if (shown) {
            return;
        }
    }
}

void AdCentral::ShowAd_FromTenSlotSystem(std::string_view placement) {
    const int i = IndexOfAdPlacement(placement);
    if (i < 0) {
        engine::LogWarning("No ad placement is named \"" + std::string(placement) + "\"");
        return;
    }
    WalkStack(std::string(placement), AdIsIncentivized[static_cast<std::size_t>(i)]);
}

std::string AdCentral::RandomAdPlacement() {
    return AdPlacements[static_cast<std::size_t>(engine::Random::Range(0, 6))];
}

std::string AdCentral::RandomNormalAdPlacement() {
    // The indexes whose AdIsIncentivized entry is false; this list and kRewarded below must change
    // together with that table.
    static constexpr std::array<int, 3> kNormal = {1, 2, 3};
    return AdPlacements[static_cast<std::size_t>(kNormal[engine::Random::Range(0, 3)])];
}

std::string AdCentral::RandomRewardedAdPlacement() {
    static constexpr std::array<int, 3> kRewarded = {0, 4, 5};
    return AdPlacements[static_cast<std::size_t>(kRewarded[engine::Random::Range(0, 3)])];
}

// Names are compared exactly, including case. Every known network gets the same routine, which
// passes on only the incentivized flag, so the network's name does not reach the SDK.
AdFunction AdCentral::AdSourceFromString(std::string_view desiredAdNetwork) {
    for (const char* network : kNetworks) {
        if (desiredAdNetwork == network) {
            return
                [](const std::string&, bool incentivized) { return ShowThroughSdk(incentivized); };
        }
    }
    return {};
}

// Empty, malformed or non-object text returns an invalid result before the model is touched. An
// object resets the counts and cursors even if it yields no slot; the installed list is left to
// SetJsonAdSlots.
AdSlotDetails AdCentral::ParseJsonAdSlots(std::string_view jsonText) {
    AdSlotDetails result;
    if (jsonText.empty()) {
        return result;
    }
    std::string error;
    const std::optional<engine::Json> parsed = engine::ParseJson(jsonText, error);
    if (!parsed) {
        engine::LogWarning(
            engine::StringFormat("Malformed Json error reading advertisment Json: {0}", error));
        return result;
    }
    const engine::Json& json = *parsed;
    if (!json.is_object()) {
        return result;
    }
    Model& m = model();
    m.cascadeCount = 0;
    m.tenSlotCount = 0;
    std::vector<std::string> names;
    std::vector<AdFunction> functions;
    ReadGroup(json, "Cascade", names, functions, m.cascadeCount);
    ReadGroup(json, "StackPos", names, functions, m.tenSlotCount);
    m.currentCascade = 0;
    // The stack cursor indexes the whole list, so it starts just past the cascade: with 3 cascade
    // slots, index 3 is the first stack slot.
    m.currentTenSlot = m.cascadeCount;
    result.validResult = !names.empty() && names.size() == functions.size();
    result.slotName = std::move(names);
    result.slotFunction = std::move(functions);
    m.details = result;
    return result;
}

bool AdCentral::SetJsonAdSlots(JsonSource source, std::string_view jsonText) {
    if (jsonText.empty()) {
        return false;
    }
    AdSlotDetails parsed = ParseJsonAdSlots(jsonText);
    if (!parsed.validResult) {
        return false;
    }
    // Reached only with a valid parse, so a rejected text leaves the installed routines, names and
    // source as they were.
    Model& m = model();
    m.m_AdSlotFunction = std::move(parsed.slotFunction);
    m.m_AdSlotName = std::move(parsed.slotName);
    m.m_JsonSource = source;
    return true;
}

// Downloaded and Override use the text passed in. Fallback ignores it, while Asset and File use it
// only when their own text cannot be read; if it is empty as well, the load returns false.
bool AdCentral::LoadJsonAdSlots(JsonSource source, std::string_view jsonText) {
    std::string text(jsonText);
    switch (source) {
    case JsonSource::Fallback:
        text = AdCentralUtility::Fallback();
        break;
    case JsonSource::Asset:
        if (std::optional<std::string> asset =
                engine::ContentResources().LoadText(AdSettingsFileName)) {
            text = std::move(*asset);
        }
        break;
    case JsonSource::File:
        if (std::optional<std::string> file = engine::DataFiles().ReadText(kCacheFileName)) {
            text = std::move(*file);
        }
        break;
    case JsonSource::Downloaded:
    case JsonSource::Override:
        break;
    }
    return SetJsonAdSlots(source, text);
}

// Later loads take precedence, so the order matters. The empty text makes an absent resource or
// cached file a failed load, which keeps the list installed before it.
void AdCentral::InitializeAdCentral() {
    LoadJsonAdSlots(JsonSource::Fallback, {});
    LoadJsonAdSlots(JsonSource::Asset, {});
    LoadJsonAdSlots(JsonSource::File, {});
}

// Takes the names from the cached file, or from the resource when that file cannot be read.
// Entries are accepted under any key and in file order, unlike the numbered lookup of ReadGroup.
void AdCentral::CreateStack() {
    Model& m = model();
    engine::Log(m.m_AdSlotName.empty()
                    ? "Building list of ad slots."
                    : "Rebuilding list of ad slots (with newly-downloaded data)");
    std::optional<std::string> text = engine::DataFiles().ReadText(kCacheFileName);
    if (!text) {
        text = engine::ContentResources().LoadText(AdSettingsFileName);
    }
    std::vector<std::string> names;
    std::string error;
    if (text && engine::ParseJson(*text, error)) {
        // Checked above; read again keeping the file's order of slots.
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(*text, nullptr, false);
        if (json.is_object()) {
            for (const auto& [key, slot] : json.items()) {
                const auto order = slot.is_object() ? slot.find("Stack Order") : slot.end();
                if (slot.is_object() && order != slot.end() && order->is_string()) {
                    names.push_back(order->get<std::string>());
                }
            }
        }
    }
    m.m_AdSlotName = std::move(names);
    m.m_AdSlotFunction.assign(m.m_AdSlotName.size(), AdFunction{});
}

} // namespace game

/*
 * Checks how ad slots are read, cached, tried and shown, using a local HTTP server and a recording
 * ad network instead of real ones. Slot JSON becomes one flat list with the cascade entries first
 * and the stack entries after them; ShowAd walks that list through an index kept in the shared
 * AdCentral model. Components do the downloads as frames are stepped, so server routes and
 * settings must be in place before a component is created and the context advanced. Tests that
 * need a particular starting list fill or reset the model themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ad_central.h"
#include "economy/ad_slot_downloads.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/net/http.h"
#include "engine/services/services.h"
#include "engine/services/test_doubles.h"
#include "tests/support/local_server.h"

namespace game::ad_slots_test {

using engine::GameObject;
using engine::LogCapture;
using tessera::testing::LocalServer;

// One cascade entry and two stack entries, so a successful load gives cascadeCount 1, tenSlotCount
// 2 and three names in the order cascade, StackPos1, StackPos2.
constexpr const char* kServed =
    R"({"Cascade1": {"Stack Order": "Heyzap"}, "StackPos1": {"Stack Order": "Vungle"},
        "StackPos2": {"Stack Order": "Unity"}})";

class AdSlotsTest : public ::testing::Test {
protected:
    // The console switch is not tied to the fixture object, so TearDown has to turn it back on.
    // LogCapture still receives messages while the console is off.
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // Slots whose routines record each try and show only where `shows` says.
    void Script(int cascade, int stack, std::vector<bool> shows) {
        // Clearing here lets one test call Script several times, with each call starting from an
        // empty record and fresh positions.
        tried.clear();
        AdCentral::Model& m = AdCentral::model();
        m.cascadeCount = cascade;
        m.tenSlotCount = stack;
        m.currentCascade = 0;
        // The stack position is an index into the whole list, not into the stack. With a cascade
        // of 2 and a stack of 3, stack slots are 2, 3 and 4, and the walk starts at 2.
        m.currentTenSlot = cascade;
        m.m_AdSlotName.assign(static_cast<std::size_t>(cascade + stack), "Test");
        m.m_AdSlotFunction.clear();
        for (int k = 0; k < cascade + stack; ++k) {
            // `shows` needs at least cascade + stack entries, since this index is unchecked. The
            // explicit bool copies the value out; `auto` would keep a vector<bool> proxy into a
            // parameter that is gone when the routine runs.
            const bool show = shows[static_cast<std::size_t>(k)];
            // The routine captures `this` to write to `tried`, so it must not be called after the
            // fixture is destroyed.
            m.m_AdSlotFunction.push_back([this, k, show](const std::string&, bool) {
                tried.push_back(k);
                return show;
            });
        }
    }
    // Starts from Defaults on each call, so the settings it hands over name just this one extra
    // server. The application id is part of the request paths, so the routes registered below must
    // contain the same id.
    void UseServer(const std::string& name, const std::string& url) {
        engine::ServiceSettingsData settings = engine::ServiceSettings::Defaults();
        settings.applicationId = "org.tessera.test";
        settings.servers[name] = url;
        engine::ServiceSettings::Set(settings);
    }

    // Indices into the flat list, in the order their routines ran; numbers below the cascade count
    // are cascade slots.
    std::vector<int> tried;
    LocalServer local; // outlives the context's client
    // Members are destroyed in reverse order, so being declared last makes the context go first,
    // while the server and `tried` still exist.
    engine::Context context;
};

TEST_F(AdSlotsTest, RewardedPlacementsTryTheCascadeFirstAndTheStackGoesOnWhereItStopped) {
    Script(2, 3, {true, false, false, false, false});
    AdCentral::ShowAd("Ad5Death"); // rewarded: the first cascade slot shows
    EXPECT_EQ(tried, (std::vector<int>{0}));
    // A cascade hit leaves the stack position alone: it is still 2, the first stack slot.
    EXPECT_EQ(AdCentral::model().currentTenSlot, 2);

    Script(2, 3, {false, false, false, true, false});
    AdCentral::ShowAd("Ad1Launch"); // the cascade shows nothing: the stack from its position
    EXPECT_EQ(tried, (std::vector<int>{0, 1, 2, 3}));
    // Slot 3 showed, so the next stack walk begins at 4. Only the record is cleared here; the
    // position in the model carries over between calls.
    tried.clear();
    AdCentral::ShowAd("Ad3MoreGame"); // not rewarded: the stack only, from slot 3 of 3
    // Slot 4 shows nothing and the call ends there, without going back to slots 2 and 3 in the
    // same walk.
    EXPECT_EQ(tried, (std::vector<int>{4}));
    tried.clear();
    AdCentral::ShowAd("Ad3MoreGame"); // the position passed the end: from the first stack slot
    EXPECT_EQ(tried, (std::vector<int>{2, 3}));
}

TEST_F(AdSlotsTest, AStackWhereNothingShowsIsTriedOnceAndWraps) {
    Script(0, 3, {false, false, false});
    AdCentral::ShowAd("Ad2Quorrel");
    EXPECT_EQ(tried, (std::vector<int>{0, 1, 2}));
    // With no cascade the first stack slot is index 0, so the position is back at the start after
    // all three failed.
    EXPECT_EQ(AdCentral::model().currentTenSlot, 0);
    LogCapture log;
    AdCentral::ShowAd("NoSuchPlacement");
    EXPECT_TRUE(log.Contains("No ad placement is named \"NoSuchPlacement\""));
    // Still the three tries from the first call: an unknown placement runs no slot routine.
    EXPECT_EQ(tried.size(), 3u);
}

TEST_F(AdSlotsTest, TheSlotJsonIsReadByGroupAndNumberAndBadTextChangesNothing) {
    struct Case {
        const char* what;
        const char* json;
        bool valid;
        std::vector<std::string> names;
        int cascade;
        int stack;
    };
    // The cases run in order on one model with no reset between them. The first puts the stack key
    // ahead of the cascade key in the text, yet the cascade name must come first in the list.
    const std::vector<Case> cases = {
        {"numbers 2 and 7",
         R"({"StackPos7": {"Stack Order": "Unity"}, "Cascade2": {"Stack Order": "Heyzap"}})",
         true,
         {"Heyzap", "Unity"},
         1,
         1},
        {"skips empty, missing and non-object slots",
         R"({"Cascade1": {"Stack Order": ""}, "Cascade3": 5, "StackPos1": {"x": 1}, "StackPos2": {"Stack Order": "Vungle"}, "Other": {}})",
         true,
         {"Vungle"},
         0,
         1},
        {"only a cascade key numbered 21",
         R"({"Cascade21": {"Stack Order": "Unity"}})",
         false,
         {},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(AdCentral::LoadJsonAdSlots(JsonSource::Downloaded, c.json), c.valid);
        // The last case follows one that left a stack count of 1 and still expects 0 and 0.
        // Well-formed JSON without a usable slot therefore resets the counts, unlike the malformed
        // text further down, which leaves them as they were.
        EXPECT_EQ(AdCentral::model().cascadeCount, c.cascade);
        EXPECT_EQ(AdCentral::model().tenSlotCount, c.stack);
        if (c.valid) {
            EXPECT_EQ(AdCentral::model().m_AdSlotName, c.names);
        } else {
            EXPECT_TRUE(log.Contains("We couldn't find any ad-network"));
        }
    }
    // Gives the model known contents, one cascade slot and three names, so the failed loads after
    // it have something they could wrongly change.
    ASSERT_TRUE(AdCentral::LoadJsonAdSlots(JsonSource::Downloaded, kServed));
    LogCapture log;
    EXPECT_FALSE(AdCentral::LoadJsonAdSlots(JsonSource::Downloaded, "{\"Cascade1\": "));
    EXPECT_FALSE(AdCentral::LoadJsonAdSlots(JsonSource::Downloaded, ""));
    EXPECT_TRUE(log.Contains("Malformed Json error reading advertisment Json:"));
    EXPECT_EQ(AdCentral::model().cascadeCount, 1); // untouched
    EXPECT_EQ(AdCentral::model().m_AdSlotName.size(), 3u);
}

TEST_F(AdSlotsTest, TheCascadeComesFromTheServedFileTheCacheOrTheBuiltInFallback) {
    local.server().Get(R"(/DynamicVariables/org.tessera.test/ten-slot-settings.json)",
                       [](const httplib::Request&, httplib::Response& res) {
                           res.set_content(kServed, "application/json");
                       });
    local.Start();
    UseServer("settings", local.Url(""));
    // Nothing is loaded at start: the list stays empty until a download succeeds.
    EXPECT_TRUE(AdCentral::model().m_AdSlotName.empty());
    GameObject::Create("LoadMonetizationSettings")->AddComponent<LoadMonetizationSettings>();
    // Three frames have to cover the component's start, the download and the removal of its
    // object.
    context.StepFrames(3, 1.0 / 60);
    EXPECT_EQ(AdCentral::model().m_JsonSource, JsonSource::Downloaded);
    EXPECT_EQ(AdCentral::model().m_AdSlotName,
              (std::vector<std::string>{"Heyzap", "Vungle", "Unity"}));
    // The cache holds the served text exactly, line break and spacing included, not a rewritten
    // form of the parsed slots.
    EXPECT_EQ(engine::DataFiles().ReadText("ten-slot-settings.json"), kServed);
    EXPECT_FALSE(GameObject::Find("LoadMonetizationSettings")); // gone after its download
    const std::string path = local.seen().at(0).path;
    // rfind with position 0 is a starts-with test. What follows "q=" is left open, and the route
    // matches because the query is not part of the pattern.
    EXPECT_EQ(path.rfind("/DynamicVariables/org.tessera.test/ten-slot-settings.json?q=", 0), 0u);

    // From the cache, as InitializeAdCentral reads it after the fallback.
    AdCentral::model() = {};
    // The model was just emptied, so the list can only come from what this call loads, not from
    // the earlier download.
    AdCentral::InitializeAdCentral();
    EXPECT_EQ(AdCentral::model().m_JsonSource, JsonSource::File);
    // Tells the cached file apart from the fallback, which would give three cascade slots.
    EXPECT_EQ(AdCentral::model().cascadeCount, 1);
    // The fallback alone: "Unity" in three cascade and five stack slots.
    engine::DataFiles().Delete("ten-slot-settings.json");
    AdCentral::model() = {};
    AdCentral::InitializeAdCentral();
    EXPECT_EQ(AdCentral::model().m_JsonSource, JsonSource::Fallback);
    EXPECT_EQ(AdCentral::model().cascadeCount, 3);
    EXPECT_EQ(AdCentral::model().tenSlotCount, 5);
    // The desktop network shows through the slots.
    AdCentral::ShowAd("Ad3MoreGame");
    context.Step(0.1);
    EXPECT_TRUE(engine::SimulatedAdPlayer::showing());
}

TEST_F(AdSlotsTest, AFailedOrMalformedDownloadCachesNothingAndKeepsTheList) {
    local.server().Get(R"(/DynamicVariables/org.tessera.test/ten-slot-settings.json)",
                       [](const httplib::Request&, httplib::Response& res) {
                           // The body is valid slot JSON, so only the status can make this
                           // download fail. The second route is the opposite case: a normal status
                           // with JSON that is cut off.
                           res.status = 503;
                           res.set_content(kServed, "application/json");
                       });
    local.server().Get(R"(/bad/DynamicVariables/org.tessera.test/ten-slot-settings.json)",
                       [](const httplib::Request&, httplib::Response& res) {
                           res.set_content(R"({"Cascade1": {"Stack Order": )", "application/json");
                       });
    local.Start();
    for (const std::string& base : {local.Url(""), local.Url("/bad")}) {
        SCOPED_TRACE(base);
        UseServer("settings", base);
        AdCentral::model() = {};
        // Loads the built-in list first, so a source that is still Fallback after the frames shows
        // that the failed download did not replace it.
        ASSERT_TRUE(AdCentral::LoadJsonAdSlots(JsonSource::Fallback, {}));
        GameObject::Create("download")->AddComponent<LoadMonetizationSettings>();
        context.StepFrames(3, 1.0 / 60);
        EXPECT_EQ(AdCentral::model().m_JsonSource, JsonSource::Fallback);
        EXPECT_FALSE(engine::DataFiles().Exists("ten-slot-settings.json"));
        // The object goes away after a failure too, so a failed download does not leave its loader
        // in the scene.
        EXPECT_FALSE(GameObject::Find("download"));
    }
}

TEST_F(AdSlotsTest, TheCountryLookupStoresAndLogsTheCountryOnlyAndRunsOncePerInstall) {
    local.server().Get(R"(/api/cascade/org.tessera.test)", [](const httplib::Request&,
                                                              httplib::Response& res) {
        res.set_content(R"({"ip": "203.0.113.9", "location": {"country": "NL", "city": "Delft"}})",
                        "application/json");
    });
    local.Start();
    UseServer("cascade", local.Url(""));
    LogCapture log;
    GameObject::Create("LocationManager")->AddComponent<LocationManager>();
    context.StepFrames(2, 1.0 / 60);
    // The stored key is also what stops later lookups, as the second LocationManager below shows.
    EXPECT_EQ(engine::PlayerPrefs::GetString("CountryCode"), "NL");
    EXPECT_TRUE(log.Contains("LOCATION NL"));
    // The reply carries an address and a city as well; neither may reach the log, so logging the
    // raw reply would break this test.
    EXPECT_FALSE(log.Contains("203.0.113.9"));
    EXPECT_FALSE(log.Contains("Delft"));
    GameObject::Create("again")->AddComponent<LocationManager>();
    context.StepFrames(2, 1.0 / 60);
    EXPECT_EQ(local.seen().size(), 1u); // "CountryCode" is there: no second request
}

TEST_F(AdSlotsTest, WithNoServerNamedNothingIsRequestedAndTheLookupIsTriedAgainLater) {
    GameObject::Create("LoadMonetizationSettings")->AddComponent<LoadMonetizationSettings>();
    GameObject::Create("LocationManager")->AddComponent<LocationManager>();
    context.StepFrames(3, 1.0 / 60);
    EXPECT_EQ(engine::Http::requestsStarted(), 0);
    // An empty URL goes with having no server configured, and no request is started for it.
    EXPECT_EQ(AdCentral::AdSettingsUrl(), "");
    // Nothing is stored when no lookup took place; a stored value would block the lookup on a
    // later run.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("CountryCode"));
    EXPECT_FALSE(GameObject::Find("LoadMonetizationSettings"));
}

TEST_F(AdSlotsTest, TheSdkGlueStartsWithTheConfiguredIdAndFetchesAfterEveryShow) {
    // Installed before the manager is created, so that the start call and the first fetch are
    // recorded here.
    engine::RecordingAdNetwork& sdk = engine::RecordingAdNetwork::Install();
    engine::ServiceSettingsData settings = engine::ServiceSettings::Defaults();
    settings.identifiers["adNetworkPublisher"] = "publisher-1";
    engine::ServiceSettings::Set(settings);
    GameObject::Create("HeyzapManager")->AddComponent<HeyzapManager>();
    GameObject::Create("second")->AddComponent<HeyzapManager>();
    context.Step(0.1);
    // Two managers exist for a moment, but the network is started once and the second object is
    // removed.
    EXPECT_EQ(sdk.startedWith, (std::vector<std::string>{"publisher-1"}));
    EXPECT_FALSE(GameObject::Find("second"));
    // Only video is made ready, so the false call can show its ad while the true call, which asks
    // for a rewarded one, cannot.
    sdk.videoReady = true;
    HeyzapManager::ShowAd(false);
    HeyzapManager::ShowAd(true); // nothing ready: not shown, fetched
    EXPECT_EQ(sdk.shown, (std::vector<engine::AdKind>{engine::AdKind::Video}));
    // Read in order: a rewarded ad fetched ahead of the shows, a video after the video was shown,
    // then a rewarded ad after the request that could not be met.
    EXPECT_EQ(sdk.fetched,
              (std::vector<engine::AdKind>{engine::AdKind::Rewarded, engine::AdKind::Video,
                                           engine::AdKind::Rewarded}));
}

} // namespace game::ad_slots_test

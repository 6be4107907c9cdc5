/*
 * Hands out one ad network per context, chosen from the service settings on first use unless
 * Install supplied one. The simulated network keeps a ready flag per ad kind: Fetch sets it once
 * Start has run, and Show clears it and queues a card.
 */
#include "engine/services/ad_network.h"

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/services/ad_player.h"
#include "engine/services/service_settings.h"

namespace engine {

namespace {

struct NetworkState {
    std::unique_ptr<AdNetworkSdk> sdk;
};

// Gives the slot in ready_, which has exactly two; a further AdKind would share slot 1 with Video.
int Index(AdKind kind) {
    return kind == AdKind::Rewarded ? 0 : 1;
}

} // namespace

AdNetworkSdk& AdNetwork::Get() {
    NetworkState& state = Context::Current().State<NetworkState>();
    if (!state.sdk) {
        if (ServiceSettings::Get().ads == AdsMode::None) {
            state.sdk = std::make_unique<AbsentAdNetwork>();
        } else {
            state.sdk = std::make_unique<SimulatedAdNetwork>();
        }
    }
    return *state.sdk;
}

// Destroys the previous network, so references from Get end here. After a null, the next Get
// chooses from the settings again.
void AdNetwork::Install(std::unique_ptr<AdNetworkSdk> sdk) {
    Context::Current().State<NetworkState>().sdk = std::move(sdk);
}

void SimulatedAdNetwork::Start(std::string_view publisherId) {
    // The id is the publisher's own: it is never logged.
    started_ = true;
    Log(publisherId.empty() ? "The desktop ad network started (no publisher id is set)"
                            : "The desktop ad network started");
}

void SimulatedAdNetwork::Fetch(AdKind kind) {
    // A fetch before Start is dropped, not kept for later.
    if (started_) {
        ready_[Index(kind)] = true;
    }
}

bool SimulatedAdNetwork::IsAvailable(AdKind kind) const {
    return ready_[Index(kind)];
}

bool SimulatedAdNetwork::Show(AdKind kind) {
    if (!ready_[Index(kind)]) {
        return false;
    }
    ready_[Index(kind)] = false;
    SimulatedAdPlayer::Play(kind == AdKind::Rewarded ? "rewarded video" : "video", nullptr);
    return true;
}

void SimulatedAdNetwork::ShowTestSuite() {
    Log("The desktop ad network has no test suite");
}

void AbsentAdNetwork::Start(std::string_view) {
    Log("There is no ad network (\"ads\": \"none\")");
}

void AbsentAdNetwork::ShowTestSuite() {
    Log("There is no ad network (\"ads\": \"none\")");
}

} // namespace engine

#pragma once
// An ad network's SDK as the game drives it directly: start it with the publisher's id, fetch
// an ad of a kind, ask whether one is ready, show it. Showing reports no reward.
//
// The desktop's network (the default) plays its ads with the placeholder ad player: a fetch
// makes an ad of that kind ready at once, a show plays the card and uses the ad up. With
// "ads": "none" in services.json there is no network, and nothing is ever ready.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class AdKind { Rewarded, Video };

class AdNetworkSdk {
public:
    virtual ~AdNetworkSdk() = default;
    virtual void Start(std::string_view publisherId) = 0;
    virtual bool started() const = 0;
    virtual void Fetch(AdKind kind) = 0;
    virtual bool IsAvailable(AdKind kind) const = 0;
    // True when an ad was shown.
    virtual bool Show(AdKind kind) = 0;
    virtual void ShowTestSuite() = 0;
};

class AdNetwork {
public:
    static AdNetworkSdk& Get();
    static void Install(std::unique_ptr<AdNetworkSdk> sdk);
};

class SimulatedAdNetwork final : public AdNetworkSdk {
public:
    void Start(std::string_view publisherId) override;
    bool started() const override { return started_; }
    void Fetch(AdKind kind) override;
    bool IsAvailable(AdKind kind) const override;
    bool Show(AdKind kind) override;
    void ShowTestSuite() override;

private:
    bool started_ = false;
    bool ready_[2] = {false, false};
};

class AbsentAdNetwork final : public AdNetworkSdk {
public:
    void Start(std::string_view publisherId) override;
    bool started() const override { return false; }
    void Fetch(AdKind) override {}
    bool IsAvailable(AdKind) const override { return false; }
    bool Show(AdKind) override { return false; }
    void ShowTestSuite() override;
};

} // namespace engine

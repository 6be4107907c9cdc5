#pragma once
// The host application that embeds the game on a phone: the game calls its methods by name
// with a list of values, and the host answers some of them later by calling an operation by
// name, with a text, on a game object it names. Replies are delivered on the main thread at the
// start of the next frame, as messages (GameObject::SendMessage) to the first active object of
// that name.
//
// The desktop has no such host: SimulatedHost (the default, "ads": "simulated" in
// services.json) plays its ads with the placeholder ad player and answers as the host would;
// with "ads": "none" there is no host, and every call fails as it does when the host is missing.

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using HostValue = std::variant<std::string, int, float, bool>;
// The text form of a value: "12", "0.5", "True", or the text itself.
std::string HostValueText(const HostValue& value);

struct HostCallResult {
    bool called = false; // false: the host is missing, or failed the call (see error)
    std::string error;   // why the call failed, fit for a log line
    std::string text;    // what the host answered; empty for a method that answers nothing
    int number = 0;      // the answer read as an integer, 0 when it is none
};

class HostApplication {
public:
    virtual ~HostApplication() = default;
    virtual bool present() const = 0;
    virtual HostCallResult Call(std::string_view method, const std::vector<HostValue>& args) = 0;
};

class Host {
public:
    // The host of the current context: made from services.json on first use.
    static HostApplication& Get();
    static HostCallResult Call(std::string_view method, const std::vector<HostValue>& args = {});
    // Replaces the host (tests install a RecordingHost).
    static void Install(std::unique_ptr<HostApplication> host);

    // The object the host sends its ad replies to (the game's publisher root).
    static const std::string& receiverObject();
    static void SetReceiverObject(std::string name);
    // Queues a reply from the host: operation(text) on the object named objectName, delivered at
    // the next frame start. Replies to an object that is not there are dropped with a warning.
    static void Reply(std::string objectName, std::string operation, std::string text);
    // Delivers the queued replies now (the frame start does it).
    static void DeliverReplies();
};

// "ads": "none": no host at all.
class AbsentHost final : public HostApplication {
public:
    bool present() const override { return false; }
    HostCallResult Call(std::string_view method, const std::vector<HostValue>& args) override;
};

// The desktop host. Ads show as placeholder cards (SimulatedAdPlayer); when a rewarded video's
// card has counted down, the host replies "OnRewardedVideoAdSuccess" with the identifier it was
// given, as the phone's host does after a watched video; banners and full-screen ads answer
// "OnBannerAdSuccess" and "OnFullScreeAdSuccess" with their first value. It says the game is
// the free edition (GetAppType "0") and may quit by itself (AllowEngineQuit 0). The pages a
// phone's host would open (privacy policy, customer service, more games) are logged.
class SimulatedHost final : public HostApplication {
public:
    bool present() const override { return true; }
    HostCallResult Call(std::string_view method, const std::vector<HostValue>& args) override;
    // GetAppLanguage: 0 unspecified, 1 simplified Chinese, 2 English. The desktop takes it from
    // LANG; headless it is 0, so runs do not depend on the machine.
    int language = 0;
};

} // namespace engine

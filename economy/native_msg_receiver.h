#pragma once
// The receiver of the host application's replies, on the publisher root: the host calls
// OnRewardedVideoAdSuccess, OnBannerAdSuccess or OnFullScreeAdSuccess with an event identifier,
// and the callback registered under that identifier runs, on the main thread.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/core.h"

namespace game {

class NativeMsgReceiver : public engine::Behaviour {
    TESSERA_TYPE(NativeMsgReceiver, engine::Behaviour)
public:
    using Callback = std::function<void(const std::string& reply)>;

    // Event identifier -> its callback; one per identifier.
    std::map<std::string, Callback, std::less<>> m_MsgDic;

    // False when the identifier is empty or already taken.
    bool AddEvent(const std::string& id, Callback callback);
    bool HasEvent(std::string_view id) const;
    // True when it removed an entry.
    bool RemoveEvent(std::string_view id);
    // Runs the callback registered under msg; true when one ran.
    bool MsgProcess(const std::string& msg);
    static bool IsNumber(std::string_view text);
    void ClearArgs() {}

    // The host's replies.
    void OnRewardedVideoAdSuccess(const std::string& msg) { MsgProcess(msg); }
    void OnBannerAdSuccess(const std::string& msg) { MsgProcess(msg); }
    void OnFullScreeAdSuccess(const std::string& msg) { MsgProcess(msg); }
};

} // namespace game

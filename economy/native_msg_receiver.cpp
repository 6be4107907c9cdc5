/*
 * Routes a reply string to the callback registered under that same string, which also receives it
 * as its argument. The entry stays after a run until RemoveEvent takes it out, so one registration
 * can serve repeated replies.
 */
#include "economy/native_msg_receiver.h"

#include <cctype>

#include "engine/base/format.h"
#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(NativeMsgReceiver) {
    t.Operation("OnRewardedVideoAdSuccess", &NativeMsgReceiver::OnRewardedVideoAdSuccess);
    t.Operation("OnBannerAdSuccess", &NativeMsgReceiver::OnBannerAdSuccess);
    t.Operation("OnFullScreeAdSuccess", &NativeMsgReceiver::OnFullScreeAdSuccess);
}

bool NativeMsgReceiver::AddEvent(const std::string& id, Callback callback) {
    // The first registration wins: a taken identifier keeps its callback until it is removed.
    if (id.empty() || m_MsgDic.contains(id)) {
        return false;
    }
    m_MsgDic.emplace(id, std::move(callback));
    return true;
}

bool NativeMsgReceiver::HasEvent(std::string_view id) const {
    return m_MsgDic.find(id) != m_MsgDic.end();
}

bool NativeMsgReceiver::RemoveEvent(std::string_view id) {
    const auto it = m_MsgDic.find(id);
    if (it == m_MsgDic.end()) {
        return false;
    }
    m_MsgDic.erase(it);
    return true;
}

bool NativeMsgReceiver::MsgProcess(const std::string& msg) {
    if (msg.empty()) {
        engine::LogWarning(engine::StringFormat("发放奖励【{0}】失败.", "null or empty"), name());
        return false;
    }
    const auto it = m_MsgDic.find(msg);
    if (it == m_MsgDic.end()) {
        engine::LogWarning(engine::StringFormat("发放奖励{0}失败.", msg), name());
        return false;
    }
    // The callback may release its own registration: run a copy.
    const Callback callback = it->second;
    // Calling an empty std::function would throw, so one is skipped.
    if (callback) {
        callback(msg);
    }
    return true;
}

// Accepts digits only, so "-5" and "1.5" fail, while empty text passes because the loop finds
// nothing to reject.
bool NativeMsgReceiver::IsNumber(std::string_view text) {
    for (const char c : text) {
        // The cast matters because isdigit is undefined for negative char values, which bytes of
        // non-ASCII text can have.
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

} // namespace game

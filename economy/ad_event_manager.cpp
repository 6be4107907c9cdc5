#include "economy/ad_event_manager.h"

#include <cstdio>
#include <random>

#include "economy/ad_component.h"
#include "economy/native_msg_receiver.h"
#include "engine/base/log.h"

namespace game {

namespace {

struct ManagerState {
    engine::Ref<AdEventManager> instance;
    std::mt19937_64 guids{engine::Context::Current().options().seed ^ 0x9e3779b97f4a7c15ull};
};

ManagerState& State() {
    return engine::Context::Current().State<ManagerState>();
}

std::string Outcome(bool success) {
    return success ? "<color=green>success</color>" : "<color=red>failure</color>";
}

NativeMsgReceiver* Receiver() {
    AdComponent* ad = PublisherRoot::Get().Ad();
    return ad ? ad->NativeMsgReceiverInstance() : nullptr;
}

} // namespace

AutoEvent::AutoEvent() : EventId(NewGuid()) {}

std::string AutoEvent::NewGuid() {
    std::mt19937_64& g = State().guids;
    const std::uint64_t high = g();
    const std::uint64_t low = g();
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx",
                  static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xffff),
                  static_cast<unsigned>(high & 0x0fff),
                  static_cast<unsigned>(0x8000 | ((low >> 48) & 0x3fff)),
                  static_cast<unsigned long long>(low & 0xffffffffffffull));
    return text;
}

void AutoEvent::PostEvent() const {
    if (AdComponent* ad = PublisherRoot::Get().Ad()) {
        ad->ShowRewardedVideoAd({EventId});
    }
}

void AutoEvent::Release() const {
    AdEventManager::ReleaseEvent(*this);
}

TESSERA_REFLECT(AdEventManager) {}

AdEventManager& AdEventManager::Instance() {
    ManagerState& state = State();
    if (!state.instance) {
        engine::GameObject* obj = engine::GameObject::Create(kObjectName);
        engine::DontDestroyOnLoad(obj);
        state.instance = obj->AddComponent<AdEventManager>();
    }
    return *state.instance;
}

void AdEventManager::Awake() {
    transform()->SetAsFirstSibling();
}

void AdEventManager::OnEnable() {
    events.clear();
}

void AdEventManager::OnDisable() {
    std::map<std::string, AutoEvent> released;
    released.swap(events);
    for (const auto& [id, event] : released) {
        Unregister(id);
    }
    m_PendingReward.clear();
}

AutoEvent AdEventManager::AcquireEvent(std::function<void()> action) {
    AutoEvent event;
    event.Action = std::move(action);
    Instance().InternalEvent(event);
    return event;
}

void AdEventManager::ReleaseEvent(const AutoEvent& event) {
    ReleaseEvent(event.EventId);
}

void AdEventManager::ReleaseEvent(const std::string& eventIdRef) {
    const std::string eventId = eventIdRef; // the caller's text may be what is cleared here
    AdEventManager& manager = Instance();
    manager.events.erase(eventId);
    if (manager.m_PendingReward == eventId) {
        manager.m_PendingReward.clear();
    }
    manager.Unregister(eventId);
}

void AdEventManager::Unregister(const std::string& eventId) {
    NativeMsgReceiver* receiver = Receiver();
    const bool removed = receiver && receiver->RemoveEvent(eventId);
    engine::Log("event:" + eventId + " unregister " + Outcome(removed));
}

void AdEventManager::InternalEvent(const AutoEvent& event) {
    if (events.contains(event.EventId)) {
        ReleaseEvent(event.EventId);
    }
    events[event.EventId] = event;
    NativeMsgReceiver* receiver = Receiver();
    const std::string id = event.EventId;
    const bool added = receiver && receiver->AddEvent(id, [id](const std::string& reply) {
        AdEventManager& manager = Instance();
        const auto it = manager.events.find(id);
        if (reply != id || it == manager.events.end()) {
            return;
        }
        const std::function<void()> action = it->second.Action;
        if (action) {
            action();
        }
    });
    engine::Log("event:" + id + " register " + Outcome(added));
}

void AdEventManager::PostReward(std::function<void()> action) {
    if (!action) {
        return;
    }
    AdEventManager& manager = Instance();
    // One rewarded request is open at a time; a newer one takes the place of the one before.
    if (!manager.m_PendingReward.empty()) {
        ReleaseEvent(manager.m_PendingReward);
    }
    AutoEvent event;
    const std::string id = event.EventId;
    // The reply releases the request before the reward runs: it pays once.
    event.Action = [id, action] {
        ReleaseEvent(id);
        action();
    };
    manager.InternalEvent(event);
    manager.m_PendingReward = id;
    event.PostEvent();
}

} // namespace game

#pragma once
// The reward round trip: a rewarded video is asked of the host with an event identifier, and the
// host's reply with that identifier runs the event's action. AdEventManager keeps the events
// registered with the reply receiver.
//
// Every rewarded request gets an identifier of its own and is paid at most once: the reply
// releases its event before the reward runs, and a newer request releases the one before it, so
// a repeated reply, or one for a request that a newer one replaced, pays nothing.

#include <functional>
#include <map>
#include <string>

#include "engine/core/core.h"

namespace game {

struct AutoEvent {
    std::string EventId; // a fresh GUID (36 characters with hyphens) unless set
    std::function<void()> Action;

    AutoEvent();
    bool operator==(const AutoEvent& other) const { return EventId == other.EventId; }
    // Asks the ad component for a rewarded video with the identifier as its one value.
    void PostEvent() const;
    void Release() const;

    // A version-4 GUID drawn from a generator of its own, seeded with the context's seed, so the
    // game's random numbers do not move and a headless run repeats.
    static std::string NewGuid();
};

class AdEventManager : public engine::Behaviour {
    TESSERA_TYPE(AdEventManager, engine::Behaviour)
public:
    static constexpr const char* kObjectName = "AdEventManager";

    std::map<std::string, AutoEvent> events;

    // The single manager, made on its own scene-surviving object when there is none.
    static AdEventManager& Instance();
    // A new event with a fresh identifier running action, registered.
    static AutoEvent AcquireEvent(std::function<void()> action);
    static void ReleaseEvent(const AutoEvent& event);
    static void ReleaseEvent(const std::string& eventId);
    // A rewarded video whose reward runs action once (nothing happens without an action).
    static void PostReward(std::function<void()> action);

    void Awake() override;
    void OnEnable() override;
    // Releases every registered event.
    void OnDisable() override;

    // The identifier of the open rewarded request; empty when none.
    const std::string& pendingRewardId() const { return m_PendingReward; }

private:
    void InternalEvent(const AutoEvent& event);
    void Unregister(const std::string& eventId);

    std::string m_PendingReward;
};

} // namespace game

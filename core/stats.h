#pragma once
// Character health: the hit points of ground enemies, spider robots and explosive barrels, the
// events raised on a hit and at death, and the floating damage number over the target.
//
// Damage arrives as Damage(amount, attackDirection, attackPosition); callers without a direction
// or position pass zero vectors. Health is scaled by the difficulty service
// (DynamicDifficultyManager) and damage by the bullet power-ups (PowerUp).

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector3.h"
#include "engine/ui/offscreen_indicator.h"

namespace game {

class FPSPlayer;
class HeadShot;

// A listener list called in the order the listeners were added. Add returns an id for Remove;
// a listener added or removed while the event runs takes effect from the next Invoke.
template <class... Args>
class HealthEvent {
public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener) {
        const int id = ++lastId_;
        listeners_.emplace_back(id, std::move(listener));
        return id;
    }
    // False when no listener has that id (already removed, or never added).
    bool Remove(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->first == id) {
                listeners_.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() { listeners_.clear(); }
    int Count() const { return static_cast<int>(listeners_.size()); }
    bool Empty() const { return listeners_.empty(); }

    void Invoke(Args... args) const {
        const auto listeners = listeners_; // a listener may change the list while it runs
        for (const auto& [id, listener] : listeners) {
            if (listener) {
                listener(args...);
            }
        }
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int lastId_ = 0;
};

class Stats : public engine::Behaviour {
    TESSERA_TYPE(Stats, engine::Behaviour)
public:
    // Typed hit callback: the health actually taken (after the power-ups), where the hit came
    // from and where the attacker stood (zero vectors when the caller has none).
    using OnDamage = HealthEvent<float, engine::Vector3, engine::Vector3>;

    // The two parameterless events, kept together as one value record.
    struct Events {
        HealthEvent<> onDamageTaken;  // after every hit that landed
        HealthEvent<> onNoMoreHealth; // once, at the hit that brought health to 0
    };

    float health = 0;    // current; set from maxHealth x difficulty at start; never below 0
    float maxHealth = 0; // base before difficulty scaling; the balance pass may raise it
    Events events;
    // The scene's off-screen indicator, looked up at start outside "Sniper" scenes; nothing here
    // uses it.
    engine::Ref<engine::ui::OffScreenIndicator> OffScreenScript;
    // Template of the floating damage text: a UI text with a rectangle transform.
    engine::Ref<engine::GameObject> CBTprefab;
    // Head hit zone of this character; once its isHeadShot is set, lethal hits always slow time.
    engine::Ref<HeadShot> hShot;
    engine::Ref<FPSPlayer> player; // from the Locator at start
    // Subscribers are added with onDamage.Add and removed with onDamage.Remove. Objects without a
    // subscriber (barrels) show no damage text.
    OnDamage onDamage;

    void Start() override;

    // health = maxHealth x difficulty factor (1 without a difficulty manager).
    void Set();
    // The difficulty manager's current factor; 1 without one.
    static float DifficultyFactor();
    // 1 + 0.25 for the bullet power-up + 0.5 for the rip power-up.
    static float PowerUpFactor();
    // One hit; a dead object (health exactly 0) ignores it and raises nothing.
    void Damage(float amount, engine::Vector3 attackDirection, engine::Vector3 attackPosition);
    // One floating damage text under the child "DamageCanvas", removed 0.4 s later. Without the
    // template or the child nothing is made (a log line says why).
    void InitCBT(const std::string& text);
    // Rescales health by current / previous difficulty; sent by name by the difficulty service.
    // A previous factor of 0 (or a result that is not finite) leaves health alone, with a log.
    void RecalculateDifficulty();

    bool Alive() const { return health != 0; }
    float Health() const { return health; }
    float MaxHealth() const { return maxHealth; }
    void SetMaxHealth(float value) { maxHealth = value; }
    HealthEvent<>& onDamageTaken() { return events.onDamageTaken; }
    HealthEvent<>& onNoMoreHealth() { return events.onNoMoreHealth; }
};

} // namespace game

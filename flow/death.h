#pragma once
// Fall volumes below the level. Death: whatever enters dies (enemies) or is offered the
// continue popup (the player, flagged as a fall so a continue puts them back at the start).
// KillOnExit does the same for a player who leaves the playable volume.

#include <string>

#include "core/fps_player.h"
#include "engine/core/core.h"

namespace engine {
class Collider;
}

namespace game {

class UIManager;

// Flags the fall on the root's SaveLifeScript and shows its continue popup; false when either
// is missing.
bool OfferContinueAfterFall(UIManager& ui);

class Death : public engine::Behaviour {
    TESSERA_TYPE(Death, engine::Behaviour)
public:
    engine::Ref<UIManager> UI;
    engine::Ref<FPSPlayer> player;
    float damage = 0;                  // carried; nothing reads it
    float NPCDamage = 0;               // carried; nothing reads it
    int numberOfDeaths = 0;            // carried; nothing reads it
    std::string methodName = "Damage"; // carried; nothing reads it

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game

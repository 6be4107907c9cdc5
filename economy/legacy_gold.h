#pragma once
// Two older components with a gold balance of their own, stored under "Currency" and shown on no
// screen: a gold pickup that pays when the player walks into it, and a gun for sale in the scene
// that shows its price over itself and is bought with a click or tap.

#include <string>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/math/vector3.h"
#include "engine/ui/event_system.h"
#include "engine/ui/gui.h"

namespace game {

// The legacy gold balance: "Currency", 0 when absent.
struct LegacyGold {
    static constexpr const char* Key = "Currency";
    static int Balance();
    // Stores balance + amount, saturated to the 32-bit range.
    static void Add(int amount);
};

class _GoldPickup : public engine::Behaviour {
    TESSERA_TYPE(_GoldPickup, engine::Behaviour)
public:
    engine::Ref<engine::AudioClip> GoldSound;
    int GoldValue = 1;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool collected = false; // paid once; the object goes when its sound has played
};

class BuyGun : public engine::Behaviour, public engine::IPointerClickHandler {
    TESSERA_TYPE(BuyGun, engine::Behaviour)
public:
    int gunCost = 0;
    std::string gunName; // its object's name, taken at start; the key of the bought flag
    engine::GUIStyle GunNameStyle, GunBGStyle;
    engine::Ref<engine::GameObject> currentObject;
    float offsetx = 0, offsety = 0; // where the label floats above the gun, world units
    engine::Ref<engine::AudioClip> GunClicked, CashRegister, FailSound;
    engine::Vector3 offset;
    bool isPurchased = false;
    std::string gunInfo; // "Owned", or the price
    int goldAmount = 0;  // the gold balance as it was when the gun started

    void Start() override;
    void OnGUI() override;
    // A click or tap on the gun: buys it when the gold is enough.
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void Buy();

private:
    void Play(engine::AudioClip* clip);
};

} // namespace game

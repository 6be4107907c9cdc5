#pragma once
// Pickups that restore the player: health packs, the armour suit, food and drink, and the
// healing zone. All of them do nothing while no FPSPlayer is in the scene (taken from the
// Locator at start). Sounds kept on them are not played.

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace game {

class FPSPlayer;
class FPSRigidBodyWalker;

// Heals healthToAdd below full health; at full health it stays, and in "Sniper" scenes shows
// its "full" notice for `time` seconds. Collected by a collision with a collider tagged
// "Player", by the message "PickUpItem" and by a shot on layer 31.
class HealthPickup : public engine::Behaviour {
    TESSERA_TYPE(HealthPickup, engine::Behaviour)
public:
    engine::Ref<FPSPlayer> player; // from the Locator at start
    engine::Ref<engine::Transform> myTransform;
    float healthToAdd = 25; // hit points; the balance pass may raise it
    bool removeOnUse = true;
    engine::Ref<engine::AudioClip> pickupSound;         // not played
    engine::Ref<engine::AudioClip> fullSound;           // not played
    engine::Ref<engine::Texture2D> healthPickupReticle; // crosshair icon while aimed at
    int time = 0;                                       // seconds the "full" notice shows
    engine::Ref<engine::GameObject> fullText;           // the "full" notice

    void PickUpItem();

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    // Shows fullText, waits `time` game seconds, hides it.
    engine::Routine ShowFullNotice();
    engine::RoutineHandle noticeRoutine_; // the notice showing now, restarted by a new touch
};

// The exo-suit: below full health it heals healthToAdd, shows the helmet and the suit canvas,
// puts the suit texture on the player's body and replaces the walker's jump, walk and sprint
// speeds. At full health it cannot be taken. Collected by a collision with a collider tagged
// "Player" and by the message "PickUpItem".
class Pickup_Armor : public engine::Behaviour {
    TESSERA_TYPE(Pickup_Armor, engine::Behaviour)
public:
    engine::Ref<FPSPlayer> player;                // from the Locator at start
    engine::Ref<FPSRigidBodyWalker> playerWalker; // from the Locator at start
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::Object> footS;                 // not used; kept for the content tools
    engine::Ref<engine::GameObject> suitUpgradeCanvas; // shown after the pickup
    engine::Ref<engine::GameObject> helmet;            // shown after the pickup
    engine::Ref<engine::Texture2D> exoSuitTexture;     // becomes playerMat's "_MainTex"
    engine::Ref<engine::Material> playerMat;           // material of the player's body
    int newWalkSpeed = 0;                              // replaces the walker's walkSpeed
    int newSpeed = 0;                                  // replaces the walker's sprintSpeed
    int newJumpSpeed = 0;                              // replaces the walker's jumpSpeed
    int newHeight = 0;                                 // not used
    float healthToAdd = 0;
    float armorToAdd = 25; // not used
    bool removeOnUse = true;
    engine::Ref<engine::AudioClip> pickupSound; // not played
    engine::Ref<engine::AudioClip> fullSound;   // not played
    engine::Ref<engine::Texture2D> healthPickupReticle;
    engine::Ref<engine::Texture2D> armorPickupReticle;

    void PickUpItem();

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

// Lowers the player's hunger by hungerToRemove (never below 0) and heals healthToRestore (never
// above the maximum). Only while the player uses hunger and is hungry. "PickUpItem" only.
class FoodPickup : public engine::Behaviour {
    TESSERA_TYPE(FoodPickup, engine::Behaviour)
public:
    bool removeHunger = false;  // last pickup: the whole hungerToRemove could be taken off
    bool restoreHealth = false; // last pickup: the whole healthToRestore fitted below the maximum
    engine::Ref<engine::Transform> myTransform;
    bool removeOnUse = true;
    engine::Ref<engine::AudioClip> pickupSound; // not played
    engine::Ref<engine::AudioClip> fullSound;   // not played
    int hungerToRemove = 15;
    int healthToRestore = 5;       // hit points
    engine::Ref<FPSPlayer> player; // from the Locator at start

    void PickUpItem();

    void Start() override;
};

// FoodPickup for thirst.
class DrinkPickup : public engine::Behaviour {
    TESSERA_TYPE(DrinkPickup, engine::Behaviour)
public:
    bool removeThirst = false;  // last pickup: the whole thirstToRemove could be taken off
    bool restoreHealth = false; // last pickup: the whole healthToRestore fitted below the maximum
    engine::Ref<engine::Transform> myTransform;
    bool removeOnUse = true;
    engine::Ref<engine::AudioClip> pickupSound; // not played
    engine::Ref<engine::AudioClip> fullSound;   // not played
    int thirstToRemove = 15;
    int healthToRestore = 5;       // hit points
    engine::Ref<FPSPlayer> player; // from the Locator at start

    void PickUpItem();

    void Start() override;
};

// A trigger that heals the player standing in it: `heal` points every `delay` seconds, with a
// limit at most `limit` points above the health at entry (and never above the maximum), then it
// removes itself when removeAfterUse is set. Works in the physics steps in which an object
// tagged "Player" stays in the trigger.
class HealZone : public engine::Behaviour {
    TESSERA_TYPE(HealZone, engine::Behaviour)
public:
    float heal = 1;       // hit points per heal
    float delay = 0.175f; // seconds between heals
    bool hasALimit = true;
    float limit = 50; // hit points above hitPointsAtStart
    bool removeAfterUse = true;
    float healTime = 0;            // game time of the next heal
    engine::Ref<FPSPlayer> player; // from the Locator at start
    float hitPointsAtStart = 0;    // the player's hit points in the first step inside
    bool hasEntered = false;       // hitPointsAtStart has been taken
    bool limitReached = false;     // healing is over for this zone

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;
};

} // namespace game

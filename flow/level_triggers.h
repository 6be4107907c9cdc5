#pragma once
// The scripted levels' scene pieces: the zone a move stage waits for, doors that unlock when
// their area is clear or a lock is broken, the trigger that switches another one on, the HUD's
// enemy counter shown, the lift, the moving platform and its crushing zone.

#include <string>
#include <vector>

#include "core/breakable_object.h"
#include "core/fps_player.h"
#include "enemies/enemy_manager.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"

namespace engine {
class Collider;
}

namespace game {

// Lamp of a door: red while locked, green once unlocked; plays the success sound once.
struct DoorLock {
    static constexpr float kSuccessVolume = 0.45f;
    static void SetLamp(engine::GameObject* lamp, bool unlocked);
    // Lamp green, unlocked, and the success sound on the player's audio source the first time.
    static void Unlock(engine::GameObject* lamp, bool& unlocked, bool& played, FPSPlayer* player,
                       engine::AudioClip* clip);
};

// Opens when no enemy of its area is left.
class doorOpen : public engine::Behaviour {
    TESSERA_TYPE(doorOpen, engine::Behaviour)
public:
    int Area = 0; // area number of the guards (EnemyAreaID.areaID)
    std::vector<engine::Ref<engine::GameObject>> areaEnemies; // found by the last check
    std::vector<engine::Ref<EnemyAreaID>> enemiesInArea;      // every area tag of the last check
    float timer = 0;
    float checkTimer = 1; // s between checks
    bool unlocked = false;
    bool played = false;
    engine::Ref<engine::AudioClip> successSound;
    engine::Ref<engine::GameObject> lockIndicator;
    engine::Ref<engine::Animation> anim;
    engine::Ref<FPSPlayer> player;

    void Start() override;
    void Update() override;
    void OpenDoor();

private:
    void CheckArea();
};

// Opens once its lock (a breakable) is broken.
class openGate : public engine::Behaviour {
    TESSERA_TYPE(openGate, engine::Behaviour)
public:
    engine::Ref<BreakableObjectNew> trigger1;
    engine::Ref<engine::Animation> animz;
    engine::Ref<engine::AudioClip> successSound;
    bool played = false;
    bool unlocked = false;
    float timer = 0;
    float checkTimer = 1;
    engine::Ref<engine::GameObject> lockIndicator;
    engine::Ref<FPSPlayer> player;

    void Start() override;
    void Update() override;
    void OpenDoor();
};

// The zone a move stage waits for; it opens the door or gate it names once they are unlocked.
class PlayerTrigger : public engine::Behaviour {
    TESSERA_TYPE(PlayerTrigger, engine::Behaviour)
public:
    bool passed = false; // stays true after the player leaves
    std::vector<engine::Ref<engine::GameObject>> objectsToActivate;
    engine::Ref<doorOpen> doorToOpen;
    engine::Ref<openGate> gateToOpen;

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;
};

// Switches another trigger on when anything enters.
class EdgeClimbTriggerActivate : public engine::Behaviour {
    TESSERA_TYPE(EdgeClimbTriggerActivate, engine::Behaviour)
public:
    engine::Ref<engine::Collider> triggerToActivate;

    void OnTriggerEnter(engine::Collider& other) override;
};

// Shows the HUD's enemy counter when it starts.
class enemyTextActivate : public engine::Behaviour {
    TESSERA_TYPE(enemyTextActivate, engine::Behaviour)
public:
    void Start() override;
};

// Moves between its start height (top) and pointB's height (bottom).
class MovingElevator : public engine::Behaviour {
    TESSERA_TYPE(MovingElevator, engine::Behaviour)
public:
    engine::Vector3 pointA; // own position at start
    engine::Ref<engine::Transform> pointB;
    float speed = 1;
    float direction = 1;

    void Start() override;
    engine::Routine Move();
};

// Moves diagonally (+z with -x) between pointA's and pointB's z.
class MovingPlatform : public engine::Behaviour {
    TESSERA_TYPE(MovingPlatform, engine::Behaviour)
public:
    engine::Ref<engine::Transform> pointA, pointB;
    float speed = 1;
    float direction = 1;

    void Start() override;
    engine::Routine Move();
};

// Under a lift or platform: the player caught in it dies, once per zone.
class ElevatorCrushCollider : public engine::Behaviour {
    TESSERA_TYPE(ElevatorCrushCollider, engine::Behaviour)
public:
    engine::Ref<engine::AudioClip> squishSnd; // carried; not played
    bool fxPlayed = false;

    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game

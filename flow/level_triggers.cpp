/*
 * Runs a level's doors, trigger zones, lift and moving platform. doorOpen and openGate poll on a
 * timer and, once their condition is met, call DoorLock::Unlock, which sets their unlocked flag
 * but moves nothing. PlayerTrigger reads that flag while the player stands in its zone and calls
 * OpenDoor. The lift and the platform each run an endless routine from Start that moves them one
 * step per frame.
 */
#include "flow/level_triggers.h"

#include "core/locator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "flow/stage_steps.h"

namespace game {

namespace {
constexpr const char* kDoorClip = "doorOpenSample1";

void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool shown) {
    for (const engine::Ref<engine::GameObject>& object : objects) {
        if (object) {
            object->SetActive(shown);
        }
    }
}
} // namespace

TESSERA_REFLECT(doorOpen) {
    t.Field("Area", &doorOpen::Area);
    t.Field("areaEnemies", &doorOpen::areaEnemies);
    t.Field("enemiesInArea", &doorOpen::enemiesInArea);
    t.Field("timer", &doorOpen::timer);
    t.Field("checkTimer", &doorOpen::checkTimer);
    t.Field("unlocked", &doorOpen::unlocked);
    t.Field("played", &doorOpen::played);
    t.Field("successSound", &doorOpen::successSound);
    t.Field("lockIndicator", &doorOpen::lockIndicator);
    t.Field("anim", &doorOpen::anim);
    t.Field("player", &doorOpen::player);
    t.Operation("OpenDoor", &doorOpen::OpenDoor);
}

TESSERA_REFLECT(openGate) {
    t.Field("trigger1", &openGate::trigger1);
    t.Field("animz", &openGate::animz);
    t.Field("successSound", &openGate::successSound);
    t.Field("played", &openGate::played);
    t.Field("unlocked", &openGate::unlocked);
    t.Field("timer", &openGate::timer);
    t.Field("checkTimer", &openGate::checkTimer);
    t.Field("lockIndicator", &openGate::lockIndicator);
    t.Field("player", &openGate::player);
    t.Operation("OpenDoor", &openGate::OpenDoor);
}

TESSERA_REFLECT(PlayerTrigger) {
    t.Field("passed", &PlayerTrigger::passed);
    t.Field("objectsToActivate", &PlayerTrigger::objectsToActivate);
    t.Field("doorToOpen", &PlayerTrigger::doorToOpen);
    t.Field("gateToOpen", &PlayerTrigger::gateToOpen);
}

TESSERA_REFLECT(EdgeClimbTriggerActivate) {
    t.Field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

TESSERA_REFLECT(enemyTextActivate) {}

TESSERA_REFLECT(MovingElevator) {
    t.Field("pointA", &MovingElevator::pointA);
    t.Field("pointB", &MovingElevator::pointB);
    t.Field("speed", &MovingElevator::speed);
    t.Field("direction", &MovingElevator::direction);
    t.Routine("Move", &MovingElevator::Move);
}

TESSERA_REFLECT(MovingPlatform) {
    t.Field("pointA", &MovingPlatform::pointA);
    t.Field("pointB", &MovingPlatform::pointB);
    t.Field("speed", &MovingPlatform::speed);
    t.Field("direction", &MovingPlatform::direction);
    t.Routine("Move", &MovingPlatform::Move);
}

TESSERA_REFLECT(ElevatorCrushCollider) {
    t.Field("squishSnd", &ElevatorCrushCollider::squishSnd);
    t.Field("fxPlayed", &ElevatorCrushCollider::fxPlayed);
}

// ---------------------------------------------------------------- doors

void DoorLock::SetLamp(engine::GameObject* lamp, bool unlocked) {
    // A missing lamp, renderer or material is passed over, so a door without a lamp still unlocks.
    engine::Renderer* renderer = lamp != nullptr ? lamp->GetComponent<engine::Renderer>() : nullptr;
    if (engine::Material* material = renderer != nullptr ? renderer->material() : nullptr) {
        material->SetColor(unlocked ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1});
    }
}

// May be called on every check: lamp and flag are simply set again, while played limits the sound
// to one time. The references write straight into the calling door's own fields.
void DoorLock::Unlock(engine::GameObject* lamp, bool& unlocked, bool& played, FPSPlayer* player,
                      engine::AudioClip* clip) {
    SetLamp(lamp, true);
    unlocked = true;
    if (played) {
        return;
    }
    played = true;
    engine::AudioSource* source =
        player != nullptr ? player->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
    if (source != nullptr && clip != nullptr) {
        source->PlayOneShot(clip, kSuccessVolume);
    }
}

void doorOpen::Start() {
    anim = gameObject()->GetComponent<engine::Animation>();
    // Needed before CheckArea, which may unlock at once and plays its sound through the player.
    player = Locator::Get<FPSPlayer>();
    CheckArea();
    // The lamp shows red until the first periodic check, even for an area clear at start.
    DoorLock::SetLamp(lockIndicator.get(), false);
}

void doorOpen::Update() {
    timer += engine::Time::deltaTime();
    if (timer >= checkTimer) {
        // CheckArea only adds to this list, so without the clear, enemies from the last check
        // would keep the door locked.
        areaEnemies.clear();
        CheckArea();
        timer = 0;
    }
}

// Unlocks once no tag found carries this door's Area. enemiesInArea takes every tag, whatever its
// area; areaEnemies takes the matches and decides. Enemies that turn up later do not reset
// unlocked.
void doorOpen::CheckArea() {
    enemiesInArea.clear();
    for (EnemyAreaID* tag : engine::FindObjectsOfType<EnemyAreaID>()) {
        enemiesInArea.emplace_back(tag);
        if (tag->areaID == Area) {
            areaEnemies.emplace_back(tag->gameObject());
        }
    }
    if (!areaEnemies.empty()) {
        return;
    }
    DoorLock::Unlock(lockIndicator.get(), unlocked, played, player.get(), successSound.get());
}

void doorOpen::OpenDoor() {
    if (anim) {
        anim->Play(kDoorClip);
    }
}

void openGate::Start() {
    if (animz) {
        // Once makes the clip stop at its end instead of looping.
        if (engine::AnimationState* state = (*animz)[kDoorClip]) {
            state->SetWrapMode(engine::WrapMode::Once);
        }
    }
    DoorLock::SetLamp(lockIndicator.get(), false);
    player = Locator::Get<FPSPlayer>();
}

void openGate::Update() {
    timer += engine::Time::deltaTime();
    if (timer < checkTimer) {
        return;
    }
    timer = 0;
    if (trigger1 && trigger1->broken) {
        DoorLock::Unlock(lockIndicator.get(), unlocked, played, player.get(), successSound.get());
    }
}

void openGate::OpenDoor() {
    if (animz) {
        animz->Play(kDoorClip);
    }
    // Ends the polling in Update.
    SetEnabled(false);
}

// ---------------------------------------------------------------- zones

void PlayerTrigger::Start() {
    ShowAll(objectsToActivate, false);
}

// Runs for as long as a collider stays inside, so a door that unlocks while the player is already
// waiting there still opens.
void PlayerTrigger::OnTriggerStay(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) {
        passed = false;
        return;
    }
    if (doorToOpen && doorToOpen->unlocked) {
        doorToOpen->OpenDoor();
    }
    if (gateToOpen && gateToOpen->unlocked) {
        gateToOpen->OpenDoor();
    }
    ShowAll(objectsToActivate, true);
    passed = true;
}

void EdgeClimbTriggerActivate::OnTriggerEnter(engine::Collider& /*other*/) {
    if (triggerToActivate) {
        triggerToActivate->SetEnabled(true);
    }
}

void enemyTextActivate::Start() {
    ShowEnemyTextPanel(true);
}

// ---------------------------------------------------------------- lift and platform

void MovingElevator::Start() {
    StartRoutine(Move());
}

engine::Routine MovingElevator::Move() {
    // The starting position is the top of the ride, so pointB must lie below it.
    pointA = transform()->position();
    while (true) {
        const float height = transform()->position().y;
        // Direction changes only beyond an end and otherwise carries over. With ends at 10 and 2,
        // a height of 10.1 turns the lift down and 1.9 turns it up.
        if (height > pointA.y) {
            direction = -1;
        } else if (pointB && height < pointB->position().y) {
            direction = 1;
        }
        // The factor 60 makes speed a distance per frame at 60 frames a second: 1/60 s at speed
        // 0.05 moves 0.05 units, and a longer frame moves proportionally more.
        transform()->Translate({0, engine::Time::deltaTime() * 60 * speed * direction, 0},
                               engine::Space::World);
        // Hands control back to the engine; without it the loop would never let the frame end.
        co_await engine::NextFrame{};
    }
}

void MovingPlatform::Start() {
    StartRoutine(Move());
}

engine::Routine MovingPlatform::Move() {
    while (true) {
        const float z = transform()->position().z;
        // Only z is tested: below pointA it turns to rising z, above pointB to falling, so pointA
        // needs the smaller z.
        if (pointA && z < pointA->position().z) {
            direction = 1;
        } else if (pointB && z > pointB->position().z) {
            direction = -1;
        }
        // With 0.02 s, speed 0.05 and direction 1 the step is 0.06: x falls and z rises by that
        // much, a diagonal in world axes.
        const float step = engine::Time::deltaTime() * 60 * direction * speed;
        transform()->Translate({-step, 0, step}, engine::Space::World);
        co_await engine::NextFrame{};
    }
}

void ElevatorCrushCollider::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player") || fxPlayed) {
        return;
    }
    FPSPlayer* player = other.gameObject()->GetComponent<FPSPlayer>();
    if (player == nullptr) {
        return;
    }
    // One more than full health: a maximum of 100 gives 101.
    player->ApplyDamage(static_cast<int>(player->maximumHitPoints + 1));
    // Set only after the damage, so a Player-tagged collider without an FPSPlayer leaves the
    // trigger armed.
    fxPlayed = true;
}

} // namespace game

#pragma once
// Small HUD pieces of a level: the pain overlay that flashes on a hit and fades, and the
// kill-streak banner that names multi-kills.

#include <string>

#include "core/fps_player.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

class UIManager;

class BloodController : public engine::Behaviour {
    TESSERA_TYPE(BloodController, engine::Behaviour)
public:
    float FadeRate = 1;                   // fraction of the way to the target per second
    engine::Ref<engine::ui::Image> image; // own image
    float targetAlpha = 0;

    void FadeOut() { targetAlpha = 0; }
    // Opaque again: called on every hit, after the overlay was shown.
    void ResetFade();

    void Awake() override;
    void OnEnable() override { targetAlpha = 0; }
    void OnDisable() override;
    void Update() override;
};

class killstreak : public engine::Behaviour {
    TESSERA_TYPE(killstreak, engine::Behaviour)
public:
    int killTimer = 5; // ticks (seconds) a streak lasts after its last kill
    int countdown = 0;
    int enemiesKilled = 0;
    engine::Ref<FPSPlayer> player;
    engine::Ref<UIManager> managerUI;
    float hitpoints = 0;
    engine::Ref<engine::GameObject> killStreakText;
    bool doublekill = false, triplekill = false, multikill = false, killingMachine = false,
         carnagekill = false, godlike = false, impossible = false;

    // An enemy died: one more kill, and the streak's time starts again.
    void CountKill();
    void StreakTimer();

    void Start() override;
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode) override;
    void Update() override;

private:
    void CountForTheLevel();
    void ClearStreak();
    void Show(const std::string& text, bool restart);
};

} // namespace game

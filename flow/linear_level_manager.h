#pragma once
// The guided linear level: a stage machine on the tutorial's engine. Each stage shows its hints,
// waits for one condition (the gun or a pickup taken, a group of enemies dead, a zone reached,
// the locks destroyed), then hides its hints, removes its stage objects and shows the next
// stage's. The level itself ends through the enemy counter; the script stays in its boss stage.

#include <functional>
#include <vector>

#include "core/fps_player.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "flow/level_triggers.h"
#include "flow/stage_steps.h"

namespace game {

class UIGamePlay;
class UIManager;

TESSERA_ENUM(LinearLevelStage, int, Pickup = 0, PickupAmmo = 1, Shoot = 2, MoveTo = 3, Shoot2 = 4,
             Unlock = 5, MoveTo2 = 6, ShootHealth = 7, PickupHealth = 8, MoveTo3 = 9, Shoot3 = 10,
             MoveTo4 = 11, ShootBoss = 12, Finished = 13)

class LinearLevelManager : public engine::Behaviour {
    TESSERA_TYPE(LinearLevelManager, engine::Behaviour)
public:
    // --- scene values ---
    std::vector<engine::Ref<engine::AudioSource>> LevelAmbience; // off after the boss
    engine::Ref<engine::GameObject> TutorialCanvas;
    engine::Ref<engine::GameObject> TutorialGun, ammoPickup, healthPickup;
    ObjectList PickupTutorial, GrabWeaponTutorial, PickUpAmmoTutorial, ShootTutorial,
        MoveToTutorial, ShootTutorial2, UnlockTutorial, MoveToTutorial2, ShootTutorialHealth,
        PickupHealthTutorial, MoveToTutorial3, ShootTutorial3, MoveToTutorial4, ShootTutorialBoss;
    ObjectList ShootTutorialObjs, MoveToTutorialObjs, ShootTutorialObjs2, UnlockTutorialObjs,
        MoveToTutorialObjs2, ShootTutorialObjsHealth, PickupHealthObjs, MoveToTutorialObjs3,
        ShootTutorialObjs3, MoveToTutorialObjs4, ShootTutorialObjsBoss;
    EnemyGroup enemies, enemies2, enemiesHealth, enemies3, enemiesBoss;
    engine::Ref<PlayerTrigger> MoveToTutorialTrigger, MoveToTutorialTrigger2,
        MoveToTutorialTrigger3, MoveToTutorialTrigger4;
    engine::Ref<engine::Animation> Unlockanim;

    // --- state ---
    LinearLevelStage stage = LinearLevelStage::Pickup;
    float fTimer = 0; // s in the current stage, capped at kStageClockCap
    engine::Ref<FPSPlayer> player;
    engine::Ref<UIManager> UI;
    engine::Ref<UIGamePlay> gameplay;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void NextStage();

private:
    std::vector<StageRow> Table();
    void RunStage();
    bool Dead(const EnemyGroup& group);

    std::vector<GroupWatch> watches{5};
    bool enemyTextHidden = false;
};

} // namespace game

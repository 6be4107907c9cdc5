#pragma once
// The second guided level on the same stage engine: shoot, move, unlock, break a wall, crouch
// through a crawl space, destroy the core, switch on night vision in the dark, then the boss.
// The level ends through the enemy counter; the script stays in its boss stage.

#include <vector>

#include "core/fps_player.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "flow/level_triggers.h"
#include "flow/night_vision.h"
#include "flow/stage_steps.h"

namespace game {

class UIGamePlay;
class UIManager;

TESSERA_ENUM(LinearLevel2Stage, int, Shoot = 0, MoveTo = 1, Shoot2 = 2, MoveTo2 = 3, Shoot3 = 4,
             Unlock = 5, MoveTo3 = 6, Break = 7, Crouch = 8, MoveToCrawl = 9, ShootCore = 10,
             Unlock2 = 11, Vision = 12, MoveTo4 = 13, Shoot4 = 14, ShootBoss = 15, Finished = 16)

class LinearLevelManagerLvl2 : public engine::Behaviour {
    TESSERA_TYPE(LinearLevelManagerLvl2, engine::Behaviour)
public:
    // The dark of the night-vision stage: ambient (15, 12, 15, 15) / 255.
    static constexpr engine::Color kDarkAmbient{15 / 255.0f, 12 / 255.0f, 15 / 255.0f, 15 / 255.0f};

    // --- scene values ---
    std::vector<engine::Ref<engine::AudioSource>> LevelAmbience;
    engine::Ref<engine::GameObject> TutorialCanvas;
    ObjectList OriginalDeactivate; // switched on at start
    ObjectList ShootTutorial, MoveToTutorial, ShootTutorial2, MoveToTutorial2, ShootTutorial3,
        UnlockTutorial, MoveToTutorial3, BreakTutorial, CrouchTutorial, MoveToTutorialCrawl,
        ShootTutorialCore, UnlockTutorial2, VisionTutorial, MoveToTutorial4, ShootTutorial4,
        ShootTutorialBoss;
    ObjectList ShootTutorialObjs, MoveToTutorialObjs, ShootTutorialObjs2, MoveToTutorialObjs2,
        ShootTutorialObjs3, UnlockTutorialObjs, MoveToTutorialObjs3, BreakTutorialObjs,
        MoveToTutorialObjsCrawl, ShootTutorialObjsCore, UnlockTutorialObjs2, MoveToTutorialObjs4,
        ShootTutorialObjs4, ShootTutorialObjsBoss;
    EnemyGroup enemies, enemies2, enemies3, enemiesCore, enemies4, enemiesBoss;
    engine::Ref<PlayerTrigger> MoveToTutorialTrigger, MoveToTutorialTrigger2,
        MoveToTutorialTrigger3, MoveToTutorialTriggerCrawl, MoveToTutorialTrigger4;
    engine::Ref<engine::Animation> Unlockanim, Unlockanim2, Unlockanim3;
    engine::Ref<engine::GameObject> directionalLight;

    // --- state ---
    LinearLevel2Stage stage = LinearLevel2Stage::Shoot;
    float fTimer = 0; // s in the current stage, capped at kStageClockCap
    engine::Ref<FPSPlayer> player;
    engine::Ref<UIManager> UI;
    engine::Ref<UIGamePlay> gameplay;
    engine::Ref<engine::GameObject> CrouchTutorialObj; // the root's crouch button, from Break
    engine::Ref<engine::GameObject> nightVisionCanvas; // the root's goggles canvas, from Unlock2
    engine::Ref<enableNightVision> nightVision;        // the goggles of that canvas

    void Awake() override;
    void Start() override;
    void Update() override;
    void NextStage();

private:
    std::vector<StageRow> Table();
    void RunStage();
    bool NightVisionOn() const;

    std::vector<GroupWatch> watches{6};
    bool enemyTextHidden = false;
};

} // namespace game

#pragma once
// The tutorial's stage machine: look around, walk, pick up the gun, shoot the enemies. Each
// stage's hint fades out when it is done, the HUD controls come back one by one, and the control
// to use next is tinted red. When the enemies are dead it stores that the tutorial was finished
// and shows the end animation, whose last frame leaves for the level select (or the menu).

#include <vector>

#include "core/fps_player.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "flow/stage_steps.h"
#include "flow/tutorial_hints.h"

namespace game {

class UIGamePlay;
class UIInformationManager;
class UIManager;

TESSERA_ENUM(TutorialStage, int, Look = 0, Movement = 1, Pickup = 2, Shoot = 3, Finished = 4)

class TutorialManager : public engine::Behaviour {
    TESSERA_TYPE(TutorialManager, engine::Behaviour)
public:
    static constexpr float kLookYaw = 10;       // degrees of turn that finish the look stage
    static constexpr float kLookPitch = 1.5f;   // degrees of camera pitch that do the same
    static constexpr float kWalkSquared = 10;   // squared distance that finishes the walk stage
    static constexpr float kSaveRotationAt = 2; // s into the first stage

    // --- scene values ---
    ObjectList OriginalDeactivate; // switched on at start and when the tutorial ends
    engine::Ref<FPSPlayer> player;
    EnemyGroup enemies;
    engine::Ref<engine::GameObject> TutorialCanvas;
    engine::Ref<engine::GameObject> TutorialGun; // destroyed once the pickup is seen
    engine::Ref<TextOrImageFader> LookTutorial, MovementTutorial;
    ObjectList GrabWeaponTutorial, ShootTutorial;
    engine::Ref<engine::ui::Image> EndTutorialObj; // its object carries UIEndTutorialAnimation

    // --- state ---
    TutorialStage stage = TutorialStage::Look;
    engine::Vector3 originalrot; // the player's Euler angles, taken once
    engine::Vector3 originalpos; // where the walk stage began
    float fTimer = 0;            // s in the current stage, capped at kStageClockCap
    bool bSavedRotation = false;
    bool finished = false; // stored as finished at start, or completed now
    bool bFlag1 = false;   // walked far enough
    engine::Ref<UIManager> UI;
    engine::Ref<UIGamePlay> gameplay;
    bool enter = true;
    bool skipped = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // The end animation's last frame: leaves the scene.
    void FinishedTutorial();
    // The HUD's skip button.
    void Skip();
    // The back key; the back key itself loads "Menu".
    void SkipWithBackButton();
    void ForceEndTutorial();
    void NextStage();
    bool EnemiesDied();

private:
    void RunStage();
    void Look();
    void Movement();
    void Pickup();
    void Shoot();
    void Finish();
    void EndEarlyWhenAllDead();
    void LeaveScene();
    void TintJoystick(const engine::Color& color);
    void TintFireButton(const engine::Color& color);
    void ShowEnemyAndLevelTexts(bool shown);

    GroupWatch enemiesWatch;
    bool textsHidden = false; // the level and enemy texts have been hidden
};

} // namespace game

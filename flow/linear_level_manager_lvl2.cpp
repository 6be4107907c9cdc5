/*
 * Drives the second guided level with the same kind of stage table, where the value of stage picks
 * the row. Update waits for the loading screen, runs the clock and hands over to RunStage, which
 * finishes a row and moves on or, in the boss stage, repeats the closing step. Some rows prepare
 * for later ones: the Break row fetches the crouch button, and the Unlock2 row fetches the goggles
 * that the Vision row then reads. The boss stage hides both again, so these references must last
 * for the whole level.
 */
#include "flow/linear_level_manager_lvl2.h"

#include <algorithm>
#include <iterator>

#include "core/fps_rigid_body_walker.h"
#include "core/locator.h"
#include "engine/render/render_settings.h"
#include "flow/ui_game_play.h"
#include "flow/ui_information_manager.h"
#include "flow/ui_manager.h"

namespace game {

// CrouchTutorialObj, nightVisionCanvas and nightVision are registered too, although the stages
// overwrite them while the level runs.
TESSERA_REFLECT(LinearLevelManagerLvl2) {
    t.Field("LevelAmbience", &LinearLevelManagerLvl2::LevelAmbience);
    t.Field("TutorialCanvas", &LinearLevelManagerLvl2::TutorialCanvas);
    t.Field("OriginalDeactivate", &LinearLevelManagerLvl2::OriginalDeactivate);
    t.Field("ShootTutorial", &LinearLevelManagerLvl2::ShootTutorial);
    t.Field("MoveToTutorial", &LinearLevelManagerLvl2::MoveToTutorial);
    t.Field("ShootTutorial2", &LinearLevelManagerLvl2::ShootTutorial2);
    t.Field("MoveToTutorial2", &LinearLevelManagerLvl2::MoveToTutorial2);
    t.Field("ShootTutorial3", &LinearLevelManagerLvl2::ShootTutorial3);
    t.Field("UnlockTutorial", &LinearLevelManagerLvl2::UnlockTutorial);
    t.Field("MoveToTutorial3", &LinearLevelManagerLvl2::MoveToTutorial3);
    t.Field("BreakTutorial", &LinearLevelManagerLvl2::BreakTutorial);
    t.Field("CrouchTutorial", &LinearLevelManagerLvl2::CrouchTutorial);
    t.Field("MoveToTutorialCrawl", &LinearLevelManagerLvl2::MoveToTutorialCrawl);
    t.Field("ShootTutorialCore", &LinearLevelManagerLvl2::ShootTutorialCore);
    t.Field("UnlockTutorial2", &LinearLevelManagerLvl2::UnlockTutorial2);
    t.Field("VisionTutorial", &LinearLevelManagerLvl2::VisionTutorial);
    t.Field("MoveToTutorial4", &LinearLevelManagerLvl2::MoveToTutorial4);
    t.Field("ShootTutorial4", &LinearLevelManagerLvl2::ShootTutorial4);
    t.Field("ShootTutorialBoss", &LinearLevelManagerLvl2::ShootTutorialBoss);
    t.Field("ShootTutorialObjs", &LinearLevelManagerLvl2::ShootTutorialObjs);
    t.Field("MoveToTutorialObjs", &LinearLevelManagerLvl2::MoveToTutorialObjs);
    t.Field("ShootTutorialObjs2", &LinearLevelManagerLvl2::ShootTutorialObjs2);
    t.Field("MoveToTutorialObjs2", &LinearLevelManagerLvl2::MoveToTutorialObjs2);
    t.Field("ShootTutorialObjs3", &LinearLevelManagerLvl2::ShootTutorialObjs3);
    t.Field("UnlockTutorialObjs", &LinearLevelManagerLvl2::UnlockTutorialObjs);
    t.Field("MoveToTutorialObjs3", &LinearLevelManagerLvl2::MoveToTutorialObjs3);
    t.Field("BreakTutorialObjs", &LinearLevelManagerLvl2::BreakTutorialObjs);
    t.Field("MoveToTutorialObjsCrawl", &LinearLevelManagerLvl2::MoveToTutorialObjsCrawl);
    t.Field("ShootTutorialObjsCore", &LinearLevelManagerLvl2::ShootTutorialObjsCore);
    t.Field("UnlockTutorialObjs2", &LinearLevelManagerLvl2::UnlockTutorialObjs2);
    t.Field("MoveToTutorialObjs4", &LinearLevelManagerLvl2::MoveToTutorialObjs4);
    t.Field("ShootTutorialObjs4", &LinearLevelManagerLvl2::ShootTutorialObjs4);
    t.Field("ShootTutorialObjsBoss", &LinearLevelManagerLvl2::ShootTutorialObjsBoss);
    t.Field("enemies", &LinearLevelManagerLvl2::enemies);
    t.Field("enemies2", &LinearLevelManagerLvl2::enemies2);
    t.Field("enemies3", &LinearLevelManagerLvl2::enemies3);
    t.Field("enemiesCore", &LinearLevelManagerLvl2::enemiesCore);
    t.Field("enemies4", &LinearLevelManagerLvl2::enemies4);
    t.Field("enemiesBoss", &LinearLevelManagerLvl2::enemiesBoss);
    t.Field("MoveToTutorialTrigger", &LinearLevelManagerLvl2::MoveToTutorialTrigger);
    t.Field("MoveToTutorialTrigger2", &LinearLevelManagerLvl2::MoveToTutorialTrigger2);
    t.Field("MoveToTutorialTrigger3", &LinearLevelManagerLvl2::MoveToTutorialTrigger3);
    t.Field("MoveToTutorialTriggerCrawl", &LinearLevelManagerLvl2::MoveToTutorialTriggerCrawl);
    t.Field("MoveToTutorialTrigger4", &LinearLevelManagerLvl2::MoveToTutorialTrigger4);
    t.Field("Unlockanim", &LinearLevelManagerLvl2::Unlockanim);
    t.Field("Unlockanim2", &LinearLevelManagerLvl2::Unlockanim2);
    t.Field("Unlockanim3", &LinearLevelManagerLvl2::Unlockanim3);
    t.Field("directionalLight", &LinearLevelManagerLvl2::directionalLight);
    t.Field("stage", &LinearLevelManagerLvl2::stage);
    t.Field("fTimer", &LinearLevelManagerLvl2::fTimer);
    t.Field("player", &LinearLevelManagerLvl2::player);
    t.Field("UI", &LinearLevelManagerLvl2::UI);
    t.Field("gameplay", &LinearLevelManagerLvl2::gameplay);
    t.Field("CrouchTutorialObj", &LinearLevelManagerLvl2::CrouchTutorialObj);
    t.Field("nightVisionCanvas", &LinearLevelManagerLvl2::nightVisionCanvas);
    t.Field("nightVision", &LinearLevelManagerLvl2::nightVision);
    t.Operation("NextStage", &LinearLevelManagerLvl2::NextStage);
}

void LinearLevelManagerLvl2::Awake() {
    Locator::Add(this, true);
}

// Shows no stage hints: RunStage switches on those of the first stage, and Update the canvas.
void LinearLevelManagerLvl2::Start() {
    UI = Locator::Get<UIManager>();
    gameplay = Locator::Get<UIGamePlay>();
    player = Locator::Get<FPSPlayer>();
    SetAllActive(OriginalDeactivate, true);
    enemyTextHidden = ShowEnemyTextPanel(false);
}

// While the loading screen is up nothing advances, the clock included. Afterwards the HUD and the
// tutorial canvas are switched on again every frame, so other code can't keep either hidden while
// this script runs. Without a loader, neither is touched here.
void LinearLevelManagerLvl2::Update() {
    if (UI && UI->Loader() != nullptr) {
        if (LoadingScreenUp(UI.get())) {
            return;
        }
        if (gameplay) {
            gameplay->gameObject()->SetActive(true);
        }
        if (TutorialCanvas) {
            TutorialCanvas->SetActive(true);
        }
        // The HUD's text registry wakes with the HUD: the enemy count is hidden from then.
        if (!enemyTextHidden) {
            enemyTextHidden = ShowEnemyTextPanel(false);
        }
    }
    // NextStage sets the clock back to 0, so each new stage waits kStageSettle before its
    // condition is first tested.
    fTimer = std::min(fTimer + engine::Time::deltaTime(), kStageClockCap);
    if (fTimer >= kStageSettle) {
        RunStage();
    }
}

// False until the Unlock2 row has found the goggles. If that canvas holds no such component, the
// Vision stage keeps waiting.
bool LinearLevelManagerLvl2::NightVisionOn() const {
    return nightVision && nightVision->nightVision;
}

std::vector<StageRow> LinearLevelManagerLvl2::Table() {
    // A group's place in this list is the number of its watch, and it follows neither the
    // declaration nor the stage order: enemiesCore has 1 and enemies2 has 2. RunStage reads the
    // boss's watch as watches[5], so enemiesBoss must stay last of the six.
    const EnemyGroup* groups[] = {&enemies,  &enemiesCore, &enemies2,
                                  &enemies3, &enemies4,    &enemiesBoss};
    // Looks up the watch number by address while the table is built. The argument must be one of
    // the listed members: anything else would give 6, one past the last watch.
    const auto dead = [this, groups](const EnemyGroup& group) {
        const size_t index = static_cast<size_t>(std::distance(
            std::begin(groups), std::find(std::begin(groups), std::end(groups), &group)));
        // The number is copied into the condition, which therefore doesn't need the local list
        // after Table returns.
        return [this, &group, index] { return watches[index].Dead(group); };
    };
    // The zone is read when the condition runs, and an unset one never counts as reached.
    const auto reached = [](const engine::Ref<PlayerTrigger>& zone) {
        return [&zone] { return zone && zone->passed; };
    };
    const auto gone = [](const ObjectList& objects) {
        return [&objects] { return AllGone(objects); };
    };
    // Makes a row's extra step from an animation. With none set the step does nothing, and as it
    // returns no result it can't hold the stage back.
    const auto play = [](const engine::Ref<engine::Animation>& anim) {
        return [&anim] {
            if (anim) {
                anim->Play();
            }
        };
    };
    // Fifteen rows, 0 to 14, in the order of LinearLevel2Stage: Break is 7 and its row is the
    // eighth. ShootBoss, 15, has no row.
    return {
        {dead(enemies),
         {&ShootTutorial},
         &ShootTutorialObjs,
         {&MoveToTutorial},
         [this] {
             if (engine::ui::Image* image = gameplay ? gameplay->fireButtonImage() : nullptr) {
                 image->SetColor({1, 1, 1, 1});
             }
         }},
        {reached(MoveToTutorialTrigger),
         {&MoveToTutorial},
         &MoveToTutorialObjs,
         {&ShootTutorial2},
         {}},
        {dead(enemies2), {&ShootTutorial2}, &ShootTutorialObjs2, {&MoveToTutorial2}, {}},
        {reached(MoveToTutorialTrigger2),
         {&MoveToTutorial2},
         &MoveToTutorialObjs2,
         {&ShootTutorial3},
         {}},
        {dead(enemies3),
         {&ShootTutorial3},
         &ShootTutorialObjs3,
         {&UnlockTutorial},
         play(Unlockanim)},
        {gone(UnlockTutorialObjs), {&UnlockTutorial}, &UnlockTutorialObjs, {&MoveToTutorial3}, {}},
        {reached(MoveToTutorialTrigger3),
         {&MoveToTutorial3},
         &MoveToTutorialObjs3,
         {&BreakTutorial},
         {}},
        {gone(BreakTutorialObjs),
         {&BreakTutorial},
         &BreakTutorialObjs,
         {&CrouchTutorial},
         [this] {
             // Kept in a member because the boss stage hides this button again. Without a UI the
             // reference is cleared and no button is shown.
             CrouchTutorialObj = UI ? UI->crouchButton : engine::Ref<engine::GameObject>();
             if (CrouchTutorialObj) {
                 CrouchTutorialObj->SetActive(true);
             }
         }},
        {[] {
             // Looked up at every test instead of once in Start; no walker means not crouched.
             // Only the current posture counts, so a crouch that ends before the clock has settled
             // doesn't finish the stage.
             const FPSRigidBodyWalker* walker = Locator::Get<FPSRigidBodyWalker>();
             return walker != nullptr && walker->crouched;
         },
         {&CrouchTutorial},
         nullptr,
         {&MoveToTutorialCrawl},
         {}},
        {reached(MoveToTutorialTriggerCrawl),
         {&MoveToTutorialCrawl},
         &MoveToTutorialObjsCrawl,
         {&ShootTutorialCore},
         {}},
        {dead(enemiesCore),
         {&ShootTutorialCore},
         &ShootTutorialObjsCore,
         {&UnlockTutorial2},
         play(Unlockanim2)},
        // The lights go down before the hints change; the goggles come up after.
        {[this] {
             // This condition also changes the scene, but only on the call that passes. Earlier
             // tests return first and leave the light alone, and the stage then moves on, so the
             // ambient is set once.
             if (!AllGone(UnlockTutorialObjs2)) {
                 return false;
             }
             engine::RenderSettings::SetAmbientLight(kDarkAmbient);
             return true;
         },
         {&UnlockTutorial2},
         &UnlockTutorialObjs2,
         {&VisionTutorial},
         [this] {
             // Must run before the Vision stage is tested, since NightVisionOn reads the component
             // found here. The canvas is kept as well, for the boss stage to hide.
             nightVisionCanvas = UI ? UI->nightVisionGoggles : engine::Ref<engine::GameObject>();
             if (nightVisionCanvas) {
                 nightVisionCanvas->SetActive(true);
                 nightVision = nightVisionCanvas->GetComponentInChildren<enableNightVision>(true);
             }
             // The condition has already lowered the ambient; this takes the directional light
             // away too, leaving the dark in which the next stage asks for night vision.
             if (directionalLight) {
                 directionalLight->SetActive(false);
             }
         }},
        {[this] { return NightVisionOn(); }, {&VisionTutorial}, nullptr, {&MoveToTutorial4}, {}},
        {reached(MoveToTutorialTrigger4),
         {&MoveToTutorial4},
         &MoveToTutorialObjs4,
         {&ShootTutorial4},
         {}},
        {dead(enemies4),
         {&ShootTutorial4},
         &ShootTutorialObjs4,
         {&ShootTutorialBoss},
         play(Unlockanim3)},
    };
}

void LinearLevelManagerLvl2::RunStage() {
    // No row comes before Shoot to show its hints, so they are switched on here at each test. This
    // has to precede the table step: on the frame the enemies are dead, the row hides them last.
    if (stage == LinearLevel2Stage::Shoot) {
        SetAllActive(ShootTutorial, true);
    }
    if (stage == LinearLevel2Stage::ShootBoss) {
        // The last stage never advances: once the boss is down its step repeats every frame,
        // keeping the crouch button and the goggles hidden.
        if (watches[5].Dead(enemiesBoss)) {
            EndBossStage(ShootTutorialBoss, ShootTutorialObjsBoss, LevelAmbience);
            // Both references can be empty, for instance when the UI was missing as their rows
            // finished.
            if (CrouchTutorialObj) {
                CrouchTutorialObj->SetActive(false);
            }
            if (nightVisionCanvas) {
                nightVisionCanvas->SetActive(false);
            }
        }
        return;
    }
    // The cast also covers bad values: a negative stage becomes a huge index and, like Finished at
    // 16, fails the size check, so nothing happens.
    const std::vector<StageRow> table = Table();
    const size_t index = static_cast<size_t>(stage);
    if (index < table.size() && FinishStage(table[index])) {
        NextStage();
    }
}

// Only moves the number and restarts the clock. Called directly, it skips the row's work, so
// jumping over Unlock2 would leave the goggles unfetched and the Vision stage waiting.
void LinearLevelManagerLvl2::NextStage() {
    fTimer = 0;
    stage = static_cast<LinearLevel2Stage>(static_cast<int>(stage) + 1);
}

} // namespace game

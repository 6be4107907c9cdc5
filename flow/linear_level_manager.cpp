/*
 * Drives a guided level as a table of stages. Update holds everything back while the loading
 * screen is up, then runs the stage clock and, once it passes the settle time, lets RunStage test
 * the current stage's condition. A passed condition swaps the hints, removes the stage's objects,
 * runs the row's extra step and calls NextStage, which restarts the clock. The value of stage is
 * the row number in Table, so the enum and the rows must keep the same order. The boss stage has
 * no row and is handled apart.
 */
#include "flow/linear_level_manager.h"

#include <algorithm>

#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/weapon.h"
#include "flow/ui_game_play.h"
#include "flow/ui_information_manager.h"
#include "flow/ui_manager.h"

namespace game {

// Registers the scene values and the running state, stage and fTimer included. The watches and
// enemyTextHidden are left out, so they exist only as plain members.
TESSERA_REFLECT(LinearLevelManager) {
    t.Field("LevelAmbience", &LinearLevelManager::LevelAmbience);
    t.Field("TutorialCanvas", &LinearLevelManager::TutorialCanvas);
    t.Field("TutorialGun", &LinearLevelManager::TutorialGun);
    t.Field("ammoPickup", &LinearLevelManager::ammoPickup);
    t.Field("healthPickup", &LinearLevelManager::healthPickup);
    t.Field("PickupTutorial", &LinearLevelManager::PickupTutorial);
    t.Field("GrabWeaponTutorial", &LinearLevelManager::GrabWeaponTutorial);
    t.Field("PickUpAmmoTutorial", &LinearLevelManager::PickUpAmmoTutorial);
    t.Field("ShootTutorial", &LinearLevelManager::ShootTutorial);
    t.Field("MoveToTutorial", &LinearLevelManager::MoveToTutorial);
    t.Field("ShootTutorial2", &LinearLevelManager::ShootTutorial2);
    t.Field("UnlockTutorial", &LinearLevelManager::UnlockTutorial);
    t.Field("MoveToTutorial2", &LinearLevelManager::MoveToTutorial2);
    t.Field("ShootTutorialHealth", &LinearLevelManager::ShootTutorialHealth);
    t.Field("PickupHealthTutorial", &LinearLevelManager::PickupHealthTutorial);
    t.Field("MoveToTutorial3", &LinearLevelManager::MoveToTutorial3);
    t.Field("ShootTutorial3", &LinearLevelManager::ShootTutorial3);
    t.Field("MoveToTutorial4", &LinearLevelManager::MoveToTutorial4);
    t.Field("ShootTutorialBoss", &LinearLevelManager::ShootTutorialBoss);
    t.Field("ShootTutorialObjs", &LinearLevelManager::ShootTutorialObjs);
    t.Field("MoveToTutorialObjs", &LinearLevelManager::MoveToTutorialObjs);
    t.Field("ShootTutorialObjs2", &LinearLevelManager::ShootTutorialObjs2);
    t.Field("UnlockTutorialObjs", &LinearLevelManager::UnlockTutorialObjs);
    t.Field("MoveToTutorialObjs2", &LinearLevelManager::MoveToTutorialObjs2);
    t.Field("ShootTutorialObjsHealth", &LinearLevelManager::ShootTutorialObjsHealth);
    t.Field("PickupHealthObjs", &LinearLevelManager::PickupHealthObjs);
    t.Field("MoveToTutorialObjs3", &LinearLevelManager::MoveToTutorialObjs3);
    t.Field("ShootTutorialObjs3", &LinearLevelManager::ShootTutorialObjs3);
    t.Field("MoveToTutorialObjs4", &LinearLevelManager::MoveToTutorialObjs4);
    t.Field("ShootTutorialObjsBoss", &LinearLevelManager::ShootTutorialObjsBoss);
    t.Field("enemies", &LinearLevelManager::enemies);
    t.Field("enemies2", &LinearLevelManager::enemies2);
    t.Field("enemiesHealth", &LinearLevelManager::enemiesHealth);
    t.Field("enemies3", &LinearLevelManager::enemies3);
    t.Field("enemiesBoss", &LinearLevelManager::enemiesBoss);
    t.Field("MoveToTutorialTrigger", &LinearLevelManager::MoveToTutorialTrigger);
    t.Field("MoveToTutorialTrigger2", &LinearLevelManager::MoveToTutorialTrigger2);
    t.Field("MoveToTutorialTrigger3", &LinearLevelManager::MoveToTutorialTrigger3);
    t.Field("MoveToTutorialTrigger4", &LinearLevelManager::MoveToTutorialTrigger4);
    t.Field("Unlockanim", &LinearLevelManager::Unlockanim);
    t.Field("stage", &LinearLevelManager::stage);
    t.Field("fTimer", &LinearLevelManager::fTimer);
    t.Field("player", &LinearLevelManager::player);
    t.Field("UI", &LinearLevelManager::UI);
    t.Field("gameplay", &LinearLevelManager::gameplay);
    t.Operation("NextStage", &LinearLevelManager::NextStage);
}

void LinearLevelManager::Awake() {
    Locator::Add(this, true);
}

// The first stage's hints are shown here because no earlier row can do it: the Pickup row only
// hides them. The services looked up may be missing, and later code checks each before use.
void LinearLevelManager::Start() {
    UI = Locator::Get<UIManager>();
    gameplay = Locator::Get<UIGamePlay>();
    player = Locator::Get<FPSPlayer>();
    if (TutorialCanvas) {
        TutorialCanvas->SetActive(true);
    }
    SetAllActive(PickupTutorial, true);
    // Remembers whether the hiding worked; while it is false, Update tries again.
    enemyTextHidden = ShowEnemyTextPanel(false);
}

// Gives the enemy counter back when this script is switched off, undoing the hiding done in Start
// or Update.
void LinearLevelManager::OnDisable() {
    ShowEnemyTextPanel(true);
}

// The early return comes before the clock moves, so loading time never counts towards a stage.
// Without a UI or a loader the wait is skipped and the stages run at once.
void LinearLevelManager::Update() {
    if (UI && UI->Loader() != nullptr) {
        if (LoadingScreenUp(UI.get())) {
            return;
        }
        if (gameplay) {
            gameplay->gameObject()->SetActive(true);
        }
        // The HUD's text registry wakes with the HUD: the enemy count is hidden from then.
        if (!enemyTextHidden) {
            enemyTextHidden = ShowEnemyTextPanel(false);
        }
    }
    // A stage's condition is not tested until its clock reaches kStageSettle, even if it already
    // holds, which gives new hints time on screen.
    fTimer = std::min(fTimer + engine::Time::deltaTime(), kStageClockCap);
    if (fTimer >= kStageSettle) {
        RunStage();
    }
}

// Finds the group's own watch by comparing addresses, so the caller must pass the member itself; a
// copy matches nothing and reads as not dead. The order here fixes which watch belongs to which
// group: enemies3 uses watches[3]. Another group needs an entry here and one more watch.
bool LinearLevelManager::Dead(const EnemyGroup& group) {
    const EnemyGroup* groups[] = {&enemies, &enemies2, &enemiesHealth, &enemies3, &enemiesBoss};
    for (size_t i = 0; i < std::size(groups); ++i) {
        if (groups[i] == &group) {
            return watches[i].Dead(group);
        }
    }
    return false;
}

// Each row holds the condition, the hints to hide, the objects to remove, the hints to show next
// and an extra step. The conditions refer to members of this object, so a table must not outlive
// it.
std::vector<StageRow> LinearLevelManager::Table() {
    const auto dead = [this](const EnemyGroup& group) {
        return [this, &group] { return Dead(group); };
    };
    // An unset zone never counts as reached, so its stage keeps waiting.
    const auto reached = [](const engine::Ref<PlayerTrigger>& zone) {
        return [&zone] { return zone && zone->passed; };
    };
    // An unset pickup counts as taken, the opposite of an unset zone: the stage passes once its
    // clock has settled.
    const auto gone = [](const engine::Ref<engine::GameObject>& pickup) {
        return [&pickup] { return !pickup; };
    };
    const auto fireButtonWhite = [this] {
        if (engine::ui::Image* image = gameplay ? gameplay->fireButtonImage() : nullptr) {
            image->SetColor({1, 1, 1, 1});
        }
    };
    // Any missing link from player to weapon means no gun yet. The weapon must also have
    // bulletsPerClip of at least 2: a value of 1 keeps the stage waiting, 2 ends it.
    const auto gunInHand = [this] {
        const PlayerWeapons* weapons = player ? player->weaponManager.get() : nullptr;
        const Weapon* weapon = weapons != nullptr ? weapons->activeWeapon.get() : nullptr;
        return weapon != nullptr && weapon->bulletsPerClip >= 2;
    };
    return {
        {gunInHand,
         {&GrabWeaponTutorial, &PickupTutorial},
         nullptr,
         {&PickUpAmmoTutorial},
         [this] {
             if (TutorialCanvas) {
                 TutorialCanvas->SetActive(false);
             }
             // The condition looks at the active weapon, not at this object, so the gun lying in
             // the scene has to be removed separately.
             if (TutorialGun) {
                 engine::Destroy(TutorialGun.get());
             }
             // The next row waits for this pickup to be gone, so it is brought out as that stage
             // begins.
             if (ammoPickup) {
                 ammoPickup->SetActive(true);
             }
         }},
        {gone(ammoPickup), {&PickUpAmmoTutorial}, nullptr, {&ShootTutorial}, {}},
        {dead(enemies), {&ShootTutorial}, &ShootTutorialObjs, {&MoveToTutorial}, fireButtonWhite},
        {reached(MoveToTutorialTrigger),
         {&MoveToTutorial},
         &MoveToTutorialObjs,
         {&ShootTutorial2},
         {}},
        {dead(enemies2),
         {&ShootTutorial2},
         &ShootTutorialObjs2,
         {&UnlockTutorial},
         [this] {
             // Starts as the unlock hints appear; the next row then waits for UnlockTutorialObjs,
             // not for the animation to end.
             if (Unlockanim) {
                 Unlockanim->Play();
             }
         }},
        {[this] { return AllGone(UnlockTutorialObjs); },
         {&UnlockTutorial},
         &UnlockTutorialObjs,
         {&MoveToTutorial2},
         {}},
        {reached(MoveToTutorialTrigger2),
         {&MoveToTutorial2},
         &MoveToTutorialObjs2,
         {&ShootTutorialHealth},
         {}},
        {dead(enemiesHealth),
         {&ShootTutorialHealth},
         &ShootTutorialObjsHealth,
         {&PickupHealthTutorial},
         {}},
        {gone(healthPickup), {&PickupHealthTutorial}, &PickupHealthObjs, {&MoveToTutorial3}, {}},
        {reached(MoveToTutorialTrigger3),
         {&MoveToTutorial3},
         &MoveToTutorialObjs3,
         {&ShootTutorial3},
         {}},
        {dead(enemies3), {&ShootTutorial3}, &ShootTutorialObjs3, {&MoveToTutorial4}, {}},
        {reached(MoveToTutorialTrigger4),
         {&MoveToTutorial4},
         &MoveToTutorialObjs4,
         {&ShootTutorialBoss},
         {}},
    };
}

void LinearLevelManager::RunStage() {
    if (stage == LinearLevelStage::ShootBoss) {
        // The last stage never advances: once the boss is down its step repeats every frame.
        if (Dead(enemiesBoss)) {
            EndBossStage(ShootTutorialBoss, ShootTutorialObjsBoss, LevelAmbience);
        }
        return;
    }
    // Shoot2 is 4, so it uses row 4, the one for enemies2. Inserting a row without renumbering the
    // enum would shift every later stage.
    const std::vector<StageRow> table = Table();
    const size_t index = static_cast<size_t>(stage);
    // The twelve rows end at index 11. Finished, 13, falls outside and does nothing.
    if (index < table.size() && FinishStage(table[index])) {
        NextStage();
    }
}

// Does not test the stage's condition or run its row, so a direct call skips the hint changes and
// the extra step. It has no upper limit either.
void LinearLevelManager::NextStage() {
    fTimer = 0;
    stage = static_cast<LinearLevelStage>(static_cast<int>(stage) + 1);
}

} // namespace game

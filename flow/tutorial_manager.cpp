/*
 * Runs the tutorial as a state machine polled from Update. Once the stage clock reaches
 * kStageSettle, RunStage calls the handler for `stage`, which tests its goal, swaps hints and HUD
 * controls, resets the clock and sets the next stage. Finished bypasses the clock, and Finish then
 * stores completion and shows the end animation. The skip calls and the end animation's event
 * leave through ForceEndTutorial, which puts the HUD back, and OnDisable calls it as well.
 */
#include "flow/tutorial_manager.h"

#include <algorithm>
#include <cmath>

#include "core/data.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/touch_controls.h"
#include "core/weapon.h"
#include "engine/render/camera.h"
#include "engine/services/analytics.h"
#include "flow/ui_game_play.h"
#include "flow/ui_information_manager.h"
#include "flow/ui_manager.h"

namespace game {

namespace {
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kWhite{1, 1, 1, 1};

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

template <class T>
void ShowOwner(const T* component, bool shown) {
    if (component != nullptr) {
        component->gameObject()->SetActive(shown);
    }
}

// The panel a HUD text sits in; a text placed straight on the canvas is its own panel, so that
// hiding it never hides the whole HUD.
void ShowParent(const engine::Ref<engine::ui::Text>& text, bool shown) {
    if (!text) {
        return;
    }
    engine::Transform* parent = text->transform()->parent();
    const bool onCanvas =
        parent == nullptr || parent->gameObject()->GetComponent<engine::Canvas>() != nullptr;
    (onCanvas ? text->gameObject() : parent->gameObject())->SetActive(shown);
}

float AngleGap(float a, float b) {
    return std::fabs(a - b);
}
} // namespace

TESSERA_REFLECT(TutorialManager) {
    t.Field("OriginalDeactivate", &TutorialManager::OriginalDeactivate);
    t.Field("player", &TutorialManager::player);
    t.Field("enemies", &TutorialManager::enemies);
    t.Field("TutorialCanvas", &TutorialManager::TutorialCanvas);
    t.Field("TutorialGun", &TutorialManager::TutorialGun);
    t.Field("LookTutorial", &TutorialManager::LookTutorial);
    t.Field("MovementTutorial", &TutorialManager::MovementTutorial);
    t.Field("GrabWeaponTutorial", &TutorialManager::GrabWeaponTutorial);
    t.Field("ShootTutorial", &TutorialManager::ShootTutorial);
    t.Field("EndTutorialObj", &TutorialManager::EndTutorialObj);
    t.Field("stage", &TutorialManager::stage);
    t.Field("originalrot", &TutorialManager::originalrot);
    t.Field("originalpos", &TutorialManager::originalpos);
    t.Field("fTimer", &TutorialManager::fTimer);
    t.Field("bSavedRotation", &TutorialManager::bSavedRotation);
    t.Field("finished", &TutorialManager::finished);
    t.Field("bFlag1", &TutorialManager::bFlag1);
    t.Field("UI", &TutorialManager::UI);
    t.Field("gameplay", &TutorialManager::gameplay);
    t.Field("enter", &TutorialManager::enter);
    t.Field("skipped", &TutorialManager::skipped);
    t.Operation("FinishedTutorial", &TutorialManager::FinishedTutorial);
    t.Operation("Skip", &TutorialManager::Skip);
    t.Operation("SkipWithBackButton", &TutorialManager::SkipWithBackButton);
    t.Operation("ForceEndTutorial", &TutorialManager::ForceEndTutorial);
    t.Operation("NextStage", &TutorialManager::NextStage);
}

void TutorialManager::Awake() {
    Locator::Add(this, true);
}

void TutorialManager::Start() {
    // A lookup may come back empty, so later code tests these references before use; a player set
    // in the scene is replaced here too.
    UI = Locator::Get<UIManager>();
    gameplay = Locator::Get<UIGamePlay>();
    player = Locator::Get<FPSPlayer>();
    if (gameplay) {
        Show(gameplay->cubePanel(), false);
        Show(gameplay->pauseButtonGameObject(), false);
        ShowOwner(gameplay->crosshairs(), false);
    }

    finished = Data::FinishedTutorial();
    // A first visit starts the tutorial; a visit after finishing it replays it.
    engine::Analytics::CustomEvent(finished ? "ReplayingTutorial" : "TutorialStarted");

    if (LookTutorial) {
        LookTutorial->gameObject()->SetActive(true);
    }
    SetAllActive(OriginalDeactivate, true);
    if (gameplay) {
        // Held back until their stage: Look gives the joystick back, Pickup the fire panel and the
        // crosshairs hidden above.
        ShowOwner(gameplay->joystick(), false);
        Show(gameplay->firePanel(), false);
    }
    ShowEnemyAndLevelTexts(false);
}

void TutorialManager::Update() {
    if (UI && UI->Loader() != nullptr) {
        // Returning here also stops the stage clock, so time behind the loading screen does not
        // count. With no UIManager or no loader the whole block is skipped and the clock runs at
        // once.
        if (LoadingScreenUp(UI.get())) {
            return;
        }
        if (gameplay) {
            gameplay->gameObject()->SetActive(true);
        }
        Show(TutorialCanvas.get(), true);
        if (UIInformationManager* info = UIInformationManager::Instance()) {
            Show(info->SkipTutorialButton.get(), true);
        }
        // The HUD's text registry wakes with the HUD: the texts it names are hidden from then.
        if (!textsHidden && stage != TutorialStage::Finished) {
            ShowEnemyAndLevelTexts(false);
        }
    }
    // The cap must be at least kStageSettle; below it the clock could not reach the settle time
    // and only Finished would run.
    fTimer = std::min(fTimer + engine::Time::deltaTime(), kStageClockCap);
    // Look measures turning from this rotation, so kSaveRotationAt must not be later than
    // kStageSettle, or Look would compare with whatever originalrot held before.
    if (fTimer >= kSaveRotationAt && !bSavedRotation && player) {
        originalrot = player->transform()->eulerAngles();
        bSavedRotation = true;
    }
    if (fTimer >= kStageSettle || stage == TutorialStage::Finished) {
        RunStage();
    }
}

void TutorialManager::RunStage() {
    switch (stage) {
    case TutorialStage::Look:
        Look();
        // Checked after the stage's own step, so enemies that die early end the tutorial from any
        // of the first three stages; Shoot tests the same condition itself.
        EndEarlyWhenAllDead();
        break;
    case TutorialStage::Movement:
        Movement();
        EndEarlyWhenAllDead();
        break;
    case TutorialStage::Pickup:
        Pickup();
        EndEarlyWhenAllDead();
        break;
    case TutorialStage::Shoot:
        Shoot();
        break;
    case TutorialStage::Finished:
        Finish();
        break;
    }
}

void TutorialManager::Look() {
    if (!player) {
        return;
    }
    const engine::Camera* camera = engine::Camera::main();
    // Without a main camera the pitch gap is 0 and only yaw can finish the stage. From yaw 90,
    // turning to 101 gives a gap of 11 and passes kLookYaw, while 100 does not, the test being
    // strict.
    const float pitch = camera != nullptr ? camera->transform()->eulerAngles().x : originalrot.x;
    const bool looked = AngleGap(player->transform()->eulerAngles().y, originalrot.y) > kLookYaw ||
                        AngleGap(pitch, originalrot.x) > kLookPitch;
    // Fades once, as bFadingOut stays set. Later frames stop at the return below until Fade has
    // deactivated the hint; with no hint assigned, the turn itself ends the stage in the same
    // frame.
    if (looked && LookTutorial && !LookTutorial->bFadingOut) {
        LookTutorial->FadeOut();
    }
    // The next controls appear only once the hint has faded out and hidden itself.
    const bool hintGone =
        LookTutorial ? LookTutorial->bFadingOut && !LookTutorial->gameObject()->activeSelf()
                     : looked;
    if (!hintGone) {
        return;
    }
    if (gameplay) {
        ShowOwner(gameplay->joystick(), true);
    }
    TintJoystick(kRed);
    bFlag1 = false;
    if (MovementTutorial) {
        MovementTutorial->gameObject()->SetActive(true);
    }
    // Walking is measured from here, so distance covered during the look stage does not count.
    originalpos = player->transform()->position();
    fTimer = 0;
    stage = TutorialStage::Movement;
}

void TutorialManager::Movement() {
    if (!player) {
        return;
    }
    // Compared as squares, which needs no root: moving by (3, 0, 1) gives exactly 10 and is not
    // enough, (3, 0, 2) gives 13 and is. The flag latches, so stepping back afterwards does not
    // undo it.
    if ((player->transform()->position() - originalpos).sqrMagnitude() > kWalkSquared) {
        bFlag1 = true;
    }
    if (!bFlag1) {
        return;
    }
    if (MovementTutorial && !MovementTutorial->bFadingOut) {
        MovementTutorial->FadeOut();
        return;
    }
    // The step after the fade began; a fast fade may already have hidden the hint, which must
    // not hold the tutorial up.
    bFlag1 = false;
    TintJoystick(kWhite);
    SetAllActive(GrabWeaponTutorial, true);
    fTimer = 0;
    stage = TutorialStage::Pickup;
}

void TutorialManager::Pickup() {
    const PlayerWeapons* weapons = player ? player->weaponManager.get() : nullptr;
    const Weapon* weapon = weapons != nullptr ? weapons->activeWeapon.get() : nullptr;
    // An active weapon whose clip holds fewer than two bullets does not count as the gun, so the
    // stage goes on waiting.
    if (weapon == nullptr || weapon->bulletsPerClip < 2) {
        return;
    }
    SetAllActive(GrabWeaponTutorial, false);
    if (TutorialGun) {
        engine::Destroy(TutorialGun.get());
    }
    if (gameplay) {
        Show(gameplay->firePanel(), true);
        ShowOwner(gameplay->crosshairs(), true);
    }
    TintFireButton(kRed);
    SetAllActive(ShootTutorial, true);
    fTimer = 0;
    stage = TutorialStage::Shoot;
}

void TutorialManager::Shoot() {
    if (!EnemiesDied()) {
        return;
    }
    SetAllActive(ShootTutorial, false);
    fTimer = 0;
    TintFireButton(kWhite);
    stage = TutorialStage::Finished;
}

void TutorialManager::Finish() {
    // Finish is called again frame after frame while the stage is Finished; `enter` limits the
    // work below to the first call.
    if (!enter) {
        return;
    }
    if (UIInformationManager* info = UIInformationManager::Instance()) {
        Show(info->SkipTutorialButton.get(), false);
    }
    // LeaveScene reads this: a replay completed now goes to LevelSelect instead of Menu.
    finished = true;
    Data::FinishedTutorial(true);
    // A skip that reaches this point is stored as finished too, but shows no end animation.
    if (!skipped && EndTutorialObj) {
        EndTutorialObj->gameObject()->SetActive(true);
    }
    enter = false;
}

void TutorialManager::EndEarlyWhenAllDead() {
    if (stage == TutorialStage::Finished || !EnemiesDied()) {
        return;
    }
    if (EndTutorialObj) {
        EndTutorialObj->gameObject()->SetActive(true);
    }
    stage = TutorialStage::Finished;
}

bool TutorialManager::EnemiesDied() {
    return enemiesWatch.Dead(enemies);
}

// Moves only the stage number and the clock; hints and HUD controls stay as they were.
void TutorialManager::NextStage() {
    fTimer = 0;
    stage = static_cast<TutorialStage>(static_cast<int>(stage) + 1);
}

void TutorialManager::FinishedTutorial() {
    engine::Analytics::CustomEvent("TutorialFinished");
    LeaveScene();
}

void TutorialManager::Skip() {
    engine::Analytics::CustomEvent("TutorialSkipped");
    skipped = true;
    LeaveScene();
}

void TutorialManager::LeaveScene() {
    // A replay that never finished goes back to the menu it came from.
    const bool replaying = Data::ReplayingTutorial();
    // ReplayingTutorial is read first because ForceEndTutorial sets it to true: read afterwards, a
    // skipped first visit would go to Menu. As it is, only a replay with `finished` still false
    // goes there; the other cases load LevelSelect.
    ForceEndTutorial();
    UIManager::LoadScene(replaying && !finished ? "Menu" : "LevelSelect");
}

void TutorialManager::SkipWithBackButton() {
    engine::Analytics::CustomEvent("TutorialSkipped");
    skipped = true;
    ForceEndTutorial();
}

// Can run twice on one exit, from a skip and again from OnDisable, so each step sets a fixed state
// instead of toggling one.
void TutorialManager::ForceEndTutorial() {
    if (gameplay) {
        ShowOwner(gameplay->joystick(), true);
        TintJoystick(kWhite);
        Show(gameplay->firePanel(), true);
        TintFireButton(kWhite);
        Show(gameplay->pauseButtonGameObject(), true);
    }
    ShowEnemyAndLevelTexts(true);
    if (LookTutorial) {
        LookTutorial->gameObject()->SetActive(false);
    }
    if (MovementTutorial) {
        MovementTutorial->gameObject()->SetActive(false);
    }
    SetAllActive(GrabWeaponTutorial, false);
    SetAllActive(ShootTutorial, false);
    // Marks later visits as replays, which LeaveScene reads.
    Data::ReplayingTutorial(true);
    fTimer = 4;
    stage = TutorialStage::Finished;
}

// Restores the HUD even when the scene is left without a skip. ForceEndTutorial does not handle
// the crosshairs and cubePanel hidden in Start, so they come back here.
void TutorialManager::OnDisable() {
    if (gameplay) {
        ShowOwner(gameplay->crosshairs(), true);
        Show(gameplay->cubePanel(), true);
    }
    SetAllActive(OriginalDeactivate, true);
    ForceEndTutorial();
}

void TutorialManager::TintJoystick(const engine::Color& color) {
    const Joystick* joystick = gameplay ? gameplay->joystick() : nullptr;
    if (joystick == nullptr) {
        return;
    }
    // The stick's own image is the clear touch area; its base and knob take the tint.
    for (engine::ui::Image* image :
         joystick->gameObject()->GetComponentsInChildren<engine::ui::Image>(true)) {
        if (image->gameObject() != joystick->gameObject()) {
            image->SetColor(color);
        }
    }
}

void TutorialManager::TintFireButton(const engine::Color& color) {
    if (engine::ui::Image* image = gameplay ? gameplay->fireButtonImage() : nullptr) {
        image->SetColor(color);
    }
}

void TutorialManager::ShowEnemyAndLevelTexts(bool shown) {
    if (UIInformationManager* info = UIInformationManager::Instance()) {
        // Recorded only when the information manager exists, so Update can try again on later
        // frames until the texts have been reached.
        textsHidden = !shown;
        ShowParent(info->m_LevelText, shown);
        ShowParent(info->m_EnemyText, shown);
    }
}

} // namespace game

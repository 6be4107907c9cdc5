/*
 * Keeps the player's weapon instances and moves one at a time into the hand. Awake fills the
 * inventory, Start wires the player's components and takes up Unarmed, and Update turns input into
 * drops and selections. Each selection runs as a routine through Selection, which prepares the old
 * weapon, waits, unsets it and sets the new one. The steps share activeWeapon and switchTime;
 * Update derives the switching flag from switchTime and uses it to hold back further input.
 * Dropping only clears an entry's unlocked flag, so list positions stay stable.
 */
#include "core/player_weapons.h"

#include <array>
#include <string>
#include <string_view>

#include "core/camera_kick.h"
#include "core/data.h"
#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/index_utility.h"
#include "core/ironsights.h"
#include "core/locator.h"
#include "core/scene_management.h"
#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "flow/time_manager.h"

namespace game {

TESSERA_REFLECT(PlayerWeapons) {
    t.Field("backupWeaponID", &PlayerWeapons::backupWeaponID);
    t.Field("InputComponent", &PlayerWeapons::InputComponent);
    t.Field("FPSWalkerComponent", &PlayerWeapons::FPSWalkerComponent);
    t.Field("FPSPlayerComponent", &PlayerWeapons::FPSPlayerComponent);
    t.Field("activeWeapon", &PlayerWeapons::activeWeapon);
    t.Field("IronsightsComponent", &PlayerWeapons::IronsightsComponent);
    t.Field("CameraKickComponent", &PlayerWeapons::CameraKickComponent);
    t.Field("maxWeapons", &PlayerWeapons::maxWeapons);
    t.Field("totalWeapons", &PlayerWeapons::totalWeapons);
    t.Field("currentWeaponID", &PlayerWeapons::currentWeaponID);
    t.Field("changesnd", &PlayerWeapons::changesnd);
    t.Field("settings", &PlayerWeapons::settings);
    t.Field("weapons", &PlayerWeapons::weapons);
    t.Field("playerObj", &PlayerWeapons::playerObj);
    t.Field("cameraObj", &PlayerWeapons::cameraObj);
    t.Field("weaponObj", &PlayerWeapons::weaponObj);
    t.Field("mainCamTransform", &PlayerWeapons::mainCamTransform);
    t.Field("waterMuzzleFlashColor", &PlayerWeapons::waterMuzzleFlashColor);
    t.Field("switchTime", &PlayerWeapons::switchTime);
    t.Field("sprintSwitchTime", &PlayerWeapons::sprintSwitchTime);
    t.Field("switching", &PlayerWeapons::switching);
    t.Field("sprintSwitching", &PlayerWeapons::sprintSwitching);
    t.Field("proneMove", &PlayerWeapons::proneMove);
    t.Field("deadDropped", &PlayerWeapons::deadDropped);
    t.Field("audioPaused", &PlayerWeapons::audioPaused);
    t.Field("aSources", &PlayerWeapons::aSources);
    t.Operation("SwitchToNext", &PlayerWeapons::SwitchToNext);
    t.Operation("SwitchToPrevious", &PlayerWeapons::SwitchToPrevious);
    t.Operation("StartWeaponSelect", &PlayerWeapons::StartWeaponSelect);
    t.Routine("SelectWeaponByIndex", &PlayerWeapons::SelectWeaponByIndex);
}

namespace {

constexpr float kSwitchDuration = 0.87f;       // seconds a switch blocks firing and selection
constexpr float kSprintSwitchDuration = 0.44f; // seconds a sprint pose change blocks selection
constexpr float kLevelIntro = 2;               // seconds of a level before selection input counts
constexpr float kLowerDelay = 0.2f;            // seconds the old weapon takes to go down
constexpr float kSprintFade = 0.00025f;        // seconds: the sprint pose snaps

// Their banked ammunition lasts one level: it is zeroed whenever a level starts.
constexpr std::array<std::string_view, 17> kLevelOnlyAmmoKeys = {
    "AK47",       "WandArcane", "Bow",           "WandEarth", "WandFire", "WandIce",
    "WandLife",   "WandLight",  "WandLightning", "M4",        "M1911",    "MP5",
    "WandShadow", "Shotgun",    "Sniper",        "WandWater", "WandWind"};

// Erases every occurrence, searching again from the start after each cut: "Bow(Clone)(Clone)"
// becomes "Bow".
void RemoveCloneSuffix(engine::GameObject& obj) {
    static constexpr std::string_view kClone = "(Clone)";
    std::string name = obj.name();
    for (auto at = name.find(kClone); at != std::string::npos; at = name.find(kClone)) {
        name.erase(at, kClone.size());
    }
    obj.SetName(std::move(name));
}

// A swing delay other than zero is what marks a weapon as melee; Selection uses this to choose how
// far the weapon dips.
bool IsMeleeWeapon(const Weapon& weapon) {
    return weapon.meleeSwingDelay != 0;
}

} // namespace

// Compares instances, not ids. The early return matters because an empty activeWeapon would
// otherwise match an empty entry in the list.
int PlayerWeapons::CurrentWeaponIndex() const {
    if (!activeWeapon) {
        return -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (weapons[static_cast<std::size_t>(i)].get() == activeWeapon.get()) {
            return i;
        }
    }
    return -1;
}

const std::vector<WeaponID>& PlayerWeapons::UnlockableIDs() const {
    // A static empty list gives the returned reference something to point at after the call when
    // there are no settings.
    static const std::vector<WeaponID> none;
    return settings ? settings->unlockables : none;
}

const std::vector<engine::Ref<engine::GameObject>>& PlayerWeapons::Persistent() const {
    static const std::vector<engine::Ref<engine::GameObject>> none;
    return settings ? settings->weapons : none;
}

engine::Ref<Weapon> PlayerWeapons::Item(int index) const {
    if (IndexUtility::OutOfBounds(weapons, index)) {
        return {};
    }
    return weapons[static_cast<std::size_t>(index)];
}

// The unlocked flag is not tested, so a dropped weapon is still found here; SpawnWeapon relies on
// that to reuse its instance.
engine::Ref<Weapon> PlayerWeapons::Item(WeaponID id) const {
    for (const engine::Ref<Weapon>& weapon : weapons) {
        if (weapon && weapon->id == id) {
            return weapon;
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Inventory

engine::Ref<Weapon> PlayerWeapons::SpawnWeapon(WeaponID id) {
    // An owned entry is returned untouched: one that was dropped earlier comes back with unlocked
    // still false.
    if (engine::Ref<Weapon> owned = Item(id)) {
        return owned;
    }
    const engine::Ref<engine::GameObject> original = settings ? settings->Item(id) : nullptr;
    if (!original) {
        engine::LogWarning("PlayerWeapons: no weapon template for " + engine::EnumName(id));
        return {};
    }
    engine::GameObject* instance = engine::Instantiate(*original);
    Weapon* weapon = instance ? instance->GetComponent<Weapon>() : nullptr;
    if (!weapon) {
        engine::LogWarning("PlayerWeapons: the template for " + engine::EnumName(id) +
                           " gave no weapon");
        return {};
    }
    // The instance stays inactive until SetActiveWeapon switches it on.
    instance->SetActive(false);
    instance->transform()->SetParent(transform(), true);
    RemoveCloneSuffix(*instance);
    // StepToUnlocked and UpdateTotalWeapons pass over entries without this flag. Unlike
    // SpawnInitialWeapons, this path leaves addsToTotalWeaps as the template has it and does not
    // raise maxWeapons.
    weapon->unlocked = true;
    weapons.emplace_back(weapon);
    return engine::Ref<Weapon>(weapon);
}

void PlayerWeapons::SpawnInitialWeapons() {
    if (!settings) {
        engine::LogWarning("PlayerWeapons: no weapon settings; the inventory stays empty");
        return;
    }
    for (const engine::Ref<engine::GameObject>& original : settings->weapons) {
        const Weapon* template_ = original ? original->GetComponent<Weapon>() : nullptr;
        // Skipped templates leave no gap, so inventory positions can differ from settings
        // positions: if the template at 1 is locked and those at 0 and 2 are spawned, the one at 2
        // lands at inventory index 1.
        if (!template_ || !(template_->startedWeapon || Data::WeaponUnlocked(template_->id))) {
            continue;
        }
        engine::GameObject* instance = engine::Instantiate(*original);
        Weapon* weapon = instance ? instance->GetComponent<Weapon>() : nullptr;
        if (!weapon) {
            continue;
        }
        instance->SetActive(false);
        instance->transform()->SetParent(transform(), true);
        weapon->unlocked = true;
        // UpdateTotalWeapons counts by this flag, so copying droppable into it keeps weapons that
        // cannot be dropped out of the total. With maxWeapons at 10, three droppable weapons bring
        // it to 13.
        weapon->addsToTotalWeaps = weapon->droppable;
        if (weapon->droppable) {
            ++maxWeapons;
        }
        RemoveCloneSuffix(*instance);
        weapons.emplace_back(weapon);
    }
}

void PlayerWeapons::SetAmmoPrefs() {
    for (std::string_view key : kLevelOnlyAmmoKeys) {
        engine::PlayerPrefs::SetInt(key, 0);
    }
}

void PlayerWeapons::UpdateTotalWeapons() {
    totalWeapons = 0;
    // Starts at 1 to leave out the first entry. It recounts from scratch, so it has to run after
    // any change to an unlocked flag, as DropWeapon does.
    for (int i = 1; i < Count(); ++i) {
        const engine::Ref<Weapon>& weapon = weapons[static_cast<std::size_t>(i)];
        if (weapon && weapon->unlocked && weapon->addsToTotalWeaps) {
            ++totalWeapons;
        }
    }
}

void PlayerWeapons::AddWeaponNamesToTimeManager() {
    const engine::Ref<TimeManager> timeManager = TimeManager::Instance();
    if (!timeManager) {
        return;
    }
    const std::vector<WeaponID>& unlockables = UnlockableIDs();
    for (int i = 0; i < IndexUtility::Length(unlockables); ++i) {
        // The slot number is the position in the unlockables list, so reordering that list changes
        // which slot a weapon gets.
        timeManager->SetWeaponWonID(i, unlockables[static_cast<std::size_t>(i)]);
    }
}

bool PlayerWeapons::WeaponExists(WeaponID id) const {
    return static_cast<bool>(Item(id));
}

// Membership comes first: an id missing from the unlockables gives false even when its unlock flag
// is stored.
bool PlayerWeapons::IsUnlockable(WeaponID id) const {
    for (WeaponID unlockable : UnlockableIDs()) {
        if (unlockable == id) {
            return Data::WeaponUnlocked(id);
        }
    }
    return false;
}

bool PlayerWeapons::IsUnlocked(WeaponID id) const {
    return IsUnlockable(id);
}

// ---------------------------------------------------------------------------------------------
// Selection

void PlayerWeapons::SelectWeapon(WeaponID id) {
    StartRoutine(SelectWeaponByID(id));
}

// Takes a list position, not an id. A position outside the list resolves to an empty Ref, and
// Selection then ends without changing anything.
void PlayerWeapons::SelectWeapon(int index) {
    StartRoutine(SelectWeaponByIndex(index));
}

void PlayerWeapons::StartWeaponSelect(int index) {
    SelectWeapon(index);
}

void PlayerWeapons::SwitchToNext() {
    StepToUnlocked(true);
}

void PlayerWeapons::SwitchToPrevious() {
    StepToUnlocked(false);
}

void PlayerWeapons::StepToUnlocked(bool forward) {
    // With no entry or one there is nothing to switch to (and no entry to step onto).
    if (Count() < 2) {
        return;
    }
    int index = CurrentWeaponIndex() < 0 ? 0 : CurrentWeaponIndex();
    // At most Count steps, so the loop ends even when nothing is unlocked; the last step then
    // lands back on the starting index. With four entries and index 3 active, stepping forward
    // tries 0, 1, 2 and then 3 again.
    for (int step = 0; step < Count(); ++step) {
        index = forward ? IndexUtility::Add(index, weapons) : IndexUtility::Remove(index, weapons);
        const engine::Ref<Weapon>& weapon = weapons[static_cast<std::size_t>(index)];
        if (weapon && weapon->unlocked) {
            break;
        }
    }
    SelectWeapon(index);
}

void PlayerWeapons::DropWeapon(WeaponID id) {
    const engine::Ref<Weapon> dropped = Item(id);
    if (!dropped) {
        engine::LogWarning("PlayerWeapons: cannot drop " + engine::EnumName(id) +
                           ", it is not in the inventory");
        return;
    }
    // The entry stays in the list with its flag cleared, which keeps the other indices valid and
    // the instance ready for reuse.
    dropped->unlocked = false;
    if (aSources.size() > 1 && aSources[1]) {
        aSources[1]->Stop();
    }

    // Throw strength follows the walker's forward input. Alive, it is 8 moving forward, 4 standing
    // and 2 moving back; after death it is 4 moving forward and 2 otherwise. Without a walker the
    // input counts as 0, so a living player throws with 4.
    const float forwardInput = FPSWalkerComponent ? FPSWalkerComponent->inputY : 0;
    float strength = 0;
    if (deadDropped) {
        strength = forwardInput > 0 ? 4.0f : 2.0f;
    } else {
        strength = forwardInput > 0 ? 8.0f : (forwardInput < 0 ? 2.0f : 4.0f);
    }

    // Must follow the clearing of unlocked above and precede the totalWeapons test below, which
    // decides whether the last droppable weapon has just gone.
    UpdateTotalWeapons();

    if (dropped->weaponDropObj && mainCamTransform) {
        const engine::Vector3 playerForward =
            playerObj ? playerObj->transform()->forward() : mainCamTransform->forward();
        // The pickup appears a quarter unit ahead and a quarter unit below the camera: from (0,
        // 1.6, 0) facing +z that is (0, 1.35, 0.25). The direction is the player object's forward,
        // with the camera's used only when there is no player object.
        const engine::Vector3 at =
            mainCamTransform->position() + playerForward * 0.25f - engine::Vector3::up() * 0.25f;
        engine::GameObject* pickup =
            engine::Instantiate(*dropped->weaponDropObj, at, mainCamTransform->rotation());
        if (engine::Rigidbody* body =
                pickup ? pickup->GetComponent<engine::Rigidbody>() : nullptr) {
            body->AddForce(playerForward * strength, engine::ForceMode::Impulse);
            // Each axis gets a spin of fixed size with a random sign, so repeated drops tumble in
            // one of four ways.
            const float spinUp = engine::Random::value() > 0.5f ? 7.0f : -7.0f;
            body->AddRelativeTorque(engine::Vector3::up() * spinUp, engine::ForceMode::Impulse);
            const float spinRight = engine::Random::value() > 0.5f ? 7.0f : -7.0f;
            body->AddRelativeTorque(engine::Vector3::right() * spinRight,
                                    engine::ForceMode::Impulse);
        }
    }

    // A dead player's hands are empty. Otherwise, once the last droppable weapon is gone, the
    // backup weapon is taken up; it is looked up by its id as a list index, so a short list or an
    // empty entry there falls back to the first entry.
    if (deadDropped) {
        if (Count() > 0) {
            SelectWeapon(0);
        }
        return;
    }
    if (totalWeapons != 0 || currentWeaponID == WeaponID::Unarmed ||
        currentWeaponID == backupWeaponID) {
        return;
    }
    const engine::Ref<Weapon> backup = Item(static_cast<int>(backupWeaponID));
    if (backup && backup->unlocked && PlayerHitPoints() > 1) {
        SelectWeapon(backupWeaponID);
    } else if (Count() > 0) {
        SelectWeapon(0);
    }
}

// Callers must test the result for null. A non-null state also proves that the weapon has an
// Animation, which is why they fetch that component again without a check.
engine::AnimationState* PlayerWeapons::SprintAnimation(const Weapon& weapon) {
    auto* animation = weapon.GetComponent<engine::Animation>();
    if (!animation) {
        return nullptr;
    }
    return animation->GetState(weapon.PistolSprintAnim ? "PistolSprinting" : "RifleSprinting");
}

bool PlayerWeapons::WalkerRunsOrCrawls() const {
    // Reads the walker's own proneMove, not the holder's field of the same name. Without a walker
    // the answer is false.
    return FPSWalkerComponent && (FPSWalkerComponent->canRun || FPSWalkerComponent->proneMove);
}

void PlayerWeapons::PrepareWeaponSwitching() {
    if (FPSPlayerComponent) {
        FPSPlayerComponent->zoomed = false;
    }
    if (!activeWeapon) {
        // With nothing in hand there is nothing to lower, but the timer is still stamped so that
        // Update blocks input for this switch too.
        switchTime = engine::Time::time() - engine::Time::deltaTime();
        return;
    }
    Weapon& old = *activeWeapon;
    // Read before the flag is cleared further down, since the reset that follows depends on it.
    const bool reloading = IronsightsComponent && IronsightsComponent->reloading;
    // Applies when a reload step differs from a full clip, say 1 bullet against a clip of 8. The
    // mesh returns to Neutral and the progress count goes back to 0; a mesh without a Neutral
    // state keeps its count.
    if (reloading && old.bulletsToReload != old.bulletsPerClip && old.weaponMesh) {
        auto* mesh = old.weaponMesh->GetComponent<engine::Animation>();
        if (engine::AnimationState* neutral = mesh ? mesh->GetState("Neutral") : nullptr) {
            neutral->SetSpeed(1.5f);
            mesh->Play("Neutral");
            old.bulletsReloaded = 0;
        }
    }
    if (IronsightsComponent) {
        IronsightsComponent->reloading = false;
    }
    // Ends the old weapon's reload routine, so it cannot go on reloading a weapon that is being
    // put away.
    old.StopRoutine("Reload");

    // Stamped one frame back: at time 10 with a frame of 0.016 s it becomes 9.984, and Update
    // keeps switching set until 10.854.
    switchTime = engine::Time::time() - engine::Time::deltaTime();
    if (PastLevelIntro() && cameraObj) {
        auto* cameraAnimation = cameraObj->GetComponent<engine::Animation>();
        if (cameraAnimation && cameraAnimation->GetState("CameraSwitch")) {
            // Rewound first so that a second switch soon after the first plays the camera move
            // from its beginning.
            cameraAnimation->Rewind("CameraSwitch");
            cameraAnimation->CrossFade("CameraSwitch", 0.35f);
        }
    }

    // Normalized time 0 is the normal pose and 1 the full sprint pose. A walker that can run or is
    // crawling puts the weapon straight at the end; otherwise the animation plays forward from 0
    // to carry the weapon out of the hand.
    if (engine::AnimationState* sprint = SprintAnimation(old)) {
        if (WalkerRunsOrCrawls()) {
            sprint->SetNormalizedTime(1);
        } else {
            sprint->SetNormalizedTime(0);
            sprint->SetSpeed(1.5f);
            old.GetComponent<engine::Animation>()->CrossFade(sprint->name(), kSprintFade);
        }
    }
}

void PlayerWeapons::UnsetActiveWeapon() {
    if (!activeWeapon) {
        return;
    }
    // Back onto the holder, because SetActiveWeapon offsets the weapon from its current local
    // height; without this the offset could add up from one selection to the next.
    activeWeapon->transform()->SetPosition(transform()->position());
    if (engine::AnimationState* sprint = SprintAnimation(*activeWeapon)) {
        sprint->SetNormalizedTime(1);
    }
    // Matches the pose set just above, so the weapon's flag and its animation agree when it is
    // next taken up.
    activeWeapon->sprintState = true;
    activeWeapon->gameObject()->SetActive(false);
}

void PlayerWeapons::SetActiveWeapon(engine::Ref<Weapon> newWeapon) {
    if (!newWeapon) {
        // Selection filters out empty Refs before it gets here; a direct call with one leaves
        // activeWeapon and currentWeaponID as they were.
        engine::LogWarning("PlayerWeapons: no weapon to take up");
        return;
    }
    newWeapon->gameObject()->SetActive(true);
    currentWeaponID = newWeapon->id;
    engine::Transform& held = *newWeapon->transform();
    engine::Vector3 local = held.localPosition();
    // The result is twice the old height minus 0.3: a weapon level with the holder goes from 0 to
    // -0.3, and one at 0.1 goes to -0.1.
    local.y += local.y - 0.3f; // comes up from 0.3 below the holder
    held.SetLocalPosition(local);
    if (PastLevelIntro() && IronsightsComponent) {
        // Ends the dip that Selection put into switchMove before its wait, letting the new weapon
        // come up.
        IronsightsComponent->switchMove = 0;
    }
    if (engine::AnimationState* sprint = SprintAnimation(*newWeapon)) {
        // Starts in the full sprint pose. At speed 1.5 it is already at the end and stays there
        // for a running or crawling player; at -1.5 it plays backwards to the normal pose, which
        // raises the weapon.
        sprint->SetNormalizedTime(1);
        sprint->SetSpeed(WalkerRunsOrCrawls() ? 1.5f : -1.5f);
        newWeapon->GetComponent<engine::Animation>()->CrossFade(sprint->name(), kSprintFade);
    }
    if (IronsightsComponent) {
        // These three describe the same weapon and have to change together, or the sights would
        // work with parts of two weapons.
        IronsightsComponent->gun = engine::Ref<engine::Transform>(&held);
        IronsightsComponent->gunObj = engine::Ref<engine::GameObject>(newWeapon->gameObject());
        IronsightsComponent->weapon = newWeapon;
    }
    // FPSPlayer.WeaponBehaviorComponent and CameraKick.gun are not declared on those classes;
    // the walker picks the active weapon up in its physics step instead.
    activeWeapon = newWeapon;
}

engine::Routine PlayerWeapons::SelectWeaponByIndex(int index) {
    // The index is resolved to a Ref before the wait, so changes to the list during those 0.2 s do
    // not redirect the selection.
    co_await Selection(Item(index));
}

engine::Routine PlayerWeapons::SelectWeaponByID(WeaponID id) {
    co_await Selection(Item(id));
}

// The Ref is taken by value because a coroutine copies its parameters into its own frame; a
// reference could outlive its object across the co_await.
engine::Routine PlayerWeapons::Selection(engine::Ref<Weapon> found) {
    if (!found || (FPSWalkerComponent && FPSWalkerComponent->hideWeapon)) {
        co_return;
    }
    PrepareWeaponSwitching();
    // In the level's first 2 s there is neither dip nor wait, so all the steps run straight
    // through.
    if (PastLevelIntro()) {
        if (IronsightsComponent) {
            const bool melee = activeWeapon && IsMeleeWeapon(*activeWeapon);
            // Melee weapons dip three times as far as others. The test looks at the weapon being
            // put away, since activeWeapon has not changed yet.
            IronsightsComponent->switchMove = melee ? -1.2f : -0.4f;
        }
        co_await engine::WaitForSeconds{kLowerDelay};
    }
    // Unset has to come before set. When the chosen weapon is already the active one, as in Start,
    // this switches it off and on again; the other order would leave it off.
    UnsetActiveWeapon();
    SetActiveWeapon(found);
}

float PlayerWeapons::PlayerHitPoints() const {
    return FPSPlayerComponent ? FPSPlayerComponent->hitPoints : 100.0f;
}

bool PlayerWeapons::PastLevelIntro() {
    return engine::Time::timeSinceLevelLoad() > kLevelIntro;
}

// ---------------------------------------------------------------------------------------------
// Frame

void PlayerWeapons::Awake() {
    // Registered before the tutorial branch returns, so the holder can be located in every scene.
    // The tutorial gets only Unarmed and leaves the banked ammunition untouched.
    Locator::Add(this, true);
    if (SceneManagement::IsTutorial()) {
        SpawnWeapon(WeaponID::Unarmed);
        return;
    }
    SpawnInitialWeapons();
    SetAmmoPrefs();
}

void PlayerWeapons::Start() {
    if (engine::Camera* camera = engine::Camera::main()) {
        mainCamTransform = engine::Ref<engine::Transform>(camera->transform());
    }
    if (playerObj) {
        InputComponent = engine::Ref<InputControl>(playerObj->GetComponent<InputControl>());
        FPSWalkerComponent =
            engine::Ref<FPSRigidBodyWalker>(playerObj->GetComponent<FPSRigidBodyWalker>());
        FPSPlayerComponent = engine::Ref<FPSPlayer>(playerObj->GetComponent<FPSPlayer>());
        IronsightsComponent = engine::Ref<Ironsights>(playerObj->GetComponent<Ironsights>());
    } else {
        engine::LogWarning("PlayerWeapons: no player object; input and sights are not wired");
    }
    if (cameraObj) {
        CameraKickComponent = engine::Ref<CameraKick>(cameraObj->GetComponent<CameraKick>());
    }
    // Assigned directly so that the selection below has an old weapon to prepare and unset; old
    // and new are then the same instance.
    activeWeapon = Item(WeaponID::Unarmed);
    if (!activeWeapon) {
        engine::LogWarning("PlayerWeapons: the inventory has no Unarmed entry");
    }
    SelectWeapon(WeaponID::Unarmed);
    AddWeaponNamesToTimeManager();
    UpdateTotalWeapons();
    // The field is also reflected and may already hold entries. Rebuilding it in component order
    // settles which source is index 1, the one that DropWeapon stops and Update pauses.
    aSources.clear();
    for (engine::AudioSource* source : GetComponents<engine::AudioSource>()) {
        aSources.emplace_back(source);
    }
}

void PlayerWeapons::Update() {
    const float now = engine::Time::time();
    const InputControl* input = InputComponent.get();
    const FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
    const bool dead = PlayerHitPoints() < 1;
    // Gates player input only; SelectWeapon itself does not check these conditions. The two
    // switching flags still hold the previous frame's values here. Shooting blocks input only
    // while the player is alive.
    const bool inputOpen =
        input && PastLevelIntro() && (!walker || walker->grounded || !walker->sprintActive) &&
        !switching && (!activeWeapon || !activeWeapon->shooting || dead) &&
        !(walker && walker->holdingObject) && !sprintSwitching && !input->zoomHold;
    if (inputOpen) {
        if ((input->dropPress || input->xboxDpadDownPress) &&
            currentWeaponID != WeaponID::Unarmed && !(walker && walker->sprintActive) &&
            activeWeapon && activeWeapon->droppable && !activeWeapon->dropWillDupe) {
            DropWeapon(currentWeaponID);
        }
        // Comes after the drop check, so a drop in the same frame as the death still uses the
        // living player's throw strengths. Marking the weapon droppable lets a later drop press
        // pass the check above, and the muzzle flash is switched off in case death came during a
        // shot.
        if (dead && !deadDropped) {
            if (activeWeapon) {
                activeWeapon->droppable = true;
                if (activeWeapon->muzzleFlash) {
                    if (auto* flash = activeWeapon->muzzleFlash->GetComponent<engine::Renderer>()) {
                        flash->SetEnabled(false);
                    }
                }
            }
            deadDropped = true;
        }
        if (input->xboxDpadLeftPress) {
            SwitchToPrevious();
        } else if (input->xboxDpadRightPress) {
            SwitchToNext();
        }
        // The position in this array is the inventory index: holster is 0 and the number keys are
        // 1 to 9.
        const std::array<bool, 10> keys = {input->holsterPress,     input->selectWeap1Press,
                                           input->selectWeap2Press, input->selectWeap3Press,
                                           input->selectWeap4Press, input->selectWeap5Press,
                                           input->selectWeap6Press, input->selectWeap7Press,
                                           input->selectWeap8Press, input->selectWeap9Press};
        for (int index = 0; index < static_cast<int>(keys.size()); ++index) {
            // The lowest pressed key that has an entry wins. With three entries, pressing 5 and 2
            // together picks index 2, because index 5 does not exist. Pressing the key of the
            // weapon in hand does nothing but still ends the search.
            if (keys[static_cast<std::size_t>(index)] && Count() - 1 >= index) {
                if (index != CurrentWeaponIndex()) {
                    SelectWeapon(index);
                }
                break;
            }
        }
    }

    switching = now < switchTime + kSwitchDuration;
    sprintSwitching = now < sprintSwitchTime + kSprintSwitchDuration;

    // The second source is paused only if it was playing, and audioPaused records that. On resume
    // just that case calls Play, so a source that was silent before the pause stays silent.
    engine::AudioSource* other = aSources.size() > 1 ? aSources[1].get() : nullptr;
    if (other) {
        if (engine::Time::timeScale() > 0 && audioPaused) {
            other->Play();
            audioPaused = false;
        } else if (engine::Time::timeScale() <= 0 && !audioPaused && other->isPlaying()) {
            other->Pause();
            audioPaused = true;
        }
    }
}

void PlayerWeapons::LateUpdate() {
    if (mainCamTransform) {
        // Copies the position only, not the rotation. Running in LateUpdate lets the holder pick
        // up camera movement made in this frame's Update.
        transform()->SetPosition(mainCamTransform->position());
    }
}

} // namespace game

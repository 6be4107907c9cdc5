#include "economy/ai_player.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/aiming_snap.h"
#include "core/ammo_pickup.h"
#include "core/fps_player.h"
#include "core/health_pickup.h"
#include "core/input_control.h"
#include "core/movement.h"
#include "core/player_weapons.h"
#include "core/smooth_mouse_look.h"
#include "core/weapon.h"
#include "core/weapon_pickup.h"
#include "economy/cube_pickup_manager.h"
#include "economy/rate_us.h"
#include "economy/rewarded_refills.h"
#include "enemies/enemy.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/data/services.h"
#include "engine/math/random.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/window/application.h"
#include "flow/point_system_manager.h"
#include "flow/result_screen_controller.h"
#include "flow/save_life_script.h"
#include "flow/ui_manager.h"

namespace game {

namespace {

constexpr const char* kGridPrefix = "gridOBJ";
constexpr const char* kPersistentName = "PlayerAIPersistent";

// The player's own layers: the aiming ray looks past them.
constexpr int kPlayerLayers = (1 << 11) | (1 << 20);

engine::GameObject* FindDescendant(const engine::Transform& root, std::string_view name) {
    for (int i = 0; i < root.childCount(); ++i) {
        engine::Transform* child = root.GetChild(i);
        if (child->gameObject()->name() == name) {
            return child->gameObject();
        }
        if (engine::GameObject* found = FindDescendant(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Every object of the loaded scenes with that name, active or not.
engine::GameObject* FindAnywhere(std::string_view name) {
    for (engine::GameObject* obj : engine::Context::Current().AllObjects(true)) {
        if (obj->name() == name) {
            return obj;
        }
    }
    return nullptr;
}

// The objects of every component of the listed exact types. The levels carry both pickup
// families (the older touch pickups and the newer ones), and the bot collects either.
template <class... T>
std::vector<engine::GameObject*> ObjectsOf() {
    std::vector<engine::GameObject*> found;
    (
        [&found] {
            for (T* component : engine::FindObjectsOfType<T>()) {
                found.push_back(component->gameObject());
            }
        }(),
        ...);
    return found;
}

bool Shown(const engine::Ref<engine::GameObject>& popup) {
    return popup && popup->activeInHierarchy();
}

} // namespace

// --- ReadLoadBVC ---

namespace {
struct BvcState {
    std::string bvc = "0";
};
} // namespace

const std::string& ReadLoadBVC::BVC() {
    return engine::Context::Current().State<BvcState>().bvc;
}

void ReadLoadBVC::LoadBVC() {
    const std::optional<std::string> text = engine::ContentResources().LoadText("BVCText");
    if (!text) {
        engine::LogWarning("There is no text resource \"BVCText\"; the build code stays " + BVC());
        return;
    }
    engine::Context::Current().State<BvcState>().bvc = engine::Trim(*text);
    engine::Log(engine::StringFormat("BVC: {0}", BVC()));
}

// --- markers and the detection grid ---

TESSERA_REFLECT(AIPlayerPersistent) {}
TESSERA_REFLECT(AIDataManager) {}

TESSERA_REFLECT(GridObjectController) {
    t.Field("index", &GridObjectController::index);
}

void GridObjectController::Awake() {
    const std::string& own = name();
    const std::string_view prefix = kGridPrefix;
    index = -1;
    if (own.size() > prefix.size() && own.compare(0, prefix.size(), prefix) == 0) {
        const std::optional<int> parsed = engine::ParseInt(own.substr(prefix.size()));
        if (parsed && *parsed >= 0 && *parsed < 9) {
            index = *parsed;
        }
    }
}

namespace {
// The bot is on the cell's grandparent (cell, pivot, bot).
AIPlayer* GridOwner(const engine::Transform& cell) {
    const engine::Transform* pivot = cell.parent();
    const engine::Transform* owner = pivot ? pivot->parent() : nullptr;
    return owner ? owner->GetComponent<AIPlayer>() : nullptr;
}

// What a collider belongs to: its rigid body's object (a soldier, not his head), else its own.
// Nothing for the bot's own body and cells.
engine::GameObject* Entrant(const engine::Collider& other, const AIPlayer& bot) {
    const engine::Rigidbody* body = other.attachedRigidbody();
    engine::GameObject* entrant = body ? body->gameObject() : other.gameObject();
    for (const engine::Transform* t = entrant->transform(); t; t = t->parent()) {
        if (t == bot.transform()) {
            return nullptr;
        }
    }
    return entrant;
}

} // namespace

void GridObjectController::OnTriggerEnter(engine::Collider& other) {
    AIPlayer* bot = GridOwner(*transform());
    if (!bot || index < 0 || static_cast<std::size_t>(index) >= bot->detectionArray.size()) {
        return;
    }
    if (engine::GameObject* entrant = Entrant(other, *bot)) {
        bot->detectionArray[index] = entrant;
    }
}

void GridObjectController::OnTriggerExit(engine::Collider& other) {
    AIPlayer* bot = GridOwner(*transform());
    if (!bot || index < 0 || static_cast<std::size_t>(index) >= bot->detectionArray.size()) {
        return;
    }
    engine::GameObject* entrant = Entrant(other, *bot);
    if (entrant && bot->detectionArray[index].get() == entrant) {
        bot->detectionArray[index] = nullptr;
    }
}

// --- the switch ---

namespace {
struct SwitchState {
    AIPlayer::Switch settings;
    int sceneHandler = -1;
    bool played = false;  // a bot played a level of this run
    float runSeconds = 0; // the run's game time so far, across levels
    int quitHook = -1;
};

SwitchState& RunState() {
    return engine::Context::Current().State<SwitchState>();
}

// The run went on to a scene without a player (the menu after a level): nothing is left for
// the bot to play, so the game quits once the last uploads had their time.
void QuitAfterTheLevels() {
    SwitchState& state = RunState();
    if (!state.played || state.quitHook >= 0) {
        return;
    }
    engine::Log("The test bot's run left the levels; the game quits in 8 s");
    const float quitAt = engine::Time::realtimeSinceStartup() + 8;
    state.quitHook = engine::Context::Current().AddHook(engine::Phase::FrameStart, [quitAt] {
        if (engine::Time::realtimeSinceStartup() >= quitAt) {
            engine::Application::Quit();
        }
    });
}
} // namespace

void AIPlayer::SwitchOn(const Switch& settings) {
    SwitchState& state = RunState();
    state.settings = settings;
    state.settings.on = true;
    if (state.sceneHandler < 0) {
        state.sceneHandler =
            engine::SceneManager::sceneLoaded().Add([](engine::Scene&, engine::LoadSceneMode) {
                if (!AttachToPlayer()) {
                    QuitAfterTheLevels();
                }
            });
    }
    AttachToPlayer();
}

const AIPlayer::Switch& AIPlayer::switchSettings() {
    return RunState().settings;
}

AIPlayer* AIPlayer::AttachToPlayer() {
    FPSPlayer* player = engine::FindObjectOfType<FPSPlayer>();
    if (!player) {
        return nullptr;
    }
    engine::GameObject* body = player->gameObject();
    if (AIPlayer* bot = body->GetComponent<AIPlayer>()) {
        return bot;
    }
    RunState().played = true;
    if (!FindAnywhere(kPersistentName)) {
        engine::GameObject::Create(kPersistentName)->AddComponent<AIPlayerPersistent>();
    }
    return body->AddComponent<AIPlayer>();
}

// --- the bot ---

TESSERA_REFLECT(AIPlayer) {
    t.Field("listenRadius", &AIPlayer::listenRadius);
    t.Field("attackRadius", &AIPlayer::attackRadius);
    t.Field("rechargeWeapon", &AIPlayer::rechargeWeapon);
    t.Field("speed", &AIPlayer::speed);
    t.Field("angularSpeed", &AIPlayer::angularSpeed);
    t.Field("acceleration", &AIPlayer::acceleration);
    t.Field("stopDistance", &AIPlayer::stopDistance);
    t.Field("stopDistanceMinMelee", &AIPlayer::stopDistanceMinMelee);
    t.Field("stopDistanceMax", &AIPlayer::stopDistanceMax);
    t.Field("PickupProximity", &AIPlayer::PickupProximity);
    t.Field("minimalSquareDistanceToPickup", &AIPlayer::minimalSquareDistanceToPickup);
    t.Field("minimalSquareDistanceToDroppedCube", &AIPlayer::minimalSquareDistanceToDroppedCube);
    t.Field("minimumHealth", &AIPlayer::minimumHealth);
    t.Field("minimumAmmoPercentage", &AIPlayer::minimumAmmoPercentage);
    t.Field("safeMinimumDistance", &AIPlayer::safeMinimumDistance);
    t.Field("UnderAttackTime", &AIPlayer::UnderAttackTime);
    t.Field("retreatMaxTime", &AIPlayer::retreatMaxTime);
    t.Field("retreatMaxDistance", &AIPlayer::retreatMaxDistance);
    t.Field("timeNoLockMax", &AIPlayer::timeNoLockMax);
    t.Field("jumpForceY", &AIPlayer::jumpForceY);
    t.Field("jumpForceZ", &AIPlayer::jumpForceZ);
    t.Field("maxTime", &AIPlayer::maxTime);
    t.Field("heightOffset", &AIPlayer::heightOffset);
    t.Field("gridSize", &AIPlayer::gridSize);
    t.Field("ways", &AIPlayer::ways);
    t.Field("gridX", &AIPlayer::gridX);
    t.Field("gridZ", &AIPlayer::gridZ);
    t.Field("useDummyTarget", &AIPlayer::useDummyTarget);
    t.Field("dummyObject", &AIPlayer::dummyObject);
    t.Field("dummyTargetColor", &AIPlayer::dummyTargetColor);
    t.Field("circle", &AIPlayer::circle);
    t.Field("GridPivot", &AIPlayer::GridPivot);
    t.Field("gridObjects", &AIPlayer::gridObjects);
    t.Field("maxRunSeconds", &AIPlayer::maxRunSeconds);
    t.Field("isActive", &AIPlayer::isActive);
    t.Field("isMelee", &AIPlayer::isMelee);
    t.Field("needAmmo", &AIPlayer::needAmmo);
    t.Field("currentWeaponNoEmpty", &AIPlayer::currentWeaponNoEmpty);
    t.Field("TargetNoLocked", &AIPlayer::TargetNoLocked);
    t.Field("detectionArray", &AIPlayer::detectionArray);
    t.Field("aiFire", &AIPlayer::aiFire);
    t.Field("canRetreat", &AIPlayer::canRetreat);
    t.Field("isFirstTimeWeapon", &AIPlayer::isFirstTimeWeapon);
    t.Field("AIIsOnOffMeshLink", &AIPlayer::AIIsOnOffMeshLink);
    t.Field("getHit", &AIPlayer::getHit);
    t.Field("aiState", &AIPlayer::aiState);
    t.Field("target", &AIPlayer::target);
    t.Field("distanceToEnemy", &AIPlayer::distanceToEnemy);
    t.Field("distanceToTarget", &AIPlayer::distanceToTarget);
    t.Field("timeInSeconds", &AIPlayer::timeInSeconds);
    t.Field("forceEnd", &AIPlayer::forceEnd);
    t.Field("dieCounter", &AIPlayer::dieCounter);
    t.Field("ammoCounter", &AIPlayer::ammoCounter);
    t.Field("deathTimes", &AIPlayer::deathTimes);
    t.Field("deathPlaces", &AIPlayer::deathPlaces);
    t.Field("initPos", &AIPlayer::initPos);
    t.Field("level", &AIPlayer::level);
    t.Field("messageLog", &AIPlayer::messageLog);
    t.Field("enemiesDown", &AIPlayer::enemiesDown);
    t.Field("pickupsCollected", &AIPlayer::pickupsCollected);
    t.Field("LogName", &AIPlayer::LogName);
    t.Field("URL", &AIPlayer::URL);
    t.Field("sendTime", &AIPlayer::sendTime);
    t.Field("screenShot", &AIPlayer::screenShot);
    t.Field("folderPath", &AIPlayer::folderPath);
    t.Operation("InitParameters", &AIPlayer::InitParameters);
    t.Operation("UnderAttack", &AIPlayer::UnderAttack);
    t.Operation("createColliderGrid", &AIPlayer::createColliderGrid);
    t.Operation("ScreenShot", &AIPlayer::ScreenShot);
    t.Operation("MapScreenShot", &AIPlayer::MapScreenShot);
    t.Routine("DieCounterTime", &AIPlayer::DieCounterTime);
    t.Routine("RetreatTime", &AIPlayer::RetreatTime);
    t.Routine("ImUnderAttack", &AIPlayer::ImUnderAttack);
}

void AIPlayer::Start() {
    // Shipped switched off; only a developer's switch for the run turns it on.
    isActive = switchSettings().on;
    maxRunSeconds = switchSettings().runSeconds;
    timeInSeconds = RunState().runSeconds; // the run goes on from the level before
    detectionArray.assign(9, nullptr);
    InitParameters();
    const std::string& scene = engine::SceneManager::GetActiveScene().name();
    level = scene.size() > 5 ? scene.substr(5) : std::string();
    if (!isActive) {
        return;
    }
    createColliderGrid();
    initializeHTMLFormat();
    InitPlayerAILog(initialData);
    Event("Run started in " + scene + " at " + engine::StringFormat("{0}", initPos), true);
}

void AIPlayer::OnDestroy() {
    Fire(false);
}

void AIPlayer::InitParameters() {
    if (!isActive) {
        return;
    }
    if (!initLogged_) {
        // Every death, refill and retreat comes back here: the line once is enough.
        engine::Log("Player AI init parameters", name());
        initLogged_ = true;
    }
    rigidbody_ = GetComponent<engine::Rigidbody>();
    input_ = GetComponent<InputControl>();
    movement_ = GetComponent<Movement>();
    player_ = GetComponent<FPSPlayer>();
    agent_ = GetComponent<engine::NavMeshAgent>();
    if (!agent_) {
        // The player walks with his own body; the bot brings the agent that walks it.
        engine::NavMeshAgent* agent = gameObject()->AddComponent<engine::NavMeshAgent>();
        engine::NavMeshHit ground;
        if (engine::NavMesh::SamplePosition(transform()->position(), ground, 5,
                                            engine::NavMesh::AllAreas)) {
            agent->baseOffset = transform()->position().y - ground.position.y;
        }
        agent_ = agent;
    }

    camera_ = engine::GameObject::Find("FPS Camera");
    snapAim_ = engine::GameObject::Find("SnapAimingObject");
    weaponsObject_ = engine::GameObject::Find("FPS Weapons");
    weapons_ = weaponsObject_ ? weaponsObject_->GetComponent<PlayerWeapons>() : nullptr;
    if (camera_) {
        if (auto* look = camera_->GetComponent<SmoothMouseLook>()) {
            look->SetEnabled(false);
        }
        camera_->transform()->SetRotation(transform()->rotation());
    }
    if (rigidbody_) {
        rigidbody_->SetConstraints(static_cast<engine::RigidbodyConstraints>(
            static_cast<int>(rigidbody_->constraints()) |
            static_cast<int>(engine::RigidbodyConstraints::FreezeRotationX)));
        rigidbody_->SetIsKinematic(true);
    }
    if (input_) {
        input_->SetEnabled(false);
    }
    if (movement_) {
        movement_->SetEnabled(false);
    }
    if (snapAim_) {
        if (auto* snap = snapAim_->GetComponent<AimingSnap>()) {
            snap->SetEnabled(false);
        }
    }
    initPos = transform()->position();

    // The popups by what they are: the interface root's layout is free to change.
    UIManager* ui = UIManager::instance();
    uiRoot_ = ui ? ui->gameObject() : nullptr;
    if (uiRoot_) {
        saveLife_ = uiRoot_->GetComponentInChildren<SaveLifeScript>(true);
        saveMePopup_ = saveLife_ ? saveLife_->gameObject() : nullptr;
        earnAmmo_ = uiRoot_->GetComponentInChildren<EarnAmmoScript>(true);
        ammoPopup_ = earnAmmo_ ? earnAmmo_->gameObject() : nullptr;
        rateUs_ = uiRoot_->GetComponentInChildren<RateUsManager>(true);
        rateUsPopup_ = rateUs_ ? rateUs_->gameObject() : nullptr;
    }

    if (agent_ && !AIIsOnOffMeshLink) {
        agent_->SetEnabled(true);
    }

    if (transform()->childCount() > 0) {
        engine::GameObject* first = transform()->GetChild(0)->gameObject();
        if (first->name().find("player_navmeshagent") != std::string::npos ||
            first->name().find("player_bounce_effect") != std::string::npos) {
            engine::Destroy(first);
        }
    }

    points_ = engine::FindObjectOfType<PointSystemManager>(true);
    resultController_ = engine::FindObjectOfType<ResultScreenController>(true);
    resultScreen_ = resultController_ ? resultController_->gameObject() : nullptr;
    continueButton_ =
        resultScreen_ ? FindDescendant(*resultScreen_->transform(), "NextButton") : nullptr;
}

Weapon* AIPlayer::ActiveWeapon() const {
    return weapons_ ? weapons_->activeWeapon.get() : nullptr;
}

void AIPlayer::Fire(bool on) {
    if (Weapon* weapon = ActiveWeapon()) {
        // A semi-automatic weapon fires once per press: let go for a frame after each shot.
        weapon->aiFire = on && !(weapon->semiAuto && weapon->semiState);
    }
}

float AIPlayer::HealthNow() const {
    return player_ ? player_->hitPoints : 0;
}

float AIPlayer::EnemySquareDistance() const {
    return distanceToEnemy;
}

bool AIPlayer::CellTagged(int cell, const char* tag) const {
    const auto i = static_cast<std::size_t>(cell);
    return i < detectionArray.size() && detectionArray[i] && detectionArray[i]->CompareTag(tag);
}

bool AIPlayer::CellOccupied(int cell) const {
    const auto i = static_cast<std::size_t>(cell);
    return i < detectionArray.size() && detectionArray[i];
}

bool AIPlayer::IsMeleeWeapon(const Weapon* weapon) {
    if (!weapon) {
        return false;
    }
    switch (weapon->id) {
    case WeaponID::Unarmed:
    case WeaponID::Machete:
    case WeaponID::Sword:
    case WeaponID::Saber:
    case WeaponID::RedSword:
    case WeaponID::BlueSword:
    case WeaponID::GreenSaber:
    case WeaponID::DualBlade:
    case WeaponID::Katana:
        return true;
    default:
        return false;
    }
}

bool AIPlayer::checkAmmo() const {
    const Weapon* weapon = ActiveWeapon();
    return weapon && (weapon->ammo > 0 || weapon->bulletsLeft > 0);
}

void AIPlayer::Update() {
    if (!isActive) {
        return;
    }
    NoticeWhatWentAway();
    refreshTargets();
    playerStatus();
    SetNoTarget();
    RunClock();
    FindClosestEdgeTool();
    if (ammoBtime) {
        ammoTimer += engine::Time::deltaTime();
    }
    MoveGrid();
    if (const Weapon* weapon = ActiveWeapon()) {
        aiFire = weapon->aiFire;
    }

    if (HasTarget()) {
        switch (aiState) {
        case AIState::Chase:
        case AIState::Attack: {
            engine::NavMeshPath path;
            engine::NavMesh::CalculatePath(transform()->position(), target->position(),
                                           engine::NavMesh::AllAreas, path);
            engine::NavMeshHit blocked;
            AIPathBlocked = engine::NavMesh::Raycast(transform()->position(), target->position(),
                                                     blocked, engine::NavMesh::AllAreas);
            if (agent_ && agent_->enabled()) {
                HeadFor(target->position());
                if (path.status == engine::NavMeshPathStatus::PathPartial && edgePush &&
                    AIIsOnOffMeshLink && agent_->isOnNavMesh()) {
                    // A gap in the mesh: hop across it.
                    agent_->SetEnabled(false);
                    transform()->Translate(engine::Vector3(0, jumpForceY, jumpForceZ));
                    agent_->SetEnabled(true);
                }
            }
            break;
        }
        case AIState::PickupHealthMode:
        case AIState::PickupAmmoMode:
        case AIState::PickupWeaponMode:
        case AIState::PickupDroppedCubeMode:
            PickupStep(aiState);
            break;
        default:
            break;
        }
    } else {
        ForgetDistances();
        aiFire = false;
        InitParameters();
        findObjects();
        selectClosestTarget();
        if (!messageLog.empty()) {
            engine::LogWarning("<color=red><b>" + messageLog + "</b></color>", name());
        }
    }

    if (camera_) {
        camera_->transform()->SetRotation(transform()->rotation());
    }
    if (HasTarget() && aiState == AIState::Attack && deltaYpos < 4) {
        AimAndFace();
    }

    if (agent_) {
        agent_->speed = speed;
        agent_->angularSpeed = angularSpeed;
        agent_->acceleration = acceleration;
        agent_->stoppingDistance = stopDistance;
    }
    stateMachine();
}

void AIPlayer::NoticeWhatWentAway() {
    // What was chosen and went away: a soldier down or a pickup collected.
    bool gone = false;
    if (!target && distanceToEnemy < kInfinity) {
        ++enemiesDown;
        Event("Enemy down (" + std::to_string(enemiesDown) + ") at " +
                  engine::StringFormat("{0:F0} s", timeInSeconds),
              false);
        distanceToEnemy = kInfinity;
        gone = true;
    }
    struct Kind {
        engine::Ref<engine::GameObject>& closest;
        float& distance;
        const char* what;
    };
    for (Kind kind : {Kind{closestHeathPickup, distanceToHealthPickup, "health"},
                      Kind{closestAmmoPickup, distanceToAmmoPickup, "ammunition"},
                      Kind{closestWeaponPickup, distanceToWeaponPickup, "weapon"},
                      Kind{closestDroppedCubePickup, distanceToDroppedCubes, "cube"}}) {
        if ((!kind.closest || !kind.closest->activeInHierarchy()) && kind.distance < kInfinity) {
            ++pickupsCollected;
            Event(std::string("Picked up ") + kind.what + " (" + std::to_string(pickupsCollected) +
                      ")",
                  false);
            kind.distance = kInfinity;
            gone = true;
        }
    }
    // Cubes are mostly walked over on the way, chosen or not: the level's count says how many.
    if (points_ && points_->EnemyBlocksCollected > cubesSeen_) {
        const int picked = points_->EnemyBlocksCollected - cubesSeen_;
        pickupsCollected += picked;
        Event("Picked up " + std::to_string(picked) + " cube(s)", false);
    }
    cubesSeen_ = points_ ? points_->EnemyBlocksCollected : 0;
    if (gone) {
        refreshTargets();
    }
}

void AIPlayer::refreshTargets() {
    time += engine::Time::deltaTime();
    if (time > maxTime) {
        time = 0;
        findObjects();
        selectClosestTarget();
        isMelee = IsMeleeWeapon(ActiveWeapon());
        engine::Log("<color=orange>Refresh Targets</color>", name());
        WeaponsStatus();
    }
}

void AIPlayer::findObjects() {
    const engine::Vector3 own = transform()->position();
    auto reachable = [&](const std::vector<engine::GameObject*>& objects,
                         std::vector<engine::Ref<engine::GameObject>>& list) {
        list.clear();
        for (engine::GameObject* obj : objects) {
            if (!obj->activeInHierarchy()) {
                continue;
            }
            const engine::Vector3 at = obj->transform()->position();
            engine::NavMeshPath path;
            engine::NavMesh::CalculatePath(own, at, engine::NavMesh::AllAreas, path);
            if (path.status == engine::NavMeshPathStatus::PathComplete &&
                std::fabs(at.y - own.y) < 100) {
                list.emplace_back(obj);
            } else if (!messageLog.empty()) {
                engine::LogWarning(messageLog, name());
            }
        }
    };
    reachable(ObjectsOf<HealthPickup>(), healthPickups);
    reachable(ObjectsOf<AmmoPickup, AmmoPickupC17>(), ammoPickups);
    reachable(ObjectsOf<WeaponPickup, WeaponPickupC17>(), weaponPickups);
    reachable(ObjectsOf<CubePickup>(), droppedCubesPickups);
    enemies.clear();
    for (engine::GameObject* obj : ObjectsOf<Enemy>()) {
        enemies.emplace_back(obj);
    }
}

void AIPlayer::selectClosestTarget() {
    const engine::Vector3 own = transform()->position();
    auto closest = [&](const std::vector<engine::Ref<engine::GameObject>>& list,
                       engine::Ref<engine::GameObject>& pick, float& distance, float& gap) {
        for (const engine::Ref<engine::GameObject>& entry : list) {
            if (!entry) {
                continue;
            }
            const engine::Vector3 at = entry->transform()->position();
            const float square = (at - own).sqrMagnitude();
            gap = std::fabs(at.y - own.y);
            if (square < distance && gap < 4) {
                pick = entry;
                distance = square;
            }
        }
    };
    closest(healthPickups, closestHeathPickup, distanceToHealthPickup, deltaHealthYpos);
    closest(ammoPickups, closestAmmoPickup, distanceToAmmoPickup, deltaAmmoYpos);
    closest(weaponPickups, closestWeaponPickup, distanceToWeaponPickup, deltaWeaponYpos);
    closest(droppedCubesPickups, closestDroppedCubePickup, distanceToDroppedCubes, deltaCubeYpos);
    for (const engine::Ref<engine::GameObject>& enemy : enemies) {
        if (!enemy) {
            continue;
        }
        const float square = (enemy->transform()->position() - own).sqrMagnitude();
        if (square < distanceToEnemy) {
            closestEnemy = enemy;
            target = enemy->transform();
            distanceToEnemy = square;
        }
    }
}

void AIPlayer::SetNoTarget() {
    if (!HasTarget()) {
        return;
    }
    deltaYpos = std::fabs(target->position().y - transform()->position().y);
    if (aiState == AIState::Attack && deltaYpos < 5) {
        if (TargetNoLocked) {
            timeNoLock += engine::Time::deltaTime();
            if (timeNoLock > timeNoLockMax) {
                aiState = AIState::Retreat;
            }
        } else {
            timeNoLock = 0;
        }
    }
}

void AIPlayer::FindClosestEdgeTool() {
    engine::NavMeshHit edge;
    if (engine::NavMesh::FindClosestEdge(transform()->position(), edge,
                                         engine::NavMesh::AllAreas)) {
        AIIsOnOffMeshLink = edge.distance < 1;
    }
}

void AIPlayer::MoveGrid() {
    if (!GridPivot) {
        return;
    }
    GridPivot->transform()->SetPosition(transform()->position());
    engine::Vector3 ahead = transform()->forward();
    ahead.y = 0;
    if (ahead.sqrMagnitude() > 1e-10f) {
        GridPivot->transform()->SetForward(ahead);
    }
}

void AIPlayer::ForgetDistances() {
    distanceToEnemy = kInfinity;
    distanceToHealthPickup = kInfinity;
    distanceToAmmoPickup = kInfinity;
    distanceToWeaponPickup = kInfinity;
    distanceToDroppedCubes = kInfinity;
}

void AIPlayer::HeadFor(const engine::Vector3& destination) {
    if (agent_ && agent_->enabled() && agent_->isOnNavMesh()) {
        agent_->SetDestination(destination);
        setDummyPosition(destination, agent_->pathStatus());
    }
}

void AIPlayer::PickupStep(AIState state) {
    Fire(false);
    stopDistance = 0;
    findObjects();
    selectClosestTarget();
    engine::Ref<engine::GameObject>* closest = &closestHeathPickup;
    float* distance = &distanceToHealthPickup;
    float range = minimalSquareDistanceToPickup;
    if (state == AIState::PickupAmmoMode) {
        closest = &closestAmmoPickup;
        distance = &distanceToAmmoPickup;
    } else if (state == AIState::PickupWeaponMode) {
        closest = &closestWeaponPickup;
        distance = &distanceToWeaponPickup;
    } else if (state == AIState::PickupDroppedCubeMode) {
        closest = &closestDroppedCubePickup;
        distance = &distanceToDroppedCubes;
        range = minimalSquareDistanceToDroppedCube;
    }
    const bool cube = state == AIState::PickupDroppedCubeMode;
    if (*closest && (!cube || (*closest)->activeInHierarchy()) && *distance < range) {
        const engine::Vector3 at = (*closest)->transform()->position();
        if (cube) {
            HeadFor(at);
        } else {
            engine::NavMeshPath path;
            engine::NavMesh::CalculatePath(transform()->position(), at, engine::NavMesh::AllAreas,
                                           path);
            if (path.status == engine::NavMeshPathStatus::PathComplete) {
                HeadFor(at);
            }
        }
    } else {
        *distance = kInfinity;
    }
    if (agent_ && agent_->remainingDistance() < 1) {
        aiState = AIState::Idle;
    }
}

void AIPlayer::WeaponsStatus() {
    if (!weapons_) {
        return;
    }
    const std::vector<engine::Ref<Weapon>>& inventory = weapons_->Weapons();
    const Weapon* active = ActiveWeapon();
    if (active && !IsMeleeWeapon(active) && checkAmmo()) {
        return;
    }
    // A full magazine first (more than 10 shots in the clip); without one, any gun that still
    // has ammunition beats a blade: a pistol's seven shots would never count as full.
    int pick = -1;
    int loaded = -1;
    for (std::size_t i = 0; i < inventory.size(); ++i) {
        const Weapon* weapon = inventory[i].get();
        if (!weapon || IsMeleeWeapon(weapon)) {
            continue;
        }
        if (weapon->bulletsLeft > 10) {
            pick = static_cast<int>(i);
            isFirstTimeWeapon = false;
        } else if (weapon->bulletsLeft > 0 || weapon->ammo > 0) {
            loaded = static_cast<int>(i);
        }
    }
    if (pick < 0) {
        pick = loaded;
    }
    if (pick < 0 || pick == weapons_->CurrentWeaponIndex()) {
        return;
    }
    for (int tries = 0; tries < 100 && weapons_->CurrentWeaponIndex() != pick; ++tries) {
        weapons_->SwitchToNext();
    }
}

void AIPlayer::playerStatus() {
    if (Shown(powerUpPopup_)) {
        powerUpPopup_->SetActive(false);
    }
    // A death is the revive popup coming up; while it stays up (its buttons arm after a
    // second) the bot keeps answering it, but the same death is not counted again.
    const bool reviveShown = Shown(saveMePopup_);
    const bool died = reviveShown && !reviveShown_;
    reviveShown_ = reviveShown;
    if (Shown(ammoPopup_)) {
        needAmmo = true;
    }
    if (Shown(continueButton_) && Shown(resultScreen_)) {
        resultScreenOpen = true;
    }
    if (Shown(rateUsPopup_) && rateUs_) {
        Event("Rate-us popup closed", true);
        rateUs_->Close();
    }
    deathTimeRun += engine::Time::deltaTime();

    if (reviveShown) {
        if (saveLife_) {
            saveLife_->SaveLife();
        } else {
            engine::Log("SaveMe life script not found--------------------------", name());
        }
        InitParameters();
    }
    if (died) {
        CountDeath();
    }
    if (needAmmo) {
        needAmmo = false;
        if (earnAmmo_) {
            earnAmmo_->RewardAmmo();
        }
        ++ammoCounter;
        const std::string& scene = engine::SceneManager::GetActiveScene().name();
        level = scene.size() > 5 ? scene.substr(5) : std::string();
        Event("Ammunition refill " + std::to_string(ammoCounter), false);
        InitParameters();
    }
    if (resultScreenOpen) {
        resultScreenOpen = false;
        engine::Log("Result Screen is open............................", name());
        Event("Result screen: next level", true);
        ScreenShot(); // the level's last picture, before the next scene replaces it
        if (resultController_) {
            resultController_->NextLevel();
        }
    }
}

void AIPlayer::CountDeath() {
    if (!canUseCounterTime) {
        return;
    }
    canUseCounterTime = false;
    ++dieCounter;
    deathTimes.push_back(deathTimeRun);
    engine::GameObject* place =
        engine::GameObject::Create(engine::StringFormat("DeathPlace_{0}", dieCounter));
    place->transform()->SetPosition(transform()->position());
    deathPlacesObjects.emplace_back(place);
    deathPlaces.push_back(transform()->position());
    Event(engine::StringFormat("Death {0} after {1:F1} s at {2}", dieCounter, deathTimeRun,
                               engine::StringFormat("{0}", transform()->position())),
          true);
    deathTimeRun = 0;
    StartRoutine("DieCounterTime");
}

engine::Routine AIPlayer::DieCounterTime() {
    // Real time: the revive popup stops the game clock.
    co_await engine::WaitForSecondsRealtime{2};
    canUseCounterTime = true;
}

void AIPlayer::stateMachine() {
    engine::Log("<color=green><b>FINITE STATE MACHINE CALL</b></color>", name());
    currentWeaponNoEmpty = checkAmmo();
    if (HasTarget() && agent_ && agent_->enabled()) {
        distanceToTarget = agent_->remainingDistance();
        remainingDistanceToTarget = distanceToTarget;
    }
    const float enemySquare = EnemySquareDistance();
    const bool enemyInCell = CellTagged(0, "Enemy") || CellTagged(8, "Enemy");
    stopDistanceMax =
        isMelee || (enemyInCell && aiState == AIState::Attack && enemySquare < gridSize * gridSize)
            ? stopDistanceMinMelee
            : 1;
    minimalSquareDistanceToPickup = PickupProximity * PickupProximity;
    isSafeToPickup = enemySquare > safeMinimumDistance * safeMinimumDistance;

    if (enemySquare < 400) {
        aiState = AIState::Attack;
    }

    const float proximitySquare = PickupProximity * PickupProximity;
    if (isMelee && closestWeaponPickup && distanceToWeaponPickup < proximitySquare &&
        isFirstTimeWeapon) {
        aiState = AIState::PickupWeaponMode;
        messageLog = "Pickup first weapon";
    } else if (!getHit && aiState != AIState::Attack) {
        const bool beyondSafe = enemySquare > safeMinimumDistance;
        if (closestHeathPickup && !healthPickups.empty() &&
            distanceToHealthPickup < minimalSquareDistanceToPickup && beyondSafe) {
            aiState = AIState::PickupHealthMode;
        } else if (closestDroppedCubePickup &&
                   distanceToDroppedCubes < minimalSquareDistanceToDroppedCube && isSafeToPickup) {
            aiState = AIState::PickupDroppedCubeMode;
        } else if (closestWeaponPickup && !weaponPickups.empty() &&
                   distanceToWeaponPickup < minimalSquareDistanceToPickup && isSafeToPickup) {
            aiState = AIState::PickupWeaponMode;
        } else if (closestAmmoPickup && !ammoPickups.empty() &&
                   distanceToAmmoPickup < minimalSquareDistanceToPickup && isSafeToPickup) {
            aiState = AIState::PickupAmmoMode;
        }
    }

    if ((getHit || enemySquare < safeMinimumDistance * safeMinimumDistance) && HasTarget()) {
        aiState = AIState::Attack;
        InitParameters();
        findObjects();
        selectClosestTarget();
    }

    if (isMelee && weapons_ && weapons_->Weapons().size() > 2 && aiState != AIState::Attack) {
        CicleWeapons();
    }

    const bool pickupState =
        aiState == AIState::PickupHealthMode || aiState == AIState::PickupAmmoMode ||
        aiState == AIState::PickupWeaponMode || aiState == AIState::PickupDroppedCubeMode;
    if (!pickupState && aiState != AIState::Retreat) {
        const bool healthy = HealthNow() > static_cast<float>(minimumHealth);
        if (distanceToTarget > listenRadius) {
            aiState = AIState::Idle;
            TargetNoLocked = false;
            Fire(false);
            return;
        }
        if (distanceToTarget > attackRadius) {
            if (healthy || currentWeaponNoEmpty) {
                aiState = AIState::Chase;
                TargetNoLocked = false;
                Fire(false);
                return;
            }
            if (engine::Random::Range(0, rechargeWeapon) == 0) {
                aiState = AIState::CicleWeapons;
                CicleWeapons();
                Fire(false);
                return;
            }
        } else if (isMelee) {
            aiState = AIState::Attack;
            AimAndFace();
            return;
        } else if (currentWeaponNoEmpty) {
            if (healthy) {
                aiState = AIState::Attack;
                AimAndFace();
                return;
            }
            aiState = AIState::FindItems;
            FindItems();
            Fire(false);
            return;
        } else if (engine::Random::Range(0, rechargeWeapon) == 0) {
            aiState = AIState::CicleWeapons;
            CicleWeapons();
            Fire(false);
            return;
        }
    } else if (pickupState && distanceToTarget <= 0) {
        findObjects();
        refreshTargets();
    }

    switch (aiState) {
    case AIState::Idle:
    case AIState::Chase:
        TargetNoLocked = false;
        Fire(false);
        break;
    case AIState::Attack:
        AimAndFace();
        break;
    case AIState::Retreat:
        Retreat();
        raycastTarget();
        Fire(false);
        break;
    case AIState::FindItems:
        FindItems();
        Fire(false);
        break;
    case AIState::CicleWeapons:
        CicleWeapons();
        Fire(false);
        break;
    default:
        break;
    }
}

engine::Vector3 AIPlayer::AimPoint() const {
    // The middle of the target's body: its collider's centre, else its feet raised by the
    // bot's own eye height.
    if (const auto* body = target->GetComponent<engine::Collider>()) {
        return body->bounds().center;
    }
    return target->position() + heightOffset;
}

void AIPlayer::FaceAlong(const engine::Vector3& dir) {
    if (camera_) {
        camera_->transform()->SetForward(dir);
    }
    engine::Vector3 flat = dir;
    flat.y = 0;
    if (flat.sqrMagnitude() > 1e-10f) {
        transform()->SetForward(flat);
    }
}

void AIPlayer::AimAndFace() {
    if (!HasTarget()) {
        return;
    }
    const engine::Vector3 origin = transform()->position() + heightOffset;
    const engine::Vector3 toward = AimPoint() - origin;
    direction = toward.magnitude() < 1e-5f ? engine::Vector3::zero() : toward.normalized();
    raycastTarget();
    if (direction != engine::Vector3::zero()) {
        FaceAlong(direction);
    }
}

void AIPlayer::raycastTarget() {
    const engine::Vector3 origin = transform()->position() + heightOffset;
    const float enemySquare = EnemySquareDistance();
    const bool ahead = CellTagged(0, "Enemy");
    const bool inside = CellTagged(8, "Enemy");
    if ((ahead || inside) && aiState == AIState::Attack &&
        enemySquare <= attackRadius * attackRadius && HasTarget()) {
        Fire(true);
        stopDistance = 1;
    } else if (ahead && aiState == AIState::Retreat) {
        Fire(true);
    } else if (inside && aiState == AIState::Retreat && HasTarget()) {
        Fire(true);
    } else if (agent_ && agent_->remainingDistance() < 2 && aiState == AIState::Attack &&
               enemySquare <= 10 && HasTarget()) {
        engine::LogWarning("<color=blue>Firing!!, ENEMY TO CLOSE!!</color>", name());
        Fire(true);
        stopDistance = 1;
    } else {
        Fire(false);
    }

    engine::RaycastHit hit;
    const bool struck =
        direction != engine::Vector3::zero() &&
        engine::Physics::Raycast(origin, direction, hit, engine::Mathf::Infinity,
                                 engine::Physics::DefaultRaycastLayers & ~kPlayerLayers,
                                 engine::QueryTriggerInteraction::Ignore);
    if (!struck) {
        Fire(false);
        TargetNoLocked = true;
        if (!HasTarget()) {
            ForgetDistances();
            refreshTargets();
            InitParameters();
        }
        return;
    }
    const engine::GameObject* struckObject = hit.transform ? hit.transform->gameObject() : nullptr;
    const bool struckEnemy = struckObject && struckObject->CompareTag("Enemy");
    if (ahead && enemySquare <= 30) {
        engine::LogWarning("Target is in the inner grid", name());
        if (enemySquare <= attackRadius * attackRadius) {
            engine::Log("Target is in range", name());
            if (!struckEnemy) {
                engine::Log("Target is behind the corner, raycast get no target", name());
                TargetNoLocked = true;
                InitParameters();
                refreshTargets();
                SetNoTarget();
                Fire(false);
                stopDistance = 0;
            }
        }
        return;
    }
    if (struckEnemy || ahead || inside) {
        TargetNoLocked = false;
        const bool meleeOutOfReach =
            IsMeleeWeapon(ActiveWeapon()) && hit.distance > stopDistanceMax && !ahead && !inside;
        // A soldier in the line of fire: shoot, whatever the grid saw.
        Fire(!meleeOutOfReach);
        stopDistance = stopDistanceMax;
    } else {
        TargetNoLocked = true;
        Fire(false);
    }
}

void AIPlayer::Retreat() {
    Fire(false);
    if (!canRetreat) {
        return;
    }
    engine::Vector3 destination;
    if (!CellOccupied(6)) {
        destination = transform()->position() - transform()->right() * retreatMaxDistance;
    } else if (!CellOccupied(2)) {
        destination = transform()->position() + transform()->right() * retreatMaxDistance;
    } else {
        const int way = ways.empty() ? 1
                                     : ways[static_cast<std::size_t>(engine::Random::Range(
                                           0, static_cast<int>(ways.size())))];
        destination =
            engine::Vector3(retreatMaxDistance * static_cast<float>(way), 0, -retreatMaxDistance);
    }
    HeadFor(destination);
    canRetreat = false;
    StartRoutine("RetreatTime");
}

engine::Routine AIPlayer::RetreatTime() {
    co_await engine::WaitForSeconds{retreatMaxTime};
    distanceToTarget = kInfinity;
    if (HasTarget()) {
        HeadFor(target->position());
    }
    aiState = AIState::Idle;
    InitParameters();
    canRetreat = true;
}

void AIPlayer::FindItems() {
    stopDistance = 0;
    if (HealthNow() < static_cast<float>(minimumHealth)) {
        if (closestHeathPickup) {
            HeadFor(closestHeathPickup->transform()->position());
        }
        return;
    }
    const Weapon* weapon = ActiveWeapon();
    const long long clip = weapon ? weapon->bulletsLeft : 0;
    const long long reserve = weapon ? weapon->ammo : 0;
    if (clip * 100 >= reserve * minimumAmmoPercentage) {
        findObjects();
        refreshTargets();
        aiState = AIState::Chase;
        // Not a fresh state step: from Chase it would ask for items again within the frame.
        return;
    }
    if (closestAmmoPickup) {
        HeadFor(closestAmmoPickup->transform()->position());
    } else if (closestWeaponPickup) {
        HeadFor(closestWeaponPickup->transform()->position());
    }
}

void AIPlayer::CicleWeapons() {
    if (weapons_ && ActiveWeapon() && ActiveWeapon()->ammo <= 0) {
        weapons_->SwitchToNext();
    }
    InitParameters();
}

void AIPlayer::UnderAttack() {
    getHit = true;
    StopRoutine("ImUnderAttack");
    StartRoutine("ImUnderAttack");
}

engine::Routine AIPlayer::ImUnderAttack() {
    co_await engine::WaitForSeconds{UnderAttackTime};
    getHit = false;
}

void AIPlayer::setDummyPosition(const engine::Vector3& position, engine::NavMeshPathStatus status) {
    if (!useDummyTarget || !dummyObject) {
        return;
    }
    dummyObject->transform()->SetPosition(position);
    const auto index = static_cast<std::size_t>(status);
    auto* renderer = dummyObject->GetComponent<engine::Renderer>();
    if (renderer && index < dummyTargetColor.size() && renderer->material()) {
        renderer->material()->SetColor(dummyTargetColor[index]);
    }
}

void AIPlayer::createColliderGrid() {
    if (!GridPivot) {
        engine::GameObject* pivot = engine::GameObject::Create("Grid");
        pivot->transform()->SetParent(transform(), false);
        GridPivot = pivot;
    }
    if (gridObjects.size() == 9) {
        return;
    }
    gridObjects.clear();
    const std::size_t cells = std::min(gridX.size(), gridZ.size());
    for (std::size_t i = 0; i < cells && i < 9; ++i) {
        engine::GameObject* cell = engine::GameObject::Create(kGridPrefix + std::to_string(i));
        cell->SetLayer(2);
        cell->transform()->SetParent(GridPivot->transform(), false);
        cell->transform()->SetLocalPosition(engine::Vector3(gridX[i], 0, gridZ[i]) * gridSize);
        auto* body = cell->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetIsKinematic(true);
        body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
        auto* box = cell->AddComponent<engine::BoxCollider>();
        box->SetSize(engine::Vector3(gridSize, 2, gridSize));
        box->SetIsTrigger(true);
        cell->AddComponent<GridObjectController>();
        gridObjects.emplace_back(cell);
        engine::Log(engine::StringFormat("<color=green><b>Grid Object {0} created</b></color>", i),
                    name());
    }
}

void AIPlayer::KeepRunTime() {
    RunState().runSeconds = timeInSeconds;
}

void AIPlayer::ammoTime(bool reset) {
    ammoBtime = !reset;
    if (reset) {
        ammoTimer = 0;
    }
}

} // namespace game

#pragma once
// The test bot: it takes over the first-person player of a level and plays it. A navigation
// agent walks the player's body; the bot picks the closest soldier, chases it and shoots
// through the player's own weapons, collects health, ammunition, weapons and cubes when no
// enemy is near, retreats when it cannot lock on, answers the revive, ammunition, rate-us and
// result popups as a player would, and after its run time (1200 s) takes a last screenshot and
// quits 8 s later. Its run log goes to a local HTML file and, in a developer build whose
// services.json names a log server, to that server (ai_player_log.cpp).
//
// The bot ships switched off: Start clears isActive unless a developer switched the bot on for
// the run (AIPlayer::SwitchOn, the command line's --bot), and while isActive is false the
// component does nothing but remember the level's name. SwitchOn also puts the bot on the
// player of every level that loads.

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/nav/nav_mesh.h"

namespace engine {
class Camera;
class Collider;
class NavMeshAgent;
class Rigidbody;
class Sprite;
} // namespace engine

namespace game {

class AimingSnap;
class EarnAmmoScript;
class FPSPlayer;
class InputControl;
class Movement;
class PlayerWeapons;
class PointSystemManager;
class RateUsManager;
class ResultScreenController;
class SaveLifeScript;
class Weapon;

TESSERA_ENUM(AIPlayerState, int, Idle = 0, Chase = 1, Attack = 2, Retreat = 3, Reload = 4,
             Melee = 5, Dead = 6, FindItems = 7, CicleWeapons = 8, PickupHealthMode = 9,
             PickupAmmoMode = 10, PickupWeaponMode = 11, PickupDroppedCubeMode = 12)

// The build-version code of the run's file names: "0" until LoadBVC reads the text resource
// "BVCText". One per engine context.
class ReadLoadBVC {
public:
    static const std::string& BVC();
    static void LoadBVC();
};

// Marks the scene object "PlayerAIPersistent" that the bot looks up.
class AIPlayerPersistent : public engine::Behaviour {
    TESSERA_TYPE(AIPlayerPersistent, engine::Behaviour)
};

// Holds nothing; kept beside the bot.
class AIDataManager : public engine::Behaviour {
    TESSERA_TYPE(AIDataManager, engine::Behaviour)
};

// One trigger cell of the bot's detection grid ("gridOBJ<index>"): records what is inside it
// in the bot's detectionArray[index].
class GridObjectController : public engine::Behaviour {
    TESSERA_TYPE(GridObjectController, engine::Behaviour)
public:
    int index = -1; // from the object's name after "gridOBJ"; -1 for a name without one

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// Posts one text to the log server when it starts (developer builds with a log server only).
class SendLog : public engine::Behaviour {
    TESSERA_TYPE(SendLog, engine::Behaviour)
public:
    std::string postDataURL = "/Skarrow/PlayerAI/WriteLog.php";
    std::string log = "No log added";
    std::string URL; // the address of the last request

    void Start() override;
    void SendPlayerAILog();
    engine::Routine Post(std::string text);
};

class AIPlayer : public engine::Behaviour {
    TESSERA_TYPE(AIPlayer, engine::Behaviour)
public:
    using AIState = AIPlayerState;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // How a developer runs the bot. Off in the shipped game; one per engine context.
    struct Switch {
        bool on = false;
        // Uploads to the log server run only in a developer build whose services.json names one.
        bool developerBuild = false;
        float runSeconds = 1200; // game seconds before the end of the run
    };
    // Switches the bot on for this run and puts it on the player of every level loaded from
    // now on (the object with FPSPlayer), with the marker object "PlayerAIPersistent".
    static void SwitchOn(const Switch& settings);
    static const Switch& switchSettings();
    // Puts a bot on the scene's player, if the scene has one without a bot. The bot's own
    // object, or nullptr.
    static AIPlayer* AttachToPlayer();

    // --- tunables (world units, seconds) ---
    float listenRadius = 350; // beyond this path distance to the target the bot idles
    float attackRadius = 25;  // within this path distance it attacks
    int rechargeWeapon = 2;   // draws in [0, rechargeWeapon); a 0 changes the weapon
    float speed = 3.5f, angularSpeed = 120, acceleration = 8; // written to the agent per frame
    float stopDistance = 1;                                   // the agent's stopping distance
    float stopDistanceMinMelee = 1;
    float stopDistanceMax = 10;
    float PickupProximity = 10; // radius of interest for pickups
    float minimalSquareDistanceToPickup = 100;
    float minimalSquareDistanceToDroppedCube = 5;
    int minimumHealth = 1;           // above it the bot fights, below it looks for health
    int minimumAmmoPercentage = 0;   // clip x 100 below reserve x this: look for ammunition
    float safeMinimumDistance = 400; // enemies nearer make pickups unsafe
    float UnderAttackTime = 2;
    float retreatMaxTime = 4, retreatMaxDistance = 5;
    float timeNoLockMax = 5; // seconds in attack without a lock before retreating
    float jumpForceY = 1, jumpForceZ = 1;
    float maxTime = 0.2f; // period of the target refresh
    engine::Vector3 heightOffset{0, 1, 0};
    float gridSize = 1;
    std::vector<int> ways{1, -1};
    std::vector<float> gridX{0, 1, 1, 1, 0, -1, -1, -1, 0};
    std::vector<float> gridZ{1, 1, 0, -1, -1, -1, 0, 1, 0};
    bool useDummyTarget = false;
    engine::Ref<engine::GameObject> dummyObject;
    std::vector<engine::Color> dummyTargetColor; // complete, partial, invalid
    engine::Ref<engine::Sprite> circle;          // the dots of the map picture
    engine::Ref<engine::GameObject> GridPivot;
    std::vector<engine::Ref<engine::GameObject>> gridObjects;
    float maxRunSeconds = 1200; // the run ends after this much game time

    // --- run state ---
    bool isActive = false;
    bool isMelee = false;
    bool isDead = false;
    bool needAmmo = false;
    bool resultScreenOpen = false;
    bool currentWeaponNoEmpty = false;
    bool TargetNoLocked = false;
    bool aiFire = false;
    bool canRetreat = true;
    bool isSafeToPickup = true;
    bool isFirstTimeWeapon = true;
    bool AIPathBlocked = false;
    bool AIIsOnOffMeshLink = false;
    bool edgePush = true;
    bool getHit = false;
    engine::Vector3 direction;
    AIState aiState = AIState::Idle;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::GameObject> closestEnemy, closestHeathPickup, closestAmmoPickup,
        closestWeaponPickup, closestDroppedCubePickup;
    std::vector<engine::Ref<engine::GameObject>> healthPickups, ammoPickups, weaponPickups,
        droppedCubesPickups, enemies;
    std::vector<engine::Ref<engine::GameObject>> detectionArray; // 9 cells, what is inside each
    float distanceToHealthPickup = kInfinity, distanceToAmmoPickup = kInfinity,
          distanceToWeaponPickup = kInfinity, distanceToDroppedCubes = kInfinity,
          distanceToEnemy = kInfinity, distanceToTarget = kInfinity;
    float remainingDistanceToTarget = 0;
    float deltaYpos = 0, deltaHealthYpos = 0, deltaAmmoYpos = 0, deltaWeaponYpos = 0,
          deltaCubeYpos = 0;
    float time = 0, timeNoLock = 0, timeInSeconds = 0, deathTimeRun = 0, ammoTimer = 0;
    bool ammoBtime = false;
    float sendTimer = 0;
    bool isSendTime = false;
    bool forceEnd = true; // until the run ends
    bool canUseCounterTime = true;
    int dieCounter = 0, ammoCounter = 0;
    std::vector<float> deathTimes;
    std::vector<engine::Vector3> deathPlaces;
    std::vector<engine::Ref<engine::GameObject>> deathPlacesObjects;
    engine::Vector3 initPos;
    std::string level; // the scene's name from its sixth character on: "Level3" gives "3"
    std::string messageLog;
    int enemiesDown = 0;      // targets that went away while chosen
    int pickupsCollected = 0; // chosen pickups that went away

    // --- the run log (ai_player_log.cpp) ---
    std::string initDataURL = "/Skarrow/PlayerAI/InitLog.php";
    std::string postDataURL = "/Skarrow/PlayerAI/WriteLog.php";
    std::string deleteDataURL = "/Skarrow/PlayerAI/DeletePreviousLog.php";
    std::string screenShotURL = "/Skarrow/PlayerAI/Screenshot2.php";
    std::string mapDirectoryURL = "/Skarrow/PlayerAI/upload/";
    std::string LogName = "PlayerAIData_3.html";
    std::string URL; // the address of the last log request
    float sendTime = 5;
    std::string tempLog;     // log text waiting for the send clock
    std::string screenShot;  // the server address of the last screenshot
    std::string folderPath;  // the local folder, in the data folder
    std::string initialData; // the HTML skeleton
    std::string shotName;
    std::string log = "No log added";

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void InitParameters();
    void findObjects();
    void selectClosestTarget();
    void refreshTargets();
    void SetNoTarget();
    void stateMachine();
    void raycastTarget();
    void Retreat();
    void FindItems();
    void CicleWeapons();
    void WeaponsStatus();
    void playerStatus();
    bool checkAmmo() const;
    static bool IsMeleeWeapon(const Weapon* weapon);
    void UnderAttack();
    void setDummyPosition(const engine::Vector3& position, engine::NavMeshPathStatus status);
    void FindClosestEdgeTool();
    void createColliderGrid();
    void ammoTime(bool reset);
    void AIsendT();

    engine::Routine DieCounterTime();
    engine::Routine RetreatTime();
    engine::Routine ImUnderAttack();
    engine::Routine WaitToEndPlayerAI();

    // --- the run log and its upload (ai_player_log.cpp) ---
    // The application identifier, its version and the build code, joined by "_".
    static std::string RunIdentity();
    void InitPlayerAILog(const std::string& log);
    // Adds to the log; posts what has gathered when `immediate` or the send clock fired.
    void RecordAILog(const std::string& log, bool immediate);
    void SendPlayerAILog(const std::string& log);
    void DeletePlayerAILog();
    void initializeHTMLFormat();
    void ScreenShot();
    void MapScreenShot();
    // Dots of the ammunition (blue) and death (red) places under "mapPoints", seen from above
    // by "mapCamera", then the map picture.
    void createMap(const std::vector<engine::Vector3>& ammoPositions,
                   const std::vector<engine::Vector3>& deathPositions);
    engine::Routine InitData(std::string action);
    engine::Routine PostData(std::string action);
    engine::Routine DeletePlayerAIData();
    engine::Routine TakeScreenshot();
    engine::Routine MapTakeScreenshot();
    // The local copy of the run log: the HTML skeleton with every entry so far, each escaped.
    const std::string& localLog() const { return localLog_; }
    // The local log's name in the data folder.
    std::string LocalLogFile() const;
    // "&", "<", ">", quotes and control characters of game text made safe inside HTML; a line
    // break becomes "<br>".
    static std::string EscapeHtml(const std::string& text);

private:
    friend class GridObjectController;

    bool HasTarget() const { return static_cast<bool>(target); }
    Weapon* ActiveWeapon() const;
    void Fire(bool on);
    float HealthNow() const;
    float EnemySquareDistance() const;
    bool CellTagged(int cell, const char* tag) const;
    bool CellOccupied(int cell) const;
    void AimAndFace();
    void FaceAlong(const engine::Vector3& dir);
    void HeadFor(const engine::Vector3& destination);
    void ForgetDistances();
    // An event of the run for the log, on a line of its own.
    void Event(const std::string& text, bool immediate);
    // A chosen enemy or pickup that went away: a soldier down, a pickup collected.
    void NoticeWhatWentAway();
    void KeepRunTime();
    void PickupStep(AIState state);
    void CountDeath();
    void MoveGrid();
    void RunClock();
    void EndRun();
    engine::Vector3 AimPoint() const;
    bool UploadsOn() const;
    std::string ServerUrl(const std::string& path) const;
    void AppendLocal(const std::string& entry);
    engine::Routine Capture(std::string cameraName, std::string contentLine, std::string localName,
                            std::string uploadName);

    engine::Ref<engine::Rigidbody> rigidbody_;
    engine::Ref<engine::NavMeshAgent> agent_;
    engine::Ref<InputControl> input_;
    engine::Ref<Movement> movement_;
    engine::Ref<FPSPlayer> player_;
    engine::Ref<engine::GameObject> camera_, snapAim_, weaponsObject_;
    engine::Ref<PlayerWeapons> weapons_;
    engine::Ref<engine::GameObject> uiRoot_, powerUpPopup_, saveMePopup_, ammoPopup_, rateUsPopup_;
    engine::Ref<SaveLifeScript> saveLife_;
    engine::Ref<EarnAmmoScript> earnAmmo_;
    engine::Ref<RateUsManager> rateUs_;
    engine::Ref<engine::GameObject> resultScreen_, continueButton_;
    engine::Ref<ResultScreenController> resultController_;
    engine::Ref<PointSystemManager> points_;
    int cubesSeen_ = 0;
    bool reviveShown_ = false; // the revive popup was up last frame
    std::string localLog_;
    bool logStarted_ = false;
    bool initLogged_ = false;
};

} // namespace game

#pragma once
// The level's score: cube points that grow during play, a level-finish bonus set at start, and
// when the level is over a time bonus, a difficulty bonus, their total and the gold earned from
// it. PointSystemManager keeps the numbers and runs the chain once per level; the bridge
// UIPoitSystemController copies them for the result screen; LoadLevelAdditive brings the score
// interface scene "UIPointSystem" into a level.

#include <string>
#include <vector>

#include "core/fps_player.h"
#include "core/launch_controller.h"
#include "engine/core/core.h"

namespace game {

class DynamicDifficultyManager;
class ResultScreenController;

class PointSystemManager : public engine::Behaviour {
    TESSERA_TYPE(PointSystemManager, engine::Behaviour)
public:
    static constexpr const char* kScoreScene = "UIPointSystem";

    engine::Ref<FPSPlayer> player;
    engine::Ref<LaunchController> launchController;
    engine::Ref<DynamicDifficultyManager> dynamicDifficulty; // on the launch settings' object
    int EnemyBlocksCollected = 0;                            // cubes collected in this level
    int CollectingEnemyBlocks = 0;                           // cube points
    int LevelFinishBonus = 0;
    int TimeCompletionBonus = 0;
    int DifficultyBonus = 0;
    int TotalPoints = 0;
    int Gold = 0;
    int highScore = 0;         // stored "HighScore"
    int overallScore = 0;      // stored "OverallScore"
    bool levelcomplete = true; // the result screen may still open; cleared once it has
    bool isHighScore = false;
    bool levelEndTriggered = false; // the level end has been reached
    int PointsForEnemyBlock = 10;
    // Finish bonus by level number (index 0 is never a level): 1 and every mode scene earn 300.
    std::vector<int> PointsForLevel{100, 300, 700, 1700, 3700, 7900};
    int currentLevel = 0;
    int dificultyLevel = 0; // the difficulty choice 0..2
    bool doItOnce = true;   // the end-of-level bonuses are still to be computed
    engine::Ref<ResultScreenController> resultScreen;

    // Reads the stored scores and sets the finish bonus; skipped without player, launch
    // settings or difficulty service.
    void StartSystem();
    void GetSavedScores();
    void GetCurrentLevel();
    void SetLevelFinishBonus();
    // One collected cube.
    void SetEnemyBlockPoints();
    // The end-of-level chain (once per level): time bonus, difficulty bonus, total and gold,
    // then the result screen opens.
    void SetTimeBonusPoints();
    void SetDifficultyBonus();
    void SetTotalPoints();
    int GetHighScore() const;
    int GetOverallScore() const;
    void SetHighScore(int value);
    void SetOverallScore(int value);
    void OpenResultScreen();
    void LoadUIScoreCanvas();
    // levelcomplete = true after 5 s.
    void ActiveResultScreen();
    void LevelIsComplete() { levelcomplete = true; }

    void Awake() override;
    void Start() override;
};

class UIPoitSystemController : public engine::Behaviour {
    TESSERA_TYPE(UIPoitSystemController, engine::Behaviour)
public:
    engine::Ref<PointSystemManager> pointSystem;
    // Cube points, finish bonus, time bonus, difficulty bonus, total; placeholders until the
    // first copy.
    std::vector<int> Scores{1000, 100, 350, 500, 1250};
    int cubesCollected = 0;
    int gold = 0;
    int level = 0;
    int dificulty = 0;
    int overAllScore = 0;
    bool highscoreFlag = false;

    // Copies the score manager's numbers; nothing without one.
    void GetScores();
    // Scores[index], 0 outside the list.
    int Score(int index) const;

    void Awake() override;
    void Start() override;
};

class LoadLevelAdditive : public engine::Behaviour {
    TESSERA_TYPE(LoadLevelAdditive, engine::Behaviour)
public:
    void Start() override;
};

} // namespace game

#pragma once
// The result screen: an animated popup that counts the level's score up part by part (cube
// points, finish bonus, time bonus, difficulty bonus), shows the total, the high-score badge and
// the gold (which it pays into the cube balance), lights the stars of the chosen difficulty and
// the running overall score, and offers retry, home and the next level. Its animators drive the
// order: state behaviours (result_state_behaviours.h) and animation events call back in here;
// what happens at each callback is fixed in this class.

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "flow/i_popup.h"

namespace game {

class LeaderboardManager;
class UIPoitSystemController;

class ResultScreenController : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(ResultScreenController, engine::Behaviour)
public:
    // Which text a counter writes.
    enum CounterText { kFinalScore = 0, kCubes = 1, kOverallScore = 2 };

    engine::Ref<UIPoitSystemController> UIPointSystem;
    engine::Ref<engine::GameObject> parentCanvas;
    engine::Ref<LeaderboardManager> leaderboard; // the result's leaderboard panel
    engine::Ref<engine::ui::Text> level, pointsCollected, FinishedLevelLabel, dificultyScore,
        timeBonusScore, levelBonusScore, cubesCollected, goldText, finalScore, finalScoreFly,
        OverAllScore, CubesScore;
    engine::Ref<engine::Animator> resultScreenAnim, anim, leaderboardAnim, HighscoreAnim, GlowAnim,
        goldAnim;
    engine::Ref<engine::GameObject> Congratulations;
    std::vector<engine::Ref<engine::GameObject>> congratulationsText; // nothing reads them
    engine::Ref<engine::GameObject> GoldObject, finalScoreUI;
    engine::Ref<engine::Transform> bonusesUI, finalScoreLabelUI;
    std::vector<engine::Ref<engine::GameObject>> stars;            // three
    engine::Ref<engine::GameObject> overAllScoreObj, totalCubesUI; // with animators
    std::vector<engine::Ref<engine::Sprite>> starsSprites; // 0 the lit star, 1 the empty one
    float timeBetweenScores = 2;                           // seconds
    bool Highscore = false;
    bool doItOnce = true; // the counting sequence may still run
    int scoreNum = 0;     // the total counted so far
    int targetScore = 0;
    bool updatingScore = false; // a counter routine runs
    float duration = 0.2f;      // seconds per counter
    bool isGoldBonus = true;
    std::vector<std::string> dynamicText{"Level", "Cleared!", "Finish Level"};

    void Open();
    void SetUIScores();
    void SetScores();
    void StartCounters();
    void StartCollectingEnemyBlocksAnimation() { StartPart(0); }
    void StartLevelFinishBonusAnimation() { StartPart(1); }
    void StartTimeCompletionBonusAnimation() { StartPart(2); }
    void StartDifficultyBonusAnimation() { StartPart(3); }
    void StartFinalScoreAnimation();
    void HighScoreAnim();
    void StartHighScoreAnimation();
    void StartGoldBonusPoints();
    void StartLeaderboardAnimation();
    void StarsAnimation();
    void SetOverAllScore();
    void AddGoldCubes();
    // Counts `text` from scoreNumber to target in `duration` seconds; a counter already running
    // heads for the new target instead.
    void UpdateScore(int target, float seconds, std::function<void()> onComplete, int scoreNumber,
                     int text);
    void FinalPoints();
    void CancelAnimation();
    void CloseResultsScreen();
    void ResetResultsScreen();
    // The back key: the final numbers, then "Menu".
    void RemovePopup() override;
    void SetLeaderboardValues();
    void ShowLeaderboard();
    void UpdateLeaderboard() {}
    void ItsDone() {}
    void PauseGame();
    void GoHome();
    void Retry();
    void NextLevel();
    void SetLocalization();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Routine Counter(int start, float seconds, std::function<void()> onComplete, int text);
    engine::Routine KeepFinalScore();
    engine::Routine ShowStars();

private:
    void StartPart(int index);
    void WriteCounter(int text, int value);
    int Score(int index) const;
    void SetStarSprite(std::size_t star, std::size_t sprite);
    static void Trigger(const engine::Ref<engine::Animator>& animator, const char* trigger);
    static void Show(engine::GameObject* object, bool shown);
};

// Animation events of the counting animation: triggerCounter0..4 start the five counters.
class ScoreCounterTrigger : public engine::Behaviour {
    TESSERA_TYPE(ScoreCounterTrigger, engine::Behaviour)
public:
    engine::Ref<ResultScreenController> resultScreen;

    void triggerCounter0();
    void triggerCounter1();
    void triggerCounter2();
    void triggerCounter3();
    void triggerCounter4();

private:
    ResultScreenController* Screen();
};

} // namespace game

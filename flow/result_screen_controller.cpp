/*
 * Fills the result screen and plays its counting sequence. Open has the UIPointSystem bridge copy
 * the level's numbers and writes the texts a moment later. StartPart then adds one part at a time
 * to the final score, and StartFinalScoreAnimation leads on through high score and optional gold
 * to the leaderboard and stars. One Counter routine serves the moving numbers, which therefore
 * share updatingScore and targetScore. doItOnce guards the sequence: the final step or a cancel
 * clears it, and ResetResultsScreen, run on disable, sets it again. The buttons restart the clock
 * and load a scene.
 */
#include "flow/result_screen_controller.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/locator.h"
#include "core/scene_management.h"
#include "economy/analytics_manager.h"
#include "economy/block_currency.h"
#include "economy/leaderboards.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/math/mathf.h"
#include "flow/back_button.h"
#include "flow/languages.h"
#include "flow/point_system_manager.h"
#include "flow/ui_loading.h"
#include "flow/ui_manager.h"
#include "flow/x_localization.h"

namespace game {

// The Invoke calls below name SetScores, StartGoldBonusPoints and StartLeaderboardAnimation as
// strings that match the operation names here, so a rename has to change both places.
TESSERA_REFLECT(ResultScreenController) {
    t.Field("UIPointSystem", &ResultScreenController::UIPointSystem);
    t.Field("parentCanvas", &ResultScreenController::parentCanvas);
    t.Field("leaderboard", &ResultScreenController::leaderboard);
    t.Field("level", &ResultScreenController::level);
    t.Field("pointsCollected", &ResultScreenController::pointsCollected);
    t.Field("FinishedLevelLabel", &ResultScreenController::FinishedLevelLabel);
    t.Field("dificultyScore", &ResultScreenController::dificultyScore);
    t.Field("timeBonusScore", &ResultScreenController::timeBonusScore);
    t.Field("levelBonusScore", &ResultScreenController::levelBonusScore);
    t.Field("cubesCollected", &ResultScreenController::cubesCollected);
    t.Field("goldText", &ResultScreenController::goldText);
    t.Field("finalScore", &ResultScreenController::finalScore);
    t.Field("finalScoreFly", &ResultScreenController::finalScoreFly);
    t.Field("OverAllScore", &ResultScreenController::OverAllScore);
    t.Field("CubesScore", &ResultScreenController::CubesScore);
    t.Field("resultScreenAnim", &ResultScreenController::resultScreenAnim);
    t.Field("anim", &ResultScreenController::anim);
    t.Field("leaderboardAnim", &ResultScreenController::leaderboardAnim);
    t.Field("HighscoreAnim", &ResultScreenController::HighscoreAnim);
    t.Field("GlowAnim", &ResultScreenController::GlowAnim);
    t.Field("goldAnim", &ResultScreenController::goldAnim);
    t.Field("Congratulations", &ResultScreenController::Congratulations);
    t.Field("congratulationsText", &ResultScreenController::congratulationsText);
    t.Field("GoldObject", &ResultScreenController::GoldObject);
    t.Field("finalScoreUI", &ResultScreenController::finalScoreUI);
    t.Field("bonusesUI", &ResultScreenController::bonusesUI);
    t.Field("finalScoreLabelUI", &ResultScreenController::finalScoreLabelUI);
    t.Field("stars", &ResultScreenController::stars);
    t.Field("overAllScoreObj", &ResultScreenController::overAllScoreObj);
    t.Field("totalCubesUI", &ResultScreenController::totalCubesUI);
    t.Field("starsSprites", &ResultScreenController::starsSprites);
    t.Field("timeBetweenScores", &ResultScreenController::timeBetweenScores);
    t.Field("Highscore", &ResultScreenController::Highscore);
    t.Field("doItOnce", &ResultScreenController::doItOnce);
    t.Field("scoreNum", &ResultScreenController::scoreNum);
    t.Field("targetScore", &ResultScreenController::targetScore);
    t.Field("updatingScore", &ResultScreenController::updatingScore);
    t.Field("duration", &ResultScreenController::duration);
    t.Field("isGoldBonus", &ResultScreenController::isGoldBonus);
    t.Field("dynamicText", &ResultScreenController::dynamicText);
    t.Operation("Open", &ResultScreenController::Open);
    t.Operation("SetUIScores", &ResultScreenController::SetUIScores);
    t.Operation("SetScores", &ResultScreenController::SetScores);
    t.Operation("StartCounters", &ResultScreenController::StartCounters);
    t.Operation("StartCollectingEnemyBlocksAnimation",
                &ResultScreenController::StartCollectingEnemyBlocksAnimation);
    t.Operation("StartLevelFinishBonusAnimation",
                &ResultScreenController::StartLevelFinishBonusAnimation);
    t.Operation("StartTimeCompletionBonusAnimation",
                &ResultScreenController::StartTimeCompletionBonusAnimation);
    t.Operation("StartDifficultyBonusAnimation",
                &ResultScreenController::StartDifficultyBonusAnimation);
    t.Operation("StartFinalScoreAnimation", &ResultScreenController::StartFinalScoreAnimation);
    t.Operation("HighScoreAnim", &ResultScreenController::HighScoreAnim);
    t.Operation("StartHighScoreAnimation", &ResultScreenController::StartHighScoreAnimation);
    t.Operation("StartGoldBonusPoints", &ResultScreenController::StartGoldBonusPoints);
    t.Operation("StartLeaderboardAnimation", &ResultScreenController::StartLeaderboardAnimation);
    t.Operation("StarsAnimation", &ResultScreenController::StarsAnimation);
    t.Operation("SetOverAllScore", &ResultScreenController::SetOverAllScore);
    t.Operation("AddGoldCubes", &ResultScreenController::AddGoldCubes);
    t.Operation("FinalPoints", &ResultScreenController::FinalPoints);
    t.Operation("CancelAnimation", &ResultScreenController::CancelAnimation);
    t.Operation("CloseResultsScreen", &ResultScreenController::CloseResultsScreen);
    t.Operation("ResetResultsScreen", &ResultScreenController::ResetResultsScreen);
    t.Operation("RemovePopup", &ResultScreenController::RemovePopup);
    t.Operation("SetLeaderboardValues", &ResultScreenController::SetLeaderboardValues);
    t.Operation("ShowLeaderboard", &ResultScreenController::ShowLeaderboard);
    t.Operation("UpdateLeaderboard", &ResultScreenController::UpdateLeaderboard);
    t.Operation("ItsDone", &ResultScreenController::ItsDone);
    t.Operation("PauseGame", &ResultScreenController::PauseGame);
    t.Operation("GoHome", &ResultScreenController::GoHome);
    t.Operation("Retry", &ResultScreenController::Retry);
    t.Operation("NextLevel", &ResultScreenController::NextLevel);
    t.Operation("SetLocalization", &ResultScreenController::SetLocalization);
    t.Routine("KeepFinalScore", &ResultScreenController::KeepFinalScore);
    t.Routine("ShowStars", &ResultScreenController::ShowStars);
}

TESSERA_REFLECT(ScoreCounterTrigger) {
    t.Field("resultScreen", &ScoreCounterTrigger::resultScreen);
    t.Operation("triggerCounter0", &ScoreCounterTrigger::triggerCounter0);
    t.Operation("triggerCounter1", &ScoreCounterTrigger::triggerCounter1);
    t.Operation("triggerCounter2", &ScoreCounterTrigger::triggerCounter2);
    t.Operation("triggerCounter3", &ScoreCounterTrigger::triggerCounter3);
    t.Operation("triggerCounter4", &ScoreCounterTrigger::triggerCounter4);
}

namespace {
constexpr float kStarInterval = 0.5f;         // seconds between the stars
constexpr float kScoresDelay = 0.1f;          // the bridge's copy settles before the texts
constexpr float kLabelRestHeight = 14.47499f; // the final score label's place at rest

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (text)
        text->SetText(value);
}

void SetNumber(const engine::Ref<engine::ui::Text>& text, int value) {
    SetText(text, std::to_string(value));
}

// Accepts a null object or one without an animator, so optional parts of the screen may be left
// unassigned.
void SetAnimatorEnabled(engine::GameObject* object, bool enabled) {
    if (!object)
        return;
    if (auto* animator = object->GetComponent<engine::Animator>())
        animator->SetEnabled(enabled);
}

// The integer a counter text shows now; texts written as "x 12" read 12.
int ShownNumber(const engine::ui::Text& text) {
    const std::string& shown = text.text();
    // Skips any prefix up to the first digit or minus sign; atoi then stops at the first character
    // that is no digit. A text without either reads 0.
    const std::size_t digits = shown.find_first_of("-0123456789");
    if (digits == std::string::npos)
        return 0;
    return std::atoi(shown.c_str() + digits);
}
} // namespace

// An animator whose object has never been shown has no controller bound yet; it starts in its
// default state when it is shown, so there is nothing to trigger.
void ResultScreenController::Trigger(const engine::Ref<engine::Animator>& animator,
                                     const char* trigger) {
    if (animator && animator->isInitialized())
        animator->SetTrigger(trigger);
}

void ResultScreenController::Show(engine::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

int ResultScreenController::Score(int index) const {
    // Index 0 to 3 are the cube points, finish, time and difficulty bonus, and 4 is their total,
    // in the order of the bridge's Scores.
    return UIPointSystem ? UIPointSystem->Score(index) : 0;
}

// --- lifecycle ---

void ResultScreenController::Awake() {
    Locator::Add(this, true);
}

// Being enabled counts as a finished level: it stops the two measurements where they exist and
// raises ModesFinished, so enabling the screen again counts once more.
void ResultScreenController::OnEnable() {
    BackButton::AddPopup(this);
    if (ABTest_LevelTimer* timer = ABTest_LevelTimer::instance())
        timer->LevelFinished();
    if (ABTest_Level1Measurements* measurements = ABTest_Level1Measurements::instance())
        measurements->Level1Finished();
    SetLocalization();
    engine::PlayerPrefs::SetInt("ModesFinished", engine::PlayerPrefs::GetInt("ModesFinished") + 1);
}

// Resetting here means the next opening starts from a clean sequence however this one ended, and
// takes back the popup entry added in OnEnable.
void ResultScreenController::OnDisable() {
    ResetResultsScreen();
    BackButton::RemovePopup(this);
}

// --- opening ---

void ResultScreenController::Open() {
    // Without a canvas nothing is opened, and neither the scores nor the leaderboard login are
    // touched.
    if (!parentCanvas)
        return;
    parentCanvas->SetActive(true);
    SetUIScores();
    if (leaderboard)
        leaderboard->LogIn();
    SetLocalization();
}

void ResultScreenController::SetUIScores() {
    // The copy must come before SetScores, which reads only the bridge. Without a bridge the
    // delayed call still happens but returns at once.
    if (UIPointSystem)
        UIPointSystem->GetScores();
    Invoke("SetScores", kScoresDelay);
}

void ResultScreenController::SetScores() {
    const UIPoitSystemController* bridge = UIPointSystem.get();
    if (!bridge)
        return;
    SetNumber(pointsCollected, Score(0));
    SetNumber(levelBonusScore, Score(1));
    SetNumber(timeBonusScore, Score(2));
    SetNumber(dificultyScore, Score(3));
    // The total starts at 0 because StartPart counts it up part by part; the other texts show
    // their values at once.
    SetText(finalScore, "0");
    SetNumber(cubesCollected, bridge->cubesCollected);
    SetNumber(goldText, bridge->gold);
    // A missing word becomes an empty string, so a short dynamicText costs the label a word but
    // never reads past the list.
    const auto word = [this](std::size_t i) {
        return i < dynamicText.size() ? dynamicText[i] : std::string();
    };
    SetText(level, word(0) + " " + std::to_string(bridge->level) + " " + word(1));
    SetText(FinishedLevelLabel, word(2) + " " + std::to_string(bridge->level));
    Highscore = bridge->highscoreFlag;
    SetNumber(OverAllScore, engine::PlayerPrefs::GetInt("OverallScore", 0));
}

void ResultScreenController::SetLocalization() {
    // Without a language service the texts keep what they show.
    if (!Languages::instance())
        return;
    for (XLocalize* localize : engine::FindObjectsOfType<XLocalize>(true))
        localize->LoadKey();
}

// --- the counting sequence ---

void ResultScreenController::StartCounters() {
    // Only sets the animation going; the numbers start to move when a part calls StartPart.
    Trigger(anim, "CollectingEnemyBlocks");
}

// Adds one part to the running total. With scoreNum at 120 and a part worth 300, the text counts
// from 120 to 420, and WriteCounter leaves scoreNum at 420 for the next part. A part worth 0 glows
// but moves nothing. After the final step or a cancel, late calls are ignored.
void ResultScreenController::StartPart(int index) {
    if (!doItOnce)
        return;
    Trigger(GlowAnim, "glow");
    UpdateScore(scoreNum + Score(index), duration, nullptr, scoreNum, kFinalScore);
}

// Writes the total directly instead of counting, so the screen ends on the exact sum even if a
// part was cut short.
void ResultScreenController::StartFinalScoreAnimation() {
    Trigger(GlowAnim, "glow");
    SetNumber(finalScore, Score(4));
    SetNumber(finalScoreFly, Score(4));
    HighScoreAnim();
}

void ResultScreenController::HighScoreAnim() {
    // From here on StartPart and CancelAnimation do nothing, so a late cancel cannot start the
    // stars a second time.
    doItOnce = false;
    if (Highscore && HighscoreAnim)
        HighscoreAnim->gameObject()->SetActive(true);
    // The gold step is optional. Both ways lead to StartLeaderboardAnimation, the gold way one
    // timeBetweenScores later.
    Invoke(isGoldBonus ? "StartGoldBonusPoints" : "StartLeaderboardAnimation", timeBetweenScores);
}

void ResultScreenController::StartHighScoreAnimation() {
    Trigger(anim, "HighScore");
}

// The high score banner gives way to the gold, and is reset before it is hidden.
void ResultScreenController::StartGoldBonusPoints() {
    Trigger(HighscoreAnim, "reset");
    if (HighscoreAnim)
        HighscoreAnim->gameObject()->SetActive(false);
    Show(GoldObject.get(), true);
    Invoke("StartLeaderboardAnimation", timeBetweenScores);
}

void ResultScreenController::AddGoldCubes() {
    const int gold = UIPointSystem ? UIPointSystem->gold : 0;
    // Read before the gold is added, since the count starts from the old balance. With 120 in
    // store and 30 earned it runs from "x 120" to "x 150"; reading afterwards would count the gold
    // twice.
    const int balance = BlockCurrency::Balance();
    BlockCurrency::Add(gold);
    // The counter shows balance + gold even where the cap keeps the store lower.
    UpdateScore(balance + gold, 1, nullptr, balance, kCubes);
    SetAnimatorEnabled(totalCubesUI.get(), true);
}

// Hides the banner again because the gold step, which also hides it, may have been skipped.
void ResultScreenController::StartLeaderboardAnimation() {
    if (HighscoreAnim)
        HighscoreAnim->gameObject()->SetActive(false);
    Trigger(GetComponent<engine::Animator>(), "leaderboard");
    StarsAnimation();
}

// Ignores a star or sprite outside its list and an unassigned star, so callers need not check
// sizes.
void ResultScreenController::SetStarSprite(std::size_t star, std::size_t sprite) {
    if (star >= stars.size() || sprite >= starsSprites.size() || !stars[star])
        return;
    if (auto* image = stars[star]->GetComponent<engine::ui::Image>())
        image->SetSprite(starsSprites[sprite].get());
}

// Sprite 1 marks the stars not earned: difficulty 2 changes none, 1 changes the third, 0 the
// second and third. The first star is left alone. Without a bridge the difficulty counts as 2. The
// sprites are chosen before ShowStars reveals the first star.
void ResultScreenController::StarsAnimation() {
    StartRoutine(KeepFinalScore());
    const int difficulty = UIPointSystem ? UIPointSystem->dificulty : 2;
    if (difficulty == 1) {
        SetStarSprite(2, 1);
    } else if (difficulty == 0) {
        SetStarSprite(1, 1);
        SetStarSprite(2, 1);
    }
    StartRoutine(ShowStars());
}

engine::Routine ResultScreenController::KeepFinalScore() {
    // A counter still running could leave the total short; the total wins.
    while (finalScore && ShownNumber(*finalScore) != Score(4)) {
        SetNumber(finalScore, Score(4));
        co_await engine::NextFrame{};
    }
}

// Shows at most three stars, at 0, 0.5 and 1 second; a shorter list simply ends earlier.
engine::Routine ResultScreenController::ShowStars() {
    for (std::size_t i = 0; i < 3 && i < stars.size(); ++i) {
        if (i > 0)
            co_await engine::WaitForSeconds{kStarInterval};
        Show(stars[i].get(), true);
    }
}

void ResultScreenController::SetOverAllScore() {
    SetAnimatorEnabled(overAllScoreObj.get(), true);
    if (!UIPointSystem)
        return;
    // The old value is kept as the start of the count, because the bridge's own number is raised
    // just below. With 1000 before and a total of 450 the text runs from 1000 to 1450. Every call
    // adds the total again, so it belongs once in a sequence.
    const int overall = UIPointSystem->overAllScore;
    UpdateScore(overall + Score(4), 1, nullptr, overall, kOverallScore);
    UIPointSystem->overAllScore += Score(4);
    // The new sum is stored only while a score manager is registered; otherwise it stays in the
    // bridge.
    if (Locator::Get<PointSystemManager>() != nullptr)
        engine::PlayerPrefs::SetInt("OverallScore", UIPointSystem->overAllScore);
}

// --- the counter ---

void ResultScreenController::UpdateScore(int target, float seconds,
                                         std::function<void()> onComplete, int scoreNumber,
                                         int text) {
    // Set before the routine starts, since Counter reads the target rather than receiving it. If a
    // count is already running, this call only moves that count's goal: its own start, duration,
    // callback and text are dropped.
    targetScore = target;
    if (!updatingScore)
        StartRoutine(Counter(scoreNumber, seconds, std::move(onComplete), text));
}

// Only the final score also updates scoreNum, the base for the next part; cubes and overall score
// must leave it alone. An unknown text number writes nothing.
void ResultScreenController::WriteCounter(int text, int value) {
    switch (text) {
    case kFinalScore:
        SetNumber(finalScore, value);
        scoreNum = value;
        break;
    case kCubes:
        SetText(CubesScore, "x " + std::to_string(value));
        break;
    case kOverallScore:
        SetNumber(OverAllScore, value);
        break;
    default:
        break;
    }
}

// Moves a number from start to targetScore over the given seconds, one step per frame. From 100 to
// 400 in 1 s with frames of 0.25 s it shows 175, 250, 325, 400. A target below the start counts
// down the same way.
engine::Routine ResultScreenController::Counter(int start, float seconds,
                                                std::function<void()> onComplete, int text) {
    updatingScore = true;
    float t = 0;
    int value = start;
    // Compares with the shared target each frame, so a goal moved by UpdateScore is picked up
    // midway. If start already equals the target, nothing is written and the callback runs at
    // once.
    while (value != targetScore) {
        // A duration of zero or less skips the division and reaches the target in a single step.
        t += seconds > 0 ? engine::Time::deltaTime() / seconds : 1.0f;
        const float span = static_cast<float>(targetScore - start);
        // Clamping keeps a long last frame from running past the target; the cast drops the
        // fraction of the steps between.
        value = static_cast<int>(static_cast<float>(start) + span * engine::Mathf::Clamp01(t));
        WriteCounter(text, value);
        co_await engine::NextFrame{};
    }
    // The callback runs while updatingScore is still set, so an UpdateScore call made inside it
    // would not start a new count.
    if (onComplete)
        onComplete();
    updatingScore = false;
}

// --- cancel, close, reset ---

void ResultScreenController::CancelAnimation() {
    // Works once per sequence: a second cancel, or one after the final step, returns here.
    if (!doItOnce)
        return;
    doItOnce = false;
    StopAllRoutines();
    // A stopped Counter never reaches its own last line, so the flag is cleared by hand; otherwise
    // UpdateScore would not start another count.
    updatingScore = false;
    Trigger(anim, "CancelAnimation");
    FinalPoints();
}

// Jumps to the end state of the sequence: total written, leaderboard opened, stars started. It
// neither pays out gold nor raises the overall score itself.
void ResultScreenController::FinalPoints() {
    SetNumber(finalScore, Score(4));
    SetNumber(finalScoreFly, Score(4));
    Trigger(resultScreenAnim, "leaderboard");
    Trigger(leaderboardAnim, "open");
    Trigger(HighscoreAnim, "reset");
    Trigger(goldAnim, "reset");
    StarsAnimation();
}

// Cancelling comes first, so that running counters are stopped before the screen is hidden and the
// menu loads.
void ResultScreenController::RemovePopup() {
    CancelAnimation();
    CloseResultsScreen();
    SceneManagement::Load("Menu");
}

void ResultScreenController::CloseResultsScreen() {
    gameObject()->SetActive(false);
    Show(parentCanvas.get(), false);
}

// Puts back what the sequence changed: running total, animators, hidden parts, label positions and
// star sprites. The animators on the overall score and cube texts are switched off because
// SetOverAllScore and AddGoldCubes switch them on.
void ResultScreenController::ResetResultsScreen() {
    scoreNum = 0;
    Trigger(GetComponent<engine::Animator>(), "reset");
    Trigger(anim, "reset");
    Trigger(leaderboardAnim, "reset");
    if (leaderboardAnim)
        leaderboardAnim->gameObject()->SetActive(false);
    Trigger(HighscoreAnim, "reset");
    if (HighscoreAnim)
        HighscoreAnim->gameObject()->SetActive(false);
    Trigger(goldAnim, "reset");
    if (goldAnim)
        goldAnim->gameObject()->SetActive(false);
    SetAnimatorEnabled(overAllScoreObj.get(), false);
    SetAnimatorEnabled(totalCubesUI.get(), false);
    Show(finalScoreUI.get(), false);
    Show(GoldObject.get(), false);
    if (bonusesUI)
        bonusesUI->SetLocalPosition(engine::Vector3::zero());
    if (finalScoreLabelUI)
        finalScoreLabelUI->SetLocalPosition(engine::Vector3(0, kLabelRestHeight, 0));
    // Arms the sequence again; without this StartPart would ignore the parts of the next level.
    doItOnce = true;
    // Only these two stars can have received the other sprite in StarsAnimation, so only they need
    // sprite 0 back.
    SetStarSprite(1, 0);
    SetStarSprite(2, 0);
}

// --- leaderboard and buttons ---

void ResultScreenController::SetLeaderboardValues() {
    if (leaderboard) {
        // Cleared before loading, so that the request starts from an empty board.
        leaderboard->ClearLeaderboard();
        leaderboard->LoadScores();
    }
}

void ResultScreenController::ShowLeaderboard() {
    if (leaderboard)
        leaderboard->OnShowLeaderBoard();
}

void ResultScreenController::PauseGame() {
    engine::Time::SetTimeScale(0);
}

// The screen pauses the game once its sequence is over, so the buttons also restart the clock:
// a scene entered at time scale 0 would keep its loading screen up for ever.
void ResultScreenController::GoHome() {
    engine::Time::SetTimeScale(1);
    UIManager::LoadScene("Menu");
}

void ResultScreenController::Retry() {
    engine::Time::SetTimeScale(1);
    const UIManager* root = UIManager::instance();
    // With a loader the scene is reloaded by name through UIManager and the canvas is hidden
    // first; without one it is reloaded directly by its index.
    if (root && root->loader) {
        Show(parentCanvas.get(), false);
        UIManager::LoadScene(SceneManagement::Name());
        return;
    }
    SceneManagement::LoadAsync(SceneManagement::Index());
}

// Leads to the menu, not straight into a level, and leaves flags in PlayerPrefs for the scene that
// follows.
void ResultScreenController::NextLevel() {
    engine::Time::SetTimeScale(1);
    Show(parentCanvas.get(), false);
    // Read before it is set to 1 below; the other order would make this branch the only one ever
    // taken.
    if (engine::PlayerPrefs::GetInt("GameFinished") == 1) {
        engine::PlayerPrefs::SetInt("ComesFromMenu", 0);
    } else {
        // Stored only when GameFinished was not yet 1: from level index 3, LevelToZoom becomes 4.
        engine::PlayerPrefs::SetInt("LevelToZoom", SceneManagement::LevelIndex() + 1);
        engine::PlayerPrefs::SetInt("ComesFromMenu", 1);
    }
    engine::PlayerPrefs::SetInt("GameFinished", 1);
    engine::PlayerPrefs::SetInt("ReturnToMenuFromLevelFinished", 1);
    if (UIManager* root = UIManager::instance())
        root->SetReturnFromLevel(1);
    UIManager::LoadScene("Menu");
}

// --- animation events ---

ResultScreenController* ScoreCounterTrigger::Screen() {
    // Looked up anew for each event, so the trigger follows whichever screen is registered now;
    // without one the event is dropped.
    resultScreen = Locator::Get<ResultScreenController>();
    return resultScreen.get();
}

void ScoreCounterTrigger::triggerCounter0() {
    if (ResultScreenController* screen = Screen())
        screen->StartCollectingEnemyBlocksAnimation();
}
void ScoreCounterTrigger::triggerCounter1() {
    if (ResultScreenController* screen = Screen())
        screen->StartLevelFinishBonusAnimation();
}
void ScoreCounterTrigger::triggerCounter2() {
    if (ResultScreenController* screen = Screen())
        screen->StartTimeCompletionBonusAnimation();
}
void ScoreCounterTrigger::triggerCounter3() {
    if (ResultScreenController* screen = Screen())
        screen->StartDifficultyBonusAnimation();
}
// Ends the counting: the final step clears doItOnce through HighScoreAnim, after which StartPart
// accepts no more parts.
void ScoreCounterTrigger::triggerCounter4() {
    if (ResultScreenController* screen = Screen())
        screen->StartFinalScoreAnimation();
}

} // namespace game

/*
 * Adds up a level's score from collected blocks, a finish bonus, remaining time and difficulty,
 * and derives the gold and the high score from it. Start reads the stored scores and fixes the
 * finish bonus from the scene's name; SetTimeBonusPoints later does the final sum once and opens
 * the result screen. Each bonus is computed from the ones before it, so the order of those calls
 * matters. A second component copies the finished numbers for the UI, and a third loads the score
 * scene on top of the running one.
 */
#include "flow/point_system_manager.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "core/locator.h"
#include "core/scene_management.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/math/mathf.h"
#include "flow/dynamic_difficulty_manager.h"
#include "flow/result_screen_controller.h"

namespace game {

TESSERA_REFLECT(PointSystemManager) {
    t.Field("player", &PointSystemManager::player);
    t.Field("launchController", &PointSystemManager::launchController);
    t.Field("dynamicDifficulty", &PointSystemManager::dynamicDifficulty);
    t.Field("EnemyBlocksCollected", &PointSystemManager::EnemyBlocksCollected);
    t.Field("CollectingEnemyBlocks", &PointSystemManager::CollectingEnemyBlocks);
    t.Field("LevelFinishBonus", &PointSystemManager::LevelFinishBonus);
    t.Field("TimeCompletionBonus", &PointSystemManager::TimeCompletionBonus);
    t.Field("DifficultyBonus", &PointSystemManager::DifficultyBonus);
    t.Field("TotalPoints", &PointSystemManager::TotalPoints);
    t.Field("Gold", &PointSystemManager::Gold);
    t.Field("highScore", &PointSystemManager::highScore);
    t.Field("overallScore", &PointSystemManager::overallScore);
    t.Field("levelcomplete", &PointSystemManager::levelcomplete);
    t.Field("isHighScore", &PointSystemManager::isHighScore);
    t.Field("levelEndTriggered", &PointSystemManager::levelEndTriggered);
    t.Field("PointsForEnemyBlock", &PointSystemManager::PointsForEnemyBlock);
    t.Field("PointsForLevel", &PointSystemManager::PointsForLevel);
    t.Field("currentLevel", &PointSystemManager::currentLevel);
    t.Field("dificultyLevel", &PointSystemManager::dificultyLevel);
    t.Field("doItOnce", &PointSystemManager::doItOnce);
    t.Field("resultScreen", &PointSystemManager::resultScreen);
    t.Operation("SetEnemyBlockPoints", &PointSystemManager::SetEnemyBlockPoints);
    t.Operation("SetTimeBonusPoints", &PointSystemManager::SetTimeBonusPoints);
    t.Operation("OpenResultScreen", &PointSystemManager::OpenResultScreen);
    t.Operation("LoadUIScoreCanvas", &PointSystemManager::LoadUIScoreCanvas);
    t.Operation("ActiveResultScreen", &PointSystemManager::ActiveResultScreen);
    t.Operation("LevelIsComplete", &PointSystemManager::LevelIsComplete);
}

TESSERA_REFLECT(UIPoitSystemController) {
    t.Field("pointSystem", &UIPoitSystemController::pointSystem);
    t.Field("Scores", &UIPoitSystemController::Scores);
    t.Field("cubesCollected", &UIPoitSystemController::cubesCollected);
    t.Field("gold", &UIPoitSystemController::gold);
    t.Field("level", &UIPoitSystemController::level);
    t.Field("dificulty", &UIPoitSystemController::dificulty);
    t.Field("overAllScore", &UIPoitSystemController::overAllScore);
    t.Field("highscoreFlag", &UIPoitSystemController::highscoreFlag);
    t.Operation("GetScores", &UIPoitSystemController::GetScores);
}

TESSERA_REFLECT(LoadLevelAdditive) {}

namespace {
bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
} // namespace

// --- the score manager ---

void PointSystemManager::Awake() {
    // Registered in Awake so that lookups made in another component's Start, such as the bridge's
    // below, can find it.
    Locator::Add(this, true);
}

void PointSystemManager::Start() {
    player = Locator::Get<FPSPlayer>();
    launchController = Locator::Get<LaunchController>();
    StartSystem();
}

// The difficulty service is taken from the launch controller's own object. All three references
// are needed to go on; otherwise the stored scores and the finish bonus are skipped with a
// warning.
void PointSystemManager::StartSystem() {
    if (launchController)
        dynamicDifficulty = launchController->GetComponent<DynamicDifficultyManager>();
    if (!player || !launchController || !dynamicDifficulty) {
        engine::LogWarning("PointSystemManager: no player, launch settings or difficulty "
                           "service; the stored scores and the finish bonus are not read",
                           this);
        return;
    }
    // The level has to be known before the finish bonus, which is looked up by it.
    GetSavedScores();
    GetCurrentLevel();
    SetLevelFinishBonus();
}

void PointSystemManager::GetSavedScores() {
    highScore = GetHighScore();
    overallScore = GetOverallScore();
}

// Scenes whose name contains one of the three special words count as level 1; for others the
// number is read from the sixth character on.
void PointSystemManager::GetCurrentLevel() {
    const std::string& name = SceneManagement::Name();
    engine::Log(engine::StringFormat("Level name: {0}", name), this);
    if (Contains(name, "Sniper") || Contains(name, "Horde_Woods") || Contains(name, "Linear")) {
        currentLevel = 1;
    } else {
        // "Level3" gives 3. A scene whose name does not go on with a number is not a level;
        // it keeps level 0 instead of failing.
        int number = 0;
        // The first five characters are skipped without being compared with "Level". A name of
        // five characters or fewer leaves an empty range, which from_chars reports as an error.
        const char* first = name.size() > 5 ? name.data() + 5 : name.data() + name.size();
        const char* last = name.data() + name.size();
        const auto [end, error] = std::from_chars(first, last, number);
        // The number must reach the end of the name: "Level12" gives 12, while "Level3b" stops
        // early and falls back to 0. A number too large for an int is an error as well.
        if (error != std::errc() || end != last) {
            engine::LogWarning("PointSystemManager: \"" + name +
                                   "\" carries no level number; level 0 is used",
                               this);
            number = 0;
        }
        currentLevel = number;
    }
    engine::Log("Current level:" + std::to_string(currentLevel), this);
}

// The clamp changes currentLevel itself, so a level of 7 becomes 5 and reads entry 5. A table too
// short for the index gives a bonus of 0 instead of a read past its end.
void PointSystemManager::SetLevelFinishBonus() {
    currentLevel = std::clamp(currentLevel, 0, 5);
    const auto index = static_cast<std::size_t>(currentLevel);
    LevelFinishBonus = index < PointsForLevel.size() ? PointsForLevel[index] : 0;
}

// Counts the block and adds its points separately, so the count can be shown apart from the score.
void PointSystemManager::SetEnemyBlockPoints() {
    EnemyBlocksCollected += 1;
    CollectingEnemyBlocks += PointsForEnemyBlock;
}

// The final sum of the level, done while doItOnce is still true; later calls return at once, so
// neither the bonuses nor the result screen are repeated. The time bonus comes first, then the
// difficulty bonus that builds on it, then the total.
void PointSystemManager::SetTimeBonusPoints() {
    if (!doItOnce)
        return;
    doItOnce = false;
    GetCurrentLevel(); // logged again; the finish bonus keeps its start value

    // Time left on the countdown in seconds: 1 minute 30 gives 90. Without a player it is 0, and
    // so is the time bonus.
    const int remaining =
        player ? player->CountingDownMinutes() * 60 + player->CountingDownSeconds() : 0;
    const float share = static_cast<float>(remaining) / 100.0f;
    // Each remaining second is worth one percent of blocks plus finish bonus. With 200 + 300
    // points and 90 seconds left, the share is 0.9 and the bonus 450; more than 100 seconds pays
    // more than the base itself.
    TimeCompletionBonus = engine::Mathf::RoundToInt(
        share * static_cast<float>(CollectingEnemyBlocks + LevelFinishBonus));
    SetDifficultyBonus();
    SetTotalPoints();
    OpenResultScreen();
}

// Adds nothing for 0, a quarter of the sum for 1 and the whole sum again for 2. A sum of 950 gives
// 0, 237 (237.5 with the fraction cut off) or 950. Without the service, the level already held in
// dificultyLevel is used.
void PointSystemManager::SetDifficultyBonus() {
    if (dynamicDifficulty)
        dificultyLevel = dynamicDifficulty->m_DifficultySetting;
    const int sum = CollectingEnemyBlocks + LevelFinishBonus + TimeCompletionBonus;
    switch (dificultyLevel) {
    case 0:
        DifficultyBonus = 0;
        break;
    case 1:
        DifficultyBonus = static_cast<int>(static_cast<float>(sum) * 0.25f);
        break;
    case 2:
        DifficultyBonus = sum;
        break;
    // An unknown difficulty leaves the bonus at the value it had.
    default:
        break;
    }
}

// Expects all four parts to be final. 200 + 300 + 450 + 237 makes 1187 points, and one percent of
// that, rounded, is 12 gold.
void PointSystemManager::SetTotalPoints() {
    TotalPoints = CollectingEnemyBlocks + LevelFinishBonus + TimeCompletionBonus + DifficultyBonus;
    Gold = engine::Mathf::RoundToInt(static_cast<float>(TotalPoints) * 0.01f);
    // Only a strictly higher total is stored and flagged; equalling the record changes nothing.
    if (TotalPoints > highScore) {
        highScore = TotalPoints;
        isHighScore = true;
        SetHighScore(highScore);
    }
}

// A missing key reads as 0, so a first run starts without a record.
int PointSystemManager::GetHighScore() const {
    return engine::PlayerPrefs::GetInt("HighScore", 0);
}
int PointSystemManager::GetOverallScore() const {
    return engine::PlayerPrefs::GetInt("OverallScore", 0);
}
void PointSystemManager::SetHighScore(int value) {
    engine::PlayerPrefs::SetInt("HighScore", value);
}
void PointSystemManager::SetOverallScore(int value) {
    engine::PlayerPrefs::SetInt("OverallScore", value);
}

void PointSystemManager::OpenResultScreen() {
    if (resultScreen)
        resultScreen->Open();
    else
        engine::LogWarning("PointSystemManager: no result screen to open", this);
}

// Loaded additively, so the level stays in place beneath the score scene.
void PointSystemManager::LoadUIScoreCanvas() {
    SceneManagement::Load(kScoreScene, engine::LoadSceneMode::Additive);
}

// The method is given by name, so renaming LevelIsComplete means changing this string too.
void PointSystemManager::ActiveResultScreen() {
    Invoke("LevelIsComplete", 5);
}

// --- the bridge ---

void UIPoitSystemController::Awake() {
    Locator::Add(this, true);
}

void UIPoitSystemController::Start() {
    pointSystem = Locator::Get<PointSystemManager>();
    GetScores();
}

// Takes a snapshot: points that change afterwards show up only when this is called again. Without
// a manager the values held so far stay.
void UIPoitSystemController::GetScores() {
    const PointSystemManager* points = pointSystem.get();
    if (!points)
        return;
    // The order is fixed, as Score picks by position: 0 blocks, 1 finish, 2 time, 3 difficulty, 4
    // total.
    Scores = {points->CollectingEnemyBlocks, points->LevelFinishBonus, points->TimeCompletionBonus,
              points->DifficultyBonus, points->TotalPoints};
    level = points->currentLevel;
    dificulty = points->dificultyLevel;
    cubesCollected = points->EnemyBlocksCollected;
    gold = points->Gold;
    highscoreFlag = points->isHighScore;
    overAllScore = points->overallScore;
}

// An index outside the list gives 0, which also covers a call made while the list is still empty.
int UIPoitSystemController::Score(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < Scores.size()
               ? Scores[static_cast<std::size_t>(index)]
               : 0;
}

// --- the additive load ---

void LoadLevelAdditive::Start() {
    // Brings in the same score scene as LoadUIScoreCanvas, but as soon as this component starts.
    SceneManagement::Load(PointSystemManager::kScoreScene, engine::LoadSceneMode::Additive);
}

} // namespace game

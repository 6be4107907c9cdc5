/*
 * Drives the level selection screen from the stored progress to the load of the chosen level.
 * Start reads PlayerPrefs to unlock markers, set the light's mask and fill in the stars. The
 * button operations then change level and selectedDifficulty, which StartLevel and its routine
 * read at the end. The camera animator follows through the integer selectedLevel, which is set to
 * 0 when the panel closes and between two levels. alreadyPlayShowInfo records that the info panel
 * is open; SetLevel turns the platform colliders off when it opens the panel, and CloseInfoCanvas
 * turns them on again.
 */
#include "flow/new_level_select_manager.h"

#include <string>

#include "core/locator.h"
#include "core/scene_management.h"
#include "economy/leaderboards.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "flow/dynamic_difficulty_manager.h"
#include "flow/level_info_manager.h"
#include "flow/level_selected.h"
#include "flow/show_object.h"
#include "flow/ui_loading.h"
#include "flow/ui_manager.h"

namespace game {

namespace {

// These names serve both to register the routines and to start them, so the two uses can't drift
// apart.
constexpr const char* kStartNewAnimation = "StartNewAnimation";
constexpr const char* kWaitAndStartLevel = "WaitAndStartLevel";
constexpr float kSelectedScale = 1.3f;

struct LevelSelectInstance {
    engine::Ref<NewLevelSelectManager> instance;
};

// The reference is kept in the state of the current engine context instead of a static variable,
// so it belongs to that context.
LevelSelectInstance& Slot() {
    return engine::Context::Current().State<LevelSelectInstance>();
}

// Builds the numbered preference keys: "levelStars" and 3 give "levelStars3". Changing a prefix
// would cut the screen off from progress already saved.
std::string Key(const char* prefix, int level) {
    return prefix + std::to_string(level);
}

// Writes 0 only where the key is absent, so saved progress is never overwritten.
void CreateWhenAbsent(const std::string& key) {
    if (!engine::PlayerPrefs::HasKey(key))
        engine::PlayerPrefs::SetInt(key, 0);
}

// The look of one difficulty button: its picture's colour, its outline's colour and its size.
void Style(engine::GameObject* button, const engine::Color& color, const engine::Color& outline,
           float scale) {
    // An empty button reference is skipped, and the picture and the outline are each optional.
    if (!button)
        return;
    button->transform()->SetLocalScale({scale, scale, scale});
    if (auto* image = button->GetComponent<engine::ui::Image>())
        image->SetColor(color);
    if (auto* edge = button->GetComponent<engine::ui::Outline>())
        edge->effectColor = outline;
}

} // namespace

TESSERA_REFLECT(NewLevelSelectManager) {
    t.Field("platformsCollider", &NewLevelSelectManager::platformsCollider);
    t.Field("levelInfoManager", &NewLevelSelectManager::levelInfoManager);
    t.Field("cameraAnimator", &NewLevelSelectManager::cameraAnimator);
    t.Field("missionInfoAnimator", &NewLevelSelectManager::missionInfoAnimator);
    t.Field("timeToStartNewAnimation", &NewLevelSelectManager::timeToStartNewAnimation);
    t.Field("sceneLight", &NewLevelSelectManager::sceneLight);
    t.Field("layerMasks", &NewLevelSelectManager::layerMasks);
    t.Field("levelsInScene", &NewLevelSelectManager::levelsInScene);
    t.Field("unlockedAnimations", &NewLevelSelectManager::unlockedAnimations);
    t.Field("leaderboardData", &NewLevelSelectManager::leaderboardData);
    t.Field("UIScores", &NewLevelSelectManager::UIScores);
    t.Field("UIRanks", &NewLevelSelectManager::UIRanks);
    t.Field("rankTrophyImgs", &NewLevelSelectManager::rankTrophyImgs);
    t.Field("standardMedal", &NewLevelSelectManager::standardMedal);
    t.Field("goldenTrophy", &NewLevelSelectManager::goldenTrophy);
    t.Field("silverTrophy", &NewLevelSelectManager::silverTrophy);
    t.Field("bronzeTrophy", &NewLevelSelectManager::bronzeTrophy);
    t.Field("starsSprites", &NewLevelSelectManager::starsSprites);
    t.Field("starsLevel1", &NewLevelSelectManager::starsLevel1);
    t.Field("starsLevel2", &NewLevelSelectManager::starsLevel2);
    t.Field("starsLevel3", &NewLevelSelectManager::starsLevel3);
    t.Field("starsLevel4", &NewLevelSelectManager::starsLevel4);
    t.Field("starsLevel5", &NewLevelSelectManager::starsLevel5);
    t.Field("starsLevel6", &NewLevelSelectManager::starsLevel6);
    t.Field("difficultyButtons", &NewLevelSelectManager::difficultyButtons);
    t.Field("difficultyBtnSelectedColor", &NewLevelSelectManager::difficultyBtnSelectedColor);
    t.Field("difficultyOutlineSelectedColor",
            &NewLevelSelectManager::difficultyOutlineSelectedColor);
    t.Field("difficultyBtnNormalColor", &NewLevelSelectManager::difficultyBtnNormalColor);
    t.Field("difficultyOutlineNormalColor", &NewLevelSelectManager::difficultyOutlineNormalColor);
    t.Field("earnedCubes", &NewLevelSelectManager::earnedCubes);
    t.Field("level", &NewLevelSelectManager::level);
    t.Field("alreadyPlayShowInfo", &NewLevelSelectManager::alreadyPlayShowInfo);
    t.Field("selectedDifficulty", &NewLevelSelectManager::selectedDifficulty);
    t.Field("dynamicDifficultyManager", &NewLevelSelectManager::dynamicDifficultyManager);
    t.Field("uiManager", &NewLevelSelectManager::uiManager);
    t.Operation("SetLevel", &NewLevelSelectManager::SetLevel);
    t.Operation("NextLevel", &NewLevelSelectManager::NextLevel);
    t.Operation("PreviousLevel", &NewLevelSelectManager::PreviousLevel);
    t.Operation("CloseInfoCanvas", &NewLevelSelectManager::CloseInfoCanvas);
    t.Operation("SelectEasyMode", &NewLevelSelectManager::SelectEasyMode);
    t.Operation("SelectMediumMode", &NewLevelSelectManager::SelectMediumMode);
    t.Operation("SelectHardMode", &NewLevelSelectManager::SelectHardMode);
    t.Operation("ReturnBtnToNormal", &NewLevelSelectManager::ReturnBtnToNormal);
    t.Operation("StartLevel", &NewLevelSelectManager::StartLevel);
    t.Operation("BackToMenu", &NewLevelSelectManager::BackToMenu);
    t.Operation("GetLeaderboardData", &NewLevelSelectManager::GetLeaderboardData);
    t.Operation("ShowCubes", &NewLevelSelectManager::ShowCubes);
    t.Operation("PlayShowInfo", &NewLevelSelectManager::PlayShowInfo);
    t.Operation("ShowCollider", &NewLevelSelectManager::ShowCollider);
    t.Operation("HideCollider", &NewLevelSelectManager::HideCollider);
    t.Routine(kStartNewAnimation, &NewLevelSelectManager::StartNewAnimation);
    t.Routine(kWaitAndStartLevel, &NewLevelSelectManager::WaitAndStartLevel);
}

NewLevelSelectManager* NewLevelSelectManager::instance() {
    return Slot().instance.get();
}

// The first manager to wake takes the slot; a later one leaves it alone while the first still
// exists.
void NewLevelSelectManager::Awake() {
    if (!Slot().instance)
        Slot().instance = this;
}

void NewLevelSelectManager::OnDestroy() {
    // Only the registered manager empties the slot, so destroying another one leaves instance()
    // working.
    if (Slot().instance.get() == this)
        Slot().instance = {};
}

// Maps a level number, counted from 1, to its row of stars. Start dereferences the result for
// every number up to kLevels without a test, so raising kLevels past 6 needs a new row and a new
// case here.
std::vector<engine::Ref<engine::ui::Image>>* NewLevelSelectManager::Stars(int shown) {
    switch (shown) {
    case 1:
        return &starsLevel1;
    case 2:
        return &starsLevel2;
    case 3:
        return &starsLevel3;
    case 4:
        return &starsLevel4;
    case 5:
        return &starsLevel5;
    case 6:
        return &starsLevel6;
    default:
        return nullptr;
    }
}

void NewLevelSelectManager::Start() {
    // The keys start at level 2; level 1 gets none.
    for (int k = 2; k <= kLevels; ++k)
        CreateWhenAbsent(Key("UnlockedLevel", k));
    CreateWhenAbsent("GameFinished");

    // The two differ when there are gaps: with levels 1 and 3 unlocked, unlocked ends at 2 and
    // highest at 3. The light goes by the count, the animation by the highest number.
    int unlocked = 0;
    int highest = 0;
    for (int k = 1; k <= kLevels; ++k) {
        if (engine::PlayerPrefs::GetInt(Key("levelUnlocked", k)) == 1) {
            // Level k has its marker at index k - 1. The list may be shorter than kLevels or have
            // empty places, and such a level still counts as unlocked.
            if (k - 1 < static_cast<int>(levelsInScene.size()) && levelsInScene[k - 1])
                levelsInScene[k - 1]->UnlockLevel();
            ++unlocked;
            highest = k;
        }
        if (engine::Light* light = sceneLight.get()) {
            // The mask is set on each turn and the last one in range stays. With only levels 1 and
            // 2 unlocked, index 1 is applied first and index 2 from then on; with nothing
            // unlocked, index 0 remains.
            if (unlocked < static_cast<int>(layerMasks.size()))
                light->SetCullingMask(layerMasks[static_cast<std::size_t>(unlocked)]);
        }
    }

    // Stays -1 when nothing is to be shown. No unlocked level gives index 0, a highest level of 3
    // gives index 2, and 6 gives index 5 as long as GameFinished is 0. A highest level of 1
    // matches no case.
    int animation = -1;
    if (highest == 0)
        animation = 0;
    else if (highest >= 2 && highest <= 5)
        animation = highest - 1;
    else if (highest == 6 && engine::PlayerPrefs::GetInt("GameFinished") == 0)
        animation = 5;
    if (animation >= 0 && animation < static_cast<int>(unlockedAnimations.size()))
        ShowObject(unlockedAnimations[static_cast<std::size_t>(animation)], true);

    // Every star starts empty: the loop runs over the first level's row and uses the same
    // places in the other five.
    engine::Sprite* empty = starsSprites.empty() ? nullptr : starsSprites[0].get();
    // Index 0 is the empty star and index 1 the earned one. A list that is too short gives a null
    // sprite instead of a read past its end.
    engine::Sprite* earned = starsSprites.size() > 1 ? starsSprites[1].get() : nullptr;
    for (std::size_t i = 0; i < starsLevel1.size(); ++i) {
        for (int k = 1; k <= kLevels; ++k) {
            std::vector<engine::Ref<engine::ui::Image>>& row = *Stars(k);
            if (i < row.size() && row[i])
                row[i]->SetSprite(empty);
        }
    }
    for (int k = 1; k <= kLevels; ++k) {
        const int stars = engine::PlayerPrefs::GetInt(Key("levelStars", k));
        // Only 1 to 3 counts as a rating; any other stored number leaves the row empty.
        if (stars < 1 || stars > 3)
            continue;
        std::vector<engine::Ref<engine::ui::Image>>& row = *Stars(k);
        // With 2 stars stored, places 0 and 1 get the earned sprite and the third keeps the empty
        // one. The row's size is checked too, as rows may differ in length.
        for (int s = 0; s < stars && s < static_cast<int>(row.size()); ++s) {
            if (row[static_cast<std::size_t>(s)])
                row[static_cast<std::size_t>(s)]->SetSprite(earned);
        }
    }

    // The normal colours are read from the first button, so this has to happen before
    // SelectMediumMode restyles the buttons. Run later, it could pick up colours that the styling
    // itself had applied.
    if (!difficultyButtons.empty()) {
        if (engine::GameObject* easy = difficultyButtons[0].get()) {
            if (auto* image = easy->GetComponent<engine::ui::Image>())
                difficultyBtnNormalColor = image->color();
            if (auto* edge = easy->GetComponent<engine::ui::Outline>())
                difficultyOutlineNormalColor = edge->effectColor;
        }
    }
    // Needs the normal colours just read, because it resets every button before it marks the
    // medium one.
    SelectMediumMode();

    ShowCubes();
    dynamicDifficultyManager = Locator::Get<DynamicDifficultyManager>();
    uiManager = Locator::Get<UIManager>();
}

void NewLevelSelectManager::SetSelectedLevel(int value) {
    if (engine::Animator* animator = cameraAnimator.get())
        animator->SetInteger("selectedLevel", value);
}

// Passes on the marker's own state; a level without a marker counts as locked, so SetInfo still
// gets an answer.
bool NewLevelSelectManager::MarkerLocked(int shown) const {
    const int i = shown - 1;
    if (i < 0 || i >= static_cast<int>(levelsInScene.size()) || !levelsInScene[i])
        return true;
    return levelsInScene[static_cast<std::size_t>(i)]->GetState();
}

void NewLevelSelectManager::SetLevel(int chosen) {
    // Refused before anything changes, so a wrong number from a scene event leaves level, camera
    // and panel as they are.
    if (chosen < 1 || chosen > kLevels) {
        engine::LogWarning("NewLevelSelectManager.SetLevel: no level " + std::to_string(chosen),
                           this);
        return;
    }
    level = chosen;
    SetSelectedLevel(chosen);
    if (LevelInfoManager* info = levelInfoManager.get())
        info->SetInfo(chosen, MarkerLocked(chosen));
    // The panel opens on the first choice only. Choosing another level while it is open just
    // changes its contents, until CloseInfoCanvas clears the flag. The colliders go off so that
    // platforms behind the panel don't take clicks.
    if (!alreadyPlayShowInfo) {
        alreadyPlayShowInfo = true;
        PlayShowInfo();
        SetPlatformColliders(false);
    }
}

void NewLevelSelectManager::NextLevel() {
    SetSelectedLevel(0);
    // Wraps around at the end: after kLevels comes 1.
    level = level >= kLevels ? 1 : level + 1;
    StartRoutine(kStartNewAnimation);
}

void NewLevelSelectManager::PreviousLevel() {
    SetSelectedLevel(0);
    // Wraps the other way: from 1 it goes to kLevels.
    level = level < 2 ? kLevels : level - 1;
    StartRoutine(kStartNewAnimation);
}

// Shows the level chosen by NextLevel or PreviousLevel once the camera has had its time at 0.
// level is read after the wait, so two quick steps from 2 to 4 make both routines show 4, not 3
// and then 4.
engine::Routine NewLevelSelectManager::StartNewAnimation() {
    co_await engine::WaitForSeconds{timeToStartNewAnimation};
    SetSelectedLevel(level);
    if (LevelInfoManager* info = levelInfoManager.get())
        info->SetInfo(level, MarkerLocked(level));
    // A new level starts from medium; the difficulty picked for the previous one isn't carried
    // over.
    SelectMediumMode();
}

// Undoes what SetLevel did when it opened the panel. Clearing the flag matters most: while it is
// set, the next SetLevel would neither show the panel nor turn the colliders off.
void NewLevelSelectManager::CloseInfoCanvas() {
    if (engine::Animator* animator = missionInfoAnimator.get())
        animator->SetTrigger("hideInfo");
    SetSelectedLevel(0);
    SetPlatformColliders(true);
    alreadyPlayShowInfo = false;
    SelectMediumMode();
}

void NewLevelSelectManager::SelectMode(int index) {
    // Every button is reset first, so at most one stays enlarged and coloured as selected.
    ReturnBtnToNormal();
    if (index < static_cast<int>(difficultyButtons.size())) {
        Style(difficultyButtons[static_cast<std::size_t>(index)].get(), difficultyBtnSelectedColor,
              difficultyOutlineSelectedColor, kSelectedScale);
    }
    // Stored even when the list has no button at that index, because StartLevel passes this number
    // on: 0 easy, 1 medium, 2 hard.
    selectedDifficulty = index;
}

void NewLevelSelectManager::SelectEasyMode() {
    SelectMode(0);
}
void NewLevelSelectManager::SelectMediumMode() {
    SelectMode(1);
}
void NewLevelSelectManager::SelectHardMode() {
    SelectMode(2);
}

void NewLevelSelectManager::ReturnBtnToNormal() {
    for (const engine::Ref<engine::GameObject>& button : difficultyButtons)
        Style(button.get(), difficultyBtnNormalColor, difficultyOutlineNormalColor, 1);
}

void NewLevelSelectManager::StartLevel() {
    if (engine::Animator* animator = missionInfoAnimator.get())
        animator->SetTrigger("finishInfo");
    // Start may have found no manager, so the lookup is tried once more. If there is still none,
    // the level starts without the difficulty being passed on.
    if (!dynamicDifficultyManager)
        dynamicDifficultyManager = Locator::Get<DynamicDifficultyManager>();
    // The difficulty is handed over before the routine starts, so it is set by the time the level
    // begins to load.
    if (DynamicDifficultyManager* difficulty = dynamicDifficultyManager.get())
        difficulty->DifficultySelected(selectedDifficulty);
    StartRoutine(kWaitAndStartLevel);
}

engine::Routine NewLevelSelectManager::WaitAndStartLevel() {
    // Gives the finishInfo animation a second before the load begins.
    co_await engine::WaitForSeconds{1.0f};
    if (!uiManager)
        uiManager = Locator::Get<UIManager>();
    // level is read after the wait; 3 gives "Level3", and a scene of exactly that name has to
    // exist.
    const std::string scene = "Level" + std::to_string(level);
    UIManager* root = uiManager.get();
    // The loading screen is optional: without a root or a loader the same scene is loaded
    // directly, and a warning is logged.
    if (UILoading* loading = root ? root->Loader() : nullptr) {
        loading->LoadAsync(scene);
    } else {
        engine::LogWarning("NewLevelSelectManager: no interface root with a loading screen; " +
                               scene + " loads without one",
                           this);
        SceneManagement::LoadAsync(scene);
    }
}

void NewLevelSelectManager::BackToMenu() {
    SceneManagement::Load("Menu");
}

void NewLevelSelectManager::GetLeaderboardData() {
    engine::Log("Getting leaderboard data to the UI", this);
    const LeaderboardUserDataManager* source = leaderboardData.get();
    if (!source)
        return;
    // References avoid copying the lists; the loop only reads them.
    const std::vector<std::string>& scores = source->scores;
    const std::vector<std::string>& ranks = source->ranks;
    // A row the leaderboard has no entry for keeps what it shows.
    for (std::size_t i = 0; i < UIScores.size() && i < scores.size() && i < ranks.size(); ++i) {
        if (engine::ui::Text* score = UIScores[i].get())
            score->SetText(scores[i]);
        if (i < UIRanks.size() && UIRanks[i])
            UIRanks[i]->SetText(ranks[i]);
        // Ranks are strings and must match exactly: "1", "2" and "3" earn a trophy, "10" doesn't.
        const engine::Ref<engine::Sprite>* trophy = ranks[i] == "1"   ? &goldenTrophy
                                                    : ranks[i] == "2" ? &silverTrophy
                                                    : ranks[i] == "3" ? &bronzeTrophy
                                                                      : nullptr;
        // Other ranks keep their picture and medal as they are; the score and rank texts are
        // already set.
        if (!trophy)
            continue;
        if (i < rankTrophyImgs.size() && rankTrophyImgs[i]) {
            rankTrophyImgs[i]->SetSprite(trophy->get());
            rankTrophyImgs[i]->gameObject()->SetActive(true);
        }
        // The trophy takes the place of the standard medal in the same row.
        if (i < standardMedal.size())
            ShowObject(standardMedal[i], false);
    }
}

// Reads the stored number on each call and doesn't follow later changes, so it has to be called
// again after CubesPickup changes.
void NewLevelSelectManager::ShowCubes() {
    if (engine::ui::Text* text = earnedCubes.get())
        text->SetText(std::to_string(engine::PlayerPrefs::GetInt("CubesPickup")));
}

void NewLevelSelectManager::PlayShowInfo() {
    if (engine::Animator* animator = missionInfoAnimator.get())
        animator->SetTrigger("showInfo");
}

// Switches only the collider components, so the platforms stay visible while they can't be hit.
// Empty entries are skipped.
void NewLevelSelectManager::SetPlatformColliders(bool on) {
    for (const engine::Ref<engine::BoxCollider>& collider : platformsCollider) {
        if (engine::BoxCollider* box = collider.get())
            box->SetEnabled(on);
    }
}

// Leaves alreadyPlayShowInfo alone, so calling it while the panel is open makes the platforms
// clickable behind it.
void NewLevelSelectManager::ShowCollider() {
    SetPlatformColliders(true);
}
void NewLevelSelectManager::HideCollider() {
    SetPlatformColliders(false);
}

} // namespace game

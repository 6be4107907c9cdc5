#pragma once
// The level select: six levels as platforms in a small world. Tapping a platform (or stepping
// with next and previous) flies the camera there and opens the info panel, with a choice of easy,
// medium or hard; playing loads "Level" + number behind the loading screen. Unlocks and stars
// come from the keys the level end writes: "levelUnlocked{n}" and "levelStars{n}".

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"

namespace game {

class DynamicDifficultyManager;
class LeaderboardUserDataManager;
class LevelInfoManager;
class LevelSelected;
class UIManager;

class NewLevelSelectManager : public engine::Behaviour {
    TESSERA_TYPE(NewLevelSelectManager, engine::Behaviour)
public:
    static constexpr int kLevels = 6;

    // The first manager created while none is alive; nullptr when there is none.
    static NewLevelSelectManager* instance();

    std::vector<engine::Ref<engine::BoxCollider>> platformsCollider; // off while the panel is open
    engine::Ref<LevelInfoManager> levelInfoManager;
    engine::Ref<engine::Animator> cameraAnimator; // int "selectedLevel": 0 overview, 1..6 a level
    engine::Ref<engine::Animator> missionInfoAnimator; // "showInfo", "hideInfo", "finishInfo"
    float timeToStartNewAnimation = 0.5f;  // seconds between leaving one level and the next
    engine::Ref<engine::Light> sceneLight; // its culling mask shows the unlocked world
    std::vector<int> layerMasks;           // by number of unlocked levels, 0..6
    std::vector<engine::Ref<LevelSelected>> levelsInScene;           // marker of level n at n - 1
    std::vector<engine::Ref<engine::GameObject>> unlockedAnimations; // by highest unlocked level
    engine::Ref<LeaderboardUserDataManager> leaderboardData;      // its scores and ranks, per row
    std::vector<engine::Ref<engine::ui::Text>> UIScores, UIRanks; // one per leaderboard row
    std::vector<engine::Ref<engine::ui::Image>> rankTrophyImgs;   // trophy of each row
    std::vector<engine::Ref<engine::GameObject>> standardMedal;   // plain medal of each row
    engine::Ref<engine::Sprite> goldenTrophy, silverTrophy, bronzeTrophy; // ranks 1, 2, 3
    std::vector<engine::Ref<engine::Sprite>> starsSprites;                // [0] empty, [1] earned
    std::vector<engine::Ref<engine::ui::Image>> starsLevel1, starsLevel2, starsLevel3, starsLevel4,
        starsLevel5, starsLevel6;
    std::vector<engine::Ref<engine::GameObject>> difficultyButtons; // easy, medium, hard
    engine::Color difficultyBtnSelectedColor{1, 0.8f, 0.2f, 1};
    engine::Color difficultyOutlineSelectedColor{1, 1, 1, 1};
    engine::Color difficultyBtnNormalColor, difficultyOutlineNormalColor; // from the easy button
    engine::Ref<engine::ui::Text> earnedCubes;
    int level = 1;                    // level shown or chosen, 1..6
    bool alreadyPlayShowInfo = false; // the panel is open
    int selectedDifficulty = 1;       // 0 easy, 1 medium, 2 hard
    engine::Ref<DynamicDifficultyManager> dynamicDifficultyManager;
    engine::Ref<UIManager> uiManager;

    void SetLevel(int level);
    void NextLevel();
    void PreviousLevel();
    void CloseInfoCanvas();
    void SelectEasyMode();
    void SelectMediumMode();
    void SelectHardMode();
    void ReturnBtnToNormal();
    void StartLevel();
    void BackToMenu();
    // Called by the leaderboard component when its rows are in: fills each row's score and
    // rank, and gives ranks 1 to 3 their trophy in place of the plain medal.
    void GetLeaderboardData();
    void ShowCubes();
    void PlayShowInfo();
    void ShowCollider();
    void HideCollider();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine StartNewAnimation();
    engine::Routine WaitAndStartLevel();
    std::vector<engine::Ref<engine::ui::Image>>* Stars(int level);
    void SelectMode(int index);
    void SetPlatformColliders(bool on);
    void SetSelectedLevel(int value);
    bool MarkerLocked(int level) const;
};

} // namespace game

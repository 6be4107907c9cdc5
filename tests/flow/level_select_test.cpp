// The level select: unlocks, stars and the unlock animation from the stored progress, choosing a
// level and a difficulty in the info panel, stepping between levels, the arrival zoom and the
// start of the chosen level.

#include <string>

#include "core/data.h"
#include "economy/leaderboards.h"
#include "engine/anim/anim.h"
#include "engine/data/services.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/services/test_doubles.h"
#include "flow/dynamic_difficulty_manager.h"
#include "flow/level_info_manager.h"
#include "flow/level_lock_control.h"
#include "flow/level_selected.h"
#include "flow/level_selection_manager.h"
#include "flow/new_level_select_manager.h"
#include "flow/time_manager.h"
#include "tests/flow/front_end_fixture.h"

namespace game::front_end_testing {
namespace {

using ui_test::Child;
using ui_test::UIRig;

// Puts an animator on obj whose controller has just the given parameters and one empty layer. A
// test can then read back what the code under test set, with GetInteger or GetBool, without any
// real animation clips.
engine::Animator*
AnimatorWith(engine::GameObject* obj, const char* name,
             std::initializer_list<std::pair<const char*, engine::AnimatorControllerParameterType>>
                 parameters) {
    auto* controller = engine::RuntimeAnimatorController::Create(name);
    for (const auto& [parameter, type] : parameters)
        controller->AddParameter(parameter, type);
    controller->AddLayer("Base Layer");
    auto* animator = obj->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(controller);
    return animator;
}

// Creates a new 4x4 sprite on each call. The tests compare sprites by pointer, so two pictures
// that look alike still count as different ones.
engine::Sprite* Picture() {
    return engine::Sprite::Create(engine::Texture2D::Create(4, 4), engine::Rect(0, 0, 4, 4),
                                  {0.5f, 0.5f});
}

// Holds the hand-built scene and the helpers that read it. Build is called from each test body
// rather than from SetUp, because a test has to store its progress keys before the scene reads
// them.
class LevelSelectTest : public FrontEndTest {
protected:
    // The scene as its content lays it out, after the stored progress has been set.
    void Build() {
        rig = std::make_unique<UIRig>(context, false);
        // Objects are put together between BeginConstruction and EndConstruction and activated
        // only afterwards, so references and lists are filled in before ActivateTree runs.
        context.BeginConstruction();
        engine::GameObject* launch = engine::GameObject::Create("LaunchController");
        difficulty = launch->AddComponent<DynamicDifficultyManager>();
        context.EndConstruction();
        context.ActivateTree(*launch);
        // The launch object is made before the level select scene is entered, so it has to outlive
        // that scene change. Otherwise the difficulty pointer would dangle when a test reads it.
        engine::DontDestroyOnLoad(launch);
        Enter("LevelSelect");

        context.BeginConstruction();
        engine::GameObject* scene = engine::GameObject::Create("LevelSelect");
        records = scene->AddComponent<TimeManager>();
        // The three record lists are indexed by level - 1. Level 2 uses entry 1, which gives 2
        // minutes, 30 seconds and 12 enemies, and the panel test expects exactly those numbers in
        // its texts.
        records->m_MinutesToBeat = {3, 2, 4, 2, 1, 5};
        records->m_SecondsToBeat = {0, 30, 10, 5, 45, 0};
        records->m_EnemiesInLevel = {10, 12, 14, 16, 18, 20};
        manager = scene->AddComponent<NewLevelSelectManager>();
        zoom = scene->AddComponent<LevelSelectionManager>();
        // Stepping to another level waits this many seconds before the camera moves on. The step
        // test runs 0.55 s to get just past it, so change the two together.
        manager->timeToStartNewAnimation = 0.5f;
        manager->cameraAnimator =
            AnimatorWith(Child(scene, "Camera"), "Camera",
                         {{"selectedLevel", engine::AnimatorControllerParameterType::Int}});
        manager->missionInfoAnimator =
            AnimatorWith(Child(scene, "MissionInfo"), "Info",
                         {{"showInfo", engine::AnimatorControllerParameterType::Trigger},
                          {"hideInfo", engine::AnimatorControllerParameterType::Trigger},
                          {"finishInfo", engine::AnimatorControllerParameterType::Trigger}});
        light = Child(scene, "Sun")->AddComponent<engine::Light>();
        manager->sceneLight = light;
        // Entry n has its lowest n + 1 bits set. The entry used follows the number of stored
        // unlock keys, not the highest open level: no key gives 1, one key gives 3 and two keys
        // give 7.
        manager->layerMasks = {1, 3, 7, 15, 31, 63, 127};
        // Entry 0 is the empty star and entry 1 the earned one. EarnedStars relies on this order.
        manager->starsSprites = {Picture(), Picture()};
        for (int level = 1; level <= 6; ++level) {
            engine::GameObject* platform =
                Child(scene, ("Platform" + std::to_string(level)).c_str());
            auto* marker = platform->AddComponent<LevelSelected>();
            marker->level = level;
            // Only level 1 starts open. The others start locked and depend on their stored key to
            // open.
            marker->isLocked = level != 1;
            // The same marker goes into the manager's list and the zoom's list, both in level
            // order, so index level - 1 means the same platform in each.
            manager->levelsInScene.emplace_back(marker);
            zoom->levelSelectedList.emplace_back(marker);
            manager->platformsCollider.emplace_back(platform->AddComponent<engine::BoxCollider>());
            manager->unlockedAnimations.emplace_back(Child(platform, "Unlock", false));
            // The stars live in six separate members, so a table of pointers lets the loop pick
            // one by level. Pointers are needed because the images must be added to the manager's
            // own lists, not to copies.
            std::vector<engine::Ref<engine::ui::Image>>* row[] = {
                &manager->starsLevel1, &manager->starsLevel2, &manager->starsLevel3,
                &manager->starsLevel4, &manager->starsLevel5, &manager->starsLevel6};
            for (int s = 0; s < 3; ++s)
                row[level - 1]->emplace_back(
                    Child(platform, "Star")->AddComponent<engine::ui::Image>());
        }
        // The order fixes the difficulty index: 0 easy, 1 medium, 2 hard. selectedDifficulty and
        // Scale use the same numbers.
        for (const char* name : {"Easy", "Medium", "Hard"}) {
            engine::GameObject* button = Child(scene, name);
            button->AddComponent<engine::ui::Image>()->SetColor({0.2f, 0.2f, 0.2f, 1});
            button->AddComponent<engine::ui::Outline>()->effectColor = {0, 0, 0, 1};
            manager->difficultyButtons.emplace_back(button);
        }
        manager->earnedCubes = Child(scene, "Cubes")->AddComponent<engine::ui::Text>();
        engine::GameObject* panel = Child(scene, "InfoPanel");
        info = panel->AddComponent<LevelInfoManager>();
        info->levelNameTxt = Child(panel, "Name")->AddComponent<engine::ui::Text>();
        info->missionDescriptionTxt = Child(panel, "Mission")->AddComponent<engine::ui::Text>();
        info->permanentWeaponTxt = Child(panel, "Reward")->AddComponent<engine::ui::Text>();
        info->permanentWeaponImg = Child(panel, "Weapon")->AddComponent<engine::ui::Image>();
        info->levelsNameList = {"Village", "Quarry", "Harbour", "Forest", "Depot", "Summit"};
        info->difficulty = Child(panel, "DifficultyRow");
        info->nextBtn = Child(panel, "Play");
        settings = PlayerWeaponSettings::Load();
        // The position in this list ties a weapon to a level: AK47 is entry 1, the reward of level
        // 2. The locked and unlocked pictures below are looked up with the same index.
        settings->unlockables = {WeaponID::Shotgun, WeaponID::AK47, WeaponID::Sniper,
                                 WeaponID::GrenadeLauncher};
        info->playerWeaponSettings = settings;
        for (int i = 0; i < 6; ++i) {
            info->lockedWeaponsSprites.emplace_back(Picture());
            info->unlockedWeaponsSprites.emplace_back(Picture());
        }
        manager->levelInfoManager = info;
        context.EndConstruction();
        context.ActivateTree(*scene);
        // One frame runs before the test gets control, so the checks see the scene after its first
        // update.
        context.Step(kFrame);
    }

    int CameraLevel() const { return manager->cameraAnimator->GetInteger("selectedLevel"); }
    // Takes a zero-based index, unlike EarnedStars: animation 0 belongs to level 1 and animation 5
    // to level 6.
    bool Shown(int animation) const {
        return manager->unlockedAnimations[static_cast<std::size_t>(animation)]->activeSelf();
    }
    // Takes the level number from 1 to 6 and counts the stars showing the very sprite stored as
    // the earned one. An image with no sprite or the empty star counts as 0.
    int EarnedStars(int level) const {
        const std::vector<engine::Ref<engine::ui::Image>>* rows[] = {
            &manager->starsLevel1, &manager->starsLevel2, &manager->starsLevel3,
            &manager->starsLevel4, &manager->starsLevel5, &manager->starsLevel6};
        int earned = 0;
        for (const auto& star : *rows[level - 1])
            earned += star->sprite() == manager->starsSprites[1].get() ? 1 : 0;
        return earned;
    }
    // Reads the button's x scale, which is how the screen marks the choice: 1.3 for the selected
    // difficulty and 1 for the others.
    float Scale(int button) const {
        return manager->difficultyButtons[static_cast<std::size_t>(button)]
            ->transform()
            ->localScale()
            .x;
    }

    // Calling Build again replaces the rig and all the pointers below, so a test that loops over
    // cases must read them afresh after each call.
    std::unique_ptr<UIRig> rig;
    DynamicDifficultyManager* difficulty = nullptr;
    TimeManager* records = nullptr;
    NewLevelSelectManager* manager = nullptr;
    LevelSelectionManager* zoom = nullptr;
    LevelInfoManager* info = nullptr;
    engine::Light* light = nullptr;
    PlayerWeaponSettings* settings = nullptr;
};

TEST_F(LevelSelectTest, AFreshInstallShowsOnlyTheFirstLevelOpen) {
    Build();
    // GetState returns true for a locked level, so true is expected for levels 2 to 6 and false
    // for level 1.
    for (int level = 2; level <= 6; ++level)
        EXPECT_TRUE(manager->levelsInScene[level - 1]->GetState()) << level;
    EXPECT_FALSE(manager->levelsInScene[0]->GetState());
    EXPECT_EQ(light->cullingMask(), 1);
    // With no unlock key stored, the animation shown is that of level 1, the only open level.
    EXPECT_TRUE(Shown(0));
    for (int level = 1; level <= 6; ++level)
        EXPECT_EQ(EarnedStars(level), 0) << level;
    EXPECT_EQ(manager->selectedDifficulty, 1);
    EXPECT_FLOAT_EQ(Scale(1), 1.3f);
    // These keys are spelled "UnlockedLevel", not "levelUnlocked" as in the progress the other
    // tests store. Only their presence is checked here, not their value.
    for (int k = 2; k <= 6; ++k)
        EXPECT_TRUE(engine::PlayerPrefs::HasKey("UnlockedLevel" + std::to_string(k)));
    // The default of -1 tells a missing key from a stored 0, so the check passes only if the key
    // was really written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameFinished", -1), 0);
}

TEST_F(LevelSelectTest, StoredProgressUnlocksLightsAndFillsStars) {
    struct Case {
        std::vector<std::pair<std::string, int>> keys;
        int mask;      // the light's culling mask
        int animation; // the unlock animation shown; -1 none
    };
    // Mask and animation follow different rules. The mask counts the keys, while the animation
    // belongs to the highest unlocked level: keys 2 and 3 give mask 7 and animation 2, but key 6
    // alone gives mask 3 and animation 5. A stored GameFinished of 1 suppresses the animation and
    // leaves the mask alone.
    const Case cases[] = {
        // Level 3 finished on hard: level 4 opens.
        {{{"levelUnlocked4", 1}, {"levelStars3", 3}}, 3, 3},
        {{{"levelUnlocked2", 1}, {"levelUnlocked3", 1}, {"levelStars1", 2}}, 7, 2},
        {{{"levelUnlocked6", 1}}, 3, 5},
        {{{"levelUnlocked6", 1}, {"GameFinished", 1}}, 3, -1},
        // Level 1 alone never has a key; a stored 1 shows no animation.
        {{{"levelUnlocked1", 1}, {"levelStars2", 7}}, 3, -1},
    };
    for (const Case& c : cases) {
        // Clears the keys of the previous case and also those that Build itself wrote. A leftover
        // unlock key would raise the mask of the next case.
        engine::PlayerPrefs::DeleteAll();
        for (const auto& [key, value] : c.keys)
            engine::PlayerPrefs::SetInt(key, value);
        Build();
        EXPECT_EQ(light->cullingMask(), c.mask) << c.keys[0].first;
        // Checks all six, so a second animation shown by mistake fails too. With -1 no index
        // matches and every one must be hidden.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Shown(i), i == c.animation) << c.keys[0].first << " animation " << i;
        for (int level = 1; level <= 6; ++level) {
            // A missing key reads as 0 and gives no stars. A value outside 1 to 3 also gives none
            // rather than being cut down to 3: the stored 7 for level 2 must show 0.
            const int stored = engine::PlayerPrefs::GetInt("levelStars" + std::to_string(level));
            EXPECT_EQ(EarnedStars(level), stored >= 1 && stored <= 3 ? stored : 0) << level;
            const bool unlockedByKey =
                engine::PlayerPrefs::GetInt("levelUnlocked" + std::to_string(level)) == 1;
            // Level 1 is open whatever is stored. Any other level is open only when its own key is
            // exactly 1, so opening level 4 leaves levels 2 and 3 locked.
            EXPECT_EQ(manager->levelsInScene[level - 1]->GetState(), level != 1 && !unlockedByKey);
        }
    }
}

TEST_F(LevelSelectTest, ChoosingALevelOpensThePanelOnceAndLocksThePlatforms) {
    // AK47 is the reward of level 2, so that level must show the unlocked picture, while level 1,
    // whose Shotgun is still to be earned, shows the locked one.
    Data::WeaponUnlocked(WeaponID::AK47, true);
    Build();
    manager->SetLevel(2);
    EXPECT_EQ(CameraLevel(), 2);
    EXPECT_TRUE(manager->alreadyPlayShowInfo);
    EXPECT_TRUE(manager->missionInfoAnimator->GetBool("showInfo"));
    // While the panel is open the platforms' colliders are off, so they can't be hit behind it.
    // CloseInfoCanvas has to turn them on again, which the end of the test checks.
    for (const auto& collider : manager->platformsCollider)
        EXPECT_FALSE(collider->enabled());
    // A locked level can still be looked at: its name gets a suffix, and the difficulty row and
    // the play button are hidden so it can't be started.
    EXPECT_EQ(info->levelNameTxt->text(), "Quarry - Locked");
    EXPECT_EQ(info->missionDescriptionTxt->text(), "Defeat 12 enemies");
    EXPECT_EQ(info->permanentWeaponTxt->text(),
              "Finish the mission within 2:30 minutes and get this permanent weapon.");
    EXPECT_EQ(info->permanentWeaponImg->sprite(), info->unlockedWeaponsSprites[1].get());
    EXPECT_FALSE(info->difficulty->activeSelf());
    EXPECT_FALSE(info->nextBtn->activeSelf());

    // The trigger would otherwise stay set from the first call. Clearing it by hand means a set
    // trigger after the second SetLevel could only come from that call.
    manager->missionInfoAnimator->ResetTrigger("showInfo");
    manager->SetLevel(1);
    EXPECT_FALSE(manager->missionInfoAnimator->GetBool("showInfo"))
        << "already open: refilled only";
    EXPECT_EQ(info->levelNameTxt->text(), "Village");
    // The seconds are padded to two digits: 3 minutes and 0 seconds read 3:00.
    EXPECT_EQ(info->permanentWeaponTxt->text(),
              "Finish the mission within 3:00 minutes and get this permanent weapon.");
    EXPECT_EQ(info->permanentWeaponImg->sprite(), info->lockedWeaponsSprites[0].get());
    EXPECT_TRUE(info->difficulty->activeSelf());
    EXPECT_TRUE(info->nextBtn->activeSelf());

    manager->CloseInfoCanvas();
    // Level 0 is the camera's overview position, with no level selected.
    EXPECT_EQ(CameraLevel(), 0);
    EXPECT_FALSE(manager->alreadyPlayShowInfo);
    EXPECT_TRUE(manager->missionInfoAnimator->GetBool("hideInfo"));
    for (const auto& collider : manager->platformsCollider)
        EXPECT_TRUE(collider->enabled());
}

TEST_F(LevelSelectTest, StepsWrapAroundAndResetTheDifficultyToMedium) {
    Build();
    manager->SetLevel(6);
    // Hard is chosen first so that the later return to medium is a visible change. The choice is
    // accepted even though level 6 is locked.
    manager->SelectHardMode();
    EXPECT_EQ(manager->selectedDifficulty, 2);
    EXPECT_FLOAT_EQ(Scale(2), 1.3f);
    EXPECT_FLOAT_EQ(Scale(1), 1);
    manager->NextLevel();
    // Stepping works in two parts. The level number changes at once, here from 6 round to 1, and
    // the camera goes to 0. The new camera level, the panel's texts and the reset to medium come
    // only after the delay.
    EXPECT_EQ(manager->level, 1);
    EXPECT_EQ(CameraLevel(), 0) << "the camera leaves the level first";
    EXPECT_EQ(manager->selectedDifficulty, 2);
    StepSeconds(0.55);
    EXPECT_EQ(CameraLevel(), 1);
    EXPECT_EQ(info->levelNameTxt->text(), "Village");
    EXPECT_EQ(manager->selectedDifficulty, 1);
    EXPECT_FLOAT_EQ(Scale(1), 1.3f);
    EXPECT_FLOAT_EQ(Scale(2), 1);
    // Going back from level 1 wraps to 6, with the same delay before the camera and the panel
    // follow.
    manager->PreviousLevel();
    EXPECT_EQ(manager->level, 6);
    StepSeconds(0.55);
    EXPECT_EQ(CameraLevel(), 6);
    EXPECT_EQ(info->levelNameTxt->text(), "Summit - Locked");
}

TEST_F(LevelSelectTest, StartingALevelSetsTheDifficultyAndLoadsItASecondLater) {
    Build();
    manager->SetLevel(1);
    manager->SelectHardMode();
    manager->StartLevel();
    EXPECT_TRUE(manager->missionInfoAnimator->GetBool("finishInfo"));
    // The chosen index, 2 for hard, is handed to the difficulty manager on the launch object,
    // which outlives this scene, before the level begins to load.
    EXPECT_EQ(difficulty->GetDifficultyHighlight(), 2);
    // The two steps bracket the one-second delay: nothing is loading at 0.95 s, and the loading
    // screen is up by 1.05 s.
    StepSeconds(0.95);
    EXPECT_FALSE(rig->loading->gameObject()->activeSelf());
    StepSeconds(0.1);
    EXPECT_TRUE(rig->loading->gameObject()->activeSelf());
    EXPECT_GT(FramesUntilScene("Level1"), 0);
}

TEST_F(LevelSelectTest, TapsAreIgnoredWhileThePowerUpScreenIsOpen) {
    Build();
    LevelSelected* marker = manager->levelsInScene[2].get();
    // The same marker and tap are used twice, so the open canvas is the only difference between
    // the ignored tap and the accepted one.
    rig->ui->m_PowerUpCanvas->SetActive(true);
    engine::PointerEventData tap;
    marker->OnPointerClick(tap);
    EXPECT_FALSE(manager->alreadyPlayShowInfo);
    rig->ui->m_PowerUpCanvas->SetActive(false);
    marker->OnPointerClick(tap);
    EXPECT_TRUE(manager->alreadyPlayShowInfo);
    // Index 2 in the list is level 3. It is locked here, yet a tap still selects it and opens the
    // panel.
    EXPECT_EQ(manager->level, 3);
}

TEST_F(LevelSelectTest, ArrivingFromAFinishedLevelZoomsToIt) {
    struct Case {
        int comesFromMenu;
        int levelToZoom;
        int shown; // the camera's level afterwards
    };
    // The zoom needs ComesFromMenu set to 1 and a level from 1 to 6. Level 7 is past the last
    // platform and 0 names none, so both leave the camera at 0, as does a flag of 0 with a valid
    // level.
    for (const Case& c : {Case{1, 4, 4}, Case{1, 7, 0}, Case{1, 0, 0}, Case{0, 4, 0}}) {
        engine::PlayerPrefs::SetInt("ComesFromMenu", c.comesFromMenu);
        engine::PlayerPrefs::SetInt("LevelToZoom", c.levelToZoom);
        Build();
        // The zoom isn't applied during Build. The camera starts at 0 and moves to the level
        // within the next 0.15 s.
        EXPECT_EQ(CameraLevel(), 0);
        StepSeconds(0.15);
        EXPECT_EQ(CameraLevel(), c.shown) << c.comesFromMenu << " " << c.levelToZoom;
    }
}

TEST_F(LevelSelectTest, WithoutTheLevelRecordsThePanelKeepsItsTexts) {
    Build();
    manager->SetLevel(2);
    // Destroyed at once, so the next SetLevel already finds no records. The records pointer must
    // not be used after this line.
    engine::DestroyImmediate(records);
    manager->SetLevel(1);
    // The call for level 1 changes no name: the text of level 2 stays instead of turning into
    // "Village".
    EXPECT_EQ(info->levelNameTxt->text(), "Quarry - Locked");
}

} // namespace
} // namespace game::front_end_testing

namespace game::front_end_testing {
namespace {

// The older lock icons and level buttons read "levelUnlocked" + a build index counted from the
// menu's (2 in this build).
TEST_F(FrontEndTest, LegacyLocksAndButtonsFollowTheBuildIndexKeys) {
    Enter("Menu");
    context.BeginConstruction();
    engine::GameObject* services = engine::GameObject::Create("Services");
    services->AddComponent<Locator>();
    services->AddComponent<LaunchController>();
    engine::GameObject* panel = engine::GameObject::Create("Locks");
    auto* locks = panel->AddComponent<LevelLockControl>();
    for (int i = 0; i < 3; ++i)
        locks->locks.emplace_back(Child(panel, "Lock"));
    // No level number is set on the buttons. The object's name is what ties each one to its level,
    // and it is also the name of the scene that gets loaded.
    auto* third = engine::GameObject::Create("Level3")->AddComponent<LevelButton>();
    auto* first = engine::GameObject::Create("Level1")->AddComponent<LevelButton>();
    context.EndConstruction();
    for (engine::GameObject* obj : {services, panel, third->gameObject(), first->gameObject()})
        context.ActivateTree(*obj);
    // Loading Level3 later in the test would destroy this button with the menu scene, and it is
    // clicked after that.
    engine::DontDestroyOnLoad(first->gameObject());
    // In this build the key number is the level plus 3: levelUnlocked5 opens level 2, and level 3
    // needs levelUnlocked6.
    engine::PlayerPrefs::SetInt("levelUnlocked5", 1);
    context.Step(kFrame);
    EXPECT_FALSE(locks->locks[0]->activeSelf()) << "the first level is always open";
    EXPECT_FALSE(locks->locks[1]->activeSelf());
    // An active lock object means the level is still closed, so only the third icon remains.
    EXPECT_TRUE(locks->locks[2]->activeSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("locksChanged", -1), 0);

    engine::PointerEventData tap;
    third->OnPointerClick(tap);
    context.Step(kFrame);
    EXPECT_EQ(SceneManagement::Name(), "Menu") << "level 3 waits for its key, levelUnlocked6";
    // The launch settings published "EnginePro" = 1: the level loads in the background (there is
    // no loading screen here).
    EXPECT_TRUE(third->EnginePro);
    engine::PlayerPrefs::SetInt("levelUnlocked6", 1);
    third->OnPointerClick(tap);
    EXPECT_GT(FramesUntilScene("Level3"), 0);
    // The first level's button needs no key; without "EnginePro" it loads at once.
    first->EnginePro = false;
    // One frame is enough for the direct load, whereas the background load above is given as many
    // frames as it needs.
    first->OnPointerClick(tap);
    context.Step(kFrame);
    EXPECT_EQ(SceneManagement::Name(), "Level1");
}

} // namespace
} // namespace game::front_end_testing

namespace game::front_end_testing {
namespace {

TEST_F(LevelSelectTest, LeaderboardRanksOneToThreeEarnTheirTrophy) {
    Build();
    // The leaderboard component with the rows it would have loaded (it signs in as it wakes).
    engine::RecordingGameServices::Install().signInSucceeds = false;
    engine::GameObject* board = engine::GameObject::Create("Leaderboard");
    // Sign-in is made to fail before this component is added, because it signs in on waking. The
    // rows set by hand below are then the ones the manager reads.
    auto* data = board->AddComponent<LeaderboardUserDataManager>();
    manager->leaderboardData = data;
    manager->goldenTrophy = Picture();
    manager->silverTrophy = Picture();
    manager->bronzeTrophy = Picture();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* row = Child(board, "Row");
        manager->UIScores.emplace_back(Child(row, "Score")->AddComponent<engine::ui::Text>());
        manager->UIRanks.emplace_back(Child(row, "Rank")->AddComponent<engine::ui::Text>());
        // Each row starts with its trophy hidden and its medal shown. GetLeaderboardData has to
        // swap the two for a top rank and leave the others as they are.
        manager->rankTrophyImgs.emplace_back(
            Child(row, "Trophy", false)->AddComponent<engine::ui::Image>());
        manager->standardMedal.emplace_back(Child(row, "Medal"));
    }
    // Ranks are texts, and the whole text must match: "11" begins with the digit of first place
    // but earns no trophy. "2" gets silver and "3" gets bronze.
    data->scores = {"1200", "950", "400"};
    data->ranks = {"11", "2", "3"};
    manager->GetLeaderboardData();
    EXPECT_EQ(manager->UIScores[1]->text(), "950");
    EXPECT_EQ(manager->UIRanks[0]->text(), "11");
    EXPECT_FALSE(manager->rankTrophyImgs[0]->gameObject()->activeSelf()) << "rank 11: the medal";
    EXPECT_TRUE(manager->standardMedal[0]->activeSelf());
    EXPECT_TRUE(manager->rankTrophyImgs[1]->gameObject()->activeSelf());
    EXPECT_EQ(manager->rankTrophyImgs[1]->sprite(), manager->silverTrophy.get());
    EXPECT_FALSE(manager->standardMedal[1]->activeSelf());
    EXPECT_EQ(manager->rankTrophyImgs[2]->sprite(), manager->bronzeTrophy.get());
}

} // namespace
} // namespace game::front_end_testing

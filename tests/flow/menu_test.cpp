// The main menu's panel, the mode-select popup, the pre-level difficulty popup and the comic.

#include <string>

#include "core/data.h"
#include "core/player_weapon_settings.h"
#include "economy/analytics_manager.h"
#include "engine/data/services.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/services/test_doubles.h"
#include "flow/back_button.h"
#include "flow/comic_controller.h"
#include "flow/dynamic_difficulty_manager.h"
#include "flow/select_mode_controller.h"
#include "flow/time_manager.h"
#include "flow/ui_difficulty_selection.h"
#include "flow/ui_menu.h"
#include "tests/flow/front_end_fixture.h"

namespace game::front_end_testing {
namespace {

using ui_test::Child;
using ui_test::UIRig;

// A press and release over a touch button, as the pointer delivers them.
void Tap(UIButton* button) {
    // One event with nothing filled in serves both calls. They go straight to the button, with no
    // hit test, so a tap arrives even when the button is hidden; a test can therefore tell whether
    // the action behind it is still attached.
    engine::PointerEventData data;
    button->OnPointerDown(data);
    button->OnPointerUp(data);
}

// The plain pointers refer to objects owned by the engine and are null until BuildMenu has run, so
// every test calls it before using them.
class MenuTest : public FrontEndTest {
protected:
    // selectOnEnable names the mode the popup picks by itself as soon as it is enabled; an empty
    // string makes it wait for a button. It is set before activation like the other references.
    void BuildMenu(const std::string& selectOnEnable) {
        rig = std::make_unique<UIRig>(context, false);
        context.BeginConstruction();
        engine::GameObject* panel = Child(rig->ui->m_MenuCanvas.get(), "MenuPanel");
        menu = panel->AddComponent<UIMenu>();
        play = Child(panel, "Play")->AddComponent<UIButton>();
        menu->playButton = play;
        // Created inactive, so that activating its tree below does not open it and trigger the
        // automatic choice.
        popup = Child(rig->root, "ModeSelect", false);
        modes = popup->AddComponent<SelectModeController>();
        modes->selectOnEnable = selectOnEnable;
        modes->menuUI = rig->ui->m_MenuCanvas;
        modes->gameplayUI = rig->ui->m_GamePlayCanvas;
        menu->selectModePopup = popup;
        // Both the menu and the interface root refer to the same popup.
        rig->ui->modeSelectPopup = popup;
        context.EndConstruction();
        context.ActivateTree(*panel);
        context.ActivateTree(*popup);
        // A frame for the components to start, before a test taps anything.
        context.Step(kFrame);
    }

    std::unique_ptr<UIRig> rig;
    UIMenu* menu = nullptr;
    UIButton* play = nullptr;
    engine::GameObject* popup = nullptr;
    SelectModeController* modes = nullptr;
};

TEST_F(MenuTest, PlayOpensThePopupWhichGoesStraightIntoTheHordeModeByDefault) {
    Enter("Menu");
    BuildMenu("level4");
    Tap(play);
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ComesFromMenu", -1), 0);
    // The popup opened and chose at once: the menu gave way to the HUD behind the loading screen.
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(rig->ui->m_MenuCanvas->activeSelf());
    // The HUD is already on while the old scene is still loaded; the loading screen covers the
    // change until the new scene arrives.
    EXPECT_TRUE(rig->ui->m_GamePlayCanvas->activeSelf());
    EXPECT_TRUE(rig->loading->gameObject()->activeSelf());
    EXPECT_GT(FramesUntilScene("Level1_Horde_Woods"), 0);
}

TEST_F(MenuTest, EachModeButtonLoadsItsSceneAndAnyNameLeavesTheMenu) {
    struct Case {
        const char* button;
        const char* scene;     // "" loads nothing
        const char* analytics; // the menu's event; "" none
    };
    // Only the first three modes report an event. The unknown "level9" still closes the popup and
    // leaves the menu for the HUD, but loads nothing.
    const Case cases[] = {
        {"level1", "Level1SniperVehicleDefence", "EnteredVehicleMode"},
        {"level2", "Level1SniperDefence", "EnteredSniperMode"},
        {"level3", "Level1", "EnteredAssaultMode"},
        {"level4", "Level1_Horde_Woods", ""},
        {"level5", "Level1Linear", ""},
        {"level6", "Level2Linear", ""},
        {"level9", "", ""},
    };
    engine::RecordingAnalytics& analytics = engine::RecordingAnalytics::Install();
    BuildMenu("");
    context.BeginConstruction();
    engine::GameObject* recorder = engine::GameObject::Create("MenuAnalytics");
    recorder->AddComponent<MenuAnalytics>();
    context.EndConstruction();
    context.ActivateTree(*recorder);
    // The loop loads a new scene for almost every case, which would destroy the recorder after the
    // first one.
    engine::DontDestroyOnLoad(recorder);
    context.Step(kFrame); // it reports the menu when it starts
    for (const Case& c : cases) {
        // Cleared on every round, so Names() holds just what this case sent, without the report of
        // the menu's start or events from earlier rounds.
        analytics.events.clear();
        // Entering the menu scene again also brings the menu canvas back, which the previous
        // choice had hidden.
        Enter("Menu");
        ASSERT_TRUE(rig->ui->m_MenuCanvas->activeSelf());
        menu->PlayButton();
        ASSERT_TRUE(popup->activeSelf()) << "the popup waits for a choice";
        modes->OnButtonclick(c.button);
        EXPECT_FALSE(popup->activeSelf()) << c.button;
        EXPECT_FALSE(rig->ui->m_MenuCanvas->activeSelf()) << c.button;
        EXPECT_TRUE(rig->ui->m_GamePlayCanvas->activeSelf()) << c.button;
        // The loading screen may appear only if there is a scene to load, so its state is compared
        // with whether the scene name is non-empty.
        EXPECT_EQ(rig->loading->gameObject()->activeSelf(), *c.scene != '\0') << c.button;
        EXPECT_EQ(analytics.Names(),
                  *c.analytics ? std::vector<std::string>{c.analytics} : std::vector<std::string>{})
            << c.button;
        if (*c.scene) {
            EXPECT_GT(FramesUntilScene(c.scene), 0) << c.button;
            // Without this wait the screen left from "level6" would still be open in the "level9"
            // case, which expects none.
            StepSeconds(0.6); // the bar eases up for half a second before the screen closes
        } else {
            // Time enough for a load to show up, had one been started by mistake.
            StepSeconds(1);
            EXPECT_EQ(SceneManagement::Name(), "Menu");
        }
    }
}

TEST_F(MenuTest, TheButtonsRunTheirActionsOnlyWhileTheMenuIsEnabled) {
    Enter("Menu");
    BuildMenu("");
    Tap(play);
    EXPECT_TRUE(popup->activeSelf());
    menu->CloseSelectModePopup();
    EXPECT_FALSE(popup->activeSelf());
    menu->gameObject()->SetActive(false);
    // The tap still reaches the button, so the popup stays closed only because the disabled menu
    // has detached its action.
    Tap(play);
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(MenuTest, ThePlusButtonPaysItsCubesIntoTheCappedBalanceAndShowsIt) {
    Enter("Menu");
    BuildMenu("");
    // Added after the menu has started, so the text can only come from PlusButtonAd itself.
    auto* balance = Child(menu->gameObject(), "Balance")->AddComponent<engine::ui::Text>();
    menu->UICurrency = balance;
    menu->rewardedCubes = 250;
    engine::PlayerPrefs::SetInt("CubesPickup", 9900);
    menu->PlusButtonAd();
    // 9900 plus 250 would be 10150, so the balance stops at 9999 and the label shows the capped
    // figure.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CubesPickup"), 9999);
    EXPECT_EQ(balance->text(), "9999");
}

TEST_F(MenuTest, TheBackKeyClosesTheModePopupBeforeItQuitsFromTheMenu) {
    Enter("Menu");
    BuildMenu("");
    menu->PlayButton();
    EXPECT_EQ(BackButton::TopPopup(), static_cast<IPopup*>(modes));
    // The popup on top takes the first press, so it must not quit as well. With no popup left, the
    // second press reaches the menu and asks to quit.
    BackButton::Press();
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(rig->ui->m_MenuCanvas->activeSelf());
    EXPECT_FALSE(context.quitRequested());
    EXPECT_EQ(BackButton::TopPopup(), nullptr);
    BackButton::Press();
    EXPECT_TRUE(context.quitRequested());
}

TEST_F(MenuTest, TheLevelSelectKeysAreCreatedOrResetAsTheMenuLeavesThem) {
    BuildMenu("");
    menu->CreatePrefsForLevelSelect();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ComesFromMenu", -1), 0);
    // Only ComesFromMenu is created when missing; LevelToZoom is left alone until something else
    // has stored it.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("LevelToZoom"));
    engine::PlayerPrefs::SetInt("ComesFromMenu", 1);
    engine::PlayerPrefs::SetInt("LevelToZoom", 4);
    menu->CreatePrefsForLevelSelect();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ComesFromMenu"), 1);
    // An existing LevelToZoom is lowered by 3, so 4 becomes 1, while an existing ComesFromMenu
    // keeps its value.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelToZoom"), 4 - 3);
}

// The pre-level popup in a level scene, with the level clock's records and a reward table.
class DifficultyPopupTest : public FrontEndTest {
protected:
    // Sets everything up around the scene change: the popup and the difficulty service come before
    // it, the level's records after it. The popup is left closed, so each test opens it after
    // arranging the stored data it needs.
    void Build(const std::string& level) {
        rig = std::make_unique<UIRig>(context, false);
        context.BeginConstruction();
        difficulty = engine::GameObject::Create("LaunchController")
                         ->AddComponent<DynamicDifficultyManager>();
        popupObject = Child(rig->root, "DifficultyPopup", false);
        popup = popupObject->AddComponent<UIDifficultySelection>();
        popup->title = Child(popupObject, "Title")->AddComponent<engine::ui::Text>();
        popup->content1 = Child(popupObject, "Objective")->AddComponent<engine::ui::Text>();
        popup->content2 = Child(popupObject, "Reward")->AddComponent<engine::ui::Text>();
        popup->imageWeapon = Child(popupObject, "Weapon")->AddComponent<engine::ui::Image>();
        engine::GameObject* group = Child(popupObject, "Difficulty");
        auto* exclusive = group->AddComponent<engine::ui::ToggleGroup>();
        for (const char* name : {"Easy", "Medium", "Hard"}) {
            engine::GameObject* obj = Child(group, name);
            auto* button = obj->AddComponent<UIDifficultyButton>();
            button->image = obj->AddComponent<engine::ui::Image>();
            button->toggle = obj->AddComponent<engine::ui::Toggle>();
            // Every toggle starts off, before its listener is attached, so that selecting one
            // later is a real change and fires the event that swaps the pictures.
            button->toggle->SetIsOnWithoutNotify(false);
            button->toggle->SetGroup(exclusive);
            // Each toggle reports to its own button, by method name. When the group switches a
            // toggle off, that button hears of it too and changes its picture.
            button->toggle->onValueChanged.AddPersistentCall(button, "ToggleValueChange",
                                                             engine::UIEventArgument::None);
            button->selected = Picture();
            button->unselected = Picture();
            popup->difficultyButton.emplace_back(button);
        }
        settings = PlayerWeaponSettings::Load();
        // The popup looks up the reward by level index. From "Level3" the index is 3, which is the
        // GrenadeLauncher here, counting from 0, so the order of this list matters.
        settings->unlockables = {WeaponID::Shotgun, WeaponID::AK47, WeaponID::Sniper,
                                 WeaponID::GrenadeLauncher, WeaponID::M1911};
        popup->weaponReward.settings = settings;
        // Only this weapon has pictures, so a test that opens the popup for another level would
        // need its own entry.
        popup->weaponReward.element.push_back({WeaponID::GrenadeLauncher, Picture(), Picture()});
        rig->ui->difficultySelection = popup;
        context.EndConstruction();
        context.ActivateTree(*difficulty->gameObject());
        // As on the launch settings object, the difficulty service outlives the scene.
        engine::DontDestroyOnLoad(difficulty->gameObject());
        context.ActivateTree(*popupObject);
        Enter(level);
        // The level clock belongs to the scene, so it is made after Enter; made earlier, it would
        // go with the old scene.
        context.BeginConstruction();
        records = engine::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
        // The three lists share one index per level. Entry 3 gives 2 minutes, 5 seconds and 16
        // enemies, the figures expected in the popup's texts.
        records->m_MinutesToBeat = {3, 2, 4, 2, 1, 1};
        records->m_SecondsToBeat = {0, 30, 10, 5, 0, 0};
        records->m_EnemiesInLevel = {10, 12, 14, 16, 18, 20};
        context.EndConstruction();
        context.ActivateTree(*records->gameObject());
    }

    // Every call makes a new sprite, so comparing pointers is enough to tell which picture is
    // shown.
    engine::Sprite* Picture() {
        return engine::Sprite::Create(engine::Texture2D::Create(4, 4), engine::Rect(0, 0, 4, 4),
                                      {0.5f, 0.5f});
    }

    // 0 is easy, 1 medium and 2 hard, in the order they were added; the index is not checked.
    UIDifficultyButton* Button(int i) { return popup->difficultyButton[i].get(); }

    std::unique_ptr<UIRig> rig;
    DynamicDifficultyManager* difficulty = nullptr;
    engine::GameObject* popupObject = nullptr;
    UIDifficultySelection* popup = nullptr;
    PlayerWeaponSettings* settings = nullptr;
    TimeManager* records = nullptr;
};

TEST_F(DifficultyPopupTest, OpeningInLevelThreeOffersLevelFourAndItsRecord) {
    Build("Level3");
    popup->Open();
    EXPECT_TRUE(popupObject->activeSelf());
    // The level is counted from 0, so the 3 taken from "Level3" already means the next level,
    // which the title shows as 4.
    EXPECT_EQ(popup->level, 3);
    EXPECT_EQ(popup->title->text(), "关卡 4");
    EXPECT_EQ(popup->content1->text(), "任务：战败 16  敌人");
    // The seconds are padded to two digits: 2 and 5 become 2:05.
    EXPECT_EQ(popup->content2->text(), "完成任务期限 2:05 并获得这把永久武器");
    EXPECT_EQ(popup->imageWeapon->sprite(), popup->weaponReward.element[0].sprLock.get());

    // The popup picks its texts and picture when it opens, so it is closed and opened again to
    // take in the unlocked weapon.
    popupObject->SetActive(false);
    Data::WeaponUnlocked(WeaponID::GrenadeLauncher, true);
    popup->Open();
    EXPECT_EQ(popup->content2->text(), "您已经解锁了永久武器");
    EXPECT_EQ(popup->imageWeapon->sprite(), popup->weaponReward.element[0].sprUnlock.get());

    popup->Play();
    EXPECT_FALSE(popupObject->activeSelf());
    // Play loads the level named in the title, not the one the popup was opened in.
    EXPECT_GT(FramesUntilScene("Level4"), 0);
}

TEST_F(DifficultyPopupTest, TheStoredChoiceIsSelectedWhenThePopupOpens) {
    Build("Level3");
    // With an argument this stores the choice; without one, as below, it reads it back. It is
    // stored before Open, which is when the popup looks at it.
    Data::DifficultySelected(2);
    popup->Open();
    EXPECT_TRUE(Button(2)->toggle->isOn());
    EXPECT_EQ(Button(2)->image->sprite(), Button(2)->selected.get());
    EXPECT_EQ(difficulty->GetDifficultyHighlight(), 2);
    EXPECT_EQ(Data::DifficultySelected(), 2);

    // Tapping easy switches the group over: hard's picture follows its toggle.
    context.Step(kFrame);
    Tap(Button(0));
    EXPECT_TRUE(Button(0)->toggle->isOn());
    // Nothing turns hard off directly: easy coming on makes the toggle group do it, and hard's own
    // change event then restores its unselected picture.
    EXPECT_FALSE(Button(2)->toggle->isOn());
    EXPECT_EQ(Button(2)->image->sprite(), Button(2)->unselected.get());
    EXPECT_EQ(difficulty->GetDifficultyHighlight(), 0);
    EXPECT_EQ(Data::DifficultySelected(), 0);

    // A value past the toggles picks the last one and is stored as it came.
    popup->SetMode(7);
    EXPECT_TRUE(Button(2)->toggle->isOn());
    // The highlight keeps the 0 from the tap on easy, so after an out-of-range value the toggle
    // (2), the highlight (0) and the stored choice (7) all differ.
    EXPECT_EQ(difficulty->GetDifficultyHighlight(), 0);
    EXPECT_EQ(Data::DifficultySelected(), 7);
}

TEST_F(DifficultyPopupTest, TheBackKeyClosesThePopupToTheMenu) {
    Build("Level3");
    popup->Open();
    EXPECT_EQ(BackButton::TopPopup(), static_cast<IPopup*>(popup));
    BackButton::Press();
    EXPECT_FALSE(popupObject->activeSelf());
    // The loading screen is a popup as well and takes the top place at once, so a further back
    // press would go to it and not to whatever lies beneath.
    EXPECT_EQ(BackButton::TopPopup(), static_cast<IPopup*>(rig->loading));
    EXPECT_GT(FramesUntilScene("Menu"), 0);
}

TEST_F(DifficultyPopupTest, OutsideALevelThePopupStaysClosed) {
    Build("Menu");
    // The scene name gives no level to offer, so Open returns without showing anything.
    popup->Open();
    EXPECT_FALSE(popupObject->activeSelf());
}

TEST_F(FrontEndTest, TheComicPlaysItsPagesSlideBySlideThenLoadsTheFirstLevel) {
    UIRig rig(context, false);
    Enter("Menu");
    context.BeginConstruction();
    engine::GameObject* comicObject = engine::GameObject::Create("Comic");
    // Kept inactive while it is wired, because enabling it is what starts the comic.
    comicObject->SetActive(false);
    auto* comic = comicObject->AddComponent<ComicController>();
    comic->m_TimeBetweenSlides = 2;
    // Collects the slides of both pages in playing order: 0 to 2 are on the first page, 3 to 5 on
    // the second.
    std::vector<engine::GameObject*> slides;
    for (const char* page : {"Page1", "Page2"}) {
        engine::GameObject* pageObject = Child(comicObject, page);
        comic->m_ComicImages.emplace_back(pageObject);
        for (int i = 0; i < 3; ++i)
            slides.push_back(Child(pageObject, "Slide", false));
    }
    engine::GameObject* frame = Child(slides[0], "Frame");
    Child(frame, "Caption")->AddComponent<engine::ui::Text>();
    // Captions are matched to frames by position, so this one frame receives the one text below.
    comic->m_Comics.emplace_back(frame);
    comic->texts = {"很久以前……"};
    context.EndConstruction();
    context.ActivateTree(*comicObject);
    // Kept past the level load, as under the interface root, to look at it afterwards.
    engine::DontDestroyOnLoad(comicObject);

    comicObject->SetActive(true);
    // The frame sits under a slide that is still hidden, so the search has to include inactive
    // objects. The caption is already filled in before the first frame is stepped.
    EXPECT_EQ(frame->GetComponentInChildren<engine::ui::Text>(true)->text(), "很久以前……");
    // Even the first page waits out the opening 0.3 s; the check at 0.35 s comes just after it.
    EXPECT_FALSE(comic->m_ComicImages[0]->activeSelf());
    StepSeconds(0.35);
    EXPECT_TRUE(slides[0]->activeSelf());
    EXPECT_FALSE(slides[1]->activeSelf());
    StepSeconds(2);
    // The total is now 2.35 s, just past 0.3 s plus the 2 s that the first slide stands alone.
    EXPECT_TRUE(slides[1]->activeSelf());
    // 0.3 + 2 x (3 x 2 + 0.5 + 1) = 15.3 s in all.
    StepSeconds(15.25 - 2.35);
    // At 15.25 s the comic must still be running, 0.05 s before its computed end, and loading must
    // not have begun.
    EXPECT_TRUE(comicObject->activeSelf());
    EXPECT_FALSE(rig.loading->gameObject()->activeSelf());
    // Each wait ends on the first frame past it, a frame late at most.
    StepSeconds(0.2);
    EXPECT_FALSE(comicObject->activeSelf());
    // The slides go back to hidden, the state they were built in, on both pages and not just the
    // last one shown.
    for (engine::GameObject* slide : slides)
        EXPECT_FALSE(slide->activeSelf());
    EXPECT_TRUE(rig.loading->gameObject()->activeSelf());
    EXPECT_GT(FramesUntilScene("Level1"), 0);
}

} // namespace
} // namespace game::front_end_testing
